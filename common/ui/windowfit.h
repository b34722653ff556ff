#pragma once
// Windows open within the room they have: a window or an MDI frame larger than its screen's
// free area (or than the main window's area) is made smaller and moved in, and a window is
// made wide enough for its title. Installed once for the program.
class QSize;
class QWidget;

void InstallWindowFit();
// Set on a window from its show until the filter has placed it once more after the desktop
// framed it (a move that comes kFramingMs later): what stands over it before may find it
// elsewhere afterwards.
inline constexpr const char* kWindowFitPending = "tavelleWindowFitPending";
// What the filter does to one window as it is shown.
void FitWindow(QWidget* window);
// A child window of the main window at the size it was laid out for, as far as the area has
// room: the area's frame otherwise takes the window's smaller size hint. Called as the window
// is first shown; a window without a frame is only fitted.
void FitChildToSize(QWidget* window, const QSize& size);

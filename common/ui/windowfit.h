#pragma once
// Windows open within the room they have: a window or an MDI frame larger than its screen's
// free area (or than the main window's area) is made smaller and moved in, and a window is
// made wide enough for its title. Installed once for the program.
class QWidget;

void InstallWindowFit();
// What the filter does to one window as it is shown.
void FitWindow(QWidget* window);

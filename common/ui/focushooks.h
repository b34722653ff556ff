#pragma once
// Handlers run when a box gains or loses the focus, as the editor's GotFocus and LostFocus
// handlers expect: a popup list opening or the window being left for another (a message box,
// a picker, another program) is no focus change, nor is the return from it, so a box is not
// checked while the user is still in it. The first focus of a window being shown counts. The
// hook leaves the window's own event filter alone.
#include <functional>

class QWidget;

void OnFocusIn(QWidget* box, std::function<void()> handler);
void OnFocusOut(QWidget* box, std::function<void()> handler);

#pragma once
// Handlers run when a box gains or loses the focus, as the editor's GotFocus and LostFocus
// handlers expect: only focus moves inside the window count, not a popup list opening nor
// the whole window being left for another, so a box is not checked while the user is
// still in it. The hook leaves the window's own event filter alone.
#include <functional>

class QWidget;

void OnFocusIn(QWidget* box, std::function<void()> handler);
void OnFocusOut(QWidget* box, std::function<void()> handler);

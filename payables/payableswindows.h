#pragma once
// Puts the drivers', vendors' and payables' windows into the window registry, so that the
// main window opens them by name.
void RegisterPayablesWindows();

#pragma once
// Puts the fleet windows into the window registry, so that the main window opens them by
// name.
void RegisterFleetWindows();

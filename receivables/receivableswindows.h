#pragma once
// Puts the receivables windows into the window registry, so that the main window opens
// them by name; the windows register here as they are built.
void RegisterReceivablesWindows();

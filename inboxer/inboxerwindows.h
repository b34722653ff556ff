#pragma once
// Inboxer's windows in the window registry, where its start finds them by name.
void RegisterInboxerWindows();

class QString;

// Shows a window of the set-up and puts it at the top-left corner of the set-up window (of
// the screen for a window of its own), also when the user had moved it.
void ShowSetupStep(const QString& name);

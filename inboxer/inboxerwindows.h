#pragma once
// Inboxer's windows in the window registry, where its start finds them by name.
void RegisterInboxerWindows();

class QString;

// Shows a window of the set-up and puts it at the top-left corner of the set-up window (a
// window of its own over the set-up's middle, below its title bar), also when the user had
// moved it.
void ShowSetupStep(const QString& name);
// What a step just saved, on the set-up's status line (where it stays until the next).
void TellSetupSaved(const QString& text);

#pragma once
// Inboxer's windows in the window registry, where its start finds them by name.
void RegisterInboxerWindows();

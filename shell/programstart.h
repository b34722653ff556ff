#pragma once
// What the main program puts in place before its first window: the message boxes, the
// card entry, the browser pane of the online reports and the windows it opens by name.
// main() and the test of the program's start call the same function.
void InstallProgramServices();

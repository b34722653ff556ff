#pragma once
// Pellmark's start: the arguments, joined by single blanks, are the command line.
#include <QStringList>
#include <optional>

// None: the set-up window is open and the program runs until it closes; otherwise the
// exit status of the finished run. The daily run (no arguments) never shows a box.
std::optional<int> StartPellmark(const QStringList& arguments);

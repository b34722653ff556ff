#pragma once
// The system's print dialog, as every print of the programs opens it: over the window it was
// asked from, not where the desktop puts a dialog of its own (openbox: the screen's corner).
class QPrinter;
class QString;
class QWidget;

// True when the user chose Print; the choice is then in printer.
bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& title);

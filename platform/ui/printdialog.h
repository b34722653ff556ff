#pragma once
// The system's print dialog, as every print of the programs opens it: over the window it was
// asked from (or the screen's middle without one), within the screen, not where the desktop
// puts a dialog of its own (openbox: the screen's corner). See PlaceInMiddle.
class QPrinter;
class QString;
class QWidget;

// True when the user chose Print; the choice is then in printer.
bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& title);

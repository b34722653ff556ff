#include "printdialog.h"

#include "dialogplace.h"

#include <QPrintDialog>
#include <QString>

bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& title)
{
    QPrintDialog dialog(&printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    PlaceInMiddle(dialog);
    return dialog.exec() == QDialog::Accepted;
}

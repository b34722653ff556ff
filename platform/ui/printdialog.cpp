#include "printdialog.h"

#include <QPrintDialog>
#include <QRect>
#include <QString>
#include <QWidget>

bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& title)
{
    QPrintDialog dialog(&printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // The dialog lays itself out only as it is shown: its size is known after adjustSize.
    const QWidget* over = parent ? parent->window() : nullptr;
    if (over && over->isVisible()) {
        dialog.adjustSize();
        QRect placed(QPoint(), dialog.size());
        placed.moveCenter(over->frameGeometry().center());
        dialog.move(placed.topLeft());
    }
    return dialog.exec() == QDialog::Accepted;
}

#include "printdialog.h"

#include "dialogplace.h"
#include "programfolder.h"

#include <QComboBox>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QString>
#include <QWidget>

namespace {

// Where Print to File puts a print when nothing was chosen: the user's Documents (else the
// program folder), under the report's name rather than one "print.pdf" for every report.
QString DefaultPrintFile(const QPrinter& printer, const QWidget* parent)
{
    QString name = printer.docName().trimmed();
    // The nearest window that names itself: a report pane inside the main window is named
    // by its own title, not by the main window's.
    for (const QWidget* w = parent; name.isEmpty() && w; w = w->parentWidget())
        name = w->windowTitle().trimmed();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("Print");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = !documents.isEmpty() && QFileInfo(documents).isDir()
        ? documents
        : programfolder::Path();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

bool ExecPrintDialog(QPrinter& printer, QWidget* parent, const QString& title)
{
    if (printer.outputFileName().isEmpty())
        printer.setOutputFileName(DefaultPrintFile(printer, parent));
    QPrintDialog dialog(&printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // The printer list is as wide as its longest entry ("Print to File" whole), and the
    // file box shows the whole proposed path.
    for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumWidth(box->sizeHint().width());
    }
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setMinimumWidth(std::min(file->fontMetrics().horizontalAdvance(file->text()) + 24,
            file->fontMetrics().averageCharWidth() * 72));
    dialog.adjustSize();
    PlaceInMiddle(dialog);
    return dialog.exec() == QDialog::Accepted;
}

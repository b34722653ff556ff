#include "programapplication.h"

#include "modMessages.h"
#include "msgbox.h"
#include "vberror.h"

#include <QDebug>

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) { }

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    // The receiver may be gone once its handler failed, so only the error is reported.
    try {
        return QApplication::notify(receiver, event);
    } catch (const VbError& error) {
        ReportEscapedError(error.displayText());
    } catch (const std::exception& error) {
        ReportEscapedError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void ReportEscapedError(const QString& text)
{
    qCritical().noquote() << "Error not handled by its window:" << text;
    MsgBox(text, vbOKOnly | vbCritical, MessageText(21));
}

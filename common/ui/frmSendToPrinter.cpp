/*
 * Prints PDF files by running lp once for each, after lpstat has shown that the print service
 * answers. PrintPDFs does the work in order: find the program, wait for the service, then send the
 * files until one fails. Failures go to message boxes, except that a file refused in group mode
 * only raises a counter. Commands, program lookup and waiting pass through one process-wide set of
 * replaceable functions, and the waiting blocks the calling thread.
 */
#include "frmSendToPrinter.h"

#include "msgbox.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

QString gstrGroupMode;

namespace {

constexpr int kRetries = 6;

// An empty member means the real thing is used; each is tested at the moment of the call, so a
// replacement takes effect at once.
struct Hooks {
    frmSendToPrinter::CommandRunner run;
    std::function<QString(const QString&)> find;
    std::function<void(int)> pause;
};

Hooks& H()
{
    // Built on first use, so a function may be installed even during static initialisation,
    // whatever the order of the source files.
    static Hooks hooks;
    return hooks;
}

frmSendToPrinter::CommandResult Run(const QString& program, const QStringList& arguments)
{
    return H().run ? H().run(program, arguments) : launcher::Run(program, arguments);
}

void Problem(const QString& text)
{
    MsgBox(text, vbCritical, QStringLiteral("Problem"));
}

} // namespace

frmSendToPrinter::frmSendToPrinter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSendToPrinter"));
    setWindowTitle(QStringLiteral("Acrobat DDE Example"));
    auto* command = new QPushButton(QStringLiteral("Send .PDF's to Printer"), this);
    command->setObjectName(QStringLiteral("Command1"));
    auto* label = new QLabel(QStringLiteral("Example of using Acrobat Reader and DDE commands to "
                                            "silently send existing .PDF documents to the default "
                                            "printer"),
        this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    auto* link = new QLineEdit(QStringLiteral("txtAcrobatDDE (hidden during runtime)"), this);
    link->setObjectName(QStringLiteral("txtAcrobatDDE"));
    link->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(command);
    layout->addWidget(label);
    layout->addWidget(link);
}

void frmSendToPrinter::SendToPrinter(const QString& file)
{
    // Each call repeats the lookup and the service check, so several files are better passed to
    // PrintPDFs together.
    PrintPDFs({ file });
}

void frmSendToPrinter::PrintPDFs(const QStringList& files)
{
    // An empty list returns before any command runs or any message appears.
    if (files.isEmpty())
        return;
    // The reader's program: lp, from the path or a test's finder.
    const QString lp = H().find ? H().find(QStringLiteral("lp"))
                                : QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        Problem(QStringLiteral("Acrobat could not be found on this computer. Printing cancelled"));
        return;
    }
    // The link: the print service must answer; it gets six more tries, three seconds apart.
    bool linked = false;
    // Attempt 0 runs at once and attempts 1 to 6 each wait first: seven checks and 18 seconds of
    // pauses before giving up.
    for (int attempt = 0; attempt <= kRetries; ++attempt) {
        if (attempt > 0)
            Pause(3);
        // Only the command's result decides; what it prints is not read.
        const CommandResult status = Run(QStringLiteral("lpstat"), { QStringLiteral("-r") });
        if (status.ok()) {
            linked = true;
            break;
        }
    }
    if (!linked) {
        Problem(QStringLiteral("An error occured connecting to Acrobat. Printing cancelled"));
        return;
    }
    // The first failure ends the run. With three files and the second missing, the first has
    // already been sent and the third is not tried.
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) {
            MsgBox(QStringLiteral("Error in PrintPDFs sub of frmSendToPrinter form. Error# 53 "
                                  "File not found: ")
                + file + u'.');
            return;
        }
        // The path is one argument, blanks and all; "--" keeps a leading "-" a file name.
        const CommandResult printed = Run(lp, { QStringLiteral("--"), file });
        // A program that cannot start is reported even in group mode, unlike a refusal, which is a
        // program that ran and returned a non-zero code.
        if (!printed.started) {
            Problem(QStringLiteral("An error occured launching Acrobat. Printing cancelled"));
            return;
        }
        // The return below ends the call after one refusal, so a call adds at most one to the
        // counter however many files were left.
        if (printed.exitCode != 0) {
            if (gstrGroupMode != u"Group")
                MsgBox(QStringLiteral("Invoice was created successfully but NOT PRINTED.  Please "
                                      "close some PDF files then go to ")
                        + QStringLiteral(" [A/R > Re-Print Invoice] to re-print."),
                    vbInformation,
                    QStringLiteral("Adobe Alert: Max Number of Open Files Exceeded."));
            else
                ++AcroMaxExceeded();
            return;
        }
    }
}

// The seconds must not be negative, since QDeadlineTimer takes a negative time as one that never
// expires.
void frmSendToPrinter::Pause(int seconds)
{
    if (H().pause) {
        H().pause(seconds);
        return;
    }
    // A monotonic clock, so midnight does not end the wait early or make it endless.
    QDeadlineTimer deadline(seconds * 1000LL, Qt::PreciseTimer);
    // Sleeps in slices of at most 100 ms, the last one cut to the time left, so three seconds take
    // about thirty slices.
    while (!deadline.hasExpired())
        QThread::msleep(
            static_cast<unsigned long>(std::min<qint64>(deadline.remainingTime(), 100)));
}

// The replacement stays in force for the whole process until another call changes it.
void frmSendToPrinter::SetCommandRunner(CommandRunner runner)
{
    H().run = std::move(runner);
}
void frmSendToPrinter::SetProgramFinder(std::function<QString(const QString&)> finder)
{
    H().find = std::move(finder);
}
void frmSendToPrinter::SetPause(std::function<void(int)> pause)
{
    H().pause = std::move(pause);
}

// Handed out by reference so the caller can both read and reset it; nothing here sets it back to
// zero.
int& frmSendToPrinter::AcroMaxExceeded()
{
    static int count = 0;
    return count;
}

frmSendToPrinter* SendToPrinterForm()
{
    // The form has no parent. Should it be deleted elsewhere, the QPointer turns null and the next
    // call builds a new one instead of returning a dangling pointer.
    static QPointer<frmSendToPrinter> form;
    if (!form)
        form = new frmSendToPrinter;
    return form;
}

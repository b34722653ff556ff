#pragma once
// Prints existing PDF files on the default printer without showing them. The print service
// (CUPS, through lpstat and lp) plays the part of the PDF reader: never shown, one public
// method, and the invoice batch's counter of refused files.
#include "launcher.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// "Group" while the invoice window prints a batch, so refused prints are only counted.
extern QString gstrGroupMode;

class frmSendToPrinter : public QWidget {
    Q_OBJECT
public:
    explicit frmSendToPrinter(QWidget* parent = nullptr);

    void SendToPrinter(const QString& file);
    void PrintPDFs(const QStringList& files);
    // Waits without letting window events through.
    static void Pause(int seconds);

    // How one command ended: not started, or its exit code and what it wrote to stderr.
    using CommandResult = launcher::Finished;
    using CommandRunner = std::function<CommandResult(const QString&, const QStringList&)>;
    // Tests replace the commands, the program lookup and the pause; empty puts back the real ones.
    static void SetCommandRunner(CommandRunner runner);
    static void SetProgramFinder(std::function<QString(const QString&)> finder);
    static void SetPause(std::function<void(int)> pause);

    // The invoice batch's count of files the print service refused (intAcroMaxExceeded).
    static int& AcroMaxExceeded();
};

// The one hidden instance, created on first use.
frmSendToPrinter* SendToPrinterForm();

/*
 * Shows the text of the e-invoice log in a read-only box. The file is read once, in the
 * constructor, so lines added while the window is open do not appear in it.
 */
#include "frmUserSMTPLog.h"

#include "formcontrols.h"
#include "globals.h"
#include "modMailLog.h"
#include "translateform.h"

#include <QFontDatabase>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

frmUserSMTPLog::frmUserSMTPLog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserSMTPLog"));
    setWindowTitle(QStringLiteral("e-Invoice Log"));
    txtUserSMTPLog = new QPlainTextEdit(this);
    txtUserSMTPLog->setObjectName(QStringLiteral("txtUserSMTPLog"));
    txtUserSMTPLog->setReadOnly(true);
    // Unwrapped lines in a fixed-width font keep each log line on one row and its characters
    // aligned.
    txtUserSMTPLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtUserSMTPLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtUserSMTPLog);
    layout->addLayout(ButtonRow({ cmdClose }));
    resize(760, 460);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // No log means no e-invoice was sent since the run began.
    const QString text = ReadFileLinesCrLf(kUserSmtpLog);
    // replace changes the string it is called on, so it works on a copy of the const text.
    txtUserSMTPLog->setPlainText(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    TranslateForm(this, gstrLanguage);
}

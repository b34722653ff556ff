/*
 * Builds the shared mail controls of a window and reports sending progress and errors in a status
 * box. BuildMailControls fills the member pointers, which are null until it has run, and returns a
 * column layout that the window must still place. StatusBoxMailErrors wraps AppendStatusLine in a
 * function that can be handed to a sender.
 */
#include "mailwindowcontrols.h"

#include "formcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

QVBoxLayout* MailWindowControls::BuildMailControls(QWidget* window)
{
    // All controls are made before any layout, and Qt's default tab order follows the order of
    // creation, so moving these lines can change how Tab walks through the window.
    txtServer = NewBox(window, "txtServer");
    txtPort = NewBox(window, "txtPort");
    txtPort->setMaximumWidth(60);
    txtMailFrom = NewBox(window, "txtMailFrom");
    cmbAuth = NewCombo(window, "cmbAuth", false);
    cmbAuth->addItems({ QStringLiteral("None"), QStringLiteral("Login"), QStringLiteral("Plain") });
    txtUsername = NewBox(window, "txtUsername");
    txtPassword = NewBox(window, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    chkSSL = NewCheck(window, "chkSSL", QStringLiteral("Use secure SSL/TLS"));
    lvwAttachments = NewList(window, "lvwAttachments",
        { QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Type"),
            QStringLiteral("Encoding") });
    lvwCustomHeaders = NewList(
        window, "lvwCustomHeaders", { QStringLiteral("Header"), QStringLiteral("Value") });
    cmdAdd = NewButton(window, "cmdAdd", QStringLiteral("Add"));
    cmdRemove = NewButton(window, "cmdRemove", QStringLiteral("Remove"));
    cmdAddCustomHeader = NewButton(window, "cmdAddCustomHeader", QStringLiteral("Add"));
    cmdRemoveCustomHeader = NewButton(window, "cmdRemoveCustomHeader", QStringLiteral("Remove"));

    auto* server = new QHBoxLayout;
    // The stretch of 1 gives spare width to the server box, while the port box stays within its 60
    // pixels.
    server->addWidget(txtServer, 1);
    server->addWidget(new QLabel(QStringLiteral(":"), window));
    server->addWidget(txtPort);
    auto* account = new QFormLayout;
    account->addRow(QStringLiteral("Server : Port"), server);
    account->addRow(QStringLiteral("MailFrom"), txtMailFrom);
    auto* authentication = new QGroupBox(QStringLiteral("Authentication"), window);
    // This layout belongs to the group box, so the three fields added to it become children of the
    // box and no longer sit directly on the window.
    auto* auth = new QFormLayout(authentication);
    auth->addRow(QStringLiteral("Type"), cmbAuth);
    auth->addRow(QStringLiteral("Username"), txtUsername);
    auth->addRow(QStringLiteral("Password"), txtPassword);
    auto* column = new QVBoxLayout;
    column->addLayout(account);
    column->addWidget(authentication);
    column->addWidget(chkSSL);
    column->addWidget(new QLabel(QStringLiteral("Attachments"), window));
    column->addLayout(ListWithButtons(lvwAttachments, cmdAdd, cmdRemove));
    column->addWidget(new QLabel(QStringLiteral("Custom Headers"), window));
    column->addLayout(ListWithButtons(lvwCustomHeaders, cmdAddCustomHeader, cmdRemoveCustomHeader));
    return column;
}

void AppendStatusLine(QPlainTextEdit* box, const QString& line)
{
    // Text goes in at the cursor and replaces a selection, so the cursor first moves to the end in
    // case the user has clicked or selected something. The second move scrolls to the new line.
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(line + QLatin1Char('\n'));
    box->moveCursor(QTextCursor::End);
}

// The returned function keeps both plain pointers, so the box and the flag must live as long as it
// may be called. It only ever sets the flag to true; the caller clears it before a send.
std::function<void(int number, const QString& description)> StatusBoxMailErrors(
    QPlainTextEdit* box, bool* failed)
{
    return [box, failed](int number, const QString& description) {
        AppendStatusLine(box,
            QStringLiteral("Error ") + QString::number(number) + QStringLiteral(": ")
                + description);
        if (failed)
            *failed = true;
    };
}

/*
 * Downloads web-order mails over POP3 and turns each selected one into a reservation, all before
 * the constructor returns. Form_Load reads the settings, sets the session's callbacks and calls
 * cmdConnect_Click, which opens the session, lets CollectMatchingMessages fill four parallel lists
 * and hands their entries one by one to CreateReservationFromEmail. The session reports a failure
 * through its error callback, which keeps the last number and text; an interactive run rethrows
 * these as a VbError where a call came back without success. Each message has its own catch, so
 * one that is refused does not stop the next.
 */
#include "frmGetMail.h"

#include "formcontrols.h"
#include "inboxerglobals.h"
#include "modDateFunctions.h"
#include "modEmailParser.h"
#include "modInboxerSettings.h"
#include "modMailDownload.h"
#include "modInboxerStart.h"
#include "webimportlog.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "passwordcipher.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace {

// The caption doubles as the connection state: cmdConnect_Click goes on only while the button
// reads kConnect, so the callbacks have to set exactly these two texts.
const QString kConnect = QStringLiteral("Connect");
const QString kDisconnect = QStringLiteral("Disconnect");

QLabel* Caption(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

} // namespace

frmGetMail::frmGetMail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGetMail"));
    setWindowTitle(QStringLiteral("Download Email"));
    txtServer = NewBox(this, "txtServer");
    txtPort = NewBox(this, "txtPort");
    // Stands only when Inboxer.db holds no port; LoadPOPSettings overwrites it otherwise.
    txtPort->setText(QString::number(kDefaultPop3Port));
    txtLogin = NewBox(this, "txtLogin");
    txtPassword = NewBox(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    chkSSL = NewCheck(this, "chkSSL", QStringLiteral("Use SSL"));
    cmdConnect = NewButton(this, "cmdConnect", kConnect);
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Caption(this, QStringLiteral("Server")), 0, 0);
    layout->addWidget(txtServer, 0, 1);
    layout->addWidget(txtPort, 0, 2);
    layout->addWidget(Caption(this, QStringLiteral("Login")), 1, 0);
    layout->addWidget(txtLogin, 1, 1, 1, 2);
    layout->addWidget(Caption(this, QStringLiteral("Password")), 2, 0);
    layout->addWidget(txtPassword, 2, 1, 1, 2);
    layout->addWidget(chkSSL, 3, 1);
    layout->addWidget(cmdConnect, 3, 2);
    layout->addWidget(txtStatus, 4, 0, 1, 3);
    layout->addWidget(txtMessage, 5, 0, 1, 3);

    connect(cmdConnect, &QPushButton::clicked, this, &frmGetMail::cmdConnect_Click);
    // Each entry of the status box is seen as it arrives.
    connect(txtStatus, &QPlainTextEdit::textChanged, this,
        [this] { txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum()); });
    // Comes last, since it needs the finished boxes and returns only when the download is over.
    Form_Load();
}

void frmGetMail::Form_Load()
{
    // The run reports its errors only when the set-up started it with "S" exactly.
    mInteractive = vb::Trim(gstrCommandLine) == QLatin1String("S");
    if (QWidget* progress = ShowWindow(QStringLiteral("frmIXProgress")))
        progress->raise();
    LoadPOPSettings();
    // The session exists before its callbacks are set, and these are set before cmdConnect_Click
    // opens it; otherwise the first status lines and errors would be lost.
    oSession = std::make_unique<Pop3Session>();
    oSession->onConnected = [this] {
        cmdConnect->setText(kDisconnect);
        cmdConnect->setEnabled(true);
    };
    oSession->onClosed = [this] {
        cmdConnect->setText(kConnect);
        cmdConnect->setEnabled(true);
    };
    oSession->onError
        = [this](int number, const QString& description) { oSession_ErrorPOP3(number, description); };
    oSession->onStatusChanged
        = [this](const QString& status, int type) { oSession_StatusChanged(status, type); };
    // Runs the whole download before it returns, so the progress window is unloaded only when the
    // mailbox is done.
    cmdConnect_Click();
    UnloadWindow(QStringLiteral("frmIXProgress"));
}

// A key that is not in Inboxer.db leaves its box as the constructor made it.
void frmGetMail::LoadPOPSettings()
{
    SqliteDb& db = InboxerDb();
    if (const auto server = ReadInboxerSetting(db, QLatin1String(inboxerkey::kPOPServer)))
        txtServer->setText(*server);
    if (const auto login = ReadInboxerSetting(db, QLatin1String(inboxerkey::kPOPLogin)))
        txtLogin->setText(*login);
    if (const auto password = ReadInboxerSetting(db, QLatin1String(inboxerkey::kPOPPassword)))
        txtPassword->setText(Decipher(*password));
    if (const auto port = ReadInboxerSetting(db, QLatin1String(inboxerkey::kPOPPort)))
        txtPort->setText(*port);
    // Only the whole part of the number counts: "1" and "1.9" tick the box, "0" and an empty text
    // do not.
    if (const auto ssl = ReadInboxerSetting(db, QLatin1String(inboxerkey::kPOPUseSSL)))
        chkSSL->setChecked(std::trunc(vb::Val(*ssl)) == 1);
}

void frmGetMail::cmdConnect_Click()
{
    cmdConnect->setEnabled(false);
    if (cmdConnect->text() != kConnect)
        return;
    // Cleared together with the box: oSession_StatusChanged rewrites the box from mStatusText, so
    // old lines left in it would come back with the first new status.
    mStatusText.clear();
    txtStatus->clear();
    if (vb::Trim(txtServer->text()).isEmpty()) {
        // Said in every mode: an unattended run logs it, and D/L Reserv shows the log.
        MsgBox(QStringLiteral("No mailbox is set up, so no web reservation was downloaded. "
                              "Enter the mailbox in Inboxer's set-up (Mailbox Settings)."),
            vbOKOnly | vbExclamation, QLatin1String(kInboxerTitle));
        // No session was opened here, so no callback will enable the button again.
        cmdConnect->setEnabled(true);
        return;
    }
    try {
        oSession->ssl = chkSSL->isChecked();
        const int port = Pop3PortOf(txtPort->text());
        // Shows the port really used when the box's text led to the default.
        if (port == kDefaultPop3Port)
            txtPort->setText(QString::number(kDefaultPop3Port));
        // A mailbox that cannot be opened ends the run here, with no summary in the import log.
        if (!oSession->Open(txtServer->text(), port, txtLogin->text(), txtPassword->text())) {
            cmdConnect->setText(kConnect);
            cmdConnect->setEnabled(true);
            return;
        }
        const int count = oSession->MessageCount();
        mMade = 0;
        // Needed for an empty mailbox too: CollectMatchingMessages is then not called, yet the
        // summary below counts this list.
        astrMatchedMessages.clear();
        if (count > 0) {
            CollectMatchingMessages();
            // The connection is tested before each message. Once it is lost no mail could be
            // deleted, so the remaining ones are left for another run.
            for (int i = 0; i < astrMatchedMessages.size() && oSession->IsConnected(); ++i) {
                txtMessage->setPlainText(astrMatchedMessages[i]);
                CreateReservationFromEmail(alngMatchedNumbers[i], astrMatchedSubjects[i],
                    astrMatchedMessages[i], astrMatchedIds.value(i));
            }
        }
        oSession->Close();
        AppendWebImportLog({ DownloadSummary(count, int(astrMatchedMessages.size()), mMade, mKeyword) });
    } catch (const VbError& error) {
        // The error skipped the regular Close above, so the session is closed here before the
        // error is reported.
        oSession->Close();
        ReportError(error.number(), error.description());
    }
}

// Reads every message once and keeps those whose subject matches the keyword. The four lists are
// cleared and appended together, because cmdConnect_Click reads them by one index.
void frmGetMail::CollectMatchingMessages()
{
    astrMatchedMessages.clear();
    alngMatchedNumbers.clear();
    astrMatchedSubjects.clear();
    astrMatchedIds.clear();
    try {
        SqliteDb& db = InboxerDb();
        LoadParserLists(db);
        const QString keyword = ReadInboxerSetting(db, QLatin1String(inboxerkey::kSubject)).value_or(QString());
        mKeyword = keyword;
        const int count = oSession->MessageCount();
        // POP3 numbers messages from 1, not from 0.
        for (int i = 1; i <= count; ++i) {
            const std::optional<MailMessage> message = oSession->Message(i);
            if (!message) {
                // Unattended, the error went to the log and the others are still read.
                if (mInteractive)
                    throw VbError(mLastErrorNumber, mLastErrorDescription);
                // With message 3 of 5 unreadable, an unattended run goes on to 4 and 5 while the
                // connection stands, and stops with what it took from 1 and 2 when it is gone.
                if (!oSession->IsConnected())
                    break;
                continue;
            }
            if (SubjectMatches(message->subject, keyword)) {
                astrMatchedMessages << message->text;
                // The mailbox number, not the place in the list, is what Delete needs later: if
                // messages 2 and 5 match, slots 0 and 1 hold 2 and 5.
                alngMatchedNumbers << i;
                astrMatchedSubjects << message->subject;
                astrMatchedIds << message->messageId;
            }
        }
    } catch (const VbError& error) {
        // The messages selected before the error are still imported.
        ReportError(error.number(), error.description());
    }
}

// Works in a fixed order: look for an earlier booking, parse, check, take a number, write the row,
// delete the mail. An error at any step skips the later ones, so a mail without a written
// reservation is not deleted.
void frmGetMail::CreateReservationFromEmail(
    int number, const QString& subject, const QString& text, const QString& messageId)
{
    try {
        // The same mail again (sent twice, or left in the mailbox by a failed delete) is the
        // booking already made: it leaves the mailbox and makes none.
        if (const qint32 made = ReservationOfMessage(gstrCompanyID, messageId); made > 0) {
            AppendWebImportLog({ QStringLiteral("The message \"%1\" was already imported as "
                                                "reservation %2; no reservation made of it again.")
                                     .arg(subject)
                                     .arg(made) });
            if (!oSession->Delete(number) && mInteractive)
                throw VbError(mLastErrorNumber, mLastErrorDescription);
            return;
        }
        gastrEmailValues = ParseEmailFields(gastrMappedEmailFields, text);
        if (gastrEmailValues.isEmpty())
            throw VbError(kErrorMessageUnreadable,
                QStringLiteral("The message \"%1\" does not fit the mapping.").arg(subject));
        WebReservation row;
        row.columns = gastrMappedColumns;
        row.values = gastrEmailValues;
        row.headings = gastrMappedEmailFields;
        row.mapped = int(gastrMappedEmailFields.size()) - 1;
        row.dateFormat = GetDateFormatSetting();
        row.today = Today();
        row.messageId = messageId;
        // The checks come before the number, so a refused mapping or message takes none; a
        // message that is no whole booking stays in the mailbox for the office to read.
        row.id = 0;
        // A trial build: its statement is thrown away and only the list of problems counts.
        QStringList problems;
        BuildWebReservationInsert(row, &problems);
        if (!problems.isEmpty())
            throw VbError(kErrorMessageIncomplete, NotImportedText(subject, number, problems));
        // The statement is built a second time because the first one carried the id 0.
        row.id = NextReservationNum();
        const QString statement = BuildWebReservationInsert(row);
        // The message leaves the mailbox only once its reservation is written.
        SendWebReservationInsert(
            gstrCompanyID, statement, QStringLiteral("The reservation of \"%1\"").arg(subject));
        AppendWebImportLog({ QStringLiteral("Reservation %1 made of the message \"%2\".")
                                 .arg(row.id)
                                 .arg(subject) });
        // Counted before the delete, so a reservation whose mail could not be removed is still in
        // the summary.
        ++mMade;
        // Said now: settled unnoticed, the trip could never be invoiced.
        if (const QString account = WebOrderAccount(row); !account.isEmpty()) {
            // No answer from the look-up counts as on file; only a definite "no" is logged as a
            // missing account.
            const std::optional<bool> onFile = WebAccountOnFile(gstrCompanyID, account);
            if (!onFile.value_or(true))
                AppendWebImportLog({ MissingAccountText(row.id, subject, account) }, true);
        }
        // The reservation stands even if this fails. The mail is then met again in a later run,
        // where its Message-ID leads to the booking already made.
        if (!oSession->Delete(number) && mInteractive)
            throw VbError(mLastErrorNumber, mLastErrorDescription);
    } catch (const VbError& error) {
        ReportError(error.number(), error.description());
    }
}

void frmGetMail::ReportError(int number, const QString& description)
{
    if (mInteractive || msgbox::IsUnattended())
        MsgBox(QStringLiteral("Error %1: %2").arg(number).arg(description), vbOKOnly);
}

void frmGetMail::oSession_ErrorPOP3(int number, const QString& description)
{
    // Kept for the callers that get only a failed result from the session and build their VbError
    // from these two fields.
    mLastErrorNumber = number;
    mLastErrorDescription = description;
    // The caption follows the connection, since an error on a single message need not end the
    // session.
    cmdConnect->setText(oSession && oSession->IsConnected() ? kDisconnect : kConnect);
    cmdConnect->setEnabled(true);
    // A refused connection or login is told in every mode; the other errors of the
    // mailbox only go to the log of an unattended run.
    if (number == Pop3Session::kErrorConnectFailed || msgbox::IsUnattended())
        MsgBox(QStringLiteral("Error %1: %2").arg(number).arg(description), vbOKOnly);
}

void frmGetMail::oSession_StatusChanged(const QString& status, int type)
{
    // The whole text is set anew with each status, and that change also scrolls the box to its
    // end.
    mStatusText = AppendStatusLine(mStatusText, status, type);
    txtStatus->setPlainText(mStatusText);
}

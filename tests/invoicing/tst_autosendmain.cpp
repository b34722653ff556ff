/*
 * Drives the window that mails an invoice or statement from start to finish and checks what each
 * run leaves behind: mails at a local SMTP server, message boxes, two log files and rows in the
 * FailedEmail table. A typical test points the stored account at a fixture server, hands over a
 * recipient and a path through global variables, opens the window modally, and reads the results
 * once that call returns. Work to be done inside a window is queued with OnNextModal beforehand,
 * because the opening call blocks. The tests share one data service, one program folder and one
 * set of registered windows, so a test that changes these has to restore what later ones rely on.
 */
#include "TextFileViewer.h"
#include "ansi.h"
#include "boxscreen.h"
#include "companyfixture.h"
#include "desktopmailaccounts.h"
#include "directwrite.h"
#include "faultproxy.h"
#include "formcontrols.h"
#include "frmAutoSendMain.h"
#include "frmSendToPrinter.h"
#include "globals.h"
#include "invoicingwindows.h"
#include "launcher.h"
#include "modAutoSend.h"
#include "modDateFunctions.h"
#include "modEmailMessage.h"
#include "modMailLog.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "programfolder.h"
#include "registry.h"
#include "smtpserverfixture.h"
#include "sqltext.h"
#include "testenv.h"
#include "vberror.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Compared as a whole string, so the two blanks after the full stop count.
const QString kInvoiceNotSent = "INVOICE NOT SENT.  PLEASE REVIEW THE ERROR LOG";

// A log that cannot be opened reads as an empty string, so the tests can check that nothing was
// logged without first asking whether the file exists.
QString ReadLog(const QString& name)
{
    QFile log(programfolder::Path(name));
    return log.open(QIODevice::ReadOnly) ? ansi::Decode(log.readAll()) : QString();
}

// The log's lines without the date and time that begin most of them.
QStringList LogTexts(const QString& name)
{
    QStringList texts;
    for (const QString& line : ReadLog(name).split("\r\n", Qt::SkipEmptyParts)) {
        // The separator stays in the result: a line made of a date, then " -- Outcome:
        // SUCCESSFUL", becomes " -- Outcome: SUCCESSFUL". The rule of 61 dashes has no blanks, so
        // the search gives -1 and the line is kept whole.
        const qsizetype at = line.indexOf(" -- ");
        texts << (at < 0 ? line : line.mid(at));
    }
    return texts;
}

// Reads the table afresh on each call, so a result fetched before a send says nothing about the
// state after it. Cells are addressed from 1 as (row, column) in the order selected here: type,
// address, date, file. A new column belongs at the end, or the numbers in the tests shift.
QueryResult Queue()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        "SELECT MessageType, EmailAddress, AttemptDate, AttachmentFile FROM FailedEmail", rows);
    return rows;
}

} // namespace

class TestAutoSendMain : public QObject {
    Q_OBJECT
private:
    // One service serves the whole run. It is started in initTestCase and stopped inside the last
    // test, which is why that test has to stay last.
    DataServiceFixture m_service;
    // Belongs to the options window, which is its parent. It dangles once that window is
    // destroyed, and RegisterOptions sets it again when the window is rebuilt.
    QCheckBox* m_copyToSelf = nullptr;
    QString m_invoice;

    // Stores an account without authentication or SSL that leads to the fixture's own port. It has
    // to run after start(), when the port is known, and before Open. The values go by position:
    // server, port, sender, authentication, user, password, SSL.
    void UseServer(const SmtpServerFixture& smtp)
    {
        SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "Office <office@example.com>", 0, {}, {},
                0 });
    }
    // Opens the sender modally as its callers do; it returns once the window is closed.
    void Open(const QString& handOff, const QString& account = "ACC1")
    {
        // The hand-off is "recipient|path" for a document, a bare path when the recipient is
        // unknown, and empty or blank to open the account settings. Both globals must be set
        // before the window is shown, since nothing else is passed to it.
        gstrMailAttachment = handOff;
        gstrMailAccountID = account;
        ShowWindow("frmAutoSendMain", ShowMode::Modal);
    }

    // Stands in for the real options window with just the check box these tests need. Registering
    // only stores the factory; the LoadWindow call below runs it, and that is what gives
    // m_copyToSelf its value. Without that call init() would dereference a null pointer.
    void RegisterOptions()
    {
        RegisterWindow("frmOptions", [this] {
            auto* options = new QWidget;
            m_copyToSelf = new QCheckBox(options);
            m_copyToSelf->setObjectName("chkBliindCopyToSelf");
            return options;
        });
        LoadWindow("frmOptions");
    }

private slots:
    // Runs once, before the first init(). The company has to be started first, because the SQL
    // below needs the data service and gstrCompanyID.
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        // These texts show up in the mails: 63 begins an invoice's subject, 64 is the body of the
        // test message and 232 is the name used in the greeting when no account is found.
        SetMessages({ { 63, "Invoice from" }, { 64, "Test body" }, { 232, "Customer" } });
        RegisterOptions();
        RegisterInvoicingWindows();
        SaveStoredSetting("Registry", "txtTitle", "Limo Co");
        // The two names differ on purpose: a greeting of "Mr. Smith" shows that UserDefinedRef3
        // was used, "Smith Co" that FirstName was.
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Accounts (AccountID, FirstName, UserDefinedRef3) "
            "VALUES ('ACC1', 'Smith Co', 'Mr. Smith')");
        // Two lines carry %1, so a replacement that stops after the first is noticed. The file is
        // written only here, and a test that removes it writes the same nine entries again before
        // it ends.
        QVERIFY(WriteEmailMessage({ "Dear %1,", "Your invoice, %1.", "Limo Co", "", "", "", "", "",
            "" }));
        QDir().mkpath(programfolder::Path("Saved Invoices"));
        m_invoice = programfolder::Path("Saved Invoices/Invoice #1001.pdf");
        // Closed, and so flushed to disk, by its destructor when this function returns, which is
        // before any test mails it.
        QFile file(m_invoice);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 invoice");
    }
    // Qt Test calls this before each test and also before each data row, so rows start with empty
    // logs and an empty queue. The stored mail account, the template, the accounts and the
    // registry are not reset here.
    void init()
    {
        msgbox::ClearShown();
        QFile::remove(programfolder::Path("SMTP.log"));
        QFile::remove(programfolder::Path("UserSMTP.log"));
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM FailedEmail");
        gstrGroupMode.clear();
        m_copyToSelf->setChecked(false);
        // An empty function takes away a fixed date that an earlier test may have set.
        SetClock({});
    }

    // A refusal is logged and queued, a later one renews the row, a success removes it.
    void queueFollowsTheOutcomes()
    {
        // The three sends share address and file, and the logs are not cleared between them. So
        // the queue goes from one row to the same single row with a new date, then to none, while
        // UserSMTP.log ends up with two failures followed by a success.
        SmtpServerFixture refusing;
        QVERIFY(refusing.start({ .reject = { "ann@example.com" } }));
        UseServer(refusing);
        // The fixed clock makes the queued date predictable: 5 March 2026 is stored as 3/5/2026,
        // without leading zeros.
        SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
        Open("ann@example.com|" + m_invoice);
        QVERIFY(!LoadedWindow("frmAutoSendMain"));
        QCOMPARE(refusing.messages().size(), 0);
        QCOMPARE(msgbox::ShownPrompts(), QStringList { kInvoiceNotSent });
        QCOMPARE(msgbox::Shown().last().title, QString("ERROR!"));

        const QStringList smtpLog = LogTexts("SMTP.log");
        QCOMPARE(smtpLog.value(0), QString(61, '-'));
        QCOMPARE(smtpLog.value(1), " -- Attachment: " + m_invoice);
        // Index 0 is the rule, 1 the attachment, and from 2 on comes the exchange itself, opened
        // by the server's 220 greeting. The 550 refusal is found from the end, as the line before
        // the outcome, so the number of lines in between does not matter.
        QVERIFY2(smtpLog.value(2).startsWith(" -- 220 "), qPrintable(smtpLog.value(2)));
        QVERIFY(smtpLog.value(smtpLog.size() - 2).startsWith(" -- 550 "));
        QCOMPARE(smtpLog.last(), QString(" -- Outcome: UNSUCCESSFUL"));
        QCOMPARE(LogTexts("UserSMTP.log"),
            QStringList({ QString(61, '-'), " -- Invoice #: " + m_invoice,
                " -- Outcome: UNSUCCESSFUL" }));
        // Every line a Windows line, dated but for the rule.
        const QString raw = ReadLog("SMTP.log");
        QVERIFY(raw.endsWith("\r\n"));
        // Equal counts mean that no line feed stands without a carriage return before it.
        QCOMPARE(raw.count("\r\n"), raw.count('\n'));
        // Looks at the raw line, since LogTexts cuts away the very part in question: the text has
        // to end the line but not begin it, so something must come before the separator.
        QVERIFY(raw.split("\r\n")[1].endsWith(" -- Attachment: " + m_invoice));
        QVERIFY(!raw.split("\r\n")[1].startsWith(" -- "));

        QueryResult rows = Queue();
        QCOMPARE(rows.Rows(), 1);
        QCOMPARE(rows(1, 1), QString("Invoice/Statement"));
        QCOMPARE(rows(1, 2), QString("ann@example.com"));
        QCOMPARE(rows(1, 3), QString("3/5/2026"));
        QCOMPARE(rows(1, 4), m_invoice);

        SetClock([] { return QDateTime(QDate(2026, 3, 6), QTime(9, 0)); });
        Open("ann@example.com|" + m_invoice);
        rows = Queue();
        // Still one row: sending the same file to the same address again replaces the date and
        // adds no second entry.
        QCOMPARE(rows.Rows(), 1);
        QCOMPARE(rows(1, 3), QString("3/6/2026"));

        SmtpServerFixture accepting;
        QVERIFY(accepting.start({}));
        UseServer(accepting);
        // Drops the boxes of the two failures, so that the list compared below holds only the one
        // from this send.
        msgbox::ClearShown();
        Open("ann@example.com|" + m_invoice);
        QCOMPARE(accepting.messages().size(), 1);
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "INVOICE HAS BEEN SENT" });
        QCOMPARE(msgbox::Shown().last().title, QString("Success"));
        QVERIFY(Queue().IsNoRows());
        QCOMPARE(LogTexts("SMTP.log").last(), QString(" -- Outcome: SUCCESSFUL"));
        QCOMPARE(LogTexts("UserSMTP.log").count(" -- Outcome: UNSUCCESSFUL"), 2);
        QCOMPARE(LogTexts("UserSMTP.log").last(), QString(" -- Outcome: SUCCESSFUL"));
    }

    void theMailAsSent()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        UseServer(smtp);
        // With the box ticked the server gets two separate mails, the customer's first and then
        // the copy. The customer's mail names only the customer as recipient.
        m_copyToSelf->setChecked(true);
        Open("ann@example.com|" + m_invoice);
        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 2);
        QCOMPARE(mails[0].to, QStringList { "ann@example.com" });
        QCOMPARE(mails[0].subject, QString("Invoice from Limo Co"));
        QCOMPARE(mails[0].attachments, QStringList { "Invoice #1001.pdf" });
        // Both %1 have become "Mr. Smith", the third template entry is set in bold below the
        // dashes, and the six empty entries stay as blank lines at the end. The comparison is
        // exact, so any change to the layout of the body shows here.
        QCOMPARE(mails[0].html,
            QString("<Pre>\r\nDear Mr. Smith,\r\n \r\nYour invoice, Mr. Smith.\r\n"
                    "--------------------\r\n \r\n<b>Limo Co</b>\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                    "</pre>\r\n"));
        QCOMPARE(mails[1].to, QStringList { "office@example.com" });
        QCOMPARE(mails[1].subject, QString("COPY: Invoice from Limo Co"));
        QCOMPARE(mails[1].html, mails[0].html);
    }

    // Only the customer's mail counts: a copy that reached the office is no invoice sent.
    void copyToSelfDoesNotMakeASuccess()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ .reject = { "ann@example.com" } }));
        UseServer(smtp);
        m_copyToSelf->setChecked(true);
        Open("ann@example.com|" + m_invoice);
        QCOMPARE(smtp.messages().size(), 1);
        QCOMPARE(smtp.messages()[0].subject, QString("COPY: Invoice from Limo Co"));
        QCOMPARE(LogTexts("SMTP.log").last(), QString(" -- Outcome: UNSUCCESSFUL"));
        QCOMPARE(msgbox::ShownPrompts(), QStringList { kInvoiceNotSent });
        QCOMPARE(Queue().Rows(), 1);
        QCOMPARE(Queue()(1, 4), m_invoice);
    }

    // An error raised during the send is shown, logged as a failure and queued.
    // The subject names the company as the invoice does: the options window's name box,
    // also when no name was ever stored.
    void subjectNamesTheCompanyAsTheDocumentDoes()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        UseServer(smtp);
        // A blank stands for a name that was never stored. CompanyName() then has to fall back to
        // the text box planted in the options window, whose value differs from "Limo Co" so that
        // the two sources cannot be confused.
        SaveStoredSetting("Registry", "txtTitle", " ");
        auto* title = new QLineEdit("Harbour Cars", LoadWindow("frmOptions"));
        title->setObjectName("txtTitle");
        QCOMPARE(CompanyName(), QString("Harbour Cars"));
        Open("ann@example.com|" + m_invoice);
        // The box and the stored name are put back before the subject is compared, because a
        // failing QCOMPARE leaves the function at once and would hand the changed name on to later
        // tests.
        delete title;
        SaveStoredSetting("Registry", "txtTitle", "Limo Co");
        QCOMPARE(smtp.messages().value(0).subject, QString("Invoice from Harbour Cars"));
    }

    void runTimeErrorIsAFailure()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ .reject = { "ann@example.com" } }));
        UseServer(smtp);
        // The loaded window goes first, so that the next use has to build it again and meets the
        // factory that throws. The sender runs into the exception in the middle of its work; Open
        // returning normally shows that it was caught there.
        UnloadWindow("frmOptions");
        RegisterWindow("frmOptions", []() -> QWidget* {
            throw VbError(VbError::ServiceUnavailable, "Options unavailable");
        });
        Open("ann@example.com|" + m_invoice);
        // Done before any comparison: a failing one would return early, and the next init() would
        // then use a check box that went away with the old window.
        RegisterOptions();
        // The box shows the error's number and text, and it is the only one: the usual "not sent"
        // box does not follow it.
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "10001: Options unavailable" });
        QCOMPARE(msgbox::Shown()[0].title, QString("Error!"));
        QCOMPARE(LogTexts("SMTP.log").last(), QString(" -- Outcome: UNSUCCESSFUL"));
        QCOMPARE(LogTexts("UserSMTP.log").last(), QString(" -- Outcome: UNSUCCESSFUL"));
        QCOMPARE(Queue().Rows(), 1);
        QCOMPARE(Queue()(1, 4), m_invoice);
    }

    void batchRunsLeaveTheQueueAlone_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("failure") << true;
        QTest::newRow("success") << false;
    }
    void batchRunsLeaveTheQueueAlone()
    {
        QFETCH(bool, refused);
        // There is no column list, so the five values follow the order of the table. The blank
        // fourth one is a column that Queue() does not select.
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO FailedEmail VALUES ('Invoice/Statement', 'old@example.com', #3/1/2026#, "
            "' ', " + SqlText(m_invoice) + ")");
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({ .reject = refused ? QStringList { "ann@example.com" } : QStringList {} }));
        UseServer(smtp);
        // Cleared again by the next init().
        gstrGroupMode = "Group";
        Open("ann@example.com|" + m_invoice);
        QVERIFY(msgbox::Shown().isEmpty());
        const QueryResult rows = Queue();
        QCOMPARE(rows.Rows(), 1);
        QCOMPARE(rows(1, 2), QString("old@example.com"));
        QCOMPARE(rows(1, 3), QString("3/1/2026"));
        QCOMPARE(LogTexts("UserSMTP.log").last(),
            QString(refused ? " -- Outcome: UNSUCCESSFUL" : " -- Outcome: SUCCESSFUL"));
    }

    // The greeting takes the attention name, then the account's name, then message 232. An
    // attention of blanks counts as missing, and a name is HTML-escaped because it ends up in an
    // HTML body.
    void salutation_data()
    {
        QTest::addColumn<QString>("attention");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("attention") << "Mrs. Lee" << "Lee Travel" << "Dear Mrs. Lee,";
        QTest::newRow("blank attention: the name") << "  " << "Lee Travel" << "Dear Lee Travel,";
        QTest::newRow("name escaped") << "" << "<b>Bold</b> & Co"
                                      << "Dear &lt;b&gt;Bold&lt;/b&gt; &amp; Co,";
        // The null string marks the row without an account. It is not the same as "": the row
        // above has an empty attention, yet its account is inserted.
        QTest::newRow("no account: message 232") << QString() << QString() << "Dear Customer,";
    }
    void salutation()
    {
        QFETCH(QString, attention);
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        // The rows share the account ACC9, so the one left by the previous row has to go before
        // the insert, and before the last row, which needs it to be absent.
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Accounts WHERE AccountID = 'ACC9'");
        if (!name.isNull())
            ExecuteOnlineSQL(gstrCompanyID,
                "INSERT INTO Accounts (AccountID, FirstName, UserDefinedRef3) VALUES ('ACC9', "
                    + SqlText(name) + ", " + SqlText(attention) + ")");
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        UseServer(smtp);
        Open("ann@example.com|" + m_invoice, "ACC9");
        QCOMPARE(smtp.messages().size(), 1);
        const QString html = smtp.messages()[0].html;
        QVERIFY2(html.startsWith("<Pre>\r\n" + greeting + "\r\n"), qPrintable(html));
        // The greeting is only the first use of %1; this covers the one in the second line as
        // well.
        QVERIFY(!html.contains("%1"));
    }

    // A hand-off of blanks must count as empty. Otherwise it would be taken for a path, and the
    // window would try to send.
    void settingsModeSendsNothing_data()
    {
        QTest::addColumn<QString>("handOff");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void settingsModeSendsNothing()
    {
        QFETCH(QString, handOff);
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        UseServer(smtp);
        // A failing check inside the callback returns from the callback only, and a callback that
        // is not called checks nothing. The flag is set on its last line, so testing it after Open
        // covers both cases.
        bool checked = false;
        OnNextModal([&](QDialog* dialog) {
            auto* window = qobject_cast<frmAutoSendMain*>(dialog);
            QVERIFY(window);
            QVERIFY(!window->cmdSend->isEnabled());
            QVERIFY(window->cmdTestMessage->isEnabled());
            QCOMPARE(window->txtServer->text(), QString("127.0.0.1"));
            QCOMPARE(window->txtPort->text(), QString::number(smtp.port()));
            QCOMPARE(window->txtMailFrom->text(), QString("Office <office@example.com>"));
            checked = true;
        });
        Open(handOff);
        QVERIFY(checked);
        QVERIFY(smtp.messages().isEmpty());
        QVERIFY(ReadLog("SMTP.log").isEmpty());
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // The displayed account is stored as shown; an authenticated one needs a password.
    void saveSettings_data()
    {
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("saved");
        QTest::newRow("none, no password") << 0 << "" << true;
        // The number is the index chosen in the authentication box: 0 is none, 1 login and 2
        // plain. A password of blanks is refused, but blanks around a real one are kept: " s3cret
        // " is stored with both of them.
        QTest::newRow("login, blanks") << 1 << "   " << false;
        QTest::newRow("plain, blanks") << 2 << " " << false;
        QTest::newRow("login, password") << 1 << " s3cret " << true;
    }
    void saveSettings()
    {
        QFETCH(int, auth);
        QFETCH(QString, password);
        QFETCH(bool, saved);
        // A known earlier account is stored first, so that a refused save can be told from one
        // that overwrote it: the server must then still read old.example.com.
        SaveSmtpSettings({ "old.example.com", "25", "Old <old@example.com>", 0, {}, {}, 0 });
        OnNextModal([&](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            window->txtServer->setText(" smtp.example.com ");
            window->txtPort->setText("587");
            window->txtMailFrom->setText("Office <office@example.com>");
            window->cmbAuth->setCurrentIndex(auth);
            window->txtUsername->setText("office");
            window->txtPassword->setText(password);
            window->chkSSL->setChecked(true);
            window->cmdSaveSettings->click();
        });
        Open("");
        SmtpSettings stored;
        LoadSmtpSettings(stored);
        // One box per click, either the confirmation or the refusal.
        QCOMPARE(msgbox::Shown().size(), 1);
        if (saved) {
            QCOMPARE(msgbox::Shown()[0].prompt, QString("Settings Have Been Updated."));
            QCOMPARE(msgbox::Shown()[0].title, QString("Settings Updated"));
            QCOMPARE(stored.server, QString(" smtp.example.com "));
            QCOMPARE(stored.port, QString("587"));
            QCOMPARE(stored.mailFrom, QString("Office <office@example.com>"));
            QCOMPARE(stored.auth, auth);
            QCOMPARE(stored.userName, QString("office"));
            QCOMPARE(stored.password, password);
            QCOMPARE(stored.ssl, 1);
        } else {
            QCOMPARE(msgbox::Shown()[0].prompt,
                QString("ERROR: PASSWORD IS REQUIRED FOR AUTHENTICATED ACCOUNTS"));
            QCOMPARE(msgbox::Shown()[0].title, QString("PASSWORD MISSING"));
            QCOMPARE(stored.server, QString("old.example.com"));
        }
    }

    // A fresh user is offered no desktop account; a planted profile account fills the
    // fields when chosen, "(None)" changes nothing.
    void desktopAccounts()
    {
        using registry::Root;
        // The test covers two openings: first without a default profile, where "(None)" is the
        // only entry, then with the profile planted below.
        const QString profiles = "Software\\Microsoft\\Windows NT\\CurrentVersion\\"
                                 "Windows Messaging Subsystem\\Profiles";
        QStringList offered;
        OnNextModal([&](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            for (int i = 0; i < window->cboOutlookAccount->count(); ++i)
                offered << window->cboOutlookAccount->itemText(i);
        });
        Open("");
        QCOMPARE(offered, QStringList { "(None)" });

        // Builds a value as UTF-16 bytes with a terminator and four more bytes behind it. "ann"
        // becomes 6 + 2 + 4 = 12 bytes, and reading has to stop at the terminator, or "junk" would
        // spoil the text.
        auto utf16 = [](const QString& text) {
            QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            return bytes + QByteArray(2, '\0') + "junk";
        };
        const QString store = profiles + "\\Office\\9375CFF0413111d3B88A00104B2A6676";
        QVERIFY(registry::CreateKey(Root::CurrentUser, profiles));
        QVERIFY(registry::WriteValue(Root::CurrentUser, profiles, "DefaultProfile", "Office"));
        // An entry that has no account name. It must not be offered, which is why the box holds
        // two items later and not three.
        QVERIFY(registry::CreateKey(Root::CurrentUser, store + "\\00000001"));
        registry::WriteBytes(Root::CurrentUser, store + "\\00000001", "Service Name",
            utf16("Address Book"));
        const QString account = store + "\\00000002";
        QVERIFY(registry::CreateKey(Root::CurrentUser, account));
        registry::WriteBytes(Root::CurrentUser, account, "Account Name", utf16("Work mail"));
        registry::WriteBytes(Root::CurrentUser, account, "Display Name", utf16("Ann Lee"));
        registry::WriteBytes(Root::CurrentUser, account, "Email", utf16("ann@example.com"));
        registry::WriteBytes(Root::CurrentUser, account, "SMTP Server", utf16("mail.example.com"));
        registry::WriteBytes(Root::CurrentUser, account, "POP3 User", utf16("ann"));
        registry::WriteNumber(Root::CurrentUser, account, "SMTP Use Auth", 0);
        registry::WriteNumber(Root::CurrentUser, account, "SMTP Use SSL", 1);

        // Each field has a value different from the planted account's, so it is visible which of
        // them a choice replaces.
        SaveSmtpSettings({ "old.example.com", "26", "Old <old@example.com>", 2, "u", "p", 0 });
        OnNextModal([&](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            QCOMPARE(window->cboOutlookAccount->count(), 2);
            QCOMPARE(window->cboOutlookAccount->itemText(1), QString("Work mail"));
            // The handler is called with the index directly. Index 0 is "(None)" and has to leave
            // the stored values as they were loaded.
            window->cboOutlookAccount_Click(0);
            QCOMPARE(window->txtServer->text(), QString("old.example.com"));
            QCOMPARE(window->txtPassword->text(), QString("p"));
            window->cboOutlookAccount_Click(1);
            QCOMPARE(window->txtMailFrom->text(), QString("Ann Lee <ann@example.com>"));
            QCOMPARE(window->txtServer->text(), QString("mail.example.com"));
            QCOMPARE(window->txtUsername->text(), QString("ann"));
            QCOMPARE(window->cmbAuth->currentText(), QString("Login"));
            // The planted account has no port, so the field becomes 25 rather than keeping the 26
            // loaded from the stored settings.
            QCOMPARE(window->txtPort->text(), QString("25"));
            // The old password "p" belongs to another account and must not stay. The field is
            // emptied and turns yellow, as the registry entry supplied none.
            QVERIFY(window->txtPassword->text().isEmpty());
            QCOMPARE(window->txtPassword->palette().color(QPalette::Base), QColor(255, 255, 0));
            QVERIFY(window->chkSSL->isChecked());
        });
        Open("");
        SmtpSettings stored;
        LoadSmtpSettings(stored);
        QCOMPARE(stored.server, QString("old.example.com")); // nothing stored until saved
        // The planted keys stay in the registry, but without a default profile they are not read,
        // so later tests find no desktop accounts.
        QVERIFY(registry::WriteValue(Root::CurrentUser, profiles, "DefaultProfile", ""));
    }

    // Without the profile's store the older account manager is read, numbered from 1.
    void olderAccountStore()
    {
        using registry::Root;
        const QString profiles = "Software\\Microsoft\\Windows NT\\CurrentVersion\\"
                                 "Windows Messaging Subsystem\\Profiles";
        const QString first = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";
        QVERIFY(registry::CreateKey(Root::CurrentUser, first));
        registry::WriteValue(Root::CurrentUser, first, "Account Name", "Home");
        registry::WriteValue(Root::CurrentUser, first, "SMTP Display Name", "Bo");
        registry::WriteValue(Root::CurrentUser, first, "SMTP Email Address", "bo@example.com");
        // Not a number on purpose: the port has to come out as 25. No SSL value is written at all,
        // which must read as "0".
        registry::WriteValue(Root::CurrentUser, first, "SMTP Port", "x");
        registry::WriteNumber(Root::CurrentUser, first, "SMTP Secure Connection", 1);
        QVERIFY(registry::CreateKey(Root::CurrentUser, profiles));
        // The order matters. The empty profile is tried first, and "Other", which has no store of
        // its own, remains set after the loop, so the window opened below still finds the account.
        for (const QString& profile : { QString(), QString("Other") }) {
            QVERIFY(registry::WriteValue(Root::CurrentUser, profiles, "DefaultProfile", profile));
            QList<DesktopMailAccount> accounts = DesktopMailAccounts();
            if (profile.isEmpty()) {
                QVERIFY(accounts.isEmpty()); // no profile: the older store is not read either
                continue;
            }
            QCOMPARE(accounts.size(), 1);
            QCOMPARE(accounts[0].accountName, QString("Home"));
            QCOMPARE(accounts[0].email, QString("bo@example.com"));
            QCOMPARE(accounts[0].auth, QString("1"));
            QCOMPARE(accounts[0].port, QString("25"));
            QCOMPARE(accounts[0].ssl, QString("0"));
        }
        OnNextModal([](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            window->cboOutlookAccount_Click(1);
            QCOMPARE(window->cmbAuth->currentText(), QString("Plain"));
            QCOMPARE(window->txtMailFrom->text(), QString("Bo <bo@example.com>"));
            // Has to exist before the click, or the launch would not be in its list.
            launcher::Recording recording;
            window->cmdSMTPSampleSetups->click();
            QCOMPARE(recording.launches().size(), 1);
            QVERIFY(recording.launches()[0].document.toString().endsWith(
                "/Kp/Tutorial/SMTP_Server_Setups.pdf"));
        });
        Open("");
        QVERIFY(registry::WriteValue(Root::CurrentUser, profiles, "DefaultProfile", ""));
    }

    // The test message carries no file, so it needs no attachment to go out.
    void testMessageGoesWithoutAttachment()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        UseServer(smtp);
        // The recipient is typed in the window, as the hand-off is empty. The mail is therefore
        // free of attachments, and the log keeps its attachment line with nothing after the colon.
        OnNextModal([](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            window->txtSendTo->setText("me@example.com");
            window->cmdTestMessage->click();
        });
        Open("");
        QCOMPARE(smtp.messages().size(), 1);
        QCOMPARE(smtp.messages()[0].subject, QString("test message"));
        QCOMPARE(smtp.messages()[0].html, QString("Test body"));
        QVERIFY(smtp.messages()[0].attachments.isEmpty());
        QCOMPARE(LogTexts("SMTP.log").value(1), QString(" -- Attachment: "));
        QCOMPARE(LogTexts("SMTP.log").last(), QString(" -- Outcome: SUCCESSFUL"));
    }

    // Without an address the window asks for one and stays open; each Send sends again.
    void missingRecipientIsAskedFor()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        UseServer(smtp);
        bool asked = false;
        OnNextModal([&](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            // The question has already been shown when the callback starts, so the window is
            // examined in the state after it: the recipient field is red and the attachment is
            // listed.
            QCOMPARE(msgbox::Shown().size(), 1);
            QCOMPARE(msgbox::Shown()[0].title, QString("Invalid Email Address"));
            QVERIFY(msgbox::Shown()[0].prompt.startsWith(
                "Recipient Email Address Must Be Specified.  \r\nPlease enter"));
            QCOMPARE(window->txtSendTo->palette().color(QPalette::Base), QColor(255, 0, 0));
            QCOMPARE(window->lvwAttachments->topLevelItemCount(), 1);
            QCOMPARE(window->lvwAttachments->topLevelItem(0)->text(2),
                QString("application / octet - stream"));
            // A header added by hand has to reach the mail. The list takes ownership of the new
            // item.
            window->lvwCustomHeaders->addTopLevelItem(
                new QTreeWidgetItem(QStringList { "X-Account", "ACC1" }));
            window->txtSendTo->setText("bob@example.com");
            window->cmdSend->click();
            window->cmdSend->click();
            QVERIFY(window->isVisible());
            asked = true;
        });
        Open(m_invoice); // no "|": all of it is the path
        QVERIFY(asked);
        // Two clicks give two mails and two successes in the log. This differs from a hand-off
        // with a recipient, where the window sends by itself and then closes.
        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 2);
        QCOMPARE(mails[0].to, QStringList { "bob@example.com" });
        QCOMPARE(mails[0].headers.value("X-Account"), QString("ACC1"));
        QCOMPARE(LogTexts("UserSMTP.log").count(" -- Outcome: SUCCESSFUL"), 2);
    }

    // The server set-up opens on the account even without a template: the test message has
    // a body of its own. Its log opens in the text window.
    void serverSetupOpensWithoutTemplate()
    {
        AppendMailLog("SMTP.log", { "earlier exchange" });
        // No template editor may come up in this mode, and the file must still be missing
        // afterwards. Both are checked below before it is written again for the tests that follow.
        QVERIFY(QFile::remove(programfolder::Path("EmailMessage.htm")));
        QString first, shown;
        OnNextModal([&](QDialog* dialog) {
            first = dialog->objectName();
            auto* window = qobject_cast<frmAutoSendMain*>(dialog);
            QVERIFY(window);
            QVERIFY(window->cmdTestMessage->isEnabled());
            QCOMPARE(window->windowTitle(), QString("e-Invoice Server Setup"));
            window->findChild<QAction*>("mnuDisplayLog")->trigger();
            auto* viewer = window->findChild<TextFileViewer*>();
            QVERIFY(viewer && viewer->isVisible());
            shown = viewer->text();
        });
        Open("");
        QCOMPARE(first, QString("frmAutoSendMain"));
        QVERIFY(!QFile::exists(programfolder::Path("EmailMessage.htm")));
        QCOMPARE(shown, QString("earlier exchange\n"));
        QVERIFY(WriteEmailMessage(
            { "Dear %1,", "Your invoice, %1.", "Limo Co", "", "", "", "", "", "" }));
    }

    // A document to send without a template: the template is written before anything goes.
    void sendWritesTheMissingTemplateFirst()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        UseServer(smtp);
        QVERIFY(QFile::remove(programfolder::Path("EmailMessage.htm")));
        QString first;
        // The first window to appear has to be the template editor and not the sender. Saving
        // there creates the file, and the send then goes on without a second request.
        OnNextModal([&](QDialog* editor) {
            first = editor->objectName();
            editor->findChild<QPushButton*>("cmdSave")->click();
        });
        Open("ann@example.com|" + m_invoice);
        QCOMPARE(first, QString("frmTextMessage"));
        QVERIFY(QFile::exists(programfolder::Path("EmailMessage.htm")));
        QCOMPARE(smtp.messages().size(), 1);
        // The editor saved its own wording, so the known text is written back for later tests.
        QVERIFY(WriteEmailMessage({ "Dear %1,", "Your invoice, %1.", "Limo Co", "", "", "", "", "",
            "" }));
    }

    // A statement says it is one, in its subject and in the box that tells the outcome; an
    // invoice stays an invoice. A failure of either is queued for a resend.
    void documentWordingAndSubject_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("prompt");
        // Each row gives the file, whether the server refuses it, the subject and the closing box.
        // The statement rows use different file names, so they do not share a document.
        QTest::newRow("invoice sent")
            << "Saved Invoices/Invoice #1001.pdf" << false << "Invoice from Limo Co"
            << "INVOICE HAS BEEN SENT";
        QTest::newRow("statement sent") << "Saved Statements/Customer #ACC1 2026-3-5-77.pdf"
                                        << false << "Statement from Limo Co"
                                        << "STATEMENT HAS BEEN SENT";
        QTest::newRow("statement refused")
            << "Saved Statements/Customer #ACC1 2026-3-5-78.pdf" << true << "Statement from Limo Co"
            << "STATEMENT NOT SENT.  PLEASE REVIEW THE ERROR LOG";
        QTest::newRow("invoice refused") << "Saved Invoices/Invoice #1001.pdf" << true
                                         << "Invoice from Limo Co" << kInvoiceNotSent;
    }
    void documentWordingAndSubject()
    {
        QFETCH(QString, file);
        QFETCH(bool, refused);
        QFETCH(QString, subject);
        QFETCH(QString, prompt);
        // Message 349 supplies the start of a statement's subject. The other three are repeated
        // with the same texts, and the set stays in place for the tests after this one.
        SetMessages({ { 63, "Invoice from" }, { 64, "Test body" }, { 232, "Customer" },
            { 349, "Statement from" } });
        const QString path = programfolder::Path(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile document(path);
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("%PDF-1.4 document");
        // Closed by hand, because the file is mailed while this function is still running and its
        // content has to be on disk by then.
        document.close();
        SmtpServerFixture smtp;
        QVERIFY(
            smtp.start({ .reject = refused ? QStringList { "ann@example.com" } : QStringList {} }));
        UseServer(smtp);
        // The subject is read in the window, which also covers the refused rows, where no message
        // arrives that could be compared.
        OnNextModal([&](QDialog* dialog) {
            QCOMPARE(static_cast<frmAutoSendMain*>(dialog)->txtMessageSubject->text(), subject);
        });
        Open("ann@example.com|" + path);
        QCOMPARE(msgbox::ShownPrompts(), QStringList { prompt });
        if (!refused)
            QCOMPARE(smtp.messages().value(0).subject, subject);
        // A refused document is queued whether it is an invoice or a statement; a sent one leaves
        // the queue empty.
        QCOMPARE(Queue().HasRows(), refused);
    }

    // The server set-up's test message is no invoice, and carries no document to resend.
    void testMessageSaysWhatWasSent_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("sent") << false << "TEST MESSAGE HAS BEEN SENT";
        QTest::newRow("refused") << true << "TEST MESSAGE NOT SENT.  PLEASE REVIEW THE ERROR LOG";
    }
    void testMessageSaysWhatWasSent()
    {
        QFETCH(bool, refused);
        QFETCH(QString, prompt);
        SmtpServerFixture smtp;
        QVERIFY(
            smtp.start({ .reject = refused ? QStringList { "me@example.com" } : QStringList {} }));
        UseServer(smtp);
        OnNextModal([](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            window->txtSendTo->setText("me@example.com");
            window->cmdTestMessage->click();
        });
        Open("");
        QCOMPARE(msgbox::ShownPrompts(), QStringList { prompt });
        // Holds for both rows: even a refused test message is not queued, unlike a refused
        // document.
        QVERIFY(Queue().IsNoRows());
    }

    void userLogViewer_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("last run's lines") << true;
        QTest::newRow("no log") << false;
    }
    void userLogViewer()
    {
        QFETCH(bool, present);
        if (present)
            AppendStampedMailLog("UserSMTP.log", { " -- Invoice #: a", " -- Outcome: SUCCESSFUL" });
        // The starting text cannot be mistaken for a result. In the row without a log the viewer
        // has to be empty, and a callback that never ran would leave "unread" here.
        QString shown = "unread";
        OnNextModal([&](QDialog* dialog) {
            shown = dialog->findChild<QPlainTextEdit*>("txtUserSMTPLog")->toPlainText();
            dialog->findChild<QPushButton*>("cmdClose")->click();
        });
        ShowWindow("frmUserSMTPLog", ShowMode::Modal);
        QVERIFY(!LoadedWindow("frmUserSMTPLog"));
        // The text box returns plain line feeds, so the file's Windows line ends are converted
        // before the comparison. For a missing log the expected text is empty.
        QCOMPARE(shown, present ? ReadLog("UserSMTP.log").replace("\r\n", "\n") : QString());
    }

    // The path is checked before anything is sent: there is one box naming the file, the window
    // does not stay loaded, and neither the log nor the queue gets an entry, so this does not
    // count as a failed send.
    void missingFileSendsNothing()
    {
        const QString gone = programfolder::Path("Saved Invoices/Invoice #9.pdf");
        Open("ann@example.com|" + gone);
        QVERIFY(!LoadedWindow("frmAutoSendMain"));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "<<" + gone + ">> no longer exists.  Action aborted." });
        QCOMPARE(msgbox::Shown()[0].title, QString("Error"));
        QVERIFY(ReadLog("SMTP.log").isEmpty());
        QVERIFY(Queue().IsNoRows());
    }

    // The service took the save and its answer was lost: the box does not say "not saved".
    void saveWithLostAnswerIsTitledNotConfirmed()
    {
        FaultProxy proxy(m_service);
        QVERIFY(proxy.start());
        // The reply is dropped after the service has carried out the statement, so the program
        // cannot tell whether the save took place. The text identifies the statement whose answer
        // gets lost.
        proxy.loseReplies({ "DELETE FROM UserDefinedCodes" });
        OnNextModal([](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            window->txtServer->setText("lost.example.com");
            window->cmdSaveSettings->click();
        });
        Open("");
        // Proves that the reply really was lost; otherwise the test would say nothing about this
        // case.
        QCOMPARE(proxy.repliesLeftToLose(), 0);
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown()[0].prompt.contains("it is not known whether the mail account was "
                                                    "saved"),
            qPrintable(msgbox::Shown()[0].prompt));
        QCOMPARE(msgbox::Shown()[0].title, QString("Save Not Confirmed"));
        SaveBoxScreen(nullptr, "autosend-save-not-confirmed");
    }

    // Last: the service goes away. A save it does not answer is not announced.
    void refusedSaveIsNotAnnounced()
    {
        OnNextModal([this](QDialog* dialog) {
            auto* window = static_cast<frmAutoSendMain*>(dialog);
            // Stopped only when the window is already open, because opening it needs the service
            // to load the account. The save is then the first thing to find it gone.
            m_service.stop();
            window->txtServer->setText("new.example.com");
            window->cmdSaveSettings->click();
        });
        Open("");
        // Told why, and that nothing was written.
        const QString told = msgbox::ShownPrompts().value(0);
        // Only the fixed parts of the message are compared. The piece after "The data service at"
        // depends on where the service was running.
        QVERIFY2(told.startsWith("The mail account was not saved: the data service never "
                                 "received it (The data service at")
                && told.contains("cannot be reached") && told.endsWith("Nothing was written."),
            qPrintable(told));
        QVERIFY(!msgbox::ShownPrompts().contains("Settings Have Been Updated."));
        QCOMPARE(msgbox::Shown()[0].title, QString("Settings Not Saved"));
    }
};

// The .moc include below has to stay: the class uses Q_OBJECT and is defined in a .cpp, so its
// meta-object code must be compiled into this same source file.
TAVELLE_TEST_MAIN(TestAutoSendMain)
#include "tst_autosendmain.moc"

/*
 * Runs the rebuild, reprint and all-account batches against a started service, then compares
 * trips, invoice counter, files, message boxes, launched programs and mails. Tests run in
 * declaration order on one company: accounts made by one, such as BAT1 to BAT3, are used by those
 * after it, and the counter runs on. A batch takes the accounts with open trips in its period, so
 * new accounts generally get a month of their own. Some tests start a batch through the invoice
 * window, others pass the choices directly. The counter, printer and template are put back before
 * the checks, because a failed check returns at once.
 */
#include "TextFileViewer.h"
#include "bookscheck.h"
#include "commandregistry.h"
#include "documentformats.h"
#include "faultproxy.h"
#include "frmInvoice.h"
#include "frmSendToPrinter.h"
#include "globals.h"
#include "invoicingfixture.h"
#include "invoicingwindows.h"
#include "launcher.h"
#include "modAutoSend.h"
#include "modDateFunctions.h"
#include "modBatchInvoices.h"
#include "modBatchLostUnit.h"
#include "modInvoiceBatch.h"
#include "modInvoiceRegenerate.h"
#include "modInvoiceRun.h"
#include "modLocalDatabase.h"
#include "modMailLog.h"
#include "modEmailMessage.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "smtpserverfixture.h"
#include "money.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "pdftext.h"
#include "printchoice.h"
#include "programfolder.h"
#include "testenv.h"
#include "vberror.h"
#include "windowregistry.h"
#include "boxscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// Keeps only the program's file name, so an expected text such as "lp -d Office -n 1 -- ..." does
// not depend on where the program is installed. With nothing launched the result is empty, which
// tests use to prove that no printing took place.
QString Launched(const launcher::Recording& launches)
{
    QStringList programs;
    for (const launcher::Launch& l : launches.launches())
        programs << QFileInfo(l.program).fileName() + " " + l.arguments.join(" ");
    return programs.join("; ");
}

// A snapshot of an account as "order:invoice:amount" entries. The fixed order makes two snapshots
// comparable as plain text: equal before and after means that no trip was stamped, added or
// removed.
QString TripsOf(const QString& account)
{
    return Column(QString("SELECT OrderNum & ':' & InvoiceNum & ':' & UserDefinedAmount2 FROM "
                          "Invoices WHERE AccountID = '%1' ORDER BY OrderNum")
                      .arg(account))
        .join(",");
}

// count accounts prefix01.. with two open trips each on date and the month after it, every
// seventh with a credit of 25.
QStringList OpenAccounts(const QString& prefix, int date, int count)
{
    QStringList accounts;
    for (int i = 1; i <= count; ++i) {
        // Two digits keep name order equal to number order, which the tests rely on when they
        // index the list by how many accounts were done. They also read the number back from the
        // last two characters, so a count above 99 would break them.
        const QString account = QString("%1%2").arg(prefix).arg(i, 2, 10, QChar('0'));
        AddAccount(account, i % 7 == 0 ? 25 : 0, "0");
        // Account 07, for example, gets trips of 47 and 10 and a credit of 25, so the credit
        // always fits under what is open.
        AddTrip(account, { .date = date, .amount = 40.0 + i });
        // The date is a yyyymmdd number and the addition is plain arithmetic: 20270310 becomes
        // 20270315, five days later in the same month. A day late in the month would give a date
        // that does not exist.
        AddTrip(account, { .date = date + 5, .amount = 10 });
        accounts << account;
    }
    return accounts;
}

// The one invoice number every trip of the account carries (its credit line's too; "0":
// none), or empty when its trips are split between invoices.
QString WholeInvoiceOf(const QString& account)
{
    // Null and 0 both mean not invoiced, so they are folded into one value; otherwise an open
    // account holding both would look split. An account without any rows also gives the empty
    // result.
    QStringList numbers = Column(
        QString("SELECT DISTINCT IIf(InvoiceNum Is Null, 0, InvoiceNum) FROM Invoices WHERE "
                "AccountID = '%1'")
            .arg(account));
    return numbers.size() == 1 ? numbers.first() : QString();
}

} // namespace

// Rebuilding and re-printing saved invoices, and the batches of the Advanced menu, offscreen
// against the real data service.
class TestInvoiceBatch : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // The window of the running test, shown by init and unloaded by cleanup. A test that unloads
    // it early must not use this pointer, or Viewer(), afterwards.
    frmInvoice* w = nullptr;
    qint32 regenTrip = 0;

    // Invoice of REGEN's trips of 120 and 30. It lies well above the counter's start of 2001, so
    // the numbers handed out during the tests do not reach it.
    static constexpr qint32 kInvoice = 7001;

    QString Document(qint32 number, const char* ending = ".pdf") const
    {
        return programfolder::Path(QString("Saved Invoices/Invoice #%1%2").arg(number).arg(ending));
    }
    // Removes both forms, because a reprint takes a workbook in preference to a PDF: one left
    // behind would decide what the next reprint finds.
    void RemoveDocuments(qint32 number)
    {
        QFile::remove(Document(number));
        QFile::remove(Document(number, kSpreadsheetExtension));
    }
    // For tests that start a batch by its menu command, where the choices come from the window's
    // boxes. The window is shown anew for each test, so the period has to be set each time.
    void Period(const QString& from, const QString& to)
    {
        w->txtDateFrom->setText(from);
        w->txtDateTo->setText(to);
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(false);
    }
    // Looks for the viewer among the window's children; null means that none was opened.
    TextFileViewer* Viewer() const { return w->findChild<TextFileViewer*>(); }

private Q_SLOTS:
    void initTestCase()
    {
        SetDefaultPrinterName("Office");
        // The company must be started before the calls below that write accounts, trips and the
        // counter.
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        gstrLanguage = "English";
        SetMessages({ { 21, "Warning" }, { 137, "The account does not exist." }, { 171, "to" },
            { 202, "Please Confirm" }, { 215, "Create the documents for all accounts?" },
            { 216, "Period:" }, { 218, "Information" }, { 219, "The statements are done." },
            { 220, "No account has activity." }, { 225, "The invoices are done." },
            { 226, "No account has open orders." }, { 228, "Invoiced" }, { 231, "Invoice" },
            { 232, "Customer" }, { 325, "Sent to the printer." },
            { 343, "Too many records retrieved." } });
        // The batch prints as many copies as the options say, so txtNumPagesPrint of 2 is what
        // turns up as "-n 2" in the expected print commands.
        RegisterWindow("frmOptions", [] {
            return NewOptionsStub(
                { { "txtGridRowHeight", "300" }, { "txtFontSize", "10" },
                    { "txtPayTerms", "Net Due 30 Days" }, { "txtTitle", "Palvern Limousine" },
                    { "txtNumPagesPrint", "2" }, { "txtFTPServer", "" }, { "txtLogo", "" } },
                {});
        });
        LoadWindow("frmOptions");
        RegisterInvoicingWindows();
        // A fixed clock keeps results that depend on today the same whenever the tests run.
        SetClock([] { return QDateTime(QDate(2026, 11, 3), QTime(9, 0)); });
        // The first numbers handed out are therefore 2001, 2002 and 2003, which
        // invoiceBatchMakesOneDocumentEach expects. A test placed before it that took a number
        // would shift them.
        Run("UPDATE NextNumber SET NextNum = 2001 WHERE Type = 'InvoiceNum'");

        AddAccount("REGEN", 0, "0");
        regenTrip = AddTrip("REGEN", { .date = 20260605, .amount = 120, .invoice = kInvoice });
        // With the 120 above, the current charges are 150. The 45 on invoice 6999 is the previous
        // balance.
        AddTrip("REGEN", { .date = 20260620, .amount = 30, .invoice = kInvoice });
        AddTrip("REGEN", { .date = 20260501, .amount = 45, .invoice = 6999 });
        // Open and inside the invoice's span: a rebuild must leave it open.
        AddTrip("REGEN", { .date = 20260610, .amount = 99 });
    }
    void init()
    {
        msgbox::ClearShown();
        // Done before each test, also for those that then unload the window to show that a batch
        // does not need it.
        w = qobject_cast<frmInvoice*>(ShowWindow("frmInvoice"));
        QVERIFY(w);
    }
    void cleanup()
    {
        UnloadWindow("frmInvoice");
        // The group mode is a global that a batch must clear however it ends, also after a failure
        // or a Stop; otherwise the next run would start in it.
        QVERIFY(gstrGroupMode.isEmpty());
    }

    void rebuildWritesTheSamePathAndStampsNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("display") << "DISPLAY";
        QTest::newRow("print") << "PRINT";
        QTest::newRow("email") << "EMAIL";
    }
    void rebuildWritesTheSamePathAndStampsNothing()
    {
        QFETCH(QString, action);
        // With the old file gone, the file found after the call must have been written by it.
        RemoveDocuments(kInvoice);
        const QString before = TripsOf("REGEN");
        launcher::Recording launches;
        // The number goes in as a variable that the call could change. It is compared again
        // afterwards, since a rebuild must keep 7001 and not take a new number.
        qint32 number = kInvoice;
        QCOMPARE(GenerateInvoiceDocument("I", number, action), Document(kInvoice));
        QCOMPARE(number, kInvoice);
        QVERIFY(QFileInfo::exists(Document(kInvoice)));
        QCOMPARE(TripsOf("REGEN"), before);
        // Nothing is launched even for PRINT: this call only makes the document, and sending it to
        // the printer is the caller's step.
        QCOMPARE(Launched(launches), QString());
        QCOMPARE(gstrMailAccountID, "REGEN");
        const QString text = PdfToText(Document(kInvoice), { "-layout" });
        QVERIFY(text.contains("120.00"));
        // The open trip of June 10 lies between the invoice's own trips of June 5 and 20. Choosing
        // rows by date instead of by invoice number would bring it in.
        QVERIFY(!text.contains("99.00")); // the open trip is not on it
        QVERIFY(text.contains("150.00")); // current charges: its own two trips
        QVERIFY(text.contains("45.00")); // previous balance: the other invoice only
    }

    void reprintRebuildsAMissingDocumentOnce()
    {
        RemoveDocuments(kInvoice);
        const QString before = TripsOf("REGEN");
        launcher::Recording launches;
        PrintSavedInvoice(kInvoice);
        // Exactly one print command for one copy: the rebuilt PDF goes to the printer without a
        // second launch and, as checked below, without a message.
        QCOMPARE(Launched(launches), "lp -d Office -n 1 -- " + Document(kInvoice));
        QCOMPARE(TripsOf("REGEN"), before);
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
    }

    void reprintPrefersTheWorkbook()
    {
        Run("UPDATE Accounts SET InvoiceFormat = 1 WHERE AccountID = 'REGEN'");
        RemoveDocuments(kInvoice);
        qint32 number = kInvoice;
        const QString book = GenerateInvoiceDocument("I", number, "PRINT");
        // The format is set back before the reprint, so the workbook can be chosen only because
        // its file exists and not because the account asks for one.
        Run("UPDATE Accounts SET InvoiceFormat = 0 WHERE AccountID = 'REGEN'");
        QCOMPARE(book, Document(kInvoice, kSpreadsheetExtension));
        QVERIFY(QFileInfo::exists(book));
        // A PDF of the same number lies beside the workbook. If the reprint took it, the path
        // given to the printer would be this one.
        QVERIFY(testenv::WriteFile(Document(kInvoice), "%PDF-stale"));
        launcher::Recording launches;
        PrintSavedInvoice(kInvoice);
        QCOMPARE(launches.launches().size(), 1);
        const QStringList args = launches.launches()[0].arguments;
        QCOMPARE(args.mid(0, 5), QStringList({ "-d", "Office", "-n", "2", "--" }));
        // The entry after "--" is the file printed: a PDF, but not the stale one, so it was made
        // from the workbook under another path.
        QVERIFY(args[5].endsWith(".pdf") && args[5] != Document(kInvoice));
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "Sent to the printer." }));
        // Leaves neither the workbook nor the stale PDF for the tests that follow.
        RemoveDocuments(kInvoice);
    }

    void numbersThatAreNoInvoiceAreRefused_data()
    {
        QTest::addColumn<double>("number");
        // A half next to the real invoice 7001: rounding it up instead of refusing it would print
        // that invoice.
        QTest::newRow("fraction") << 7000.5;
        QTest::newRow("zero") << 0.0;
        // The real invoice's number with its sign turned, so dropping the sign would find it.
        QTest::newRow("negative") << -7001.0;
        QTest::newRow("no trip") << 7777.0;
    }
    void numbersThatAreNoInvoiceAreRefused()
    {
        QFETCH(double, number);
        const QStringList before
            = QDir(programfolder::Path("Saved Invoices")).entryList(QDir::Files);
        const QString trips = Value("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum > 0");
        launcher::Recording launches;
        QVERIFY_THROWS_EXCEPTION(VbError, RunCommand("PrintSavedInvoice", { number }));
        // GenerateInvoiceDocument takes a whole number, so the fraction can be tried only through
        // the command, which receives a double. The other three values are tried both ways.
        if (number == std::floor(number)) {
            qint32 whole = qint32(number);
            QVERIFY_THROWS_EXCEPTION(VbError, GenerateInvoiceDocument("I", whole, "DISPLAY"));
        }
        // Compares the folder's whole listing, so a document written under some other name before
        // the error was raised would show as well.
        QCOMPARE(QDir(programfolder::Path("Saved Invoices")).entryList(QDir::Files), before);
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum > 0"), trips);
        QVERIFY(launches.launches().isEmpty());
    }

    void displayListsTheOpenAccounts()
    {
        // These three accounts stay for the tests that follow: still open when the batches are
        // answered with No, invoiced by the invoice batch, then covered by the statement batch.
        for (const char* account : { "BAT1", "BAT2", "BAT3" }) {
            AddAccount(account, 0, "0");
            AddTrip(account, { .date = 20260910, .amount = 60 });
        }
        Period("09/01/2026", "09/30/2026");
        RunCommand("mnuPrintDisplayAcctsOpenOrders_Click");
        const QByteArray expected = "\r\nPeriod: 09/01/2026  to  09/30/2026\r\n\r\n"
                                    "BAT1 - Pat Test\r\nBAT2 - Pat Test\r\nBAT3 - Pat Test\r\n";
        QCOMPARE(testenv::ReadFile(programfolder::Path(kOpenOrdersLog)), expected);
        QVERIFY(Viewer());
        // The log file ends its lines with CR LF, while the viewer's text has a plain line feed.
        QCOMPARE(Viewer()->text(), QString::fromLatin1(expected).replace("\r\n", "\n"));
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        // Listing is read-only: the three trips are still open.
        QCOMPARE(Column("SELECT InvoiceNum FROM Invoices WHERE AccountID LIKE 'BAT%'"),
            QStringList({ "0", "0", "0" }));
    }

    // The window asks before the batch reads or writes anything: No leaves the log, the
    // mail log and the open trips as they were.
    void answeringNoChangesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("log");
        QTest::newRow("statements") << "PrintStatementAllAccounts_Click" << kActivityLog;
        QTest::newRow("invoices") << "ProcessAllOpenOrders_Click" << kOpenOrdersLog;
    }
    void answeringNoChangesNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, log);
        // The batch's log is removed first, so its absence afterwards proves that none was
        // started. The mail log gets known bytes instead, because it must be neither emptied nor
        // deleted.
        QFile::remove(programfolder::Path(log));
        QVERIFY(testenv::WriteFile(programfolder::Path(kUserSmtpLog), "earlier sends"));
        Period("09/01/2026", "09/30/2026");
        msgbox::QueueAnswer(vbNo);
        RunCommand(command);
        QCOMPARE(msgbox::Shown().size(), 1);
        const msgbox::Box asked = msgbox::Shown().first();
        QCOMPARE(asked.prompt, QString("Create the documents for all accounts?"));
        QCOMPARE(asked.title, QString("Please Confirm"));
        QCOMPARE(asked.buttons, int(vbYesNo | vbQuestion));
        QVERIFY(!QFileInfo::exists(programfolder::Path(log)));
        QCOMPARE(testenv::ReadFile(programfolder::Path(kUserSmtpLog)), QByteArray("earlier sends"));
        QVERIFY(!Viewer());
        QCOMPARE(Column("SELECT InvoiceNum FROM Invoices WHERE AccountID LIKE 'BAT%'"),
            QStringList({ "0", "0", "0" }));
    }

    void invoiceBatchMakesOneDocumentEach()
    {
        Period("09/01/2026", "09/30/2026");
        msgbox::QueueAnswer(vbYes);
        RunCommand("ProcessAllOpenOrders_Click");
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Create the documents for all accounts?", "The invoices are done." }));
        const QStringList numbers = Column(
            "SELECT InvoiceNum FROM Invoices WHERE AccountID LIKE 'BAT%' ORDER BY AccountID");
        QCOMPARE(numbers, QStringList({ "2001", "2002", "2003" }));
        for (const QString& n : numbers)
            QVERIFY(QFileInfo::exists(Document(n.toInt())));
        // The "earlier sends" written by the previous test are gone: once the batch is confirmed,
        // the old mail log is cleared. As this batch mails nothing, no new one appears.
        QVERIFY(!QFileInfo::exists(programfolder::Path(kUserSmtpLog)));
        QCOMPARE(testenv::ReadFile(programfolder::Path(kOpenOrdersLog)),
            QByteArray("\r\nPeriod: 09/01/2026  to  09/30/2026\r\n\r\n"
                       "BAT1 - Pat Test\r\n    invoice 2001\r\nBAT2 - Pat Test\r\n    invoice 2002\r\n"
                       "BAT3 - Pat Test\r\n    invoice 2003\r\n"));
        QVERIFY(Viewer());

        // Again: nothing is open any more, so nothing is invoiced twice.
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbYes);
        RunCommand("ProcessAllOpenOrders_Click");
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList(
                { "Create the documents for all accounts?", "No account has open orders." }));
        // Comparing the numbers once more shows that the second run did not stamp the trips with
        // new ones.
        QCOMPARE(
            Column(
                "SELECT InvoiceNum FROM Invoices WHERE AccountID LIKE 'BAT%' ORDER BY AccountID"),
            numbers);
    }

    void statementBatchCoversEveryAccountWithTrips()
    {
        Period("09/01/2026", "09/30/2026");
        msgbox::QueueAnswer(vbYes);
        RunCommand("PrintStatementAllAccounts_Click");
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Create the documents for all accounts?", "The statements are done." }));
        // The trips were invoiced by the test before this one and the accounts still get their
        // statements, exactly one file each. So the statement batch does not depend on open trips.
        for (const char* account : { "BAT1", "BAT2", "BAT3" })
            QCOMPARE(QDir(programfolder::Path("Saved Statements"))
                         .entryList({ QString("Customer #%1 *").arg(account) })
                         .size(),
                1);
        QVERIFY(
            testenv::ReadFile(programfolder::Path(kActivityLog)).endsWith("BAT3 - Pat Test\r\n"));
    }

    void aFailingRunEndsTheBatchNamingWhatWasDone()
    {
        for (const char* account : { "FAIL1", "FAIL2", "FAIL3" }) {
            AddAccount(account, 0, "0");
            AddTrip(account, { .date = 20261010, .amount = 70 });
        }
        // A template named after the account is used for its invoice. This one cannot be read, so
        // FAIL2 fails when its document is made, after its number was already taken and stored.
        QVERIFY(testenv::WriteFile(programfolder::Path("invoice FAIL2.rpt"), "not a template"));
        Period("10/01/2026", "10/31/2026");
        msgbox::QueueAnswer(vbYes);
        RunCommand("ProcessAllOpenOrders_Click");
        // Removed right after the batch, so that a failed check below cannot leave it behind.
        QFile::remove(programfolder::Path("invoice FAIL2.rpt"));
        const QStringList prompts = msgbox::ShownPrompts();
        QVERIFY(!prompts.isEmpty());
        QVERIFY2(prompts.last().contains("Done before it: FAIL1"), qPrintable(prompts.join("|")));
        QVERIFY(gstrGroupMode.isEmpty());
        // FAIL3's invoice was made in the same unit as FAIL2's: it is named, to re-print.
        const QString fail3
            = InvoiceOf(Value("SELECT OrderNum FROM Invoices WHERE AccountID = 'FAIL3'").toInt());
        QVERIFY(fail3.toInt() > 0);
        QVERIFY2(prompts.last().contains(QString("Invoices %1 were made with it, without their "
                                                 "documents")
                                             .arg(fail3)),
            qPrintable(prompts.last()));
        QVERIFY(!Viewer());
        // The log is closed and names the accounts reached.
        QVERIFY(
            testenv::ReadFile(programfolder::Path(kOpenOrdersLog)).contains("FAIL1 - Pat Test"));
    }

    // Auto Email ticked mails every account's invoice through the mail server, whatever the
    // account's own setting; what could not be mailed is told in the closing box and the log.
    void batchWithAutoEmailMailsEachAndTellsWhatNot()
    {
        UnloadWindow("frmInvoice");
        SmtpServerFixture smtp;
        // The server refuses one recipient. The three accounts thus cover a delivered mail, an
        // account without an address and a refused address.
        QVERIFY(smtp.start({ .reject = { "refused@example.com" } }));
        QVERIFY(SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 })
                    .written());
        QVERIFY(WriteEmailMessage({ "Dear %1,", "Your invoice, %1.", "Limo Co", "", "", "", "",
            "", "" }));
        const QStringList accounts { "MAILA", "MAILB", "MAILC" };
        // All three accounts have their own mail setting off, so a mail to any of them comes from
        // the batch's choice alone.
        for (const QString& account : accounts) {
            AddAccount(account, 0, "0");
            AddTrip(account, { .date = 20270210, .amount = 80 });
        }
        Run("UPDATE Accounts SET Email = 'ap@example.com' WHERE AccountID = 'MAILA'");
        Run("UPDATE Accounts SET Email = '' WHERE AccountID = 'MAILB'");
        Run("UPDATE Accounts SET Email = 'refused@example.com' WHERE AccountID = 'MAILC'");

        InvoiceBatchInput input;
        input.run.fromText = "02/01/2027";
        input.run.toText = "02/28/2027";
        input.delivery.email = true;
        // Must be set before the batch: the mail log opens as a modal dialog and would otherwise
        // hold up the run.
        OnNextModal([](QDialog* log) { QCOMPARE(log->objectName(), "frmUserSMTPLog"); });
        RunInvoiceBatch("I", input, nullptr);

        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].to, QStringList { "ap@example.com" });
        const QStringList prompts = msgbox::ShownPrompts();
        // Both failures are told in one closing box and not in a box per account, so a long batch
        // is not stopped on the way.
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].contains("Not e-mailed:\nMAILB: not e-mailed: the account has no "
                                     "e-mail address")
                && prompts[0].contains("MAILC: NOT e-mailed to refused@example.com"),
            qPrintable(prompts[0]));
        const QString log = QString::fromLatin1(testenv::ReadFile(programfolder::Path(kOpenOrdersLog)));
        QVERIFY2(log.contains("MAILA - Pat Test\r\n    invoice ")
                && log.contains("    e-mailed to ap@example.com\r\n"),
            qPrintable(log));
    }

    // The batch is a plain function: given the period and the choices it runs each account,
    // prints, mails and logs by those values, and tells each run to whoever follows it.
    void batchRunsWithoutTheWindow()
    {
        UnloadWindow("frmInvoice");
        QStringList mailed;
        RegisterWindow("frmAutoSendMain", [&mailed] {
            mailed << gstrMailAttachment;
            auto* mail = new QWidget;
            // The window deletes itself on the next turn of the event loop; the batch waits for it
            // to close before it goes on.
            mail->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, mail, &QWidget::close);
            return mail;
        });
        AddAccount("BATCHA", 0, "0");
        // The only account whose own mail setting is on. As the batch's e-mail choice stays off,
        // this must be the only one mailed.
        AddAccount("BATCHB", 0, "1");
        AddAccount("BATCHC", 0, "0");
        Run("UPDATE Accounts SET Email = 'ap@b.example' WHERE AccountID LIKE 'BATCH%'");
        const qint32 a1 = AddTrip("BATCHA", { .date = 20261205, .amount = 111 });
        const qint32 a2 = AddTrip("BATCHA", { .date = 20261220, .amount = 222 });
        // Outside the period and therefore left open, although its account is invoiced.
        const qint32 later = AddTrip("BATCHA", { .date = 20270105, .amount = 55 });
        const qint32 b = AddTrip("BATCHB", { .date = 20261210, .amount = 444 });
        const qint32 c = AddTrip("BATCHC", { .date = 20261211, .amount = 666 });
        // Read here and not assumed, because earlier batches have already taken numbers from the
        // counter.
        const qint32 next
            = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'").toInt();

        InvoiceBatchInput input;
        input.run.fromText = "12/01/2026";
        input.run.toText = "12/31/2026";
        // BATCHA takes 1950 without touching the counter. BATCHB and BATCHC then get next and next
        // + 1, so the counter ends at next + 2 after three invoices.
        input.run.pastNumber = 1950; // the first account's only
        input.delivery.print = true;
        QStringList followed;
        launcher::Recording launches;
        RunInvoiceBatch("I", input, nullptr,
            [&](const QString& account, bool autoEmail, const InvoiceRunResult& result) {
                // One entry per run, as account, own mail setting, number and whether the given
                // number was used: "BATCHA:0:1950:1".
                followed << QString("%1:%2:%3:%4")
                                .arg(account)
                                .arg(autoEmail)
                                .arg(result.number)
                                .arg(result.pastNumberUsed);
            });
        // The recorder above holds a reference to this method's list, so the real windows are put
        // back before the first check that could return.
        RegisterInvoicingWindows();

        QVERIFY(!LoadedWindow("frmInvoice"));
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "The invoices are done." }));
        const QString nb = QString::number(next), nc = QString::number(next + 1);
        QCOMPARE(followed,
            QStringList({ "BATCHA:0:1950:1", "BATCHB:1:" + nb + ":0", "BATCHC:0:" + nc + ":0" }));
        QCOMPARE(QStringList({ InvoiceOf(a1), InvoiceOf(a2), InvoiceOf(later), InvoiceOf(b),
                     InvoiceOf(c) }),
            QStringList({ "1950", "1950", "0", nb, nc }));
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'").toInt(),
            next + 2);
        // Each number on its own account's trips only.
        for (const QString& n : { QString("1950"), nb, nc })
            QCOMPARE(Column("SELECT Distinct(AccountID) FROM Invoices WHERE InvoiceNum = " + n)
                         .size(),
                1);
        const QString docA = Document(1950), docB = Document(next), docC = Document(next + 1);
        // 111 and 222 on one invoice. The later trip of 55 would have made it 388.
        QVERIFY(PdfText(docA).contains("333.00"));
        QVERIFY(PdfText(docB).contains("444.00") && !PdfText(docB).contains("111.00"));
        QVERIFY(PdfText(docC).contains("666.00"));
        // Printed with the copies of the options; mailed to the one account that wants it.
        QCOMPARE(Launched(launches),
            QStringList({ "lp -d Office -n 2 -- " + docA, "lp -d Office -n 2 -- " + docB,
                            "lp -d Office -n 2 -- " + docC })
                .join("; "));
        QCOMPARE(mailed, QStringList({ "ap@b.example|" + docB }));
        QCOMPARE(testenv::ReadFile(programfolder::Path(kOpenOrdersLog)),
            ("\r\nPeriod: 12/01/2026  to  12/31/2026\r\n\r\n"
                "BATCHA - Pat Test\r\n    invoice 1950\r\nBATCHB - Pat Test\r\n    invoice " + nb
                + "\r\nBATCHC - Pat Test\r\n    invoice " + nc + "\r\n")
                .toLatin1());
    }

    // An invoice counter that holds no number to hand out stops the batch before its first
    // invoice: numbered 0, the trips would stay open under an invoice.
    void aCounterHoldingNoNumberStopsTheBatch()
    {
        UnloadWindow("frmInvoice");
        AddAccount("JUNKNUM", 0, "0");
        const qint32 trip = AddTrip("JUNKNUM", { .date = 20270605, .amount = 75 });
        const QString next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        // Text in place of a number: converted without a check it would count as 0, the value that
        // marks a trip as open.
        Run("UPDATE NextNumber SET NextNum = 'abc' WHERE Type = 'InvoiceNum'");
        InvoiceBatchInput input;
        input.run.fromText = "06/01/2027";
        input.run.toText = "06/30/2027";
        RunInvoiceBatch("I", input, nullptr, {});
        RegisterInvoicingWindows();
        // Read before the counter is repaired in the next step, to show that the batch did not
        // overwrite what it could not use.
        const QString stored = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        // Put back before any check, since the tests after this one take their numbers from the
        // same counter.
        Run("UPDATE NextNumber SET NextNum = " + next + " WHERE Type = 'InvoiceNum'");
        const QStringList prompts = msgbox::ShownPrompts();
        QVERIFY2(prompts.size() == 1
                && prompts.last().contains("The next invoice number could not be taken: its "
                                           "counter is missing from the company's data or holds "
                                           "no whole number from 1 up"),
            qPrintable(prompts.join(" | ")));
        QCOMPARE(InvoiceOf(trip), "0");
        QCOMPARE(stored, "abc");
        QCOMPARE(Value("SELECT Count(*) FROM Invoices WHERE AccountID = 'JUNKNUM' AND InvoiceNum <> 0"), "0");
    }

    // Many accounts' invoices go several to a unit. A Stop, clicked while the first unit's
    // documents are taken, sends no unit after it: every invoice whole (all of its account's
    // trips of the period and its credit line, or none of them), each made one with its
    // document (the second unit's too, written while the first's were made), the accounts
    // after them still open, and the closing box opens with the Stop and how many were made.
    void aStopLeavesEveryInvoiceWhole()
    {
        UnloadWindow("frmInvoice");
        // Enough accounts for more than two units, so that some are still unsent when the Stop
        // comes.
        const QStringList accounts = OpenAccounts("STOP", 20270310, 99);
        InvoiceBatchInput input;
        input.run.fromText = "03/01/2027";
        input.run.toText = "03/31/2027";
        int followed = 0;
        RunInvoiceBatch("I", input, nullptr,
            [&](const QString&, bool, const InvoiceRunResult&) {
                // Acts on the third invoice alone. By then the first unit is stored and its
                // documents are being taken.
                if (++followed != 3)
                    return;
                // The progress dialog is not handed to the caller, so it is found by name among
                // the open windows. Cancelling it is the same as clicking Stop.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<QProgressDialog*>(top);
                        p && p->objectName() == "batchProgress")
                        p->cancel();
            });
        int made = 0;
        for (const QString& account : accounts) {
            const QString number = WholeInvoiceOf(account);
            // An empty result means that the account's trips are split between invoices, or that
            // its credit line is not with them; both would be half an invoice.
            QVERIFY2(!number.isEmpty(), qPrintable(account + ": " + TripsOf(account)));
            if (number != "0") {
                ++made;
                QVERIFY2(QFileInfo::exists(Document(number.toInt())), qPrintable(number));
            }
        }
        // The units sent before the Stop, the rest open.
        QVERIFY2(made >= 40 && made < accounts.size(), qPrintable(QString::number(made)));
        // Accounts are invoiced in list order, so the count made is also the index of the first
        // one left open. The bound checked just before keeps that index within the list.
        QCOMPARE(WholeInvoiceOf(accounts[made]), "0");
        // The box says that the batch stopped, not that the invoices are done.
        const QStringList prompts = msgbox::ShownPrompts();
        QVERIFY2(prompts.size() == 1
                && prompts[0].startsWith(
                    QString("Stopped: %1 invoices were made, each whole").arg(made)),
            qPrintable(prompts.join(" | ")));
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
        // The credit an account gave up is its invoice's line, once; the open keep theirs.
        for (const QString& account : accounts) {
            const double line = Value(QString("SELECT Sum(AmtOutstanding) FROM Invoices WHERE "
                                              "AccountID = '%1' AND AmtOutstanding < 0")
                                          .arg(account))
                                    .toDouble();
            const double credit = Credit(account).toDouble();
            const double seeded = account.right(2).toInt() % 7 == 0 ? 25 : 0;
            // For account 07, seeded with 25: when invoiced, credit 0 and line -25 give 0 + 25 -
            // 25 = 0; when open, credit 25 and no line give 25 - 0 - 25 = 0. The second condition
            // rejects a line larger than the credit, which a doubled one would be.
            QVERIFY2(qAbs(credit - line - seeded) < 0.005 && qAbs(line) < seeded + 0.005,
                qPrintable(QString("%1: credit %2, line %3").arg(account).arg(credit).arg(line)));
        }
        QVERIFY(gstrGroupMode.isEmpty());
    }

    // The service killed as the second unit's reply was due: the batch stops and says that
    // it is not known whether those invoices were made, with what to do; every invoice is
    // whole, and the batch run again invoices only what is still open.
    void serviceKilledMidBatchLeavesEveryInvoiceWhole()
    {
        UnloadWindow("frmInvoice");
        const QStringList accounts = OpenAccounts("KILL", 20270410, 60);
        InvoiceBatchInput input;
        input.run.fromText = "04/01/2027";
        input.run.toText = "04/30/2027";
        {
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            // The 2 picks the second unit. ReplyLost lets the service carry it out before it is
            // killed, so the data holds invoices that the batch never heard of.
            proxy.failAt(2, FaultProxy::Point::ReplyLost, service.processId(), gstrCompanyID, "UNI");
            RunInvoiceBatch("I", input, nullptr);
            QVERIFY(proxy.failed());
            // The checks below read from the service, so it has to be running again first.
            QVERIFY(service.restart());
        }
        const QStringList prompts = msgbox::ShownPrompts();
        int first = 0;
        // Counts the leading accounts that have both a number and a document. The lost unit's
        // accounts have numbers but no documents, so the count stops at the first of them.
        while (first < accounts.size() && WholeInvoiceOf(accounts[first]) != "0"
            && QFileInfo::exists(Document(WholeInvoiceOf(accounts[first]).toInt())))
            ++first;
        QVERIFY2(first >= 40 && first < accounts.size(), qPrintable(QString::number(first)));
        // The range begins at the first account of the unit in doubt and runs to the last of the
        // batch: those accounts are neither reported as made nor as open.
        QVERIFY2(prompts.size() == 1
                && prompts[0].contains(QString("it is not known whether each of the invoices of "
                                               "accounts %1 to KILL60 was made")
                                           .arg(accounts[first]))
                && prompts[0].contains(QString("Done before it: %1 accounts").arg(first)),
            qPrintable(prompts.join(" | ")));
        for (const QString& account : accounts)
            QVERIFY2(!WholeInvoiceOf(account).isEmpty(), qPrintable(account + ": " + TripsOf(account)));
        QVERIFY2(BooksFaults().isEmpty(), qPrintable(BooksFaults()));
        // The killed unit was applied (its reply lost): once the service answers, the batch
        // asks about it by its id, names its invoices and makes their documents; nothing else
        // is left to invoice.
        QStringList lost;
        for (int i = first; i < accounts.size(); ++i) {
            // The numbers are taken from the data now, since the next batch must report the same
            // ones and not hand out new ones.
            lost << WholeInvoiceOf(accounts[i]);
            QVERIFY(!QFileInfo::exists(Document(lost.last().toInt())));
        }
        msgbox::ClearShown();
        RunInvoiceBatch("I", input, nullptr);
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "The invoices are done.\n\nMade by an earlier batch whose answer "
                          "was lost, their documents made now: invoices "
                + lost.join(", ") + "." }));
        for (const QString& n : lost)
            QVERIFY2(QFileInfo::exists(Document(n.toInt())), qPrintable(n));
        QVERIFY(testenv::ReadFile(programfolder::Path(kOpenOrdersLog))
                    .contains(("KILL60\r\n    invoice " + lost.last()).toLatin1()));
        QStringList numbers;
        for (const QString& account : accounts)
            numbers << WholeInvoiceOf(account);
        numbers.removeDuplicates();
        // Sixty accounts and sixty different numbers: finishing the lost unit neither invoiced an
        // account again nor gave two accounts one number.
        QCOMPARE(numbers.size(), accounts.size());
        QVERIFY(!numbers.contains("0"));
        // Asked and answered once: the batch after it has nothing to finish.
        msgbox::ClearShown();
        RunInvoiceBatch("I", input, nullptr);
        // Shows that the record of the lost unit was dropped once it was settled; otherwise its
        // invoices would be reported again.
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "No account has open orders." }));
    }

    // A unit the service never received (its request dropped on the way): the next batch
    // asks, hears that it holds no such unit, and invoices those accounts as still open.
    void aUnitNeverReceivedIsInvoicedByTheNextBatch()
    {
        const QStringList accounts = OpenAccounts("DROP", 20270510, 3);
        InvoiceBatchInput input;
        input.run.fromText = "05/01/2027";
        input.run.toText = "05/31/2027";
        {
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            // Three accounts fit in one unit, so the first unit request is the one to fail.
            // BeforeService drops it on the way, unlike ReplyLost, so nothing is stored.
            proxy.failAt(1, FaultProxy::Point::BeforeService, service.processId(), gstrCompanyID, "UNI");
            RunInvoiceBatch("I", input, nullptr);
            QVERIFY(proxy.failed());
            QVERIFY(service.restart());
        }
        // The batch cannot tell a dropped request from a lost reply, so it leaves a record of the
        // unit in this file in both cases. The next batch asks the service about it and then
        // removes the file.
        QVERIFY(QFileInfo::exists(LostBatchUnitPath(gstrCompanyID)));
        for (const QString& account : accounts)
            QCOMPARE(WholeInvoiceOf(account), "0");
        msgbox::ClearShown();
        RunInvoiceBatch("I", input, nullptr);
        // The plain closing text, without the addition about an earlier batch: these invoices were
        // made by this run.
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "The invoices are done." }));
        QVERIFY(!QFileInfo::exists(LostBatchUnitPath(gstrCompanyID)));
        for (const QString& account : accounts) {
            const QString number = WholeInvoiceOf(account);
            QVERIFY2(number.toInt() > 0 && QFileInfo::exists(Document(number.toInt())),
                qPrintable(account + ": " + number));
        }
    }

    // The documents come from the rows each unit read once: the batch's requests do not
    // grow with its invoices (before, each invoice read its rows, its account, the terms'
    // code and its card again).
    void documentsTakeNoRequestPerInvoice()
    {
        const QStringList accounts = OpenAccounts("REQ", 20270710, 60);
        InvoiceBatchInput input;
        input.run.fromText = "07/01/2027";
        input.run.toText = "07/31/2027";
        const QString requestLog = programfolder::Path("SMSURL.txt");
        // The log must start empty, as the lines in it are counted.
        QFile::remove(requestLog);
        SetOnlineRequestLog(true);
        RunInvoiceBatch("I", input, nullptr);
        // Switched off before the checks, whose own queries would otherwise be counted as the
        // batch's.
        SetOnlineRequestLog(false);
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "The invoices are done." }));
        for (const QString& account : accounts)
            QVERIFY(QFileInfo::exists(Document(WholeInvoiceOf(account).toInt())));
        // Three reads, the terms' code, and for each of the two units its write and its
        // rows' read; the labels' few besides.
        const QStringList requests
            = QString::fromUtf8(testenv::ReadFile(requestLog)).split("\r\n", Qt::SkipEmptyParts);
        // With 60 invoices, even one request for each would give more than 60 lines; a limit of 12
        // leaves room only for the fixed reads and the requests made per unit.
        QVERIFY2(requests.size() <= 12, qPrintable(requests.join("\n")));
    }

    // Without a default printer the print dialog is offered once for the whole batch, and
    // every document goes to the printer chosen there; closed, nothing is printed and the
    // documents are saved.
    void thePrinterIsChosenOnceABatch_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void thePrinterIsChosenOnceABatch()
    {
        QFETCH(bool, chosen);
        const QString prefix = chosen ? "PRNA" : "PRNB";
        // Each case has its own accounts and month, because the first case leaves its accounts
        // invoiced and the second needs open ones.
        const QStringList accounts = OpenAccounts(prefix, chosen ? 20270810 : 20270910, 3);
        InvoiceBatchInput input;
        input.run.fromText = chosen ? "08/01/2027" : "09/01/2027";
        input.run.toText = chosen ? "08/31/2027" : "09/30/2027";
        input.delivery.print = true;
        int asked = 0;
        const QString folder = testenv::Dir() + "/printed " + prefix;
        QDir().mkpath(folder);
        // An empty name stands for no default printer, which is what makes the batch ask.
        SetDefaultPrinterName("");
        SetPrintDialogRunner([&](QPrinter& printer, QWidget*) {
            ++asked;
            // Set in both cases, so for the cancelled one it is the returned false that has to
            // keep the batch from printing, not a missing file name.
            printer.setOutputFileName(folder + "/chosen.pdf");
            return chosen;
        });
        launcher::Recording launches;
        RunInvoiceBatch("I", input, nullptr);
        // The runner refers to this method's locals and the printer name is shared by the tests,
        // so both are put back before the first check.
        SetPrintDialogRunner({});
        SetDefaultPrinterName("Office");
        QCOMPARE(asked, 1);
        QStringList printed;
        for (const QString& account : accounts) {
            const QString doc = Document(WholeInvoiceOf(account).toInt());
            QVERIFY(QFileInfo::exists(doc));
            printed << QFileInfo(doc).fileName();
        }
        // Print to File: each document keeps its name in the folder chosen.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), chosen ? printed : QStringList());
        QCOMPARE(Launched(launches), QString());
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "The invoices are done." }));
    }

    // The window during and after a month's batch: the progress counts the invoices as
    // their documents come and ends at the last; the window shows the last account's trips.
    // With TAVELLE_SCREENS the progress, the closing box and the window are saved.
    void theWindowFollowsTheBatch()
    {
        const QStringList accounts = OpenAccounts("SHOW", 20271010, 99);
        Period("10/01/2027", "10/31/2027");
        w->resize(1000, 700);
        w->show();
        const QString screens = qEnvironmentVariable("TAVELLE_SCREENS");
        QList<int> values;
        int maximum = 0;
        bool shot = false;
        QTimer watch;
        watch.setInterval(100);
        // Fires only while the batch lets events through, and samples the dialog from outside
        // without taking part in the run.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(top);
                    p && p->objectName() == "batchProgress" && p->isVisible()) {
                    values << p->value();
                    maximum = p->maximum();
                    // One picture, taken once the count has passed 20, so that the bar shows some
                    // progress.
                    if (!screens.isEmpty() && !shot && p->value() > 20) {
                        shot = true;
                        p->screen()->grabWindow(0).save(screens + "/batch-progress.png");
                    }
                }
        });
        watch.start();
        msgbox::QueueAnswer(vbYes);
        RunCommand("ProcessAllOpenOrders_Click");
        watch.stop();
        SaveBoxScreen(w, "batch-done");
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Create the documents for all accounts?", "The invoices are done." }));
        // A quick run may end before the first tick, so no samples is not a failure. With samples,
        // the count must never step back and the maximum must be the 99 accounts.
        if (!values.isEmpty()) {
            QCOMPARE(maximum, accounts.size());
            QVERIFY(std::is_sorted(values.begin(), values.end()));
        }
        QCOMPARE(w->txtAccountID->text(), accounts.last());
        if (!screens.isEmpty()) {
            // The viewer would lie over the window in the picture, so it is closed first.
            if (Viewer())
                Viewer()->close();
            w->screen()->grabWindow(0).save(screens + "/batch-window.png");
        }
    }

    // A batch's document is the one the single run makes for the same invoice: the same
    // rows, balances (a trip part paid: the Balance Due is not the charges), credit line,
    // due date and card.
    void aBatchDocumentIsTheSingleRunsDocument()
    {
        AddAccount("SAMEA", 0, "0");
        AddAccount("SAMEB", 30, "0");
        for (const char* account : { "SAMEA", "SAMEB" }) {
            AddTrip(account, { .date = 20270602, .amount = 120 });
            AddTrip(account, { .date = 20270603, .amount = 35.5 });
            // Charges come to 120 + 35.50 + 50 = 205.50, of which 20 is already paid. A document
            // that printed the charges as the balance due would differ here.
            AddTrip(account, { .date = 20270604, .amount = 50, .paid = 20, .paidYN = "PART" });
            AddTrip(account, { .date = 20270405, .amount = 18, .invoice = 1800 });
        }
        InvoiceBatchInput input;
        input.run.fromText = "06/01/2027";
        input.run.toText = "06/30/2027";
        input.run.comments = "Thank you";
        QString error;
        const DateRange june = InvoiceDateRange(input.run.fromText, input.run.toText);
        // Must come before the batch. It reads the trips as open, and once the batch has stamped
        // them they could not be read this way; the single run below is given these same rows.
        const QList<BatchAccount> read = ReadBatchAccounts(june, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        RunInvoiceBatch("I", input, nullptr);
        for (const BatchAccount& a : read) {
            // Accounts left open in June 2027 by other tests, such as JUNKNUM, are read and
            // invoiced along with these two and are passed over here.
            if (!a.accountId.startsWith("SAME"))
                continue;
            // The account also has a trip on invoice 1800. The counter started above that, so the
            // highest number is the one this batch gave.
            const QString number = Value(
                QString("SELECT Max(InvoiceNum) FROM Invoices WHERE AccountID = '%1'").arg(a.accountId));
            const QString batch = PdfText(Document(number.toInt()));
            QVERIFY2(batch.contains("120.00") && batch.contains("Thank you"), qPrintable(batch));
            // With the batch's file removed, the text compared at the end must come from a
            // document written by the single run.
            QFile::remove(Document(number.toInt()));
            InvoiceRunInput single = input.run;
            single.kind = "I";
            single.accountId = a.accountId;
            InvoiceRunResult made;
            // The invoice exists already, so its number is handed over and no new one is taken.
            made.number = number.toInt();
            CreditResult credit;
            // The line is rebuilt from what the batch stored: -30 for SAMEB, and nothing for
            // SAMEA, which had no credit.
            credit.line.gross = money::CentsOf(Value(
                QString("SELECT Sum(AmtOutstanding) FROM Invoices WHERE AccountID = '%1' AND "
                        "AmtOutstanding < 0")
                    .arg(a.accountId)));
            const InvoiceRunResult alone = RunInvoiceDocument(single, made, a.current, a.previous, credit);
            QVERIFY2(alone.written, qPrintable(alone.failure));
            QCOMPARE(PdfText(alone.documentPath), batch);
        }
    }
};

TAVELLE_TEST_MAIN(TestInvoiceBatch)
#include "tst_invoicebatch.moc"

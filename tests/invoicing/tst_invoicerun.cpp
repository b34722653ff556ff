/*
 * Drives invoice and statement runs, first through the invoicing window and later by calling
 * RunInvoiceOrStatement directly, and checks what they leave behind in the database, the saved
 * folders, the FTP root, the recorded launches, the mail double and the message prompts. One
 * company, one options window and one invoice counter are set up in initTestCase() and live
 * through the whole program, while init() opens a new invoicing window for each test. Tests that
 * add trips therefore use account IDs of their own and read the counter instead of assuming it.
 * The order of the tests matters: invoiceEndToEnd() must be the first to take a number, and later
 * tests rely on its account ACME and on a workbook saved by spreadsheetAccountGetsAWorkbook().
 */
#include "commandregistry.h"
#include "documentformats.h"
#include "faultproxy.h"
#include "flexgrid.h"
#include "frmDataEntry.h"
#include "frmInvoice.h"
#include "ftpserverfixture.h"
#include "globals.h"
#include "installation.h"
#include "invoicingfixture.h"
#include "invoicingwindows.h"
#include "launcher.h"
#include "modAutoSend.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modInvoiceFiles.h"
#include "modInvoiceRender.h"
#include "modInvoiceRun.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "pdftext.h"
#include "printchoice.h"
#include "programfolder.h"
#include "reportcuts.h"
#include "testenv.h"
#include "tripwindows.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Gives the bytes of one member of a zip archive, as an .xlsx file is one. With -p unzip writes
// just the member's content to standard output. If the tool or the member is missing, or nothing
// comes within 30 seconds, the result is empty, and the caller's check for an expected text is
// what fails.
QByteArray Unzipped(const QString& archive, const QString& member)
{
    QProcess unzip;
    unzip.start("unzip", { "-p", archive, member });
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// The e-mail window's double: what the run handed over.
QStringList gMailed;

} // namespace

// The invoice and statement run offscreen, end to end against the real data service and
// a real FTP server.
class TestInvoiceRun : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    FtpServerFixture ftp;
    // Set by init() before each test. Tests that unload the window themselves do not use this
    // pointer afterwards.
    frmInvoice* w = nullptr;
    // The options window is loaded once for the whole program, so a value changed through
    // SetOption() stays for the tests that follow until it is put back.
    QWidget* options = nullptr;

    // Finds the field by its object name. The name must be one of the text fields given to the
    // stub in initTestCase(), since findChild returns null for an unknown one and the result is
    // used unchecked.
    void SetOption(const char* name, const QString& text)
    {
        options->findChild<QLineEdit*>(name)->setText(text);
    }
    // Lists the account's trips of July 2026 as a user would, by filling the fields and clicking
    // Fetch. The dates are month/day/year. The run buttons work on what this search listed, so it
    // comes before any click on them.
    void Search(const QString& account)
    {
        w->txtAccountID->setText(account);
        w->txtDateFrom->setText("07/01/2026");
        w->txtDateTo->setText("07/31/2026");
        w->cmdFetch->click();
    }
    QString Saved(const char* folder, const QString& name) const
    {
        return programfolder::Path(QString("%1/%2").arg(folder, name));
    }

    // A run of July 2026 for the account.
    // With TAVELLE_SCREENS set, the document's first page as the documentation's picture.
    static void SavePicture(const QString& pdf, const QString& name)
    {
        // With -singlefile pdftoppm writes the first page without a page number in the file name.
        // A failing QCOMPARE here returns from this helper only: the test is marked failed but
        // goes on.
        if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty())
            QCOMPARE(QProcess::execute("pdftoppm",
                         { "-png", "-r", "80", "-singlefile", pdf, QDir(dir).filePath(name) }),
                0);
    }

private Q_SLOTS:
    // Builds what the tests share. The FTP server starts before its writer account is copied into
    // the options, and the company exists before its local databases are opened and its tables are
    // filled.
    void initTestCase()
    {
        // The printer name comes back in the expected "lp -d Office" arguments, so a test that
        // changes it has to set it to Office again.
        SetDefaultPrinterName("Office");
        QVERIFY(ftp.start());
        // Only the base folder named by the txtFTPSubdirectory option is made here. The folder for
        // each account below it has to come from the upload itself.
        QVERIFY(QDir(ftp.root()).mkpath("invoices"));
        QVERIFY(StartCompany(service));
        QVERIFY(OpenLocalDatabases());
        gstrLanguage = "English";
        // Some of these texts are looked for word for word later: "Choose a past number." in the
        // prompts of pastNumberMustBeChosen(), "Account Credit" in the PDFs.
        SetMessages({ { 21, "Warning" }, { 137, "The account does not exist." },
            { 148, "(no driver)" }, { 157, "(no vehicle)" }, { 227, "Choose a past number." },
            { 228, "Invoiced" }, { 229, "No PDF reader." }, { 230, "PDF Reader Missing" },
            { 231, "Invoice" }, { 232, "Customer" }, { 327, "Account Credit" },
            { 328, "Credit applied to account" }, { 343, "Too many records retrieved." } });
        // Copied into the factory below, so that the factory does not depend on this local
        // variable once the function has returned.
        const FtpAccount writer = ftp.writer();
        // Several of these values are measured by the tests. Two pages to print become "-n 2" in
        // the lp arguments, and the pay terms name the code row inserted below, which gives the
        // due date. The FTP password is held scrambled with MailScrambleKey(), so a test that
        // replaces it must scramble its text the same way.
        RegisterWindow("frmOptions", [writer] {
            return NewOptionsStub(
                { { "txtGridRowHeight", "300" }, { "txtFontSize", "10" }, { "txtGSTPercent", "5" },
                    { "txtGSTReg", "R-778" }, { "txtTaxName", "GST" },
                    { "txtPayTerms", "Net Due 30 Days" }, { "txtTitle", "Palvern Limousine" },
                    { "txtAddress", "12 Harbour Road" }, { "txtCity", "Halifax NS B3H 1A1" },
                    { "txtPhone", "902-555-0100" }, { "txtEmail", "office@palvern.example" },
                    { "txtCurrencySymbol", " $" }, { "txtPayableTo", "Palvern Ltd." },
                    { "txtNumPagesPrint", "2" }, { "txtFTPServer", writer.host },
                    { "txtFTPLogin", writer.user },
                    { "txtFTPPswdEncrypt", ScrambleText(writer.password, MailScrambleKey()) },
                    { "txtFTPSubdirectory", "invoices" }, { "txtLogo", "" } },
                {});
        });
        options = LoadWindow("frmOptions");
        RegisterInvoicingWindows();
        RegisterTripWindows();
        RegisterWindow("frmAutoSendMain", [] {
            gMailed << gstrMailAttachment << gstrMailAccountID;
            auto* mail = new QWidget;
            mail->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, mail, &QWidget::close);
            return mail;
        });
        // An empty file marked executable serves as the configured PDF reader. Its name is what
        // invoiceEndToEnd() expects at the start of the first launch.
        const QString reader = testenv::Dir() + "/reader";
        QVERIFY(testenv::WriteFile(reader, ""));
        QFile(reader).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        installation::SetValue("Installation", "PdfReader", reader);
        // The fixed day decides several expected values: statement names begin with 2026-8-3,
        // invoiced trips show 08/03/2026, and thirty days later is 02-Sep-26 because August has 31
        // days.
        SetClock([] { return QDateTime(QDate(2026, 8, 3), QTime(9, 0)); });
        // invoiceEndToEnd() expects exactly this number, so a test that takes a number cannot be
        // placed before it.
        Run("UPDATE NextNumber SET NextNum = 1045 WHERE Type = 'InvoiceNum'");
        // The row for the pay terms set in the options. Its 30 is the number of days added to the
        // invoice date, see dueDates().
        Run("INSERT INTO UserDefinedCodes VALUES ('PT', 'Net Due 30 Days', '30', '')");
    }
    // Prompts and mail are emptied first because the tests compare the whole lists, and something
    // left by an earlier test would count against the next one.
    void init()
    {
        msgbox::ClearShown();
        gMailed.clear();
        w = qobject_cast<frmInvoice*>(ShowWindow("frmInvoice"));
        QVERIFY(w);
    }
    // Runs after a failed test too, and also after tests that have already unloaded the window, so
    // unloading it a second time has to do no harm.
    void cleanup() { UnloadWindow("frmInvoice"); }

    void invoiceEndToEnd()
    {
        // The credit of 30 is expected to be used up whole as a third line, with 5% tax taken to
        // be inside it: 30 / 1.05 = 28.57, and 1.43 of tax.
        AddAccount("ACME", 30, "1");
        Run("UPDATE Accounts SET Email = 'ap@acme.example', Address = '1 Dock St', "
            "City = 'Dartmouth' WHERE AccountID = 'ACME'");
        const qint32 first = AddTrip("ACME", { .date = 20260705, .amount = 100, .tax = 5 });
        // Paid in part: 200 + 10 - 50 leaves 160 outstanding. The apostrophe in the pickup has to
        // get through the SQL and into the document unharmed.
        const qint32 second = AddTrip("ACME",
            { .date = 20260712,
                .amount = 200,
                .tax = 10,
                .paid = 50,
                .paidYN = "PARTIAL",
                .from = "O'Hare" });
        // Already invoiced and dated before the period, so it must keep its number 900 and appear
        // only as the previous balance of 40.00.
        AddTrip("ACME", { .date = 20260615, .amount = 40, .invoice = 900 });
        Search("ACME");
        w->chkDisplay->setChecked(true);
        w->chkSuppressPrint->setChecked(false);
        // The test does not tick this box itself; it expects to find it ticked after the search.
        QVERIFY(w->chkAutoEmailInvoice->isChecked());
        // Must exist before the click, since it records the programs started while it is alive.
        launcher::Recording launches;
        w->cmdPrepareInvoice->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());

        QCOMPARE(w->txtNewInvoiceNum->text(), "1045");
        QCOMPARE(InvoiceOf(first), "1045");
        QCOMPARE(InvoiceOf(second), "1045");
        // The two trips and the credit line. The June trip stays on invoice 900 and is not
        // counted.
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE InvoiceNum = 1045"), "3");
        QCOMPARE(Credit("ACME").toDouble(), 0.0);
        const QString pdf = Saved("Saved Invoices", "Invoice #1045.pdf");
        QVERIFY(QFileInfo::exists(pdf));
        // TAVELLE_SAMPLE_INVOICE=<file> keeps the sample for a look.
        if (const QString keep = qEnvironmentVariable("TAVELLE_SAMPLE_INVOICE"); !keep.isEmpty())
            QFile::copy(pdf, keep);
        // With -layout pdftotext keeps the columns as they stand on the page. The sums expected
        // below hang together: 271.43 + 13.57 = 285.00, and 235.00 + 40.00 = 275.00.
        const QString text = PdfToText(pdf, { "-layout" });
        for (const char* expected : { "Palvern Limousine", "12 Harbour Road", "palvern.example",
                 "Airport", "O'Hare", "Account Credit",
                 "271.43", // charges: 100 + 200 - 28.57
                 "13.57", // tax: 5 + 10 - 1.43
                 "285.00", // total
                 "235.00", // balance of the lines: 105 + 160 - 30
                 "40.00", // previous balance
                 "275.00", // Total Due: the balance of the lines and the previous balance
                 "1045", "02-Sep-26", "Pat Test" })
            QVERIFY2(text.contains(expected), expected);

        // Shown once in the reader, printed twice, e-mailed, uploaded.
        QStringList programs;
        for (const launcher::Launch& l : launches.launches())
            programs << QFileInfo(l.program).fileName() + " " + l.arguments.join(" ");
        // Compares order as well as content: the reader comes first, then a single lp call for
        // both copies. The "--" ends lp's options, so what follows is taken as a file name.
        QCOMPARE(programs, QStringList({ "reader " + pdf, "lp -d Office -n 2 -- " + pdf }));
        QCOMPARE(gMailed, QStringList({ "ap@acme.example|" + pdf, "ACME" }));
        // Byte for byte the saved document, in a folder named after the account.
        QCOMPARE(testenv::ReadFile(ftp.root() + "/invoices/ACME/Invoice #1045.pdf"),
            testenv::ReadFile(pdf));
    }

    // After the run the open trips list and the window's grid show what it did: the invoice
    // number on each trip, without a new search; the account's names stand under their own
    // headings.
    void listsShowTheInvoiceJustMade()
    {
        AddAccount("LISTS", 0, "0");
        Run("UPDATE Accounts SET FirstName = 'Harbourview Legal', LastName = 'Billing' "
            "WHERE AccountID = 'LISTS'");
        const qint32 first = AddTrip("LISTS", { .date = 20260706 });
        const qint32 second = AddTrip("LISTS", { .date = 20260707, .amount = 80 });
        // The list is opened and filled before the invoice is made, so new values in its grid can
        // only come from the run updating a window that is already open.
        auto* list = qobject_cast<frmDataEntry*>(ShowWindow("frmDataEntry"));
        QVERIFY(list);
        list->txtFilterAcctID->setText("LISTS");
        list->txtFilterDate->setText("07/01/2026");
        list->cmdFetch_Click();
        FlexGrid* trips = list->Grid1;
        // Row 0 holds the headings, so two trips make three rows.
        QCOMPARE(trips->Rows(), 3);
        QCOMPARE(trips->TextMatrix(0, 4), QString("Account Name 1"));
        QCOMPARE(trips->TextMatrix(0, 5), QString("Account Name 2"));
        QCOMPARE(trips->TextMatrix(1, 4), QString("Harbourview Legal"));
        QCOMPARE(trips->TextMatrix(1, 5), QString("Billing"));
        // Column 11 is the trip's invoice number, and 0 marks a trip that is still open.
        QCOMPARE(trips->TextMatrix(1, 11), QString("0"));

        Search("LISTS");
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(false);
        w->cmdPrepareInvoice->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        // Read from the window, because the tests before this one have moved the counter on.
        const QString number = w->txtNewInvoiceNum->text();
        QCOMPARE(InvoiceOf(first), number);
        QCOMPARE(InvoiceOf(second), number);
        for (int r = 1; r <= 2; ++r) {
            // The order numbers show that the rows still stand for the same trips in the same
            // order, so the number checked below belongs to the right one.
            QCOMPARE(trips->TextMatrix(r, 1), QString::number(r == 1 ? first : second));
            QCOMPARE(trips->TextMatrix(r, 4), QString("Harbourview Legal"));
            QCOMPARE(trips->TextMatrix(r, 11), number);
            QCOMPARE(trips->TextMatrix(r, 12), QString("08/03/2026"));
        }
        // The window's grid: the invoice's trips with their number and status; nothing is
        // left to invoice until the next search.
        QCOMPARE(w->grdInvoice->Rows(), 3);
        for (int r = 1; r <= 2; ++r) {
            QCOMPARE(w->grdInvoice->TextMatrix(r, 6), number);
            QCOMPARE(w->grdInvoice->TextMatrix(r, 10), QString("Invoiced"));
        }
        QVERIFY(!w->cmdPrepareInvoice->isEnabled());
        QVERIFY(w->cmdPrepareStatement->isEnabled());

        // A statement of the period lists its trips, invoiced ones included.
        w->cmdPrepareStatement->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(w->grdInvoice->Rows(), 3);
        QCOMPARE(w->grdInvoice->TextMatrix(1, 6), number);
        QCOMPARE(w->grdInvoice->TextMatrix(2, 9), QString("80.00"));
        // cleanup() closes only the invoicing window, so this one has to be closed here.
        UnloadWindow("frmDataEntry");
    }

    void statementWritesItsTickStampedName()
    {
        AddAccount("STATE");
        const qint32 trip = AddTrip("STATE", { .date = 20260708 });
        Search("STATE");
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(false);
        // Display, print and mail are now all off, which leaves saving and uploading as the only
        // things the run does with its document.
        w->chkAutoEmailInvoice->setChecked(false); // the account has no address
        launcher::Recording launches;
        w->cmdPrepareStatement->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        // A statement only reports: the trip keeps invoice number 0 and can still be invoiced
        // later.
        QCOMPARE(InvoiceOf(trip), "0");
        const QStringList files
            = QDir(programfolder::Path("Saved Statements")).entryList({ "Customer #STATE *" });
        QCOMPARE(files.size(), 1);
        // The date is written without leading zeros, and a run of digits follows it.
        QVERIFY2(
            QRegularExpression("^Customer #STATE 2026-8-3-\\d+\\.pdf$").match(files[0]).hasMatch(),
            qPrintable(files[0]));
        QVERIFY(PdfToText(Saved("Saved Statements", files[0]), { "-layout" }).contains("100.00"));
        // The upload does not depend on the display, print and mail boxes.
        QVERIFY(QFileInfo::exists(ftp.root() + "/invoices/STATE/" + files[0]));
        QVERIFY(launches.launches().isEmpty());
        QVERIFY(gMailed.isEmpty());
    }

    // Without a default printer a statement's print offers the print dialog, whose Print to
    // File keeps the document; a print that fails says so.
    void printWithoutAPrinter_data()
    {
        // Three ways a print can go: no default printer but a dialog that prints to a file, no
        // printer and no dialog, and a printer whose lp call fails. An empty "told" means that no
        // prompt may appear.
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<bool>("lpAccepts");
        QTest::addColumn<QString>("told");
        // Each row has an account of its own, so the file pattern built from it finds only that
        // row's statement.
        QTest::addColumn<QString>("account");
        QTest::newRow("Print to File") << "" << true << true << "" << "PRINTA";
        QTest::newRow("no dialog to offer") << "" << false << true << NoPrinterText() << "PRINTB";
        QTest::newRow("printer refuses")
            << "Office" << false << false << "was not printed on Office" << "PRINTC";
    }
    void printWithoutAPrinter()
    {
        QFETCH(QString, printer);
        QFETCH(bool, toFile);
        QFETCH(bool, lpAccepts);
        QFETCH(QString, told);
        QFETCH(QString, account);
        SetDefaultPrinterName(printer);
        const QString chosen = testenv::Dir() + "/chosen.pdf";
        // A file left by an earlier row would spoil the check that no file was chosen.
        QFile::remove(chosen);
        int asked = 0;
        QString proposedName;
        // Only the first row installs a runner; without one there is no dialog to offer. The
        // lambda holds references to this function's locals, so it must not stay installed after
        // the test returns.
        if (toFile)
            SetPrintDialogRunner([&](QPrinter& target, QWidget*) {
                ++asked;
                proposedName = target.docName();
                target.setOutputFileName(chosen);
                return true;
            });
        AddAccount(account);
        AddTrip(account, { .date = 20260710, .amount = 70 });
        Search(account);
        w->chkSuppressPrint->setChecked(false);
        w->chkDisplay->setChecked(false);
        w->chkAutoEmailInvoice->setChecked(false); // the account has no address
        // With false the recorded launches report failure, which is how the last row makes lp
        // refuse the document.
        launcher::Recording launches(lpAccepts);
        w->cmdPrepareStatement->click();
        // Runner and printer are reset before the first check. A failing check returns at once,
        // and the tests that follow would otherwise inherit a runner with dead references or a
        // missing printer.
        SetPrintDialogRunner({});
        SetDefaultPrinterName("Office");
        const QStringList files
            = QDir(programfolder::Path("Saved Statements")).entryList({ "Customer #" + account + " *" });
        // The statement is saved whether or not it could be printed.
        QVERIFY(!files.isEmpty());
        if (told.isEmpty()) {
            QCOMPARE(msgbox::ShownPrompts(), QStringList());
        } else {
            QCOMPARE(msgbox::ShownPrompts().size(), 1);
            QVERIFY2(msgbox::ShownPrompts().first().contains(told),
                qPrintable(msgbox::ShownPrompts().first()));
        }
        QCOMPARE(asked, toFile ? 1 : 0);
        // Print to File is offered under the statement's own name, not the window's.
        if (toFile)
            QCOMPARE(proposedName, QFileInfo(files.last()).completeBaseName());
        // Printing to a file yields the saved document itself, equal byte for byte, and not a
        // second rendering.
        if (toFile)
            QCOMPARE(testenv::ReadFile(chosen),
                testenv::ReadFile(Saved("Saved Statements", files.last())));
        else
            QVERIFY(!QFileInfo::exists(chosen));
    }

    void simulationTakesNoNumber()
    {
        // A credit of 10 against a trip of 50: the document must show 40.00, while the database
        // keeps both the credit and the open trip.
        AddAccount("SIMUL", 10, "1");
        const qint32 trip = AddTrip("SIMUL", { .date = 20260709, .amount = 50 });
        Search("SIMUL");
        w->chkSimulateOnly->setChecked(true);
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(false);
        // A number the counter would not give, so the later check shows that the run left the
        // field alone.
        w->txtNewInvoiceNum->setText("77");
        const QString next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        // Other runs may have left documents in this folder. Taking this list away from the one
        // read afterwards leaves just the file made by this run.
        const QStringList before = QDir(programfolder::Path("Temp Files")).entryList(QDir::Files);
        w->cmdPrepareInvoice->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(w->txtNewInvoiceNum->text(), "77");
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"), next);
        QCOMPARE(InvoiceOf(trip), "0");
        // The simulated credit is shown and nothing of it written.
        QCOMPARE(Credit("SIMUL").toDouble(), 10.0);
        // The trip alone: the credit line exists in the simulated document but not as a row.
        QCOMPARE(Value("SELECT COUNT(*) FROM Invoices WHERE AccountID = 'SIMUL'"), "1");
        QStringList after = QDir(programfolder::Path("Temp Files")).entryList(QDir::Files);
        for (const QString& f : before)
            after.removeAll(f);
        QCOMPARE(after.size(), 1);
        QVERIFY(after[0].startsWith("TMP") && after[0].endsWith(".pdf"));
        const QString text = PdfToText(Saved("Temp Files", after[0]), { "-layout" });
        QVERIFY(text.contains("Account Credit"));
        QVERIFY(text.contains("40.00"));
        // A simulated document is neither uploaded nor mailed, although uploading is set up in the
        // options.
        QVERIFY(!QDir(ftp.root() + "/invoices/SIMUL").exists());
        QVERIFY(gMailed.isEmpty());
    }

    void spreadsheetAccountGetsAWorkbook()
    {
        AddAccount("SHEET", 0, "0");
        // Format 1 makes the run write a workbook instead of a PDF;
        // reportQueryKeepsTheAccountLiteral() checks the matching change of file extension.
        Run("UPDATE Accounts SET InvoiceFormat = 1 WHERE AccountID = 'SHEET'");
        AddTrip("SHEET", { .date = 20260710, .amount = 80 });
        Search("SHEET");
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(true);
        launcher::Recording launches;
        w->cmdPrepareInvoice->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        const QString number = w->txtNewInvoiceNum->text();
        const QString book = Saved("Saved Invoices", "Invoice #" + number + kSpreadsheetExtension);
        QVERIFY(QFileInfo::exists(book));
        const QByteArray sheet = Unzipped(book, "xl/worksheets/sheet1.xml");
        QVERIFY2(sheet.contains("<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.5\" "
                                "bottom=\"0.5\" header=\"0\" footer=\"0\"/>"),
            sheet.constData());
        // Either attribute will do: a fit to one page in width is the file format's default and
        // may be left out, while a height of 0 means as many pages as the rows need.
        QVERIFY(sheet.contains("fitToWidth=\"1\"") || sheet.contains("fitToHeight=\"0\""));
        QVERIFY(Unzipped(book, "xl/styles.xml").contains("shrinkToFit=\"1\""));
        // A workbook is opened as a document by its URL, not passed as an argument to the
        // configured PDF reader.
        QCOMPARE(launches.launches().size(), 1);
        QCOMPARE(launches.launches()[0].document, QUrl::fromLocalFile(book));
        QVERIFY(QFileInfo::exists(
            ftp.root() + "/invoices/SHEET/Invoice #" + number + kSpreadsheetExtension));
    }

    void workbookPrintsAsAPdf()
    {
        if (QStandardPaths::findExecutable("soffice").isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        // Uses a workbook saved by an earlier test, spreadsheetAccountGetsAWorkbook(), so run on
        // its own this test finds nothing to print.
        const QStringList books = QDir(programfolder::Path("Saved Invoices"))
                                      .entryList({ QString("*") + kSpreadsheetExtension });
        QVERIFY(!books.isEmpty());
        launcher::Recording launches;
        // An empty text means that it was printed; the 2 is the number of copies and comes back as
        // "-n 2".
        QCOMPARE(PrintWorkbook(Saved("Saved Invoices", books[0]), 2), QString());
        QCOMPARE(launches.launches().size(), 1);
        const QStringList args = launches.launches()[0].arguments;
        QCOMPARE(args.mid(0, 5), QStringList({ "-d", "Office", "-n", "2", "--" }));
        // lp has spooled it when it returns; the converted copy is gone.
        QVERIFY(args[5].endsWith(".pdf") && !QFileInfo::exists(args[5]));
    }

    void failedUploadIsTold()
    {
        AddAccount("NOUP", 0, "0");
        AddTrip("NOUP", { .date = 20260711 });
        // Scrambled like the real password, so the setting itself is readable and it is the login
        // that fails.
        SetOption("txtFTPPswdEncrypt", ScrambleText("wrong", MailScrambleKey()));
        Search("NOUP");
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(false);
        w->cmdPrepareInvoice->click();
        // Put back before the first check, because a failing check returns and later tests upload
        // with the same options window.
        SetOption("txtFTPPswdEncrypt", ScrambleText(ftp.writer().password, MailScrambleKey()));
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts()[0].startsWith("The document was not uploaded"));
        // A failed upload undoes nothing: the number stays taken and the saved document stays in
        // its folder.
        QVERIFY(QFileInfo::exists(
            Saved("Saved Invoices", "Invoice #" + w->txtNewInvoiceNum->text() + ".pdf")));
    }

    void pastNumberIsReused()
    {
        AddAccount("PASTUSE", 0, "0");
        const qint32 trip = AddTrip("PASTUSE", { .date = 20260713 });
        Search("PASTUSE");
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(false);
        w->chkUsePastInvoiceNo->setChecked(true);
        // The list is filled by hand, so the test does not depend on which unused numbers the
        // window found. 1017 lies below the counter's first value and is on no invoice yet.
        w->cboPastInvoiceNumbers->clear();
        w->cboPastInvoiceNumbers->addItem("1017");
        w->cboPastInvoiceNumbers->setCurrentIndex(0);
        const QString next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        w->cmdPrepareInvoice->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(w->txtNewInvoiceNum->text(), "1017");
        // The box clears itself after use, so the next run from this window takes a new number
        // instead of trying 1017 again.
        QVERIFY(!w->chkUsePastInvoiceNo->isChecked());
        QCOMPARE(InvoiceOf(trip), "1017");
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"), next);
        QVERIFY(QFileInfo::exists(Saved("Saved Invoices", "Invoice #1017.pdf")));
    }

    // The listed trips were invoiced on another station since the search: no number is
    // taken and no document made.
    void invoiceWithoutOpenTripsTakesNoNumber()
    {
        AddAccount("NOTHING", 0, "0");
        const qint32 trip = AddTrip("NOTHING", { .date = 20260714 });
        Search("NOTHING");
        w->chkSuppressPrint->setChecked(true);
        w->chkDisplay->setChecked(false);
        // Written straight to the database, so the window still shows the trip as open. Its button
        // therefore stays enabled, and the run itself has to notice that nothing is left.
        Run(QString("UPDATE Invoices SET InvoiceNum = 1999 WHERE OrderNum = %1").arg(trip));
        const QString next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        QVERIFY(w->cmdPrepareInvoice->isEnabled());
        w->cmdPrepareInvoice->click();
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].contains("no open trip to invoice"),
            qPrintable(msgbox::ShownPrompts()[0]));
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"), next);
        // The name the document would have had if the run had taken the next number.
        QVERIFY(!QFileInfo::exists(Saved("Saved Invoices", "Invoice #" + next + ".pdf")));
    }

    // The run is a plain function: given the account, the period and the options it stamps,
    // writes the document and says what came of it; nothing is shown, printed or mailed, and
    // the upload is its own step.
    void runWithoutTheWindow()
    {
        UnloadWindow("frmInvoice");
        AddAccount("PLAIN", 0, "0");
        const qint32 trip = AddTrip("PLAIN", { .date = 20260716, .amount = 60 });
        const QString next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        // "I" asks for an invoice and "S" for a statement. The same input is used for three runs
        // below, with only the simulation switched off in between.
        InvoiceRunInput in = JulyRun("I", "PLAIN");

        // A simulation prints the number it was given and takes none.
        in.simulate = true;
        in.shownNumber = 88;
        launcher::Recording launches;
        InvoiceRunResult result = RunInvoiceOrStatement(in);
        QVERIFY2(result.written, qPrintable(result.failure));
        // A simulation reports 0, not the 88 it printed, so a caller cannot take the printed
        // number for one that was used.
        QCOMPARE(result.number, 0);
        QVERIFY(result.documentPath.contains("/Temp Files/TMP"));
        // The word boundaries keep an 88 inside a longer number from passing.
        QVERIFY(PdfText(result.documentPath).contains(QRegularExpression("\\b88\\b")));
        QCOMPARE(InvoiceOf(trip), "0");
        // An empty text means no failure. For a simulated run it also means that nothing was sent,
        // as the next line checks.
        QCOMPARE(UploadRunDocument(in, result), QString());
        QVERIFY(!QDir(ftp.root() + "/invoices/PLAIN").exists());

        in.simulate = false;
        result = RunInvoiceOrStatement(in);
        QVERIFY2(result.written, qPrintable(result.failure));
        QCOMPARE(QString::number(result.number), next);
        QVERIFY(!result.pastNumberUsed && !result.numberReleased);
        QCOMPARE(result.documentPath, Saved("Saved Invoices", "Invoice #" + next + ".pdf"));
        QVERIFY(PdfText(result.documentPath).contains("60.00"));
        QCOMPARE(InvoiceOf(trip), next);
        QVERIFY(launches.launches().isEmpty());
        QVERIFY(gMailed.isEmpty());
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        // The run has saved the document but sent nothing; the file appears on the server only
        // after the explicit call below.
        QVERIFY(!QFileInfo::exists(ftp.root() + "/invoices/PLAIN/Invoice #" + next + ".pdf"));
        QCOMPARE(UploadRunDocument(in, result), QString());
        QVERIFY(QFileInfo::exists(ftp.root() + "/invoices/PLAIN/Invoice #" + next + ".pdf"));

        // Nothing left to invoice: no number, no document, the reason in the result.
        result = RunInvoiceOrStatement(in);
        QVERIFY(!result.written);
        QCOMPARE(result.number, 0);
        QVERIFY2(result.failure.contains("no open trip to invoice"), qPrintable(result.failure));
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
    }


    // The unit that makes the invoice (number, credit line, stamp) with its answer lost: asked
    // by its id, a unit the service wrote is told done with its number and its document; with
    // every answer lost, asks included, it is told as not known, with what to do, and no
    // number is shown.
    void aLostStampIsAskedByItsId()
    {
        UnloadWindow("frmInvoice");
        AddAccount("LOSTONE", 30, "0");
        const qint32 trip = AddTrip("LOSTONE", { .date = 20260717, .amount = 70 });
        {
            // The inner block ends this proxy before the second one is started.
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            // Loses the reply to the first unit only: the service has done the work, but the
            // program does not hear of it.
            proxy.failAt(1, FaultProxy::Point::ReplyLost, 0, gstrCompanyID, "UNI");
            const InvoiceRunResult result = RunInvoiceOrStatement(JulyRun("I", "LOSTONE"));
            // Proves that the reply really was lost; otherwise an ordinary run would pass the
            // checks below.
            QVERIFY(proxy.failed());
            QVERIFY2(result.written, qPrintable(result.failure));
            QVERIFY(result.number > 0);
            QCOMPARE(InvoiceOf(trip), QString::number(result.number));
            // Exactly one negative line shows that the credit was applied once, and so that the
            // unit was not simply sent and carried out again.
            QCOMPARE(Value(QString("SELECT Count(*) FROM Invoices WHERE InvoiceNum = %1 AND "
                                   "AmtOutstanding < 0")
                               .arg(result.number)),
                "1");
            QCOMPARE(vb::Val(Credit("LOSTONE")), 0.0);
        }
        AddAccount("LOSTALL", 30, "0");
        const qint32 other = AddTrip("LOSTALL", { .date = 20260717, .amount = 70 });
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        // Here the replies stay lost, later questions about the unit included, so the run cannot
        // learn the outcome and must not claim one.
        proxy.loseReplies({ "UPDATE Invoices SET InvoiceNum" });
        const InvoiceRunResult result = RunInvoiceOrStatement(JulyRun("I", "LOSTALL"));
        QVERIFY(!result.written);
        QCOMPARE(result.number, 0);
        QVERIFY2(result.failure.contains("it is not known whether the invoice of account LOSTALL "
                                         "was made")
                && result.failure.contains("Re-print Invoice"),
            qPrintable(result.failure));
        // Written all the same: the trip and its credit line on one invoice.
        const QString number = InvoiceOf(other);
        QVERIFY(number.toInt() > 0);
        QCOMPARE(Value("SELECT Count(DISTINCT InvoiceNum) FROM Invoices WHERE AccountID = 'LOSTALL'"),
            "1");
    }

    // The invoice counter missing, or holding what is no number to hand out (0 would leave
    // the trips open under an invoice): told, and nothing is written, no credit line either.
    void aMissingCounterLeavesNoCreditLine_data()
    {
        // A piece of SQL pasted into the INSERT, which is why the letters carry their own quotes
        // and NULL has none.
        QTest::addColumn<QString>("stored"); // "": no row
        QTest::addColumn<QString>("account");
        QTest::newRow("missing") << "" << "NOCOUNTER";
        QTest::newRow("letters") << "'abc'" << "JUNKCTR";
        QTest::newRow("zero") << "0" << "ZEROCTR";
        QTest::newRow("empty") << "NULL" << "NULLCTR";
    }
    void aMissingCounterLeavesNoCreditLine()
    {
        QFETCH(QString, stored);
        QFETCH(QString, account);
        UnloadWindow("frmInvoice");
        AddAccount(account, 25, "0");
        const qint32 trip = AddTrip(account, { .date = 20260718, .amount = 50 });
        // Kept so that the counter can be restored to the value the other tests left.
        const QString next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        Run("DELETE FROM NextNumber WHERE Type = 'InvoiceNum'");
        if (!stored.isEmpty())
            Run("INSERT INTO NextNumber (Type, NextNum) VALUES ('InvoiceNum', " + stored + ")");
        const InvoiceRunResult result = RunInvoiceOrStatement(JulyRun("I", account));
        // Restored before the checks, since a failing check returns and the later tests need a
        // working counter. The delete removes the bad row first; with no row there it does
        // nothing.
        Run("DELETE FROM NextNumber WHERE Type = 'InvoiceNum'");
        Run("INSERT INTO NextNumber (Type, NextNum) VALUES ('InvoiceNum', " + next + ")");
        QVERIFY(!result.written);
        QVERIFY2(result.failure.startsWith("The next invoice number could not be taken")
                && result.failure.contains("nothing was written"),
            qPrintable(result.failure));
        QCOMPARE(InvoiceOf(trip), "0");
        // The trip alone. A second row would be a credit line written before the number was found
        // to be missing.
        QCOMPARE(Value("SELECT Count(*) FROM Invoices WHERE AccountID = '" + account + "'"), "1");
        QCOMPARE(vb::Val(Credit(account)), 25.0);
    }

    // A trip paid in part before it was invoiced (60.00 of 110.00), beside an earlier
    // invoice still owing 20.00: Balance Due is 50.00 and Total Due what is owed, 70.00, not
    // the trips' gross and the previous balance.
    void totalDueIsWhatIsOwed()
    {
        UnloadWindow("frmInvoice");
        AddAccount("PARTPAID", 0, "0");
        AddTrip("PARTPAID", { .date = 20260610, .amount = 20, .invoice = 7700 });
        AddTrip("PARTPAID", { .date = 20260716, .amount = 110, .paid = 60, .paidYN = "PARTIAL" });
        const InvoiceRunResult result = RunInvoiceOrStatement(JulyRun("I", "PARTPAID"));
        QVERIFY2(result.written, qPrintable(result.failure));
        const QString text = PdfText(result.documentPath);
        // Takes the 120 characters that follow a label, so an amount counts only when it stands
        // near "Total Due" and not anywhere on the page. A missing label gives an empty text, and
        // the check for 70.00 then fails.
        const auto after = [&text](const QString& label) {
            const qsizetype at = text.indexOf(label);
            return at < 0 ? QString() : text.mid(at, 120).simplified();
        };
        // 110 - 60 + 20 = 70.00 is owed; 130.00 would be the gross 110 plus the previous 20.
        QVERIFY2(after("Total Due").contains("70.00") && !after("Total Due").contains("130.00"),
            qPrintable(text));
        QVERIFY2(text.contains("50.00") && text.contains("20.00"), qPrintable(text));
    }

    // A statement does not take the credit off its Total Due (the next invoice does), so it
    // names the credit beside it.
    void statementNamesTheCreditOnAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("credit");
        // The amounts are chosen so that a deduction would show: 82.58 - 17.42 would print 65.16
        // as the total instead of 82.58.
        QTest::newRow("credit") << "CREDST" << 17.42;
        QTest::newRow("none") << "NOCRED" << 0.0;
    }
    void statementNamesTheCreditOnAccount()
    {
        QFETCH(QString, account);
        QFETCH(double, credit);
        UnloadWindow("frmInvoice");
        AddAccount(account, credit, "0");
        AddTrip(account, { .date = 20260716, .amount = 82.58 });
        QString labelError; // as the window and the batch stage them before a run
        QVERIFY2(PrepareReportLabels(gstrLanguage, "RPT_Statement", &labelError),
            qPrintable(labelError));
        InvoiceRunInput in = JulyRun("S", account);
        const InvoiceRunResult result = RunInvoiceOrStatement(in);
        QVERIFY2(result.written, qPrintable(result.failure));
        const QString text = PdfText(result.documentPath);
        QVERIFY2(text.contains("Total Due") && text.contains("82.58"), qPrintable(text));
        // (pdftotext gives "off" as its ligature)
        QCOMPARE(text.contains(QRegularExpression("Credit on account \\(taken o.+ your next invoice\\)")),
            credit > 0);
        // Without a credit neither the sentence nor an amount for it may appear.
        QCOMPARE(text.contains("17.42"), credit > 0);
        // The statement names the credit but does not use it up.
        QCOMPARE(Value("SELECT AccountCredit FROM Accounts WHERE AccountID = '" + account + "'")
                     .toDouble(),
            credit);
    }

    // A statement's trip not yet invoiced shows no invoice number, the period reads
    // "from to", and the trip's date has room in its column.
    void statementRowsAndPeriodRead()
    {
        UnloadWindow("frmInvoice");
        AddAccount("STROW", 0, "0");
        AddTrip("STROW", { .date = 20260716, .amount = 41.25 });
        QString labelError;
        QVERIFY2(PrepareReportLabels(gstrLanguage, "RPT_Statement", &labelError),
            qPrintable(labelError));
        const InvoiceRunResult result = RunInvoiceOrStatement(JulyRun("S", "STROW"));
        QVERIFY2(result.written, qPrintable(result.failure));
        SavePicture(result.documentPath, "statement");
        const QString text = PdfText(result.documentPath);
        QVERIFY2(text.contains(QRegularExpression("07/01/2026\\s+to\\s+07/31/2026")),
            qPrintable(text));
        QString line;
        // Picks the trip's own row by its date; the period's two dates are the first and last of
        // July and cannot match.
        for (const QString& l : text.split('\n'))
            if (l.contains("07/16/2026"))
                line = l.trimmed();
        // The row must begin with the date, so a 0 printed in front of it as an invoice number
        // would fail here.
        QVERIFY2(line.startsWith("07/16/2026"), qPrintable(line));

        // The template's boxes as the printer cuts them: the longest date a row shows.
        QString error;
        const auto statement = OpenInvoiceTemplate("S", "STROW", &error);
        QVERIFY2(statement, qPrintable(error));
        report::LaidOutPage page;
        // Builds a page of one item for each date field in the template, with the field's own box,
        // font size and weight but a full ten-character date as its text. CutTexts() then reports
        // those that do not fit.
        for (const report::Section& section : statement->definition().sections)
            for (const report::ReportObject& o : section.objects)
                if (!o.dateFormat.isEmpty()) {
                    report::PlacedItem date;
                    date.kind = report::ObjectKind::Field;
                    date.rect = QRect(o.left, o.top, o.width, o.height);
                    date.fontSize = o.fontSize;
                    date.bold = o.bold;
                    date.text = "07/28/2026";
                    page.items << date;
                }
        // Guards the check below: a page without items would have nothing to cut and would pass.
        QCOMPARE(page.items.size(), 3); // the period's two dates and the trip's
        report::Document document;
        document.pages << page;
        const QStringList cut = CutTexts(document);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

    // Each line shows its trip's toll and gratuity beside its subtotal, and the invoice's
    // total is what the trips' charges add up to.
    void invoiceLinesShowTollAndGratuity()
    {
        UnloadWindow("frmInvoice");
        AddAccount("TOLLS", 0, "0");
        const qint32 trip
            = AddTrip("TOLLS", { .date = 20260716, .amount = 70, .gratuity = 10.5, .tax = 4.2 });
        // The toll is set directly in the row, and the outstanding amount is set to match: 70 +
        // 6.75 + 10.50 + 4.20 = 91.45.
        Run(QString("UPDATE Invoices SET Toll = 6.75, AmtOutstanding = 91.45 WHERE OrderNum = %1")
                .arg(trip));
        QString labelError;
        QVERIFY2(PrepareReportLabels(gstrLanguage, "RPT_Invoice", &labelError),
            qPrintable(labelError));
        InvoiceRunInput in = JulyRun("I", "TOLLS");
        // The document is all this test needs, so no number is taken and the trip stays open.
        in.simulate = true;
        const InvoiceRunResult result = RunInvoiceOrStatement(in);
        QVERIFY2(result.written, qPrintable(result.failure));
        SavePicture(result.documentPath, "invoice-tollsgratuity");
        const QString text = PdfText(result.documentPath);
        QString line;
        // simplified() turns each run of blanks into one, which lets the pattern below be written
        // with single spaces.
        for (const QString& l : text.split('\n'))
            if (l.contains("07/16/2026"))
                line = l.simplified();
        // Toll, gratuity, subtotal (70 + 6.75 + 10.50), tax, total.
        QVERIFY2(line.contains(QRegularExpression("6\\.75 10\\.50 87\\.25 4\\.20 91\\.45")),
            qPrintable(line));
        QVERIFY2(text.contains("Tolls") && text.contains("Gratuity"), qPrintable(text));
    }

    // Long pickup and drop-off addresses print whole (smaller, on two lines), not clipped
    // at their column's edge.
    void invoicePrintsLongAddressesWhole()
    {
        UnloadWindow("frmInvoice");
        AddAccount("ADDR", 0, "0");
        const QString from = "1234 North Harbour Road, Suite 1500, Halifax NS";
        const QString to = "Halifax International Airport Arrivals, Door 7";
        const qint32 trip = AddTrip("ADDR", { .date = 20260716, .amount = 70, .from = from });
        Run(QString("UPDATE Invoices SET LocationTo = '%1' WHERE OrderNum = %2").arg(to).arg(trip));
        QString labelError; // as the window stages them before a run
        QVERIFY2(PrepareReportLabels(gstrLanguage, "RPT_Invoice", &labelError),
            qPrintable(labelError));
        InvoiceRunInput in = JulyRun("I", "ADDR");
        in.simulate = true;
        const InvoiceRunResult result = RunInvoiceOrStatement(in);
        QVERIFY2(result.written, qPrintable(result.failure));
        SavePicture(result.documentPath, "invoice-longaddresses");
        // In reading order a wrapped address reads as one once the line breaks are out.
        QString text = PdfToText(result.documentPath);
        // Blanks are taken out of both the page text and the expected address, so it does not
        // matter where the address was wrapped.
        text.remove(QRegularExpression("\\s"));
        // Taken by value because remove() changes the string in place.
        for (QString whole : { from, to })
            QVERIFY2(text.contains(whole.remove(' ')), qPrintable(whole + " in " + text));
    }

    void pastNumberMustBeChosen()
    {
        Search("ACME");
        w->chkUsePastInvoiceNo->setChecked(true);
        // The box is ticked but no number is selected. The run is refused for a statement as well,
        // with the prompt and without touching the counter.
        w->cboPastInvoiceNumbers->setCurrentIndex(-1);
        const QString next = Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'");
        w->cmdPrepareStatement->click();
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "Choose a past number." }));
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'InvoiceNum'"), next);
    }

    void accountPartsNeverLeaveTheirFolder_data()
    {
        // Outer blanks are trimmed first, which is why the final line feed of the control row
        // leaves no underscore. Slashes, backslashes and inner control characters each become one
        // underscore. In "../etc" the two dots are replaced along with the slash, giving "___etc",
        // while the dots inside "J.A. SMITH" stay.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << " ACME "
                               << "ACME";
        QTest::newRow("slash") << "A/B"
                               << "A_B";
        QTest::newRow("backslash") << "A\\B"
                                   << "A_B";
        QTest::newRow("parent") << "../etc"
                                << "___etc";
        QTest::newRow("control") << "A\rB\n"
                                 << "A_B";
        QTest::newRow("dots kept") << "J.A. SMITH"
                                   << "J.A. SMITH";
    }
    void accountPartsNeverLeaveTheirFolder()
    {
        QFETCH(QString, account);
        QFETCH(QString, part);
        QCOMPARE(SafeAccountPart(account), part);
        // The cleaned part is a single folder name between the base folder and the file, so an
        // account ID cannot add levels to the path or climb out of it.
        QCOMPARE(UploadPath("invoices", account, "x.pdf"), "invoices/" + part + "/x.pdf");
    }

    void reportQueryKeepsTheAccountLiteral()
    {
        const QString select = "SELECT [Date], PickupTime, A.AccountID FROM Invoices I, "
                               "Accounts A WHERE I.AccountID = 'J.A. SMITH' AND Date >= 1 "
                               "AND I.AccountID = A.AccountID ORDER BY Date, PickupTime";
        QCOMPARE(InvoiceReportQuery(select),
            "SELECT * FROM Invoices,  Accounts WHERE Invoices.AccountID = 'J.A. SMITH' AND "
            "Date >= 1 AND Invoices.AccountID = Accounts.AccountID ORDER BY Date, PickupTime");
        // Only the extension at the end changes; the ".pdf" in the folder's name stays.
        QCOMPARE(DocumentPathForFormat("/x.pdf/Invoice #1.pdf", 1), "/x.pdf/Invoice #1.xlsx");
        QCOMPARE(DocumentPathForFormat("/x.pdf/Invoice #1.pdf", 0), "/x.pdf/Invoice #1.pdf");
    }

    void templateChoice()
    {
        // The most specific file present wins: "invoice OWN.rpt" for the account, then
        // invoicecustom.rpt, then invoice.rpt. The account is trimmed before the name is built.
        // Empty files are enough here because only the choice of name is tested, not the loading.
        QCOMPARE(InvoiceTemplateName("I", " OWN "), "invoice.rpt");
        QVERIFY(testenv::WriteFile(programfolder::Path("invoicecustom.rpt"), ""));
        QCOMPARE(InvoiceTemplateName("I", " OWN "), "invoicecustom.rpt");
        QVERIFY(testenv::WriteFile(programfolder::Path("invoice OWN.rpt"), ""));
        QCOMPARE(InvoiceTemplateName("I", " OWN "), "invoice OWN.rpt");
        // The custom invoice files are still in place here, yet a statement takes its own
        // template.
        QCOMPARE(InvoiceTemplateName("S", "OWN"), "statement.rpt");
        // Removed again, since an empty custom template would otherwise be chosen for later
        // invoices.
        QFile::remove(programfolder::Path("invoicecustom.rpt"));
        QFile::remove(programfolder::Path("invoice OWN.rpt"));
        QString error;
        QVERIFY(!OpenInvoiceTemplate("S", "x", &error) || error.isEmpty());
        // Renamed rather than deleted, so that the real template can be put back after the check
        // for a missing one.
        QFile::rename(programfolder::Path("statement.rpt"), programfolder::Path("gone.rpt"));
        QVERIFY(!OpenInvoiceTemplate("S", "x", &error));
        QVERIFY(error.contains("missing"));
        QFile::rename(programfolder::Path("gone.rpt"), programfolder::Path("statement.rpt"));
    }

    void dueDates_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("due");
        // With a code row the description is read as days: 1 March 2024 plus 30 is 31 March. A
        // description of 0 gives no date and the term's text is shown instead; without a row the
        // text is shown too.
        QTest::newRow("30 days") << true << "30"
                                 << "2024-03-31";
        QTest::newRow("no due date") << true << " 0 "
                                     << "Upon Receipt";
        QTest::newRow("no row") << false << ""
                                << "Net Due 15 Days";
    }
    void dueDates()
    {
        QFETCH(bool, found);
        QFETCH(QString, description);
        QFETCH(QString, due);
        QDate date;
        const QString text = DueDateText(found ? "Upon Receipt" : "Translated",
            found ? "Upon Receipt" : "Net Due 15 Days", found, description, QDate(2024, 3, 1),
            &date);
        // A valid date is compared in ISO form, otherwise the returned text, so one expected
        // column serves both outcomes.
        QCOMPARE(date.isValid() ? date.toString(Qt::ISODate) : text, due);
    }

    void logoIsCopiedOnceWhenChanged()
    {
        const QString picture = programfolder::Path("CustomLogo.bmp");
        const QString logo = testenv::Dir() + "/logo.bmp";
        QVERIFY(testenv::WriteFile(logo, "BM-own-logo"));
        // This property holds the logo path that was applied last. Emptying it makes the path set
        // below count as a change.
        options->setProperty("strOrigLogoPath", "");
        SetOption("txtLogo", logo);
        QCOMPARE(RunCommand("ApplyInvoiceLogo").toString(), QString());
        QCOMPARE(testenv::ReadFile(picture), QByteArray("BM-own-logo"));
        QCOMPARE(options->property("strOrigLogoPath").toString(), logo);
        // Marks the copied picture so that a second copy would be noticed: if the mark survives
        // the next command, nothing was copied.
        QVERIFY(testenv::WriteFile(picture, "changed"));
        RunCommand("ApplyInvoiceLogo"); // unchanged: nothing copied
        QCOMPARE(testenv::ReadFile(picture), QByteArray("changed"));
        // A path of blanks counts as no logo, and the placeholder picture takes the place of the
        // old one.
        SetOption("txtLogo", "  ");
        RunCommand("ApplyInvoiceLogo");
        QCOMPARE(
            testenv::ReadFile(picture), testenv::ReadFile(programfolder::Path(kLogoPlaceholder)));
        QVERIFY(QDir(programfolder::Path("Saved Statements")).exists());
        SetOption("txtLogo", "");
    }

    void invoiceAccountOfANumber()
    {
        // Invoice 1045 was made for ACME by invoiceEndToEnd(). A number without an invoice gives
        // an empty account.
        QCOMPARE(GetInvoiceAccountID(1045), "ACME");
        QCOMPARE(GetInvoiceAccountID(999999), QString());
    }
};

TAVELLE_TEST_MAIN(TestInvoiceRun)
#include "tst_invoicerun.moc"

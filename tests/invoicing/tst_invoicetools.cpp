/*
 * Runs the cancel, resend, view and re-print commands by name, as the program would, with typed
 * input and button answers queued beforehand. Each test sets up trips and files, runs one command,
 * then checks the boxes shown, the trip's invoice number, the saved and uploaded files, or what
 * reached the mail window. The company, accounts and windows are set up once, while init clears
 * the recorders and puts the document stub back before each test and data row. Trips and files are
 * not cleared between tests, so the invoice numbers keep cases apart.
 */
#include "commandregistry.h"
#include "documentformats.h"
#include "ftpserverfixture.h"
#include "globals.h"
#include "invoicingfixture.h"
#include "invoicingwindows.h"
#include "modAutoSend.h"
#include "modCreditCardPayment.h"
#include "modInvoiceTools.h"
#include "modStoredSettings.h"
#include "msgbox.h"
#include "optionsstub.h"
#include "programfolder.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

// What the tools handed to the e-mail window.
QStringList gToolsMailed;

// Only builds the path; initTestCase makes the folder that the tests write into.
QString Saved(const QString& name)
{
    return programfolder::Path("Saved Invoices/" + name);
}

} // namespace

// The receivables drop-down's invoice tools against the real data service and FTP server.
class TestInvoiceTools : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    FtpServerFixture m_ftp;
    // Arguments of the last call to the GenerateInvoiceDocument stub. Empty means that no document
    // was generated since init.
    QVariantList m_generated;

private slots:
    void initTestCase()
    {
        // The server has to be running before its writer account is read for the options below.
        QVERIFY(m_ftp.start());
        QVERIFY(StartCompany(m_service));
        // The tests compare prompts and titles with these exact texts, so a wording changed here
        // must be changed in the expectations too.
        SetMessages({ { 21, "Warning" }, { 202, "Cancel Invoice" }, { 231, "Invoice" },
            { 298, "Invoice number to cancel?" }, { 299, "Cancel By Number" },
            { 300, "Cancel it?" }, { 303, "Invoice number to send?" },
            { 308, "Invoice number to view?" }, { 323, "A trip of this invoice is paid." },
            { 324, "No such invoice." } });
        // Copied into the lambda by value, because the registered factory outlives this function.
        const FtpAccount writer = m_ftp.writer();
        RegisterWindow("frmOptions", [writer] {
            return NewOptionsStub(
                { { "txtFTPServer", writer.host }, { "txtFTPLogin", writer.user },
                    { "txtFTPPswdEncrypt", ScrambleText(writer.password, MailScrambleKey()) },
                    { "txtFTPSubdirectory", "invoices" } },
                {});
        });
        LoadWindow("frmOptions");
        RegisterInvoicingWindows();
        RegisterWindow("frmAutoSendMain", [] {
            // Records the globals at the moment the window is created: first the attachment text,
            // then the account. One opening therefore adds exactly two entries.
            gToolsMailed << gstrMailAttachment << gstrMailAccountID;
            auto* mail = new QDialog;
            mail->setAttribute(Qt::WA_DeleteOnClose);
            // Closes the dialog on the next turn of the event loop, so a caller that waits for it
            // is not held up. Closing also deletes it, through WA_DeleteOnClose.
            QTimer::singleShot(0, mail, &QWidget::close);
            return mail;
        });
        QVERIFY(QDir().mkpath(programfolder::Path("Saved Invoices")));
        AddAccount("PAID");
        AddAccount("OPEN");
        // The resend rows expect this address in front of the attachment path.
        Run("UPDATE Accounts SET Email = 'open@example.com' WHERE AccountID = 'OPEN'");
    }
    void init()
    {
        msgbox::ClearShown();
        gToolsMailed.clear();
        m_generated.clear();
        // Registered again for every test, since failuresAreTold puts another handler in its
        // place.
        RegisterCommand("GenerateInvoiceDocument", [this](const QVariantList& arguments) {
            m_generated = arguments;
            // Argument 1 is the invoice number: 2005 gives "Invoice #2005.pdf". The file is really
            // written, so the caller gets a path that exists.
            const QString path = Saved("Invoice #" + arguments.value(1).toString() + ".pdf");
            (void)testenv::WriteFile(path, "%PDF-1.4 again");
            return QVariant(path);
        });
    }

    // A trip with nothing outstanding refuses the cancel: nothing is deleted.
    void cancelRefusedForAPaidTrip()
    {
        const qint32 trip = AddTrip("PAID", { .paid = 100, .invoice = 2001 });
        const QString file = Saved(QString("Invoice #2001") + kSpreadsheetExtension);
        QVERIFY(testenv::WriteFile(file, "sheet"));
        // Uploaded copies lie under the options' subdirectory, then a folder named after the
        // account.
        const QString remote
            = m_ftp.path("invoices/PAID/Invoice #2001" + QString(kSpreadsheetExtension));
        QVERIFY(testenv::WriteFile(remote, "sheet"));
        msgbox::QueueInput("2001");
        msgbox::QueueAnswer(vbYes);
        RunCommand("CancelInvoiceByNumber");
        QCOMPARE(msgbox::ShownPrompts().last(), QString("A trip of this invoice is paid."));
        QCOMPARE(InvoiceOf(trip), QString("2001"));
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(remote));
    }

    // An unpaid invoice: trips released, the spreadsheet and its uploaded copy deleted.
    void cancelReleasesAndDeletes()
    {
        const qint32 trip = AddTrip("OPEN", { .invoice = 2002 });
        const QString sheet = Saved(QString("Invoice #2002") + kSpreadsheetExtension);
        const QString pdf = Saved("Invoice #2002.pdf");
        QVERIFY(testenv::WriteFile(sheet, "sheet"));
        QVERIFY(testenv::WriteFile(pdf, "pdf"));
        const QString remote
            = m_ftp.path("invoices/OPEN/Invoice #2002" + QString(kSpreadsheetExtension));
        QVERIFY(testenv::WriteFile(remote, "sheet"));
        // The leading zero shows that the input is read as a number: "02002" must find invoice
        // 2002 and files named without the zero.
        msgbox::QueueInput("02002");
        msgbox::QueueAnswer(vbYes);
        RunCommand("CancelInvoiceByNumber");
        // A released trip carries invoice number 0.
        QCOMPARE(InvoiceOf(trip), QString("0"));
        QVERIFY(!QFileInfo::exists(sheet));
        QVERIFY(QFileInfo::exists(pdf)); // the spreadsheet was the document
        QVERIFY(!QFileInfo::exists(remote));
    }

    // A number no trip carries: the leftover file goes, nothing is deleted on the server.
    void cancelOfAnUnknownNumber()
    {
        const QString pdf = Saved("Invoice #2100.pdf");
        QVERIFY(testenv::WriteFile(pdf, "pdf"));
        // The copy sits in OPEN's folder, but no trip ties 2100 to that account.
        const QString remote = m_ftp.path("invoices/OPEN/Invoice #2100.pdf");
        QVERIFY(testenv::WriteFile(remote, "pdf"));
        msgbox::QueueInput("2100");
        msgbox::QueueAnswer(vbYes);
        RunCommand("CancelInvoiceByNumber");
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(QFileInfo::exists(remote));
    }

    // The command asks the number, refuses one no invoice can have, then asks whether to
    // cancel; anything but Yes changes nothing.
    void cancelAnsweredNoChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("boxes"); // "prompt|title|buttons"
        // Every row starts with this box; a row with a second entry expects the command to go on
        // after the input.
        const QString number
            = "Invoice number to cancel?|Cancel By Number|" + QString::number(vbOKCancel);
        QTest::newRow("No") << "2003"
                            << QStringList({ number,
                                   "Cancel it?|Cancel Invoice|" + QString::number(vbYesNo) });
        // Trip 2003 exists, so cutting 2003.5 down to 2003 would hit a real invoice instead of
        // giving the warning.
        QTest::newRow("no whole number")
            << "2003.5"
            << QStringList({ number,
                   "No such invoice.|Warning|" + QString::number(vbOKOnly | vbExclamation) });
        // Text that is no number ends the command after the first box, without a warning.
        QTest::newRow("not a number") << "two thousand" << QStringList({ number });
        QTest::newRow("cancelled") << "" << QStringList({ number });
    }
    void cancelAnsweredNoChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, boxes);
        // Each row adds its own trip with number 2003, and the check below looks at that trip.
        const qint32 trip = AddTrip("OPEN", { .invoice = 2003 });
        const QString pdf = Saved("Invoice #2003.pdf");
        QVERIFY(testenv::WriteFile(pdf, "pdf"));
        msgbox::QueueInput(typed);
        // An answer is queued only when a second box is expected, so that none is left over for
        // the PendingAnswers check.
        if (boxes.size() > 1)
            msgbox::QueueAnswer(boxes[1].startsWith("Cancel it?") ? vbNo : vbOK);
        RunCommand("CancelInvoiceByNumber");
        QStringList shown;
        for (const msgbox::Box& box : msgbox::Shown())
            shown << box.prompt + "|" + box.title + "|" + QString::number(box.buttons);
        // Compares the whole sequence, so an extra, missing or reordered box fails as well.
        QCOMPARE(shown, boxes);
        QCOMPARE(InvoiceOf(trip), QString("2003"));
        QVERIFY(QFileInfo::exists(pdf));
        QCOMPARE(msgbox::PendingAnswers(), 0);
    }

    // Re-send: the saved document, or one regenerated for e-mail; without the invoice's
    // account no earlier account's greeting is kept.
    void resend_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("handOff");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("regenerated");
        QTest::newRow("saved") << "2004"
                               << "open@example.com|" + Saved("Invoice #2004.pdf") << "OPEN"
                               << false;
        QTest::newRow("never saved")
            << "2005"
            << "open@example.com|" + Saved("Invoice #2005.pdf") << "OPEN" << true;
        // With no trip there is no account and no address, so the hand-off begins with the bare
        // separator: "|" and then the path.
        QTest::newRow("no trip") << "2999"
                                 << "|" + Saved("Invoice #2999.pdf") << "" << true;
    }
    void resend()
    {
        QFETCH(QString, number);
        QFETCH(QString, handOff);
        QFETCH(QString, account);
        QFETCH(bool, regenerated);
        AddTrip("OPEN", { .invoice = 2004 });
        AddTrip("OPEN", { .invoice = 2005 });
        QVERIFY(testenv::WriteFile(Saved("Invoice #2004.pdf"), "pdf"));
        // The stub writes this file when 2005 is resent, and a leftover copy would count as
        // already saved.
        QFile::remove(Saved("Invoice #2005.pdf"));
        // A stale value that the command must replace, with "OPEN" for 2004 and with nothing for
        // 2999.
        gstrMailAccountID = "EARLIER";
        msgbox::QueueInput(number);
        RunCommand("ResendInvoice");
        QCOMPARE(gToolsMailed, QStringList({ handOff, account }));
        QCOMPARE(!m_generated.isEmpty(), regenerated);
        // Argument 2 tells the document routine what the document is for.
        if (regenerated)
            QCOMPARE(m_generated.value(2).toString(), QString("EMAIL"));
    }

    // No test here adds a trip or a file for 4040, so the command must end in the warning.
    void viewUnknownInvoice()
    {
        msgbox::QueueInput("4040");
        RunCommand("ViewInvoice");
        QCOMPARE(msgbox::ShownPrompts().last(), QString("No such invoice."));
        QCOMPARE(msgbox::Shown().last().title, QString("Warning"));
    }

    // A re-print or resend that fails (the invoice cancelled on another station, its
    // document not made) says what was not done and why.
    void failuresAreTold_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("told");
        QTest::newRow("re-print") << "ReprintInvoice"
                                  << "The invoice was not printed again: No trip carries invoice "
                                     "number 2999.";
        QTest::newRow("resend") << "ResendInvoice"
                                << "The invoice was not sent again: No trip carries invoice "
                                   "number 2999.";
    }
    void failuresAreTold()
    {
        QFETCH(QString, tool);
        QFETCH(QString, told);
        // The "no trip" row of resend left this file behind through the stub; if it stayed, there
        // would be a saved document to send and no failure.
        QFile::remove(Saved("Invoice #2999.pdf"));
        // Puts the program's own document routine back over init's stub, which would succeed for
        // any number and hide the failure.
        RegisterInvoicingWindows();
        // Comes after the call above so that this recorder is the window in effect. The attachment
        // alone is enough, as the test only checks that nothing was recorded.
        RegisterWindow("frmAutoSendMain", [] {
            gToolsMailed << gstrMailAttachment;
            auto* mail = new QDialog;
            mail->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, mail, &QWidget::close);
            return mail;
        });
        msgbox::QueueInput("2999");
        msgbox::QueueAnswer(vbOK);
        RunCommand(tool);
        QCOMPARE(msgbox::ShownPrompts().last(), told);
        QCOMPARE(msgbox::Shown().last().title, QString("Warning"));
        QVERIFY(gToolsMailed.isEmpty());
    }

    // The re-print hands the typed number, as a whole number, to the document routine.
    void reprintPrintsTheSavedDocument()
    {
        QVariantList printed;
        // The stub holds a reference to the local list, so it must not be called once this
        // function has returned.
        RegisterCommand("PrintSavedInvoice", [&](const QVariantList& arguments) {
            printed = arguments;
            return QVariant(true);
        });
        msgbox::QueueInput("2004");
        RunCommand("ReprintInvoice");
        // Exactly one argument is expected, the invoice number.
        QCOMPARE(printed, QVariantList({ 2004 }));
        RegisterInvoicingWindows();
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// below it.
TAVELLE_TEST_MAIN(TestInvoiceTools)
#include "tst_invoicetools.moc"

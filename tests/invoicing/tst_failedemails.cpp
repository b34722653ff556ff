/*
 * Drives the window of queued failed mails against a running data service and checks what its
 * list, edit boxes, Delete and Resend do to the queue table and to a reservation's address. The
 * class setup creates the account, trip, document and reservation once; before each test the queue
 * is emptied and refilled with one invoice row and one confirmation row, so counts start from two.
 * Message boxes are answered from a queue filled beforehand and read back afterwards. Where a test
 * must see what the window hands on, a recorder is registered under the command's or window's
 * name.
 */
#include "Tessalin.h"
#include "boxscreen.h"
#include "commandregistry.h"
#include "frmAutoSendMain.h"
#include "frmFailedEmails.h"
#include "globals.h"
#include "invoicingfixture.h"
#include "invoicingwindows.h"
#include "modAutoSend.h"
#include "modEmailMessage.h"
#include "modFailedEmail.h"
#include "modInvoiceTools.h"
#include "modStoredSettings.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "programfolder.h"
#include "smtpserverfixture.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

const char kConfirmation[] = "Reservation Confirmation";
const char kReservationKey[] = "Reservation #";

// Row 0 holds the headings, so the search starts at 1. A result of 0 means that no row has this
// attachment; it is also the heading row's index and must not be used as a queue row.
int RowOf(const Tessalin* grid, const QString& attachment)
{
    for (int row = 1; row < grid->Rows(); ++row)
        if (grid->TextMatrix(row, 4) == attachment)
            return row;
    return 0;
}

// Hands the box a focus-out event directly, so the test does not depend on the box really having
// the focus. sendEvent is synchronous: whatever the window does when the box is left has happened
// on return.
void LeaveBox(QLineEdit* box)
{
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &leave);
}

} // namespace

class TestFailedEmails : public QObject {
    Q_OBJECT
private:
    DataServiceFixture m_service;
    // Reservation ids received by the EditReservation recorder, in call order. It is emptied
    // before each test, so a test compares it with its own calls only.
    QList<int> m_edited;
    QString m_invoice;

    frmFailedEmails* Open()
    {
        auto* window = qobject_cast<frmFailedEmails*>(LoadWindow("frmFailedEmails"));
        window->resize(1280, 800);
        window->show();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        // A language other than English: the stored types stay what the writers stored.
        gstrLanguage = "French";
        // Message 208 is given a text other than the literal "Invoice/Statement" under which the
        // invoice rows are logged. Code comparing a row's type with the translated message would
        // not recognise those rows.
        SetMessages({ { 153, kReservationKey }, { 187, kConfirmation }, { 207, "Sending..." },
            { 208, "Facture/Relevé" }, { 63, "Facture de" }, { 232, "Client" } });
        RegisterInvoicingWindows();
        // The recorder stays registered for the whole class: opening a reservation leaves its id
        // in m_edited instead of bringing up an editor.
        RegisterCommand("EditReservation", [this](const QVariantList& arguments) {
            m_edited << arguments.value(0).toInt();
            return QVariant();
        });
        QVERIFY(WriteEmailMessage(
            { "Cher %1,", "Votre facture.", "Limo Co", "", "", "", "", "", "" }));
        AddAccount("ACME");
        // This name fills the %1 of the greeting line written above, so a mail for ACME must begin
        // "Cher Mme Dupont,".
        Run("UPDATE Accounts SET UserDefinedRef3 = 'Mme Dupont' WHERE AccountID = 'ACME'");
        // Ties number 1001 to ACME. The queue row holds only the document's path, so the account
        // is reached from "Invoice #1001.pdf" through this trip.
        AddTrip("ACME", { .invoice = 1001 });
        QDir().mkpath(programfolder::Path("Saved Invoices"));
        m_invoice = programfolder::Path("Saved Invoices/Invoice #1001.pdf");
        QVERIFY(testenv::WriteFile(m_invoice, "%PDF-1.4 invoice"));
        Run("INSERT INTO Reservations (ID, txtBillToEmail) VALUES (77, 'old@example.com')");
    }
    void init()
    {
        msgbox::ClearShown();
        m_edited.clear();
        // Tests delete, resend and add rows; without this the fixed row counts below would depend
        // on what ran before. The reservation's address is not reset here and carries over from
        // test to test.
        Run("DELETE FROM FailedEmail");
        QVERIFY(
            LogFailedEmail("Invoice/Statement", "bad@example", QDate(2026, 3, 1), "550", m_invoice)
                .written());
        // A confirmation has no file: its attachment is the key text followed by the reservation's
        // id, "Reservation #77".
        QVERIFY(LogFailedEmail(kConfirmation, "old@example.com", QDate(2026, 3, 2), " ",
            QString(kReservationKey) + "77")
                    .written());
    }

    void listsTheQueue()
    {
        frmFailedEmails* window = Open();
        QCOMPARE(window->CustomGrid1->TextMatrix(0, 3), QString("Email"));
        // The heading row plus the two rows logged in init.
        QCOMPARE(window->CustomGrid1->Rows(), 3);
        const int row = RowOf(window->CustomGrid1, m_invoice);
        QVERIFY(row > 0);
        window->CustomGrid1->setRow(row);
        // setRow only moves the current row; the click handler, called directly here, is what
        // fills the edit boxes from it.
        window->CustomGrid1_Click();
        QCOMPARE(window->txtEmailEdit->text(), QString("bad@example"));
        QCOMPARE(window->txtAttachmentEdit->text(), m_invoice);
        QVERIFY(window->grab().save(testenv::Dir() + "/frmFailedEmails.png"));
        window->close();
    }

    // Delete matches the cells as shown: an edited address matches no stored row.
    void deleteMatchesTheShownCells_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("left");
        QTest::newRow("as stored") << "bad@example" << 1;
        QTest::newRow("edited") << "good@example.com" << 2;
    }
    void deleteMatchesTheShownCells()
    {
        QFETCH(QString, email);
        QFETCH(int, left);
        frmFailedEmails* window = Open();
        window->CustomGrid1->setRow(RowOf(window->CustomGrid1, m_invoice));
        window->CustomGrid1_Click();
        window->txtEmailEdit->setText(email);
        LeaveBox(window->txtEmailEdit);
        window->cmdDelete->click();
        QCOMPARE(Column("SELECT EmailAddress FROM FailedEmail").size(), left);
        // The grid must agree with the table after Delete: one row left shows as 2 with the
        // headings, two rows left as 3.
        QCOMPARE(window->CustomGrid1->Rows(), left + 1);
        QVERIFY(window->txtEmailEdit->text().isEmpty());
        window->close();
    }

    // A queued e-invoice goes out again to the shown address, greeting its own account.
    void resendsAnInvoiceRow()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        SaveSmtpSettings({ "127.0.0.1", QString::number(smtp.port()), "Office <o@example.com>",
            0, {}, {}, 0 });
        // Starts from a wrong account, so finding ACME afterwards proves that the resend set it
        // from the invoice and did not use what was there.
        gstrMailAccountID = "SOMEONE";
        frmFailedEmails* window = Open();
        const int row = RowOf(window->CustomGrid1, m_invoice);
        // The address is put into the cell without a click on the row, so the edit boxes are not
        // filled from it. The resend has to take the address from the grid.
        window->CustomGrid1->setTextMatrix(row, 3, "ann@example.com");
        window->CustomGrid1->setRow(row);
        window->cmdResend->click();
        QCOMPARE(smtp.messages().size(), 1);
        QCOMPARE(smtp.messages()[0].to, QStringList { "ann@example.com" });
        QVERIFY2(smtp.messages()[0].html.contains("Cher Mme Dupont,"),
            qPrintable(smtp.messages()[0].html));
        QCOMPARE(gstrMailAccountID, QString("ACME"));
        // A row that was sent leaves the queue; the confirmation beside it must not be touched.
        QCOMPARE(Column("SELECT MessageType FROM FailedEmail"), QStringList { QString(kConfirmation) });
        QCOMPARE(window->CustomGrid1->Rows(), 2);
        QVERIFY(window->isEnabled());
        window->close();
    }

    // A queued invoice whose file went is made once more; still missing, the sender says so.
    void resendRebuildsAMissingDocument_data()
    {
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("rebuilt") << true;
        QTest::newRow("not rebuilt") << false;
    }
    void resendRebuildsAMissingDocument()
    {
        QFETCH(bool, rebuilt);
        // No test writes this file beforehand, so the resend finds the document missing and asks
        // for it by the number in its name, 1002.
        const QString gone = programfolder::Path("Saved Invoices/Invoice #1002.pdf");
        QVERIFY(
            LogFailedEmail("Invoice/Statement", "ann@example.com", QDate(2026, 3, 3), "550", gone)
                .written());
        QStringList made;
        RegisterCommand("GenerateInvoiceDocument", [&](const QVariantList& arguments) {
            made << arguments.value(1).toString() << arguments.value(2).toString();
            if (rebuilt)
                (void)testenv::WriteFile(gone, "%PDF-1.4 again");
            return QVariant(rebuilt ? gone : QString());
        });
        QStringList handed;
        // Records the attachment text, which is the address and the path joined by "|", and closes
        // itself on the next turn of the event loop so that the resend can go on.
        RegisterWindow("frmAutoSendMain", [&] {
            handed << gstrMailAttachment;
            auto* mail = new QDialog;
            mail->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, mail, &QWidget::close);
            return mail;
        });
        frmFailedEmails* window = Open();
        window->CustomGrid1->setRow(RowOf(window->CustomGrid1, gone));
        window->cmdResend->click();
        QCOMPARE(made, QStringList({ "1002", "EMAIL" }));
        // The mail window is opened with the same path whether or not the rebuild succeeded;
        // telling that the file is missing is left to the sender.
        QCOMPARE(handed, QStringList { "ann@example.com|" + gone });
        // The "rebuilt" case wrote the file, and the next case needs it missing.
        QFile::remove(gone);
        window->close();
        // The recorder registered above refers to this method's local lists, so the real windows
        // must be back before another test opens a mail window.
        RegisterInvoicingWindows();
    }

    // A queued invoice cancelled since its mail failed: no trip carries its number, so its
    // document cannot be made again. The sender says so in its own words, the row stays
    // and the window is usable again.
    void resendOfACancelledInvoice()
    {
        const QString gone = programfolder::Path("Saved Invoices/Invoice #1003.pdf");
        QVERIFY(
            LogFailedEmail("Invoice/Statement", "ann@example.com", QDate(2026, 3, 4), "550", gone)
                .written());
        // A failed check in the previous test returns before it restores the windows, so this test
        // registers the real sender itself.
        RegisterInvoicingWindows();
        frmFailedEmails* window = Open();
        window->CustomGrid1->setRow(RowOf(window->CustomGrid1, gone));
        msgbox::ClearShown();
        // The answer has to be queued before the click, because the box opens and is answered
        // while the click is still running.
        msgbox::QueueAnswer(vbOK);
        window->cmdResend->click();
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "<<" + gone + ">> no longer exists.  Action aborted." });
        QCOMPARE(msgbox::Shown().first().title, QString("Error"));
        QVERIFY(window->isEnabled());
        QVERIFY(RowOf(window->CustomGrid1, gone) > 0);
        QVERIFY(window->cmdResend->isEnabled() && window->cmdDelete->isEnabled());
        QCOMPARE(window->StatusBar1->currentMessage(), QString());
        SaveBoxScreen(window, "failedemails-resend-cancelled");
        window->close();
    }

    // A confirmation row updates the reservation's address from the edit box and opens it.
    void resendsAConfirmationRow()
    {
        frmFailedEmails* window = Open();
        window->CustomGrid1->setRow(RowOf(window->CustomGrid1, QString(kReservationKey) + "77"));
        window->CustomGrid1_Click();
        // The box is not left here, so the typed address is still only in the box and the resend
        // must read it there. The apostrophe would end an unescaped SQL string early.
        window->txtEmailEdit->setText("o'neil@example.com");
        window->cmdResend->click();
        QCOMPARE(m_edited, QList<int> { 77 });
        QCOMPARE(Value("SELECT txtBillToEmail FROM Reservations WHERE ID = 77"),
            QString("o'neil@example.com"));
        window->close();
    }

    // A write the service refuses is told with its reason; the queue and the reservation
    // keep what they hold.
    void refusedWritesAreTold_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("resend");
        QTest::newRow("delete") << "DELETE" << "FailedEmail" << false;
        QTest::newRow("resend's address") << "UPDATE" << "Reservations" << true;
    }
    void refusedWritesAreTold()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(bool, resend);
        // Read now and not written as a constant, because resendsAConfirmationRow leaves its own
        // address in the reservation.
        const QString address = Value("SELECT txtBillToEmail FROM Reservations WHERE ID = 77");
        frmFailedEmails* window = Open();
        window->CustomGrid1->setRow(RowOf(window->CustomGrid1, QString(kReservationKey) + "77"));
        window->CustomGrid1_Click();
        if (resend) // the delete matches the cells as shown
            window->txtEmailEdit->setText("new@example.com");
        {
            // The refusal is meant to cover the click alone, so it is held in a block of its own;
            // the reads that follow come after that block has ended.
            RefusedWrites refused(m_service, kind, table, "held for audit");
            msgbox::QueueAnswer(vbOK);
            (resend ? window->cmdResend : window->cmdDelete)->click();
        }
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY2(msgbox::Shown().first().prompt.contains("refused")
                && msgbox::Shown().first().prompt.contains("held for audit"),
            qPrintable(msgbox::Shown().first().prompt));
        QCOMPARE(Column("SELECT EmailAddress FROM FailedEmail").size(), 2);
        QCOMPARE(Value("SELECT txtBillToEmail FROM Reservations WHERE ID = 77"), address);
        // A refused address update does not keep the resend from opening the reservation: 77 is
        // recorded all the same. Delete opens nothing.
        QCOMPARE(m_edited, resend ? QList<int> { 77 } : QList<int> {});
        window->close();
    }

    void invoiceNumberOfDocument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        QTest::newRow("pdf") << "/x/Saved Invoices/Invoice #1001.pdf" << 1001;
        QTest::newRow("backslashes") << "C:\\x\\Facture #42.xlsx" << 42;
        // A statement's name also has a "#", but an account id follows it, so its digits further
        // on must not be taken for an invoice number; the result is 0.
        QTest::newRow("statement") << "/x/Customer #ACME 2026-3-1-5.pdf" << 0;
        QTest::newRow("no number") << "/x/notes.pdf" << 0;
    }
    void invoiceNumberOfDocument()
    {
        QFETCH(QString, path);
        QFETCH(int, number);
        QCOMPARE(InvoiceNumberOfDocument(path), number);
    }
};

TAVELLE_TEST_MAIN(TestFailedEmails)
#include "tst_failedemails.moc"

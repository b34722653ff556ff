/*
 * Works the payables windows as a user would, against a running data service, then compares what
 * the window shows with what the tables hold. A details window takes its task from static members
 * when it is built: strAPFormMode says whether the payment is new or stored, and lngAPPaymentID
 * names the stored one, so both are set first. Answers to message boxes are queued before the step
 * that asks, and the cheque printer is the PrintCheque command, registered by a test with the
 * result it needs. Tables, date format and printer are set anew before each test, and loaded
 * windows are unloaded after it.
 */
#include "boxscreen.h"
#include "ReportViewer.h"
#include "Tessalin.h"
#include "commandregistry.h"
#include "frmAddVendor.h"
#include "frmBrowseVendors.h"
#include "frmChequeMain.h"
#include "frmEndorse.h"
#include "frmFarmout.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "modCommissionPayable.h"
#include "modDateFunctions.h"
#include "modChequePrintPayment.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "msgbox.h"
#include "payablesfixture.h"
#include "payableswindows.h"
#include "pdftext.h"
#include "reportengine.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString kPaidDriver = "Ann O'Able";

// Pays trips 1 and 2 through the module, without a window: 10.5 + 5.25 = 15.75. Returns the new
// payment's id, or 0 when none was created, which is also the value that a failed setup would hand
// to the details window.
int CreatePayable()
{
    const CommissionOutcome outcome = WriteCommissionPayable(
        { kPaidDriver, "11/01/2026", "11/30/2026" }, "MM/DD/YYYY", QDate(2026, 12, 15), "Open");
    return outcome.kind == CommissionOutcome::Created ? outcome.paymentId : 0;
}

// Setting an item makes the grid report a change, as typing does, so the amount box follows at
// once. The grid owns the item and deletes the one it replaces. An item for a row that does not
// exist is ignored, so rows have to be filled from the top.
void SetCell(frmEndorse& window, int row, int column, const QString& text)
{
    window.DataGrid1->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

class TestPaymentWindows : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        LoadMessages();
        // The driver report stages its trips in a local database, which driverServicesReport()
        // reads through gdbInvoice, so the local databases must be open before a report runs.
        QVERIFY(OpenLocalDatabases());
        RegisterPayablesWindows();
        // The clock stands still at 15 December 2026. The report window's own range, 11/01/2026 to
        // 11/30/2026, is expected by several tests that never type a date.
        SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); });
    }

    void init()
    {
        msgbox::ClearShown();
        ResetPayables();
        UseDateFormat("MM/DD/YYYY");
        // The last argument comes back as OtherAmount2 in the staged trips. Trips 1 and 2 are both
        // payable, but only trip 1 is reported, because trip 2 is on the marker account.
        AddTrip(1, kPaidDriver, 3, 10.5, "ACME", 0, 0.75);
        AddTrip(2, kPaidDriver, 30, 5.25, "~FARMOUT~");
        AddTrip(3, "Bob Baker", 10, 20);
        // An empty function leaves PrintCheque unavailable. It also replaces what the test before
        // registered, whose lambda may refer to local variables that no longer exist.
        RegisterCommand("PrintCheque", {});
    }

    // Windows loaded by name outlive the test function, unlike those on its stack, and
    // LoadedWindow() in a later test could find one left open.
    void cleanup() { UnloadAllWindows(); }

    // A new payment: the amount follows the lines, empty lines keep their numbers, the date
    // is stored month first whatever the format.
    void newPaymentSavesNumberedLines()
    {
        UseDateFormat("DD/MM/YYYY");
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse window;
        QVERIFY(window.Opened());
        // The number is taken from the counter when the window opens, not when it is saved;
        // paymentsList() sees the counter move without a save.
        QCOMPARE(window.txtPaymentID->text(), QString("1"));
        QCOMPARE(window.DataGrid1->rowCount(), 1);
        QVERIFY(!window.toolbarButtons[0]->isEnabled());
        // A payee of blanks counts as none, so Save stays off until a real name is there.
        window.cboVendors->setEditText(" ");
        QVERIFY(!window.toolbarButtons[0]->isEnabled());
        window.cboVendors->setEditText(kPaidDriver);
        QVERIFY(window.toolbarButtons[0]->isEnabled());
        SetCell(window, 0, 0, "100");
        QCOMPARE(window.txtChequeAmt->text(), QString("100.00"));
        // setText() and changes made by the window do not send editingFinished, so it is sent by
        // hand. Leaving the box must not alter an amount that is already formatted.
        emit window.txtChequeAmt->editingFinished();
        QCOMPARE(window.txtChequeAmt->text(), QString("100.00"));
        SetCell(window, 0, 1, "Airport runs");
        // This row exists because the window adds an empty one as the last is filled; it started
        // with one. Having no amount, the line adds nothing to the total, 100 + 0.1 = 100.10, and
        // is not stored, yet the line after it is still number 3.
        SetCell(window, 1, 1, "no amount");
        SetCell(window, 2, 0, "0.1");
        SetCell(window, 2, 2, "INV-7");
        QCOMPARE(window.txtChequeAmt->text(), QString("100.10"));
        // A cheque number that is none stays as typed, marked, and is refused by the save.
        window.txtChequeNumber->setText("12a");
        QCOMPARE(window.txtChequeNumber->text(), QString("12a"));
        QCOMPARE(window.txtChequeNumber->palette().color(QPalette::Base), QColor(255, 0, 0));
        // Day first, this is 5 November. It is stored as 11/5/2026; a save that copied the text
        // would store 05/11/2026, which is read as 11 May.
        window.txtChequeDate->setText("05/11/2026");
        msgbox::QueueAnswer(vbOK);
        QVERIFY(!window.SavePayment());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Cheque Number must be a whole number from 0 to 2147483647: \"12a\" "
                          "is not one." }));
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("0"));
        // An empty cheque number is allowed and is stored as 0, so clearing the box takes the mark
        // away and lets the save through.
        window.txtChequeNumber->clear();
        QCOMPARE(window.txtChequeNumber->palette().color(QPalette::Base), QColor(255, 255, 255));
        QVERIFY(window.SavePayment());
        QCOMPARE(Rows("SELECT DocumentNumber, GrossAmt, Description, VendorInvoice, Payee, "
                      "DateCreated FROM APLedger ORDER BY DocumentNumber"),
            QString("1|100|Airport runs||101|11/5/2026\n3|0.1||INV-7|101|11/5/2026"));
        QCOMPARE(Rows("SELECT Payee, Amount, PaymentDate, PaymentStatus, ChequeNumber, PayeeName "
                      "FROM PaymentsHeader WHERE PaymentID = 1"),
            QString("101|100.1|11/5/2026|Open|0|Ann O'Able"));
    }

    // Loading shows the stored date in the application's format; void then save frees the
    // trips, and the payment opens read-only after.
    void voidThenSaveFreesTheTrips()
    {
        UseDateFormat("DD/MM/YYYY");
        const int n = CreatePayable();
        QVERIFY(n > 0);
        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = n;
        {
            frmEndorse window;
            QVERIFY(window.Opened());
            QCOMPARE(window.cboVendors->currentText(), kPaidDriver);
            QCOMPARE(window.txtChequeAmt->text(), QString("15.75"));
            QCOMPARE(window.txtChequeDate->text(), QString("15/12/2026"));
            QCOMPARE(window.DataGrid1->item(0, 1)->text(), QString("Commission"));
            // Button 4 only puts the window into voiding. The stored status is still Open two
            // lines on, and changes with SavePayment().
            window.Toolbar1_ButtonClick(4);
            // The window is never shown, so isVisible() would be false for its labels;
            // isVisibleTo() asks whether the label would show if the window did.
            QVERIFY(window.lblVoidConfirm->isVisibleTo(&window));
            window.Toolbar1_ButtonClick(2); // refused while voiding
            QCOMPARE(Value("SELECT PaymentStatus FROM PaymentsHeader"), QString("Open"));
            QVERIFY(window.SavePayment());
        }
        QCOMPARE(Value("SELECT PaymentStatus FROM PaymentsHeader"), QString("Voided"));
        // The date was shown as 15/12/2026 and goes back month first, so loading and saving with
        // another format leaves it as it was.
        QCOMPARE(Value("SELECT PaymentDate FROM PaymentsHeader"), QString("12/15/2026"));
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0" }));
        // The first window is gone by now, so this one can only know of the void from the stored
        // payment.
        frmEndorse again;
        QVERIFY(again.Opened());
        QCOMPARE(again.lblVoidConfirm->text(), QString("VOIDED"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!again.toolbarButtons[i]->isEnabled());
        // On a new payment a typed payee turns Save on. On a voided one it must not.
        again.cboVendors->setEditText("Bob Baker");
        QVERIFY(!again.toolbarButtons[0]->isEnabled());
    }

    // Printed only when the cheque printer says so; the number asked for is kept.
    void printMarksOnlyAPrintedCheque()
    {
        const int n = CreatePayable();
        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = n;
        frmEndorse window;
        QVERIFY(window.Opened());
        msgbox::QueueInput(QString()); // cancelled: nothing happens
        window.PrintPaymentCheque();
        // init() left no printer, so the number is asked for but the payment stays Open with
        // cheque number 0.
        msgbox::QueueInput("1234");
        window.PrintPaymentCheque(); // no cheque printer yet
        QVERIFY(msgbox::ShownPrompts().last().contains("PrintCheque is not available"));
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"), QString("Open|0"));

        QVariantList asked;
        RegisterCommand("PrintCheque", [&asked](const QVariantList& arguments) {
            asked = arguments;
            return QVariant(true);
        });
        msgbox::QueueInput("1234");
        window.PrintPaymentCheque();
        // The command is given the payment's id alone. The cheque number is not passed, as it is
        // already in the payment by then.
        QCOMPARE(asked, QVariantList({ n }));
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
            QString("Printed|1234"));
        QCOMPARE(window.txtChequeNumber->text(), QString("1234"));
        QVERIFY(!window.lblVoidConfirm->isVisibleTo(&window));
        // Saved again it stays printed, its trips still paid: its cheque is out.
        QVERIFY(window.SavePayment());
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
            QString("Printed|1234"));
        QCOMPARE(Stamps(), QStringList({ "1:1", "2:1", "3:0" }));
    }

    // Two stations with one payment open: the one that prints first prints; the other is
    // told, prints nothing and does not write over the printed payment.
    void printedElsewhereIsNotPrintedAgain()
    {
        // Two windows on the same payment act as the two stations: each keeps its own picture of
        // the payment from the moment it opened.
        const int n = CreatePayable();
        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = n;
        frmEndorse here;
        frmEndorse there;
        QVERIFY(here.Opened() && there.Opened());
        int printed = 0;
        RegisterCommand("PrintCheque", [&printed](const QVariantList&) {
            ++printed;
            return QVariant(true);
        });
        msgbox::QueueInput("1234");
        there.PrintPaymentCheque();
        QCOMPARE(printed, 1);
        // This window still takes the payment for open, so it asks for a number. The payment is no
        // longer open in the table, so the printer is not called and the count stays at 1.
        msgbox::QueueInput("1235");
        here.PrintPaymentCheque();
        QCOMPARE(printed, 1);
        QVERIFY2(msgbox::ShownPrompts().last().contains("on another station"),
            qPrintable(msgbox::ShownPrompts().last()));
        // Shown again as stored: printed, so a second cheque only when the user says so.
        QCOMPARE(here.txtChequeNumber->text(), QString("1234"));
        msgbox::QueueAnswer(vbNo);
        here.PrintPaymentCheque();
        QCOMPARE(printed, 1);
        QVERIFY2(msgbox::ShownPrompts().last().contains("printed already, cheque number 1234"),
            qPrintable(msgbox::ShownPrompts().last()));
        // The save goes through because the window has read the payment again after the refusal.
        // It keeps 1234, and the 1235 typed here is stored nowhere.
        QVERIFY(here.SavePayment());
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"),
            QString("Printed|1234"));
        QCOMPARE(Stamps(), QStringList({ "1:1", "2:1", "3:0" }));
    }

    // A payment whose delete has begun is not saved, voided or printed from the details
    // window, whether the window opened it before or after the delete began.
    void paymentBeingDeletedIsLeftAlone()
    {
        const int n = CreatePayable();
        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = n;
        // This window holds the payment as Open, while the one built after the update reads
        // Deleting itself. That is why the two are refused with different messages.
        frmEndorse before;
        QVERIFY(before.Opened());
        Run(QString("UPDATE PaymentsHeader SET PaymentStatus = 'Deleting' WHERE PaymentID = %1")
                .arg(n));
        frmEndorse after;
        QVERIFY(after.Opened());
        int printed = 0;
        RegisterCommand("PrintCheque", [&printed](const QVariantList&) {
            ++printed;
            return QVariant(true);
        });
        // Each turn tries a save, a print, and a void followed by a save. The void alone writes
        // nothing, so it is the second save that would do the harm if it were let through.
        for (frmEndorse* window : { &before, &after }) {
            SetCell(*window, 0, 0, "99");
            QVERIFY(!window->SavePayment());
            QVERIFY2(msgbox::ShownPrompts().last().contains(window == &after
                             ? QString("is being deleted")
                             : QString("changed on another station meanwhile (payment %1 saved, "
                                       "printed, voided or deleted since this window opened it)")
                                   .arg(n)),
                qPrintable(msgbox::ShownPrompts().last()));
            msgbox::QueueInput("1234");
            window->PrintPaymentCheque();
            window->Toolbar1_ButtonClick(4);
            QVERIFY(!window->SavePayment());
        }
        QCOMPARE(printed, 0);
        QCOMPARE(
            Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"), QString("Deleting|0"));
        // The 99 typed into both windows has reached no ledger line.
        QCOMPARE(Rows("SELECT GrossAmt FROM APLedger"), QString("15.75"));
        QCOMPARE(Stamps(), QStringList({ "1:1", "2:1", "3:0" }));
    }

    // The mark comes before the cheque: a cheque that does not print leaves the payment open.
    void chequeNotPrintedIsNotMarked()
    {
        const int n = CreatePayable();
        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = n;
        frmEndorse window;
        QVERIFY(window.Opened());
        QString seen;
        // The printer reads the table while it is being called, so seen holds what another station
        // would find at that moment: Printed with number 77, before the false result takes the
        // mark back.
        RegisterCommand("PrintCheque", [&seen](const QVariantList&) {
            seen = Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader");
            return QVariant(false);
        });
        msgbox::QueueInput("77");
        window.PrintPaymentCheque();
        QCOMPARE(seen, QString("Printed|77"));
        QCOMPARE(Rows("SELECT PaymentStatus, ChequeNumber FROM PaymentsHeader"), QString("Open|0"));
        // The save must work after the mark is undone. If the window took its own undo for a
        // change made elsewhere, it would refuse here.
        QVERIFY(window.SavePayment());
    }

    // A refused statement puts the lines and the header back as loaded.
    void refusedSaveRestoresThePayment()
    {
        const int n = CreatePayable();
        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = n;
        frmEndorse window;
        QVERIFY(window.Opened());
        SetCell(window, 0, 0, "999");
        QCOMPARE(window.txtChequeAmt->text(), QString("999.00"));
        {
            // The condition is part of the text given as the table, so only a line of 999 is
            // refused. An insert that puts the old line of 15.75 back is let through; a refusal of
            // all inserts would hit that as well.
            RefusedWrites refused(
                service, "INSERT", "APLedger FOR EACH ROW WHEN NEW.GrossAmt = 999", "line refused");
            QVERIFY(!window.SavePayment());
        }
        QVERIFY(msgbox::ShownPrompts().last().contains("line refused"));
        // Amounts that are no numbers are refused before anything is written.
        SetCell(window, 0, 0, "$45");
        QVERIFY(!window.SavePayment());
        QCOMPARE(msgbox::ShownPrompts().last(),
            QString("The amount of line 1, \"$45\", is not a number."));
        QCOMPARE(Rows("SELECT DocumentNumber, GrossAmt, Description FROM APLedger"),
            QString("1|15.75|Commission"));
        QCOMPARE(Rows("SELECT Amount, PaymentStatus FROM PaymentsHeader"), QString("15.75|Open"));
        QCOMPARE(Stamps(), QStringList({ "1:1", "2:1", "3:0" }));
    }

    // A cheque is made out to the name a bank expects: a vendor's company, a person only
    // where the payee is one; the Payee list, the stored payment and the cheque agree.
    void chequeMadeOutToThePayeesName_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("payee");
        QTest::newRow("vendor") << "V" << "Metro Cars Ltd" << "Metro Cars Ltd";
        QTest::newRow("vendor without a company") << "V" << "" << "Mia Grant";
        // A company is stored here as well, so the row shows that the type decides and not merely
        // whether a company is there.
        QTest::newRow("employee driver") << "E" << "Grant Limousine" << "Mia Grant";
    }
    void chequeMadeOutToThePayeesName()
    {
        QFETCH(QString, type);
        QFETCH(QString, company);
        QFETCH(QString, payee);
        Run(QString("INSERT INTO VendorMaster (VendorID, SearchType, Company, FirstName, LastName, "
                    "ActiveYN) VALUES ('201', '%1', '%2', 'Mia', 'Grant', 'Y')")
                .arg(type, company));
        // Trips name a farm-out vendor by its contact, as they name a driver.
        AddTrip(7, "Mia Grant", 5, 42);
        // The payable is asked for by the contact's name, since that is what the trips hold, but
        // the header must carry the payee's name from the data row.
        const CommissionOutcome made = WriteCommissionPayable(
            { "Mia Grant", "11/01/2026", "11/30/2026" }, "MM/DD/YYYY", QDate(2026, 12, 15), "Open");
        QCOMPARE(made.kind, CommissionOutcome::Created);
        const QString n = QString::number(made.paymentId);
        QCOMPARE(Rows("SELECT Payee, PayeeName FROM PaymentsHeader WHERE PaymentID = " + n),
            "201|" + payee);
        ChequeTexts texts;
        QVERIFY(ReadPaymentCheque(made.paymentId, texts));
        QCOMPARE(texts.payee, payee);
        // A payment written before, to the contact's name, prints to the payee's name too.
        Run("UPDATE PaymentsHeader SET PayeeName = 'Mia Grant' WHERE PaymentID = " + n);
        QVERIFY(ReadPaymentCheque(made.paymentId, texts));
        QCOMPARE(texts.payee, payee);

        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = made.paymentId;
        frmEndorse window;
        QVERIFY(window.Opened());
        QCOMPARE(window.cboVendors->currentText(), payee);
        QVERIFY(window.cboVendors->findText(payee) >= 0);
        // The list must hold the contact's name exactly when it is the payee's name. With Metro
        // Cars Ltd as payee, Mia Grant must be missing from it.
        QCOMPARE(window.cboVendors->findText("Mia Grant") >= 0, payee == "Mia Grant");
        // The contact's name typed is the same payee.
        window.cboVendors->setEditText("Mia Grant");
        // The save finds vendor 201 by the contact's name and stores the payee's name, not the
        // text that was typed.
        QVERIFY(window.SavePayment());
        QCOMPARE(Rows("SELECT Payee, PayeeName FROM PaymentsHeader WHERE PaymentID = " + n),
            "201|" + payee);
    }

    // The list in both states; Delete refuses a voided row; Add twice opens one window.
    void paymentsList()
    {
        const int n = CreatePayable();
        // The date is stored month first, 5 November, so the list has to show it as 05/11/2026
        // once the format is day first.
        Run("INSERT INTO PaymentsHeader (PaymentID, Payee, PayeeName, Amount, PaymentDate, "
            "ChequeNumber, PaymentStatus) VALUES (9, '102', 'Bob Baker', 12.5, '11/05/2026', 77, "
            "'Voided')");
        UseDateFormat("DD/MM/YYYY");
        frmChequeMain list;
        // Rows() counts the heading row, so 2 means one payment. The voided one is hidden until
        // the box for printed payments is ticked.
        QCOMPARE(list.CustomGrid1->Rows(), 2);
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 1), QString::number(n));
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 4), QString("15.75"));
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 6), QString("15/12/2026"));
        list.chkShowPrintedPayments->setChecked(true);
        // The filter reads the leading digits: 9abc finds payment 9.
        list.txtFilterPaymentID->setText("9abc");
        list.Toolbar1_ButtonClick(3);
        QCOMPARE(list.CustomGrid1->Rows(), 2);
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 4), QString("12.50"));
        QCOMPARE(list.CustomGrid1->TextMatrix(1, 6), QString("05/11/2026"));
        // Delete works on the current row. For the voided payment the only box is the refusal,
        // with no question before it.
        list.CustomGrid1->setRow(1);
        msgbox::QueueAnswer(vbOK);
        list.Toolbar1_ButtonClick(2);
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ MessageText(116) }));
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("2"));
        // An open payment: the list asks, No keeps it, Yes deletes it.
        list.txtFilterPaymentID->setText(QString::number(n));
        list.Toolbar1_ButtonClick(3);
        list.CustomGrid1->setRow(1);
        // Clears the earlier refusal, so that the count of 2 further down means the question was
        // asked twice and nothing was said after the delete.
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbNo);
        list.Toolbar1_ButtonClick(2);
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ DeletePaymentQuestion() }));
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("2"));
        msgbox::QueueAnswer(vbYes);
        list.Toolbar1_ButtonClick(2);
        QCOMPARE(msgbox::ShownPrompts().size(), 2);
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader WHERE PaymentID = " + QString::number(n)),
            QString("0"));

        // The first Add takes number n + 1 and leaves the counter at n + 2. The second takes no
        // number, so it has not built another payment.
        list.Toolbar1_ButtonClick(1);
        list.Toolbar1_ButtonClick(1);
        auto* details = qobject_cast<frmEndorse*>(LoadedWindow("frmEndorse"));
        QVERIFY(details);
        QCOMPARE(details->txtPaymentID->text(), QString::number(n + 1));
        QCOMPARE(Value("SELECT NextNum FROM NextNumber WHERE Type = 'PaymentNum'"),
            QString::number(n + 2));
    }

    // The payments list shows a payment as soon as it is saved, and its status once its
    // cheque printed, without a Find.
    void paymentsListFollowsTheDetails()
    {
        auto* list = qobject_cast<frmChequeMain*>(LoadWindow("frmChequeMain"));
        QVERIFY(list);
        // Without the tick the payment would leave the list once it is Printed, and its new status
        // could not be read from row 1.
        list->chkShowPrintedPayments->setChecked(true);
        // With no payment stored the cell reads as an empty string, so the id found there later
        // can only come from the save.
        QCOMPARE(list->CustomGrid1->TextMatrix(1, 1), QString());
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse window;
        QVERIFY(window.Opened());
        window.cboVendors->setEditText(kPaidDriver);
        SetCell(window, 0, 0, "40");
        QVERIFY(window.SavePayment());
        const QString n = window.txtPaymentID->text();
        QCOMPARE(list->CustomGrid1->TextMatrix(1, 1), n);
        QCOMPARE(list->CustomGrid1->TextMatrix(1, 8), QString("Open"));
        RegisterCommand("PrintCheque", [](const QVariantList&) { return QVariant(true); });
        msgbox::QueueInput("4321");
        window.PrintPaymentCheque();
        QCOMPARE(list->CustomGrid1->TextMatrix(1, 8), QString("Printed"));
        QCOMPARE(list->CustomGrid1->TextMatrix(1, 5), QString("4321"));
    }

    // The Driver ID box's arrow lists the drivers and vendors; a choice shows its details.
    void farmoutDriverListShowsTheChoice()
    {
        frmFarmout window;
        QCOMPARE(window.cboVendor->currentText(), QString("-- Driver --"));
        const int ann = window.cboVendor->findText(kPaidDriver);
        QVERIFY(ann >= 0);
        QVERIFY(window.cboVendor->findText("Bob Baker") >= 0);
        window.cboVendor->setCurrentIndex(ann);
        // Qt sends activated() only when a user chooses an entry, not for setCurrentIndex(), so
        // the signal that shows the details is sent by hand.
        emit window.cboVendor->activated(ann);
        QCOMPARE(window.lblDriverCompany->text(), QString("[Able Cars]"));
        QCOMPARE(window.txtDriverAddress->text(), QString("1 Main St"));
    }

    // The driver's details, the staged trips (not the farm-out account's), the 16
    // parameters and the report as PDF.
    void driverServicesReport()
    {
        frmFarmout window;
        QCOMPARE(window.txtDateFrom->text(), QString("11/01/2026"));
        QCOMPARE(window.txtDateTo->text(), QString("11/30/2026"));
        window.cboVendor->setEditText(kPaidDriver);
        // Putting text into the box is not a choice from its list, so the details are asked for
        // directly.
        window.ShowDriverDetails();
        QCOMPARE(window.lblDriverCompany->text(), QString("[Able Cars]"));
        QCOMPARE(window.txtDriverAddress->text(), QString("1 Main St"));
        QCOMPARE(window.txtDriverCityZipPostal->text(), QString("Town, ON, K1A"));
        QVERIFY(window.RunDriverServicesReport());
        QVERIFY2(
            window.CRViewer1->errorText().isEmpty(), qPrintable(window.CRViewer1->errorText()));
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        // The box shows what Create A/P would pay, the marker account's trip included.
        QCOMPARE(window.txtCommissionAmt->text(), QString("15.75"));
        // Reads the local database itself: one row, trip 1, and a second step() that finds none.
        // Trip 2 is counted in the 15.75 above but must not be staged.
        SqliteStatement staged(gdbInvoice->handle(), "SELECT OrderNum, OtherAmount2 FROM Invoices");
        QVERIFY(staged.step() == SQLITE_ROW);
        QCOMPARE(staged.text(0), QString("1"));
        QCOMPARE(staged.text(1), QString("0.75"));
        QVERIFY(staged.step() != SQLITE_ROW);
        const auto rpt = window.CRViewer1->reportSource();
        QVERIFY(rpt);
        const QStringList parameters = rpt->definition().parameterValues;
        QCOMPARE(parameters.size(), 16);
        // The checks go by position, so a parameter added or moved in the report shows up here:
        // the range is at 2 and 3, the bracketed company at 5, and the address lines at 10 and 11.
        QCOMPARE(parameters.mid(0, 6),
            QStringList({ "0", "0", "11/01/2026", "11/30/2026", "0", "[Able Cars]" }));
        QCOMPARE(parameters.mid(10, 2), QStringList({ "1 Main St", "Town, ON, K1A" }));
        QCOMPARE(parameters.last(), QString("0"));
        QCOMPARE(rpt->definition().findObject("RH", "CompanyAddress1")->left, 0);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("driverservices.pdf");
        QString error;
        QVERIFY2(rpt->exportTo(pdf, report::ExportFormat::Pdf, &error), qPrintable(error));
        const QString out = PdfToText(pdf);
        // The commission of 10.5 is printed with two decimals, and the marker account's name must
        // not appear anywhere in the text.
        QVERIFY2(out.contains("Ann O'Able") && out.contains("Acme Travel") && out.contains("10.50")
                && !out.contains("Farm-out"),
            qPrintable(out));
    }

    void driverServicesRefusals_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no driver") << ""
                                   << "11/01/2026"
                                   << "Choose the driver or vendor first (the \"...\" button "
                                      "beside Driver ID), or type the name.";
        // Bob's only trip is on 10 November, so a range that starts on the 11th leaves him none
        // and nothing to pay.
        QTest::newRow("a driver without trips")
            << "Bob Baker"
            << "11/11/2026"
            << "Bob Baker has no trips from 11/11/2026 to 11/30/2026.\n\nThere is nothing to pay.";
        QTest::newRow("no date") << kPaidDriver << "someday"
                                 << "The from date \"someday\" is not a date.";
        // Digits in the form of a date that name no day: told, not read as an empty range.
        QTest::newRow("no such day") << kPaidDriver << "13/45/2026"
                                     << "The from date \"13/45/2026\" is not a date.";
        QTest::newRow("no 31st of November") << kPaidDriver << "11/31/2026"
                                             << "The from date \"11/31/2026\" is not a date.";
    }
    void driverServicesRefusals()
    {
        QFETCH(QString, driver);
        QFETCH(QString, from);
        QFETCH(QString, shown);
        frmFarmout window;
        window.cboVendor->setEditText(driver);
        window.txtDateFrom->setText(from);
        QVERIFY(!window.RunDriverServicesReport());
        // The whole list is compared, so a second box after the refusal would fail the test too.
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ shown }));
    }

    // What the office types in any script is saved as typed, listed, printed and held so in
    // the company's file; the Province box takes a state's three letters.
    void officeTextRoundTrip_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("city");
        QTest::newRow("Latin with accents") << "Crème Cars" << "12 Rue de l'Église" << "Besançon";
        QTest::newRow("Polish") << "Żółta Taxi" << "ul. Piotrkowska 5" << "Łódź";
        QTest::newRow("Greek") << "Ωmega Λιμουζίνες" << "οδός Ερμού 3" << "Αθήνα";
        QTest::newRow("Japanese") << "東京ハイヤー" << "丸の内1-1" << "東京";
    }
    void officeTextRoundTrip()
    {
        QFETCH(QString, company);
        QFETCH(QString, address);
        QFETCH(QString, city);
        // Names the vendor that the editor opens, so it must be set before the window is built.
        // 101 is the driver whose details are printed further down.
        gstrEditVendorID = "101";
        {
            frmAddVendor editor;
            QVERIFY(editor.Opened());
            editor.txtCompany->setText(company);
            editor.txtContactInfo[0]->setText(address);
            editor.txtContactInfo[1]->setText(city);
            editor.txtContactInfo[2]->clear();
            // Real key presses pass through the limits that the box sets on typing. setText()
            // would go past a validator and prove nothing about what a user can enter.
            QTest::keyClicks(editor.txtContactInfo[2], "QLD");
            QCOMPARE(editor.txtContactInfo[2]->text(), QString("QLD"));
            editor.cmdOK_Click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        QCOMPARE(msgbox::ShownPrompts(), QStringList());

        // The file, read with SQLite itself.
        {
            // Opened read-only and closed at the end of the block. Reading the file directly shows
            // what is stored, where a read through the service could hide a conversion made both
            // on the way in and on the way out.
            SqliteDb file;
            QVERIFY(file.open(service.dataDir() + "/" + gstrCompanyID + ".db", SQLITE_OPEN_READONLY));
            // BINARY is built into SQLite, so the comparison works on this plain connection
            // whatever collation the column declares.
            SqliteStatement row(file.handle(),
                "SELECT Company, Address, City, Province FROM VendorMaster WHERE VendorID COLLATE "
                "BINARY = '101'");
            QVERIFY(row.step() == SQLITE_ROW);
            QCOMPARE(QStringList({ row.text(0), row.text(1), row.text(2), row.text(3) }),
                QStringList({ company, address, city, "QLD" }));
        }

        // The list.
        frmBrowseVendors list;
        bool listed = false;
        // Row 0 holds the headings and is left out, as is column 0. A match in any other cell
        // counts, so the test does not depend on the order of the columns.
        for (int r = 1; r < list.CustomGrid1->Rows(); ++r)
            for (int c = 1; c < list.CustomGrid1->Cols(); ++c)
                listed = listed || list.CustomGrid1->TextMatrix(r, c) == company;
        QVERIFY2(listed, qPrintable(company));

        // The print.
        frmFarmout window;
        // The driver is still found by the contact's name, because only the company and the
        // address were edited. The postal code K1A was not touched and must still close the line.
        window.cboVendor->setEditText(kPaidDriver);
        window.ShowDriverDetails();
        QCOMPARE(window.txtDriverCityZipPostal->text(), city + ", QLD, K1A");
        QVERIFY(window.RunDriverServicesReport());
        QTemporaryDir dir;
        const QString pdf = dir.filePath("driverservices.pdf");
        QString error;
        QVERIFY2(window.CRViewer1->reportSource()->exportTo(pdf, report::ExportFormat::Pdf, &error),
            qPrintable(error));
        const QString out = PdfToText(pdf);
        for (const QString& shown : { "[" + company + "]", address, city + ", QLD, K1A" })
            QVERIFY2(out.contains(shown), qPrintable(shown + " not in:\n" + out));
    }

    // Create A/P with a date that is none: told once, asked nothing, nothing written.
    void createPayableRefusesADateThatIsNone()
    {
        frmFarmout window;
        window.cboVendor->setEditText(kPaidDriver);
        window.txtDateFrom->setText("13/45/2026");
        // Button 3 of this window is Create A/P. The one prompt is the refusal, so the date is
        // checked before the user is asked to confirm anything.
        window.Toolbar1_ButtonClick(3);
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "The from date \"13/45/2026\" is not a date." }));
        QCOMPARE(Stamps(), QStringList({ "1:0", "2:0", "3:0" }));
        QCOMPARE(Rows("SELECT count(*) FROM PaymentsHeader"), QString("0"));
    }

    // A driver without an address shows no lone commas, on the window or the report.
    void driverWithoutAnAddress()
    {
        frmFarmout window;
        window.cboVendor->setEditText("Bob Baker");
        window.ShowDriverDetails();
        // A missing address is shown as one space, not as an empty string, in both boxes.
        QCOMPARE(window.txtDriverAddress->text(), QString(" "));
        QCOMPARE(window.txtDriverCityZipPostal->text(), QString(" "));
        // City and postal code without a province must be joined by one comma: the empty part
        // takes its separator with it.
        Run("UPDATE VendorMaster SET City = 'Portside', PostalCode = '4000' WHERE VendorID = '102'");
        window.ShowDriverDetails();
        QCOMPARE(window.txtDriverCityZipPostal->text(), QString("Portside, 4000"));
    }

    // A driver whose only trip of the range is on the marker account: no trip to report,
    // but the commission the payable would pay is shown, and nothing says there is none.
    void aDriverWithOnlyFarmoutTripsStillShowsTheCommission()
    {
        frmFarmout window;
        window.cboVendor->setEditText(kPaidDriver);
        // This start drops trip 1 of 3 November and keeps trip 2 of 30 November, worth 5.25. The
        // report has no trip to show and returns false, yet the commission box is still filled.
        window.txtDateFrom->setText("11/20/2026");
        QVERIFY(!window.RunDriverServicesReport());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Ann O'Able has no trips from 11/20/2026 to 11/30/2026." }));
        QCOMPARE(window.txtCommissionAmt->text(), QString("5.25"));
    }

    // The picker of a report by vendor lists employee drivers and vendors alike.
    void thePickerListsDriversAndVendors()
    {
        // Starts as a text that is no pick type, so an empty type set by the window can be told
        // from a picker that was never opened.
        QString pickType = "not asked";
        // Takes the picker's place: it notes the type asked for, leaves a chosen vendor and
        // accepts itself as soon as the event loop runs, so nobody has to press a button.
        RegisterWindow("frmSelectVendor", [&pickType]() -> QWidget* {
            pickType = gstrPickType;
            gstrPickedVendor = "Val Vendor";
            auto* picker = new QDialog;
            picker->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, picker, &QDialog::accept);
            return picker;
        });
        frmFarmout window;
        window.cmdSelectVendor_Click();
        // The real picker is registered again before the checks, since a failed check returns at
        // once and the lambda refers to pickType, which ends with this function.
        RegisterFreshWindow<frmSelectVendor>("frmSelectVendor");
        QCOMPARE(pickType, QString());
        QCOMPARE(window.cboVendor->currentText(), QString("Val Vendor"));
        // An empty type gives a query without a WHERE clause, and that is what lists drivers and
        // vendors alike.
        QCOMPARE(SelectVendorQuery(pickType),
            QString("SELECT Company, FirstName, LastName, Language, Ethnicity as [Nationality] "
                    "FROM VendorMaster ORDER BY Company"));
    }

    // Save is not offered without a payee, and the window says why; an amount that is no
    // number is marked where it was typed.
    void paymentDetailsSayWhySaveIsNotOffered()
    {
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse window;
        QVERIFY(window.Opened());
        // The payee's arrow lists the drivers and vendors; none is chosen for the user.
        QVERIFY(window.cboVendors->findText(kPaidDriver) >= 0);
        QCOMPARE(window.cboVendors->currentText(), QString());
        QVERIFY(!window.toolbarButtons[0]->isEnabled());
        // isHidden() tells whether the label itself was hidden. isVisible() would be false either
        // way, because this window is not shown.
        QVERIFY(!window.lblSaveHint->isHidden());
        QVERIFY(window.lblSaveHint->text().startsWith("Choose the payee"));
        QCOMPARE(window.toolbarButtons[0]->toolTip(), window.lblSaveHint->text());
        window.cboVendors->setEditText(kPaidDriver);
        QVERIFY(window.toolbarButtons[0]->isEnabled());
        QVERIFY(window.lblSaveHint->isHidden());
        window.cboVendors->setEditText("  ");
        QVERIFY(!window.toolbarButtons[0]->isEnabled());
        window.cboVendors->setEditText(kPaidDriver);

        window.txtChequeAmt->setText("abc");
        // The signal stands for leaving the box, which is when the text is judged. The text stays
        // as typed and only the colour changes.
        emit window.txtChequeAmt->editingFinished();
        QCOMPARE(window.txtChequeAmt->text(), QString("abc"));
        QCOMPARE(window.txtChequeAmt->palette().color(QPalette::Base), QColor(255, 0, 0));
        msgbox::QueueAnswer(vbOK);
        QVERIFY(!window.SavePayment());
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Amount must be a number: \"abc\" is not one." }));
        SetCell(window, 0, 0, "ten");
        QCOMPARE(window.DataGrid1->item(0, 0)->background().color(), QColor(255, 0, 0));
        // A good amount takes the mark away altogether: the cell goes back to no brush, not to a
        // white one.
        SetCell(window, 0, 0, "10");
        QCOMPARE(window.DataGrid1->item(0, 0)->background().style(), Qt::NoBrush);
    }

    // Print on a window that names no payee prints nothing and writes nothing, asked no
    // cheque number; the save refuses it too, whatever the button's state.
    void paymentWithoutPayeeIsNeitherPrintedNorSaved_data()
    {
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("amount");
        QTest::newRow("empty window") << "" << "";
        QTest::newRow("blanks, an amount") << "   " << "25";
    }
    void paymentWithoutPayeeIsNeitherPrintedNorSaved()
    {
        QFETCH(QString, payee);
        QFETCH(QString, amount);
        int printed = 0;
        RegisterCommand("PrintCheque", [&printed](const QVariantList&) {
            ++printed;
            return QVariant(true);
        });
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse window;
        QVERIFY(window.Opened());
        window.cboVendors->setEditText(payee);
        // The amount is put in a grid line, so the second row shows that a payment with something
        // to pay is still refused for want of a payee.
        if (!amount.isEmpty())
            SetCell(window, 0, 0, amount);
        // The window took number 1 when it opened. Print and Save give the same refusal, and Print
        // puts its own sentence in front.
        const QString refusal = "Payment 1 has no payee, so nothing was saved. Choose the payee "
                                "(the \"...\" button beside Payee) or type the name first.";
        msgbox::QueueAnswer(vbOK);
        window.toolbarButtons[1]->trigger();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "No cheque was printed. " + refusal });
        // A refusal over an OK-only box is not titled as a question.
        QCOMPARE(msgbox::Shown().last().title, MessageText(21));
        QVERIFY(msgbox::Shown().last().title != MessageText(202));
        QCOMPARE(printed, 0);
        if (payee.isEmpty())
            SaveBoxScreen(&window, "paymentdetails-nopayee");
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        // Called directly, so the refusal has to come from the save itself and not from a button
        // that is switched off.
        QVERIFY(!window.SavePayment());
        QCOMPARE(msgbox::ShownPrompts(), QStringList { refusal });
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("0"));
        QCOMPARE(Value("SELECT Count(*) FROM APLedger"), QString("0"));
        window.close();
    }

    // Typed as a user types: choosing the payee moves no box, and Save refuses an amount or a
    // cheque date that it cannot read, marks the box and names it, and writes nothing.
    void paymentDetailsRefuseWhatTheyCannotRead_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("refused");
        QTest::newRow("a word for the amount")
            << "abc" << "12/15/2026" << "Amount must be a number: \"abc\" is not one.";
        QTest::newRow("a word for the date")
            << "20" << "tomorrow" << "Cheque Date must be a date: \"tomorrow\" is not one.";
        QTest::newRow("no such day")
            << "20" << "13/45/2026" << "Cheque Date must be a date: \"13/45/2026\" is not one.";
    }
    void paymentDetailsRefuseWhatTheyCannotRead()
    {
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, refused);
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse window;
        QVERIFY(window.Opened());
        window.show();
        window.activateWindow();
        // Keyboard focus is given only in an active window. Without the wait, the moves between
        // boxes below might not happen, and leaving a box is what marks it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Positions are taken relative to the window, so they change only when the layout does,
        // not when the window itself is moved on the screen.
        const auto places = [&window] {
            QList<QPoint> at;
            for (QWidget* box : std::initializer_list<QWidget*> { window.txtChequeNumber,
                     window.cboVendors, window.txtChequeAmt, window.txtChequeDate,
                     window.txtChequeNotes, window.DataGrid1 })
                at << box->mapTo(&window, QPoint(0, 0));
            return at;
        };
        const QList<QPoint> before = places();
        QVERIFY(!window.lblSaveHint->isHidden());
        window.cboVendors->setFocus();
        QTest::keyClicks(window.cboVendors, kPaidDriver);
        QVERIFY(window.lblSaveHint->isHidden());
        // A layout change waits in the event queue after the hint is hidden. Comparing before it
        // has run would find the old places and miss a jump.
        QCoreApplication::processEvents();
        QCOMPARE(places(), before);

        window.txtChequeAmt->setFocus();
        QTest::keyClicks(window.txtChequeAmt, amount);
        window.txtChequeDate->setFocus();
        QTest::keyClicks(window.txtChequeDate, date);
        // Moving on to the notes makes the date box lose the focus, so its text is judged as it
        // would be for a user.
        window.txtChequeNotes->setFocus();
        QCOMPARE(window.txtChequeDate->text(), date); // kept as typed, never wiped
        // Each row has one unreadable value. Where the amount is good, it is the date box that
        // must be marked.
        QLineEdit* wrong = amount == "abc" ? window.txtChequeAmt : window.txtChequeDate;
        QCOMPARE(wrong->palette().color(QPalette::Base), QColor(255, 0, 0));
        msgbox::QueueAnswer(vbOK);
        window.toolbarButtons[0]->trigger();
        QCOMPARE(msgbox::ShownPrompts(), QStringList { refused });
        QVERIFY(window.isVisible());
        QCOMPARE(Value("SELECT Count(*) FROM PaymentsHeader"), QString("0"));
        QCOMPARE(places(), before);
    }

    // A typed date is stored month first, as a picked one.
    void paymentDetailsTakeATypedDate()
    {
        UseDateFormat("DD/MM/YYYY");
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse window;
        QVERIFY(window.Opened());
        QVERIFY(!window.txtChequeDate->isReadOnly());
        window.cboVendors->setEditText(kPaidDriver);
        window.txtChequeAmt->setText("20");
        // Neither the day nor the month is padded with a zero, and editingFinished is not sent, so
        // the save has to read the box itself: day 5, month 11, stored as 11/5/2026.
        window.txtChequeDate->setText("5/11/2026");
        QVERIFY(window.SavePayment());
        QCOMPARE(Value("SELECT PaymentDate FROM PaymentsHeader"), QString("11/5/2026"));
    }

    // Without the service nothing opens on blank boxes and nothing is written.
    void withoutTheService()
    {
        // The payable must be written while the service still runs, so that the details window has
        // a payment to ask for that does exist.
        const int n = CreatePayable();
        service.stop();
        frmChequeMain::strAPFormMode = "UPDATE";
        frmChequeMain::lngAPPaymentID = n;
        frmEndorse details;
        QVERIFY(!details.Opened());
        QVERIFY(msgbox::ShownPrompts().last().contains("could not be read"));
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse added;
        QVERIFY(!added.Opened());
        const CommissionOutcome outcome = WriteCommissionPayable(
            { kPaidDriver, "", "" }, "MM/DD/YYYY", QDate(2026, 12, 15), "Open");
        QCOMPARE(outcome.kind, CommissionOutcome::Failed);
        QVERIFY(outcome.error.contains("cannot be reached"));
        frmChequeMain list;
        QCOMPARE(list.CustomGrid1->TextMatrix(0, 1), QString("PaymentID"));
        // The headings are there without the service; one row means just the heading row and no
        // payments.
        QCOMPARE(list.CustomGrid1->Rows(), 1);
        frmFarmout report;
        report.cboVendor->setEditText(kPaidDriver);
        QVERIFY(!report.RunDriverServicesReport());
        // The service is shared by the class, so it is started again on the same data folder
        // before the next test resets the tables.
        QVERIFY(service.start(service.dataDir()));
    }

    // Create A/P: the payable of the range, opened in the details window.
    void createPayableFromTheWindow()
    {
        frmFarmout window;
        window.cboVendor->setEditText(kPaidDriver);
        // Answers are used in the order they were queued: Yes to the question, then OK to the
        // message that the payable was made.
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        window.CreateCommissionPayable();
        QCOMPARE(window.txtCommissionAmt->text(), QString("15.75"));
        auto* details = qobject_cast<frmEndorse*>(LoadedWindow("frmEndorse"));
        QVERIFY(details);
        QCOMPARE(details->txtPaymentID->text(), QString("1"));
        QCOMPARE(msgbox::ShownPrompts().last(), MessageText(213));
        QCOMPARE(Stamps(), QStringList({ "1:1", "2:1", "3:0" }));
        // The same range again: the question comes first as before, but both trips now carry
        // payment 1, so the last message is a different one.
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbOK);
        window.CreateCommissionPayable();
        QCOMPARE(msgbox::ShownPrompts().last(), MessageText(212));
    }
};

TAVELLE_TEST_MAIN(TestPaymentWindows)
#include "tst_paymentwindows.moc"

/*
 * Drives the receive-payments window against a running data service. A typical test fills the
 * invoice list, picks a row, calls ProcessPaymentAction and reads ARReceipts and Invoices back to
 * see what was booked. The payment terminal is replaced by a dialog that copies a preset payment
 * from one shared record into the window and closes itself, so a test fills that record before the
 * action and reads from it afterwards what the window asked for. Service, books and window are
 * shared for the whole run and Qt Test calls the slots in declared order, so later tests count on
 * invoices that earlier ones added or paid.
 */
#include "../invoicing/invoicingfixture.h"
#include "Tessalin.h"
#include "bookscheck.h"
#include "boxscreen.h"
#include "commandregistry.h"
#include "faultproxy.h"
#include "frmARReceipts.h"
#include "frmOverageReason.h"
#include "frmPrintARReceipt.h"
#include "frmReceivePayment.h"
#include "launcher.h"
#include "lostwrite.h"
#include "modDateFunctions.h"
#include "modInvoicePayments.h"
#include "modNextNum.h"
#include "modPaymentDialogs.h"
#include "modaldriver.h"
#include "money.h"
#include "msgbox.h"
#include "pdftext.h"
#include "programfolder.h"
#include "receivableswindows.h"
#include "testenv.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The terminal's stand-in: records what the opener set, hands back a cash payment of
// payAmount (or nothing when it is 0) and closes.
struct TerminalRecord {
    // These three are written when the terminal shows and tell a test what the window asked for:
    // kind of transaction, amount offered and window title.
    QString transType;
    QString amount;
    QString caption;
    // Under a purchase this is the amount paid, under a void the amount given back.
    double payAmount = 0;
    // Stays 0 when an action was refused before the terminal came up. A test that runs two actions
    // without a fresh record in between sees the sum of both.
    int openings = 0;
    // A card sale: the approvals and amounts of the first and second card.
    QString approval = "Cash";
    QString approval2;
    // In dollars. In a split sale the two add up to payAmount, as 60 + 30 = 90; a sale on one card
    // sets only the first.
    double first = 0;
    double second = 0;
    // The second card's part is booked under this number, while the first part uses the number the
    // window itself took.
    qint32 secondReceipt = 0;
};
// Global because the window creates the dialog by name and a test has no other way to reach it.
// Assign a fresh TerminalRecord() before an action, or the values of an earlier test are paid
// again.
TerminalRecord terminal;

// Registered in initTestCase under the name frmChargeInput, so the window opens it through its
// normal path. All the work is done in showEvent, because by then the opener has set its
// properties and the title.
class TerminalDouble : public QDialog {
protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        ++terminal.openings;
        // Dynamic properties are looked up by name; a name that was not set gives an empty string
        // here, not an error, so a mismatch shows only in the comparison of the test.
        terminal.transType = property("TransType").toString();
        terminal.amount = property("Amount").toString();
        terminal.caption = windowTitle();
        // The payment is handed over by writing into fields of the payment window, which is found
        // by name. With payAmount at 0 nothing is written, which plays a clerk who closes the
        // terminal without paying.
        auto* window = qobject_cast<frmReceivePayment*>(LoadedWindow("frmReceivePayment"));
        if (window && terminal.payAmount > 0) {
            window->ApprovalCode = terminal.approval;
            window->PaymentAmount = terminal.payAmount;
            window->ApprovalCode2 = terminal.approval2;
            window->PartialApprovalReceiptNumber = terminal.secondReceipt;
            window->PartialApprovalCCMasked = "5555 4444";
            window->PartialApprovalCCExpiry = "0127";
            // What the split test of old read; the booking must not use it.
            window->PartialApprovalAmount = QString::number(terminal.payAmount);
            // Unlike the fields above, the amount approved on each card travels on the dialog
            // itself. The booked receipts are checked against these figures.
            setProperty("FirstApprovedAmount", terminal.first);
            setProperty("SecondApprovedAmount", terminal.second);
            setProperty("bSendPaymentReceipt", false);
        }
        // Queued instead of called directly: a modal loop that starts after the show would not be
        // ended by an accept that came before it. The zero timer fires once events are processed
        // again.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

} // namespace

// The receive-payments window against the real data service, with a stand-in terminal.
class TestReceivePayment : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Made once in initTestCase and used by nearly all tests; the filters, the chosen row and the
    // last receipt number therefore carry over from one test to the next.
    frmReceivePayment* window = nullptr;
    qint32 invoiceA = 0, invoiceB = 0, invoicePaid = 0;

    // Finds an invoice by the text of column 1. Row 0 is the header, so the search starts at 1,
    // and -1 means the invoice is not listed. Callers hand the result straight to setRow, so the
    // list must be filled with matching filters first.
    int rowOf(qint32 invoice) const
    {
        for (int r = 1; r < window->CustomGrid1->Rows(); ++r)
            if (window->CustomGrid1->TextMatrix(r, 1) == QString::number(invoice))
                return r;
        return -1;
    }
    // Keeps the order of the grid, so a comparison checks the sorting as well as the content.
    QStringList listed() const
    {
        QStringList invoices;
        for (int r = 1; r < window->CustomGrid1->Rows(); ++r)
            invoices << window->CustomGrid1->TextMatrix(r, 1);
        return invoices;
    }
    // Sets all three filters on each call, so none is left over from an earlier test. An empty
    // account or skip means no restriction; skip is the invoice number to start from, so with 901
    // and 902 open, "902" lists 902 alone.
    void list(const QString& account, const QString& skip, bool showPaid)
    {
        window->txtAccountFilter->setText(account);
        window->txtInvoiceFilter->setText(skip);
        window->chkShowPaid->setChecked(showPaid);
        window->GetInvoices();
    }
    // A new invoice of one trip of amount on the account, dated for the list.
    static void AddDatedInvoice(const QString& account, qint32 invoice, double amount)
    {
        Trip t;
        t.invoice = invoice;
        t.amount = amount;
        AddTrip(account, t);
        dateInvoice(invoice);
    }
    // The account's open invoices listed, invoice the row chosen.
    void choose(const QString& account, qint32 invoice)
    {
        // Paid invoices are left out here, and for one of them rowOf would give -1. Tests on a
        // fully paid invoice call list with showPaid and set the row themselves.
        list(account, "", false);
        window->CustomGrid1->setRow(rowOf(invoice));
    }
    // The receipts list that opens next: the receipt double-clicked.
    static void chooseReceipt(qint32 receipt)
    {
        // Only registers the handler, so call this before the ProcessPaymentAction that opens the
        // list. The receipt number is captured by value because the handler runs after this
        // function has returned.
        OnNextModal([receipt](QDialog* dialog) {
            auto* grid = dialog->findChild<Tessalin*>("CustomGrid1");
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 2) == QString::number(receipt)) {
                    // The signal carries no row, so the row has to be set before the double click
                    // is sent.
                    grid->setRow(r);
                    emit grid->DblClick();
                }
        });
    }
    // A card sale of 90.00 on a new invoice of ACC2, split 60.00 and 30.00 over two cards.
    void splitCardSale(qint32 invoice, const QString& approval, const QString& approval2,
        qint32 secondReceipt)
    {
        // Prepares the sale but does not start it; the caller still runs ProcessPaymentAction.
        // Each caller passes an invoice number of its own, since the books are kept between tests.
        AddDatedInvoice("ACC2", invoice, 90);
        choose("ACC2", invoice);
        terminal = TerminalRecord();
        terminal.payAmount = 90;
        terminal.approval = approval;
        terminal.approval2 = approval2;
        terminal.first = 60;
        terminal.second = 30;
        terminal.secondReceipt = secondReceipt;
    }
    // The number of the row of money given back of receipt, the invoice's other row.
    static QString GivenBackRow(qint32 invoice, qint32 receipt)
    {
        // The query leaves out just the receipt itself, so the answer is definite only while the
        // invoice has exactly two rows in ARReceipts. It stays text because it is compared with
        // grid cells.
        return Value(QString("SELECT ReceiptNum FROM ARReceipts WHERE InvoiceNum = %1 AND "
                             "ReceiptNum <> %2")
                         .arg(invoice)
                         .arg(receipt));
    }
    // The date is stored as a number in the order year, month, day: 20260731 is listed as
    // 07/31/2026. Every trip of the invoice gets it.
    static void dateInvoice(qint32 invoice)
    {
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = 20260731 WHERE InvoiceNum = %1").arg(invoice));
    }

private Q_SLOTS:
    // Builds the starting books. Invoice 901 of ACC1 has two trips, gross 100 + 20 + 50 = 170,
    // with 30 paid and so 140 open. Invoice 902 of ACC2 has 75 open, and 903 of ACC2 is paid in
    // full. The expected figures of many tests rest on these.
    void initTestCase()
    {
        // A failed check in this slot makes Qt Test skip all the tests, so none runs against a
        // service that did not start.
        QVERIFY(StartCompany(service));
        // Texts by message number. Tests compare some of them literally, such as the terminal
        // title "Cash Payment", so a change here has to be followed there.
        SetMessages({{21, "Receivables"}, {95, "Cash"}, {120, "Loading..."}, {249, "Date"},
            {250, "Card"}, {251, "Approval"}, {252, "Receipt"}, {253, "PURCHASE"}, {254, "Amount"},
            {263, "Nothing is owed on this invoice."}, {320, "Cash Payment"}});
        AddAccount("ACC1");
        AddAccount("ACC2");
        // ACC2 alone gets a vault ID, so the two accounts differ in whether a card can be charged.
        Run("UPDATE Accounts SET CCVaultAccountID = 'V123' WHERE AccountID = 'ACC2'");
        Trip t;
        t.invoice = invoiceA = 901;
        t.amount = 100;
        t.gratuity = 20;
        AddTrip("ACC1", t);
        // The same Trip is changed and added again, and since its invoice stays 901 this becomes
        // the second trip of that invoice.
        t.amount = 50;
        t.gratuity = 0;
        t.paid = 30;
        t.paidYN = "PART";
        AddTrip("ACC1", t);
        // Starts over, or the 30 paid and the PART mark of the trip before would go along to
        // invoice 902.
        t = Trip();
        t.invoice = invoiceB = 902;
        t.amount = 75;
        AddTrip("ACC2", t);
        // Paid 40 of 40, so this invoice is listed only when paid ones are asked for.
        t.invoice = invoicePaid = 903;
        t.amount = 40;
        t.paid = 40;
        t.paidYN = "FULL";
        AddTrip("ACC2", t);
        for (qint32 i : {invoiceA, invoiceB, invoicePaid})
            dateInvoice(i);

        RegisterReceivablesWindows();
        // ShowWindow and the payment window find windows by name, so the registrations have to
        // come before the window is shown and used.
        RegisterWindow("frmChargeInput", [] {
            auto* dialog = new TerminalDouble;
            // The dialog deletes itself when closed, which is why its results are kept in the
            // shared record and not read from the dialog.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            return dialog;
        });
        window = qobject_cast<frmReceivePayment*>(ShowWindow("frmReceivePayment"));
        QVERIFY(window);
        window->resize(1280, 800);
    }

    // Runs while the books are still as initTestCase left them: 903 is paid and so missing, the
    // other two are open.
    void openInvoiceList()
    {
        list("", "", false);
        QCOMPARE(listed(), (QStringList{"901", "902"}));
        QCOMPARE(window->lblNumberOfInvoicesB->text(), "2");
        // The row number is kept across the reloads below. It stays right because the changes in
        // between touch names only and add or remove no invoice.
        const int a = rowOf(invoiceA);
        // Gross of both trips, open after the 30 paid, the names as the invoice prints them.
        QCOMPARE(vb::Val(window->CustomGrid1->TextMatrix(a, 3)), 170.0);
        QCOMPARE(vb::Val(window->CustomGrid1->TextMatrix(a, 4)), 140.0);
        QCOMPARE(window->CustomGrid1->TextMatrix(a, 6), "Pat Test");
        // Either name alone stands without a blank beside it.
        Run("UPDATE Accounts SET LastName = '' WHERE AccountID = 'ACC2'");
        window->GetInvoices();
        QCOMPARE(window->CustomGrid1->TextMatrix(rowOf(invoiceB), 6), "Pat");
        // The first name is now a single blank, not an empty text; it must count as missing too,
        // with no leading blank in the result.
        Run("UPDATE Accounts SET LastName = 'Test', FirstName = ' ' WHERE AccountID = 'ACC2'");
        window->GetInvoices();
        QCOMPARE(window->CustomGrid1->TextMatrix(rowOf(invoiceB), 6), "Test");
        // Puts the name back, since later tests share this account.
        Run("UPDATE Accounts SET FirstName = 'Pat' WHERE AccountID = 'ACC2'");
        window->GetInvoices();
        SaveWindowScreen(window, "receivepayment-names");
        QCOMPARE(window->CustomGrid1->TextMatrix(a, 2), "07/31/2026");
        QCOMPARE(window->CustomGrid1->ColWidth(7), 0);
        // Day first in a day-first program.
        SetDisplayOptionsProvider([] { return DisplayOptions{"DD/MM/YYYY", false}; });
        window->GetInvoices();
        // The default is restored before the comparison, because a failing QCOMPARE leaves the
        // function at once and would leave the day-first dates to all tests after it.
        SetDisplayOptionsProvider({});
        QCOMPARE(window->CustomGrid1->TextMatrix(rowOf(invoiceA), 2), "31/07/2026");
        // Read once more so that the picture below shows the list with the default date order
        // again.
        window->GetInvoices();
        QImage shot = window->grab().toImage();
        const QString png = QDir(testenv::Dir()).filePath("receivepayment.png");
        QVERIFY(shot.save(png));
        qInfo() << "grab:" << png;
    }

    // The expected lists hold only while 901 and 902 are open and no further invoice exists, so
    // this has to stay ahead of the tests that pay or add invoices.
    void filters_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<bool>("showPaid");
        QTest::addColumn<QStringList>("invoices");
        QTest::newRow("show paid") << "" << "" << true << QStringList{"901", "902", "903"};
        QTest::newRow("numeric skip") << "" << "902" << false << QStringList{"902"};
        // A skip value that is not a number is dropped, so the result is the same as with the box
        // left empty.
        QTest::newRow("non-numeric skip ignored") << "" << "9x" << false << QStringList{"901", "902"};
        QTest::newRow("account exact") << "ACC2" << "" << true << QStringList{"902", "903"};
        // The quote must reach the query as part of the account text. It matches no account, so
        // the list comes back empty instead of failing.
        QTest::newRow("account with quote") << "AC'C2" << "" << true << QStringList();
    }
    void filters()
    {
        QFETCH(QString, account);
        QFETCH(QString, skip);
        QFETCH(bool, showPaid);
        QFETCH(QStringList, invoices);
        list(account, skip, showPaid);
        // For an empty result the check is that the grid is disabled, so the clerk cannot choose a
        // row in it.
        if (invoices.isEmpty())
            QVERIFY(!window->CustomGrid1->isEnabled());
        else
            QCOMPARE(listed(), invoices);
    }

    // The two buttons checked follow the account of the chosen row: 902 belongs to ACC2, which has
    // a vault ID, and 901 to ACC1, which has none. The enabled case comes first, so the second
    // half shows that they are switched off again.
    void cardButtonsFollowVaultId()
    {
        list("", "", false);
        window->CustomGrid1->setRow(rowOf(invoiceB));
        // Sent by hand, because a test has no mouse click on the grid that would send it.
        emit window->CustomGrid1->Click();
        QVERIFY(window->buttons[3]->isEnabled());
        window->CustomGrid1->setRow(rowOf(invoiceA));
        emit window->CustomGrid1->Click();
        QVERIFY(!window->buttons[3]->isEnabled());
        QVERIFY(!window->buttons[4]->isEnabled());
    }

    // Pays all that is open on 901. The 140 is spread over both trips, 120 on the first (100 + 20)
    // and 20 on the second (50 - 30), which leaves each with nothing outstanding. From here on 901
    // is a paid invoice for the tests that follow.
    void cashPaymentApplied()
    {
        list("", "", false);
        window->CustomGrid1->setRow(rowOf(invoiceA));
        terminal = TerminalRecord();
        terminal.payAmount = 140;
        window->ProcessPaymentAction("CASHPURCH");
        QCOMPARE(terminal.openings, 1);
        // The action name and the transaction type the terminal gets are different words:
        // CASHPURCH goes in, CASHPURCHASE arrives.
        QCOMPARE(terminal.transType, "CASHPURCHASE");
        QCOMPARE(terminal.caption, "Cash Payment");
        QCOMPARE(vb::Val(terminal.amount), 140.0);
        // The number taken before the terminal opened is the one stored.
        const qint32 receipt = window->lngARReceiptNum;
        QVERIFY(receipt > 0);
        QCOMPARE(Row(QString("SELECT InvoiceNum, Amount, ApprovalCode FROM ARReceipts WHERE ReceiptNum = %1")
                         .arg(receipt)),
            (QStringList{"901", "140", "Cash"}));
        QCOMPARE(Column("SELECT AmtOutstanding FROM Invoices WHERE InvoiceNum = 901"), (QStringList{"0", "0"}));
        // The paid row is dropped without a reload.
        QCOMPARE(listed(), (QStringList{"902"}));
        QCOMPARE(window->lblNumberOfInvoicesB->text(), "1");
    }

    // An action without a selected invoice says what to do and opens nothing.
    void actionWithoutInvoiceSaysSo_data()
    {
        // The second column says whether to filter by an account that exists or by one that does
        // not, which gives a list without rows.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("listed");
        QTest::newRow("cash purchase, none chosen") << "CASHPURCH" << true;
        QTest::newRow("card purchase, none chosen") << "CCPURCH" << true;
        QTest::newRow("cash void, empty list") << "CASHVOID" << false;
        QTest::newRow("receipts, empty list") << "RECEIPTS" << false;
    }
    void actionWithoutInvoiceSaysSo()
    {
        QFETCH(QString, action);
        // Declares a local variable that hides the listed() method within this slot.
        QFETCH(bool, listed);
        list(listed ? "ACC1" : "NO-SUCH-ACCOUNT", "", false);
        // Row 0 is the header and stands for no invoice chosen.
        window->CustomGrid1->setRow(0);
        msgbox::ClearShown();
        window->ProcessPaymentAction(action);
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "Select the invoice in the list first, then choose the action." });
        // A terminal that was never loaded and one that is loaded but hidden both count as not
        // opened.
        QVERIFY(!LoadedWindow("frmChargeInput") || !LoadedWindow("frmChargeInput")->isVisible());
    }

    void cardSaleBooksEachApprovedAmount()
    {
        const qint32 invoice = 904;
        splitCardSale(invoice, "APP-A", "APP-B", 7777);
        window->ProcessPaymentAction("CCPURCH");
        QCOMPARE(terminal.transType, "CCPURCHASE");
        // The first card is booked under the number the window took for the sale, the second under
        // the 7777 the terminal handed back.
        const qint32 firstReceipt = window->lngARReceiptNum;
        // Number, amount and approval are joined into one text, so a single comparison covers the
        // whole receipt. Sorting by amount, largest first, puts the 60 of the first card ahead of
        // the 30 of the second.
        QCOMPARE(Column(QString("SELECT ReceiptNum & ' ' & Amount & ' ' & ApprovalCode FROM ARReceipts "
                                "WHERE InvoiceNum = %1 ORDER BY Amount DESC").arg(invoice)),
            (QStringList{QString("%1 60 APP-A").arg(firstReceipt), "7777 30 APP-B"}));
        QCOMPARE(Value("SELECT AmtOutstanding FROM Invoices WHERE InvoiceNum = 904"), "0");
    }

    // The cards' bookings are refused: each is tried on its own, nothing of either is half
    // written, and the user is told of both approvals (the sales' records, which the real
    // terminal writes, are booked from the processor's record later: tst_paymentstations).
    void cardSaleWhoseFirstBookingStops()
    {
        const qint32 invoice = 908;
        splitCardSale(invoice, "APP-C", "APP-D", 7778);
        msgbox::ClearShown();
        // Message boxes are answered from a queue. The answer has to be there before the action,
        // because the message comes up inside the call.
        msgbox::QueueAnswer(vbOK);
        {
            // The refusal lasts as long as this object lives. The braces end it before the
            // bookings further down, which have to succeed.
            RefusedWrites refused(service, "UPDATE", "Invoices", "trips locked");
            window->ProcessPaymentAction("CCPURCH");
        }
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        // One message has to name both approvals. The clerk then sees that both cards were charged
        // although neither amount is on the invoice.
        const QString shown = msgbox::ShownPrompts()[0];
        QVERIFY2(shown.contains("60.00 (approval APP-C) was approved")
                && shown.contains("30.00 (approval APP-D) was approved"),
            qPrintable(shown));
        const QString receipts
            = QString("SELECT ApprovalCode FROM ARReceipts WHERE InvoiceNum = %1 ORDER BY Amount DESC")
                  .arg(invoice);
        // The refused statement is the update of the trips, yet no receipt remains either, because
        // both belong to one unit that is written whole or not at all. No row found compares equal
        // to an empty QString.
        QCOMPARE(Value(receipts), QString());
        QCOMPARE(Value(QString("SELECT AmtOutstanding FROM Invoices WHERE InvoiceNum = %1").arg(invoice)), "90");
        // Booked again under their numbers, each once.
        qint32 first = window->lngARReceiptNum, second = 7778;
        // A number other than 0 is kept and the receipt booked under it. Tests that pass 0 get a
        // new number written back through the argument.
        ApplyInvoicePayment(invoice, "APP-C", 60.0, first, " ", " ");
        ApplyInvoicePayment(invoice, "APP-D", 30.0, second, " ", " ");
        // The same number a second time must change nothing. A second booking would show as a
        // third receipt.
        ApplyInvoicePayment(invoice, "APP-D", 30.0, second, " ", " ");
        QCOMPARE(Column(receipts), (QStringList{"APP-C", "APP-D"}));
        QCOMPARE(Value(QString("SELECT AmtOutstanding FROM Invoices WHERE InvoiceNum = %1").arg(invoice)), "0");
    }

    // Here the insert of the receipt is refused, where the split card sale has the update of the
    // trips refused. The service's own text has to reach the clerk, and the 75 open on 902 stay as
    // they were.
    void refusedPaymentIsShown()
    {
        list("", "", false);
        window->CustomGrid1->setRow(rowOf(invoiceB));
        terminal = TerminalRecord();
        terminal.payAmount = 5;
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        {
            RefusedWrites refused(service, "INSERT", "ARReceipts", "receipts closed");
            window->ProcessPaymentAction("CASHPURCH");
        }
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].contains("receipts closed"), qPrintable(msgbox::ShownPrompts()[0]));
        QCOMPARE(Value("SELECT AmtOutstanding FROM Invoices WHERE InvoiceNum = 902"), "75");
    }

    void terminalClosedWithoutPayment()
    {
        list("", "", false);
        window->CustomGrid1->setRow(rowOf(invoiceB));
        terminal = TerminalRecord();
        // Counted before and compared after, because earlier tests have left receipts in the
        // table.
        const QString before = Value("SELECT COUNT(*) FROM ARReceipts");
        window->ProcessPaymentAction("CASHPURCH");
        QCOMPARE(terminal.openings, 1);
        QCOMPARE(Value("SELECT COUNT(*) FROM ARReceipts"), before);
        // By now 901, 904 and 908 are paid, so 902 is the one open invoice. A test added before
        // this one that leaves an invoice open changes the expected list.
        QCOMPARE(listed(), (QStringList{"902"}));
    }

    // Books one card receipt that stands and one cash receipt that is voided, then tries both in
    // the receipts list. The voided one must leave the list open, the standing one must be taken
    // over by the window.
    void receiptsListChoosesAndRefusesVoided()
    {
        qint32 card = 0, cash = 0;
        // This global holds the choice made in the overpayment dialog; cleared so that no earlier
        // choice affects the bookings here.
        gstrOverageReason.clear();
        ApplyInvoicePayment(invoiceB, "APP7", 10.0, card, "4111-1111-1111-4242", "1228");
        ApplyInvoicePayment(invoiceB, "Cash", 5.0, cash, " ", " ");
        VoidInvoicePayment(invoiceB, "Cash", 5.0, cash);

        list("", "", false);
        window->CustomGrid1->setRow(rowOf(invoiceB));
        QMap<QString, QStringList> shown;
        // Captures by reference are fine: the handler runs inside the ProcessPaymentAction call
        // below, while these locals still exist.
        OnNextModal([&](QDialog* dialog) {
            auto* grid = dialog->findChild<Tessalin*>("CustomGrid1");
            // All rows are copied before any is double-clicked, because choosing a standing
            // receipt ends the list. Columns 4, 6, 7 and 8 hold amount, state, masked card number
            // and expiry.
            for (int r = 1; r < grid->Rows(); ++r)
                shown[grid->TextMatrix(r, 2)] = {grid->TextMatrix(r, 4), grid->TextMatrix(r, 6),
                    grid->TextMatrix(r, 7), grid->TextMatrix(r, 8)};
            // The voided one is refused, the standing one chosen.
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 2) == QString::number(cash)) {
                    grid->setRow(r);
                    emit grid->DblClick();
                }
            // A failing check in here leaves just the handler, not the test function.
            QVERIFY(dialog->isVisible());
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 2) == QString::number(card)) {
                    grid->setRow(r);
                    emit grid->DblClick();
                }
        });
        window->ProcessPaymentAction("RECEIPTS");
        // Each amount with its cents, as every money column shows it; a cash receipt holds no card.
        QCOMPARE(shown.value(QString::number(card)), (QStringList{"10.00", " ", "**** **** **** 4242", "1228"}));
        QCOMPARE(shown.value(QString::number(cash)), (QStringList{"5.00", "VOIDED", "", ""}));
        // Choosing a receipt puts its number and amount into the window's fields, from which a
        // following action can work.
        QCOMPARE(window->lngARReceiptNum, card);
        QCOMPARE(window->dblARReceiptAmount, 10.0);
    }

    void printedReceiptLines_data()
    {
        QTest::addColumn<QString>("approval");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("card") << "APP7"
                              << QStringList{"Date: \t\t08/03/2026", "", "Card:      **** **** **** 4242",
                                     "Approval:      APP7", "Receipt:   1001"};
        // The masked card number is passed for this row too but must not be printed. The card line
        // then says Cash, and the receipt number moves up to the approval line.
        QTest::newRow("cash") << "Cash"
                              << QStringList{"Date: \t\t08/03/2026", "", "Card:      Cash", "Approval:   1001"};
    }
    void printedReceiptLines()
    {
        QFETCH(QString, approval);
        QFETCH(QStringList, lines);
        QCOMPARE(ReceiptTransactionLines("1001", approval, "**** **** **** 4242", "08/03/2026"), lines);
    }

    // Fill turns the string fields into label texts, so the fields have to be set before it and
    // the labels read after it.
    void printedReceiptToPdf()
    {
        frmPrintARReceipt receipt;
        receipt.strPrintReceiptNum = "1001";
        receipt.strPrintApprovalCd = "APP7";
        receipt.strPrintAmount = "10.00";
        receipt.strPrintCCNum = "**** **** **** 4242";
        receipt.strPrintDate = "08/03/2026";
        receipt.Fill();
        QCOMPARE(receipt.lblPurchaseOrVoid->text(), "PURCHASE");
        QCOMPARE(receipt.lblAmount->text(), "Amount: $10.00");
        QTemporaryDir dir;
        QPrinter printer;
        // PDF output needs no installed printer. The file goes to a temporary directory that is
        // removed when the test ends.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("receipt.pdf"));
        QVERIFY(receipt.PrintTo(printer));
        QVERIFY(QFileInfo(dir.filePath("receipt.pdf")).size() > 0);
    }

    // A double click on an invoice opens its saved document and has it generated first when there
    // is none. Three cases follow on the same invoice, and the counter runs on through them, so 1,
    // 2 and 3 mean one generation per double click.
    void documentOpened()
    {
        list("", "", false);
        window->CustomGrid1->setRow(rowOf(invoiceB));
        int generated = 0;
        QVariantList asked;
        // Stands in for the real generator: it writes a small file where the saved workbook is
        // expected and returns the path, so that the window finds something to open.
        RegisterCommand("GenerateInvoiceDocument", [&](const QVariantList& arguments) {
            ++generated;
            asked = arguments;
            return QVariant(testenv::WriteFile(SavedInvoicePath("902", ".xlsx"), "book"));
        });
        // Records what would be opened, so a test can check the document without starting a
        // program for it.
        launcher::Recording launches;
        // Never saved: made once, then the workbook opened.
        emit window->CustomGrid1->DblClick();
        QCOMPARE(generated, 1);
        QCOMPARE(asked, (QVariantList{"I", invoiceB, "DISPLAY"}));
        QCOMPARE(launches.launches().size(), 1);
        QCOMPARE(launches.launches()[0].document.toLocalFile(), SavedInvoicePath("902", ".xlsx"));

        // A generation that leaves nothing: said once, no second generation.
        QFile::remove(SavedInvoicePath("902", ".xlsx"));
        // Registering the name again takes the place of the handler above. False instead of a path
        // means no document was made.
        RegisterCommand("GenerateInvoiceDocument", [&](const QVariantList&) {
            ++generated;
            return QVariant(false);
        });
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        emit window->CustomGrid1->DblClick();
        QCOMPARE(generated, 2);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        // Still the one launch of the first case: nothing is opened when no file came out.
        QCOMPARE(launches.launches().size(), 1);

        // The invoice cancelled on another station since the list was read: its document
        // cannot be made, and the clerk is told so; the window stays usable.
        RegisterCommand("GenerateInvoiceDocument", [&](const QVariantList&) -> QVariant {
            ++generated;
            // The error is thrown through the command into the window, which has to turn it into a
            // message. The text given here ends up after the window's own sentence in that
            // message.
            throw VbError(10042, "No trip carries invoice number 902.");
        });
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        emit window->CustomGrid1->DblClick();
        QCOMPARE(generated, 3);
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "<<" + SavedInvoicePath("902", ".pdf")
                + ">> no longer exists.  Action aborted.\n\nNo trip carries invoice number 902." });
        QCOMPARE(msgbox::Shown().first().title, QString("Error"));
        QVERIFY(window->isEnabled());
    }

    // A void is limited by the chosen receipt, not by what the invoice has been paid. With 20 and
    // 30 paid and 50 asked for at the terminal, 20 are taken back and 50 - 20 = 30 stay paid.
    void cashVoidCappedAtItsReceipt()
    {
        const qint32 invoice = 905;
        AddDatedInvoice("ACC1", invoice, 100);
        qint32 small = 0, large = 0;
        gstrOverageReason.clear();
        ApplyInvoicePayment(invoice, "Cash", 20.0, small, " ", " ");
        ApplyInvoicePayment(invoice, "Cash", 30.0, large, " ", " ");
        choose("ACC1", invoice);
        // Has to come before the action, since the receipts list opens inside it.
        chooseReceipt(small);
        terminal = TerminalRecord();
        terminal.payAmount = 50; // the clerk voids the whole paid total
        window->ProcessPaymentAction("CASHVOID");
        QCOMPARE(terminal.transType, "CASHVOID");
        QCOMPARE(terminal.amount, "20.00");
        QCOMPARE(Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(small)), "VOIDED");
        // Only the 20 of the chosen receipt came back off the trip.
        QCOMPARE(vb::Val(Value("SELECT AmtPaid FROM Invoices WHERE InvoiceNum = 905")), 30.0);
    }

    // 220.00 in cash, 50.00 of it given back: the receipts list shows the receipt as it was
    // taken and the 50.00 as a row of its own; the row given back is no receipt to void, and
    // the receipt's next Cash Void offers the 170.00 it stands for, taking the row along.
    void cashPartVoidShowsItsOwnRow()
    {
        // Paid in full, the invoice is chosen among the paid ones too.
        const auto paidToo = [this](qint32 number) {
            list("ACC1", "", true);
            window->CustomGrid1->setRow(rowOf(number));
        };
        const qint32 invoice = 909;
        AddDatedInvoice("ACC1", invoice, 220);
        qint32 receipt = 0;
        gstrOverageReason.clear();
        ApplyInvoicePayment(invoice, "Cash", 220.0, receipt, " ", " ");
        paidToo(invoice);
        chooseReceipt(receipt);
        terminal = TerminalRecord();
        // Less than the receipt's 220.00, which makes this a part void: the receipt stays, and the
        // money given back gets a row of its own.
        terminal.payAmount = 50;
        msgbox::ClearShown();
        window->ProcessPaymentAction("CASHVOID");
        QCOMPARE(terminal.amount, "220.00");
        const QString givenBack = GivenBackRow(invoice, receipt);
        // The new row takes the next free number, so it must be higher than the receipt's. A
        // missing row reads as 0 and fails here as well.
        QVERIFY2(givenBack.toInt() > receipt, qPrintable(givenBack));

        // The void has changed the invoice, so the list is read again and the row chosen anew
        // before the next action.
        paidToo(invoice);
        QMap<QString, QStringList> shown;
        bool stayedOpen = false;
        OnNextModal([&](QDialog* dialog) {
            auto* grid = dialog->findChild<Tessalin*>("CustomGrid1");
            for (int r = 1; r < grid->Rows(); ++r)
                shown[grid->TextMatrix(r, 2)]
                    = { grid->TextMatrix(r, 3), grid->TextMatrix(r, 4), grid->TextMatrix(r, 6) };
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 2) == givenBack) {
                    grid->setRow(r);
                    emit grid->DblClick();
                }
            // Noted now and checked after the call. A failing check at this point would leave the
            // handler before reject and the list would stay open.
            stayedOpen = dialog->isVisible();
            SaveWindowScreen(dialog, "receipts-givenback");
            // Closes the list without a choice, so that ProcessPaymentAction can return.
            dialog->reject();
        });
        // A fresh record brings openings back to 0; the check below can then show that no terminal
        // came up.
        terminal = TerminalRecord();
        window->ProcessPaymentAction("CASHVOID");
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.value(QString::number(receipt)).value(1), "220.00");
        QCOMPARE(shown.value(QString::number(receipt)).value(2), " ");
        // Given back today, the day it was taken here.
        QVERIFY(!shown.value(QString::number(receipt)).value(0).isEmpty());
        // The row carries the negative amount and, in the state column, the word RETURN with the
        // number of the receipt it belongs to.
        QCOMPARE(shown.value(givenBack),
            (QStringList { shown.value(QString::number(receipt)).value(0), "-50.00",
                "RETURN " + QString::number(receipt) }));
        QVERIFY(stayedOpen);
        QCOMPARE(terminal.openings, 0);
        QVERIFY2(msgbox::ShownPrompts().join(' ').contains("is money given back of receipt"),
            qPrintable(msgbox::ShownPrompts().join(' ')));

        paidToo(invoice);
        chooseReceipt(receipt);
        terminal = TerminalRecord();
        // More than the receipt still stands for. It offers 220 - 50 = 170, and the void takes
        // back no more than that, so the paid amount ends at 0 and not below.
        terminal.payAmount = 220;
        window->ProcessPaymentAction("CASHVOID");
        QCOMPARE(terminal.amount, "170.00");
        // Voiding the rest marks the row of the 50.00 as well, so the two rows no longer count
        // separately.
        QCOMPARE(Column(QString("SELECT Voided FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice)),
            (QStringList { "VOIDED", "VOIDED" }));
        QCOMPARE(vb::Val(Value(QString("SELECT AmtPaid FROM Invoices WHERE InvoiceNum = %1")
                                   .arg(invoice))),
            0.0);
    }

    // What a listed row prints: a receipt as listed; money given back as a slip titled with
    // the receipt it was given back on, the amount without its sign.
    void listedRowPrints_data()
    {
        // The columns are the two cell texts of a listed row and the two texts expected from them.
        // A standing receipt has a single blank as its state, not an empty text, and its kind is a
        // blank too.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("voided");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("printed");
        QTest::newRow("standing") << "220.00"
                                  << " "
                                  << " "
                                  << "220.00";
        QTest::newRow("voided") << "220.00"
                                << "VOIDED"
                                << "VOIDED"
                                << "220.00";
        // The receipt number is taken out of the state text: "RETURN 1000" becomes the title
        // "GIVEN BACK ON RECEIPT 1000", and -50.00 prints as 50.00.
        QTest::newRow("given back") << "-50.00"
                                    << "RETURN 1000"
                                    << "GIVEN BACK ON RECEIPT 1000"
                                    << "50.00";
    }
    void listedRowPrints()
    {
        QFETCH(QString, amount);
        QFETCH(QString, voided);
        QFETCH(QString, kind);
        QFETCH(QString, printed);
        // Works on the two texts alone, so these cases need no window and no booked receipt.
        const ListedReceiptPrint print = ListedReceiptPrintOf(amount, voided);
        QCOMPARE(print.kind, kind);
        QCOMPARE(print.amount, printed);
    }

    // PRINT RECEIPT on the row of a part cash void: the slip of the money given back, on
    // the receipt it names, never a receipt of a negative amount.
    void printedGiveBackNamesItsReceipt()
    {
        const qint32 invoice = 911;
        AddDatedInvoice("ACC1", invoice, 220);
        qint32 receipt = 0;
        gstrOverageReason.clear();
        ApplyInvoicePayment(invoice, "Cash", 220.0, receipt, " ", " ");
        list("ACC1", "", true);
        window->CustomGrid1->setRow(rowOf(invoice));
        chooseReceipt(receipt);
        terminal = TerminalRecord();
        terminal.payAmount = 50;
        window->ProcessPaymentAction("CASHVOID");
        const QString givenBack = GivenBackRow(invoice, receipt);
        QVERIFY2(givenBack.toInt() > receipt, qPrintable(givenBack));

        list("ACC1", "", true);
        window->CustomGrid1->setRow(rowOf(invoice));
        QStringList printed;
        // Two dialogs open one inside the other, first the receipts list and from its print button
        // the slip. The handler for the slip is therefore registered within the first one, just
        // before the button is clicked.
        OnNextModal([&](QDialog* dialog) {
            auto* grid = dialog->findChild<Tessalin*>("CustomGrid1");
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 2) == givenBack)
                    grid->setRow(r);
            // Ticked so that the slip comes up as a dialog the inner handler can read.
            dialog->findChild<QCheckBox*>("chkViewOnScreen")->setChecked(true);
            OnNextModal([&](QDialog* slip) {
                auto* shown = qobject_cast<frmPrintARReceipt*>(slip);
                // If another dialog comes up, printed stays empty and the check after the action
                // fails.
                if (!shown)
                    return;
                printed = shown->PrintedLines();
                SaveWindowScreen(slip, "receipt-givenback");
            });
            dialog->findChild<QPushButton*>("cmdPrintReceipt")->click();
        });
        terminal = TerminalRecord();
        window->ProcessPaymentAction("RECEIPTS");
        QVERIFY2(printed.contains("GIVEN BACK ON RECEIPT " + QString::number(receipt))
                && printed.contains("Amount: $50.00") && !printed.join(' ').contains("-50"),
            qPrintable(printed.join(" | ")));
    }

    // A payment taken in the trip editor is a receipt of its trip: once the trip is invoiced
    // it is listed with the invoice's receipts, and a Cash Void gives it back off the trip,
    // whole or in part; the invoice's books hold before and after.
    void tripReceiptIsVoidedUnderItsInvoice_data()
    {
        // The receipt is over 25.00, so 25 voids it whole and 10 leaves 15 paid.
        QTest::addColumn<double>("givenBack");
        QTest::newRow("whole") << 25.0;
        QTest::newRow("in part") << 10.0;
    }
    void tripReceiptIsVoidedUnderItsInvoice()
    {
        QFETCH(double, givenBack);
        // The slot runs once per data row, and the static counter gives each run a new invoice
        // number, 931 and 932.
        static qint32 invoice = 930;
        ++invoice;
        // No invoice number is set, since the payment is taken while the trip is not yet invoiced.
        // AddTrip returns the order number, by which the trip is addressed until then.
        Trip t;
        t.paid = 25;
        t.paidYN = "PARTIAL";
        const qint32 order = AddTrip("ACC1", t);
        // As the trip editor's save books it.
        const EditorPayment payment { 2500, NextReceiptNum() };
        // The payment's amount is in cents: 2500 is the same 25 already on the trip as paid.
        // Receipt and trip have to agree, or the check of the books reports the invoice.
        Run(TripReceiptInsertSQL(order, payment));
        Run(TripPaymentTrailSQL(order, payment));
        // Invoicing comes after the receipt is written, in the order of real work. The receipt has
        // to be found under the invoice although it was booked for the order.
        Run(QString("UPDATE Invoices SET InvoiceNum = %1 WHERE OrderNum = %2").arg(invoice).arg(order));
        dateInvoice(invoice);
        const auto faults = [] {
            QStringList of;
            // Keeps to the faults of this invoice, so that leftovers of other tests do not count.
            for (const QString& fault : books::ReceiptsAgainstTrips())
                if (fault.startsWith(QString("invoice %1:").arg(invoice)))
                    of << fault;
            return of.join("; ");
        };
        // Checked before the void too, so that a fault found afterwards is known to come from the
        // void and not from the setup.
        QVERIFY2(faults().isEmpty(), qPrintable(faults()));
        choose("ACC1", invoice);
        chooseReceipt(payment.receiptNum);
        terminal = TerminalRecord();
        terminal.payAmount = givenBack;
        window->ProcessPaymentAction("CASHVOID");
        // Offered the trip's receipt as listed.
        QCOMPARE(terminal.amount, "25.00");
        QCOMPARE(vb::Val(Value(QString("SELECT AmtPaid FROM Invoices WHERE OrderNum = %1").arg(order))),
            25 - givenBack);
        // Only a void of the full 25 marks the receipt; after a part void it stands, with a blank
        // as its state.
        QCOMPARE(Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(payment.receiptNum)),
            givenBack == 25 ? "VOIDED" : " ");
        QVERIFY2(faults().isEmpty(), qPrintable(faults()));
    }

    // A void gives back only a receipt of its own kind, for that receipt's amount; the
    // other kind is refused before the terminal opens.
    void voidOfItsOwnKind_data()
    {
        // An empty text in told means the void is carried out. Otherwise it is the part of the
        // message the refusal must contain.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("cardReceipt");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<double>("openAfter");
        // Of 84, 30 are paid by card and 20 in cash, which leaves 34 open. A refused void keeps
        // the 34; the cash void that goes through raises it to 54.
        QTest::newRow("cash void of the card receipt") << "CASHVOID" << true
            << "is a card receipt" << "" << 34.0;
        QTest::newRow("card void of the cash receipt") << "CCVOID" << false
            << "is a cash receipt" << "" << 34.0;
        QTest::newRow("cash void of the cash receipt") << "CASHVOID" << false << "" << "20.00" << 54.0;
    }
    void voidOfItsOwnKind()
    {
        QFETCH(QString, action);
        QFETCH(bool, cardReceipt);
        QFETCH(QString, told);
        QFETCH(QString, offered);
        QFETCH(double, openAfter);
        static qint32 next = 920;
        const qint32 invoice = next++;
        AddDatedInvoice("ACC2", invoice, 84);
        qint32 card = 0, cash = 0;
        gstrOverageReason.clear();
        ApplyInvoicePayment(invoice, "APP9", 30.0, card, "4111-1111-1111-4242", "1228");
        ApplyInvoicePayment(invoice, "Cash", 20.0, cash, " ", " ");
        const qint32 chosen = cardReceipt ? card : cash;
        choose("ACC2", invoice);
        chooseReceipt(chosen);
        terminal = TerminalRecord();
        terminal.payAmount = 20;
        msgbox::ClearShown();
        // Queued just for the refusals, so that no unused answer is left for a later message.
        if (!told.isEmpty())
            msgbox::QueueAnswer(vbOK);
        window->ProcessPaymentAction(action);
        const QString voided = QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1");
        if (!told.isEmpty()) {
            QCOMPARE(terminal.openings, 0);
            QCOMPARE(msgbox::ShownPrompts().size(), 1);
            QVERIFY2(msgbox::ShownPrompts()[0].contains(told), qPrintable(msgbox::ShownPrompts()[0]));
        } else {
            QCOMPARE(terminal.amount, offered);
        }
        // Trimmed, because a standing receipt holds a blank in this column. The card receipt must
        // stand in all three cases.
        QCOMPARE(Value(voided.arg(card)).trimmed(), QString());
        QCOMPARE(Value(voided.arg(cash)).trimmed(), QString(told.isEmpty() ? "VOIDED" : ""));
        // The list shows the invoice with what is open now.
        const int row = rowOf(invoice);
        QVERIFY(row > 0);
        QCOMPARE(window->CustomGrid1->TextMatrix(row, 4), money::FormattedWithZero(openAfter));
    }

    // A part payment keeps the invoice listed, chosen, with its new open amount in cents.
    void partPaymentStaysListed_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("openAfter");
        // 304.70 - 50 = 254.70, and in the row below 304.70 - 100 = 204.70. The odd cents show
        // that the list rounds and formats the rest correctly.
        QTest::newRow("cash") << "CASHPURCH" << 50.0 << "254.70";
        QTest::newRow("card") << "CCPURCH" << 100.0 << "204.70";
    }
    void partPaymentStaysListed()
    {
        QFETCH(QString, action);
        QFETCH(double, paid);
        QFETCH(QString, openAfter);
        // Each run takes two numbers, this one and the one 100 higher, so 940 and 1040, then 941
        // and 1041. Keep both ranges free when adding tests.
        static qint32 next = 940;
        const qint32 invoice = next++;
        AddDatedInvoice("ACC2", invoice, 304.70);
        // A second open invoice of the account, which the payment must leave in the list.
        AddDatedInvoice("ACC2", invoice + 100, 20);
        choose("ACC2", invoice);
        QCOMPARE(window->CustomGrid1->TextMatrix(rowOf(invoice), 3), "304.70");
        terminal = TerminalRecord();
        terminal.payAmount = paid;
        terminal.approval = action == "CCPURCH" ? "APP-P" : "Cash";
        // A card sale is booked from the first card's amount and a cash payment from payAmount.
        // Both are set, so one body serves both actions.
        terminal.first = paid;
        window->ProcessPaymentAction(action);
        QCOMPARE(terminal.openings, 1);
        const int row = rowOf(invoice);
        QVERIFY(row > 0);
        // The paid invoice has to stay the chosen one, so that a further action works on it
        // without a new click.
        QCOMPARE(window->CustomGrid1->Row(), row);
        QCOMPARE(window->CustomGrid1->TextMatrix(row, 4), openAfter);
        QVERIFY(rowOf(invoice + 100) > 0);
    }

    // Option is the index of the radio button to check, and -1 checks none.
    void overpaymentChoice_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("choice");
        QTest::newRow("credit") << 0 << false << "ACCOUNTCREDIT";
        QTest::newRow("surcharge") << 1 << false << "CCSURCHARGE";
        QTest::newRow("OK without an option") << -1 << false << "";
        // An option is checked here as well, which shows that Cancel wins over it.
        QTest::newRow("cancel") << 0 << true << "CANCEL";
    }
    void overpaymentChoice()
    {
        QFETCH(int, option);
        QFETCH(bool, cancel);
        QFETCH(QString, choice);
        // Emptied first, so that the empty result of OK without an option comes from the dialog
        // and not from an earlier run.
        gstrOverageReason.clear();
        // The dialog is never shown; its buttons are clicked directly and the result is read from
        // the global.
        frmOverageReason dialog;
        if (option >= 0)
            dialog.optOverageExplanation[option]->setChecked(true);
        (cancel ? dialog.cmdCancel : dialog.cmdOK)->click();
        QCOMPARE(gstrOverageReason, choice);
    }

    // Uses a payments window of its own inside an MDI area, because the reload hangs on the
    // activation of a subwindow. The invoice is added while the other subwindow is active, and no
    // test code calls GetInvoices.
    void activationReloads()
    {
        QMdiArea area;
        area.resize(1280, 800);
        // Not deleted here: the area takes the widget into a subwindow of its own and deletes it
        // when it goes.
        auto* payments = new frmReceivePayment;
        QMdiSubWindow* frame = area.addSubWindow(payments);
        QMdiSubWindow* other = area.addSubWindow(new QWidget);
        area.show();
        frame->show();
        other->show();
        // The other subwindow must be active first, or activating the payments one later would be
        // no change and reload nothing.
        area.setActiveSubWindow(other);
        const int before = payments->CustomGrid1->Rows();
        Trip t;
        t.invoice = 906;
        AddTrip("ACC1", t);
        area.setActiveSubWindow(frame);
        QCOMPARE(payments->CustomGrid1->Rows(), before + 1);
    }

    // Leads from the invoice to its account's vault ID, here 902 to ACC2. An unknown invoice gives
    // an empty text and no error.
    void vaultIdLookUp()
    {
        QCOMPARE(GetInvoiceVaultID(invoiceB), "V123");
        QCOMPARE(GetInvoiceVaultID(99999), "");
    }

    // The service refuses the trip change of the payment's unit and is killed there: nothing
    // of it is written, the clerk is told so, and paid again through the window once the
    // service runs, it is booked once.
    void cutOffPaymentFinishedBeforeTheNext()
    {
        const qint32 invoice = 907;
        AddDatedInvoice("ACC1", invoice, 100);
        choose("ACC1", invoice);
        terminal = TerminalRecord();
        terminal.payAmount = 100;
        msgbox::ClearShown();
        {
            // The update of the trip is refused after the window has taken a receipt number, so
            // the message can name a receipt that was never written.
            RefusedWrites refused(service, "UPDATE", "Invoices", "service stopping");
            window->ProcessPaymentAction("CASHPURCH");
            // Ends the process without an orderly stop. What the books hold after the next start
            // is then what had really been written.
            service.kill();
        }
        const qint32 receipt = window->lngARReceiptNum;
        QCOMPARE(terminal.openings, 1);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].contains(
                     QString("Receipt %1 of invoice %2 was not written").arg(receipt).arg(invoice))
                && msgbox::ShownPrompts()[0].contains("service stopping"),
            qPrintable(msgbox::ShownPrompts()[0]));
        // Started on the same data directory; an empty one would show 0 receipts whatever had
        // happened before.
        QVERIFY(service.start(service.dataDir()));
        const QString receipts
            = QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice);
        const QString paid
            = QString("SELECT AmtPaid FROM Invoices WHERE InvoiceNum = %1").arg(invoice);
        QCOMPARE(Value(receipts), "0");
        QCOMPARE(Value(paid), "0");

        // The list is read from the restarted service, and the invoice must still be in it as
        // open.
        choose("ACC1", invoice);
        terminal = TerminalRecord();
        terminal.payAmount = 100;
        msgbox::ClearShown();
        window->ProcessPaymentAction("CASHPURCH");
        QCOMPARE(terminal.openings, 1);
        // No message at all: the second payment goes through as an ordinary one.
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(Value(receipts), "1");
        QCOMPARE(Value(paid), "100");
        // The list was read again: the invoice is paid.
        QCOMPARE(rowOf(invoice), -1);
    }

    // The payment's unit gets no answer (written with its reply lost, or never written): the
    // clerk is told it is not known, and the next action on the invoice sends it again under
    // its own number, found booked or booked now, once; no terminal, no new number.
    void unansweredPaymentIsSentAgainUnderItsNumber_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("toldAgain");
        // The enum value travels as an int, a type that test columns know without being
        // registered.
        const int lost = int(FaultProxy::Point::ReplyLost);
        const int never = int(FaultProxy::Point::BeforeService);
        // The expected wording depends on where the connection broke. With the reply lost the
        // receipt is already there and is found; with the request lost it is written on the second
        // try.
        QTest::newRow("cash, written, its reply lost") << "CASHPURCH" << lost << "had been booked";
        QTest::newRow("cash, never written") << "CASHPURCH" << never << "is booked now";
        QTest::newRow("card, written, its reply lost") << "CCPURCH" << lost << "had been booked";
        QTest::newRow("card, never written") << "CCPURCH" << never << "is booked now";
    }
    void unansweredPaymentIsSentAgainUnderItsNumber()
    {
        QFETCH(QString, action);
        QFETCH(int, point);
        QFETCH(QString, toldAgain);
        // Runs through 960 to 963, one invoice per data row.
        static qint32 next = 960;
        const qint32 invoice = next++;
        AddDatedInvoice("ACC2", invoice, 100);
        choose("ACC2", invoice);
        terminal = TerminalRecord();
        terminal.payAmount = 40;
        terminal.approval = action == "CCPURCH" ? "APP-U" : "Cash";
        terminal.first = 40;
        // Runs the action while one write loses its answer. It returns a description when that
        // could not be arranged, so an empty text means the case really took place.
        const QString lost = RunWithFirstWriteLost(service, FaultProxy::Point(point),
            gstrCompanyID, [&] { window->ProcessPaymentAction(action); }, 2);
        QVERIFY2(lost.isEmpty(), qPrintable(lost));
        // The number to look for later. The second action must book or find the payment under it
        // and not take a new one.
        const qint32 receipt = window->lngARReceiptNum;
        QVERIFY2(msgbox::ShownPrompts().join(' ').contains("not known"),
            qPrintable(msgbox::ShownPrompts().join(" | ")));

        choose("ACC2", invoice);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        window->ProcessPaymentAction(action);
        // The record was deliberately not reset, so 1 is still the opening of the first action and
        // the second one opened nothing.
        QCOMPARE(terminal.openings, 1);
        const QString told = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(told.contains(toldAgain) && told.contains(QString("receipt %1").arg(receipt)),
            qPrintable(told));
        // One row of 40 under the first number in all four cases; a payment booked twice would
        // show as a second row or as 80 paid below.
        QCOMPARE(Column(QString("SELECT ReceiptNum & ' ' & Amount FROM ARReceipts WHERE "
                                "InvoiceNum = %1")
                            .arg(invoice)),
            QStringList { QString("%1 40").arg(receipt) });
        QCOMPARE(vb::Val(Value(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                   .arg(invoice))),
            40.0);
        // Nothing is kept any more: the next payment opens the terminal.
        choose("ACC2", invoice);
        // The terminal comes up but pays nothing, so the count goes to 2 and the books stay as
        // they are.
        terminal.payAmount = 0;
        window->ProcessPaymentAction(action);
        QCOMPARE(terminal.openings, 2);
    }

    // Last: the service restarts with a row limit of 2. The paid list of every account is
    // counted first and never asked for whole, and says how to narrow it; one account's
    // paid invoices still list.
    void paidInvoicesPastOneListAreCountedFirst()
    {
        // The limit is changed while the service is down and takes effect with the start below.
        service.stop();
        installation::SetValue("DataService", "RowLimit", 2);
        // Runs however the test ends, also when a failing check leaves it early, so the small
        // limit does not stay in the settings.
        auto restore = qScopeGuard([] { installation::SetValue("DataService", "RowLimit", 32767); });
        QVERIFY(service.start(service.dataDir()));
        // A count comes back as a single row, so this query itself fits under the limit of 2.
        const qint64 invoices
            = Value("SELECT Count(*) FROM (SELECT DISTINCT InvoiceNum FROM Invoices WHERE "
                    "InvoiceNum > 0)").toLongLong();
        QVERIFY(invoices > 2);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        list("", "", true);
        // The text has to give both figures, the number of invoices asked for and the limit, along
        // with the two ways to narrow the list.
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { QString("The %1 invoices asked for are more than one list shows (2). "
                                  "Type an Account ID, or the invoice number to start from in "
                                  "Skip to Invoice #, then choose GET INVOICES again.")
                              .arg(invoices) });
        QCOMPARE(window->lblNumberOfInvoicesB->text(), QString("0"));
        QCOMPARE(window->CustomGrid1->TextMatrix(0, 1), QString("Invoice #"));
        // Starting from the highest invoice number leaves exactly one invoice, which is within the
        // limit, so the same list now loads without a message.
        const QString last = Value("SELECT Max(InvoiceNum) FROM Invoices");
        msgbox::ClearShown();
        list("", last, true);
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(window->lblNumberOfInvoicesB->text(), QString("1"));
    }

    // Runs after the last test and before the service member is destroyed, so the windows are
    // unloaded while the fixture still exists.
    void cleanupTestCase()
    {
        UnloadAllWindows();
    }
};

TAVELLE_TEST_MAIN(TestReceivePayment)
#include "tst_receivepayment.moc"

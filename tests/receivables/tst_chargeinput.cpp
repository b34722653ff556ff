/*
 * Drives the payment terminal window against the local card processor, a test data service and a
 * mail server, then checks the processor's calls, the books, the window's fields and the mail.
 * Each test makes a fresh account with a vault card and a 50.00 invoice, and selects it in the one
 * receive payments window they all share. Sales open the terminal as a modal dialog through that
 * window's payment action; other tests load the terminal directly and set its transaction type and
 * amount by property. Call log, clock and window fields outlive a test, so tests clear or set what
 * they rely on.
 */
#include "../invoicing/invoicingfixture.h"
#include "Tessalin.h"
#include "boxscreen.h"
#include "cardprocessor.h"
#include "frmChargeInput.h"
#include "frmReceivePayment.h"
#include "globals.h"
#include "httpclient.h"
#include "modDateFunctions.h"
#include "modMailLog.h"
#include "modStoredSettings.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "programfolder.h"
#include "receivableswindows.h"
#include "smtpserverfixture.h"
#include "testenv.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The options window and the tests' own vault calls share this connection, so a card saved
// directly by a test and a sale made by the terminal are meant for the same processor.
const QString kTerminalConnection = "IP|127.0.0.1|26";

// The object names are the contract here: the window is a plain QWidget, so its fields can be
// reached by name only, and a renamed child would not be found. Each child has the window as its
// parent and is deleted with it.
QWidget* MakeOptions()
{
    auto* options = new QWidget;
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItems({"(None)", "X-Charge"});
    // On a combo box that is not editable this picks an entry already in the list, so the entries
    // go in first. Called earlier it would change nothing, and "(None)", the first entry added,
    // would stay current.
    processor->setCurrentText("X-Charge");
    (new QLineEdit(kTerminalConnection, options))->setObjectName("txtXChargeLocalTran");
    (new QLineEdit("$", options))->setObjectName("txtCurrencySymbol");
    (new QLineEdit("Limo Co", options))->setObjectName("txtTitle");
    return options;
}

// A vault entry of the card, as the account editor makes one.
QString VaultCard(const QString& number)
{
    // The entry is queued before the dialog is called, since the dialog takes its card from that
    // queue. What the dialog returns in data goes on to the vault call, which fills id with the
    // token that is stored on the account. These calls land in the processor's log like those of
    // the terminal, so a test that checks calls clears the log after its card is made.
    auto tran = CreateCardTransaction(kXChargeProgId);
    cardprocessor::QueueCardEntry(cardprocessor::EnteredCard{number, "06", "27", "Visa", "J"});
    QString data, u11, u12, masked, type, month, year, u18, u19, u20, id, error, expiry;
    bool entered = false;
    tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked, type,
        month, year, "J", u18, u19, u20, entered);
    tran->XCArchiveVaultAdd(1, kTerminalConnection, "Saving", true, false, data, expiry, " ", "USEEXISTING",
        id, error);
    return id;
}

// The calls of the transaction, without the vault look-ups of the card box.
QList<cardprocessor::Call> TransactionCalls()
{
    // The order of the log is kept, so a test can address a call by its place, as calls[2] for the
    // second sale of a split payment.
    QList<cardprocessor::Call> calls;
    for (const auto& call : cardprocessor::Calls())
        if (call.method != "XCArchiveVaultQuery")
            calls << call;
    return calls;
}

// Comparing the names as one list catches an extra or a missing call as well as a wrong order.
QStringList CallMethods()
{
    QStringList methods;
    for (const auto& call : TransactionCalls())
        methods << call.method;
    return methods;
}

// Counts the terminal's activations that come while a request of the client waits, and
// ends that request once one came: the server drops the connection it never answered,
// whether the connection came before the activation or after it.
class ActivationWhileBusy : public QObject {
public:
    // Neither the window nor the server is owned; both must outlive the probe. Construct it before
    // the request starts, otherwise an early activation goes uncounted.
    ActivationWhileBusy(QWidget* window, QTcpServer* server) : m_window(window), m_server(server)
    {
        window->installEventFilter(this);
        // A connection that comes before any activation is left pending, which keeps the client
        // waiting. One that comes after it finds the drop of the event filter already run, so it
        // has to be ended here.
        connect(server, &QTcpServer::newConnection, this, [this] {
            if (count > 0)
                Drop();
        });
    }
    // Tests read this to make sure the situation really arose; at 0 the checks that follow the
    // request would prove nothing.
    int count = 0;

protected:
    // Sees the window's events before the window does, and takes none of them away.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ActivationChange is sent when a window loses the activation too, so isActiveWindow keeps
        // only the gain. The busy check leaves out activations with no request under way, such as
        // the one of the first show.
        if (watched == m_window && event->type() == QEvent::ActivationChange
            && m_window->isActiveWindow() && httpclient::IsBusy()) {
            ++count;
            // The filter runs ahead of the window's own handling of the event. Dropping the
            // connection right here could end the request before the window reacts to being
            // activated; the zero timer puts it off until the event loop turns again.
            QTimer::singleShot(0, this, [this] { Drop(); });
        }
        // Returning true would swallow the event, and the window would never react to the
        // activation under test.
        return false;
    }

private:
    void Drop()
    {
        // Takes every waiting connection, and does nothing when there is none. The abort closes
        // the socket without a reply, which is what lets the blocked client return.
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            socket->abort();
    }

    // Also compared with the watched object in the filter.
    QWidget* m_window;
    QTcpServer* m_server;
};

} // namespace

// The payment terminal against the local card processor, opened from receive payments.
class TestChargeInput : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Shown once in initTestCase and used by all tests. Its receipt number, approval code and
    // amounts keep their values from one test to the next, so a test that loads the terminal
    // directly sets those it needs.
    frmReceivePayment* window = nullptr;
    // Grows with each invoice made, because the company's data stays for the whole run: a number
    // used twice would mix the receipts of two tests.
    int nextInvoice = 950;

    // A 50.00 invoice of an account whose vault card has that number; its row selected.
    qint32 invoiceFor(const QString& number)
    {
        // The account is named after the invoice, so a test that knows the invoice number can
        // build the account number again, as the mail tests do with 'ACC%1'.
        const QString account = QString("ACC%1").arg(nextInvoice);
        AddAccount(account);
        // VaultCard runs while the arguments are built, so the processor must be installed at this
        // point. Its calls stay in the log after this method returns.
        Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'")
                .arg(VaultCard(number), account));
        Trip t;
        t.invoice = nextInvoice;
        t.amount = 50;
        AddTrip(account, t);
        // The date is a plain yyyymmdd number, here 31 July 2026.
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = 20260731 WHERE InvoiceNum = %1").arg(nextInvoice));
        // The filter has to be set before the invoices are read. The account has one invoice, so
        // after the read row 1 of the grid is that invoice and the payment action works on it.
        window->txtAccountFilter->setText(account);
        window->GetInvoices();
        window->CustomGrid1->setRow(1);
        // Returns the number just used and moves on: the first call gives 950 and leaves 951 for
        // the next.
        return nextInvoice++;
    }

    // Runs the action; the terminal's ACCEPT is clicked once, then the terminal closes.
    frmChargeInput* run(const QString& action, std::function<void(frmChargeInput*)> check)
    {
        // The handler is set up before the action starts, because the action does not return while
        // the modal terminal is open. A QVERIFY that fails inside it leaves the handler only; the
        // failure is recorded, but the calling test goes on.
        OnNextModal([check](QDialog* dialog) {
            auto* terminal = qobject_cast<frmChargeInput*>(dialog);
            QVERIFY(terminal);
            terminal->cmdAccept->click();
            // The terminal's state has to be read in here, after Accept and before the dialog
            // closes.
            check(terminal);
        });
        window->ProcessPaymentAction(action);
        // Callers get no terminal back: by now the dialog has closed, so whatever a test wants
        // from it must be copied out in check.
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When a check in initTestCase fails, Qt Test skips the tests, so they can count on the
        // company and the window being there.
        QVERIFY(StartCompany(service));
        // Tests compare shown prompts with these texts, for instance 91 when the card software is
        // absent.
        SetMessages({{21, "Receivables"}, {79, "Approved"}, {90, "Declined"}, {91, "No card software"},
            {94, "Void declined"}, {95, "Cash"}});
        // The windows are registered before the first one is shown, so that a name asked for while
        // it opens is already known.
        RegisterWindow("frmOptions", [] { return MakeOptions(); });
        RegisterReceivablesWindows();
        window = qobject_cast<frmReceivePayment*>(ShowWindow("frmReceivePayment"));
        QVERIFY(window);
    }

    // Qt Test calls this before each data row too, not just once per test function. It does not
    // reset the fields of the shared window.
    void init()
    {
        cardprocessor::ClearCalls();
        msgbox::ClearShown();
    }

    // The amounts are what stands approved when the terminal has finished, not what a card took on
    // the way. In the reversed row the card takes 30.00 and gives it back, so both amounts are 0.
    void cardSale_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("second"); // second card; "-" none given
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("secondAmount");
        QTest::addColumn<bool>("sendReceipt");
        QTest::addColumn<bool>("acceptEnabled");
        QTest::addColumn<QStringList>("methods");
        // The whole 50.00 is taken at once; Accept goes off so that the same amount cannot be
        // charged a second time.
        QTest::newRow("full approval") << "4111111111111111" << "" << 50.0 << 0.0 << true << false
                                       << QStringList{"XCSale"};
        // Nothing was taken, so Accept stays on for another try and no receipt is to be sent.
        QTest::newRow("declined") << "4000000000000036" << "" << 0.0 << 0.0 << false << true
                                  << QStringList{"XCSale"};
        // The first card takes 30.00 of the 50.00; the remaining 20.00 goes to the card queued for
        // the entry dialog.
        QTest::newRow("split over a second card")
            << "4000000000000051" << "4111111111111111" << 30.0 << 20.0 << true << false
            << QStringList{"XCSale", "CardEntryDialog", "XCSale"};
        // The clerk gives no second card, so the 30.00 already taken is reversed. Nothing is paid,
        // yet Accept ends disabled, unlike after a decline.
        QTest::newRow("no second card: reversed")
            << "4000000000000051" << "-" << 0.0 << 0.0 << false << false
            << QStringList{"XCSale", "CardEntryDialog", "XCReversal"};
    }
    void cardSale()
    {
        QFETCH(QString, number);
        QFETCH(QString, second);
        QFETCH(double, first);
        QFETCH(double, secondAmount);
        QFETCH(bool, sendReceipt);
        QFETCH(bool, acceptEnabled);
        QFETCH(QStringList, methods);
        const qint32 invoice = invoiceFor(number);
        // Removes the calls made while the vault card was created, so that calls[0] below is the
        // sale.
        cardprocessor::ClearCalls();
        // "-" queues an entry without a card, which is the dialog being left. An empty text queues
        // nothing, as those rows never reach the dialog.
        if (second == "-")
            cardprocessor::QueueCardEntry(std::nullopt);
        else if (!second.isEmpty())
            cardprocessor::QueueCardEntry(cardprocessor::EnteredCard{second, "08", "28", "MasterCard", "K"});
        // Read before the sale, so that the difference afterwards is the count of receipt numbers
        // this sale used.
        const int counter = Value("SELECT NextNum FROM NextNumber WHERE Type = 'ReceiptNum'").toInt();
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        // No row expects -1, so if the check below never runs the comparison fails; a start of 0
        // would pass for the declined row.
        double seenFirst = -1, seenSecond = -1;
        bool seenSend = false, seenAccept = false, seenPrint = false;
        QStringList bookedWhileOpen;
        QString openWhileOpen;
        // Capturing by reference works because the action returns only after the terminal has
        // closed, while these locals still live.
        run("CCPURCH", [&](frmChargeInput* t) {
            // Booked as the processor approved, before the clerk closes the terminal.
            bookedWhileOpen = Column(QString("SELECT Amount FROM ARReceipts WHERE InvoiceNum = %1 "
                                             "AND (PendingBooking IS NULL OR PendingBooking = '') "
                                             "ORDER BY Amount DESC").arg(invoice));
            openWhileOpen = Value(
                QString("SELECT Sum(AmtOutstanding) FROM Invoices WHERE InvoiceNum = %1").arg(invoice));
            seenFirst = t->FirstApprovedAmount;
            seenSecond = t->SecondApprovedAmount;
            seenSend = t->bSendPaymentReceipt;
            seenAccept = t->cmdAccept->isEnabled();
            seenPrint = t->cmdPrintReceipt->isEnabled();
        });
        QCOMPARE(CallMethods(), methods);
        QCOMPARE(seenFirst, first);
        QCOMPARE(seenSecond, secondAmount);
        QCOMPARE(seenSend, sendReceipt);
        QCOMPARE(seenAccept, acceptEnabled);
        // Print is the opposite of Accept in each row, the reversed one included.
        QCOMPARE(seenPrint, !acceptEnabled);
        const auto calls = TransactionCalls();
        const QString receipt = QString::number(window->lngARReceiptNum);
        // Arguments 6 to 10 are the receipt number, the vault token, the expiry, a field left
        // empty for the card on file, and the amount. The expiry goes out year first: a card
        // entered as 06 and 27 is sent as "2706".
        QCOMPARE(calls[0].arguments.mid(6, 5),
            (QStringList{receipt, Value(QString("SELECT CCVaultAccountID FROM Accounts A, Invoices I WHERE "
                                                "A.AccountID = I.AccountID AND I.InvoiceNum = %1").arg(invoice)),
                "2706", "", "50.00"}));
        // Asked again after the terminal has closed: the same list both times shows that closing
        // it books nothing more.
        const QStringList booked = Column(QString("SELECT Amount FROM ARReceipts WHERE InvoiceNum = %1 "
                                                  "ORDER BY Amount DESC").arg(invoice));
        // Amounts of 0 have no receipt row, so the declined and reversed rows expect an empty
        // list. QString::number writes 30.0 as "30", the form in which the column's text is
        // compared.
        QStringList expected;
        for (double amount : {first, secondAmount})
            if (amount > 0)
                expected << QString::number(amount);
        QCOMPARE(booked, expected);
        QCOMPARE(bookedWhileOpen, expected);
        // With 30 and 20 approved this is 0; after a decline or a reversal the full 50 is still
        // owed.
        QCOMPARE(openWhileOpen, QString::number(50 - first - secondAmount));
        const int raised = Value("SELECT NextNum FROM NextNumber WHERE Type = 'ReceiptNum'").toInt() - counter;
        // Picks the split row. The size is tested first, so methods[2] is read only when it
        // exists.
        if (methods.size() == 3 && methods[2] == "XCSale") {
            // The second card: its own receipt number, the remainder, its token twice.
            QCOMPARE(raised, 2);
            const QStringList a = calls[2].arguments;
            QCOMPARE(a[6], QString::number(window->PartialApprovalReceiptNumber));
            QCOMPARE(a[7], a[9]);
            // The processor gets year and month, "2808", while the window keeps the same expiry
            // month first as "0828".
            QCOMPARE(a[8], QString("2808"));
            // The remainder is passed as "20", without the decimals of the first sale's "50.00";
            // this compares text, not value.
            QCOMPARE(a[10], QString("20"));
            QCOMPARE(window->PartialApprovalCCType, QString("MasterCard"));
            QCOMPARE(window->PartialApprovalCCMasked, QString("XXXX XXXX XXXX 1111"));
            QCOMPARE(window->PartialApprovalCCExpiry, QString("0828"));
        }
        if (methods.last() == "XCReversal")
            // Only what the card took is reversed.
            QCOMPARE(calls.last().arguments[11], QString("30.00"));
        // Holds for the declined row alone. The window is shared, so an empty code also shows that
        // no approval of an earlier row was left standing.
        if (!sendReceipt && methods.size() == 1)
            QVERIFY(window->ApprovalCode.isEmpty());
    }

    // The card the clerk types over the card on file is the card charged; the box and the
    // books hold it masked. Typed text that is no card charges nothing and says so.
    void typedCardIsCharged_data()
    {
        // Spaces in a number are accepted. The refused rows all expect the same message in the
        // log, even the one whose number is good but whose expiry is empty.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<bool>("charged");
        QTest::newRow("another card") << "4012 8888 8888 1881" << "0629" << true;
        // The check digit makes the Luhn sum a multiple of 10: the number ending in 1881 adds up
        // to 90, this one to 91.
        QTest::newRow("its check digit wrong") << "4012888888881882" << "0629" << false;
        QTest::newRow("no expiry") << "4012888888881881" << "" << false;
        QTest::newRow("a name, no number") << "Visa of Mr Lee" << "0629" << false;
    }
    void typedCardIsCharged()
    {
        QFETCH(QString, number);
        QFETCH(QString, expiry);
        QFETCH(bool, charged);
        // The account has a good card on file, so a refused entry that fell back to it would show
        // up as a sale.
        invoiceFor("4111111111111111");
        cardprocessor::ClearCalls();
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        QString shown, log;
        // The run helper clicks Accept straight away; here the card has to be typed first, so the
        // handler is written out.
        OnNextModal([&](QDialog* dialog) {
            auto* terminal = qobject_cast<frmChargeInput*>(dialog);
            QVERIFY(terminal);
            terminal->txtCC->setText(number);
            terminal->txtCCExpiry->setText(expiry);
            terminal->cmdAccept->click();
            shown = terminal->txtCC->text();
            log = terminal->txtLog->toPlainText();
            if (charged)
                SaveWindowScreen(terminal, "chargeinput-approved");
        });
        window->ProcessPaymentAction("CCPURCH");
        // Only sales are of interest, since a typed card may need other processor calls before it
        // can be charged.
        QList<cardprocessor::Call> sales;
        for (const auto& call : TransactionCalls())
            if (call.method == "XCSale")
                sales << call;
        if (!charged) {
            QVERIFY(sales.isEmpty());
            QVERIFY2(log.contains("Nothing was charged: Credit Card # holds no card number"), qPrintable(log));
            return;
        }
        QCOMPARE(sales.size(), 1);
        // Argument 7 is a vault token, so the sale names the card by its token and not by its
        // number.
        QVERIFY2(sales[0].arguments[7].startsWith("CD"), qPrintable(sales[0].arguments[7]));
        QCOMPARE(shown, QString("XXXX XXXX XXXX 1881"));
        QCOMPARE(window->strCC, shown);
        // The status tells what was charged and on which card, by its last four digits only.
        QVERIFY2(log.contains("50.00 on the card ending 1881)"), qPrintable(log));
        // The first four digits must not show up in the log in any form, spaced or not.
        QVERIFY(!log.contains("4012"));
        // Looks the sale up under its receipt number, to compare what the processor recorded with
        // what the terminal sent: 5000 cents for the 50.00, on the same token.
        const auto record = CreateCardTransaction(kXChargeProgId)
                                ->XCLookup("IP|127.0.0.1|26", sales[0].arguments[6]);
        QCOMPARE(record.chargedCents, 5000);
        QCOMPARE(record.saleToken, sales[0].arguments[7]);
        // Reads the vault file as stored on disk: saving the typed card must not leave its number
        // there in plain digits.
        QVERIFY(!testenv::ReadFile(cardprocessor::VaultFile()).contains("4012888888881881"));
    }

    void voidFallsBack()
    {
        invoiceFor("4111111111111111");
        cardprocessor::ClearCalls();
        window->lngARReceiptNum = 4242; // no sale under it: nothing can be given back
        // Loaded instead of run as a dialog, so the test keeps control and can go on after Accept.
        // The transaction type and amount that the payment action would supply must then be set
        // before the click.
        auto* terminal = qobject_cast<frmChargeInput*>(LoadWindow("frmChargeInput"));
        QVERIFY(terminal);
        terminal->setProperty("TransType", "CCVOID");
        terminal->setProperty("Amount", "10.00");
        terminal->txtAmount->setText("10.00");
        terminal->cmdAccept->click();
        // The processor holds no sale of the receipt: the return is refused, nothing is booked.
        QCOMPARE(CallMethods(), (QStringList{"XCLookup", "XCReturn"}));
        QVERIFY(window->ApprovalCode.isEmpty());
        QVERIFY(terminal->txtLog->toPlainText().contains("No sale on this card stands under receipt 4242"));
        QVERIFY(!terminal->cmdPrintReceipt->isEnabled());
        QVERIFY(!terminal->bSendPaymentReceipt);
        terminal->close();
        // A deletion put off with deleteLater waits for the event loop. Sending those events here
        // carries it out before another test loads this window; the pointer must not be used after
        // this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A card void gives back to the card the receipt's sale was charged to, the second card
    // of a split sale too; a void only for the whole of an untouched sale, else a return.
    void cardVoidGoesToTheCardCharged_data()
    {
        // The split sale puts 30.00 on the first card and 20.00 on the second. Only the typed
        // amounts equal to those totals expect XCVoid.
        QTest::addColumn<bool>("secondCard");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("methods");
        QTest::newRow("first card, all of it") << false << "30.00" << QStringList{"XCLookup", "XCVoid"};
        QTest::newRow("first card, part of it") << false << "10.00" << QStringList{"XCLookup", "XCReturn"};
        QTest::newRow("second card, all of it") << true << "20.00" << QStringList{"XCLookup", "XCVoid"};
        QTest::newRow("second card, part of it") << true << "5.00" << QStringList{"XCLookup", "XCReturn"};
    }
    void cardVoidGoesToTheCardCharged()
    {
        QFETCH(bool, secondCard);
        QFETCH(QString, typed);
        QFETCH(QStringList, methods);
        invoiceFor("4000000000000051"); // takes 30.00 of the 50.00
        cardprocessor::QueueCardEntry(cardprocessor::EnteredCard{"4111111111111111", "08", "28", "MasterCard", "K"});
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        // Only the sale itself is wanted, so nothing is checked while the terminal is open.
        run("CCPURCH", [](frmChargeInput*) {});
        QList<cardprocessor::Call> sales;
        for (const auto& call : TransactionCalls())
            if (call.method == "XCSale")
                sales << call;
        // Makes sure that index 1 below exists.
        QCOMPARE(sales.size(), 2);
        const QStringList& sale = sales[secondCard ? 1 : 0].arguments;
        // The second sale carries its token in arguments 7 and 9, the first in 7 only, so each is
        // read from a place where it is known to stand.
        const QString token = secondCard ? sale[9] : sale[7];
        const qint32 receipt = secondCard ? window->PartialApprovalReceiptNumber : window->lngARReceiptNum;
        QCOMPARE(sale[6], QString::number(receipt));

        // The sales were copied out of the log, so clearing it leaves token and receipt intact,
        // and the checks below see the void's calls alone.
        cardprocessor::ClearCalls();
        // Sets the receipt to be voided and its amount, as the terminal works on the window's
        // fields.
        window->lngARReceiptNum = receipt;
        window->dblARReceiptAmount = secondCard ? 20 : 30;
        auto* terminal = qobject_cast<frmChargeInput*>(LoadWindow("frmChargeInput"));
        QVERIFY(terminal);
        terminal->setProperty("TransType", "CCVOID");
        terminal->setProperty("Amount", typed);
        terminal->txtAmount->setText(typed);
        terminal->cmdAccept->click();
        QCOMPARE(CallMethods(), methods);
        // Void and return place receipt, token and amount at the same positions, so one set of
        // checks serves all four rows.
        const QStringList given = TransactionCalls().last().arguments;
        QCOMPARE(given[6], QString::number(receipt));
        QCOMPARE(given[7], token);
        QCOMPARE(given[10], typed);
        QVERIFY(!window->ApprovalCode.isEmpty());
        terminal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void missingProcessorGivesMessage91()
    {
        // The vault card needs the processor, so the invoice is made before the software is taken
        // away.
        invoiceFor("4111111111111111");
        cardprocessor::SetInstalled(false);
        msgbox::QueueAnswer(vbOK);
        // Starts as true, so that false below can come only from the terminal.
        bool send = true;
        run("CCPURCH", [&](frmChargeInput* t) { send = t->bSendPaymentReceipt; });
        // Put back before any check: a failing QCOMPARE leaves the function at once, and the later
        // tests would find no processor.
        cardprocessor::SetInstalled(true);
        QCOMPARE(msgbox::ShownPrompts(), QStringList{"No card software"});
        QVERIFY(!send);
        QVERIFY(window->ApprovalCode.isEmpty());
    }

    void receiptMailOfACashVoid()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        gstrLanguage = "English";
        // The port is known only once the mail server has started, so the settings are saved after
        // that.
        SaveSmtpSettings({"127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0});
        const qint32 invoice = invoiceFor("4111111111111111");
        // The ampersand shows the difference between the two parts of the mail: the HTML must hold
        // it as &amp;, the text part as a bare character. UserDefinedAmount3 = 1 is the account's
        // wish for a receipt, which ticks the box on the terminal.
        Run(QString("UPDATE Accounts SET FirstName = 'Pat & Lee', Email = 'pat@example.com', "
                    "UserDefinedAmount3 = 1 WHERE AccountID = 'ACC%1'").arg(invoice));
        window->lngInvoiceNum = invoice;
        window->lngARReceiptNum = 3131;
        auto* terminal = qobject_cast<frmChargeInput*>(LoadWindow("frmChargeInput"));
        QVERIFY(terminal);
        terminal->setProperty("TransType", "CASHVOID");
        terminal->setProperty("Amount", "50.00");
        terminal->setWindowTitle("Cash Void");
        // The box is filled from the account when the terminal is activated, so the window is
        // shown before the box is read.
        terminal->show();
        QVERIFY(terminal->chkSendPaymentReceipt->isChecked());
        terminal->txtAmount->setText("50");
        terminal->cmdAccept->click();
        const auto mails = smtp.messages();
        QVERIFY2(mails.size() == 1, qPrintable(msgbox::ShownPrompts().join("/") + terminal->txtLog->toPlainText()));
        QCOMPARE(mails[0].to, QStringList{"pat@example.com"});
        QVERIFY(mails[0].subject.startsWith("Limo Co"));
        QVERIFY2(mails[0].html.contains("Pat &amp; Lee Test"), qPrintable(mails[0].html));
        // A void prints its amount in parentheses, with two decimals although "50" was typed.
        QVERIFY(mails[0].html.contains("(50.00)"));
        QVERIFY(mails[0].html.contains("3131"));
        QVERIFY(mails[0].html.contains(QString::number(invoice)));
        QVERIFY(!mails[0].html.contains("%"));
        // The text part is the receipt's text, not its markup.
        QVERIFY2(!mails[0].text.contains('<') && mails[0].text.contains("(50.00)")
                && mails[0].text.contains("Pat & Lee Test"),
            qPrintable(mails[0].text));
        terminal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile log(programfolder::Path(kSmtpLog));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Outcome: SUCCESSFUL"));
    }

    void refusedReceiptMailIsShownAndLogged()
    {
        SmtpServerFixture smtp;
        // The server turns this recipient away, so the connection works but the mail does not go
        // out.
        QVERIFY(smtp.start({.reject = {"pat@example.com"}}));
        gstrLanguage = "English";
        SaveSmtpSettings({"127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0});
        const qint32 invoice = invoiceFor("4111111111111111");
        Run(QString("UPDATE Accounts SET Email = 'pat@example.com', UserDefinedAmount3 = 1 "
                    "WHERE AccountID = 'ACC%1'").arg(invoice));
        // The log may hold entries of an earlier test; without it, the outcome read below belongs
        // to this mail.
        QFile::remove(programfolder::Path(kSmtpLog));
        msgbox::QueueAnswer(vbOK);
        bool send = false;
        run("CASHPURCH", [&](frmChargeInput* t) { send = t->bSendPaymentReceipt; });
        // The flag tells that a receipt was wanted, and stays set although the mail was refused.
        QVERIFY(send);
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QFile log(programfolder::Path(kSmtpLog));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Outcome: UNSUCCESSFUL"));
        // The cash payment itself is booked once.
        QCOMPARE(Column(QString("SELECT Amount FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice)),
            QStringList{"50"});
    }

    // The terminal opened with the data service stopped says so in its log, once.
    void terminalWithoutServiceSaysSo()
    {
        invoiceFor("4111111111111111");
        auto* terminal = qobject_cast<frmChargeInput*>(LoadWindow("frmChargeInput"));
        QVERIFY(terminal);
        terminal->setProperty("TransType", "CASHPURCHASE");
        terminal->setProperty("Amount", "50.00");
        // Stopped only after the invoice is made and the terminal loaded, as both come before the
        // state under test.
        service.stop();
        const QString unreachable
            = "The data service at http://" + service.host() + " cannot be reached.";
        // Each show activates the window and makes it ask the service again, so the message would
        // appear twice if it were written at each failure.
        terminal->show();
        terminal->hide();
        terminal->show(); // a second activation
        QCOMPARE(terminal->txtLog->toPlainText().count(unreachable), 1);
        // Started on the same data directory, so the company and its rows are there again for the
        // tests that follow.
        QVERIFY(service.start(service.dataDir()));
        terminal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        msgbox::ClearShown();
    }

    // The terminal reads the account's receipt default again at each activation. An
    // activation that comes while another request waits (a box closing during the sale)
    // gets no answer: the box stays as it was and the receipt still goes out, dated by the
    // program's clock.
    void receiptKeptWhenActivatedDuringARequest()
    {
        SmtpServerFixture smtp;
        QVERIFY(smtp.start({}));
        gstrLanguage = "English";
        SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 });
        const qint32 invoice = invoiceFor("4111111111111111");
        Run(QString("UPDATE Accounts SET Email = 'pat@example.com', UserDefinedAmount3 = 1 "
                    "WHERE AccountID = 'ACC%1'")
                .arg(invoice));
        window->lngInvoiceNum = invoice;
        window->lngARReceiptNum = 3232;
        // A fixed date far from the real one: if the mail took its date from the system clock, the
        // check on the mail's text would fail.
        SetClock([] { return QDateTime(QDate(2031, 2, 3), QTime(10, 0)); });
        auto* terminal = qobject_cast<frmChargeInput*>(LoadWindow("frmChargeInput"));
        QVERIFY(terminal);
        terminal->setProperty("TransType", "CASHPURCHASE");
        terminal->setProperty("Amount", "50.00");
        terminal->show();
        QVERIFY(terminal->chkSendPaymentReceipt->isChecked());

        // Takes the activation away from the terminal, so that the terminal can gain it again
        // during the request.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        // A request that waits until the terminal has been activated again.
        QTcpServer silent;
        // Accepts connections but sends no answer, which keeps the client busy for as long as the
        // probe lets it.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ActivationWhileBusy probe(terminal, &silent);
        // Queued before the request, because Get holds this function until it ends. The timer
        // fires while Get waits, and that brings the activation into the middle of the request.
        QTimer::singleShot(0, terminal, [terminal] { terminal->activateWindow(); });
        httpclient::Get(QString("http://127.0.0.1:%1/").arg(silent.serverPort()), 20000);
        // Without an activation in that time the checks below would pass without having tested
        // anything.
        QVERIFY2(probe.count > 0, "the terminal was not activated while the request waited");
        QVERIFY(terminal->chkSendPaymentReceipt->isChecked());
        // A busy client is not a service that cannot be reached.
        QVERIFY2(!terminal->txtLog->toPlainText().contains("cannot be reached"),
            qPrintable(terminal->txtLog->toPlainText()));

        terminal->txtAmount->setText("50");
        terminal->cmdAccept->click();
        const auto mails = smtp.messages();
        QVERIFY2(mails.size() == 1, qPrintable(msgbox::ShownPrompts().join("/")));
        QCOMPARE(mails[0].to, QStringList { "pat@example.com" });
        QVERIFY2(mails[0].html.contains(
                     QLocale::system().toString(QDate(2031, 2, 3), QLocale::ShortFormat)),
            qPrintable(mails[0].html));
        // Takes the fixed clock away again, since it would apply to the later tests too.
        SetClock({});
        terminal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An amount that cannot be taken or given back is told and stays for mending; nothing
    // is paid or voided.
    void amountRefused_data()
    {
        // In the last row the terminal is offered 50.00 and 80 is typed, so the message names
        // 50.00 as the limit.
        QTest::addColumn<QString>("transType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        QTest::newRow("zero") << "CASHPURCHASE" << "0" << "The amount must be above zero.";
        QTest::newRow("no figure") << "CASHPURCHASE" << "abc" << "\"abc\" is no amount";
        QTest::newRow("void above its receipt") << "CASHVOID" << "80"
                                                << "The most this void can give back is 50.00.";
    }
    void amountRefused()
    {
        QFETCH(QString, transType);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        invoiceFor("4111111111111111");
        cardprocessor::ClearCalls();
        auto* terminal = qobject_cast<frmChargeInput*>(LoadWindow("frmChargeInput"));
        QVERIFY(terminal);
        terminal->setProperty("TransType", transType);
        terminal->setProperty("Amount", "50.00");
        // Typed after the Amount property is set, so that the typed text and not the offered 50.00
        // is what Accept reads.
        terminal->txtAmount->setText(typed);
        msgbox::ClearShown();
        msgbox::QueueAnswer(vbOK);
        // The window is shared, so a code left by an earlier test is cleared; a code found
        // afterwards would come from this click.
        window->ApprovalCode.clear();
        terminal->cmdAccept->click();
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts()[0].contains(told), qPrintable(msgbox::ShownPrompts()[0]));
        QVERIFY(window->ApprovalCode.isEmpty());
        // Accept must stay usable, or the clerk could not try again with a corrected amount.
        QVERIFY(terminal->cmdAccept->isEnabled());
        // Kept as typed (a figure in its two decimals), not reset to the amount offered.
        if (typed != "0")
            QVERIFY(terminal->txtAmount->text().startsWith(typed));
        terminal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The test class has Q_OBJECT inside a .cpp file, so the moc file has to be included here, after
// the class is complete.
TAVELLE_TEST_MAIN(TestChargeInput)
#include "tst_chargeinput.moc"

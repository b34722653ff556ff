#include "../invoicing/invoicingfixture.h"
#include "Tessalin.h"
#include "cardprocessor.h"
#include "frmChargeInput.h"
#include "frmOverageReason.h"
#include "frmReceivePayment.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "modInvoicePayments.h"
#include "msgbox.h"
#include "receivableswindows.h"
#include "stationprocess.h"
#include "testenv.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <functional>

// Named, so that its helpers keep to this file in a unity build of the tests.
namespace paymentstations {

const QString kTerminalConnection = "IP|127.0.0.1|26";

QWidget* MakeOptions()
{
    auto* options = new QWidget;
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItems({ "(None)", "X-Charge" });
    processor->setCurrentText("X-Charge");
    (new QLineEdit(kTerminalConnection, options))->setObjectName("txtXChargeLocalTran");
    (new QLineEdit("$", options))->setObjectName("txtCurrencySymbol");
    (new QLineEdit("Limo Co", options))->setObjectName("txtTitle");
    return options;
}

void SetUpStation()
{
    SetMessages({ { 21, "Receivables" }, { 79, "Approved" }, { 90, "Declined" },
        { 94, "Void declined" }, { 95, "Cash" }, { 99, "More than is open." },
        { 100, "Overpayment" }, { 142, "Paid" }, { 148, "-- Driver --" }, { 157, "-- Vehicle --" },
        { 263, "Nothing is open on this invoice." }, { 342, "Card surcharge" } });
    RegisterWindow("frmOptions", [] { return MakeOptions(); });
    RegisterReceivablesWindows();
}

// Plays the clerk in every modal window that opens while it lives, by its name. Each action
// runs from the event loop, never inside another window's handler, so that a window opened
// by an action (the overpayment question of ACCEPT) is played in turn.
class Clerk : public QObject {
public:
    std::function<void(QDialog*)> onReceipts, onTerminal, onOverage;
    explicit Clerk()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start(5);
    }
    // The overpayment question answered with the use choice, or cancelled when it is below
    // 0; each question counted in asked.
    void answerOverage(int choice, int& asked)
    {
        onOverage = [choice, &asked](QDialog* dialog) {
            ++asked;
            auto* ask = static_cast<frmOverageReason*>(dialog);
            if (choice < 0) {
                ask->cmdCancel->click();
                return;
            }
            ask->optOverageExplanation[choice]->setChecked(true);
            ask->cmdOK->click();
        };
    }

private:
    void look()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || httpclient::IsBusy())
            return;
        for (const QPointer<QDialog>& seen : m_seen)
            if (seen == dialog)
                return;
        m_seen << dialog;
        const QString name = dialog->objectName();
        const auto& act = name == "frmARReceipts" ? onReceipts
            : name == "frmChargeInput"            ? onTerminal
            : name == "frmOverageReason"          ? onOverage
                                                  : std::function<void(QDialog*)>();
        play(act, dialog);
    }
    // Never while a request waits for its reply: the clerk cannot act then either.
    void play(std::function<void(QDialog*)> act, QPointer<QDialog> dialog)
    {
        QTimer::singleShot(1, this, [this, act, dialog] {
            if (!dialog)
                return;
            if (httpclient::IsBusy()) {
                play(act, dialog);
                return;
            }
            if (act)
                act(dialog);
            // Whatever the clerk left open is closed.
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
    }
    QTimer m_poll;
    QList<QPointer<QDialog>> m_seen;
};

// The receipt's row chosen in the receipts list, when it offers it.
void ChooseReceipt(QDialog* list, qint32 receipt)
{
    auto* grid = list->findChild<Tessalin*>("CustomGrid1");
    for (int r = 1; grid && r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 2) == QString::number(receipt)) {
            grid->setRow(r);
            emit grid->DblClick();
            return;
        }
}

frmReceivePayment* PaymentsWindow()
{
    return qobject_cast<frmReceivePayment*>(ShowWindow("frmReceivePayment"));
}

// The card void of receipt on invoice through the window, as the clerk does it: the
// invoice chosen in the list of all invoices, the receipt in its receipts list, ACCEPT.
// The processor's voids and returns it made, as "XCVoid XCReturn".
// typed: the amount the clerk gives back, when not all of the receipt.
QString CardVoidThroughTheWindow(qint32 invoice, qint32 receipt, const QString& typed = {})
{
    frmReceivePayment* window = PaymentsWindow();
    window->txtAccountFilter->clear();
    window->txtInvoiceFilter->setText(QString::number(invoice));
    window->chkShowPaid->setChecked(true);
    window->GetInvoices();
    window->CustomGrid1->setRow(1);
    cardprocessor::ClearCalls();
    Clerk clerk;
    clerk.onReceipts = [receipt](QDialog* list) { ChooseReceipt(list, receipt); };
    clerk.onTerminal = [typed](QDialog* dialog) {
        auto* terminal = static_cast<frmChargeInput*>(dialog);
        if (!typed.isEmpty())
            terminal->txtAmount->setText(typed);
        terminal->cmdAccept->click();
    };
    window->ProcessPaymentAction("CCVOID");
    QStringList methods;
    for (const auto& call : cardprocessor::Calls())
        if (call.method == "XCVoid" || call.method == "XCReturn")
            methods << call.method;
    return methods.join(' ');
}

// The other station: this test program started with "--station host company". It reads
// "vault <file>" (the card vault to use, copied), "finish <invoice>" (the receipts of the
// invoice finished, and the card sales told), "pay <invoice> <amount> <overage reason>"
// and "cardvoid <invoice> <receipt> <delay in microseconds>", and answers with "ok", the
// processor calls of the void and what the clerk was told, or "error <description>".
int RunStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    SetUpStation();
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        try {
            if (w.value(0) == "vault") {
                QFile::remove(cardprocessor::VaultFile());
                return QFile::copy(w.value(1), cardprocessor::VaultFile()) ? "ok" : "error copy";
            }
            if (w.value(0) == "finish") {
                const qint32 invoice = w.value(1).toInt();
                return "notes "
                    + (PendingSaleNotes(invoice) + FinishUnbookedReceipts(invoice))
                          .join(' ')
                          .simplified();
            }
            if (w.value(0) == "pay") {
                gstrOverageReason = w.value(3);
                qint32 receipt = 0;
                ApplyInvoicePayment(w[1].toInt(), "APP", w[2].toDouble(), receipt, " ", " ");
                return "ok";
            }
            QThread::usleep(w.value(3).toULong());
            msgbox::ClearShown();
            for (int i = 0; i < 4; ++i)
                msgbox::QueueAnswer(vbOK);
            const QString calls = CardVoidThroughTheWindow(w[1].toInt(), w[2].toInt());
            return "calls " + calls + " | told " + msgbox::ShownPrompts().join(' ').simplified();
        } catch (const VbError& e) {
            return "error " + e.description().simplified();
        }
    });
}

double Number(const QString& sql)
{
    return vb::RoundHalfAway(vb::Val(Value(sql)), 2);
}

// Two station processes against one data service, driven through the receive-payments
// window and the real terminal: a list read before another station's payment, and one card
// receipt voided on both stations.
class TestPaymentStations : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    StationProcess other;
    qint32 nextInvoice = 6000;
    QString vaultToken;

    qint32 makeInvoice(const QList<double>& trips, QString& account)
    {
        const qint32 invoice = ++nextInvoice;
        account = QString("ST%1").arg(invoice);
        AddAccount(account);
        Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'")
                .arg(vaultToken, account));
        int minute = 0;
        for (double amount : trips) {
            Trip t;
            t.amount = amount;
            t.invoice = invoice;
            t.pickup = QString("08:%1").arg(++minute, 2, 10, QChar('0'));
            AddTrip(account, t);
        }
        Run(QString("UPDATE Invoices SET UserDefinedAmount2 = 20260731 WHERE InvoiceNum = %1")
                .arg(invoice));
        return invoice;
    }

    // Receipts not voided equal what the trips and the account's credit hold.
    static void checkBooked(qint32 invoice, const QString& account, const QString& where)
    {
        const double received = Number(
            QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1 AND Voided <> "
                    "'VOIDED'")
                .arg(invoice));
        const double booked
            = Number(
                  QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1").arg(invoice))
            + vb::RoundHalfAway(vb::Val(Credit(account)), 2);
        QVERIFY2(qAbs(received - booked) < 0.005,
            qPrintable(QString("%1: receipts %2, booked %3").arg(where).arg(received).arg(booked)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetUpStation();
        QVERIFY(PaymentsWindow());
        // One vault card for every account; the other station's card software knows it too.
        auto tran = CreateCardTransaction(kXChargeProgId);
        cardprocessor::QueueCardEntry(
            cardprocessor::EnteredCard { "4111111111111111", "06", "27", "Visa", "J" });
        QString data, u11, u12, masked, type, month, year, u18, u19, u20, error, expiry;
        bool entered = false;
        tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked,
            type, month, year, "J", u18, u19, u20, entered);
        tran->XCArchiveVaultAdd(1, kTerminalConnection, "Saving", true, false, data, expiry, " ",
            "USEEXISTING", vaultToken, error);
        QVERIFY(!vaultToken.isEmpty());
        QVERIFY(other.start(service, gstrCompanyID));
        other.send("vault " + cardprocessor::VaultFile());
        QCOMPARE(other.answer(), QString("ok"));
    }

    // The list shows the invoice open; the other station pays it, before the clerk begins,
    // while the terminal is open, or after ACCEPT; then this clerk pays from the list.
    void staleListThroughTheWindows_data()
    {
        QTest::addColumn<QList<double>>("trips");
        QTest::addColumn<double>("otherPays");
        QTest::addColumn<QString>("typed"); // the terminal's amount; "" as offered
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("choice"); // the clerk's answer: 0 credit, 1 surcharge, -1 Cancel
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("received"); // this clerk's receipt
        QTest::addColumn<double>("credit");
        QTest::newRow("paid before the clerk begins") << QList<double> { 100 } << 100.0 << ""
                                                      << "before" << 0 << 0 << 0.0 << 0.0;
        QTest::newRow("paid while the terminal is open") << QList<double> { 100 } << 100.0 << ""
                                                         << "terminal" << 0 << 1 << 100.0 << 100.0;
        QTest::newRow("paid after ACCEPT") << QList<double> { 100 } << 100.0 << ""
                                           << "accepted" << 0 << 1 << 100.0 << 100.0;
        QTest::newRow("paid after ACCEPT, as a surcharge") << QList<double> { 100 } << 100.0 << ""
                                                           << "accepted" << 1 << 1 << 100.0 << 0.0;
        QTest::newRow("paid after ACCEPT, cancelled") << QList<double> { 100 } << 100.0 << ""
                                                      << "accepted" << -1 << 1 << 0.0 << 0.0;
        QTest::newRow("60 then 55 over three trips, terminal open")
            << QList<double> { 50, 30, 20 } << 60.0 << "55"
            << "terminal" << 0 << 1 << 55.0 << 15.0;
        QTest::newRow("60 then 55 over three trips, after ACCEPT")
            << QList<double> { 50, 30, 20 } << 60.0 << "55"
            << "accepted" << 0 << 1 << 55.0 << 15.0;
        QTest::newRow("60 then 40: nothing over") << QList<double> { 50, 30, 20 } << 60.0 << "40"
                                                  << "accepted" << 0 << 0 << 40.0 << 0.0;
    }
    void staleListThroughTheWindows()
    {
        QFETCH(QList<double>, trips);
        QFETCH(double, otherPays);
        QFETCH(QString, typed);
        QFETCH(QString, when);
        QFETCH(int, choice);
        QFETCH(int, asked);
        QFETCH(double, received);
        QFETCH(double, credit);
        QString account;
        const qint32 invoice = makeInvoice(trips, account);
        frmReceivePayment* window = PaymentsWindow();
        window->txtAccountFilter->setText(account);
        window->txtInvoiceFilter->clear();
        window->chkShowPaid->setChecked(false);
        window->GetInvoices();
        QCOMPARE(window->CustomGrid1->TextMatrix(1, 1), QString::number(invoice));
        window->CustomGrid1->setRow(1);
        const auto otherPaysNow = [&] {
            other.send(QString("pay %1 %2 ACCOUNTCREDIT").arg(invoice).arg(otherPays));
            QCOMPARE(other.answer(), QString("ok"));
        };
        if (when == "before")
            otherPaysNow();
        int questions = 0;
        Clerk clerk;
        clerk.onTerminal = [&](QDialog* dialog) {
            auto* terminal = static_cast<frmChargeInput*>(dialog);
            if (!typed.isEmpty())
                terminal->txtAmount->setText(typed);
            if (when == "terminal")
                otherPaysNow();
            terminal->cmdAccept->click();
            if (when == "accepted")
                otherPaysNow();
        };
        clerk.answerOverage(choice, questions);
        msgbox::ClearShown();
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        window->ProcessPaymentAction("CASHPURCH");
        const QStringList told = msgbox::ShownPrompts();
        QCOMPARE(questions, asked);
        QCOMPARE(Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1 AND "
                                "ApprovalCode = 'Cash'")
                            .arg(invoice)),
            received);
        QCOMPARE(vb::RoundHalfAway(vb::Val(Credit(account)), 2), credit);
        checkBooked(invoice, account, QTest::currentDataTag());
        if (when == "before")
            QCOMPARE(told, QStringList { "Nothing is open on this invoice." });
        if (choice < 0)
            QVERIFY2(told.join(' ').contains("was not booked"), qPrintable(told.join(" | ")));
        // A surcharge line carries what was over, paid.
        if (choice == 1)
            QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1 AND "
                                    "UserDefinedAmount1 = 1")
                                .arg(invoice)),
                received);
    }

    // A card sale from a list read before the other station paid, which pays just after the
    // card was charged: the sale held its amount from before the charge, so the card's
    // receipt goes on the trips, no card clerk is asked, and the other station's payment is
    // its surplus (its clerk chose the credit).
    void staleListCardSale()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        frmReceivePayment* window = PaymentsWindow();
        window->txtAccountFilter->setText(account);
        window->txtInvoiceFilter->clear();
        window->chkShowPaid->setChecked(false);
        window->GetInvoices();
        window->CustomGrid1->setRow(1);
        int questions = 0;
        Clerk clerk;
        clerk.onTerminal = [&](QDialog* dialog) {
            static_cast<frmChargeInput*>(dialog)->cmdAccept->click();
            other.send(QString("pay %1 50 ACCOUNTCREDIT").arg(invoice));
            QCOMPARE(other.answer(), QString("ok"));
        };
        clerk.answerOverage(0, questions);
        msgbox::ClearShown();
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        window->ProcessPaymentAction("CCPURCH");
        QCOMPARE(questions, 0);
        const qint32 receipt = window->lngARReceiptNum;
        QCOMPARE(Value(QString("SELECT Amount & '|' & PendingBooking FROM ARReceipts WHERE "
                               "ReceiptNum = %1")
                           .arg(receipt)),
            QString("50|"));
        QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                            .arg(invoice)),
            50.0);
        QCOMPARE(vb::RoundHalfAway(vb::Val(Credit(account)), 2), 50.0);
        checkBooked(invoice, account, "card sale");
    }

    // After a cancelled overpayment question ACCEPT still works: 999999, Cancel, 50.00.
    void acceptAfterACancelledQuestion()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 100 }, account);
        frmReceivePayment* window = PaymentsWindow();
        window->txtAccountFilter->setText(account);
        window->chkShowPaid->setChecked(false);
        window->GetInvoices();
        window->CustomGrid1->setRow(1);
        int questions = 0;
        bool acceptedFirst = true, acceptedSecond = false;
        Clerk clerk;
        clerk.onTerminal = [&](QDialog* dialog) {
            auto* terminal = static_cast<frmChargeInput*>(dialog);
            terminal->txtAmount->setText("999999");
            terminal->cmdAccept->click();
            // Cancelled: nothing went through, ACCEPT waits for another amount.
            acceptedFirst = !terminal->cmdAccept->isEnabled();
            terminal->txtAmount->setText("50.00");
            terminal->cmdAccept->click();
            acceptedSecond = !terminal->cmdAccept->isEnabled();
        };
        clerk.answerOverage(-1, questions);
        msgbox::ClearShown();
        window->ProcessPaymentAction("CASHPURCH");
        QCOMPARE(questions, 1);
        QVERIFY(!acceptedFirst);
        QVERIFY(acceptedSecond);
        QCOMPARE(Row(QString("SELECT Amount, ApprovalCode FROM ARReceipts WHERE InvoiceNum = %1")
                         .arg(invoice)),
            (QStringList { "50", "Cash" }));
        QCOMPARE(Number(QString("SELECT AmtPaid FROM Invoices WHERE InvoiceNum = %1").arg(invoice)),
            50.0);
    }

    // Both stations void one card receipt at once through their windows: the card is given
    // back once, by one station; the other is told and calls nothing.
    void oneCardReceiptVoidedOnTwoStations()
    {
        int here = 0, there = 0;
        for (int round = 0; round < 18; ++round) {
            QString account;
            const qint32 invoice = makeInvoice({ 50 }, account);
            gstrOverageReason.clear();
            qint32 receipt = 0;
            ApplyInvoicePayment(invoice, "APP1", 50.0, receipt, "XXXX 1111", "0627");
            // Now one station begins first, now the other.
            other.send(
                QString("cardvoid %1 %2 %3").arg(invoice).arg(receipt).arg(round % 2 * 2000));
            QThread::usleep(round % 6 * 4000);
            msgbox::ClearShown();
            for (int i = 0; i < 4; ++i)
                msgbox::QueueAnswer(vbOK);
            const QString mine = CardVoidThroughTheWindow(invoice, receipt);
            const QString told = msgbox::ShownPrompts().join(' ');
            const QString theirs = other.answer();
            const QString where = QString("round %1: here \"%2\" (%3); there %4")
                                      .arg(round)
                                      .arg(mine, told, theirs);
            // One station reached the processor, once; the card got one return.
            const QStringList calls
                = (mine + ' ' + theirs.section(" | ", 0, 0).mid(6)).split(' ', Qt::SkipEmptyParts);
            QVERIFY2(calls.count("XCReturn") == 1 && calls.count("XCVoid") == 1, qPrintable(where));
            (mine.isEmpty() ? there : here)++;
            const QString quiet = mine.isEmpty() ? told : theirs;
            QVERIFY2(quiet.contains(
                         QString("Receipt %1 is being voided on another station").arg(receipt))
                    || quiet.contains(QString("Receipt %1 is voided already").arg(receipt))
                    || quiet.endsWith("| told"), // its list no longer offered the receipt
                qPrintable(where));
            const QString state = Value(QString(
                "SELECT Voided & '|' & PendingBooking FROM ARReceipts WHERE ReceiptNum = %1")
                                            .arg(receipt));
            QVERIFY2(state == "VOIDED|", qPrintable(where + ", receipt " + state));
            checkBooked(invoice, account, where);
        }
        qInfo("voided here %d, there %d", here, there);
    }

    // The card was given back but the void's booking was refused: the receipt stays held, the
    // other station calls nothing, and this window books the void later without a second call,
    // of what was given back.
    void cardGivenBackWhoseVoidWasNotBooked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("paidAfter");
        QTest::newRow("all of it") << QString() << 0.0;
        QTest::newRow("part of it") << QString("20.00") << 30.0;
    }
    void cardGivenBackWhoseVoidWasNotBooked()
    {
        QFETCH(QString, typed);
        QFETCH(double, paidAfter);
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        gstrOverageReason.clear();
        qint32 receipt = 0;
        ApplyInvoicePayment(invoice, "APP1", 50.0, receipt, "XXXX 1111", "0627");
        RunAsOperator(service,
            "CREATE TRIGGER refused_void BEFORE UPDATE ON ARReceipts WHEN NEW.Voided = 'VOIDED' "
            "BEGIN SELECT RAISE(ABORT, 'voids closed'); END");
        msgbox::ClearShown();
        for (int i = 0; i < 2; ++i)
            msgbox::QueueAnswer(vbOK);
        QCOMPARE(CardVoidThroughTheWindow(invoice, receipt, typed), QString("XCVoid XCReturn"));
        RunAsOperator(service, "DROP TRIGGER refused_void");
        const QString told = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(told.contains("The card was given back") && told.contains("voids closed"),
            qPrintable(told));
        other.send(QString("cardvoid %1 %2 0").arg(invoice).arg(receipt));
        const QString theirs = other.answer();
        QVERIFY2(theirs.startsWith("calls  | told ")
                && theirs.contains(
                    QString("Receipt %1 is being voided on another station").arg(receipt)),
            qPrintable(theirs));
        msgbox::ClearShown();
        QCOMPARE(CardVoidThroughTheWindow(invoice, receipt), QString());
        QCOMPARE(Value(QString("SELECT Voided & '|' & PendingBooking FROM ARReceipts WHERE "
                               "ReceiptNum = %1")
                           .arg(receipt)),
            QString("VOIDED|"));
        QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                            .arg(invoice)),
            paidAfter);
        if (typed.isEmpty())
            checkBooked(invoice, account, "after the second void");
    }

    // A card sale approved and then not written as a receipt (the receipts refuse it) is on
    // record all the same: the other station is told of it.
    void approvedCardSaleCutOffIsOnRecord()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        frmReceivePayment* window = PaymentsWindow();
        window->txtAccountFilter->setText(account);
        window->txtInvoiceFilter->clear();
        window->chkShowPaid->setChecked(false);
        window->GetInvoices();
        window->CustomGrid1->setRow(1);
        cardprocessor::ClearCalls();
        Clerk clerk;
        clerk.onTerminal
            = [](QDialog* dialog) { static_cast<frmChargeInput*>(dialog)->cmdAccept->click(); };
        msgbox::ClearShown();
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        for (const char* kind : { "INSERT", "UPDATE" })
            RunAsOperator(service,
                QString("CREATE TRIGGER refused_approval_%1 BEFORE %1 ON ARReceipts WHEN "
                        "NEW.ApprovalCode <> '' BEGIN SELECT RAISE(ABORT, 'receipts closed'); END")
                    .arg(kind));
        window->ProcessPaymentAction("CCPURCH");
        for (const char* kind : { "INSERT", "UPDATE" })
            RunAsOperator(service, QString("DROP TRIGGER refused_approval_%1").arg(kind));
        const qint32 receipt = window->lngARReceiptNum;
        int sales = 0;
        for (const auto& call : cardprocessor::Calls())
            sales += call.method == "XCSale";
        QCOMPARE(sales, 1);
        const QString told = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(
            told.contains("was approved") && told.contains("receipts closed"), qPrintable(told));
        other.send(QString("finish %1").arg(invoice));
        const QString notes = other.answer();
        QVERIFY2(notes.contains(QString("A card sale of 50.00 on invoice %1 (receipt %2)")
                                    .arg(invoice)
                                    .arg(receipt)),
            qPrintable(notes));
    }

    // A surplus that no one chose (the other station paid in the same moment) stands on the
    // receipt only with a note that says so.
    void surplusNobodyChoseIsTold()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 100 }, account);
        other.send(QString("pay %1 100 ACCOUNTCREDIT").arg(invoice));
        QCOMPARE(other.answer(), QString("ok"));
        gstrOverageReason.clear();
        qint32 receipt = 0;
        const QStringList notes = ApplyInvoicePayment(invoice, "APP", 100.0, receipt, " ", " ");
        QVERIFY2(notes.join(' ').contains(
                     QString("Receipt %1 of invoice %2 took in 100.00 more than was open")
                         .arg(receipt)
                         .arg(invoice)),
            qPrintable(notes.join(" | ")));
    }
};

} // namespace paymentstations

TAVELLE_TEST_MAIN_WITH_STATION(paymentstations::TestPaymentStations, paymentstations::RunStation)

#include "tst_paymentstations.moc"

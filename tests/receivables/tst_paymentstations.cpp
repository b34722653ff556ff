#include "../invoicing/invoicingfixture.h"
#include "Tessalin.h"
#include "cardprocessor.h"
#include "frmChargeInput.h"
#include "frmOverageReason.h"
#include "frmReceivePayment.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "bookscheck.h"
#include "paymentwindows.h"
#include "faultproxy.h"
#include "lostwrite.h"
#include "modInvoicePayments.h"
#include "modInvoicing.h"
#include "modNextNum.h"
#include "modPaymentDialogs.h"
#include "money.h"
#include "msgbox.h"
#include "processorfixture.h"
#include "sqlitedb.h"
#include "stationidentity.h"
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
#include <QRegularExpression>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <functional>

// Named, so that its helpers keep to this file in a unity build of the tests.
namespace paymentstations {

// What the card processor holds of the receipts: its standing sales less its returns, in
// cents.
qint64 ProcessorHolds(const QStringList& receipts)
{
    SqliteDb db;
    if (receipts.isEmpty() || !db.open(cardprocessor::VaultFile()))
        return 0;
    const QString list = "'" + receipts.join("', '") + "'";
    qint64 cents = 0;
    for (const QString& sql :
        { "SELECT Sum(Cents) FROM Sales WHERE Reversed = 0 AND ReceiptNum IN (" + list + ")",
            "SELECT -Sum(Cents) FROM GivenBack WHERE Kind = 'RETURN' AND ReceiptNum IN (" + list
                + ")" }) {
        SqliteStatement statement(db.handle(), sql.toStdString());
        if (statement.step() == SQLITE_ROW)
            cents += statement.integer(0);
    }
    return cents;
}

// The receipt numbers the processor was called with since sale number fromRef.
QStringList ProcessorReceiptsSince(qint64 fromRef)
{
    SqliteDb db;
    QStringList receipts;
    if (!db.open(cardprocessor::VaultFile()))
        return receipts;
    SqliteStatement statement(db.handle(), "SELECT DISTINCT ReceiptNum FROM Sales WHERE Ref > ?1");
    statement.bind(1, fromRef);
    while (statement.step() == SQLITE_ROW)
        receipts << statement.text(0);
    return receipts;
}

qint64 LastSaleRef()
{
    SqliteDb db;
    if (!db.open(cardprocessor::VaultFile()))
        return 0;
    SqliteStatement statement(db.handle(), "SELECT IFNULL(Max(Ref), 0) FROM Sales");
    return statement.step() == SQLITE_ROW ? statement.integer(0) : 0;
}

// The other station: this test program started with "--station host company". It reads
// "vault <file>" (the card vault to use, copied), "finish <invoice>" (the receipts of the
// invoice finished, and the card sales told), "pay <invoice> <amount> <overage reason>"
// and "cardvoid <invoice> <receipt> <delay in microseconds> [<amount typed>]", and answers
// with "ok", the processor calls of the void and what the clerk was told, or "error
// <description>".
int RunStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    SetUpStation();
    return ServeStation([](const QString& line) -> QString {
        const QStringList w = line.split(' ');
        try {
            if (w.value(0) == "vault") {
                // One card processor for every station: the vault is shared.
                QFile::remove(cardprocessor::VaultFile());
                return QFile::link(w.value(1), cardprocessor::VaultFile()) ? "ok" : "error link";
            }
            if (w.value(0) == "office") {
                // The office's one processor, at the address the Options name.
                UseOfficeProcessor(gstrCompanyID);
                SetProcessorConnection(w.value(1));
                return "ok";
            }
            if (w.value(0) == "savecard") {
                // A card on file as the account window keeps it: entered, then in the vault.
                auto tran = CreateCardTransaction(kXChargeProgId);
                cardprocessor::QueueCardEntry(
                    cardprocessor::EnteredCard { w.value(1), "08", "29", "Visa", "Office" });
                QString data, u11, u12, masked, type, month, year, u18, u19, u20, expiry, id, error;
                bool entered = false;
                tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12,
                    masked, type, month, year, "Office", u18, u19, u20, entered);
                tran->XCArchiveVaultAdd(1, GetXChargeLocalTranPath(), "Saving", true, false, data,
                    expiry, " ", "USEEXISTING", id, error);
                return id.isEmpty() ? "error " + error
                                    : QString("vault %1 here %2")
                                          .arg(id)
                                          .arg(int(QFile::exists(cardprocessor::VaultFile())));
            }
            if (w.value(0) == "lookup") {
                const auto record = CreateCardTransaction(kXChargeProgId)
                                        ->XCLookup(GetXChargeLocalTranPath(), w.value(1));
                return record.answered ? QString("charged %1 back %2 token %3")
                                             .arg(record.chargedCents)
                                             .arg(record.givenBackCents)
                                             .arg(record.saleToken)
                                       : "error " + record.result;
            }
            if (w.value(0) == "id") {
                // The same station started again: its id, bound to this process's folder
                // (each start of the test's station has a folder of its own).
                if (w.size() > 1) {
                    installation::SetValue("Station", "Id", w[1]);
                    installation::SetValue("Station", "Bound", StationBinding());
                }
                return "id " + StationId();
            }
            if (w.value(0) == "invoice") {
                // The invoice run's stamp of the account's open trips of July.
                QString error;
                int stamped = 0;
                PrepareInvoiceOrders(w.value(2).toInt(), w.value(1), "07/01/2026", "07/31/2026",
                    "Invoiced", "Invoice", &error, &stamped);
                return error.isEmpty() ? QString("stamped %1").arg(stamped) : "error " + error;
            }
            if (w.value(0) == "secondcard") {
                // The card the clerk enters when the first covers only part of a sale.
                cardprocessor::QueueCardEntry(
                    cardprocessor::EnteredCard { w.value(1), "09", "29", "MasterCard", "Second" });
                return "ok";
            }
            if (w.value(0) == "typecard") {
                // The card the clerk types at the terminal ("-": the card on file again).
                gTypedCard = w.value(1) == "-" ? QString() : w.value(1) + ' ' + w.value(2);
                return "ok";
            }
            if (w.value(0) == "takeover") {
                SetTakeoverMinutes(w.value(1));
                return "ok";
            }
            if (w.value(0) == "finishown")
                return "notes " + FinishOwnCardWork(StationCardCheck()).join(' ').simplified();
            if (w.value(0) == "windowpay") {
                msgbox::ClearShown();
                for (int i = 0; i < 6; ++i)
                    msgbox::QueueAnswer(vbOK);
                const int asked = PayThroughTheWindow(
                    w.value(1).toInt(), w.value(2) == "card", w.value(3).toInt(), w.value(4));
                return QString("asked %1 print %2 | told ").arg(asked).arg(int(gPrintOffered))
                    + msgbox::ShownPrompts().join(' ').simplified();
            }
            if (w.value(0) == "windowcashvoid") {
                msgbox::ClearShown();
                for (int i = 0; i < 6; ++i)
                    msgbox::QueueAnswer(vbOK);
                const bool paidOut = CashVoidThroughTheWindow(
                    w.value(1).toInt(), w.value(2).toInt(), w.value(3), "a", "b");
                return QString("paidout %1 | told ").arg(int(paidOut))
                    + msgbox::ShownPrompts().join(' ').simplified();
            }
            if (w.value(0) == "void") {
                VoidInvoicePayment(w.value(1).toInt(), "Cash", w.value(3).toDouble(), w.value(2).toInt());
                return "ok";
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
            const QString calls = CardVoidThroughTheWindow(w[1].toInt(), w[2].toInt(), w.value(4));
            return "calls " + calls + " | told " + msgbox::ShownPrompts().join(' ').simplified();
        } catch (const VbError& e) {
            return "error " + e.description().simplified();
        }
    });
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
    QString failingToken; // a vault card whose calls raise the processor's failure

    // The other station started (again) on the service or on a proxy's host, with this
    // test's card vault; its answer to the vault ("ok").
    template <class On> QString startOtherWithVault(const On& on)
    {
        if (!other.start(on, gstrCompanyID))
            return "the other station did not start";
        other.send("vault " + cardprocessor::VaultFile());
        return other.answer();
    }

    // The processor's sale behind a card receipt booked directly: a card is given back only
    // what a sale of it stands for.
    bool chargedOnProcessor(qint32 receipt, const QString& amount)
    {
        auto tran = CreateCardTransaction(kXChargeProgId);
        CardSale sale;
        QString u22, u23, u26;
        tran->XCSale(1, kTerminalConnection, "Sale", true, false, "001", QString::number(receipt),
            vaultToken, "2706", "", amount, "", "", "", "", "RETAIL", 0, true, true, sale.result,
            sale.code, u22, u23, sale.reference, sale.amount, u26, sale.approved);
        return sale.approved;
    }

    // A station process of the company whose card calls go to the office's processor.
    bool startOnOfficeProcessor(StationProcess& station, const ProcessorFixture& processor)
    {
        if (!station.start(service, gstrCompanyID))
            return false;
        station.send("office " + processor.connection());
        return station.answer() == "ok";
    }

    // A 50.00 invoice of an account of its own, paid by a card receipt the processor charged.
    bool cardPaidInvoice(qint32& invoice, QString& account, qint32& receipt)
    {
        invoice = makeInvoice({ 50 }, account);
        gstrOverageReason.clear();
        receipt = 0;
        ApplyInvoicePayment(invoice, "APP1", 50.0, receipt, "XXXX 1111", "0627");
        return chargedOnProcessor(receipt, "50.00");
    }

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
        cardprocessor::QueueCardEntry(
            cardprocessor::EnteredCard { "4000000000000077", "06", "27", "Visa", "J" });
        tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked,
            type, month, year, "J", u18, u19, u20, entered);
        expiry.clear();
        tran->XCArchiveVaultAdd(1, kTerminalConnection, "Saving", true, false, data, expiry, " ",
            "USEEXISTING", failingToken, error);
        QVERIFY(!failingToken.isEmpty());
        QCOMPARE(startOtherWithVault(service), QString("ok"));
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
        // Cash is booked at ACCEPT: a payment the other station takes after it is the one
        // over, booked as the other station's credit; this clerk is asked nothing.
        QTest::newRow("paid after ACCEPT") << QList<double> { 100 } << 100.0 << ""
                                           << "accepted" << 0 << 0 << 100.0 << 100.0;
        QTest::newRow("paid after ACCEPT, as a surcharge") << QList<double> { 100 } << 100.0 << ""
                                                           << "accepted" << 1 << 0 << 100.0 << 100.0;
        QTest::newRow("paid after ACCEPT, cancelled") << QList<double> { 100 } << 100.0 << ""
                                                      << "accepted" << -1 << 0 << 100.0 << 100.0;
        QTest::newRow("60 then 55 over three trips, terminal open")
            << QList<double> { 50, 30, 20 } << 60.0 << "55"
            << "terminal" << 0 << 1 << 55.0 << 15.0;
        QTest::newRow("60 then 55 over three trips, after ACCEPT")
            << QList<double> { 50, 30, 20 } << 60.0 << "55"
            << "accepted" << 0 << 0 << 55.0 << 15.0;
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
        if (choice < 0 && asked > 0)
            QVERIFY2(told.join(' ').contains("was not booked"), qPrintable(told.join(" | ")));
        // A surcharge line carries what was over, paid.
        if (choice == 1 && asked > 0)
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
        bool acceptedFirst = true, acceptedSecond = false, toldCancelled = false;
        Clerk clerk;
        clerk.onTerminal = [&](QDialog* dialog) {
            auto* terminal = static_cast<frmChargeInput*>(dialog);
            terminal->txtAmount->setText("999999");
            terminal->cmdAccept->click();
            // Cancelled: nothing went through, and the clerk is told; ACCEPT waits for another
            // amount.
            acceptedFirst = !terminal->cmdAccept->isEnabled();
            toldCancelled = terminal->txtLog->toPlainText().contains(
                "Nothing was booked or charged: the overpayment question was cancelled.");
            terminal->txtAmount->setText("50.00");
            terminal->cmdAccept->click();
            acceptedSecond = !terminal->cmdAccept->isEnabled();
        };
        clerk.answerOverage(-1, questions);
        msgbox::ClearShown();
        window->ProcessPaymentAction("CASHPURCH");
        QCOMPARE(questions, 1);
        QVERIFY(!acceptedFirst);
        QVERIFY(toldCancelled);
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
            qint32 invoice = 0, receipt = 0;
            QVERIFY(cardPaidInvoice(invoice, account, receipt));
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
            // One station reached the processor, once; its void took the sale back.
            const QStringList calls
                = (mine + ' ' + theirs.section(" | ", 0, 0).mid(6)).split(' ', Qt::SkipEmptyParts);
            QVERIFY2(calls.count("XCReturn") == 0 && calls.count("XCVoid") == 1, qPrintable(where));
            (mine.isEmpty() ? there : here)++;
            const QString quiet = mine.isEmpty() ? told : theirs;
            const QRegularExpression heldElsewhere(
                QString("Receipt %1 (of invoice \\d+ \\([0-9.]+\\) )?is being voided on ")
                    .arg(receipt));
            QVERIFY2(quiet.contains(heldElsewhere)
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
        qint32 invoice = 0, receipt = 0;
        QVERIFY(cardPaidInvoice(invoice, account, receipt));
        // A void of all of it or of part (the receipt standing for the rest) refused alike.
        RunAsOperator(service,
            "CREATE TRIGGER refused_void BEFORE UPDATE ON ARReceipts WHEN NEW.Voided = 'VOIDED' "
            "OR NEW.Amount <> OLD.Amount BEGIN SELECT RAISE(ABORT, 'voids closed'); END");
        RunAsOperator(service,
            "CREATE TRIGGER refused_giveback BEFORE INSERT ON ARReceipts WHEN NEW.Voided LIKE "
            "'RETURN %' BEGIN SELECT RAISE(ABORT, 'voids closed'); END");
        msgbox::ClearShown();
        for (int i = 0; i < 2; ++i)
            msgbox::QueueAnswer(vbOK);
        // All of it is the sale voided; part of it is only ever returned.
        QCOMPARE(CardVoidThroughTheWindow(invoice, receipt, typed),
            QString(typed.isEmpty() ? "XCVoid" : "XCReturn"));
        RunAsOperator(service, "DROP TRIGGER refused_void");
        RunAsOperator(service, "DROP TRIGGER refused_giveback");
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
            QString(typed.isEmpty() ? "VOIDED|" : " |"));
        QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                            .arg(invoice)),
            paidAfter);
        if (typed.isEmpty())
            checkBooked(invoice, account, "after the second void");
    }

    // Card Void shows the card the receipt was charged on (not the card on file now), and
    // its amount may be typed down to give back part of the receipt; with the processor
    // down the terminal says nothing was given back, never that a void was declined.
    void cardVoidShowsTheReceiptsCard_data()
    {
        QTest::addColumn<bool>("processorDown");
        QTest::newRow("processor reached") << false;
        QTest::newRow("processor down") << true;
    }
    void cardVoidShowsTheReceiptsCard()
    {
        QFETCH(bool, processorDown);
        QString account;
        qint32 invoice = 0, receipt = 0;
        QVERIFY(cardPaidInvoice(invoice, account, receipt));
        // The account's card on file is another one since.
        Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'")
                .arg(failingToken, account));
        auto* connection = LoadWindow("frmOptions")->findChild<QLineEdit*>("txtXChargeLocalTran");
        const auto reachable = qScopeGuard([connection] { connection->setText(kTerminalConnection); });
        if (processorDown)
            connection->setText("unreachable");
        QString shownCard, log;
        bool cardLocked = false, amountLocked = true;
        msgbox::ClearShown();
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        QPointer<frmChargeInput> seen;
        CardVoidThroughTheWindow(invoice, receipt, "20.00",
            [&] {
                log = seen ? seen->txtLog->toPlainText() : QString();
                SaveWindowShot(seen, processorDown ? "cardvoid-processordown" : "cardvoid-part");
            },
            [&](frmChargeInput* terminal) {
                seen = terminal;
                shownCard = terminal->txtCC->text();
                cardLocked = terminal->txtCC->isReadOnly();
                amountLocked = terminal->txtAmount->isReadOnly();
            });
        // As the receipts list shows the receipt's card (…1111), not the card on file (…0077).
        QVERIFY2(shownCard.endsWith("1111") && !shownCard.contains("0077"), qPrintable(shownCard));
        QVERIFY(cardLocked);
        QVERIFY(!amountLocked);
        if (processorDown) {
            QVERIFY2(log.contains("Nothing was given back:") && !log.contains("Void declined"),
                qPrintable(log));
            QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                .arg(invoice)),
                50.0);
        } else {
            QVERIFY2(log.contains("Approved"), qPrintable(log));
            QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                .arg(invoice)),
                30.0);
        }
        checkBooked(invoice, account, processorDown ? "processor down" : "part given back");
    }

    // A card given back is booked as the processor answers, whole or in part, while the
    // terminal is still open: the company file never waits for the clerk to close it.
    void cardGivenBackIsBookedBeforeTheTerminalCloses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("voided");
        QTest::addColumn<double>("paidAfter");
        QTest::newRow("all of it") << QString() << "VOIDED" << 0.0;
        QTest::newRow("part of it") << QString("20.00") << "" << 30.0;
    }
    void cardGivenBackIsBookedBeforeTheTerminalCloses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, voided);
        QFETCH(double, paidAfter);
        QString account;
        qint32 invoice = 0, receipt = 0;
        QVERIFY(cardPaidInvoice(invoice, account, receipt));
        QString voidedWhileOpen;
        double paidWhileOpen = -1;
        QCOMPARE(CardVoidThroughTheWindow(invoice, receipt, typed,
                     [&] {
                         voidedWhileOpen = Value(
                             QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt));
                         paidWhileOpen = Number(
                             QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1").arg(invoice));
                     }),
            QString(typed.isEmpty() ? "XCVoid" : "XCReturn"));
        QCOMPARE(voidedWhileOpen.trimmed(), voided);
        QCOMPARE(paidWhileOpen, paidAfter);
        checkBooked(invoice, account, "after the void");
    }

    // After a processor failure the module gives the words; the window that asked shows them.
    void processorFailureIsToldByTheWindow()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        msgbox::ClearShown();
        QCOMPARE(FinishAfterProcessorFailure(invoice, "no answer", "Nothing was charged."),
            QString("The card processor failed: no answer.\n\nNothing was charged."));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // The processor fails inside the card void: what it did is asked of its own record. Given
    // back, the void is booked; nothing done, the receipt is free again; unable to say, the
    // claim stays (no other station gives the card back) until the processor can say.
    void cardVoidWhoseProcessorFailed_data()
    {
        QTest::addColumn<QString>("processor");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("claimKept");
        QTest::addColumn<QString>("told");
        QTest::newRow("given back before it failed")
            << "gave back" << true << false << "was made by the card processor";
        QTest::newRow("nothing done") << "nothing" << false << false << "never made by the card";
        QTest::newRow("processor cannot say") << "cannot say" << false << true << "did not say";
    }
    void cardVoidWhoseProcessorFailed()
    {
        QFETCH(QString, processor);
        QFETCH(bool, voided);
        QFETCH(bool, claimKept);
        QFETCH(QString, told);
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'")
                .arg(failingToken, account));
        gstrOverageReason.clear();
        qint32 receipt = 0;
        ApplyInvoicePayment(invoice, "APP1", 50.0, receipt, "XXXX 0077", "0627");
        if (processor == "gave back") {
            SqliteDb db;
            QVERIFY(db.open(cardprocessor::VaultFile()));
            QVERIFY(db.exec(QString("INSERT INTO GivenBack (ReceiptNum, Cents, ApprovalCode, Kind) "
                                    "VALUES ('%1', 5000, 'A-GIVEN', 'VOID')")
                                .arg(receipt)
                                .toStdString()));
        }
        auto* connection = LoadWindow("frmOptions")->findChild<QLineEdit*>("txtXChargeLocalTran");
        const auto reachable = qScopeGuard([connection] { connection->setText(kTerminalConnection); });
        msgbox::ClearShown();
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);
        QCOMPARE(CardVoidThroughTheWindow(invoice, receipt, {},
                     [&] {
                         if (processor == "cannot say")
                             connection->setText("unreachable");
                     }),
            QString("XCVoid"));
        const QString shown = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(shown.contains("The card processor failed") && shown.contains(told),
            qPrintable(shown));
        const QString state = QString("SELECT %1 FROM ARReceipts WHERE ReceiptNum = %2");
        QCOMPARE(Value(state.arg("Voided").arg(receipt)).trimmed(), QString(voided ? "VOIDED" : ""));
        QCOMPARE(Value(state.arg("PendingBooking").arg(receipt)).startsWith("CLAIM:"), claimKept);
        QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                            .arg(invoice)),
            voided ? 0.0 : 50.0);
        checkBooked(invoice, account, processor);
        if (claimKept) {
            connection->setText(kTerminalConnection);
            FinishCardWork(invoice, StationCardCheck());
            QCOMPARE(Value(state.arg("PendingBooking").arg(receipt)).trimmed(), QString());
        }
    }

    // The card was given back and the void's unit got no answer (written with its reply lost,
    // or never written): the next action on the invoice books it under its claim, or finds it
    // booked, and says so once; nothing is called again.
    void cardVoidWithoutAnswerIsBookedOnce_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("toldAgain");
        QTest::newRow("written, its reply lost")
            << int(FaultProxy::Point::ReplyLost) << "had been booked";
        QTest::newRow("never written") << int(FaultProxy::Point::BeforeService) << "is booked now";
    }
    void cardVoidWithoutAnswerIsBookedOnce()
    {
        QFETCH(int, point);
        QFETCH(QString, toldAgain);
        QString account;
        qint32 invoice = 0, receipt = 0;
        QVERIFY(cardPaidInvoice(invoice, account, receipt));
        QString voided;
        // The void's booking is the second unit: the first is the receipt's claim.
        const QString lost = RunWithFirstWriteLost(service, FaultProxy::Point(point),
            gstrCompanyID, [&] { voided = CardVoidThroughTheWindow(invoice, receipt); }, 2);
        QCOMPARE(voided, QString("XCVoid"));
        QVERIFY2(lost.isEmpty(), qPrintable(lost));
        const QString first = msgbox::ShownPrompts().join(" | ");
        QVERIFY2(first.contains("The card was given back") && first.contains("not known"),
            qPrintable(first));
        const QString bookedLine = QString("The card void of receipt %1 (50.00 given back) ").arg(receipt);
        for (const QString& expected : { bookedLine + toldAgain, QString() }) {
            msgbox::ClearShown();
            for (int i = 0; i < 3; ++i)
                msgbox::QueueAnswer(vbOK);
            QCOMPARE(CardVoidThroughTheWindow(invoice, receipt), QString());
            const QString told = msgbox::ShownPrompts().join(" | ");
            QVERIFY2(expected.isEmpty() ? !told.contains(bookedLine) : told.contains(expected),
                qPrintable(told));
        }
        QCOMPARE(Value(QString("SELECT Voided & '|' & PendingBooking FROM ARReceipts WHERE "
                               "ReceiptNum = %1")
                           .arg(receipt)),
            QString("VOIDED|"));
        checkBooked(invoice, account, "after the void was told booked");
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

    // Rounds of the tests that play a race: TAVELLE_PAYMENT_ROUNDS, a few by default.
    static int rounds(int fallback)
    {
        const int n = qEnvironmentVariableIntValue("TAVELLE_PAYMENT_ROUNDS");
        return n > 0 ? n : fallback;
    }

    // The books of the invoice balance: its standing receipts are what its trips and the
    // account's credit hold; its card receipts are what the processor holds of the receipts
    // it was called with (since sale fromRef); no card work is left on it.
    void checkBooksAndProcessor(qint32 invoice, const QString& account, qint64 fromRef,
        const QString& where)
    {
        checkBooked(invoice, account, where);
        QStringList receipts = ProcessorReceiptsSince(fromRef)
            + Column(QString("SELECT ReceiptNum FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice));
        receipts.removeDuplicates();
        const double cards = Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = "
                                            "%1 AND ApprovalCode <> 'Cash' AND Voided <> 'VOIDED'")
                                        .arg(invoice));
        QVERIFY2(qAbs(money::Amount(ProcessorHolds(receipts)) - cards) < 0.005,
            qPrintable(QString("%1: the processor holds %2, card receipts %3")
                           .arg(where)
                           .arg(money::Amount(ProcessorHolds(receipts)))
                           .arg(cards)));
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1 AND "
                               "PendingBooking <> ''")
                           .arg(invoice)),
            QString("0"));
    }

    // Two clerks pay all of one invoice at the same moment through their windows, each
    // accepting in its terminal as the other does: whoever is second is asked where the
    // surplus goes (the credit), and the books balance, the processor's with them.
    void simultaneousPaymentsThroughTheWindows_data()
    {
        QTest::addColumn<bool>("hereCard");
        QTest::addColumn<bool>("thereCard");
        QTest::newRow("cash with cash") << false << false;
        QTest::newRow("card here, cash there") << true << false;
        QTest::newRow("cash here, card there") << false << true;
    }
    void simultaneousPaymentsThroughTheWindows()
    {
        QFETCH(bool, hereCard);
        QFETCH(bool, thereCard);
        const int n = rounds(3);
        for (int round = 0; round < n; ++round) {
            QString account;
            const qint32 invoice = makeInvoice({ 100 }, account);
            const qint64 fromRef = LastSaleRef();
            const QString barrier = testenv::Dir() + QString("/meet-%1").arg(invoice);
            QDir().mkpath(barrier);
            other.send(QString("windowpay %1 %2 0 %3").arg(invoice).arg(thereCard ? "card" : "cash", barrier));
            msgbox::ClearShown();
            for (int i = 0; i < 6; ++i)
                msgbox::QueueAnswer(vbOK);
            const int here = PayThroughTheWindow(invoice, hereCard, 0, barrier, "b", "a");
            const QString theirs = other.answer();
            const QString where = QString("round %1: here asked %2 (%3); there %4")
                                      .arg(round)
                                      .arg(here)
                                      .arg(msgbox::ShownPrompts().join(" | "), theirs);
            QVERIFY2(here + theirs.section(' ', 1, 1).toInt() == 1, qPrintable(where));
            QCOMPARE(Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1")
                                .arg(invoice)),
                200.0);
            QCOMPARE(vb::RoundHalfAway(vb::Val(Credit(account)), 2), 100.0);
            checkBooksAndProcessor(invoice, account, fromRef, where);
        }
    }

    // Two clerks take all of one invoice in cash at the same moment, accepting as the other
    // does, and the second cancels the surplus question: a receipt is offered for print only
    // by the terminal whose payment was booked.
    void cashReceiptPrintsOnlyForABookedPayment()
    {
        const int n = rounds(3);
        for (int round = 0; round < n; ++round) {
            QString account;
            const qint32 invoice = makeInvoice({ 91.16 }, account);
            const QString barrier = testenv::Dir() + QString("/print-%1").arg(invoice);
            QDir().mkpath(barrier);
            other.send(QString("windowpay %1 cash -1 %2").arg(invoice).arg(barrier));
            msgbox::ClearShown();
            for (int i = 0; i < 6; ++i)
                msgbox::QueueAnswer(vbOK);
            PayThroughTheWindow(invoice, false, -1, barrier, "b", "a");
            const bool here = gPrintOffered;
            const QString theirs = other.answer();
            const QString where = QString("round %1: here print %2 (%3); there %4")
                                      .arg(round)
                                      .arg(int(here))
                                      .arg(msgbox::ShownPrompts().join(" | "), theirs);
            const int receipts
                = Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice))
                      .toInt();
            QVERIFY2(receipts == 1, qPrintable(where));
            QVERIFY2(int(here) + theirs.section(' ', 3, 3).toInt() == receipts, qPrintable(where));
            checkBooked(invoice, account, where);
        }
    }

    // A card sale's row written with its answer lost is this station's own work: the next
    // action on the invoice here finishes it at once (the processor holds no sale of it),
    // never "under way on station ..." for the takeover's minute.
    void aSaleRowWhoseAnswerWasLostIsFinishedHere()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        const qint32 receipt = NextReceiptNum();
        {
            FaultProxy proxy(service);
            QVERIFY(proxy.start());
            proxy.loseReplies({ "INSERT INTO ARReceipts" });
            QString why;
            try {
                RecordPendingSale(invoice, receipt, 50, "XXXX 1111", "0627");
            } catch (const VbError& e) {
                why = e.displayText();
            }
            QVERIFY2(why.contains("not known"), qPrintable(why));
        }
        const QString booking
            = QString("SELECT PendingBooking FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt);
        QVERIFY2(Value(booking).startsWith("SALE:"), qPrintable(Value(booking)));
        QStringList underWay;
        const QStringList told = FinishCardWork(invoice, StationCardCheck(), &underWay);
        QVERIFY2(underWay.isEmpty(), qPrintable(underWay.join(" | ")));
        QVERIFY2(!told.join(' ').contains("under way"), qPrintable(told.join(" | ")));
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE ReceiptNum = %1 AND "
                               "PendingBooking LIKE 'SALE:%'")
                           .arg(receipt)),
            QString("0"));
        checkBooked(invoice, account, "after the lost sale row");
    }

    // Cash Payment opens at one size each time, the card boxes hidden or not: never at
    // Qt's first 640x480 once and at what its layout asks the next time.
    void cashPaymentOpensAtOneSize()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 40 }, account);
        frmReceivePayment* window = ListInvoice(invoice, false);
        QList<QSize> sizes;
        for (const char* action : { "CASHPURCH", "CASHPURCH", "CCPURCH", "CASHPURCH" }) {
            window = ListInvoice(invoice, false);
            window->CustomGrid1->setRow(1);
            Clerk clerk;
            clerk.onTerminal = [&sizes](QDialog* dialog) {
                sizes << dialog->size();
                static_cast<frmChargeInput*>(dialog)->cmdClose->click();
            };
            window->ProcessPaymentAction(action);
        }
        QCOMPARE(sizes.size(), 4);
        QVERIFY2(sizes[0] == sizes[1] && sizes[1] == sizes[3],
            qPrintable(QString("%1x%2 %3x%4 %5x%6")
                           .arg(sizes[0].width())
                           .arg(sizes[0].height())
                           .arg(sizes[1].width())
                           .arg(sizes[1].height())
                           .arg(sizes[3].width())
                           .arg(sizes[3].height())));
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice)),
            QString("0"));
    }

    // A cash payment of all that is open whose booking's answer was lost (written): the
    // terminal stays open and says it is not known; the next ACCEPT finds this window's own
    // receipt standing and says so with its number, asks no overpayment question, and offers
    // its print. Each ACCEPT's status begins afresh.
    void aLostCashAnswerFoundBookedIsToldAsThisWindows()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 92.88 }, account);
        frmReceivePayment* window = ListInvoice(invoice, false);
        window->CustomGrid1->setRow(1);
        int asked = 0;
        QStringList logs;
        bool printed = false;
        Clerk clerk;
        clerk.answerOverage(0, asked);
        clerk.onTerminal = [&](QDialog* dialog) {
            auto* terminal = static_cast<frmChargeInput*>(dialog);
            {
                FaultProxy proxy(service);
                QVERIFY(proxy.start());
                proxy.loseReplies({ "INSERT INTO ARReceipts" });
                terminal->cmdAccept->click();
            }
            logs << terminal->txtLog->toPlainText().simplified();
            SaveWindowShot(terminal, "terminal-answerlost");
            terminal->cmdAccept->click();
            logs << terminal->txtLog->toPlainText().simplified();
            SaveWindowShot(terminal, "terminal-foundbooked");
            printed = terminal->cmdPrintReceipt->isEnabled();
        };
        msgbox::ClearShown();
        for (int i = 0; i < 4; ++i)
            msgbox::QueueAnswer(vbOK);
        window->ProcessPaymentAction("CASHPURCH");
        const qint32 receipt = window->lngARReceiptNum;
        QVERIFY2(logs.size() == 2 && logs[0].contains("not known"), qPrintable(logs.join(" || ")));
        QCOMPARE(asked, 0);
        // The service was reached; its answer was lost.
        QVERIFY2(logs[0].contains("no answer came back") && !logs[0].contains("cannot be reached"),
            qPrintable(logs[0]));
        QVERIFY2(logs[1].contains(QString("Receipt %1 of 92.88 on invoice %2 stands").arg(receipt).arg(invoice))
                && !logs[1].contains("elsewhere") && !logs[1].contains("not known"),
            qPrintable(logs[1]));
        QVERIFY(printed);
        QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(invoice)),
            QString("1"));
        checkBooked(invoice, account, "found booked");
        DrainAnswers();
    }

    // Two clerks give one cash receipt back at the same moment, each accepting as the other
    // does: only one terminal pays the cash out, the other clerk is told before any opens.
    void cashVoidOnTwoStationsAtOnce()
    {
        const int n = rounds(3);
        for (int round = 0; round < n; ++round) {
            QString account;
            const qint32 invoice = makeInvoice({ 60 }, account);
            qint32 receipt = 0;
            gstrOverageReason.clear();
            ApplyInvoicePayment(invoice, "Cash", 60.0, receipt, " ", " ");
            const QString barrier = testenv::Dir() + QString("/cashvoid-%1").arg(invoice);
            QDir().mkpath(barrier);
            other.send(QString("windowcashvoid %1 %2 %3").arg(invoice).arg(receipt).arg(barrier));
            msgbox::ClearShown();
            for (int i = 0; i < 6; ++i)
                msgbox::QueueAnswer(vbOK);
            const bool here = CashVoidThroughTheWindow(invoice, receipt, barrier, "b", "a");
            const QString theirs = other.answer();
            const QString where = QString("round %1: here paid out %2 (%3); there %4")
                                      .arg(round)
                                      .arg(int(here))
                                      .arg(msgbox::ShownPrompts().join(" | "), theirs);
            QVERIFY2(int(here) + theirs.section(' ', 1, 1).toInt() == 1, qPrintable(where));
            QCOMPARE(Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt)),
                QString("VOIDED"));
            QVERIFY(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                               .arg(invoice))
                < 0.005);
            checkBooked(invoice, account, where);
        }
    }

    // The receipts list shows a 50.00 cash receipt; before the clerk chooses it, the other
    // station gives back 20.00 of it. The Cash Void is refused before the terminal opens,
    // saying what the receipt stands for now: no 50.00 is offered to pay out.
    void cashVoidOfAReceiptChangedSinceListed()
    {
        QString account;
        const qint32 invoice = makeInvoice({ 50 }, account);
        qint32 receipt = 0;
        gstrOverageReason.clear();
        ApplyInvoicePayment(invoice, "Cash", 50.0, receipt, " ", " ");
        frmReceivePayment* window = ListInvoice(invoice, true);
        window->CustomGrid1->setRow(1);
        Clerk clerk;
        QString theirs;
        bool terminalOpened = false;
        clerk.onReceipts = [&](QDialog* list) {
            other.send(QString("void %1 %2 20").arg(invoice).arg(receipt));
            theirs = other.answer();
            ChooseReceipt(list, receipt);
        };
        clerk.onTerminal = [&](QDialog*) { terminalOpened = true; };
        msgbox::ClearShown();
        for (int i = 0; i < 4; ++i)
            msgbox::QueueAnswer(vbOK);
        window->ProcessPaymentAction("CASHVOID");
        const QString told = msgbox::ShownPrompts().join(" | ");
        QCOMPARE(theirs, QString("ok"));
        QVERIFY2(!terminalOpened, qPrintable(told));
        QVERIFY2(told.contains("was changed on another station since the receipts list was "
                               "shown; it stands now for 30.00"),
            qPrintable(told));
        QCOMPARE(Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE ReceiptNum = %1 OR "
                                "Voided = 'RETURN %1'")
                            .arg(receipt)),
            30.0);
        QVERIFY(Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt))
            != "VOIDED");
        checkBooked(invoice, account, told);
        const QString faults = BooksFaults({ account });
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The other station's card sale, the station killed after each of its requests in turn,
    // then finished: by itself started again (the same station), or by this station once the
    // takeover time has passed (0 minutes here), after asking the processor. Charged or not,
    // the books and the processor agree, and no record of the sale stays.
    void cardSaleLeftByAStoppedStation_data()
    {
        QTest::addColumn<bool>("byItself");
        QTest::newRow("finished by the station itself") << true;
        QTest::newRow("taken over by another station") << false;
    }
    void cardSaleLeftByAStoppedStation()
    {
        QFETCH(bool, byItself);
        other.send("id");
        const QString id = other.answer().section(' ', 1);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        const auto restart = [&] {
            QCOMPARE(startOtherWithVault(proxy.host()), QString("ok"));
            other.send("id " + id);
            QCOMPARE(other.answer(), "id " + id);
        };
        other.kill();
        restart();
        const auto takeover = TakeOverAtOnce();
        int killed = 0;
        for (int k = 1; k < 60; ++k) {
            QString account;
            const qint32 invoice = makeInvoice({ 50 }, account);
            const qint64 fromRef = LastSaleRef();
            proxy.failAt(k, FaultProxy::Point::AfterReply, other.processId(), gstrCompanyID);
            other.send(QString("windowpay %1 card 0").arg(invoice));
            const QString answer = other.answer();
            if (!proxy.failed()) {
                QVERIFY2(answer.startsWith("asked 0"), qPrintable(answer));
                checkBooksAndProcessor(invoice, account, fromRef, "not stopped");
                break;
            }
            proxy.disarm();
            ++killed;
            other.kill();
            restart();
            const QString where = QString("killed after request %1").arg(k);
            if (byItself) {
                // Its own work waits for the station's quiet time as any other's (0 here).
                other.send("takeover 0");
                QCOMPARE(other.answer(), QString("ok"));
                other.send("finishown");
                const QString notes = other.answer();
                QVERIFY2(notes.startsWith("notes"), qPrintable(notes));
            } else {
                FinishCardWork(invoice, StationCardCheck());
            }
            checkBooksAndProcessor(invoice, account, fromRef, where);
        }
        QVERIFY(killed >= 5);
        proxy.disarm();
        other.kill();
        QCOMPARE(startOtherWithVault(service), QString("ok"));
        qInfo("card sale stopped at %d requests", killed);
    }

    // The other station's card void, the station killed after each of its requests in turn:
    // the receipt is never held for good; the void the processor made is booked, one it did
    // not make leaves the receipt free, and voided again from here it is given back once.
    void cardVoidLeftByAStoppedStation()
    {
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        other.kill();
        QCOMPARE(startOtherWithVault(proxy.host()), QString("ok"));
        const auto takeover = TakeOverAtOnce();
        auto tran = CreateCardTransaction(kXChargeProgId);
        int killed = 0;
        for (int k = 1; k < 60; ++k) {
            QString account;
            const qint32 invoice = makeInvoice({ 50 }, account);
            const qint64 fromRef = LastSaleRef();
            // A card receipt of 50.00 charged on the processor.
            qint32 receipt = NextReceiptNum();
            CardSale sale;
            QString u22, u23, u26;
            tran->XCSale(1, kTerminalConnection, "Sale", true, false, "001",
                QString::number(receipt), vaultToken, "2706", "", "50.00", "", "", "", "", "RETAIL",
                0, true, true, sale.result, sale.code, u22, u23, sale.reference, sale.amount, u26,
                sale.approved);
            QVERIFY(sale.approved);
            gstrOverageReason.clear();
            ApplyInvoicePayment(invoice, sale.code, 50.0, receipt, "XXXX 1111", "0627");
            proxy.failAt(k, FaultProxy::Point::AfterReply, other.processId(), gstrCompanyID);
            other.send(QString("cardvoid %1 %2 0").arg(invoice).arg(receipt));
            const QString answer = other.answer();
            const bool stopped = proxy.failed();
            proxy.disarm();
            if (stopped) {
                ++killed;
                other.kill();
                QCOMPARE(startOtherWithVault(proxy.host()), QString("ok"));
                FinishCardWork(invoice, StationCardCheck());
                if (Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt))
                    != "VOIDED") {
                    msgbox::ClearShown();
                    for (int i = 0; i < 4; ++i)
                        msgbox::QueueAnswer(vbOK);
                    const QString calls = CardVoidThroughTheWindow(invoice, receipt);
                    QVERIFY2(calls == "XCVoid", qPrintable(calls + " | " + msgbox::ShownPrompts().join(" | ")));
                }
            } else {
                QVERIFY2(answer.startsWith("calls XCVoid"), qPrintable(answer));
            }
            QCOMPARE(Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt)),
                QString("VOIDED"));
            checkBooksAndProcessor(invoice, account, fromRef, QString("killed after request %1").arg(k));
            if (!stopped)
                break;
        }
        QVERIFY(killed >= 3);
        other.kill();
        QCOMPARE(startOtherWithVault(service), QString("ok"));
        qInfo("card void stopped at %d requests", killed);
    }

    // One office, one card processor: cards on file saved on station 1, charged through the
    // window on station 2 and voided through the window on station 3, each a process with its
    // own program folder, HOME and XDG folders; the processor's record matches the books
    // card by card, and no station keeps card data.
    void officeCardSavedChargedAndVoidedOnThreeStations()
    {
        ProcessorFixture processor;
        QVERIFY(processor.start());
        StationProcess stations[3];
        for (StationProcess& station : stations)
            QVERIFY(startOnOfficeProcessor(station, processor));
        struct Card {
            QString number;
            double amount = 0;
            bool voided = false;
            QString token, account;
            qint32 invoice = 0, receipt = 0;
        };
        QList<Card> cards(3);
        const std::tuple<QString, double, bool> chosen[]
            = { { "4111111111111111", 40, true }, { "5500000000000004", 25, false },
                  { "4012888888881881", 60, true } };
        for (qsizetype i = 0; i < cards.size(); ++i)
            std::tie(cards[i].number, cards[i].amount, cards[i].voided) = chosen[i];
        for (Card& card : cards) {
            stations[0].send("savecard " + card.number);
            const QStringList saved = stations[0].answer().split(' ');
            QVERIFY2(saved.value(0) == "vault" && saved.value(3) == "0", qPrintable(saved.join(' ')));
            card.token = saved.value(1);
            card.invoice = makeInvoice({ card.amount }, card.account);
            Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'")
                    .arg(card.token, card.account));
            stations[1].send(QString("windowpay %1 card 0").arg(card.invoice));
            const QString paid = stations[1].answer();
            QVERIFY2(paid.startsWith("asked 0 print 1"), qPrintable(paid));
            card.receipt = Value(QString("SELECT ReceiptNum FROM ARReceipts WHERE InvoiceNum = %1")
                                     .arg(card.invoice))
                               .toInt();
            QVERIFY(card.receipt > 0);
            if (card.voided) {
                stations[2].send(QString("cardvoid %1 %2 0").arg(card.invoice).arg(card.receipt));
                const QString voided = stations[2].answer();
                QVERIFY2(voided.startsWith("calls XCVoid |"), qPrintable(voided));
            }
        }
        // What the processor holds of each receipt, as a station asks it, against the books.
        for (const Card& card : cards) {
            const QString where = card.number.right(4);
            const QStringList books = Row(QString("SELECT Amount, Voided FROM ARReceipts WHERE "
                                                  "ReceiptNum = %1")
                                              .arg(card.receipt));
            const bool standing = books.value(1) != "VOIDED";
            QCOMPARE(standing, !card.voided);
            const qint64 cents = money::Cents(vb::Val(books.value(0)));
            QCOMPARE(cents, qint64(card.amount * 100));
            stations[0].send("lookup " + QString::number(card.receipt));
            QCOMPARE(stations[0].answer(),
                QString("charged %1 back %2 token %3")
                    .arg(standing ? cents : 0)
                    .arg(card.voided ? cents : 0)
                    .arg(standing ? card.token : QString())
                    .trimmed());
            checkBooked(card.invoice, card.account, where);
        }
        // One sale a card in the processor's own file, under the company, on the card saved.
        SqliteDb db;
        QVERIFY(db.open(processor.file(), SQLITE_OPEN_READONLY));
        SqliteStatement sales(db.handle(),
            "SELECT ReceiptNum, Token, Cents FROM Sales WHERE Company = ?1 ORDER BY Ref");
        sales.bind(1, gstrCompanyID);
        for (const Card& card : cards) {
            QCOMPARE(sales.step(), SQLITE_ROW);
            QCOMPARE(sales.text(0), QString::number(card.receipt));
            QCOMPARE(sales.text(1), card.token);
            QCOMPARE(sales.integer(2), qint64(card.amount * 100));
        }
        QCOMPARE(sales.step(), SQLITE_DONE);
    }

    // At the terminal of an account with a card on file, the card the clerk types is the card
    // charged, on one station; a typed card that takes only part is split over a second card
    // on another station, as two charges in one booking. The books match the processor's
    // record card by card, and no full number is booked.
    void typedCardAndSplitOnTwoStations()
    {
        ProcessorFixture processor;
        QVERIFY(processor.start());
        StationProcess stations[2];
        for (StationProcess& station : stations)
            QVERIFY(startOnOfficeProcessor(station, processor));
        stations[0].send("savecard 4111111111111111");
        const QString onFile = stations[0].answer().section(' ', 1, 1);
        QVERIFY2(onFile.startsWith('V'), qPrintable(onFile));
        SqliteDb db;
        QVERIFY(db.open(processor.file(), SQLITE_OPEN_READONLY));
        const auto maskedOf = [&db](const QString& token) {
            SqliteStatement card(db.handle(),
                "SELECT MaskedNumber FROM CardData WHERE Code = ?1 UNION ALL SELECT MaskedNumber "
                "FROM Vault WHERE VaultID = ?1");
            card.bind(1, token);
            return card.step() == SQLITE_ROW ? card.text(0) : QString();
        };
        // Each standing receipt of the invoice against the processor's sale of it.
        const auto matches = [&](qint32 invoice, StationProcess& station, const QStringList& ends) {
            QueryResult rows;
            GetOnlineRecords(gstrCompanyID,
                QString("SELECT ReceiptNum, Round(Amount * 100, 0), CreditCardNumber FROM "
                        "ARReceipts WHERE InvoiceNum = %1 ORDER BY ReceiptNum")
                    .arg(invoice),
                rows);
            QStringList seen;
            for (int r = 1; r <= rows.Rows() && !rows.IsNoRows(); ++r) {
                const QString card = ReadCardText(rows(r, 3));
                if (card.contains("4012888888881881") || card.contains("4000000000000051"))
                    return QString("a full number booked: ") + card;
                station.send("lookup " + rows(r, 1));
                const QStringList record = station.answer().split(' ');
                if (record.value(1).toLongLong() != rows(r, 2).toLongLong())
                    return QString("receipt %1: the processor charged %2, the books %3")
                        .arg(rows(r, 1), record.value(1), rows(r, 2));
                const QString masked = maskedOf(record.value(5));
                if (masked.right(4) != card.right(4))
                    return QString("receipt %1: the processor charged %2, the books name %3")
                        .arg(rows(r, 1), masked, card);
                seen << masked.right(4);
            }
            return seen == ends ? QString() : "cards " + seen.join(' ');
        };

        QString account;
        const qint32 typed = makeInvoice({ 50 }, account);
        Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'").arg(onFile, account));
        stations[1].send("typecard 4012888888881881 0629");
        QCOMPARE(stations[1].answer(), QString("ok"));
        stations[1].send(QString("windowpay %1 card 0").arg(typed));
        const QString paid = stations[1].answer();
        QVERIFY2(paid.startsWith("asked 0 print 1"), qPrintable(paid));
        QString fault = matches(typed, stations[0], { "1881" });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        checkBooked(typed, account, "the typed card");

        QString second;
        const qint32 split = makeInvoice({ 50 }, second);
        Run(QString("UPDATE Accounts SET CCVaultAccountID = '%1' WHERE AccountID = '%2'").arg(onFile, second));
        for (const QString& command : { QString("typecard 4000000000000051 0629"),
                 QString("secondcard 5500000000000004") }) {
            stations[0].send(command);
            QCOMPARE(stations[0].answer(), QString("ok"));
        }
        stations[0].send(QString("windowpay %1 card 0").arg(split));
        const QString splitPaid = stations[0].answer();
        QVERIFY2(splitPaid.startsWith("asked 0"), qPrintable(splitPaid));
        fault = matches(split, stations[1], { "0051", "0004" });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(Number(QString("SELECT Sum(Amount) FROM ARReceipts WHERE InvoiceNum = %1").arg(split)), 50.0);
        checkBooked(split, second, "the split");
        // The card on file was charged nothing.
        SqliteStatement onFileSales(db.handle(), "SELECT COUNT(*) FROM Sales WHERE Token = ?1");
        onFileSales.bind(1, onFile);
        QCOMPARE(onFileSales.step(), SQLITE_ROW);
        QCOMPARE(onFileSales.integer(0), 0);
    }

    // The service killed at each request of a cash payment and of its void in turn (before
    // it ran the request, and after with its reply lost), started again, and the action done
    // again as the clerk would: all or nothing each time, never twice.
    void serviceKilledAtEveryRequest_data()
    {
        QTest::addColumn<int>("point");
        QTest::newRow("before the service ran it") << int(FaultProxy::Point::BeforeService);
        QTest::newRow("its reply lost") << int(FaultProxy::Point::ReplyLost);
    }
    void serviceKilledAtEveryRequest()
    {
        QFETCH(int, point);
        FaultProxy proxy(service);
        QVERIFY(proxy.start());
        QString account;
        qint32 invoice = 0, receipt = 0;
        const auto fresh = [&] {
            invoice = makeInvoice({ 60, 40 }, account);
            receipt = NextReceiptNum();
        };
        const auto pay = [&] {
            PaymentRequest in { invoice, "Cash", 13000, receipt, " ", " ", 'C', 10000 };
            return BookInvoicePayment(in).booked;
        };
        int payRounds = 0;
        for (int k = 1; k < 40; ++k) {
            fresh();
            proxy.failAt(k, FaultProxy::Point(point), service.processId(), gstrCompanyID);
            QString told;
            try {
                pay();
            } catch (const VbError& e) {
                told = e.description();
            }
            const bool met = proxy.failed();
            proxy.disarm();
            if (met) {
                ++payRounds;
                QVERIFY(service.restart());
                // Written with its answer lost: the clerk is not told that it was not.
                if (!told.isEmpty()
                    && Value(QString("SELECT Count(*) FROM ARReceipts WHERE ReceiptNum = %1")
                                 .arg(receipt))
                        == "1")
                    QVERIFY2(told.contains("not known"), qPrintable(told));
            }
            QVERIFY(pay());
            QVERIFY(pay());
            checkBooked(invoice, account, QString("payment, request %1").arg(k));
            QCOMPARE(vb::RoundHalfAway(vb::Val(Credit(account)), 2), 30.0);
            QCOMPARE(Value(QString("SELECT Count(*) FROM ARReceipts WHERE InvoiceNum = %1")
                               .arg(invoice)),
                QString("1"));
            if (!met)
                break;
        }
        QVERIFY(payRounds >= 3);
        int voidRounds = 0;
        for (int k = 1; k < 40; ++k) {
            fresh();
            QVERIFY(pay());
            proxy.failAt(k, FaultProxy::Point(point), service.processId(), gstrCompanyID);
            QString told;
            try {
                VoidInvoicePayment(invoice, "Cash", 130, receipt);
            } catch (const VbError& e) {
                told = e.description();
            }
            const bool met = proxy.failed();
            proxy.disarm();
            if (!met)
                break;
            ++voidRounds;
            QVERIFY(service.restart());
            if (!told.isEmpty()
                && Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt))
                    == "VOIDED")
                QVERIFY2(told.contains("not known"), qPrintable(told));
            try {
                VoidInvoicePayment(invoice, "Cash", 130, receipt);
            } catch (const VbError& e) {
                QVERIFY2(e.description().contains("voided already"), qPrintable(e.description()));
            }
            QCOMPARE(Value(QString("SELECT Voided FROM ARReceipts WHERE ReceiptNum = %1").arg(receipt)),
                QString("VOIDED"));
            QCOMPARE(Number(QString("SELECT Sum(AmtPaid) FROM Invoices WHERE InvoiceNum = %1")
                                .arg(invoice)),
                0.0);
            // The void takes back the credit its receipt made, once.
            QCOMPARE(vb::RoundHalfAway(vb::Val(Credit(account)), 2), 0.0);
            checkBooked(invoice, account, QString("void, request %1").arg(k));
        }
        QVERIFY(voidRounds >= 2);
        qInfo("payment stopped at %d requests, its void at %d", payRounds, voidRounds);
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

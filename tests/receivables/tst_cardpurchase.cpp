#include "../invoicing/invoicingfixture.h"
#include "cardprocessor.h"
#include "modCardPurchase.h"
#include "modPaymentDialogs.h"
#include "msgbox.h"
#include "closedport.h"
#include "testenv.h"

namespace {

const QString kConnection = "IP|127.0.0.1|26";

// A vault entry of the card, as the account editor makes one.
QString PurchaseVaultCard(CardTransaction& tran, const QString& number)
{
    cardprocessor::QueueCardEntry(cardprocessor::EnteredCard { number, "06", "27", "Visa", "J" });
    QString data, u11, u12, masked, type, month, year, u18, u19, u20, id, error, expiry;
    bool entered = false;
    tran.CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked, type,
        month, year, "J", u18, u19, u20, entered);
    tran.XCArchiveVaultAdd(
        1, kConnection, "Saving", true, false, data, expiry, " ", "USEEXISTING", id, error);
    return id;
}

QStringList Methods()
{
    QStringList methods;
    for (const auto& call : cardprocessor::Calls())
        methods << call.method;
    return methods;
}

// A sale of 50.00 under that receipt on that card, put in the vault, as the terminal asks it.
CardPurchaseInput FiftyOnTheCard(const QString& number, qint32 receipt)
{
    CardPurchaseInput in;
    in.processor = CreateCardTransaction(kXChargeProgId);
    if (!in.processor)
        return in;
    in.window = 7;
    in.connection = kConnection;
    in.receiptNum = receipt;
    in.vaultId = PurchaseVaultCard(*in.processor, number);
    in.expiryMMYY = "0627";
    in.amount = "50.00";
    in.merchantAccount = "M-1";
    in.currencySymbol = "$";
    in.cardText = "XXXX XXXX XXXX " + number.right(4);
    return in;
}

} // namespace

// The card purchase on its own, against the processor's stand-in: no terminal window.
class TestCardPurchase : public QObject {
    Q_OBJECT
    DataServiceFixture service; // the second card's receipt number

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({ { 79, "Approved" }, { 90, "Declined" }, { 94, "Not reversed" } });
    }

    // A processor that is not reached declined nothing: the log says nothing was charged and
    // what to do.
    void aProcessorNotReachedChargesNothing()
    {
        CardPurchaseInput in;
        in.processor = CreateCardTransaction(kXChargeProgId);
        cardprocessor::SetOfficeSource([] { return cardprocessor::Office { "NOWHERE", "x" }; });
        cardprocessor::UseLocalBook({});
        in.connection = "IP|" + ClosedPortHost().replace(':', '|');
        in.receiptNum = 3999;
        in.vaultId = "V000000000000001";
        in.expiryMMYY = "0627";
        in.amount = "50.00";
        QStringList log;
        in.log = [&log](const QString& line) { log << line; };
        const CardPurchaseResult out = RunCardPurchase(in);
        cardprocessor::UseLocalBook(cardprocessor::VaultFile());
        QVERIFY(!out.first.approved);
        QVERIFY(!out.sendReceipt);
        QVERIFY2(log.value(0).startsWith("Nothing was charged: Cannot reach the card processor"),
            qPrintable(log.join(" / ")));
        QVERIFY2(log.value(0).contains("Start the office's card processor"), qPrintable(log.value(0)));
    }

    // The company's card set-up as the company file holds it now (another station's change
    // with it), read when a card call needs it; the Options' own where the file holds none.
    void theCompanysCardSetUp()
    {
        QCOMPARE(ReadCardSetup().connection, QString("IP|127.0.0.1|26"));
        Run("INSERT INTO UserDefinedCodes (System, Code, Description1) VALUES ('RG', "
            "'txtXChargeLocalTran', 'IP|127.0.0.9|2626')");
        Run("INSERT INTO UserDefinedCodes (System, Code, Description1) VALUES ('RG', "
            "'cboMerchantProcessor', 'X-Charge')");
        const CardSetup setup = ReadCardSetup();
        // The give-back's look-up asks the same processor as the sale.
        const QString lookupConnection = GetXChargeLocalTranPath();
        Run("DELETE FROM UserDefinedCodes WHERE System = 'RG' AND Code IN ('txtXChargeLocalTran', "
            "'cboMerchantProcessor')");
        QCOMPARE(setup.connection, QString("IP|127.0.0.9|2626"));
        QCOMPARE(setup.processor, QString("X-Charge"));
        QCOMPARE(lookupConnection, QString("IP|127.0.0.9|2626"));
    }

    // What a split tells goes to the terminal, in its place in the sale: the remainder before
    // the second card's dialog, why the split did not go through before the reversal.
    void splitTellsTheTerminal()
    {
        CardPurchaseInput in = FiftyOnTheCard("4000000000000051", 3190);
        QVERIFY(in.processor);
        QStringList told;
        in.tell = [&told](const QString& prompt, int buttons, const QString&) {
            told << QString("%1 after %2: %3")
                        .arg(buttons)
                        .arg(cardprocessor::Calls().size())
                        .arg(prompt);
        };
        cardprocessor::ClearCalls();
        cardprocessor::QueueCardEntry(std::nullopt);
        msgbox::ClearShown();
        const CardPurchaseResult out = RunCardPurchase(in);
        QVERIFY(!out.reversalCode.isEmpty());
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[0].startsWith(QString("%1 after 1: ").arg(vbInformation))
                && told[0].contains("$20.00"),
            qPrintable(told[0]));
        QVERIFY2(
            told[1].startsWith(QString("%1 after 2: ").arg(vbInformation)), qPrintable(told[1]));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void sale_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("second"); // the second card; "-" none entered
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("secondAmount");
        QTest::addColumn<bool>("sendReceipt");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QString>("logged"); // the log's first line begins so
        QTest::addColumn<QString>("shown"); // and ends so: what the sale was for
        QTest::newRow("full approval")
            << "4111111111111111"
            << "" << 50.0 << 0.0 << true << false << QStringList { "XCSale" } << "Approved"
            << " ($50.00 on the card ending 1111)";
        QTest::newRow("declined") << "4000000000000036"
                                  << "" << 0.0 << 0.0 << false << false << QStringList { "XCSale" }
                                  << "Declined"
                                  << " ($50.00 on the card ending 0036)";
        QTest::newRow("split over a second card")
            << "4000000000000051"
            << "4111111111111111" << 30.0 << 20.0 << true << false
            << QStringList { "XCSale", "CardEntryDialog", "XCSale" } << "Approved"
            << " ($30.00 on the card ending 0051)";
        QTest::newRow("no second card: the first reversed")
            << "4000000000000051"
            << "-" << 0.0 << 0.0 << false << false
            << QStringList { "XCSale", "CardEntryDialog", "XCReversal" } << "Approved"
            << " ($30.00 on the card ending 0051)";
        QTest::newRow("processor failure")
            << "4000000000000077"
            << "" << 0.0 << 0.0 << false << true << QStringList { "XCSale" } << ""
            << "";
    }
    void sale()
    {
        QFETCH(QString, number);
        QFETCH(QString, second);
        QFETCH(double, first);
        QFETCH(double, secondAmount);
        QFETCH(bool, sendReceipt);
        QFETCH(bool, failed);
        QFETCH(QStringList, methods);
        QFETCH(QString, logged);
        QFETCH(QString, shown);
        // A receipt of its own for each case: the processor applies a sale once per receipt.
        static qint32 receipt = 3100;
        CardPurchaseInput in = FiftyOnTheCard(number, ++receipt);
        QVERIFY(in.processor);
        QStringList log;
        in.log = [&log](const QString& line) { log << line; };
        cardprocessor::ClearCalls();
        if (second == "-")
            cardprocessor::QueueCardEntry(std::nullopt);
        else if (!second.isEmpty())
            cardprocessor::QueueCardEntry(
                cardprocessor::EnteredCard { second, "08", "28", "MasterCard", "K" });
        for (int i = 0; i < 3; ++i)
            msgbox::QueueAnswer(vbOK);

        const CardPurchaseResult out = RunCardPurchase(in);
        QCOMPARE(Methods(), methods);
        QCOMPARE(out.firstApproved, first);
        QCOMPARE(out.secondApproved, secondAmount);
        QCOMPARE(out.sendReceipt, sendReceipt);
        QCOMPARE(out.failed, failed);
        QVERIFY2(log.value(0).startsWith(logged), qPrintable(log.join(" / ")));
        QVERIFY2(log.value(0).endsWith(shown), qPrintable(log.join(" / ")));
        // The second card's approval names that card.
        if (secondAmount > 0)
            QVERIFY2(log.value(1).endsWith(" ($20.00 on the card ending " + second.right(4) + ")"),
                qPrintable(log.join(" / ")));
        QVERIFY(!log.join(" ").contains(number));
        const auto calls = cardprocessor::Calls();
        // The first sale: the receipt, the vault card, the expiry as YYMM, the amount, and
        // the default account type.
        QCOMPARE(calls[0].arguments.mid(6, 5),
            (QStringList { QString::number(in.receiptNum), in.vaultId, "2706", "", "50.00" }));
        QCOMPARE(calls[0].arguments.value(15), QString("RETAIL"));
        // The second card's dialog names what it is to be charged.
        if (methods.size() > 1)
            QVERIFY2(calls[1].arguments.value(1).endsWith("20.00 to charge"),
                qPrintable(calls[1].arguments.value(1)));
        if (secondAmount > 0) {
            QVERIFY(out.second.approved);
            QVERIFY(out.secondReceipt > 0);
            QCOMPARE(calls[2].arguments[6], QString::number(out.secondReceipt));
            QCOMPARE(calls[2].arguments[10], QString("20"));
            QCOMPARE(out.secondType, QString("MasterCard"));
            QCOMPARE(out.secondExpiry, QString("0828"));
        }
        if (methods.last() == "XCReversal") {
            // Only what the card took is reversed, under the first receipt.
            QCOMPARE(calls.last().arguments[6], QString::number(in.receiptNum));
            QCOMPARE(calls.last().arguments[11], QString("30.00"));
            QVERIFY(!out.reversalCode.isEmpty());
        }
    }
};

TAVELLE_TEST_MAIN(TestCardPurchase)
#include "tst_cardpurchase.moc"

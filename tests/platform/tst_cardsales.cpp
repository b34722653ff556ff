#include "cardprocessor.h"
#include "testenv.h"

namespace {

const QString kSalesConnection = "IP|127.0.0.1|26";

// Card data of a card entry: the token a sale takes.
QString Token(CardTransaction& tran, const QString& number)
{
    cardprocessor::QueueCardEntry(cardprocessor::EnteredCard { number, "06", "27", "Visa", "J" });
    QString data, u11, u12, masked, type, month, year, u18, u19, u20;
    bool entered = false;
    tran.CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked, type,
        month, year, "J", u18, u19, u20, entered);
    return entered ? data : QString();
}

struct Sale {
    bool approved = false;
    QString result, code, reference, amount;
};

Sale Charge(CardTransaction& tran, const QString& token, const QString& amount,
    const QString& receipt = "1001")
{
    Sale s;
    QString u22, u23, u26;
    tran.XCSale(1, kSalesConnection, "Sale", true, false, "001", receipt, token, "2706", "", amount,
        "", "", "", "M1", "RETAIL", 0, true, true, s.result, s.code, u22, u23, s.reference,
        s.amount, u26, s.approved);
    return s;
}

Sale Reverse(CardTransaction& tran, const QString& reference, const QString& amount)
{
    Sale s;
    QString u17;
    tran.XCReversal(1, kSalesConnection, "Reverse", true, false, "001", "1001", "", "", "",
        reference, amount, "", "RETAIL", s.result, s.code, u17, s.approved);
    return s;
}

Sale Void(CardTransaction& tran, bool fallback, const QString& token, const QString& amount,
    const QString& receipt = "1001")
{
    Sale s;
    if (fallback)
        tran.XCReturn(1, kSalesConnection, "Return", true, false, "001", receipt, token, "2706", "",
            amount, s.result, s.code, s.approved);
    else
        tran.XCVoid(1, kSalesConnection, "Void", true, false, "001", receipt, token, "2706", "",
            amount, s.result, s.code, s.approved);
    return s;
}

} // namespace

// The local processor's sales, reversals, voids and returns, decided by the card's ending.
class TestCardSales : public QObject {
    Q_OBJECT
    std::shared_ptr<CardTransaction> tran;

private Q_SLOTS:
    void init()
    {
        cardprocessor::ClearCalls();
        QFile::remove(cardprocessor::VaultFile());
        tran = CreateCardTransaction(kXChargeProgId);
        QVERIFY(tran);
    }

    void salesDecideByEnding_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("approvedAmount");
        QTest::newRow("approved in full") << "4111111111111111"
                                          << "50.00" << true << "50.00";
        QTest::newRow("declined") << "4000000000000036"
                                  << "50.00" << false << "";
        QTest::newRow("partial above the limit") << "4000000000000051"
                                                 << "50.00" << true << "30.00";
        QTest::newRow("partial below the limit") << "4000000000000051"
                                                 << "12.5" << true << "12.50";
        QTest::newRow("amount zero") << "4111111111111111"
                                     << "0" << false << "";
        QTest::newRow("amount negative") << "4111111111111111"
                                         << "-5" << false << "";
        QTest::newRow("unknown token") << ""
                                       << "50.00" << false << "";
    }
    void salesDecideByEnding()
    {
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(bool, approved);
        QFETCH(QString, approvedAmount);
        const QString token = number.isEmpty() ? "CD000" : Token(*tran, number);
        QVERIFY(!token.isEmpty());
        const Sale s = Charge(*tran, token, amount);
        QCOMPARE(s.approved, approved);
        QCOMPARE(s.amount, approvedAmount);
        QCOMPARE(s.code.isEmpty(), !approved);
        QCOMPARE(s.reference.isEmpty(), !approved);
        QVERIFY(!s.result.isEmpty());
    }

    void errorEndingRaises()
    {
        const QString token = Token(*tran, "4000000000000077");
        QVERIFY_THROWS_EXCEPTION(cardprocessor::ProcessorError, Charge(*tran, token, "10.00"));
    }

    void approvalsCountUp()
    {
        const QString token = Token(*tran, "4111111111111111");
        const Sale first = Charge(*tran, token, "10.00");
        const Sale second = Charge(*tran, token, "10.00", "1002");
        QCOMPARE(first.code, QString("A000001"));
        QCOMPARE(second.code, QString("A000002"));
        QCOMPARE(first.reference, QString("T000001"));
        QCOMPARE(second.reference, QString("T000002"));
    }

    void reversal_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<bool>("approved");
        QTest::newRow("the approved amount") << "30.00" << false << true;
        QTest::newRow("more than approved") << "50.00" << false << false;
        // Sent again, a reversal answers its first outcome and takes back nothing more.
        QTest::newRow("reversed again") << "30.00" << true << true;
    }
    void reversal()
    {
        QFETCH(QString, amount);
        QFETCH(bool, twice);
        QFETCH(bool, approved);
        const Sale sale = Charge(*tran, Token(*tran, "4000000000000051"), "50.00");
        QVERIFY(sale.approved);
        if (twice)
            QVERIFY(Reverse(*tran, sale.reference, amount).approved);
        const Sale r = Reverse(*tran, sale.reference, amount);
        QCOMPARE(r.approved, approved);
        QCOMPARE(r.code.isEmpty(), !approved);
        QVERIFY(!Reverse(*tran, "T999999", "1.00").approved);
    }

    void voidAndReturn_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("returned");
        // A voided sale stands no more: nothing is left to return; a return needs a sale.
        QTest::newRow("sale of the receipt") << "4111111111111111"
                                             << "1001" << true << false;
        QTest::newRow("no sale of the receipt") << "4111111111111111"
                                                << "1009" << false << false;
        QTest::newRow("declined card") << "4000000000000036"
                                       << "1001" << false << false;
    }
    void voidAndReturn()
    {
        QFETCH(QString, number);
        QFETCH(QString, receipt);
        QFETCH(bool, voided);
        QFETCH(bool, returned);
        const QString token = Token(*tran, number);
        Charge(*tran, token, "40.00");
        const Sale v = Void(*tran, false, token, "40.00", receipt);
        QCOMPARE(v.approved, voided);
        QCOMPARE(v.code.isEmpty(), !voided);
        QCOMPARE(Void(*tran, true, token, "40.00", receipt).approved, returned);
        // The void sent again answers its first outcome.
        QCOMPARE(Void(*tran, false, token, "40.00", receipt).code, v.code);
    }

    void cardEntryHandsTheTypeBack()
    {
        cardprocessor::QueueCardEntry(
            cardprocessor::EnteredCard { "4111111111111111", "06", "27", "MasterCard", "J" });
        QString data, u11, u12, masked, type = "Visa", month, year, u18, u19, u20;
        bool entered = false;
        tran->CardEntryDialog(1, "Card", 0, 0, 0, true, true, true, true, data, u11, u12, masked,
            type, month, year, "J", u18, u19, u20, entered);
        QVERIFY(entered);
        QCOMPARE(type, QString("MasterCard"));
        QCOMPARE(masked, QString("XXXX XXXX XXXX 1111"));
    }

    void saleIsRecordedWithoutTheNumber()
    {
        const QString token = Token(*tran, "4111111111111111");
        cardprocessor::ClearCalls();
        Charge(*tran, token, "50.00");
        const auto calls = cardprocessor::Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, QString("XCSale"));
        QCOMPARE(calls[0].arguments,
            QStringList({ "1", kSalesConnection, "Sale", "True", "False", "001", "1001", token,
                "2706", "", "50.00", "", "", "", "M1", "RETAIL", "0", "True", "True" }));
        QFile vault(cardprocessor::VaultFile());
        QVERIFY(vault.open(QIODevice::ReadOnly));
        QVERIFY(!vault.readAll().contains("4111111111111111"));
    }

    void notInstalledGivesNothing()
    {
        cardprocessor::SetInstalled(false);
        const bool missing = !CreateCardTransaction(kXChargeProgId);
        cardprocessor::SetInstalled(true);
        QVERIFY(missing);
        QVERIFY(CreateCardTransaction(kXChargeProgId));
    }
};

TAVELLE_TEST_MAIN(TestCardSales)
#include "tst_cardsales.moc"

#include "cardprocessor.h"
#include "frmCardEntry.h"
#include "testenv.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kConnection = "IP|127.0.0.1|26";

cardprocessor::EnteredCard Card(
    const QString& number, const QString& month = "06", const QString& year = "27")
{
    return { number, month, year, "Visa", "J Smith" };
}

struct Entry {
    bool entered = false;
    QString cardData, number, month, year, type;
};

Entry EnterCard(CardTransaction& tran, const std::optional<cardprocessor::EnteredCard>& card)
{
    cardprocessor::QueueCardEntry(card);
    Entry e;
    QString u11, u12, u18, u19, u20;
    e.type = "Visa";
    tran.CardEntryDialog(7, "Credit Card Purchase Information", 0, 0, 0, true, true, true, true,
        e.cardData, u11, u12, e.number, e.type, e.month, e.year, "J Smith", u18, u19, u20,
        e.entered);
    return e;
}

QString Add(CardTransaction& tran, const QString& cardData, QString expiry, QString* error,
    const QString& connection = kConnection)
{
    QString id;
    tran.XCArchiveVaultAdd(7, connection, "Saving Credit Card Info...", true, false, cardData,
        expiry, " ", "USEEXISTING", id, *error);
    return id;
}

struct Query {
    QString number, expiry, type, error;
};

Query QueryVault(CardTransaction& tran, const QString& id)
{
    Query q;
    qint32 window = 0;
    QString prompt = "Reading", u8, u12, ref = id;
    bool show = true;
    tran.XCArchiveVaultQuery(window, kConnection, prompt, show, false, ref, " ", u8, q.number,
        q.expiry, q.type, u12, q.error);
    return q;
}

} // namespace

// The local card processor: vault calls, test-card answers, masking, the entry dialog.
class TestCardProcessor : public QObject {
    Q_OBJECT
    std::shared_ptr<CardTransaction> tran;

private Q_SLOTS:
    void init()
    {
        cardprocessor::ClearCalls();
        tran = CreateCardTransaction(kXChargeProgId);
        QVERIFY(tran);
    }

    void onlyTheRegisteredClassIsCreated()
    {
        QVERIFY(CreateCardTransaction("xctransaction2.xchargetransaction"));
        QVERIFY(!CreateCardTransaction("Other.Transaction"));
        QVERIFY(!CreateCardTransaction(""));
    }

    void masking_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("masked");
        QTest::newRow("16 digits") << "4111 1111-1111 1111"
                                   << "XXXX XXXX XXXX 1111";
        QTest::newRow("15 digits") << "378282246310005"
                                   << "XXXX XXXX XXXX 0005";
        QTest::newRow("12 digits") << "123456789012"
                                   << "XXXX XXXX 9012";
        QTest::newRow("four") << "1234"
                              << "XXXX";
    }
    void masking()
    {
        QFETCH(QString, number);
        QFETCH(QString, masked);
        QCOMPARE(cardprocessor::MaskCardNumber(number), masked);
    }

    void enteredCardGoesThroughTheVaultMasked()
    {
        const Entry entry = EnterCard(*tran, Card("4111-1111-1111-1111"));
        QVERIFY(entry.entered);
        QCOMPARE(entry.number, QString("XXXX XXXX XXXX 1111"));
        QCOMPARE(entry.month + entry.year, QString("0627"));
        // The code is a reference of its own, never the number's digits.
        QVERIFY2(QRegularExpression("^CD[0-9]{15}$").match(entry.cardData).hasMatch(),
            qPrintable(entry.cardData));
        QVERIFY(!entry.cardData.contains("4111111111111111"));

        QString error;
        const QString id = Add(*tran, entry.cardData, "2706", &error);
        QCOMPARE(error, QString());
        QVERIFY2(id.size() > 10, qPrintable(id));

        // Another instance reads the same vault.
        auto other = CreateCardTransaction(kXChargeProgId);
        Query q = QueryVault(*other, id);
        QCOMPARE(q.error, QString());
        QCOMPARE(q.number, QString("XXXX XXXX XXXX 1111"));
        QCOMPARE(q.expiry, QString("2706"));
        QCOMPARE(q.type, QString("Visa"));

        QString u9, u10, u11, updateError, ref = id, expiry = "2912";
        other->XCArchiveVaultUpdate(7, kConnection, "Saving Credit Card Info...", true, false, ref,
            expiry, "12/15/2026", u9, u10, u11, updateError);
        QCOMPARE(updateError, QString());
        QCOMPARE(QueryVault(*tran, id).expiry, QString("2912"));

        QString prompt = "Deleting", u7, u8, u9b, u10b;
        QVERIFY(tran->XCArchiveVaultDelete(
            7, kConnection, prompt, true, false, ref, u7, u8, u9b, u10b));
        QVERIFY(!QueryVault(*tran, id).error.isEmpty());

        // Neither the vault file nor the record holds the full number.
        QFile vault(cardprocessor::VaultFile());
        QVERIFY(vault.open(QIODevice::ReadOnly));
        QVERIFY(!vault.readAll().contains("4111111111111111"));
        // Vault ids and card-data codes are random digits of their own, not card digits.
        const QRegularExpression reference("^(V|CD)[0-9]{15}$");
        for (const auto& call : cardprocessor::Calls())
            for (const QString& argument : call.arguments)
                QVERIFY2(reference.match(argument).hasMatch()
                        || !QString(argument).remove(QRegularExpression("[ -]")).contains("41111111"),
                    qPrintable(argument));
    }

    void testCardsDecide_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<QString>("addError");
        QTest::newRow("approved") << "4111111111111111"
                                  << "06" << true << "";
        QTest::newRow("declined test card") << "4000000000000002"
                                            << "06" << true << "Card declined";
        QTest::newRow("check digit") << "4111111111111112"
                                     << "06" << false << "";
        QTest::newRow("too short") << "42"
                                   << "06" << false << "";
        QTest::newRow("month 13") << "4111111111111111"
                                  << "13" << false << "";
    }
    void testCardsDecide()
    {
        QFETCH(QString, number);
        QFETCH(QString, month);
        QFETCH(bool, entered);
        QFETCH(QString, addError);
        const Entry entry = EnterCard(*tran, Card(number, month));
        QCOMPARE(entry.entered, entered);
        if (!entered) {
            QVERIFY(entry.cardData.isEmpty() && entry.number.isEmpty());
            return;
        }
        QString error;
        const QString id = Add(*tran, entry.cardData, "", &error);
        QCOMPARE(error, addError);
        QCOMPARE(id.isEmpty(), !addError.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("add without card data") << "add";
        QTest::newRow("add over an unreachable connection") << "unreachable";
        QTest::newRow("update of an unknown id") << "update";
        QTest::newRow("query of an unknown id") << "query";
    }
    void failures()
    {
        QFETCH(QString, call);
        QString error, id;
        if (call == "add")
            id = Add(*tran, "", "2706", &error);
        else if (call == "unreachable")
            id = Add(
                *tran, EnterCard(*tran, Card("4111111111111111")).cardData, "2706", &error, "IP");
        else if (call == "update") {
            QString u9, u10, u11, ref = "X", expiry = "2706";
            tran->XCArchiveVaultUpdate(
                7, kConnection, "t", true, false, ref, expiry, "12/15/2026", u9, u10, u11, error);
        } else
            error = QueryVault(*tran, "V000000000000000").error;
        QVERIFY(!error.isEmpty());
        QVERIFY(id.isEmpty());
    }

    void cancelledOrUnansweredDialogChangesNothing()
    {
        Entry entry = EnterCard(*tran, std::nullopt);
        QVERIFY(!entry.entered);
        // Nothing queued and no window installed: answers as cancelled instead of blocking.
        QString data = "kept", u11, u12, number = "kept", month, year, u18, u19, u20, type;
        bool entered = true;
        tran->CardEntryDialog(0, "t", 0, 0, 0, true, true, true, true, data, u11, u12, number, type,
            month, year, "", u18, u19, u20, entered);
        QVERIFY(!entered);
        QCOMPARE(number, QString("kept"));
    }

    void callsAreRecordedInOrder()
    {
        QString prompt = "Deleting", ref = "X", u7, u8, u9, u10;
        QVERIFY(
            tran->XCArchiveVaultDelete(5, kConnection, prompt, true, false, ref, u7, u8, u9, u10));
        const auto calls = cardprocessor::Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, QString("XCArchiveVaultDelete"));
        QCOMPARE(calls[0].arguments,
            QStringList({ "5", kConnection, "Deleting", "True", "False", "X" }));
    }

    void entryDialogOffersOKForAUsableCardOnly()
    {
        frmCardEntry dialog({ 0, "Credit Card Purchase Information", "Visa", "J Smith" });
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("Credit Card Purchase Information"));
        QCOMPARE(dialog.cboCardType->currentText(), QString("Visa"));
        QVERIFY(!dialog.cmdOK->isEnabled());
        dialog.txtCardNumber->setText("4111 1111 1111 1112");
        dialog.txtExpiryMonth->setText("06");
        dialog.txtExpiryYear->setText("27");
        QVERIFY(!dialog.cmdOK->isEnabled());
        dialog.txtCardNumber->setText("4111 1111 1111 1111");
        QVERIFY(dialog.cmdOK->isEnabled());
        dialog.txtExpiryMonth->setText("13");
        QVERIFY(!dialog.cmdOK->isEnabled());
        dialog.txtExpiryMonth->setText("12");
        dialog.cmdOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.card().number, QString("4111 1111 1111 1111"));
    }
};

TAVELLE_TEST_MAIN(TestCardProcessor)
#include "tst_cardprocessor.moc"

#include "ansi.h"
#include "cardseal.h"
#include "installation.h"
#include "modCreditCardPayment.h"
#include "testenv.h"

#include <QSet>
#include <QTest>

namespace {

const QString kSealKey = QStringLiteral("q7V2lm9XkR4pT8wZ3nB6yH1cE5sJ");

// The stored text with one character of its sealed part changed.
QString Changed(const QString& stored, int at)
{
    QString changed = stored;
    const qsizetype i = cardseal::SealedStart(kSealKey).size() + at;
    changed[i] = changed[i] == u'A' ? u'B' : u'A';
    return changed;
}

} // namespace

// The seal of the card columns: what goes in comes out under the office's key only, a
// changed text does not open, no two seals of one card are alike, and no scrambled text is
// ever taken for a sealed one.
class TestCardSeal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("padded card") << QString("4111111111111111          0927");
        QTest::newRow("expiry") << QString("0927");
        QTest::newRow("name with accents") << QString("Zoë O'Brien-Łódź");
        QTest::newRow("one character") << QString("7");
        QTest::newRow("empty") << QString();
    }
    void roundTrip()
    {
        QFETCH(QString, clear);
        const QString stored = cardseal::Seal(clear, kSealKey);
        QVERIFY(cardseal::IsSealed(stored));
        QVERIFY(stored.startsWith(cardseal::SealedStart(kSealKey)));
        QCOMPARE(cardseal::Open(stored, kSealKey), std::optional<QString>(clear));
        // The key counts in upper case, as the scrambler's does.
        QCOMPARE(cardseal::Open(stored, kSealKey.toLower()), std::optional<QString>(clear));
    }

    void tamperedIsRefused_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("nonce") << 1;
        QTest::newRow("sealed text") << 20;
        QTest::newRow("tag") << 70;
    }
    void tamperedIsRefused()
    {
        QFETCH(int, at);
        const QString stored = cardseal::Seal("4111111111111111          0927", kSealKey);
        QCOMPARE(cardseal::Open(Changed(stored, at), kSealKey), std::nullopt);
        QCOMPARE(cardseal::Open(stored.chopped(4), kSealKey), std::nullopt);
        QCOMPARE(cardseal::Open(stored + "AAAA", kSealKey), std::nullopt);
        QCOMPARE(cardseal::Open(cardseal::kSealPrefix + "not base64!", kSealKey), std::nullopt);
    }

    void wrongKeyIsRefused()
    {
        const QString stored = cardseal::Seal("4111111111111111          0927", kSealKey);
        QCOMPARE(cardseal::Open(stored, "TavelleCardKey16"), std::nullopt);
        QCOMPARE(cardseal::Open(stored, kSealKey + "x"), std::nullopt);
        QCOMPARE(cardseal::Open(stored, QString()), std::nullopt);
        // Another key's mark in front of this key's seal: still refused by the cipher.
        QString moved = stored;
        moved.replace(0, cardseal::SealedStart(kSealKey).size(),
            cardseal::SealedStart("TavelleCardKey16"));
        QCOMPARE(cardseal::Open(moved, "TavelleCardKey16"), std::nullopt);
        QCOMPARE(cardseal::Seal("4111", QString()), QString());
    }

    void everySealIsFresh()
    {
        QSet<QString> seen;
        for (int k = 0; k < 200; ++k)
            seen.insert(cardseal::Seal("4111111111111111          0927", kSealKey));
        QCOMPARE(seen.size(), 200);
        QVERIFY(cardseal::KeyMark(kSealKey) != cardseal::KeyMark("TavelleCardKey16"));
        QCOMPARE(cardseal::KeyMark(kSealKey).size(), 8);
    }

    // No character the scrambler writes is the seal's first.
    void noScrambledTextLooksSealed()
    {
        for (int byte = 0; byte < 256; ++byte)
            QVERIFY(ansi::CharOf(static_cast<unsigned char>(byte)) != cardseal::kSealPrefix[0]);
        QVERIFY(!cardseal::IsSealed(ScrambleText("4111111111111111          0927", kSealKey)));
    }

    // The card columns as the programs write and read them: sealed under the office's key;
    // older rows read under the key it replaced.
    void cardColumns()
    {
        installation::SetValue("Installation", "CardScrambleKey", kSealKey);
        installation::SetValue("Installation", "CardScrambleKeyPrevious", "TavelleCardKey16");
        const QString clear = ReservationCardClear("4111111111111111", "0927");
        const QString stored = ProtectReservationCard(clear);
        QVERIFY(cardseal::IsSealed(stored));
        QCOMPARE(ReadReservationCardField(stored), clear);
        QCOMPARE(ReadReservationCardField(ScrambleText(clear, "TavelleCardKey16")), clear);
        QCOMPARE(ReadCardText(ScrambleText("0129", "TavelleCardKey16")), QString("0129"));
        // Sealed before the office's key replaced the shipped one: still read.
        QCOMPARE(ReadCardText(cardseal::Seal("0129", "TavelleCardKey16")), QString("0129"));
        QCOMPARE(ReadCardText(cardseal::Seal("0129", "another office's key")), QString());
        QCOMPARE(ReadAccountCardText("4111 1111-1111"), QString("4111 1111-1111"));
        QCOMPARE(ReadAccountCardText(ProtectCardText("Visa")), QString("Visa"));
        QCOMPARE(ProtectCardText("   "), QString());
        installation::SetValue("Installation", "CardScrambleKeyPrevious", QVariant());
        QCOMPARE(LegacyCardScrambleKey(), kSealKey);
    }
};

TAVELLE_TEST_MAIN(TestCardSeal)
#include "tst_cardseal.moc"

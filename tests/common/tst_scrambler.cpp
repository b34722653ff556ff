#include "ansi.h"
#include "modCreditCardPayment.h"
#include "testenv.h"

namespace {

QString Bytes(std::initializer_list<int> codes)
{
    QString text;
    for (int c : codes)
        text += ansi::CharOf(static_cast<unsigned char>(c));
    return text;
}

} // namespace

class TestScrambler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyByteRoundTrips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("card key") << CardScrambleKey();
        QTest::newRow("mail key") << MailScrambleKey();
    }
    void everyByteRoundTrips()
    {
        QFETCH(QString, key);
        QCOMPARE(key.size(), 16);
        QString all;
        for (int c = 0; c < 256; ++c)
            all += ansi::CharOf(static_cast<unsigned char>(c));
        const QString scrambled = ScrambleText(all, key);
        QCOMPARE(scrambled.size(), all.size());
        QVERIFY(scrambled != all);
        QCOMPARE(UnscrambleText(scrambled, key), all);
    }

    void keyCountsInUpperCase()
    {
        QCOMPARE(ScrambleText("secret", "abc"), ScrambleText("secret", "ABC"));
        QCOMPARE(UnscrambleText(ScrambleText("secret", "aBc"), "AbC"), "secret");
    }

    // Character k pairs with key character (k mod L) + 1: the first with the second.
    void keyPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("cycle") << Bytes({ 0, 0, 0, 0 }) << Bytes({ 1, 2, 3 })
                               << Bytes({ 2, 3, 1, 2 });
        QTest::newRow("one-character key") << "abc"
                                           << "!" << Bytes({ 97 + 33, 98 + 33, 99 + 33 });
        QTest::newRow("sum wraps") << Bytes({ 200 }) << Bytes({ 1, 90 }) << Bytes({ 34 });
        QTest::newRow("empty text") << ""
                                    << "KEY"
                                    << "";
        QTest::newRow("empty key") << "plain"
                                   << ""
                                   << "plain";
    }
    void keyPositions()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, scrambled);
        QCOMPARE(ScrambleText(text, key), scrambled);
        QCOMPARE(UnscrambleText(scrambled, key), text);
    }

    void differenceWrapsBack()
    {
        QCOMPARE(UnscrambleText(Bytes({ 10 }), Bytes({ 1, 90 })), Bytes({ 176 }));
        QCOMPARE(UnscrambleText("plain", ""), "plain");
    }

    void apostropheAndControlsSurvive()
    {
        const QString key = CardScrambleKey();
        const QString text = Bytes({ '\'', 0, 13, 9, '|' });
        QCOMPARE(UnscrambleText(ScrambleText(text, key), key), text);
    }
};

TAVELLE_TEST_MAIN(TestScrambler)
#include "tst_scrambler.moc"

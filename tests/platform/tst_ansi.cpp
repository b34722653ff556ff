#include "ansi.h"
#include "testenv.h"

class TestAnsi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = ansi::Decode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(ansi::Encode(text), all);
        for (int b = 0; b < 256; ++b)
            QCOMPARE(int(ansi::ByteOf(ansi::CharOf(static_cast<unsigned char>(b)))), b);
    }

    void knownCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("euro") << QString(QChar(0x20AC)) << QByteArray("\x80");
        QTest::newRow("left double quote") << QString(QChar(0x201C)) << QByteArray("\x93");
        QTest::newRow("e acute") << QString(QChar(0xE9)) << QByteArray("\xE9");
        QTest::newRow("undefined byte is its C1 control")
            << QString(QChar(0x81)) << QByteArray("\x81");
    }
    void knownCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ansi::Encode(text), bytes);
        QCOMPARE(ansi::Decode(bytes), text);
    }

    void unrepresentableBecomesQuestionMark()
    {
        QCOMPARE(ansi::Encode(QString(QChar(0x4E2D)) + "a"), QByteArray("?a"));
        QCOMPARE(int(ansi::ByteOf(QChar(0x0101))), int('?'));
    }
};

TAVELLE_TEST_MAIN(TestAnsi)
#include "tst_ansi.moc"

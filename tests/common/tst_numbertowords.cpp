/*
 * Checks amounts written out in words, with the cents as two digits after "and"; each data row
 * pairs one double with its expected text.
 */
#include "numbertowords.h"
#include "testenv.h"

class TestNumberToWords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << 0.0 << "Zero and 00";
        QTest::newRow("cents only") << 0.05 << "Zero and 05";
        QTest::newRow("one") << 1.0 << "One and 00";
        QTest::newRow("teen") << 15.0 << "Fifteen and 00";
        QTest::newRow("round ten") << 40.0 << "Forty and 00";
        // Cents keep two digits: 0.1 is written as "10", not "1".
        QTest::newRow("hundreds without tens") << 700.1 << "Seven Hundred and 10";
        QTest::newRow("thousands") << 1234.56 << "One Thousand Two Hundred Thirty-Four and 56";
        // The groups are 1, 000 and 001; the empty thousands group must leave no word behind.
        QTest::newRow("empty group inside") << 1000001.99 << "One Million One and 99";
        QTest::newRow("a million") << 1000000.0 << "One Million and 00";
        QTest::newRow("largest")
            << 999999999999.99
            << "Nine Hundred Ninety-Nine Billion Nine Hundred Ninety-Nine Million Nine Hundred "
               "Ninety-Nine Thousand Nine Hundred Ninety-Nine and 99";
        // As "#.00" writes the figures: halves away from zero, on the decimal value.
        QTest::newRow("half a cent up") << 0.125 << "Zero and 13";
        // Rounding has to precede the split into whole and cents, or 19.995 would give nineteen
        // and 100 cents.
        QTest::newRow("rounding carries into the whole") << 19.995 << "Twenty and 00";
        QTest::newRow("negative") << -5.5 << "Minus Five and 50";
        // One cent above the largest row the words run out, and the result is an empty text, as it
        // is for NaN.
        QTest::newRow("a trillion cannot be said") << 1e12 << "";
        QTest::newRow("not a number") << std::nan("") << "";
    }
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(numbertowords::AmountInWords(amount), words);
    }
};

TAVELLE_TEST_MAIN(TestNumberToWords)
#include "tst_numbertowords.moc"

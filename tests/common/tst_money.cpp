/*
 * Checks the conversions between amounts, whole cents and their written forms. Each row of
 * conversions_data gives one text with its expected cents and four spellings, and conversions
 * sends it through both the text functions and the double functions, which must agree. The
 * remaining tests cover what binary arithmetic leaves behind, the short format without trailing
 * zeros, and the formatting of text that may not be a number.
 */
#include "money.h"
#include "testenv.h"

// Every conversion of money goes through one rule: halves away from zero, on the amount as
// written, never on its binary neighbour.
class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("formatted"); // "#.00"
        QTest::addColumn<QString>("withZero"); // "#0.00"
        // The plain and SQL forms drop trailing zeros but keep a leading one: 1250 cents give
        // "12.5" and 50 cents give "0.5".
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("sql");
        QTest::newRow("zero") << "0" << qint64(0) << ".00"
                              << "0.00"
                              << "0"
                              << "0";
        // Text without a leading number counts as zero here, whereas FormattedAsTyped leaves it
        // unchanged.
        QTest::newRow("not a number") << "abc" << qint64(0) << ".00"
                                      << "0.00"
                                      << "0"
                                      << "0";
        // Leading blanks are skipped and reading stops after the number, so the currency code does
        // no harm.
        QTest::newRow("leading number") << " 12.5 CAD" << qint64(1250) << "12.50"
                                        << "12.50"
                                        << "12.5"
                                        << "12.5";
        QTest::newRow("half a cent") << "0.005" << qint64(1) << ".01"
                                     << "0.01"
                                     << "0.01"
                                     << "0.01";
        // 0.125 is exact in binary, a true tie at 12.5 cents. Rounding halves to even would give
        // 12; away from zero gives 13.
        QTest::newRow("quarter-cent half") << "0.125" << qint64(13) << ".13"
                                           << "0.13"
                                           << "0.13"
                                           << "0.13";
        // Binary 1.00499999..., 8.32499999..., 2.67499999...: rounded as written.
        QTest::newRow("1.005") << "1.005" << qint64(101) << "1.01"
                               << "1.01"
                               << "1.01"
                               << "1.01";
        QTest::newRow("8.325") << "8.325" << qint64(833) << "8.33"
                               << "8.33"
                               << "8.33"
                               << "8.33";
        QTest::newRow("2.675") << "2.675" << qint64(268) << "2.68"
                               << "2.68"
                               << "2.68"
                               << "2.68";
        // Guards against rounding twice: 8.3249 taken first to 8.325 and then to cents would give
        // 833 instead of 832.
        QTest::newRow("below a half") << "8.3249" << qint64(832) << "8.32"
                                      << "8.32"
                                      << "8.32"
                                      << "8.32";
        QTest::newRow("half dollar") << "0.5" << qint64(50) << ".50"
                                     << "0.50"
                                     << "0.5"
                                     << "0.5";
        QTest::newRow("whole") << "45" << qint64(4500) << "45.00"
                               << "45.00"
                               << "45"
                               << "45";
        // Away from zero means downwards for negative amounts: -100.5 cents become -101, not -100.
        QTest::newRow("negative half") << "-1.005" << qint64(-101) << "-1.01"
                                       << "-1.01"
                                       << "-1.01"
                                       << "-1.01";
        QTest::newRow("negative below one") << "-0.25" << qint64(-25) << "-.25"
                                            << "-0.25"
                                            << "-0.25"
                                            << "-0.25";
        // -0.4 cents round to 0, and the result must carry no minus sign.
        QTest::newRow("negative rounds to zero") << "-0.004" << qint64(0) << ".00"
                                                 << "0.00"
                                                 << "0"
                                                 << "0";
        // 1999.5 cents become 2000, so the whole part has to change with the cents.
        QTest::newRow("carries into the whole") << "19.995" << qint64(2000) << "20.00"
                                                << "20.00"
                                                << "20"
                                                << "20";
        QTest::newRow("large") << "12345678.905" << qint64(1234567891) << "12345678.91"
                               << "12345678.91"
                               << "12345678.91"
                               << "12345678.91";
        // Near 10^12 neighbouring doubles lie about 0.0001 apart, so the half cent can still be
        // told from its neighbours, and 99999999999999.5 cents round up to 10^14.
        QTest::newRow("largest cents")
            << "999999999999.995" << qint64(100000000000000) << "1000000000000.00"
            << "1000000000000.00"
            << "1000000000000"
            << "1000000000000";
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QFETCH(QString, formatted);
        QFETCH(QString, withZero);
        QFETCH(QString, plain);
        QFETCH(QString, sql);
        QCOMPARE(money::CentsOf(text), cents);
        const double amount = text.trimmed().split(u' ').first().toDouble();
        QCOMPARE(money::Cents(amount), cents);
        QCOMPARE(money::FormattedText(text), formatted);
        QCOMPARE(money::Formatted(amount), formatted);
        QCOMPARE(money::FormattedWithZero(amount), withZero);
        // PlainText and SqlLiteral take whole cents, so no rounding is left for them to do.
        QCOMPARE(money::PlainText(cents), plain);
        QCOMPARE(money::SqlLiteral(cents), sql);
        // The amount of the cents is the rounded figure itself.
        QCOMPARE(money::Cents(money::Amount(cents)), cents);
        QCOMPARE(money::Formatted(money::Amount(cents)), formatted);
    }

    void residueOfArithmetic()
    {
        // 0.1 + 0.2 is 0.30000000000000004; 1.15 * 100 is 114.99999999999999.
        QCOMPARE(money::Cents(0.1 + 0.2), qint64(30));
        // Cutting off the product would give 114; the conversion must yield 115.
        QCOMPARE(money::Cents(1.15), qint64(115));
        QCOMPARE(money::Cents(100.0 - 99.99), qint64(1));
        // QCOMPARE treats two doubles as equal when they are very close, so this does not demand
        // identical bits.
        QCOMPARE(money::Amount(30) + money::Amount(70), 1.0);
    }

    void formattedShort_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // The point stays even with no decimals after it, and a zero before it is left out.
        QTest::newRow("whole keeps its point") << 5.0 << "5.";
        QTest::newRow("one decimal") << 2.5 << "2.5";
        QTest::newRow("below one") << 0.25 << ".25";
        QTest::newRow("half a cent up") << 1.005 << "1.01";
        // Rounding comes before the zeros are dropped: 1.999 becomes 2.00, then "2.".
        QTest::newRow("rounds to whole") << 1.999 << "2.";
        QTest::newRow("negative") << -8.325 << "-8.33";
    }
    void formattedShort()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(money::FormattedShort(amount), text);
    }

    void formattedAsTyped()
    {
        QCOMPARE(money::FormattedAsTyped(QStringLiteral("12.5")), QStringLiteral("12.50"));
        QCOMPARE(money::FormattedAsTyped(QStringLiteral("1.005")), QStringLiteral("1.01"));
        // A text that is no number stays as typed.
        QCOMPARE(money::FormattedAsTyped(QStringLiteral("n/a")), QStringLiteral("n/a"));
        // QCOMPARE regards a null and an empty QString as equal, so either result passes.
        QCOMPARE(money::FormattedAsTyped(QString()), QString());
    }
};

TAVELLE_TEST_MAIN(TestMoney)
#include "tst_money.moc"

/*
 * Checks how a cheque's texts and a layout of sixteen lines become placed texts on a page, and how
 * that page is printed. ChequePage() is tested first without a printer: it returns five items per
 * copy, placed in twips, 1440 to the inch. The printing tests then find the same items in a PDF at
 * the places ChequePage() gave. Amount and date rules are tested on their own, and failures must
 * come back in the outcome without a message on screen.
 */
#include "modChequePrint.h"
#include "modDateFunctions.h"
#include "msgbox.h"
#include "pdftext.h"
#include "printchoice.h"
#include "testenv.h"
#include "usersettings.h"

#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

// Test data columns travel through QVariant, which has to know the type before addColumn and
// QFETCH can carry a list of points.
Q_DECLARE_METATYPE(QList<QPointF>)

namespace {

// Item offsets and copy 1, 2 of a two-copy layout: copy 2 has no X and stands 3.75 in down.
ChequeLayout TwoCopyLayout()
{
    // X before Y for payee, words, amount, date and memo, followed by the corners of copies 1, 2
    // and 3. An item lands at its own offset plus its copy's corner.
    return { "1.5", "1.25", "0.5", "1.75", "6.75", "1.25", "6.5", "0.5", "0.75", "2.75", "0.25",
        "0.5", "", "3.75", "", "" };
}

// Payee, amount, date and memo. The amount's words are not given, since ChequePage() makes them
// from the amount.
const ChequeTexts kCheque { "Mary Driver", "1234.56", "2010/03/25", "March runs" };
// Must be changed together with the amount in kCheque.
const QString kWords = "One Thousand Two Hundred Thirty-Four and 56";

// The corners of the copies printed: where each copy's payee lands with no payee offset.
QList<QPointF> CopyCorners(const ChequeLayout& layout)
{
    QList<QPointF> corners;
    const QList<PrintedText> page = ChequePage(layout, kCheque);
    // A copy is five items in a row with the payee first, so indexes 0, 5 and 10 are the payees.
    // The layout passed in has to leave the payee's offset empty, or the corners would be shifted
    // by it.
    for (qsizetype i = 0; i < page.size(); i += 5)
        corners << QPointF(page[i].x, page[i].y);
    return corners;
}

} // namespace

class TestChequePrint : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        // No print server: the default printer is missing whatever the machine has.
        qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath("no-cups.sock")));
    }
    // Clears the messages and nothing else. A test that changes the date setting, the display
    // options or the print dialog has to put them back itself.
    void init() { msgbox::ClearShown(); }

    // Offset plus corner, times 1440. The payee's X in copy 1 is (1.5 + 0.25) * 1440 = 2520; its Y
    // in copy 2 is (1.25 + 3.75) * 1440 = 7200. The order counts too: the whole of copy 1 comes
    // before copy 2.
    void twoCopyPage()
    {
        const QList<PrintedText> page = ChequePage(TwoCopyLayout(), kCheque);
        const QList<std::tuple<QString, float, float>> expected { { "Mary Driver", 2520, 2520 },
            { kWords, 1080, 3240 }, { "1234.56", 10080, 2520 }, { "2010/03/25", 9720, 1440 },
            { "March runs", 1440, 4680 },
            // Copy 2: its empty X is the printable area's left edge.
            { "Mary Driver", 2160, 7200 }, { kWords, 720, 7920 }, { "1234.56", 9720, 7200 },
            { "2010/03/25", 9360, 6120 }, { "March runs", 1080, 9360 } };
        QCOMPARE(page.size(), expected.size());
        for (qsizetype i = 0; i < page.size(); ++i) {
            QCOMPARE(page[i].text, std::get<0>(expected[i]));
            QCOMPARE(page[i].x, std::get<1>(expected[i]));
            QCOMPARE(page[i].y, std::get<2>(expected[i]));
        }
    }

    // Whether a duplicate is printed depends on its Y alone, which has to be a number other than
    // 0. "3.5in" does not count here, although an item's offset would read it as 3.5. An empty X
    // is the left edge, and copy 3 does not need copy 2. Copy 1 is printed even with both
    // positions empty.
    void copiesChosen_data()
    {
        QTest::addColumn<QString>("copy2X");
        QTest::addColumn<QString>("copy2Y");
        QTest::addColumn<QString>("copy3Y");
        QTest::addColumn<QList<QPointF>>("corners");
        const QPointF copy1(0, 0);
        QTest::newRow("no duplicates") << ""
                                       << ""
                                       << "" << QList<QPointF> { copy1 };
        QTest::newRow("copy 2 at Y 0") << "1"
                                       << "0"
                                       << "" << QList<QPointF> { copy1 };
        QTest::newRow("copy 2 Y no number") << "1"
                                            << "abc"
                                            << "" << QList<QPointF> { copy1 };
        QTest::newRow("copy 2 Y with a unit") << "1"
                                              << "3.5in"
                                              << "" << QList<QPointF> { copy1 };
        QTest::newRow("copy 2 without X") << ""
                                          << "3.5"
                                          << "" << QList<QPointF> { copy1, QPointF(0, 5040) };
        // 7 inches down is 7 * 1440 = 10080 twips. The page then holds two copies, with copy 3
        // directly after copy 1.
        QTest::newRow("copy 3 without copy 2")
            << ""
            << ""
            << "7" << QList<QPointF> { copy1, QPointF(0, 10080) };
        QTest::newRow("three copies")
            << "0.5"
            << "3.5"
            << "7" << QList<QPointF> { copy1, QPointF(720, 5040), QPointF(0, 10080) };
    }
    void copiesChosen()
    {
        QFETCH(QString, copy2X);
        QFETCH(QString, copy2Y);
        QFETCH(QString, copy3Y);
        QFETCH(QList<QPointF>, corners);
        // Lines not set here count as 0, among them the payee's offset, as CopyCorners() needs,
        // and the X of copy 3.
        ChequeLayout layout;
        layout[Copy2X] = copy2X;
        layout[Copy2Y] = copy2Y;
        layout[Copy3Y] = copy3Y;
        QCOMPARE(CopyCorners(layout), corners);
    }

    // Offset and corner are each read by their leading number and then added: "left" with 0.5
    // gives 720 twips, and 2 with 0.5 gives 3600. A sum below zero is kept, so -0.75 with 0.5
    // gives -360.
    void offsetsByLeadingNumber_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<float>("twips");
        QTest::newRow("empty") << ""
                               << "" << 0.0f;
        QTest::newRow("no number") << "left"
                                   << "0.5" << 720.0f;
        QTest::newRow("with a unit") << "1.25in"
                                     << "" << 1800.0f;
        QTest::newRow("offset and copy") << "2"
                                         << "0.5" << 3600.0f;
        QTest::newRow("negative") << "-0.75"
                                  << "0.5" << -360.0f;
        QTest::newRow("comma stops") << "1,5"
                                     << "" << 1440.0f;
    }
    void offsetsByLeadingNumber()
    {
        QFETCH(QString, offset);
        QFETCH(QString, copy);
        QFETCH(float, twips);
        // The same texts go into X and Y, so one expected value covers both directions.
        ChequeLayout layout;
        layout[MemoX] = offset;
        layout[Copy1X] = copy;
        layout[MemoY] = offset;
        layout[Copy1Y] = copy;
        // The memo is the fifth and last item of copy 1.
        const PrintedText memo = ChequePage(layout, kCheque).at(4);
        QCOMPARE(memo.x, twips);
        QCOMPARE(memo.y, twips);
    }

    // An accepted amount is plain digits with at most two decimals, and the whole part may be
    // missing, as in ".50". Separators, currency signs and letters are refused rather than
    // skipped, and so is a trillion.
    void chequeAmount_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cents") << "1234.56" << true;
        QTest::newRow("one decimal") << "12.5" << true;
        QTest::newRow("as #.00 writes below 1") << ".50" << true;
        QTest::newRow("whole") << "100" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("thousands separator") << "1,234.56" << false;
        QTest::newRow("three decimals") << "10.125" << false;
        QTest::newRow("currency symbol") << "$12.00" << false;
        QTest::newRow("trailing letters") << "12a" << false;
        QTest::newRow("a trillion") << "1000000000000" << false;
    }
    void chequeAmount()
    {
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        QCOMPARE(IsChequeAmount(amount), accepted);
    }

    // The application format tells which field of the text is the day, and the layout tells the
    // order to write. So 25/03/2010 read day first and 03/25/2010 read month first both become
    // 2010/03/25.
    void formatChequeDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("appFormat");
        QTest::addColumn<QString>("result");
        const QString mdy = "MM/DD/YYYY", dmy = "DD/MM/YYYY";
        QTest::newRow("month first, YYYYMMDD") << "03/25/2010"
                                               << "YYYYMMDD" << mdy << "2010/03/25";
        QTest::newRow("month first, no setting") << "03/25/2010"
                                                 << "" << mdy << "2010/03/25";
        QTest::newRow("month first, MMDDYYYY") << "03/25/2010"
                                               << "MMDDYYYY" << mdy << "03/25/2010";
        QTest::newRow("month first, DDMMYYYY") << "03/25/2010"
                                               << "DDMMYYYY" << mdy << "25/03/2010";
        QTest::newRow("day first, YYYYMMDD") << "25/03/2010"
                                             << "YYYYMMDD" << dmy << "2010/03/25";
        QTest::newRow("day first, MMDDYYYY") << "25/03/2010"
                                             << "MMDDYYYY" << dmy << "03/25/2010";
        QTest::newRow("day first, DDMMYYYY") << "25/03/2010"
                                             << "DDMMYYYY" << dmy << "25/03/2010";
        QTest::newRow("short fields get two digits") << "3/5/2010"
                                                     << "MMDDYYYY" << mdy << "03/05/2010";
        // Layout names are matched by case, so the lower-case form is unknown and yields no date.
        QTest::newRow("layout not in the list") << "03/25/2010"
                                                << "yyyymmdd" << mdy << "";
        QTest::newRow("no date") << ""
                                 << "YYYYMMDD" << mdy << "";
        // A text that cannot be split into three numbers comes back unchanged, while an empty one
        // stays empty.
        QTest::newRow("not three numbers stays") << "25 March"
                                                 << "YYYYMMDD" << dmy << "25 March";
    }
    void formatChequeDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, layout);
        QFETCH(QString, appFormat);
        QFETCH(QString, result);
        // This form gets the layout and the date format as arguments, so the table depends on no
        // stored setting.
        QCOMPARE(FormatChequeDate(text, layout, appFormat), result);
    }

    // The live form reads the user's layout, kept under the executable's name, and the
    // application date format on every call.
    void formatChequeDateLive()
    {
        QCOMPARE(ChequeDateFormatSetting(), QString("YYYYMMDD"));
        SaveChequeDateFormatSetting("DDMMYYYY");
        QCOMPARE(GetSetting("Tavelle", "Settings", "ChequeDateFormat"), QString("DDMMYYYY"));
        QCOMPARE(FormatChequeDate("03/25/2010"), QString("25/03/2010"));
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", false }; });
        // Read day first, this is day 03 of month 25, and DDMMYYYY writes it back in the same
        // order. The fields are only rearranged; a month of 25 is not refused.
        QCOMPARE(FormatChequeDate("03/25/2010"), QString("03/25/2010"));
        // init() does not undo these two, so without the resets the later tests would run with
        // this test's formats.
        SetDisplayOptionsProvider({});
        SaveChequeDateFormatSetting("");
    }

    // Each call is one page of its own, with the items where the layout puts them from the
    // printable area's corner (here half an inch in from the page's edges).
    void printsOnePagePerCall()
    {
        const QString first = dir.filePath("first.pdf"), second = dir.filePath("second.pdf");
        for (const QString& file : { first, second }) {
            // A new printer for each file, so that the page count shows what a single call
            // printed.
            QPrinter printer;
            PrintToPdf(printer, file);
            QVERIFY(PrintCheque(printer, TwoCopyLayout(), kCheque));
            QCOMPARE(PdfPageCount(file), 1);
        }
        QVERIFY(msgbox::Shown().isEmpty());

        const QList<PrintedText> page = ChequePage(TwoCopyLayout(), kCheque);
        // Checks one word in both copies. A failed check returns from the lambda alone, so a wrong
        // number of hits ends it before found is indexed, and the calls for the other words still
        // run.
        const auto expectWord = [&](const QString& word, qsizetype item) {
            const QList<QPointF> found = PdfWordCorners(first, word);
            QCOMPARE(found.size(), 2);
            for (int copy = 0; copy < 2; ++copy) {
                // The same item of the next copy stands five places further on. A point is 20
                // twips and the margin is 36 points, so the payee of copy 1 is expected at 36 +
                // 2520 / 20 = 162 points across.
                const PrintedText& line = page[item + copy * 5];
                QVERIFY2(qAbs(found[copy].x() - (36 + line.x / 20)) < 0.5, qPrintable(word));
                QVERIFY2(qAbs(found[copy].y() - (36 + line.y / 20)) < 0.5, qPrintable(word));
            }
        };
        expectWord("Mary", 0);
        expectWord("One", 1);
        expectWord("1234.56", 2);
        expectWord("2010/03/25", 3);
        expectWord("March", 4);
    }

    // The amount is checked before the printer starts, so a refused cheque leaves no file behind.
    // Number 0 marks a refusal, as opposed to a printer error, and the text quotes the amount as
    // it was given.
    void refusesAnAmountItsWordsCannotSay()
    {
        const QString file = dir.filePath("refused.pdf");
        QPrinter printer;
        PrintToPdf(printer, file);
        ChequeTexts cheque = kCheque;
        cheque.amount = "1,234.56";
        const ChequePrintOutcome refused = PrintCheque(printer, TwoCopyLayout(), cheque);
        QVERIFY(!refused);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(refused.number, 0);
        QVERIFY(refused.told.contains("\"1,234.56\""));
        QVERIFY(msgbox::Shown().isEmpty()); // the window that printed tells it
    }

    void noDefaultPrinter()
    {
        // Without a printer argument PrintCheque() looks for the default one. With none set up and
        // no dialog runner installed, the outcome is error 484.
        const ChequePrintOutcome failed = PrintCheque(TwoCopyLayout(), kCheque);
        QVERIFY(!failed);
        QCOMPARE(failed.number, 484);
        QCOMPARE(failed.told, QString("No default printer is set up."));
        QVERIFY(msgbox::Shown().isEmpty());

        // With the print dialog to offer, its file choice makes the cheque a PDF; a dialog
        // closed without printing prints nothing and says nothing.
        msgbox::ClearShown();
        QTemporaryDir dir;
        const QString file = dir.filePath("cheque.pdf");
        bool print = true;
        // The runner stands in for the print dialog: it sets up the printer, and its answer says
        // whether to print. It holds print and file by reference, so changing print below changes
        // the next answer.
        SetPrintDialogRunner([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return print;
        });
        QVERIFY(PrintCheque(TwoCopyLayout(), kCheque));
        QVERIFY(QFileInfo(file).size() > 0);
        print = false;
        // The first cheque's file has to go, or the check below could not tell that the closed
        // dialog printed nothing.
        QFile::remove(file);
        const ChequePrintOutcome closed = PrintCheque(TwoCopyLayout(), kCheque);
        QVERIFY(!closed);
        // An empty text sets a closed dialog apart from a failure: the caller has nothing to
        // report.
        QVERIFY(closed.told.isEmpty());
        QVERIFY(!QFile::exists(file));
        // The runner refers to locals of this test, so it must be removed before they go out of
        // scope.
        SetPrintDialogRunner({});
        QVERIFY(msgbox::Shown().isEmpty());
    }
};

TAVELLE_TEST_MAIN(TestChequePrint)
#include "tst_chequeprint.moc"

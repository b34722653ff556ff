/*
 * Checks the printing of daily log sheets, from the text a user types as the number of copies to
 * the pages that come out. Answers are first turned into a count on their own, then passed to the
 * whole print call with message boxes and the print dialog answered by the test. The finished PDFs
 * are read back for page count and text.
 */
#include "modDailyLog.h"
#include "msgbox.h"
#include "pdftext.h"
#include "printchoice.h"
#include "programfolder.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QPrinter>
#include <QProcess>

class TestDailyLog : public QObject {
    Q_OBJECT

    static QByteArray digestOf(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
    }

private Q_SLOTS:
    void copies_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("number");
        QTest::addColumn<int>("copies");
        QTest::newRow("2") << "2" << true << 2;
        QTest::newRow("2.5 to even") << "2.5" << true << 2;
        // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
        QTest::newRow("3.5 to even") << "3.5" << true << 4;
        // Zero and negative numbers still count as numbers here; it is the print call that does
        // nothing with them.
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("negative") << "-3" << true << -3;
        QTest::newRow("text") << "two" << false << 0;
        QTest::newRow("cancel") << "" << false << 0;
        // 40000 is above 32767, the most a signed 16-bit number holds, so it is refused like text.
        QTest::newRow("past 16 bits") << "40000" << false << 0;
    }
    void copies()
    {
        QFETCH(QString, answer);
        QFETCH(bool, number);
        QFETCH(int, copies);
        const auto result = LogSheetCopies(answer);
        QCOMPARE(result.has_value(), number);
        if (number)
            QCOMPARE(*result, copies);
    }

    void unusableAnswersShowTheMessageOrNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("messages");
        QTest::newRow("text") << "abc" << 1;
        QTest::newRow("cancel") << "" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-1" << 0;
    }
    void unusableAnswersShowTheMessageOrNothing()
    {
        QFETCH(QString, answer);
        QFETCH(int, messages);
        msgbox::ClearShown();
        // An answer is queued just for the rows that expect a message, so none is left over for a
        // later case.
        if (messages)
            msgbox::QueueAnswer(vbOK);
        PrintLogSheets(answer);
        QCOMPARE(msgbox::Shown().size(), messages);
    }

    // Printed to a file, the copies asked are all in it, one sheet each.
    void copiesPrintedToAFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("pages");
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("two") << "2" << 2;
        QTest::newRow("three") << "3" << 3;
    }
    void copiesPrintedToAFile()
    {
        QFETCH(QString, answer);
        QFETCH(int, pages);
        const QString pdf = testenv::Dir() + "/copies-" + answer + ".pdf";
        SetDefaultPrinterName(QString());
        // Stands in for the print dialog: it sends the output to a PDF file and returns true, as
        // if the user had accepted.
        SetPrintDialogRunner([&pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        msgbox::ClearShown();
        PrintLogSheets(answer);
        // The runner refers to the local pdf, so it must be removed before this function returns,
        // and before the checks, which return early when they fail.
        SetPrintDialogRunner({});
        SetDefaultPrinterName(std::nullopt);
        QCOMPARE(msgbox::Shown().size(), 0);
        QCOMPARE(PdfPageCount(pdf), pages);
    }

    void sheetHasTheCompanyNameOnOnePage()
    {
        const QString pdf = testenv::Dir() + "/log.pdf";
        const QString rpt = programfolder::Path("Daily Log.rpt");
        QString error;
        QVERIFY2(WriteLogSheet("Smith & Sons Limousine", pdf, &error), qPrintable(error));
        const QByteArray before = digestOf(rpt);
        QProcess info;
        info.start("pdfinfo", { pdf });
        QVERIFY(info.waitForFinished());
        const QByteArray infoText = info.readAllStandardOutput() + info.readAllStandardError();
        // The line end in the pattern matters: without it, 10 or 12 pages would match as well.
        QVERIFY2(QRegularExpression("Pages:\\s+1\n").match(QString::fromUtf8(infoText)).hasMatch(),
            infoText.constData());
        const QString body = PdfToText(pdf);
        // The name has to come first on the sheet, with its ampersand printed as typed.
        QVERIFY2(body.startsWith("Smith & Sons Limousine"), qPrintable(body));
        QCOMPARE(digestOf(rpt), before);
    }
};

TAVELLE_TEST_MAIN(TestDailyLog)
#include "tst_dailylog.moc"

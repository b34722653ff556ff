/*
 * Drives the cheque layout window against a layout file on disk and checks the lines and date
 * setting it stores, the preview it draws and the cheques printed from the layout. A test plants
 * the file's bytes first and then builds the window, which fills its boxes from them; Save writes
 * the boxes back. Prints go to a PDF whose text and word positions are read back, or to a default
 * printer that is missing. The layout file, the date setting, the shown messages and the stored
 * payments outlive a test; init() resets the first three.
 */
#include "commandregistry.h"
#include "companystatements.h"
#include "frmChequeFormat.h"
#include "modChequePrintPayment.h"
#include "modDateFunctions.h"
#include "msgbox.h"
#include "officescripts.h"
#include "optionsstub.h"
#include "payableswindows.h"
#include "pdftext.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QByteArray kSixteenLines = "1.50\r\nabc\r\n0.25\r\n1.75\r\n6.75\r\n1.25\r\n6.5\r\n0.5\r\n"
                                 "-0.5\r\n2.75\r\n0.25\r\n0.5\r\n\r\n3.75\r\n\r\n\r\n";

// Takes raw bytes rather than a QString, so a test controls the line ends and can plant bytes that
// are not UTF-8.
bool WriteLayout(const QByteArray& bytes)
{
    return testenv::WriteFile(ChequeLayoutFilePath(), bytes);
}

// The boxes come in the order of the file's lines, so a result can be compared with the file line
// by line.
QStringList BoxTexts(const frmChequeFormat& w)
{
    QStringList texts;
    for (QLineEdit* box : w.LayoutBoxes())
        texts << box->text();
    return texts;
}

// The five items in the order payee, words, amount, date, memo. The copy positions have no box of
// their own in the preview.
QList<QRect> PreviewGeometry(const frmChequeFormat& w)
{
    QList<QRect> geometry;
    for (QLineEdit* box :
        { w.txtPayToTheOrderOf, w.txtAmountWords, w.txtAmountNum, w.txtDate, w.txtMemo })
        geometry << box->geometry();
    return geometry;
}

// A line edit paints its field with the palette's Base colour, which is what the focus highlight
// changes.
QColor Back(QWidget* box)
{
    return box->palette().color(QPalette::Base);
}

} // namespace

// Payments inserted by one test are still there in the next, so each test takes its own PaymentID.
// 41, 43 and 45 get stored; 42 and 44 must stay unused, because tests ask for them as missing
// payments.
class TestChequeFormat : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Holds the PDFs and the socket path that leads nowhere; the folder is deleted with the test
    // object.
    QTemporaryDir dir;

private Q_SLOTS:
    // Qt runs this once before the tests, and a failed check here skips them all. The options stub
    // supplies the euro sign that the preview is expected to show, and the fixed clock keeps the
    // day the same on each run.
    void initTestCase()
    {
        // No print server: the default printer is missing whatever the machine has.
        qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath("no-cups.sock")));
        QVERIFY(StartCompany(service));
        RegisterPayablesWindows();
        RegisterWindow("frmOptions", [] {
            return NewOptionsStub({ { "txtCurrencySymbol", QString::fromUtf8("€") } }, {});
        });
        SetClock([] { return QDateTime(QDate(2010, 3, 5), QTime(9, 0)); });
    }
    // Runs before each test and each data row. Removing a file that is not there does no harm, and
    // an empty date setting reads back as YYYYMMDD, the layout several tests count on.
    void init()
    {
        QFile::remove(ChequeLayoutFilePath());
        SaveChequeDateFormatSetting("");
        msgbox::ClearShown();
    }

    void opensWithoutLayoutFile()
    {
        frmChequeFormat w;
        // A standard cheque's places, one copy, until a layout is saved.
        QCOMPARE(BoxTexts(w),
            QStringList({ "1.2", "1.3", "0.5", "1.7", "6.9", "1.3", "6.6", "0.7", "0.8", "2.9",
                "0", "0", "0", "0", "0", "0" }));
        // The set drops equal corners, so it has as many entries as there are items just when the
        // corners all differ.
        QSet<QPoint> places;
        for (const QRect& box : PreviewGeometry(w))
            places.insert(box.topLeft());
        QCOMPARE(places.size(), PreviewGeometry(w).size()); // no two items on one spot
        QCOMPARE(w.cboDateFormat->currentText(), QString("YYYYMMDD"));
        QCOMPARE(w.lblDollarSign->text(), QString::fromUtf8("€"));
        QCOMPARE(w.windowTitle(), QString("Print Cheques"));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // The boxes show each line's number; Save refuses a position that is no number (it would
    // print at the sheet's corner) and writes the others as they stand; empty copy boxes are
    // empty lines that read back as 0, and a line a file holds as text reads as its number.
    void fileRoundTrip()
    {
        QVERIFY(WriteLayout(kSixteenLines));
        // The QPointer turns null when the window is deleted, which is how the test tells a window
        // that closed from one that stayed open.
        QPointer<QWidget> window = ShowWindow("frmChequeFormat");
        auto* w = qobject_cast<frmChequeFormat*>(window.data());
        QVERIFY(w);
        // The boxes show numbers, not the lines' texts: "1.50" becomes 1.5, "abc" becomes 0 and
        // the empty lines become 0.
        QCOMPARE(BoxTexts(*w),
            QStringList({ "1.5", "0", "0.25", "1.75", "6.75", "1.25", "6.5", "0.5", "-0.5", "2.75",
                "0.25", "0.5", "0", "3.75", "0", "0" }));
        // Opening the window must not rewrite the file, even where the boxes show something other
        // than its lines.
        QCOMPARE(testenv::ReadFile(ChequeLayoutFilePath()), kSixteenLines);

        // One bad box among valid edits: the refusal has to hold back the valid ones as well, so
        // 3.5 for copy 2 must not reach the file yet.
        w->txtPosPayToOrdY->setText("1.25in");
        for (QLineEdit* copy : { w->txtPagePosX2, w->txtPagePosX3, w->txtPagePosY3 })
            copy->clear();
        w->txtPagePosY2->setText("3.5");
        w->cboDateFormat->setEditText("MMDDYYYY");
        // The answer is queued before the click because the message comes up inside trigger(),
        // before the next statement runs.
        msgbox::QueueAnswer(vbOK);
        // The toolbar's buttons go by position: 0 saves, 1 prints the sample cheque, 2 closes the
        // window.
        w->toolbarButtons[0]->trigger();
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList({ "Payee Y (inches) must be a number: \"1.25in\" is not one." }));
        QVERIFY(!window.isNull());
        QCOMPARE(testenv::ReadFile(ChequeLayoutFilePath()), kSixteenLines);
        msgbox::ClearShown();
        w->txtPosPayToOrdY->setText("1.25");
        w->toolbarButtons[0]->trigger();
        // QTRY_VERIFY keeps events running while it waits, so a deletion that happens after
        // trigger() has returned is still seen.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(testenv::ReadFile(ChequeLayoutFilePath()),
            QByteArray("1.5\r\n1.25\r\n0.25\r\n1.75\r\n6.75\r\n1.25\r\n6.5\r\n0.5\r\n-0.5\r\n"
                       "2.75\r\n0.25\r\n0.5\r\n\r\n3.5\r\n\r\n\r\n"));
        // Reads the stored value by its own key, past ChequeDateFormatSetting(), to pin the name
        // it is kept under.
        QCOMPARE(GetSetting("Tavelle", "Settings", "ChequeDateFormat"), QString("MMDDYYYY"));
        QVERIFY(msgbox::Shown().isEmpty());

        {
            // The block destroys this window before the file is replaced below, so the next window
            // is built from the new bytes.
            frmChequeFormat again;
            QCOMPARE(again.txtPosPayToOrdY->text(), QString("1.25"));
            QCOMPARE(again.txtPagePosX2->text(), QString("0"));
            QCOMPARE(again.txtPagePosY2->text(), QString("3.5"));
            QCOMPARE(again.cboDateFormat->currentText(), QString("MMDDYYYY"));
        }
        // A file written by hand, or by an older version, with text in its lines.
        QVERIFY(WriteLayout(
            QByteArray("1.5\r\n1.25in\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                       "\r\n3,5\xE9\r\n\r\n\r\n")));
        // The number at the start of a line counts and reading stops at the first character that
        // cannot belong to it: "1.25in" gives 1.25, and "3,5" gives 3 because a comma is no
        // decimal point.
        frmChequeFormat typed;
        QCOMPARE(typed.txtPosPayToOrdY->text(), QString("1.25"));
        QCOMPARE(typed.txtPagePosY2->text(), QString("3"));
    }

    // The file keeps its lines' texts as written, in any script, and reads them back so; a
    // file of before, in Windows-1252, reads as it was written.
    void linesKeepTheirTextInEveryScript_data() { AddOfficeScriptRows(); }
    void linesKeepTheirTextInEveryScript()
    {
        // The text stands behind a number in the memo's X line, so one line proves both halves:
        // the file keeps the whole text as UTF-8, while the box shows just 0.8.
        QFETCH(QString, text);
        ChequeLayout layout = DefaultChequeLayout();
        layout[MemoX] = "0.8 " + text;
        QVERIFY(WriteChequeLayoutFile(ChequeLayoutFilePath(), layout));
        QVERIFY(testenv::ReadFile(ChequeLayoutFilePath())
                    .contains("\r\n0.8 " + text.toUtf8() + "\r\n"));
        QCOMPARE(ReadChequeLayoutFile(ChequeLayoutFilePath()), layout);
        frmChequeFormat w;
        QCOMPARE(w.LayoutBoxes()[MemoX]->text(), QString("0.8"));
    }
    void olderFileReadsAsWritten()
    {
        // The bytes 93, 94 and E9 do not form valid UTF-8 here, so the reader has to fall back to
        // Windows-1252 to get the quotes and accents.
        QVERIFY(WriteLayout("1\r\n2 \x93quoted\x94 \xE9t\xE9\r\n"));
        QCOMPARE(
            ReadChequeLayoutFile(ChequeLayoutFilePath())[PayeeY], QString("2 “quoted” été"));
    }

    void shortFileReadsMissingLinesAsZero()
    {
        QVERIFY(WriteLayout("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10"));
        frmChequeFormat w;
        QCOMPARE(BoxTexts(w),
            QStringList({ "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "0", "0", "0", "0",
                "0", "0" }));
    }

    // A date layout outside the list is kept as typed; the cheques then print no date.
    void typedDateLayoutStoredAsTyped()
    {
        frmChequeFormat w;
        w.cboDateFormat->setEditText("YYMMDD");
        // Calls the handler behind the Save button directly, as the window is never shown here;
        // true means that the layout and the date setting were stored.
        QVERIFY(w.cmdSave_Click());
        QCOMPARE(ChequeDateFormatSetting(), QString("YYMMDD"));
        // With one argument FormatChequeDate takes the layout from the setting just saved. It does
        // not know YYMMDD, so the result is empty.
        QCOMPARE(FormatChequeDate("03/25/2010"), QString());
    }

    // A failed save must leave nothing half stored. The date setting still reads YYYYMMDD
    // afterwards, so DDMMYYYY may be saved only once the file has been written.
    void unwritableFileKeepsTheWindowOpen()
    {
        QVERIFY(QDir().mkpath(ChequeLayoutFilePath())); // a folder in the file's place
        QPointer<QWidget> window = ShowWindow("frmChequeFormat");
        auto* w = qobject_cast<frmChequeFormat*>(window.data());
        QVERIFY(w);
        w->cboDateFormat->setEditText("DDMMYYYY");
        w->toolbarButtons[0]->trigger();
        QCOMPARE(msgbox::Shown().size(), 1);
        QVERIFY(msgbox::ShownPrompts().first().contains("ChequeFormat.ini"));
        QVERIFY(!window.isNull());
        QVERIFY(w->isVisible());
        QCOMPARE(ChequeDateFormatSetting(), QString("YYYYMMDD"));
        w->toolbarButtons[2]->trigger();
        QTRY_VERIFY(window.isNull());
        // init() removes a file, not a folder, so the folder has to go here or the following tests
        // could not write their layouts.
        QVERIFY(QDir().rmdir(ChequeLayoutFilePath()));
    }

    // The preview frame stands for a sheet 8.5 inches wide, so 4.25 inches is half its width. Each
    // edit of an item's box moves the item at once, without a save.
    void previewFollowsTheItemBoxes()
    {
        frmChequeFormat w;
        w.txtPosPayToOrdX->setText("4.25");
        w.txtPosPayToOrdY->setText("1");
        // Whole pixels: the fraction is cut off, and the expected places below are built from the
        // cut value.
        const int inch = w.frameChequeLayout->width() / 8.5;
        QCOMPARE(w.txtPayToTheOrderOf->pos(), QPoint(w.frameChequeLayout->width() / 2, inch));
        // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the first pixel
        // after it: the caption ends exactly where the payee box begins.
        QCOMPARE(w.lblPayToOrdText->geometry().right() + 1, w.txtPayToTheOrderOf->x());
        QCOMPARE(w.lblPayToOrdText->y(), w.txtPayToTheOrderOf->y());

        // The preview takes the leading number, so "0.5in" moves the item to half an inch although
        // Save would refuse that text.
        w.txtPosAmtWordsX->setText("0.5in");
        w.txtPosAmtWordsY->setText("2");
        QCOMPARE(w.txtAmountWords->pos(), QPoint(inch / 2, 2 * inch));
        // One pixel stays free between the words and this label: right() + 1 would touch the box.
        QCOMPARE(w.lbl100->pos(), QPoint(w.txtAmountWords->geometry().right() + 2, 2 * inch));

        // Copy positions move whole cheques on the sheet, not items within a cheque, so the
        // preview has to stay as it was.
        const QList<QRect> before = PreviewGeometry(w);
        for (QLineEdit* copy : { w.txtPagePosX, w.txtPagePosY2, w.txtPagePosX3 })
            copy->setText("3");
        QCOMPARE(PreviewGeometry(w), before);
    }

    // The default layout puts the payee 1.2 inches in, closer to the edge than "Pay To The
    // Order Of" is long: the caption takes two lines and stays whole on the cheque.
    void captionsStayOnTheCheque_data()
    {
        QTest::addColumn<QString>("payeeX");
        QTest::newRow("room on one line") << "4";
        QTest::newRow("the default") << "1.2";
        QTest::newRow("at the edge") << "0.1";
    }
    void captionsStayOnTheCheque()
    {
        QFETCH(QString, payeeX);
        frmChequeFormat w;
        w.txtPosPayToOrdX->setText(payeeX);
        const QRect cheque = w.frameChequeLayout->contentsRect();
        // These captions stand beside their items, so an item near the cheque's left edge leaves
        // them the least room.
        for (QLabel* caption : { w.lblPayToOrdText, w.lblMemoText, w.lblDateText }) {
            QVERIFY2(cheque.contains(caption->geometry()), qPrintable(caption->text()));
            // A caption is whole if its text fits the width on one line, or if the text wrapped at
            // that width needs no more height than the label has.
            const QSize room = caption->size();
            QVERIFY2(caption->sizeHint().width() <= room.width()
                    || caption->heightForWidth(room.width()) <= room.height(),
                qPrintable(caption->text()));
            // Never over its item's box.
            QVERIFY(!caption->geometry().intersects(w.txtPayToTheOrderOf->geometry())
                || caption != w.lblPayToOrdText);
        }
    }

    void focusShowsTheItemsGuide()
    {
        QVERIFY(WriteLayout(kSixteenLines));
        frmChequeFormat w;
        w.show();
        // Widgets get keyboard focus only in an active window, so setFocus() has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtPosDateY->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.DateVERT->isVisible());
        QCOMPARE(Back(w.txtDate), QColor(0, 255, 0));
        for (QLineEdit* other :
            { w.txtPayToTheOrderOf, w.txtAmountWords, w.txtAmountNum, w.txtMemo })
            QCOMPARE(Back(other), QColor(255, 255, 255));
        // The guide for a Y box is one pixel wide and runs from the cheque's top edge down to the
        // item, so its length is the distance being typed. An X box gets the level line from the
        // left edge instead.
        QCOMPARE(w.DateVERT->geometry(), QRect(w.txtDate->x(), 0, 1, w.txtDate->y()));
        QVERIFY(!w.DateHORIZ->isVisible());

        // Moving on to another item must also undo the last one: the date's guide disappears and
        // its box turns white again.
        w.txtPosPayToOrdX->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!w.DateVERT->isVisible());
        QVERIFY(w.PayToOrdHORIZ->isVisible());
        QCOMPARE(w.PayToOrdHORIZ->geometry(),
            QRect(0, w.txtPayToTheOrderOf->y(), w.txtPayToTheOrderOf->x(), 1));
        QCOMPARE(Back(w.txtPayToTheOrderOf), QColor(0, 255, 0));
        QCOMPARE(Back(w.txtDate), QColor(255, 255, 255));
    }

    // The words follow the number at the start of the text, and the cents stay as two digits: "15
    // dollars" gives Fifteen and 00.
    void amountTypedShowsItsWords()
    {
        frmChequeFormat w;
        w.txtAmountNum->setText("1234.56");
        QCOMPARE(w.txtAmountWords->text(), QString("One Thousand Two Hundred Thirty-Four and 56"));
        w.txtAmountNum->setText("15 dollars");
        QCOMPARE(w.txtAmountWords->text(), QString("Fifteen and 00"));
    }

    void sampleCheque()
    {
        QVERIFY(WriteLayout(kSixteenLines));
        frmChequeFormat w;
        const QString pdf = dir.filePath("sample.pdf");
        QPrinter printer;
        PrintToPdf(printer, pdf);
        QVERIFY(w.PrintSampleCheque(printer));
        // Both copies go on one sheet; a second copy does not start a new page.
        QCOMPARE(PdfPageCount(pdf), 1);
        const QString text = PdfToText(pdf);
        for (const char* expected : { "John Sample", "1234.56", "5/3/2010", "Sample Cheque Print",
                 "One Thousand Two Hundred Thirty-Four and 56" })
            QVERIFY2(text.count(expected) == 2, expected); // copy 2 stands 3.75 in down

        // The window tells what the print answered, as the printer's error.
        w.toolbarButtons[1]->trigger();
        // The button prints to the default printer, which the CUPS_SERVER path of initTestCase()
        // makes missing on any machine.
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "484: No default printer is set up." });
        QCOMPARE(msgbox::Shown().first().buttons, int(vbOKOnly));
        QCOMPARE(msgbox::Shown().first().title, QCoreApplication::applicationName());
    }

    // How the cheque windows tell a print that did not come out.
    void chequeNotPrintedTold_data()
    {
        // The first three columns are the outcome of a print, the last two the message it must
        // lead to. A number other than 0 is put before the text; a text with number 0 is shown
        // alone with a warning icon; an empty text shows nothing, which covers both a finished
        // print and a closed dialog.
        QTest::addColumn<int>("printed");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("buttons");
        QTest::newRow("printer error") << 0 << 482 << "Printer error" << "482: Printer error"
                                       << int(vbOKOnly);
        QTest::newRow("no printer") << 0 << 484 << "No default printer is set up."
                                    << "484: No default printer is set up." << int(vbOKOnly);
        QTest::newRow("amount refused")
            << 0 << 0 << "The amount \"1,234.56\" cannot be printed on a cheque."
            << "The amount \"1,234.56\" cannot be printed on a cheque."
            << int(vbOKOnly | vbExclamation);
        QTest::newRow("dialog closed") << 0 << 0 << "" << "" << 0;
        QTest::newRow("printed") << 1 << 0 << "" << "" << 0;
    }
    void chequeNotPrintedTold()
    {
        QFETCH(int, printed);
        QFETCH(int, number);
        QFETCH(QString, told);
        QFETCH(QString, prompt);
        QFETCH(int, buttons);
        TellChequeNotPrinted({ printed != 0, number, told });
        if (prompt.isEmpty()) {
            QVERIFY(msgbox::Shown().isEmpty());
            return;
        }
        QCOMPARE(msgbox::ShownPrompts(), QStringList { prompt });
        QCOMPARE(msgbox::Shown().first().buttons, buttons);
        QCOMPARE(msgbox::Shown().first().title, QCoreApplication::applicationName());
    }

    // The payables windows print a stored payment's cheque through the command.
    void chequeOfAPayment()
    {
        QVERIFY(WriteLayout(kSixteenLines));
        SaveChequeDateFormatSetting("DDMMYYYY");
        // The date literal is month first, so it means 5 March and prints as 05/03/2010 under
        // DDMMYYYY. The cheque names PayeeName, not the Payee code 7, and 1234.5 is printed with
        // two decimals.
        Run("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentDate, Notes, "
            "PaymentStatus, ChequeNumber, PayeeName) VALUES (41, '7', 1234.5, #3/5/2010#, "
            "'March runs', 'Open', 57, 'Ann O''Hara')");
        const QString pdf = dir.filePath("payment.pdf");
        QPrinter printer;
        PrintToPdf(printer, pdf);
        QVERIFY(PrintChequeOfPayment(41, printer));
        QCOMPARE(PdfPageCount(pdf), 1);
        const QString text = PdfToText(pdf);
        for (const char* expected : { "Ann O'Hara", "1234.50", "05/03/2010", "March runs",
                 "One Thousand Two Hundred Thirty-Four and 50" })
            QVERIFY2(text.count(expected) == 2, qPrintable(text));
        QVERIFY(msgbox::Shown().isEmpty());

        // The command takes no printer and so uses the default one. Unlike PrintChequeOfPayment(),
        // it shows the failure itself and answers false.
        QCOMPARE(RunCommand("PrintCheque", { 41 }), QVariant(false));
        QCOMPARE(msgbox::ShownPrompts(), QStringList { "484: No default printer is set up." });
        QCOMPARE(msgbox::Shown().first().buttons, int(vbOKOnly));

        msgbox::ClearShown();
        QCOMPARE(RunCommand("PrintCheque", { 42 }), QVariant(false));
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "Payment 42 was not found, so no cheque was printed." });
        QCOMPARE(msgbox::Shown().first().buttons, int(vbOKOnly | vbExclamation));
    }

    // Why a payment's cheque was not read or printed goes to the window that asked; nothing is
    // shown.
    void aMissingPaymentIsToldToTheWindow()
    {
        ChequeTexts texts;
        // The outcome tests as false when nothing was read, and its text passes unchanged through
        // PrintChequeOfPayment(). The number stays 0 there, since the printer was never at fault.
        const PaymentChequeOutcome read = ReadPaymentCheque(44, texts);
        QVERIFY(!read);
        QCOMPARE(read.told, QString("Payment 44 was not found, so no cheque was printed."));
        const ChequePrintOutcome printed = PrintChequeOfPayment(44);
        QVERIFY(!printed);
        QCOMPARE(printed.number, 0);
        QCOMPARE(printed.told, read.told);
        // The printer's failure is told to the window too.
        Run("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentDate, Notes, "
            "PaymentStatus, ChequeNumber, PayeeName) VALUES (45, '7', 10, #3/5/2010#, "
            "'', 'Open', 59, 'Cy Rowe')");
        const ChequePrintOutcome unprinted = PrintChequeOfPayment(45);
        QCOMPARE(unprinted.number, 484);
        QCOMPARE(unprinted.told, QString("No default printer is set up."));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // A fresh installation has no layout file: its first cheque stands where the layout
    // window shows the fields, and printing writes no file.
    void firstChequeOnTheDefaultLayout()
    {
        QVERIFY(!QFile::exists(ChequeLayoutFilePath()));
        Run("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentDate, Notes, "
            "PaymentStatus, ChequeNumber, PayeeName) VALUES (43, '7', 250, #3/5/2010#, "
            "'Airport', 'Open', 58, 'Bea Quill')");
        const QString pdf = dir.filePath("first.pdf");
        QPrinter printer;
        PrintToPdf(printer, pdf);
        QVERIFY(PrintChequeOfPayment(43, printer));
        QVERIFY(msgbox::Shown().isEmpty());

        const ChequeLayout layout = DefaultChequeLayout();
        // Each item by a single word, because the PDF is searched word by word: "Two" begins the
        // words for 250. The second value is the item's X line; its Y is the line after it.
        const std::pair<const char*, ChequeLayoutLine> fields[] = { { "Bea", PayeeX },
            { "Two", WordsX }, { "250.00", AmountX }, { "2010/03/05", DateX },
            { "Airport", MemoX } };
        // The default layout puts copy 1 at 0, 0, so an item's own offset is its whole distance
        // from the printable corner. The payee at 1.2 and 1.3 inches is expected at 122.4 and
        // 129.6 points.
        for (const auto& [word, x] : fields) {
            // The printable area starts half an inch in; 72 points to the inch.
            const QPointF expected(36 + 72 * layout[x].toDouble(), 36 + 72 * layout[x + 1].toDouble());
            const QList<QPointF> found = PdfWordCorners(pdf, word);
            // Exactly one hit also proves that the default layout prints a single copy.
            QVERIFY2(found.size() == 1, word);
            QVERIFY2(qAbs(found[0].x() - expected.x()) < 0.5, word);
            QVERIFY2(qAbs(found[0].y() - expected.y()) < 0.5, word);
        }
        QVERIFY(!QFile::exists(ChequeLayoutFilePath()));
    }
};

// The include after this line is needed because a Q_OBJECT class declared in a .cpp file has its
// generated code in a .moc file.
TAVELLE_TEST_MAIN(TestChequeFormat)
#include "tst_chequeformat.moc"

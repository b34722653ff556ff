/*
 * Drives the reservation editor's toolbar through Toolbar1_ButtonClick and checks what a button
 * leaves in the boxes, the Reservations table, a local mail server and PDF files. The tests share
 * one data service and one SMTP server; init() empties the reservation table and selects a new
 * reservation, and cleanup() drops the display options and clock a test installed. The vehicle
 * board hands its pick over through the gstrBoard globals, which the editor takes once the board
 * has closed. Order counts for the board tests: first no board is registered, then the double,
 * then the real one.
 */
#include "companyfixture.h"
#include "directwrite.h"
#include "discardcheck.h"
#include "fleetwindows.h"
#include "flexgrid.h"
#include "frmEditReservations.h"
#include "frmVehicleAvailability.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "pdftext.h"
#include "reservationwindows.h"
#include "printchoice.h"
#include "smtpserverfixture.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// Answers at once instead of running a modal loop: a pick of 07/04/2026 14:30-16:00 with
// the van, or the board's Cancel.
bool gBoardCancels = false;

// Takes the board's place in the window registry. The editor runs its board as a dialog, so
// overriding exec() is enough to answer without a user; the pick travels through the gstrBoard
// globals, and the return value tells a pick from a cancel.
class BoardDouble : public QDialog {
public:
    int exec() override
    {
        if (gBoardCancels) {
            gstrBoardVehicleType.clear();
            gstrBoardDriver.clear();
            gstrBoardDate.clear();
            gstrBoardTimeFrom.clear();
            gstrBoardTimeTo.clear();
            return Rejected;
        }
        gstrBoardVehicleType = "Van";
        gstrBoardDriver = "Lee Park";
        gstrBoardDate = "07/04/2026";
        gstrBoardTimeFrom = "14:30";
        gstrBoardTimeTo = "16:00";
        gstrBoardAmPmFrom = "PM";
        gstrBoardAmPmTo = "PM";
        return Accepted;
    }
};

void UseOptions(const QString& dateFormat, bool standardTime)
{
    // Captured by copy: the provider is called after this function has returned, when the string
    // behind the reference may be gone.
    SetDisplayOptionsProvider([=] {
        DisplayOptions o;
        o.appDateFormat = dateFormat;
        o.standardTime = standardTime;
        return o;
    });
}

} // namespace

class TestEditorToolbar : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    SmtpServerFixture smtp;

    // Reads one column of one stored reservation from the database, past the editor. Value()
    // counts rows and columns from 1, and the result is empty when no row has this ID, which the
    // tests use to show that nothing was written.
    QString Stored(int id, const char* column)
    {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT %1 FROM Reservations WHERE ID = %2").arg(column).arg(id), rows);
        return rows.Value(1, 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No print server: the machine has no default printer, whatever it runs on.
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        QVERIFY(StartCompany(service));
        QVERIFY(smtp.start({}));
        SaveSmtpSettings(
            { "127.0.0.1", QString::number(smtp.port()), "office@example.com", 0, {}, {}, 0 });
        gastrMessages.clear();
        // Message 152 reads "m152" and so on, so a check on a caption or status shows which
        // message number the editor used, not its wording.
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("m%1").arg(number));
        RegisterReservationWindows();
    }
    void init()
    {
        // The editor's constructor takes this static as the reservation to open; 0 means a new
        // one. It is reset here so that a test that stopped early cannot pass its ID on to the
        // next.
        frmEditReservations::lngReserv = 0;
        msgbox::ClearShown();
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations");
    }
    void cleanup()
    {
        SetDisplayOptionsProvider({});
        SetClock({});
    }

    // Runs before any board is registered.
    void boardNotAvailableChangesNothing()
    {
        // Qt Test runs slots in the order of their declaration, so this one has to stay ahead of
        // boardHandOff, which registers a board for the rest of the run.
        frmEditReservations w;
        w.txtEventDate->setText("01/02/2026");
        w.cboVehicleType->setEditText("Sedan");
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(
            msgbox::ShownPrompts(), QStringList { "frmVehicleAvailability is not available." });
        QCOMPARE(w.txtEventDate->text(), QString("01/02/2026"));
        QCOMPARE(w.cboVehicleType->currentText(), QString("Sedan"));
        QVERIFY(w.txtPickupTime[0]->text().isEmpty());
    }

    void boardHandOff_data()
    {
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<bool>("standardTime");
        QTest::addColumn<QString>("eventDate");
        QTest::addColumn<QString>("from12");
        QTest::addColumn<QString>("to12");
        QTest::newRow("24-hour") << "MM/DD/YYYY" << false << "07/04/2026"
                                 << "14:30"
                                 << "16:00";
        QTest::newRow("12-hour") << "DD/MM/YYYY" << true << "04/07/2026"
                                 << "02:30"
                                 << "04:00";
    }
    // Boxes 0 and 4 hold the first pickup and the final dismiss in 24-hour form whatever the
    // options say; boxes 5 and 9 are their twins in the user's clock. On the 12-hour clock 14:30
    // appears there as 02:30 with PM beside it, while on the 24-hour clock the twin holds the same
    // 14:30.
    void boardHandOff()
    {
        QFETCH(QString, dateFormat);
        QFETCH(bool, standardTime);
        QFETCH(QString, eventDate);
        QFETCH(QString, from12);
        QFETCH(QString, to12);
        if (!HasWindow("frmVehicleAvailability"))
            RegisterWindow("frmVehicleAvailability", [] { return new BoardDouble; });
        UseOptions(dateFormat, standardTime);
        // Set again for each data row, because the cancel part below leaves it true.
        gBoardCancels = false;
        frmEditReservations w;
        w.cboVehicleType->setEditText("Sedan");
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.txtEventDate->text(), eventDate);
        QCOMPARE(w.cboVehicleType->currentText(), QString("Van"));
        QCOMPARE(w.cboDriverID->currentText(), QString("Lee Park"));
        QCOMPARE(w.txtPickupTime[0]->text(), QString("14:30"));
        QCOMPARE(w.txtPickupTime[4]->text(), QString("16:00"));
        QCOMPARE(w.txtPickupTime[5]->text(), from12);
        QCOMPARE(w.txtPickupTime[9]->text(), to12);
        QCOMPARE(w.cboAMPM[0]->currentText(), QString("PM"));
        QCOMPARE(w.cboAMPM[4]->currentText(), QString("PM"));
        // The editor empties the globals once it has taken the pick, so a later opening cannot
        // find a stale vehicle or driver.
        QVERIFY(gstrBoardVehicleType.isEmpty() && gstrBoardDriver.isEmpty());

        // Cancelled: the board hands back nothing and no box changes.
        gBoardCancels = true;
        w.txtPickupTime[0]->setText("08:00");
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.txtPickupTime[0]->text(), QString("08:00"));
        QCOMPARE(w.txtEventDate->text(), eventDate);
        QCOMPARE(w.cboVehicleType->currentText(), QString("Van"));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // The real board, open on this month: a pick of 9 to 12 on the 5th of March comes back;
    // Cancel changes nothing.
    void realBoardHandOff()
    {
        UnloadWindow("frmVehicleAvailability"); // the double of the tests before
        RegisterFleetWindows();
        SetClock([] { return QDateTime(QDate(2026, 3, 7), QTime(10, 0)); });
        frmEditReservations w;
        w.cboVehicleType->setEditText("Sedan");
        w.cboDriverID->setEditText("Lee Park");
        auto pick = [](QDialog* dialog) {
            auto* board = qobject_cast<frmVehicleAvailability*>(dialog);
            QVERIFY(board);
            QCOMPARE(board->Combo3->currentText(), QString("Sedan"));
            QCOMPARE(board->cboDriver->currentText(), QString("Lee Park"));
            FlexGrid* grid = board->MSHFlexGrid1;
            // Two clicks mark the ends of the range. Columns 11 and 13 come back as 09:00 and
            // 12:00, three hours over three columns, so the pick ends where column 13 ends. The
            // clicks go to the viewport because visualRect() is in viewport coordinates.
            for (int col : { 11, 13 })
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(6 - 1, col)).center());
        };
        // Set up before the button click, because the click does not return until the board
        // closes.
        OnNextModal([pick](QDialog* dialog) {
            pick(dialog);
            qobject_cast<frmVehicleAvailability*>(dialog)->cmdOK->click();
        });
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.txtEventDate->text(), QString("03/05/2026"));
        QCOMPARE(w.txtPickupTime[0]->text(), QString("09:00"));
        QCOMPARE(w.txtPickupTime[4]->text(), QString("12:00"));
        QCOMPARE(w.cboAMPM[4]->currentText(), QString("PM"));
        QVERIFY(gstrBoardVehicleType.isEmpty() && gstrBoardDriver.isEmpty());

        OnNextModal([pick](QDialog* dialog) {
            pick(dialog);
            qobject_cast<frmVehicleAvailability*>(dialog)->cmdClose->click();
        });
        w.txtPickupTime[0]->setText("08:00");
        w.Toolbar1_ButtonClick(1);
        QCOMPARE(w.txtPickupTime[0]->text(), QString("08:00"));
        QCOMPARE(w.txtEventDate->text(), QString("03/05/2026"));
        QCOMPARE(w.cboVehicleType->currentText(), QString("Sedan"));
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // Button 6 is a switch. Toolbar1_ButtonClick counts buttons from 1 and toolbarButtons from 0,
    // so index 5 is the same button. The first click stamps today's date and shows it in red; the
    // second clears it and sets the status to message 151, even over a typed one. Neither click
    // writes the reservation.
    void voidAndUnvoid()
    {
        UseOptions("DD/MM/YYYY", false);
        SetClock([] { return QDateTime(QDate(2026, 3, 7), QTime(10, 0)); });
        frmEditReservations w;
        w.Toolbar1_ButtonClick(6);
        // 7 March stays month-first here although the options ask for DD/MM/YYYY, which would read
        // 07/03/2026.
        QCOMPARE(w.txtDateCancelled->text(), QString("03/07/2026"));
        QVERIFY(w.txtDateCancelled->isVisibleTo(&w));
        QVERIFY(w.lblDateCancelled->isVisibleTo(&w));
        QCOMPARE(frmEditReservations::BackColor(w.txtDateCancelled), QColor(255, 0, 0));
        QCOMPARE(w.toolbarButtons[5]->text(), QString("m152"));
        QCOMPARE(w.cboStatus->currentText(), QString("m155"));

        w.cboStatus->setEditText("Dispatched");
        w.Toolbar1_ButtonClick(6);
        QVERIFY(w.txtDateCancelled->text().isEmpty());
        QVERIFY(!w.txtDateCancelled->isVisibleTo(&w));
        QVERIFY(!w.lblDateCancelled->isVisibleTo(&w));
        QCOMPARE(w.toolbarButtons[5]->text(), QString("m156"));
        QCOMPARE(w.cboStatus->currentText(), QString("m151"));
        QVERIFY(Stored(w.CurrentReservID(), "ID").isEmpty());
    }

    // The separator and a print with no printer put the window back.
    void restoreOnly_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("separator") << 5;
        QTest::newRow("print without printer") << 2;
    }
    // Puts the window by hand into a half-finished state, with buttons hidden, the confirmation
    // number showing and a busy cursor, then checks that the button undoes it. The window itself
    // is not shown, so isVisibleTo() is used: it tells what would be visible if it were.
    void restoreOnly()
    {
        QFETCH(int, button);
        frmEditReservations w;
        w.SSTab1->setCurrentIndex(0);
        for (QWidget* hidden : { static_cast<QWidget*>(w.Toolbar1),
                 static_cast<QWidget*>(w.cmdSave), static_cast<QWidget*>(w.cmdCancel) })
            hidden->setVisible(false);
        w.lblConfirmationNo->setVisible(true);
        SetBusyCursor(true);
        w.Toolbar1_ButtonClick(button);
        // No printer and no dialog to offer (a test): the user is told, not left guessing.
        QCOMPARE(msgbox::ShownPrompts(), button == 2 ? QStringList { NoPrinterText() } : QStringList {});
        QVERIFY(!IsBusyCursor());
        QVERIFY(w.Toolbar1->isVisibleTo(&w));
        QVERIFY(!w.lblConfirmationNo->isVisibleTo(&w));
        for (QWidget* b : { w.cmdSave, w.cmdCancel, w.cmdViewAccounts, w.cmdCalendar })
            QVERIFY2(b->isVisibleTo(&w), qPrintable(b->objectName()));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QVERIFY(w.txtDateCancelled->text().isEmpty());
        QCOMPARE(w.toolbarButtons[5]->text(), QString("Void Reserv"));
    }

    // Without a default printer Print offers the print dialog; its file choice makes a PDF.
    void printWithoutPrinterOffersTheDialog()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("offered.pdf");
        int offered = 0;
        // The runner holds references to locals of this test, so it is removed right after the
        // click, before a failed check could return and leave it dangling.
        SetPrintDialogRunner([&](QPrinter& printer, QWidget*) {
            ++offered;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        frmEditReservations w;
        w.show();
        w.Toolbar1_ButtonClick(2);
        SetPrintDialogRunner({});
        // Expects one offer when Qt finds no default printer and none when it finds one, so the
        // check holds either way.
        QCOMPARE(offered, QPrinterInfo::defaultPrinter().isNull() ? 1 : 0);
        if (offered)
            QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void printsBothTabsIntoPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("window.pdf");
        frmEditReservations w;
        w.show();
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(w.PrintWindowImages(printer));
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QCOMPARE(w.lblConfirmationNo->text(), "m154 " + QString::number(w.CurrentReservID()));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(pdf.readAll());
        // Counts page objects; (?!s) leaves out /Type /Pages, the node that groups them. Two pages
        // are expected, one for each tab.
        QCOMPARE(text.count(QRegularExpression("/Type\\s*/Page(?!s)")), 2);
        // The window's words are text in the PDF, not only a picture of them.
        const QString words = PdfToText(file);
        QVERIFY2(words.contains("m154 " + QString::number(w.CurrentReservID())), qPrintable(words));
    }

    void sendAfterSave_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save succeeds") << "Mary" << true;
        QTest::newRow("first name missing") << "" << false;
    }
    // Button 3 saves first and sends only if the save went through. With a first name the row is
    // stored and one mail goes out with the reservation number in its subject; without one nothing
    // is stored or sent, and lblErrors shows.
    void sendAfterSave()
    {
        QFETCH(QString, firstName);
        QFETCH(bool, saved);
        // The server keeps its mails across tests, so the count is compared with what was there
        // before.
        const auto before = smtp.messages().size();
        frmEditReservations w;
        QTest::keyClicks(w.txtEventDate, "07/04/2026");
        w.txtPickupTime[0]->setText("09:00");
        w.Text1[1]->setText(firstName);
        w.Text1[9]->setText("mary@example.com");
        w.txtPassenger[0]->setEditText("O'Neil, Pat");
        w.Toolbar1_ButtonClick(3);
        const int id = w.CurrentReservID();
        QCOMPARE(Stored(id, "txtFirstName"), saved ? firstName : QString());
        QCOMPARE(w.lblErrors->isVisibleTo(&w), !saved);
        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), before + (saved ? 1 : 0));
        if (saved) {
            QCOMPARE(mails.last().to, QStringList { "mary@example.com" });
            QVERIFY(mails.last().subject.contains(QString::number(id)));
        }
        // The window stays open for more work, enabled, with the typed texts as they were.
        QCOMPARE(w.result(), 0);
        QVERIFY(w.isEnabled());
        QVERIFY(!w.lblConfirmationSend->isVisibleTo(&w));
        QCOMPARE(w.txtPassenger[0]->currentText(), QString("O'Neil, Pat"));
        // What the send saved first is no typed work to lose; what it could not save is.
        QCOMPARE(EscapeAsks(&w), !saved);
    }

    // A reservation with a related order number opens with Save disabled. The send then skips the
    // save and builds the mail from the stored row, so the name typed over it reaches neither the
    // table nor the mail.
    void convertedIsSentNotWritten()
    {
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, txtFirstName, "
            "txtBillToEmail, RelatedOrderNum) "
            "VALUES (42, '07/04/2026', '09:00', '10:00', 'Ann', 'ann@example.com', 77)");
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
        const auto before = smtp.messages().size();
        frmEditReservations::lngReserv = 42;
        frmEditReservations w;
        QVERIFY(!w.cmdSave->isEnabled());
        w.Text1[1]->setText("Changed");
        w.Toolbar1_ButtonClick(3);
        QCOMPARE(Stored(42, "txtFirstName"), QString("Ann"));
        const auto mails = smtp.messages();
        QCOMPARE(mails.size(), before + 1);
        QCOMPARE(mails.last().to, QStringList { "ann@example.com" });
        QVERIFY(mails.last().html.contains("Ann"));
        QVERIFY(!mails.last().html.contains("Changed"));
    }
};

TAVELLE_TEST_MAIN(TestEditorToolbar)
#include "tst_editortoolbar.moc"

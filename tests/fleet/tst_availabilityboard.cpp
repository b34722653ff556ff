/*
 * Drives the month availability board through real mouse clicks and chooser changes, and checks
 * the painted marks, the picked time frame and what is handed back to the caller. One set of
 * reservations, written once at the start, serves the painting and picking tests, so a changed
 * booking shifts the expected cells in several of them. The board talks to its caller through the
 * gstrBoard globals: a vehicle type and driver go in, and a date, times and AM/PM halves come out.
 * Expectations are grid coordinates: day d is on row d + 1 and hour h in column h + 2, so 09:00 on
 * the 5th is row 6, column 11.
 */
#include "companystatements.h"
#include "fleetwindows.h"
#include "flexgrid.h"
#include "frmEditReservations.h"
#include "frmVehicleAvailability.h"
#include "globals.h"
#include "modAvailabilityBoard.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Chooses between the 12-hour clock (true) and the 24-hour clock (false). The lambda captures the
// flag by value, so the provider stays valid after this function has returned.
void UseStandardTime(bool standardTime)
{
    SetDisplayOptionsProvider([=] {
        DisplayOptions o;
        o.standardTime = standardTime;
        return o;
    });
}

// Writes one reservation straight into the table, with dates as MM/dd/yyyy and times on the
// 24-hour clock. An empty pickup or dismiss time is stored as an empty string, and an empty
// cancelled value stands for a live booking.
void Book(int id, const QString& day, const QString& from, const QString& to,
    const QString& vehicle, const QString& driver = "Pat Roe", const QString& cancelled = "")
{
    // The id is filled in first; the remaining six values go in through one multi-argument arg()
    // call, which replaces %2 to %7 in a single pass, so a percent sign inside a value is not
    // taken for a placeholder.
    Run(QString("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
                "cboVehicleType, DriverID, UserDefinedRef10) VALUES (%1, '%2', '%3', '%4', '%5', "
                "'%6', '%7')")
            .arg(id)
            .arg(day, from, to, vehicle, driver, cancelled));
}

// The marked hour cells as "row:first-last" runs, top to bottom.
QStringList Marks(const FlexGrid* grid, const QString& mark = "l")
{
    // Rows 0 and 1 hold the headings, so the scan starts at row 2 and covers the 24 hour columns 2
    // to 25. A run ends with its row: a booking from 22:00 to 02:30 on the 10th gives two entries,
    // "11:24-25" and "12:2-4". Bookings that touch within a day would come out as one run.
    QStringList runs;
    for (int row = 2; row < grid->Rows(); ++row) {
        for (int col = 2; col <= 25; ++col) {
            if (grid->TextMatrix(row, col) != mark)
                continue;
            int end = col;
            while (end < 25 && grid->TextMatrix(row, end + 1) == mark)
                ++end;
            runs << QString("%1:%2-%3").arg(row).arg(col).arg(end);
            // Continues after the run just recorded; without this each further cell of the run
            // would start a shorter run of its own.
            col = end;
        }
    }
    return runs;
}

// Picks an entry the way a user does. setCurrentIndex() alone does not emit activated(), which Qt
// keeps for user choices, so the signal is emitted by hand for handlers that listen to it.
void Choose(QComboBox* list, const QString& text)
{
    const int at = list->findText(text);
    // A failed check returns from this helper only; the calling test is marked as failed but runs
    // on.
    QVERIFY2(at >= 0, qPrintable(text));
    list->setCurrentIndex(at);
    emit list->activated(at);
}

// Takes grid coordinates, as TextMatrix does. Row 0 of the grid has no row in the Qt model, so
// grid row 6 is model row 5, while columns are the same in both. The board must be shown first,
// because the click lands at the centre of the cell's laid-out rectangle in the viewport.
void ClickCell(FlexGrid* grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot ending in _data supplies the
// rows for the slot of the same name. The database content is shared by the whole run, while each
// test builds its own board.
class TestAvailabilityBoard : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        gstrLanguage = "English";
        OpenLocalDatabases();
        LoadMessages();
        // The board opens on the current month, so the clock is fixed in January 2026, the month
        // that most of the bookings below fall in.
        SetClock([] { return QDateTime(QDate(2026, 1, 15), QTime(9, 0)); });
        Run("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('1', 'Sedan')");
        Run("INSERT INTO VehicleMaster (Vehicle, Description) VALUES ('2', 'Van')");
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) VALUES "
            "('7', 'Lee', 'Park', 'E')");
        // On the 24-hour columns this paints row 6, columns 11 to 12: the end hour itself stays
        // free. The next booking ends at 15:30, so its last started hour is painted too, giving
        // columns 15 to 17.
        Book(1, "01/05/2026", "09:00", "11:00", "Sedan");
        Book(2, "01/05/2026", "13:00", "15:30", "Sedan");
        Book(3, "01/10/2026", "22:00", "02:30", "Sedan");
        Book(4, "01/12/2026", "22:00", "00:00", "Sedan");
        Book(5, "01/15/2026", "08:00", "08:00", "Sedan"); // 24 hours
        Book(6, "01/18/2026", "07:00", "", "Sedan"); // no end time
        Book(7, "01/20/2026", "10:00", "12:00", "Sedan", "Pat Roe", "01/02/2026");
        Book(8, "01/31/2026", "21:00", "03:00", "Sedan"); // into February
        // Together with the booking before it, this checks both edges of January: one night runs
        // out of the month and the other runs in, leaving only the hour from 00:00 on the 1st.
        Book(9, "12/31/2025", "23:00", "01:00", "Sedan"); // from December
        Book(10, "02/01/2026", "05:00", "06:00", "Sedan");
        // Shares its hours with a Sedan booking on the same day, so a board that mixed up the
        // vehicle types could not be told apart there by its marks; the Van booking after it has
        // hours of its own and shows up when its driver is chosen.
        Book(11, "01/05/2026", "09:00", "10:00", "Van");
        Book(12, "01/07/2026", "14:00", "15:00", "Van", "Lee Park");
        // A web order is written without a cancellation date at all.
        Run("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
            "cboVehicleType, DriverID) VALUES (13, '01/22/2026', '09:00', '10:00', 'Sedan', "
            "'-- Driver --')");
        RegisterFleetWindows();
    }
    // Runs before every test and every data row. The board reads these globals when it opens and
    // writes them when it closes, so a value left from an earlier test would change which vehicle
    // or driver the next board starts with.
    void init()
    {
        UseStandardTime(false);
        gstrBoardVehicleType.clear();
        gstrBoardDriver.clear();
    }
    void cleanupTestCase() { SetClock({}); }

    // Columns are hour + 2, and the end column is the last one painted. 09:00 to 11:00 gives 11 to
    // 12, and 11:30 adds column 13 for the started hour. A night ending at 02:30 fills the next
    // day up to column 4.
    void bookingCells_data()
    {
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("nextDayEnd"); // 0: not overnight
        QTest::newRow("full hours") << "09:00" << "11:00" << 11 << 12 << 0;
        QTest::newRow("half hour") << "09:00" << "11:30" << 11 << 13 << 0;
        QTest::newRow("to midnight") << "22:00" << "00:00" << 24 << 25 << 0;
        QTest::newRow("past midnight") << "22:00" << "02:30" << 24 << 25 << 4;
        // Equal times mean a full day: 08:00 to midnight is columns 10 to 25, and the rest is
        // columns 2 to 9 of the next day.
        QTest::newRow("equal times") << "08:00" << "08:00" << 10 << 25 << 9;
        // Without an end time the booking fills its day to midnight. It still counts as overnight,
        // but its next-day end is column 1, just before the first hour column, so nothing is
        // painted there.
        QTest::newRow("no end") << "07:00" << "" << 9 << 25 << 1;
    }
    void bookingCells()
    {
        QFETCH(QString, pickup);
        QFETCH(QString, dismiss);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, nextDayEnd);
        const BookingCells cells = MonthBookingCells(pickup, dismiss);
        QCOMPARE(cells.startCol, start);
        QCOMPARE(cells.endCol, end);
        QCOMPARE(cells.overnight, nextDayEnd != 0);
        // For a booking that ends by midnight the next-day column is not checked, since only the
        // overnight flag matters then.
        if (nextDayEnd)
            QCOMPARE(cells.nextDayEndCol, nextDayEnd);
        // Day 1 gets only a real part after midnight.
        QCOMPARE(CarryOverEndCol(pickup, dismiss), nextDayEnd > 1 ? nextDayEnd : 0);
    }

    void shapeAndLabels()
    {
        QCOMPARE(DaysInMonth(2, 2024), 29);
        QCOMPARE(DaysInMonth(2, 2026), 28);
        // The 12-hour labels start at "12" for midnight and reach "12" again at index 12 for noon.
        // The 24-hour labels end with "23".
        QCOMPARE(BoardHourLabels(true).mid(0, 3), QStringList({ "12", "01", "02" }));
        QCOMPARE(BoardHourLabels(true).mid(11, 4), QStringList({ "11", "12", "01", "02" }));
        QCOMPARE(BoardHourLabels(false).last(), QString("23"));
        // The year list runs from 2000 to one year past the given one, so next year can be chosen
        // as well.
        QCOMPARE(BoardYears(2026).first(), QString("2000"));
        QCOMPARE(BoardYears(2026).last(), QString("2027"));
        // Names with apostrophes stay one quoted value.
        QVERIFY(BoardDaySQL(BoardChooser::Driver, "Pat O'Neil", QDate(2010, 1, 1))
                    .contains("DriverID = 'Pat O''Neil' AND EventDate = 40179"));
    }

    // Nothing handed over: this month of the first vehicle, so the board never opens empty.
    void opensOnThisMonthAndTheFirstVehicle()
    {
        UseStandardTime(true);
        {
            // The clock is read while the board is built and shown, so it is moved to March only
            // for that time and put back before the checks. The inner scope destroys this board
            // before the January one is made.
            SetClock([] { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); });
            frmVehicleAvailability march;
            march.show();
            SetClock([] { return QDateTime(QDate(2026, 1, 15), QTime(9, 0)); });
            QCOMPARE(march.Combo1->currentText(), QString("March"));
            QCOMPARE(march.Combo3->currentText(), QString("Sedan"));
        }
        frmVehicleAvailability board;
        board.show();
        FlexGrid* grid = board.MSHFlexGrid1;
        QCOMPARE(board.Combo1->currentText(), QString("January"));
        QCOMPARE(board.Combo2->currentText(), QString("2026"));
        QCOMPARE(board.Combo2->itemText(board.Combo2->count() - 1), QString("2027"));
        QCOMPARE(board.Combo3->currentText(), QString("Sedan"));
        // The first entry of each chooser is a "nothing chosen" text taken from the message table,
        // so the real vehicles and drivers start at index 1.
        QCOMPARE(board.cboDriver->currentText(), MessageText(148));
        QCOMPARE(board.Combo3->itemText(1), QString("Sedan"));
        QCOMPARE(board.cboDriver->itemText(1), QString("Lee Park"));
        QCOMPARE(grid->Cols(), 26);
        // Two heading rows and 31 days make 33 rows; February 2024 below has 29 days and so 31
        // rows.
        QCOMPARE(grid->Rows(), 33);
        QCOMPARE(grid->TextMatrix(2, 1), QString("01"));
        QCOMPARE(grid->TextMatrix(32, 1), QString("31"));
        QCOMPARE(grid->TextMatrix(1, 2), QString("12"));
        QCOMPARE(grid->TextMatrix(1, 15), QString("01"));
        // On the 12-hour clock the row above the hours says which half is which.
        QCOMPARE(grid->TextMatrix(0, 2) + grid->TextMatrix(0, 3) + grid->TextMatrix(0, 14)
                + grid->TextMatrix(0, 15),
            QString("AMPM"));
        // The month's name runs down column 0 one letter per row from row 11. JANUARY has seven
        // letters and ends on row 17; FEBRUARY has eight and ends on row 18, leaving row 19 blank
        // even right after a longer or shorter name.
        QCOMPARE(grid->TextMatrix(11, 0) + grid->TextMatrix(17, 0), QString("JY"));
        QVERIFY(Marks(grid).contains("6:11-12"));
        QVERIFY(!board.cmdOK->isEnabled());

        Choose(board.Combo1, "February");
        Choose(board.Combo2, "2024");
        QCOMPARE(board.MonthDays(), 29);
        QCOMPARE(grid->Rows(), 31);
        QCOMPARE(grid->TextMatrix(11, 0) + grid->TextMatrix(18, 0), QString("FY"));
        QVERIFY(grid->TextMatrix(19, 0).isEmpty());
    }

    void paintsTheMonthsBookings()
    {
        gstrBoardVehicleType = "Sedan";
        frmVehicleAvailability board;
        board.show();
        FlexGrid* grid = board.MSHFlexGrid1;
        QCOMPARE(board.Combo3->currentText(), QString("Sedan"));
        const QStringList january { "2:2-2", // from 31 December
            "6:11-12", "6:15-17", // 9-11 and 13:00-15:30 on the 5th
            "11:24-25", "12:2-4", // 22:00-02:30 on the 10th
            "13:24-25", // to midnight on the 12th: nothing on the 13th
            "16:10-25", "17:2-9", // 24 hours from 08:00 on the 15th
            "19:9-25", // no end time on the 18th
            "23:11-11", // the web order on the 22nd; the cancelled 20th is free
            "32:23-25" };
        QCOMPARE(Marks(grid), january);

        // The driver adds his own bookings; the van's stay off.
        Choose(board.cboDriver, "Lee Park");
        // The chosen driver's booking counts although it is for the other vehicle type: 14:00 to
        // 15:00 on the 7th is row 8, column 16. Vehicle and driver therefore widen the selection
        // together instead of narrowing it.
        QCOMPARE(Marks(grid).size(), january.size() + 1);
        QVERIFY(Marks(grid).contains("8:16-16"));

        Choose(board.Combo1, "February");
        // February opens with the rest of the night of 31 January, 21:00 to 03:00, in columns 2 to
        // 4, followed by its own booking at 05:00 in column 7.
        QCOMPARE(Marks(grid), QStringList({ "2:2-4", "2:7-7" }));

        // Nothing chosen: a free board.
        Choose(board.Combo3, MessageText(157));
        Choose(board.cboDriver, MessageText(148));
        QVERIFY(Marks(grid).isEmpty());
    }

    // Each row gives two clicked cells and the outcome. The end cell is included, so a pick ending
    // on column 13, the hour from 11:00, ends at 12:00. The handed-over times stay on the 24-hour
    // clock even when the summary is shown in 12-hour form.
    void picks_data()
    {
        QTest::addColumn<bool>("standardTime");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("handOver"); // date, from, to, AM/PM from, to
        QTest::addColumn<QString>("summary");
        QTest::newRow("same day") << false << 6 << 11 << 6 << 13 << QStringList { "6:11-13" }
                                  << QStringList { "01/05/2026", "09:00", "12:00", "AM", "PM" }
                                  << "January 5, 2026 | 09:00 to 12:00";
        QTest::newRow("same day, 12-hour")
            << true << 6 << 11 << 6 << 13 << QStringList { "6:11-13" }
            << QStringList { "01/05/2026", "09:00", "12:00", "AM", "PM" }
            << "January 5, 2026 | 09:00 AM to 12:00 PM";
        // The end is clicked on row 5, above the start on row 11, and still means the next day.
        // Any row other than the start's only says "overnight"; the hour comes from the column, so
        // column 3 ends the pick at 02:00 on the 11th.
        QTest::newRow("overnight") << false << 11 << 24 << 5 << 3
                                   << QStringList { "11:24-25", "12:2-3" }
                                   << QStringList { "01/10/2026", "22:00", "02:00", "PM", "AM" }
                                   << "January 10, 2026 | 22:00 to January 11, 2026 | 02:00";
        QTest::newRow("overnight, 12-hour")
            << true << 11 << 24 << 5 << 3 << QStringList { "11:24-25", "12:2-3" }
            << QStringList { "01/10/2026", "22:00", "02:00", "PM", "AM" }
            << "January 10, 2026 | 10:00 PM to January 11, 2026 | 02:00 AM";
        // A start at 10:00 with an end click on another row in column 13 would last until 11:00
        // the next day, 25 hours. The pick is shortened to 14 cells on the first day and 10 on the
        // second, which makes 24.
        QTest::newRow("cut to 24 hours")
            << false << 4 << 12 << 20 << 13 << QStringList { "4:12-25", "5:2-11" }
            << QStringList { "01/03/2026", "10:00", "10:00", "AM", "AM" }
            << "January 3, 2026 | 10:00 to January 4, 2026 | 10:00";
        // Midnight at the end of a day is handed over as "24:00" on the 24-hour clock and as
        // "00:00" on the 12-hour clock, with AM in both cases.
        QTest::newRow("noon to midnight") << false << 3 << 14 << 3 << 25
                                          << QStringList { "3:14-25" }
                                          << QStringList { "01/02/2026", "12:00", "24:00", "PM", "AM" }
                                          << "January 2, 2026 | 12:00 to 24:00";
        QTest::newRow("noon to midnight, 12-hour")
            << true << 3 << 14 << 3 << 25 << QStringList { "3:14-25" }
            << QStringList { "01/02/2026", "12:00", "00:00", "PM", "AM" }
            << "January 2, 2026 | 12:00 PM to 12:00 AM";
        // An end earlier on the same row marks no cells, but the times are still handed over and
        // shown in the summary.
        QTest::newRow("end before start") << false << 3 << 14 << 3 << 12 << QStringList {}
                                          << QStringList { "01/02/2026", "12:00", "11:00", "PM", "AM" }
                                          << "January 2, 2026 | 12:00 to 11:00";
        // Row 33 does not exist when the board opens in January. The first click on row 32 adds
        // it, which is why the second click can land there.
        QTest::newRow("into February")
            << false << 32 << 24 << 33 << 3 << QStringList { "32:24-25", "33:2-3" }
            << QStringList { "01/31/2026", "22:00", "02:00", "PM", "AM" }
            << "January 31, 2026 | 22:00 to February 1, 2026 | 02:00";
    }
    void picks()
    {
        QFETCH(bool, standardTime);
        QFETCH(int, startRow);
        QFETCH(int, startCol);
        QFETCH(int, endRow);
        QFETCH(int, endCol);
        QFETCH(QStringList, picked);
        QFETCH(QStringList, handOver);
        QFETCH(QString, summary);
        UseStandardTime(standardTime);
        gstrBoardVehicleType = "Sedan";
        frmVehicleAvailability board;
        board.show();
        FlexGrid* grid = board.MSHFlexGrid1;

        ClickCell(grid, startRow, startCol);
        // State "A" means that the start is set and the end is awaited; OK stays disabled until
        // the second click moves the state to "B".
        QCOMPARE(board.PickState(), QString("A"));
        QCOMPARE(grid->TextMatrix(startRow, startCol), QString(QChar(0xE8)));
        QVERIFY(!board.cmdOK->isEnabled());
        // Column 5 is not the start column in any data row, so this proves that the highlight
        // reaches beyond the clicked cell. The model row is again the grid row less one.
        QCOMPARE(grid->gridModel()->data(grid->model()->index(startRow - 1, 5), Qt::BackgroundRole)
                     .value<QColor>(),
            QColor(255, 255, 0));
        if (startRow == 32) {
            // The last day brings the next month's first day below it.
            QCOMPARE(grid->Rows(), 34);
            QCOMPARE(grid->TextMatrix(33, 1), QString("01"));
            // painted with February's first day and January's last night
            QCOMPARE(Marks(grid).filter(QRegularExpression("^33:")),
                QStringList({ "33:2-4", "33:7-7" }));
        }

        ClickCell(grid, endRow, endCol);
        QCOMPARE(board.PickState(), QString("B"));
        // The finished pick has a mark of its own, different from both the booked mark and the
        // start mark, so Marks() returns the picked cells alone.
        QCOMPARE(Marks(grid, QString(QChar(0xFC))), picked);
        QVERIFY(board.cmdOK->isEnabled());
        QCOMPARE(QStringList({ gstrBoardDate, gstrBoardTimeFrom, gstrBoardTimeTo,
                     gstrBoardAmPmFrom, gstrBoardAmPmTo }),
            handOver);
        QCOMPARE(board.lblSelection->text(), summary);
        QCOMPARE(board.lblTimeFrameNEW->text(),
            " From: " + board.Text1->text() + " | " + board.Text2->text() + " ");
        QCOMPARE(board.lblTimeFrameNEW2->text(),
            " To: " + board.txtTODATE->text() + " | " + board.Text3->text() + " ");
        QVERIFY(board.lblTimeFrameNEW2->isVisible());
    }

    // A pick over a booked job is told: its marks would otherwise hide the booking.
    void pickOverABookingWarns_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<bool>("warned");
        // Cells 10 to 13 cover the booking in 11 to 12. The last row of the table picks 13 to 14
        // on the same day, which lies exactly between that booking and the one from column 15, so
        // touching a booking does not warn.
        QTest::newRow("across a booking") << 6 << 10 << 6 << 13 << true;
        QTest::newRow("starting on one") << 6 << 12 << 6 << 14 << true;
        // The pick fills row 11 from column 20 and row 12 up to column 3, and so runs over the
        // night booked from 22:00 on the 10th.
        QTest::newRow("overnight into one") << 11 << 20 << 12 << 3 << true;
        QTest::newRow("free hours") << 3 << 14 << 3 << 25 << false;
        QTest::newRow("between two") << 6 << 13 << 6 << 14 << false;
    }
    void pickOverABookingWarns()
    {
        QFETCH(int, startRow);
        QFETCH(int, startCol);
        QFETCH(int, endRow);
        QFETCH(int, endCol);
        QFETCH(bool, warned);
        gstrBoardVehicleType = "Sedan";
        frmVehicleAvailability board;
        board.show();
        // The record of shown messages outlives a single test, so it is emptied before the clicks
        // to make the count below belong to this pick alone.
        msgbox::ClearShown();
        ClickCell(board.MSHFlexGrid1, startRow, startCol);
        ClickCell(board.MSHFlexGrid1, endRow, endCol);
        QCOMPARE(msgbox::Shown().size(), warned ? 1 : 0);
        if (warned)
            QVERIFY(msgbox::ShownPrompts().first().contains(board.lblSelection->text()));
        // The message is a warning only: the pick stands and can still be confirmed.
        QVERIFY(board.cmdOK->isEnabled());
    }

    // December's last night runs into January of the next year.
    void decemberIntoJanuary()
    {
        gstrBoardVehicleType = "Sedan";
        frmVehicleAvailability board;
        board.show();
        Choose(board.Combo1, "December");
        Choose(board.Combo2, "2025");
        ClickCell(board.MSHFlexGrid1, 32, 25);
        // The booking from 23:00 on 31 December also covers row 32, column 25, but the click has
        // just replaced that booked mark with the start mark. Only its hour after midnight on the
        // added row is left to find.
        QCOMPARE(Marks(board.MSHFlexGrid1), QStringList({ "33:2-2" }));
        ClickCell(board.MSHFlexGrid1, 33, 2);
        QCOMPARE(board.txtTODATE->text(), QString("January 1, 2026"));
        QCOMPARE(gstrBoardDate, QString("12/31/2025"));
        QCOMPARE(gstrBoardTimeTo, QString("01:00"));
    }

    // Press and release are sent separately, because the one-hour preview is shown while the
    // button is down. Row 5, column 11 is 09:00 on the 4th, so the preview runs to 10:00.
    void pressPreview()
    {
        UseStandardTime(true);
        frmVehicleAvailability board;
        board.show();
        FlexGrid* grid = board.MSHFlexGrid1;
        const QRect cell = grid->visualRect(grid->model()->index(5 - 1, 11));
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(board.lblSelection->text(), QString("January 04, 2026 | 09:00  AM -to- 10:00 AM"));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // Presses on the labels and the fixed columns pick nothing.
        const QString state = board.PickState();
        ClickCell(grid, 1, 5);
        ClickCell(grid, 7, 1);
        QCOMPARE(board.PickState(), state);
        QCOMPARE(grid->TextMatrix(1, 5), QString("03"));
    }

    // A driver handed over without a vehicle type keeps the board from choosing the first vehicle
    // by itself. OK then refuses to close and turns the vehicle chooser red until a type is
    // chosen; a successful OK sets it back to white and writes both choices to the globals.
    void okNeedsAVehicleType()
    {
        gstrBoardDriver = "Lee Park";
        frmVehicleAvailability board;
        board.show();
        ClickCell(board.MSHFlexGrid1, 6, 11);
        ClickCell(board.MSHFlexGrid1, 6, 12);
        board.cmdOK->click();
        QVERIFY(board.isVisible());
        QCOMPARE(board.Combo3->palette().color(QPalette::Base), QColor(255, 0, 0));
        Choose(board.Combo3, "Sedan");
        QVERIFY(!board.cmdOK->isEnabled()); // a chooser change takes the pick away
        ClickCell(board.MSHFlexGrid1, 6, 11);
        ClickCell(board.MSHFlexGrid1, 6, 12);
        board.cmdOK->click();
        QCOMPARE(board.result(), int(QDialog::Accepted));
        QCOMPARE(gstrBoardVehicleType, QString("Sedan"));
        QCOMPARE(gstrBoardDriver, QString("Lee Park"));
        QCOMPARE(board.Combo3->palette().color(QPalette::Base), QColor(255, 255, 255));
    }

    // Cancel and the title bar's close hand nothing back; the AM/PM halves stay.
    void cancelAndCloseHandBackNothing_data()
    {
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("Cancel") << false;
        QTest::newRow("title bar") << true;
    }
    void cancelAndCloseHandBackNothing()
    {
        QFETCH(bool, titleBar);
        gstrBoardVehicleType = "Sedan";
        gstrBoardDriver = "Lee Park";
        // The handler must be in place before the window opens, since the modal call below does
        // not return until the dialog is closed. It completes a pick first, so that there is
        // something to take back.
        OnNextModal([titleBar](QDialog* dialog) {
            auto* board = qobject_cast<frmVehicleAvailability*>(dialog);
            QVERIFY(board);
            ClickCell(board->MSHFlexGrid1, 6, 11);
            ClickCell(board->MSHFlexGrid1, 6, 12);
            QVERIFY(!gstrBoardDate.isEmpty());
            if (titleBar)
                board->close();
            else
                board->cmdClose->click();
        });
        ShowWindow("frmVehicleAvailability", ShowMode::Modal);
        QVERIFY(gstrBoardVehicleType.isEmpty());
        QVERIFY(gstrBoardDriver.isEmpty());
        QVERIFY(gstrBoardDate.isEmpty());
        QVERIFY(gstrBoardTimeFrom.isEmpty() && gstrBoardTimeTo.isEmpty());
        // The pick started at 09:00, so the half left behind is AM. The check after it waits
        // instead of testing once, as the closed window may be removed only when the event loop
        // runs again.
        QCOMPARE(gstrBoardAmPmFrom, QString("AM"));
        // Every opening starts afresh.
        QTRY_VERIFY(!LoadedWindow("frmVehicleAvailability"));
    }

    // With an unknown company no vehicles can be read: the chooser holds just its "nothing chosen"
    // entry and the board opens without marks. The company id is a global shared by the run, so it
    // is kept and put back.
    void withoutTheServiceTheBoardIsFree()
    {
        const QString company = gstrCompanyID;
        gstrCompanyID = "NoSuchCompany";
        gstrBoardVehicleType = "Sedan";
        frmVehicleAvailability board;
        board.show();
        QCOMPARE(board.Combo3->count(), 1);
        QVERIFY(Marks(board.MSHFlexGrid1).isEmpty());
        gstrCompanyID = company;
    }
};

// The class with Q_OBJECT is defined in this source file rather than in a header, so its generated
// meta-object code has to be included at the end, after the class is complete.
TAVELLE_TEST_MAIN(TestAvailabilityBoard)
#include "tst_availabilityboard.moc"

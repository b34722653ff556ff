/*
 * Checks the reservation editor from opening to save: how a new, stored, converted or copied
 * reservation fills the boxes, how dates, clock, rates and totals are worked out, and what the
 * clerk is told when the data service fails. An editor takes its reservation from the static
 * lngReserv and its display settings from gDisplay, so a test sets these before it builds the
 * window. The database, regions and accounts are shared by the whole run and init() resets just
 * the settings, so sample rows take fresh IDs from nextId, and a test that stops the service
 * starts it again.
 */
#include "commandregistry.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "frmBrowseReservations.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modPassengers.h"
#include "modRegions.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "modMessages.h"
#include "msgbox.h"
#include "reservationwindows.h"
#include "testenv.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The display options provider returns this at each call, so a test changes a field here and the
// next editor sees it. init() puts the defaults back.
DisplayOptions gDisplay;

// The stored reservation counter, or 0 when it has no row or no number, since toInt() gives 0 for
// text that is no number. Tests compare it before and after opening an editor to see whether a
// number was taken.
int Counter()
{
    QueryResult rows;
    GetOnlineRecords(
        gstrCompanyID, "SELECT NextNum FROM NextNumber WHERE Type = 'ReservationNum'", rows);
    return rows.Value(1, 1).toInt();
}

// Runs a statement the test depends on and fails the test if it does not go through. QVERIFY2
// returns from this helper alone: the caller carries on after a failure, though the test counts as
// failed.
void ExecOnEditor(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    QVERIFY2(LastOnlineStatus() == OnlineStatus::Done, qPrintable(LastOnlineError()));
}

qint32 SaveRow(ReservationRow row)
{
    const WriteTold saved = SaveReservation(row);
    // QVERIFY2 expands to a bare return on failure, which a function returning qint32 does not
    // allow; the lambda gives it a void function to return from.
    [&] { QVERIFY2(saved.written(), qPrintable(saved.told)); }();
    return row.ID;
}

// A reservation with recognisable values in many of the editor's areas. The times cover just after
// midnight, noon and the afternoon, with the fourth pickup and the dismiss left empty. The four
// trip rows add up to 3.5 waiting hours, 3 stops and a toll distance of 15. UserDefinedRef3, 4 and
// 11 carry region, rate and status.
ReservationRow SampleEditorRow(qint32 id)
{
    ReservationRow row;
    row.ID = id;
    row.EventDate = "03/07/2026";
    row.AccountID = "ACME";
    row.txtFirstName = "Jane";
    row.txtBillToEmail = "jane@example.com";
    row.txtPassenger1 = "Smith, John";
    row.txtPickupTime1 = "00:15";
    row.txtPickupTime2 = "12:00";
    row.txtPickupTime3 = "17:45";
    row.txtAddressFrom1 = "1 Main St";
    row.DriverID = "Bob Driver";
    row.cboVehicleType = "Sedan";
    row.UserDefinedRef3 = "B Region";
    row.UserDefinedRef4 = "99";
    row.UserDefinedRef5 = "0";
    row.UserDefinedRef11 = "Confirmed";
    row.WaitHours = { 1.5, 0, 2, 0 };
    row.Stops = { 1, 0, 2, 0 };
    row.TollDistance = { 10, 0, 5, 0 };
    return row;
}

// Tells whether w would be visible if window were shown, so it also works for an editor that a
// test does not show.
bool Shown(QWidget* w, QWidget* window)
{
    return w->isVisibleTo(window);
}

} // namespace

class TestEditReservation : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // Owned by the options window. It is set when initTestCase loads that window, which then stays
    // loaded.
    QRadioButton* optModeFlatRate = nullptr;
    // Tests take ++nextId, so each sample row gets an ID of its own, from 1001 up. Some also work
    // out the event date from it.
    int nextId = 1000;

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({
            { 151, "Order Created" },
            { 152, "Restore Reserv" },
            { 153, "Reservation # " },
            { 157, "-- Vehicle --" },
            { 329, "-- No Airline --" },
            { 330, "Copied" },
        });
        gstrUserID = "DISPATCH1";
        SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
        SetDisplayOptionsProvider([] { return gDisplay; });
        // The options window's live boxes that the editor reads.
        RegisterWindow("frmOptions", [this] {
            auto* options = new QWidget;
            optModeFlatRate = new QRadioButton(options);
            optModeFlatRate->setObjectName("optModeFlatRate");
            auto* currency = new QLineEdit("EUR", options);
            currency->setObjectName("txtCurrencySymbol");
            return options;
        });
        QVERIFY(LoadWindow("frmOptions"));
        // Only the test's regions, so the list's order and first entry are known.
        ExecOnEditor("DELETE FROM Locations");
        // Saved in the order B, A, while the tests expect A first, so the list cannot simply
        // follow the order of entry. The two amounts are the hourly and the flat rate: 80 and 70
        // for B Region, 50 and 45 for A Region.
        QCOMPARE(SaveRegion("B Region", "80", "70"), KeyedSave::Saved);
        QCOMPARE(SaveRegion("A Region", "50", "45"), KeyedSave::Saved);
        ExecOnEditor("INSERT INTO AirlineMaster (Airline) VALUES ('Air North')");
        // The account the stored reservations name: a save asks about one not on file.
        ExecOnEditor("INSERT INTO Accounts (AccountID, FirstName) VALUES ('ACME', 'Acme')");
        RegisterReservationWindows();
    }

    void init()
    {
        gDisplay = DisplayOptions();
        optModeFlatRate->setChecked(false);
        // Without this reset and the next, a test that stopped early could make the following
        // editor open or copy its reservation.
        glngCopyReservationID = 0;
        frmEditReservations::lngReserv = 0;
    }

    void newReservation_data()
    {
        QTest::addColumn<bool>("flatMode");
        QTest::addColumn<QString>("rate");
        QTest::newRow("per hour") << false << "50.00";
        QTest::newRow("flat rate") << true << "45.00";
    }
    // The button in the options window decides how a new reservation starts: with flat rate on,
    // chkFlatRate is ticked and the first region's 45.00 is taken, otherwise its 50.00.
    void newReservation()
    {
        QFETCH(bool, flatMode);
        QFETCH(QString, rate);
        optModeFlatRate->setChecked(flatMode);
        int first = 0;
        {
            frmEditReservations closedUnsaved;
            first = closedUnsaved.CurrentReservID();
            QVERIFY(first > 0);
        }
        // Every opening uses up its number, saved or not.
        frmEditReservations w;
        QCOMPARE(w.CurrentReservID(), first + 1);
        first = w.CurrentReservID();
        QCOMPARE(w.windowTitle(), QString("Edit Reservation - Reservation # %1").arg(first));
        QCOMPARE(w.txtOrderTakenBy->text(), QString("DISPATCH1 - 5 Mar 2026"));
        QCOMPARE(w.chkFlatRate->isChecked(), flatMode);
        QCOMPARE(w.cboRegions->currentText(), QString("A Region"));
        QCOMPARE(w.txtRate->text(), rate);
        QCOMPARE(w.cboStatus->currentText(), QString("Order Created"));
        QCOMPARE(w.cboVehicleType->currentText(), QString("-- Vehicle --"));
        QCOMPARE(w.cboAirlines->currentText(), QString("-- No Airline --"));
        QCOMPARE(w.cboDriverID->currentText(), QString("-- Driver --"));
        QCOMPARE(w.Label5->text(), QString("EUR"));
        // 0 stands for no related order, which is what leaves Save enabled; convertedAndCopy shows
        // the other case.
        QCOMPARE(w.txtRelOrdNum->text(), QString("0"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(!Shown(w.lblConvertedError, &w));
        QVERIFY(!Shown(w.txtDateCancelled, &w));
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(w.cboWait[k]->currentText(), QString("0"));
            QCOMPARE(w.cboStops[k]->currentText(), QString("0"));
            QCOMPARE(w.cboTollDist[k]->currentText(), QString("0"));
            QCOMPARE(w.txtPassenger[k]->currentText(), QString());
        }
        for (QComboBox* amPm : w.cboAMPM)
            QCOMPARE(amPm->currentText(), QString("AM"));
        QCOMPARE(w.lblWaitTotal->text(), QString("0.0"));
        QCOMPARE(w.lblStopsTotal->text(), QString("0"));
        QCOMPARE(w.lblTollDistTotal->text(), QString("0"));
        QCOMPARE(w.txtEventDate->font().family(), QString("Arial"));
    }

    void listsAndTotals()
    {
        frmEditReservations w;
        // The counts follow from the steps: half hours from 0.0 to 24.0 give 49 entries, whole
        // stops from 0 to 10 give 11, and toll distances from 0 to 300 in fives give 61.
        const struct {
            QComboBox* list;
            int count;
            const char* first;
            const char* last;
        } lists[] = { { w.cboWait[3], 49, "0.0", "24.0" }, { w.cboStops[0], 11, "0", "10" },
            { w.cboTollDist[2], 61, "0", "300" } };
        for (const auto& l : lists) {
            QCOMPARE(l.list->count(), l.count);
            QCOMPARE(l.list->itemText(0), QString(l.first));
            QCOMPARE(l.list->itemText(l.count - 1), QString(l.last));
        }
        QCOMPARE(w.cboWait[0]->itemText(1), QString("0.5"));
        QCOMPARE(w.cboTollDist[0]->itemText(1), QString("5"));
        // Typed values outside the lists count too; letters count 0.
        w.cboStops[1]->setEditText("12");
        w.cboStops[2]->setEditText("abc");
        QCOMPARE(w.lblStopsTotal->text(), QString("12"));
        w.cboWait[2]->setCurrentIndex(5);
        QCOMPARE(w.lblWaitTotal->text(), QString("2.5"));
    }

    void totals_data()
    {
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<QStringList>("waits");
        QTest::addColumn<QStringList>("tolls");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sums") << QStringList { "1", "0", "2", "0" }
                              << QStringList { "1.5", "0.0", "2.0", "0.0" }
                              << QStringList { "10", "0", "5", "0" }
                              << QStringList { "3", "3.5", "15" };
        QTest::newRow("letters count 0")
            << QStringList { "x", "", "4", "0" } << QStringList { "", "a", "0.5", "" }
            << QStringList { "km", "5", "", "" } << QStringList { "4", "0.5", "5" };
    }
    // Tests the sums without a window. A list holds the texts of the four trip rows, and the
    // expected list gives stops, waiting and toll distance in that order. Text that is no number
    // adds 0, so "", "a", "0.5" and "" make 0.5.
    void totals()
    {
        QFETCH(QStringList, stops);
        QFETCH(QStringList, waits);
        QFETCH(QStringList, tolls);
        QFETCH(QStringList, expected);
        QCOMPARE(StopsTotalText(stops), expected[0]);
        QCOMPARE(WaitTotalText(waits), expected[1]);
        QCOMPARE(TollDistTotalText(tolls), expected[2]);
    }

    void eventDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("month first") << "3/7/2026"
                                     << "MM/DD/YYYY"
                                     << "03/07/2026";
        QTest::newRow("day first") << "3/7/2026"
                                   << "DD/MM/YYYY"
                                   << "07/03/2026";
        QTest::newRow("with a time") << "12/25/2026 00:00:00"
                                     << "MM/DD/YYYY"
                                     << "12/25/2026";
        QTest::newRow("one slash") << "3/2026"
                                   << "MM/DD/YYYY"
                                   << "";
        QTest::newRow("empty") << ""
                               << "DD/MM/YYYY"
                               << "";
    }
    // EditorEventDate reads the stored date as month first and writes it in the user's format with
    // two-digit day and month: 3/7/2026 is 7 March, so DD/MM/YYYY gives 07/03/2026. A time after
    // the date is dropped, and a text with fewer than two slashes gives an empty box.
    void eventDate()
    {
        QFETCH(QString, stored);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(EditorEventDate(stored, format), shown);
    }

    // Each row pins down a rule for filling the boxes. A stored rate wins over the region's
    // (99.00, not 80.00); a blank status becomes message 151; a rate of 0 shows as .00 but an
    // empty one stays empty; an expiry without a card number is not shown; and a region no longer
    // on file falls back to the first in the list without touching the stored rate.
    void editFillsControls_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shownStatus");
        QTest::addColumn<QString>("shownRate");
        QTest::addColumn<QString>("shownCard");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("shownRegion");
        // format, status, rate, card, expiry, date, shown status, rate, card, region, shown
        const QStringList rows[] = {
            { "MM/DD/YYYY", "Confirmed", "99", "4111111111111111", "1228", "03/07/2026",
                "Confirmed", "99.00", "4111111111111111", "B Region", "B Region" },
            { "DD/MM/YYYY", "   ", "0", "", "", "07/03/2026", "Order Created", ".00", "",
                "B Region", "B Region" },
            { "MM/DD/YYYY", "Done", "", "", "12", "03/07/2026", "Done", "", "", "B Region",
                "B Region" },
            { "MM/DD/YYYY", "Done", "99", "", "", "03/07/2026", "Done", "99.00", "", "Gone Region",
                "A Region" },
        };
        const char* names[] = { "stored rate over region", "blank status, zero rate",
            "empty rate, short card", "region removed since" };
        // The cells go in as they stand, so their order has to match the addColumn calls; one loop
        // can do it because the columns are all QString.
        for (int i = 0; i < 4; ++i) {
            auto& row = QTest::newRow(names[i]);
            for (const QString& cell : rows[i])
                row << cell;
        }
    }

    void editFillsControls()
    {
        QFETCH(QString, format);
        QFETCH(QString, status);
        QFETCH(QString, rate);
        QFETCH(QString, card);
        QFETCH(QString, expiry);
        QFETCH(QString, date);
        QFETCH(QString, shownStatus);
        QFETCH(QString, shownRate);
        QFETCH(QString, shownCard);
        QFETCH(QString, region);
        QFETCH(QString, shownRegion);
        ReservationRow row = SampleEditorRow(++nextId);
        row.UserDefinedRef3 = region;
        row.CardNumber = card;
        row.CardExpiry = expiry;
        row.cboAirline = "Air North";
        const qint32 id = SaveRow(row);
        // Status and rate are written directly, so blank and empty values reach the table just as
        // the data row gives them, whatever SaveReservation does with such values.
        ExecOnEditor(
            QString("UPDATE Reservations SET UserDefinedRef11 = '%1', UserDefinedRef4 = '%2' "
                    "WHERE ID = %3")
                .arg(status, rate)
                .arg(id));
        // Has to come before the editor is built, since the constructor fills the date box.
        gDisplay.appDateFormat = format;

        const int counter = Counter();
        frmEditReservations::lngReserv = id;
        frmEditReservations w;
        // The constructor takes the ID and sets the static back to 0, so the next editor opens a
        // new reservation unless it is told otherwise.
        QCOMPARE(frmEditReservations::lngReserv, 0);
        QCOMPARE(w.CurrentReservID(), id);
        QCOMPARE(Counter(), counter); // editing takes no number
        QCOMPARE(w.txtEventDate->text(), date);
        QCOMPARE(w.cboStatus->currentText(), shownStatus);
        QCOMPARE(w.cboRegions->currentText(), shownRegion);
        QCOMPARE(w.chkFlatRate->isChecked(), false);
        QCOMPARE(w.txtRate->text(), shownRate);
        QCOMPARE(w.Text1[11]->text(), shownCard);
        QCOMPARE(w.Text1[12]->text(), shownCard.isEmpty() ? QString() : expiry);
        QVERIFY(!Shown(w.Text1[11], &w));
        QCOMPARE(w.Text1[1]->text(), QString("Jane"));
        QCOMPARE(w.cboEmail->currentText(), QString("jane@example.com"));
        QCOMPARE(w.txtAccountID->text(), QString("ACME"));
        QCOMPARE(w.cboDriverID->currentText(), QString("Bob Driver"));
        QCOMPARE(w.cboVehicleType->currentText(), QString("Sedan"));
        QCOMPARE(w.cboAirlines->currentText(), QString("Air North"));
        QCOMPARE(w.txtPassenger[0]->currentText(), QString("Smith, John"));
        QCOMPARE(w.txtPickupTime[2]->text(), QString("17:45"));
        QCOMPARE(w.txtPickupInfo[0]->text(), QString("1 Main St"));
        QCOMPARE(w.lblWaitTotal->text(), QString("3.5"));
        QCOMPARE(w.lblStopsTotal->text(), QString("3"));
        QCOMPARE(w.lblTollDistTotal->text(), QString("15"));
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(!Shown(w.txtDateCancelled, &w));
    }

    // The airline is saved as shown: one the list lacks (a web form's) as written, none empty.
    void airlineSurvivesTheSave_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("not in the list") << "Qantas" << "Qantas" << "Qantas";
        QTest::newRow("other case") << "air north" << "Air North" << "Air North";
        QTest::newRow("none") << "" << "-- No Airline --" << "";
        QTest::newRow("none as once stored") << "-- No Airline --" << "-- No Airline --" << "";
    }
    // Opens and saves a row, then reads the column back. A stored name is matched to the list
    // without regard to case, so "air north" comes back as "Air North"; a name the list lacks is
    // kept; and the placeholder is saved as an empty airline, even where the row held the
    // placeholder text itself.
    void airlineSurvivesTheSave()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        ReservationRow row = SampleEditorRow(++nextId);
        // A day worked out from the ID keeps these rows on different dates. 1 + nextId % 28 stays
        // between 1 and 28, valid in any month; an ID of 1005 gives 26 and so 05/26/2026.
        row.EventDate = QString("05/%1/2026").arg(1 + nextId % 28, 2, 10, QChar('0'));
        row.cboAirline = stored;
        const qint32 id = SaveRow(row);
        frmEditReservations::lngReserv = id;
        frmEditReservations w;
        // Shown first, because the test takes the closing of the window as the sign of a
        // successful save.
        w.show();
        QCOMPARE(w.cboAirlines->currentText(), shown);
        msgbox::ClearShown();
        w.cmdSave->click();
        QVERIFY2(!w.isVisible(), qPrintable(msgbox::ShownPrompts().join('|')));
        QueryResult back;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT cboAirline FROM Reservations WHERE ID = %1").arg(id), back);
        QCOMPARE(back.Value(1, 1), saved);
    }

    // One stored row, opened first to edit and then as a copy. As an edit, the related order
    // number blocks Save, and the cancel date shows in red with the toolbar offering to restore.
    // As a copy it gets a new number and the status "Copied" and loses its order number, cancel
    // date and stamps, while event date, passenger and rate come along.
    void convertedAndCopy()
    {
        const qint32 id = SaveRow(SampleEditorRow(++nextId));
        // UserDefinedRef10 holds the cancel date, 13 the order-taken stamp and 14 the last-updated
        // stamp, as the checks below show.
        ExecOnEditor(QString("UPDATE Reservations SET RelatedOrderNum = 77, UserDefinedRef10 = "
                             "'03/09/2026', UserDefinedRef13 = 'OLDUSER - 1 Jan 2026', "
                             "UserDefinedRef14 = 'OTHER - 2 Jan 2026' WHERE ID = %1")
                         .arg(id));
        {
            frmEditReservations::lngReserv = id;
            frmEditReservations w;
            QVERIFY(!w.cmdSave->isEnabled());
            QVERIFY(Shown(w.lblConvertedError, &w));
            QCOMPARE(w.txtRelOrdNum->text(), QString("77"));
            QCOMPARE(w.txtDateCancelled->text(), QString("03/09/2026"));
            QVERIFY(Shown(w.txtDateCancelled, &w));
            QVERIFY(Shown(w.lblDateCancelled, &w));
            QCOMPARE(frmEditReservations::BackColor(w.txtDateCancelled), QColor(255, 0, 0));
            QCOMPARE(w.toolbarButtons[5]->text(), QString("Restore Reserv"));
            QCOMPARE(w.txtOrderTakenBy->text(), QString("OLDUSER - 1 Jan 2026"));
            QCOMPARE(w.txtLastUpdatedBy->text(), QString("OTHER - 2 Jan 2026"));
        }
        const int counter = Counter();
        // Both variables name the same row: lngReserv alone opened it for editing above, and
        // glngCopyReservationID turns the opening into a copy.
        glngCopyReservationID = id;
        frmEditReservations::lngReserv = id;
        frmEditReservations w;
        QVERIFY(w.CurrentReservID() != id);
        QVERIFY(Counter() != counter);
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(!Shown(w.lblConvertedError, &w));
        QCOMPARE(w.cboStatus->currentText(), QString("Copied"));
        QCOMPARE(w.txtRelOrdNum->text(), QString("0"));
        QCOMPARE(w.txtDateCancelled->text(), QString());
        QVERIFY(!Shown(w.txtDateCancelled, &w));
        QCOMPARE(w.toolbarButtons[5]->text(), QString("Void Reserv"));
        QCOMPARE(w.windowTitle(),
            QString("Edit Reservation - Reservation # %1").arg(w.CurrentReservID()));
        // The copy is taken now by this user; the original's stamps do not come along.
        QCOMPARE(w.txtOrderTakenBy->text(), QString("DISPATCH1 - 5 Mar 2026"));
        QCOMPARE(w.txtLastUpdatedBy->text(), QString());
        QCOMPARE(w.txtEventDate->text(), QString("03/07/2026"));
        QCOMPARE(w.txtPassenger[0]->currentText(), QString("Smith, John"));
        QCOMPARE(w.txtRate->text(), QString("99.00"));
    }

    // Stored times stay in boxes 0 to 4 in 24-hour form; boxes 5 to 9 show them on the 12-hour
    // clock with the half in cboAMPM. So 00:15 becomes 12:15 AM, 12:00 becomes 12:00 PM and 17:45
    // becomes 05:45 PM. The test also checks where the boxes sit and the Tab order.
    void standardTime()
    {
        const qint32 id = SaveRow(SampleEditorRow(++nextId));
        gDisplay.standardTime = true;
        frmEditReservations::lngReserv = id;
        frmEditReservations w;
        const QStringList boxes { "12:15", "12:00", "05:45", "", "" };
        // Rows without a time show the half of the row above, never an empty box.
        const QStringList halves { "AM", "PM", "PM", "PM", "PM" };
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(w.txtPickupTime[k + 5]->text(), boxes[k]);
            QCOMPARE(w.cboAMPM[k]->currentText(), halves[k]);
        }
        QCOMPARE(w.txtPickupTime[0]->text(), QString("00:15"));
        // A time typed on an empty row is taken with the half its box shows.
        w.txtPickupTime[8]->setText("06:30");
        // Called directly, because the window is not shown yet and no real focus change happens.
        // Box 8 belongs to row 3: 06:30 with the PM it took over from 17:45 gives 18:30 in box 3.
        w.txtPickupTime_LostFocus(8);
        QCOMPARE(w.txtPickupTime[3]->text(), QString("18:30"));
        QCOMPARE(w.txtPickupTime[5]->x(), 50);
        QCOMPARE(w.cboAMPM[0]->x(), 50 + w.txtPickupTime[5]->width() + 3);
        // The 24-hour boxes are moved away, not hidden: integer division makes this -1333, far to
        // the left of the frame.
        QCOMPARE(w.txtPickupTime[0]->x(), -20000 / 15);
        QCOMPARE(w.txtPickupTime[5]->y(), w.txtPickupTime[0]->y());

        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtCustCostCentre->setFocus();
        QList<QWidget*> expected;
        // Tab goes along a trip row before it goes down: time, half, passenger, from-address,
        // to-address. Four rows of 5 stops and the dismiss row's 2 make 22. The to-address of row
        // k is box k + 4.
        for (int k = 0; k < 4; ++k)
            expected << w.txtPickupTime[k + 5] << w.cboAMPM[k] << w.txtPassenger[k]
                     << w.txtPickupInfo[k] << w.txtPickupInfo[k + 4];
        expected << w.txtPickupTime[9] << w.cboAMPM[4];
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // An editable combo box gives the focus to its inner line edit, so the line edit's
            // parent is compared instead.
            if (focus && qobject_cast<QComboBox*>(focus->parentWidget()))
                focus = focus->parentWidget();
            QCOMPARE(focus, next);
        }
    }

    // A new reservation on the 12-hour clock: the empty rows below a typed pickup show its
    // half, so the next trip's time is read as the clerk means it.
    void newReservationRowsFollowTheHalfAbove()
    {
        gDisplay.standardTime = true;
        frmEditReservations::lngReserv = 0;
        frmEditReservations w;
        w.txtPickupTime[5]->setText("02:00");
        // Setting the index is not a user's choice, so the click handler is called by hand
        // afterwards. 02:00 with PM becomes 14:00 in the 24-hour box, and rows 1 to 4, still
        // without a time, take over the PM.
        w.cboAMPM[0]->setCurrentIndex(w.cboAMPM[0]->findText("PM"));
        w.cboAMPM_Click(0);
        QCOMPARE(w.txtPickupTime[0]->text(), QString("14:00"));
        for (int k = 1; k < 5; ++k)
            QCOMPARE(w.cboAMPM[k]->currentText(), QString("PM"));
        w.txtPickupTime[6]->setText("04:30");
        w.txtPickupTime_LostFocus(6);
        QCOMPARE(w.txtPickupTime[1]->text(), QString("16:30"));
        // A row with a time keeps its own half; the rows below it follow that one.
        w.cboAMPM[1]->setCurrentIndex(w.cboAMPM[1]->findText("AM"));
        w.cboAMPM_Click(1);
        QCOMPARE(w.cboAMPM[0]->currentText(), QString("PM"));
        QCOMPARE(w.cboAMPM[2]->currentText(), QString("AM"));
    }

    // The final dismiss left at its default (the first pickup plus an hour) follows a changed
    // pickup, and is saved so; one typed stays, and is pointed out when it now lies before
    // the pickup.
    void dismissFollowsAChangedPickup_data()
    {
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QString>("dismiss"); // as stored with the pickup 09:45
        QTest::addColumn<QString>("pickup"); // typed: 24-hour, or 12-hour with PM
        QTest::addColumn<QString>("expected"); // the 24-hour dismiss afterwards
        QTest::addColumn<bool>("warned");
        // Pickup 09:45 plus an hour is 10:45, so a stored 10:45 counts as the default and moves
        // with the pickup: 14:00 gives 15:00. A stored 12:30 is not the default, so it stays; with
        // the pickup at 14:00 it lies before it and brings the warning.
        QTest::newRow("default, 24-hour") << false << "10:45" << "14:00" << "15:00" << false;
        QTest::newRow("default, AM/PM") << true << "10:45" << "02:00" << "15:00" << false;
        QTest::newRow("typed, now before") << false << "12:30" << "14:00" << "12:30" << true;
        QTest::newRow("typed, AM/PM, now before") << true << "12:30" << "02:00" << "12:30" << true;
        QTest::newRow("typed, still after") << false << "18:00" << "14:00" << "18:00" << false;
        QTest::newRow("pickup unchanged") << false << "10:45" << "09:45" << "10:45" << false;
    }
    // Types the new pickup as a clerk would and checks the dismiss in its box, the warning and,
    // after Save, the stored row. The warning does not block the save: a 12:30 dismiss is stored
    // although it lies before the 14:00 pickup.
    void dismissFollowsAChangedPickup()
    {
        QFETCH(bool, twelveHour);
        QFETCH(QString, dismiss);
        QFETCH(QString, pickup);
        QFETCH(QString, expected);
        QFETCH(bool, warned);
        ReservationRow row = SampleEditorRow(++nextId);
        row.txtPickupTime1 = "09:45";
        row.FinalDismiss = dismiss;
        // A day of its own, so the rows' saves do not conflict with each other.
        row.EventDate = QString("04/%1/2026").arg(1 + nextId % 28, 2, 10, QChar('0'));
        const qint32 id = SaveRow(row);
        gDisplay.standardTime = twelveHour;
        frmEditReservations::lngReserv = id;
        frmEditReservations w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLineEdit* box = w.txtPickupTime[twelveHour ? 5 : 0];
        box->setFocus();
        // Selects the old time, so that the keystrokes replace it instead of being added to it.
        box->selectAll();
        QTest::keyClicks(box, pickup);
        if (twelveHour) {
            w.cboAMPM[0]->setCurrentIndex(w.cboAMPM[0]->findText("PM"));
            // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so
            // it is emitted here. The half is set before the focus moves on, so the row already
            // reads 02:00 PM when the time box is left.
            w.cboAMPM[0]->activated(w.cboAMPM[0]->currentIndex());
        }
        w.txtPassenger[0]->setFocus();
        QTRY_VERIFY(!box->hasFocus());
        QCOMPARE(w.txtPickupTime[4]->text(), expected);
        if (twelveHour) {
            QCOMPARE(w.txtPickupTime[9]->text() + " " + w.cboAMPM[4]->currentText(),
                ConvertDBTimeToStandard(expected, true));
        }
        QCOMPARE(w.lblErrors->isVisible(), warned);
        if (warned)
            QVERIFY2(w.lblErrors->text().contains(ConvertDBTimeToStandard(dismiss, twelveHour))
                    && w.lblErrors->text().contains("next day"),
                qPrintable(w.lblErrors->text()));

        msgbox::ClearShown();
        w.cmdSave->click();
        QVERIFY2(!w.isVisible(), qPrintable(msgbox::ShownPrompts().join('|')));
        QueryResult stored;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT FinalDismiss FROM Reservations WHERE ID = %1").arg(id), stored);
        QCOMPARE(stored.Value(1, 1), expected);
    }

    // With the 24-hour clock the 12-hour boxes and their halves lie wholly outside the frame, the
    // reverse of standardTime. geometry() is in the parent's coordinates, so it is compared with
    // the frame's own rect().
    void twentyFourHourHidesStandardBoxes()
    {
        frmEditReservations w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect frame = w.fraItinerary->rect();
        for (int k = 0; k < 5; ++k) {
            QVERIFY(frame.contains(w.txtPickupTime[k]->geometry()));
            QVERIFY(!frame.intersects(w.txtPickupTime[k + 5]->geometry()));
            QVERIFY(!frame.intersects(w.cboAMPM[k]->geometry()));
        }
    }

    // Walks through the four rates: A Region hourly 50 and flat 45, then B Region flat 70 and
    // hourly 80. Changing either the tick or the region looks the rate up again.
    void flatRateSwitch()
    {
        frmEditReservations w;
        QCOMPARE(w.RegionCount(), 2);
        QCOMPARE(w.txtRate->text(), QString("50.00"));
        w.chkFlatRate->setChecked(true);
        QCOMPARE(w.txtRate->text(), QString("45.00"));
        w.cboRegions->setCurrentIndex(1);
        QCOMPARE(w.txtRate->text(), QString("70.00"));
        w.chkFlatRate->setChecked(false);
        QCOMPARE(w.txtRate->text(), QString("80.00"));
    }

    void tollBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("afterKey");
        QTest::newRow("letter after digits") << "12a" << int(Qt::Key_A) << "12";
        QTest::newRow("letter alone") << "a" << int(Qt::Key_A) << "";
        QTest::newRow("digit") << "12" << int(Qt::Key_2) << "12";
        QTest::newRow("repeated letter") << "1b2b" << int(Qt::Key_B) << "12";
    }
    // TollTextAfterKey gets the text with the typed character already in it and takes a letter out
    // again wherever it occurs: 1b2b with B pressed gives 12. Qt's key codes are those of capital
    // letters, so the match disregards case. A digit leaves the text alone.
    void tollBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, afterKey);
        QCOMPARE(TollTextAfterKey(typed, key), afterKey);
    }

    void tollLeave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal") << "7.5"
                                 << "7.5";
        QTest::newRow("whole") << "7"
                               << "7.";
        QTest::newRow("below one") << "0.25"
                                   << ".25";
        QTest::newRow("rounded") << "7.456"
                                 << "7.46";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no number") << "abc"
                                   << "abc";
    }
    // On leaving the box the amount is rounded to two decimals with no zeros filled in: 7.456
    // becomes 7.46, 7 becomes "7." with its point, and 0.25 becomes .25. Empty text and text
    // without a number stay as typed.
    void tollLeave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(TollTextOnLeave(typed), shown);
    }

    void tollBoxInWindow()
    {
        frmEditReservations w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The toll box is on the second tab, which has to be current before the box can take the
        // focus.
        w.SSTab1->setCurrentIndex(1);
        w.txtToll->setFocus();
        QTest::keyClicks(w.txtToll, "12a");
        QCOMPARE(w.txtToll->text(), QString("12"));
        w.txtRate->setFocus();
        QCOMPARE(w.txtToll->text(), QString("12."));
    }

    // FillBillToFromAccount looks up the account named in txtAccountID and fills the bill-to boxes
    // that hold no typing. The steps build on each other in one window: ACC1 fills, ACC2 replaces
    // what ACC1 filled, ACC1 fills again so that there is something to empty, then the account is
    // taken away. Text1[1] to [5] are first name, last name, address, city and province; [8] is
    // the fax and [9] the e-mail.
    void billToFromAccount()
    {
        ExecOnEditor(
            "INSERT INTO Accounts (AccountID, FirstName, LastName, Address, UserDefinedRef2, "
            "City, Province, PostalCode, Telephone, Fax, Email) VALUES ('ACC1', 'Acme', "
            "'Limo', '5 King St', '200', 'Toronto', 'ON', 'M5V', '416-555-0100', "
            "'416-555-0101', 'desk@acme.test')");
        ExecOnEditor(
            "INSERT INTO Accounts (AccountID, FirstName, LastName, City) VALUES ('ACC2', '', "
            "'Nofirst', 'Ottawa')");
        frmEditReservations w;
        w.Text1[1]->setText("Typed");
        // Spaces alone count as empty, so the account's city goes in.
        w.Text1[4]->setText("   ");
        w.txtAccountID->setText("ACC1");
        w.FillBillToFromAccount();
        QCOMPARE(w.Text1[1]->text(), QString("Typed"));
        QCOMPARE(w.Text1[2]->text(), QString("Limo"));
        QCOMPARE(w.Text1[3]->text(), QString("5 King St"));
        QCOMPARE(w.txtSuite->text(), QString("200"));
        QCOMPARE(w.Text1[4]->text(), QString("Toronto"));
        QCOMPARE(w.Text1[5]->text(), QString("ON"));
        QCOMPARE(w.Text1[8]->text(), QString("416-555-0101"));
        QCOMPARE(w.Text1[9]->text(), QString("desk@acme.test"));
        QCOMPARE(w.cboEmail->currentText(), QString("desk@acme.test"));

        // An account without a first name is still on file: what the first account filled
        // is replaced by its own (blank where it has nothing), what was typed stays.
        w.txtAccountID->setText("ACC2");
        // Emptied by hand, so the box is free for the next account's city.
        w.Text1[4]->clear();
        w.FillBillToFromAccount();
        QCOMPARE(w.Text1[1]->text(), QString("Typed"));
        QCOMPARE(w.Text1[2]->text(), QString("Nofirst"));
        QCOMPARE(w.Text1[3]->text(), QString());
        QCOMPARE(w.Text1[4]->text(), QString("Ottawa"));
        w.txtAccountID->setText("ACC1");
        w.FillBillToFromAccount();

        // No account: boxes 0 to 8 are emptied; the e-mail stays while the list shows one.
        w.txtAccountID->clear();
        w.FillBillToFromAccount();
        // This includes box 1, whose typed name the accounts had left alone.
        for (int i = 0; i <= 8; ++i)
            QCOMPARE(w.Text1[i]->text(), QString());
        QCOMPARE(w.Text1[9]->text(), QString("desk@acme.test"));
        // With the e-mail list empty as well, an account that is not on file clears the e-mail box
        // too.
        w.cboEmail->setEditText("");
        w.txtAccountID->setText("NOSUCH");
        w.FillBillToFromAccount();
        QCOMPARE(w.Text1[9]->text(), QString());
    }

    // Applies a stored profile to the first passenger row. gstrPassengerID says which profile to
    // load; from it come the address, the account with its bill-to name, phone, employee number
    // and department, and its base rate of 60 switches the reservation to flat rate.
    void passengerProfile()
    {
        ExecOnEditor("INSERT INTO Accounts (AccountID, FirstName, LastName, Email) VALUES ('ACC3', "
                     "'Travel', 'Co', 'book@travel.test')");
        PassPickupFields f;
        f.company = "ACC3";
        f.lastName = "Smith";
        f.firstName = "John";
        f.address = "1 Main St";
        f.city = "Toronto";
        f.telephone = "416-555-0199";
        f.baseRate = "60";
        f.toll = "5";
        f.employeeId = "E7";
        f.department = "Sales";
        f.notes = "Prefers water";
        QCOMPARE(SavePassPickupRecord(PassPickupKind::Passenger, "501", f, false), KeyedSave::Saved);

        frmEditReservations w;
        QCOMPARE(w.chkFlatRate->isChecked(), false);
        w.txtPassenger[0]->setEditText("Smith, John");
        gstrPassengerID = "501";
        w.ApplyPassengerProfile();
        QCOMPARE(w.txtPickupInfo[0]->text(), QString("1 Main St, Toronto"));
        QCOMPARE(w.txtAccountID->text(), QString("ACC3"));
        QCOMPARE(w.Text1[1]->text(), QString("Travel"));
        QCOMPARE(w.txtPrimPassPhone->text(), QString("416-555-0199"));
        QCOMPARE(w.txtCustEmployeeID->text(), QString("E7"));
        QCOMPARE(w.txtCustCostCentre->text(), QString("Sales"));
        QVERIFY(w.chkFlatRate->isChecked());
        // Compared as a number, so the check does not depend on how the box formats it.
        QCOMPARE(vb::Val(w.txtRate->text()), 60.0);
        QCOMPARE(w.txtSpecialInstructions->toPlainText(), QString("Smith, John: Prefers water;"));

        // Entered again: the to-address takes the place, the notes are not added twice.
        w.ApplyPassengerProfile();
        QCOMPARE(w.txtPickupInfo[4]->text(), QString("1 Main St, Toronto"));
        QCOMPARE(w.txtSpecialInstructions->toPlainText(), QString("Smith, John: Prefers water;"));
    }

    // These tests store no profile under 9999, so applying it has to leave typed addresses,
    // account and instructions alone, also when two rows name the same passenger.
    void profileKeepsTypedAddress()
    {
        frmEditReservations w;
        w.txtPickupInfo[0]->setText("99 Typed Rd");
        w.txtPickupInfo[1]->setText("7 Leg Two Ave");
        w.txtPassenger[0]->setEditText("Nobody, Here");
        w.txtPassenger[1]->setEditText("Nobody, Here");
        gstrPassengerID = "9999";
        w.ApplyPassengerProfile();
        QCOMPARE(w.txtPickupInfo[0]->text(), QString("99 Typed Rd"));
        QCOMPARE(w.txtPickupInfo[1]->text(), QString("7 Leg Two Ave"));
        QCOMPARE(w.txtAccountID->text(), QString());
        QCOMPARE(w.txtSpecialInstructions->toPlainText(), QString());
    }

    // FillBackPassengerBox gets no window, just a row index counted from 0, so the editor is
    // loaded through the window registry, where it can be found. It is unloaded at the end because
    // later tests expect no editor to be loaded.
    void passengerEditorWritesBack()
    {
        auto* editor = qobject_cast<frmEditReservations*>(LoadWindow("frmEditReservations"));
        QVERIFY(editor);
        QVERIFY(FillBackPassengerBox(2, "Doe, Jane"));
        QCOMPARE(editor->txtPassenger[2]->currentText(), QString("Doe, Jane"));
        UnloadWindow("frmEditReservations");
    }

    // The data service stopped as a new reservation opens: the editor says why, keeps what
    // is typed, and Save takes the number once the service answers again.
    void openingWithoutServiceSaysSoAndSaveTriesAgain()
    {
        // Stopped before the editor is built, so the constructor cannot take a number:
        // CurrentReservID() stays 0, and the title must not present that as a reservation number.
        service.stop();
        msgbox::ClearShown();
        frmEditReservations w;
        const QString unreachable
            = "The data service at http://" + service.host() + " cannot be reached.";
        QCOMPARE(w.CurrentReservID(), 0);
        QVERIFY2(!w.windowTitle().endsWith("# 0"), qPrintable(w.windowTitle()));
        QVERIFY(w.cmdSave->isEnabled());
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY(msgbox::ShownPrompts()[0].startsWith(unreachable));
        QVERIFY(w.lblErrors->text().startsWith(unreachable));
        QVERIFY(!w.lblErrors->isHidden());

        w.txtEventDate->setText("03/20/2026");
        w.txtPickupTime[0]->setText("09:30");
        w.Text1[1]->setText("Jane");
        w.txtPassengerMobile->setText("555-0101");
        w.cmdSave->click();
        QVERIFY2(w.lblErrors->text().startsWith("Not saved"), qPrintable(w.lblErrors->text()));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(w.Text1[1]->text(), QString("Jane"));
        QCOMPARE(w.txtPassengerMobile->text(), QString("555-0101"));

        // Restarted on the same data folder, so regions, accounts and the counter are there again
        // for this save and for later tests.
        QVERIFY(service.start(service.dataDir()));
        w.cmdSave->click();
        const qint32 id = w.CurrentReservID();
        QVERIFY(id > 0);
        QCOMPARE(w.windowTitle(), QString("Edit Reservation - Reservation # %1").arg(id));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT txtFirstName, UserDefinedRef12 FROM Reservations WHERE ID = %1")
                .arg(id),
            row);
        QCOMPARE(row.Value(1, 1), QString("Jane"));
        QCOMPARE(row.Value(1, 2), QString("555-0101"));
    }

    // The service stops while the editor is open: Save says that nothing was saved, and saves
    // once it answers again.
    void saveWithTheServiceStoppedSaysNothingWasSaved()
    {
        msgbox::ClearShown();
        frmEditReservations w;
        // The number was taken while the service still ran, so here it is the writing that fails,
        // not the counter. The message therefore starts with "Nothing was saved" instead of "Not
        // saved".
        QVERIFY(w.CurrentReservID() > 0);
        w.txtEventDate->setText("03/21/2026");
        w.txtPickupTime[0]->setText("10:30");
        w.Text1[1]->setText("Jane");
        // The apostrophe would end an SQL string early if it were not escaped, so the second save
        // covers that as well.
        w.cboDriverID->setEditText("Pat O'Neil");
        service.stop();
        w.cmdSave->click();
        QCOMPARE(w.result(), 0);
        QVERIFY(!w.lblErrors->isHidden());
        QVERIFY2(w.lblErrors->text().startsWith("Nothing was saved: ")
                && w.lblErrors->text().contains("What you typed is kept"),
            qPrintable(w.lblErrors->text()));
        QVERIFY(service.start(service.dataDir()));
        w.cmdSave->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // The service stops while the clerk is asked whether to send the confirmation: Yes sends
    // nothing and says so, rather than closing the editor without a word.
    void confirmationWithoutServiceSaysSo()
    {
        // Answers the editor's message boxes in place of a user. On message 149, the question
        // about the confirmation, it stops the service and says yes, which puts the failure
        // between the save and the send. Other boxes get OK, and prompts keeps the texts in order.
        struct StopOnQuestion : msgbox::Presenter {
            DataServiceFixture* service = nullptr;
            QStringList prompts;
            VbMsgBoxResult showMessage(const msgbox::Box& box) override
            {
                prompts << box.prompt;
                if (box.prompt != MessageText(149))
                    return vbOK;
                service->stop();
                return vbYes;
            }
            bool showInput(const msgbox::Box&, QString&) override { return false; }
            void setBusy(bool) override { }
        } presenter;
        presenter.service = &service;
        ReservationRow row = SampleEditorRow(++nextId);
        row.EventDate = "09/14/2026"; // a day of its own: no conflict is said
        const qint32 id = SaveRow(row);
        frmEditReservations::lngReserv = id;
        frmEditReservations w;
        w.show();
        msgbox::SetPresenter(&presenter);
        // Runs however the test ends, a failed check included. It is declared after presenter, so
        // it runs while presenter still exists, and msgbox is not left with a pointer to a
        // destroyed object. The service comes back for the tests that follow.
        const auto restore = qScopeGuard([this] {
            msgbox::SetPresenter(nullptr);
            QVERIFY(service.start(service.dataDir()));
        });
        w.cmdSave->click();
        QVERIFY2(presenter.prompts.size() == 2 && presenter.prompts[0] == MessageText(149),
            qPrintable(presenter.prompts.join("|")));
        QVERIFY2(presenter.prompts[1].startsWith(
                     QString("The confirmation was not sent: reservation %1 could not be read.")
                         .arg(id))
                && presenter.prompts[1].contains("cannot be reached"),
            qPrintable(presenter.prompts.join('|')));
    }

    // A counter that gives no number is told in plain words, each sentence ended once.
    void unreadableCounterIsToldPlainly()
    {
        const int counter = Counter(); // 0: no counter row yet
        ExecOnEditor("DELETE FROM NextNumber WHERE Type = 'ReservationNum'");
        ExecOnEditor("INSERT INTO NextNumber (Type, NextNum) VALUES ('ReservationNum', NULL)");
        // Puts the counter back however the test ends. The row with NULL is deleted first; if
        // there was no counter before, none is added.
        const auto restore = qScopeGuard([counter] {
            ExecOnEditor("DELETE FROM NextNumber WHERE Type = 'ReservationNum'");
            if (counter > 0)
                ExecOnEditor(QString("INSERT INTO NextNumber (Type, NextNum) VALUES "
                                     "('ReservationNum', %1)")
                                 .arg(counter));
        });
        msgbox::ClearShown();
        frmEditReservations w;
        // value(0) gives an empty string when no box was shown, so the check below fails in the
        // normal way instead of reading past the end of the list.
        const QString opening = msgbox::ShownPrompts().value(0);
        QVERIFY2(opening.startsWith("The next reservation number could not be taken: ")
                && opening.contains(" No reservation number could be taken yet.")
                && !opening.contains(".."),
            qPrintable(opening));
        w.txtEventDate->setText("07/04/2026");
        w.txtPickupTime[0]->setText("09:00");
        w.Text1[1]->setText("Mary");
        w.cmdSave->click();
        const QString said = w.lblErrors->text();
        QVERIFY2(said.startsWith("Not saved: The next reservation number could not be taken")
                && !said.contains(".."),
            qPrintable(said));
    }

    // A stored reservation that cannot be read never has blank boxes saved over it.
    void editWithoutServiceRefusesSave()
    {
        const qint32 id = SaveRow(SampleEditorRow(++nextId));
        service.stop();
        msgbox::ClearShown();
        frmEditReservations::lngReserv = id;
        frmEditReservations w;
        // Unlike a new reservation without a number, this one disables Save: its boxes are blank
        // because the reading failed, and saving them would wipe the stored row.
        QVERIFY(!w.cmdSave->isEnabled());
        // Nor can the blank boxes go out as the reservation's confirmation.
        QVERIFY(!w.toolbarButtons[2]->isEnabled());
        QVERIFY(msgbox::ShownPrompts().value(0).startsWith(
            QString("Reservation %1 could not be read: ").arg(id)));
        QVERIFY(service.start(service.dataDir()));
        QueryResult row;
        GetOnlineRecords(gstrCompanyID,
            QString("SELECT txtFirstName FROM Reservations WHERE ID = %1").arg(id), row);
        QCOMPARE(row.Value(1, 1), QString("Jane"));
    }

    // The board opened from the main toolbar: its OK begins a new reservation with the pick.
    void boardPickBeginsANewReservation()
    {
        // The board's result is set by hand, as if its OK had been clicked; the command below then
        // opens the editor that takes it.
        gstrBoardVehicleType = "Sedan";
        gstrBoardDriver = MessageText(148);
        gstrBoardDate = "01/05/2026";
        gstrBoardTimeFrom = "09:00";
        gstrBoardTimeTo = "12:00";
        gstrBoardAmPmFrom = "AM";
        gstrBoardAmPmTo = "PM";
        QStringList seen;
        // RunCommand does not return until the editor closes, so a timer reads the boxes from
        // inside the modal loop and presses Cancel. It finds the editor through
        // activeModalWidget() and waits for the next tick, 20 ms later, while no editor is the
        // active modal window.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<frmEditReservations*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen = QStringList { editor->cboVehicleType->currentText(),
                editor->txtPickupTime[0]->text(), editor->txtPickupTime[4]->text() };
            editor->cmdCancel->click();
        });
        closer.start(20);
        RunCommand("NewReservationFromBoard", {});
        closer.stop();
        QCOMPARE(seen, QStringList({ "Sedan", "09:00", "12:00" }));
        // The flag asks the editor to take the board's pick. It has to be off again afterwards, or
        // the next new reservation would look for a pick too.
        QVERIFY(!frmEditReservations::blnTakeBoardPick);
        QTRY_VERIFY(!LoadedWindow("frmEditReservations"));
    }

    // The command's argument is the reservation to open. The editor reports that ID while it is
    // up, and afterwards lngReserv is 0 again, so a later opening starts a new reservation.
    void openedByCommand()
    {
        const qint32 id = SaveRow(SampleEditorRow(++nextId));
        qint32 seen = 0;
        // The editor loads before its modal loop starts; close it once that loop runs.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<frmEditReservations*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen = editor->CurrentReservID();
            editor->cmdCancel->click();
        });
        closer.start(20);
        RunCommand("EditReservation", { id });
        closer.stop();
        QCOMPARE(seen, id);
        QTRY_VERIFY(!LoadedWindow("frmEditReservations"));
        QCOMPARE(frmEditReservations::lngReserv, 0);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp; without it
// the class's meta-object would be undefined at link time.
TAVELLE_TEST_MAIN(TestEditReservation)
#include "tst_editreservation.moc"

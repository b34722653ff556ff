/*
 * These tests cover the checks made before a reservation is saved: whether its driver and vehicle
 * are free at that time, whether the vehicle is in service and whether the driver holds a permit
 * for the vehicle's class. They write rows straight into the service's tables, run a check, mostly
 * for a job on 07/04/2026, and compare the finding, its text and whether the save stops. init()
 * empties the reservations and the service history each time, while the vehicles set up in
 * initTestCase stay for the whole run.
 */
#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modReservationChecks.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "testenv.h"

#include <QtTest>

namespace {

// The apostrophe would end an SQL literal, so a statement that takes this name has to double it.
const QString kDriver = QStringLiteral("Pat O'Neil");
// The same text as the description of vehicle 7 in initTestCase. Through it the checks get from a
// reservation to the vehicle's number and class.
const QString kVehicle = QStringLiteral("Stretch Limo");

// Fails the test when the service refuses the statement. The failed compare returns only from this
// helper, so the caller's next lines still run.
void ExecConflict(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
}

// Another reservation; the date month-first as the writer stores it.
void AddJob(int id, const QString& date, const QString& pickup, const QString& dismiss,
    const QString& driver, const QString& vehicle, const QString& cancelled = {})
{
    // The id is filled in on its own and the six texts by one arg() call, which replaces %2 to %7
    // in a single pass, so a percent sign within a text is not taken for a marker. An empty last
    // text means that the job is not cancelled.
    ExecConflict(
        QStringLiteral("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
                       "DriverID, cboVehicleType, UserDefinedRef10) VALUES (%1, '%2', '%3', "
                       "'%4', '%5', '%6', '%7')")
            .arg(id)
            .arg(date, pickup, dismiss, QString(driver).replace("'", "''"),
                QString(vehicle).replace("'", "''"), cancelled));
}

// The reservation under check has ID 100 and takes both kDriver and kVehicle. Another job clashes
// with it only under a different ID.
ScheduleJob Job(const QString& pickup, const QString& dismiss)
{
    return { QStringLiteral("07/04/2026"), pickup, dismiss, 100, kVehicle, kDriver };
}

} // namespace

class TestConflicts : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // The numbers matter as well as the texts: overlap() expects 195 for the driver and 196
        // for the vehicle, and the captions and the permit warning are compared word for word.
        SetMessages({
            { 148, "-- Driver --" },
            { 157, "-- Vehicle --" },
            { 195, "Driver already booked" },
            { 196, "Vehicle already booked" },
            { 197, "Vehicle in service" },
            { 198, "Conflict found. Save anyway?" },
            { 199, "Conflict" },
            { 21, "Warning" },
            { 38, "A" },
            { 39, "B" },
            { 40, "C" },
            { 41, "D" },
            { 192, "has no valid permit" },
            { 193, "for class" },
            { 194, "vehicle" },
        });
        // The service history names the vehicle by its number 7, a reservation by its description.
        // The Sedan below serves as the other vehicle where only the driver should clash.
        ExecConflict("INSERT INTO VehicleMaster (Vehicle, Description, Class) VALUES ('7', "
                     "'Stretch Limo', 'C')");
        ExecConflict(
            "INSERT INTO VehicleMaster (Vehicle, Description, Class) VALUES ('8', 'Sedan', 'A')");
    }
    // Runs before each data row too, so a row of overlap() meets one other job and no leftovers.
    void init()
    {
        ExecConflict("DELETE FROM Reservations");
        ExecConflict("DELETE FROM VehicleServiceHistory");
        msgbox::ClearShown();
    }

    // Each of the 14 cases becomes two rows, one sharing the driver and one sharing the vehicle,
    // 28 in all. Jobs that are cancelled, lack a pickup time or carry the same ID as the job under
    // check must not count as conflicts.
    void overlap_data()
    {
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<QString>("otherDate");
        QTest::addColumn<QString>("otherPickup");
        QTest::addColumn<QString>("otherDismiss");
        QTest::addColumn<QString>("cancelled");
        QTest::addColumn<int>("otherId");
        QTest::addColumn<bool>("shared"); // the other job has the same driver (or vehicle)
        QTest::addColumn<bool>("conflict");
        // The fields p and d are streamed into the pickup and dismiss columns of the job under
        // check; date, op and od go into those of the other job.
        struct Case {
            const char* name;
            const char *p, *d, *date, *op, *od, *cancelled;
            int id;
            bool conflict;
        };
        // A dismiss earlier than the pickup falls on the next day: 22:00 to 01:30 ends on 07/05
        // and so meets a job at 00:30 that day. Ends that touch count as a conflict, as 10:00 with
        // 10:00 does. A job without a dismiss time lasts an hour: from 09:30 it ends at 10:30, so
        // a pickup at 10:15 clashes and one at 10:31 does not.
        const Case cases[] = {
            { "across midnight, other inside", "22:00", "01:30", "07/04/2026", "23:00", "00:30", "",
                200, true },
            { "other starts inside", "09:00", "11:00", "07/04/2026", "10:00", "12:00", "", 200,
                true },
            { "other under way at pickup", "09:00", "11:00", "07/04/2026", "08:00", "09:30", "",
                200, true },
            { "other wholly inside", "09:00", "12:00", "07/04/2026", "10:00", "11:00", "", 200,
                true },
            { "previous day crosses midnight", "01:00", "03:00", "07/03/2026", "23:00", "02:00", "",
                200, true },
            { "next day inside the night", "22:00", "01:30", "07/05/2026", "00:30", "02:00", "",
                200, true },
            { "jobs touch", "09:00", "10:00", "07/04/2026", "10:00", "11:00", "", 200, true },
            { "other without dismiss lasts an hour", "10:15", "11:00", "07/04/2026", "09:30", "",
                "", 200, true },
            { "other without dismiss ended", "10:31", "11:00", "07/04/2026", "09:30", "", "", 200,
                false },
            { "apart", "09:00", "11:00", "07/04/2026", "14:00", "16:00", "", 200, false },
            { "next day apart", "09:00", "11:00", "07/05/2026", "09:00", "11:00", "", 200, false },
            { "cancelled", "09:00", "11:00", "07/04/2026", "10:00", "12:00", "07/01/2026", 200,
                false },
            { "same reservation", "09:00", "11:00", "07/04/2026", "10:00", "12:00", "", 100,
                false },
            { "other without pickup", "09:00", "11:00", "07/04/2026", "", "10:00", "", 200, false },
        };
        // The resource goes into the row's name, as in 'driver: jobs touch', and sets the shared
        // column.
        for (const char* resource : { "driver", "vehicle" })
            for (const Case& c : cases)
                QTest::addRow("%s: %s", resource, c.name)
                    << c.p << c.d << c.date << c.op << c.od << c.cancelled << c.id
                    << (QByteArray(resource) == "driver") << c.conflict;
    }
    void overlap()
    {
        QFETCH(QString, pickup);
        QFETCH(QString, dismiss);
        QFETCH(QString, otherDate);
        QFETCH(QString, otherPickup);
        QFETCH(QString, otherDismiss);
        QFETCH(QString, cancelled);
        QFETCH(int, otherId);
        QFETCH(bool, shared);
        QFETCH(bool, conflict);
        // shared: same driver, another vehicle; otherwise same vehicle, another driver.
        AddJob(otherId, otherDate, otherPickup, otherDismiss, shared ? kDriver : "Ann Lee",
            shared ? "Sedan" : kVehicle, cancelled);
        const ScheduleFindings found = FindScheduleConflicts(Job(pickup, dismiss), "MM/DD/YYYY");
        QVERIFY2(!found.failed, qPrintable(found.error));
        // Only the shared resource may be reported. A job with the same driver in another vehicle
        // sets driverBooked and must leave vehicleBooked false.
        QCOMPARE(found.driverBooked, shared && conflict);
        QCOMPARE(found.vehicleBooked, !shared && conflict);
        QCOMPARE(found.vehicleInService, false);
        // The message is 0 when nothing was found.
        QCOMPARE(found.message(), conflict ? (shared ? 195 : 196) : 0);
    }

    // Reservation 200 takes the driver and 201 the vehicle, so both findings hold at once. The
    // caption has room for one, and the vehicle's, found last, has to be the one shown.
    void labelShowsLastFinding()
    {
        AddJob(200, "07/04/2026", "10:00", "12:00", kDriver, "Sedan");
        AddJob(201, "07/04/2026", "10:00", "12:00", "Ann Lee", kVehicle);
        // True is the error setting: a conflict stops the save without a question.
        CheckResult result = CheckScheduleConflicts(Job("09:00", "11:00"), true, "MM/DD/YYYY");
        QVERIFY(result.stop);
        // The finding names the reservation it meets.
        QCOMPARE(result.caption,
            QString("Vehicle already booked It is booked on reservation 201, 07/04/2026, 10:00 "
                    "to 12:00."));
        QVERIFY(msgbox::Shown().isEmpty()); // the error setting refuses without asking

        // In service from the day before through the event date.
        ExecConflict(
            "INSERT INTO VehicleServiceHistory (VehicleID, ServiceDate, AvailableDate) VALUES "
            "('7', '07/03/2026', '07/04/2026')");
        // Both bookings are still stored, so three findings hold now. The one on service comes
        // last and names no reservation.
        result = CheckScheduleConflicts(Job("09:00", "11:00"), true, "MM/DD/YYYY");
        QVERIFY(result.stop);
        QVERIFY(result.labelVisible);
        QCOMPARE(result.caption, QString("Vehicle in service"));
    }

    // The available date is the last day in service: 07/03 leaves the vehicle free on 07/04, while
    // 07/04 in the test before still blocks it.
    void serviceEndedTheDayBefore()
    {
        ExecConflict(
            "INSERT INTO VehicleServiceHistory (VehicleID, ServiceDate, AvailableDate) VALUES "
            "('7', '07/01/2026', '07/03/2026')");
        const ScheduleFindings found = FindScheduleConflicts(Job("09:00", "11:00"), "MM/DD/YYYY");
        QVERIFY(!found.failed);
        QVERIFY(!found.vehicleInService);
    }

    void warningAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stop");
        QTest::newRow("Yes saves anyway") << int(vbYes) << false;
        QTest::newRow("No stops") << int(vbNo) << true;
    }
    void warningAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, stop);
        AddJob(200, "07/04/2026", "10:00", "12:00", kDriver, "Sedan");
        QStringList asked;
        // With the warning setting the caller's function gets the finding's text and decides: true
        // lets the save go on, false stops it.
        const CheckResult result = CheckScheduleConflicts(Job("09:00", "11:00"), false,
            "MM/DD/YYYY", [&](const QString& finding) {
                asked << finding;
                return answer == vbYes;
            });
        QCOMPARE(result.stop, stop);
        const QString finding("Driver already booked It is booked on reservation 200, "
                              "07/04/2026, 10:00 to 12:00.");
        // Comparing the whole list shows that the question came once and with the same text as the
        // caption.
        QCOMPARE(asked, QStringList { finding });
        QCOMPARE(result.caption, finding);
        // The module asks nothing itself: the window does.
        QVERIFY(msgbox::Shown().isEmpty());
        // Without the window's question the save stops.
        QVERIFY(CheckScheduleConflicts(Job("09:00", "11:00"), false, "MM/DD/YYYY").stop);
    }

    void nothingChosenSendsNothing()
    {
        const QString company = gstrCompanyID;
        gstrCompanyID = "no-such-company"; // any request would fail and stop the save
        ScheduleJob job = Job("09:00", "11:00");
        // The text of message 148 and an empty box both mean that nothing is chosen, so there is
        // no driver or vehicle to ask the service about.
        job.driver = "-- Driver --";
        job.vehicle = "";
        const CheckResult result = CheckScheduleConflicts(job, true, "MM/DD/YYYY");
        // Restored before the checks, since a failed one leaves the test at once and would leave
        // the unknown company to the tests after it.
        gstrCompanyID = company;
        QVERIFY(!result.stop);
        QVERIFY(!result.labelChanged);
    }

    void failedCheckBlocks_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("eventDate");
        QTest::newRow("service refuses") << "no-such-company"
                                         << "07/04/2026";
        // The empty company keeps the working one, so this row fails through its date alone: July
        // cannot be read as a day.
        QTest::newRow("no date") << ""
                                 << "July";
    }
    void failedCheckBlocks()
    {
        QFETCH(QString, company);
        QFETCH(QString, eventDate);
        const QString saved = gstrCompanyID;
        if (!company.isEmpty())
            gstrCompanyID = company;
        ScheduleJob job = Job("09:00", "11:00");
        job.eventDate = eventDate;
        // Conflicts only warn here, yet a check that could not be made still has to stop the save
        // and give its reason in the caption.
        const CheckResult result = CheckScheduleConflicts(job, false, "MM/DD/YYYY");
        gstrCompanyID = saved;
        QVERIFY(result.stop);
        QVERIFY(result.labelVisible);
        QVERIFY(!result.caption.isEmpty());
        QVERIFY(msgbox::Shown().isEmpty());
    }

    void saveTwiceThroughTheService()
    {
        EditorSaveValues v;
        v.row.ID = 300;
        v.row.EventDate = "07/04/2026";
        v.row.txtPickupTime1 = "09:00";
        v.row.txtFirstName = "Mary";
        v.row.txtPassenger1 = "O'Neil, Pat";
        // The leading blank must be gone from the stored value, while the apostrophe has to come
        // through unchanged.
        v.row.cboVehicleType = " O'Hare Shuttle";
        v.row.DriverID = kDriver;
        SaveSettings settings;
        settings.conflictIsError = true;
        for (int round = 0; round < 2; ++round) { // the second save meets its own row only
            // The row stored in the first round has the same driver and time as the second save.
            // It is no conflict only because its ID is the same.
            const SaveOutcome out = ValidateAndSaveReservation(v, settings);
            QVERIFY2(out.saved, qPrintable(out.caption));
            QVERIFY(!out.labelVisible);
        }
        GetOnlineRecords(gstrCompanyID,
            "SELECT cboVehicleType, DriverID, txtPassenger1, FinalDismiss FROM Reservations "
            "WHERE ID = 300",
            gastrQueryResult);
        QCOMPARE(gastrQueryResult.Value(1, 1), QString("O'Hare Shuttle"));
        QCOMPARE(gastrQueryResult.Value(1, 2), kDriver);
        QCOMPARE(gastrQueryResult.Value(1, 3), QString("O'Neil, Pat"));
        // No dismiss time was given, so the save stored one an hour after the 09:00 pickup.
        QCOMPARE(gastrQueryResult.Value(1, 4), QString("10:00"));

        // Another job of the same driver at that time is refused with the error setting.
        v.row.ID = 301;
        // Without a vehicle only the driver can clash. The date, the time and the driver are still
        // those of reservation 300.
        v.row.cboVehicleType = "";
        const SaveOutcome refused = ValidateAndSaveReservation(v, settings);
        QVERIFY(!refused.saved);
        QVERIFY(refused.labelVisible);
        QCOMPARE(refused.caption,
            QString("Driver already booked It is booked on reservation 300, 07/04/2026, 09:00 "
                    "to 10:00."));
    }

    void permitExpiry_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<bool>("inOrder");
        QTest::newRow("expires today") << "1"
                                       << "07/04/2026" << true;
        QTest::newRow("expired yesterday") << "1"
                                           << "07/03/2026" << false;
        QTest::newRow("not held") << "0"
                                  << "12/31/2030" << false;
    }
    void permitExpiry()
    {
        QFETCH(QString, held);
        QFETCH(QString, expiry);
        QFETCH(bool, inOrder);
        // Pins today to 07/04/2026, so that expiry on that day is the last valid one and
        // 07/03/2026 is already too late.
        SetClock([] { return QDateTime(QDate(2026, 7, 4), QTime(8, 0)); });
        // init() does not empty this table, so the driver's row from the data row before would
        // still be there.
        ExecConflict("DELETE FROM VendorMaster");
        // The class A permit runs until 2030 in each row. Stretch Limo is class C, so a check that
        // looked at the wrong class would accept the two rows that must fail.
        ExecConflict(
            QStringLiteral("INSERT INTO VendorMaster (VendorID, FirstName, LastName, "
                           "ClassCPermit, ClassCExpiry, ClassAPermit, ClassAExpiry) VALUES "
                           "('D1', 'Pat', 'O''Neil', %1, '%2', 1, '12/31/2030')")
                .arg(held, expiry));
        QCOMPARE(CheckOperatorPermit(kVehicle, kDriver, true), inOrder);
        QCOMPARE(msgbox::Shown().size(), inOrder ? 0 : 1);
        if (!inOrder)
            QCOMPARE(msgbox::Shown().first().prompt,
                QString("Warning: Pat O'Neil has no valid permit\r\nfor class C vehicle -- "
                        "Stretch Limo"));
        // With false as the last argument the check lets even an expired permit pass.
        QVERIFY(CheckOperatorPermit(kVehicle, kDriver, false));
        // Hands the clock back, so that the fixed date does not reach a later test.
        SetClock({});
    }
};

TAVELLE_TEST_MAIN(TestConflicts)
#include "tst_conflicts.moc"

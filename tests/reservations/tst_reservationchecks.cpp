/*
 * Drives the rules a reservation meets between the editor and the database: tidying of pickup
 * times, derived dismiss times, required fields, and the save as a whole. The small rules are
 * called directly with table data. The save tests start from Filled(), change the fields they care
 * about and pass ValidateAndSaveReservation a lambda as the writer, so they can see which row
 * would be written, or that the writer did not run. The message texts and company id set once in
 * initTestCase serve the whole run, while each test builds its own values.
 */
#include "companyfixture.h"
#include "globals.h"
#include "modReservationChecks.h"
#include "msgbox.h"
#include "testenv.h"

#include <QtTest>

namespace {

// A one-trip morning job that passes the checks as it stands. The pickup is given twice, as
// 24-hour text in the row and as 12-hour text with AM beside it, and the two must agree. Both
// dismiss texts stay empty so that the save has to derive them. The passenger holds an apostrophe
// and a comma to show up changes in quoting.
EditorSaveValues Filled()
{
    EditorSaveValues v;
    v.row.ID = 100;
    v.row.EventDate = "07/04/2026";
    v.row.txtPickupTime1 = "09:15";
    v.row.txtFirstName = "Mary";
    v.row.txtPassenger1 = "O'Neil, Pat";
    v.pickup12 = "09:15";
    v.amPm0 = "AM";
    v.amPm4 = "AM";
    return v;
}

// The answer of a writer that succeeded, with no words to show.
WriteTold WrittenTold()
{
    return { WriteUnit::Outcome::Done, {} };
}

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row; a renamed slot needs its partner renamed too.
class TestReservationChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // These two texts are what requiredFields and the save tests expect in an empty driver and
        // vehicle, so numbers and wording must stay in step with them.
        SetMessages({
            { 148, "-- Driver --" },
            { 157, "-- Vehicle --" },
        });
        // No company: a check that sent a request would fail and stop the save.
        gstrCompanyID = "no-such-company";
    }

    void pickupTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("twelveHourBox");
        // The text as the check leaves it in its argument; the next column is the check's return
        // value.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("hour only") << "9" << false << "09:00" << false;
        QTest::newRow("single-digit hour") << "9:30" << false << "09:30" << false;
        QTest::newRow("trailing colon") << "14:" << false << "14:00" << false;
        QTest::newRow("dashes dropped") << "1-4:30" << false << "14:30" << false;
        QTest::newRow("blank") << "   " << false << "" << false;
        QTest::newRow("hour 25") << "25:00" << false << "25:00" << true;
        QTest::newRow("minute 60") << "10:60" << false << "10:60" << true;
        // Reshaping does not depend on the verdict: "ab" comes back as "0ab:00" and is still
        // invalid, so a changed text is no proof of a good time.
        QTest::newRow("letters") << "ab" << false << "0ab:00" << true;
        QTest::newRow("12-hour 12") << "12:15" << true << "12:15" << false;
        QTest::newRow("12-hour 1") << "1:05" << true << "01:05" << false;
        // The 12-hour box takes hours 1 to 12 only, so 13 is refused here although "14:" passes
        // above as a 24-hour time.
        QTest::newRow("12-hour 13") << "13:00" << true << "13:00" << true;
        QTest::newRow("12-hour 0") << "0:30" << true << "00:30" << true;
    }
    void pickupTime()
    {
        QFETCH(QString, typed);
        QFETCH(bool, twelveHourBox);
        QFETCH(QString, kept);
        QFETCH(bool, invalid);
        // The check rewrites the string it is given, so it gets a copy, and the comparison with
        // kept has to follow the call.
        QString time = typed;
        QCOMPARE(CheckPickupTime(time, twelveHourBox), invalid);
        QCOMPARE(time, kept);
    }

    void defaultDismiss_data()
    {
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("dismiss");
        QTest::newRow("morning") << "09:15"
                                 << "10:15";
        // The hour is not wrapped at midnight: 23:30 plus one hour is expected as 24:30, not
        // 00:30.
        QTest::newRow("late evening") << "23:30"
                                      << "24:30";
        QTest::newRow("blank") << ""
                               << "";
    }
    void defaultDismiss()
    {
        QFETCH(QString, pickup);
        QFETCH(QString, dismiss);
        QCOMPARE(DefaultDismiss(pickup), dismiss);
    }

    void standardDismiss()
    {
        QString dismiss, amPm;
        // The result comes back through the last two arguments. An hour after 11:40 PM lies past
        // midnight, so both the hour and the half of the day change.
        DefaultStandardDismiss("11:40", "PM", dismiss, amPm);
        QCOMPARE(dismiss + ' ' + amPm, QString("12:40 AM"));
    }

    void requiredFields()
    {
        // An empty row shows the two treatments side by side: date, pickup and first name are
        // flagged, while account, vehicle and driver are filled in the row itself.
        ReservationRow row;
        RequiredFindings found = CheckRequiredFields(row);
        QVERIFY(found.eventDateRed && found.firstPickupRed && found.firstNameRed);
        QCOMPARE(row.AccountID, QString("N/A"));
        QCOMPARE(row.cboVehicleType, QString("-- Vehicle --"));
        QCOMPARE(row.DriverID, QString("-- Driver --"));

        // Assigning a fresh row drops the fillers of the first call, so the N/A below can only
        // come from the second.
        row = Filled().row;
        found = CheckRequiredFields(row);
        QVERIFY(!found.missing());
        QCOMPARE(row.AccountID, QString("N/A")); // filled even when nothing is missing
    }

    void offerConfirmation_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("doNotPrompt");
        QTest::addColumn<bool>("ask");
        QTest::newRow("address, option off") << "Mary <m@x.com>" << false << true;
        QTest::newRow("address, option on") << "Mary <m@x.com>" << true << false;
        // With no address there is nowhere to send a confirmation, so the option being off does
        // not matter.
        QTest::newRow("no address") << "" << false << false;
    }
    void offerConfirmation()
    {
        QFETCH(QString, email);
        QFETCH(bool, doNotPrompt);
        QFETCH(bool, ask);
        QCOMPARE(OfferConfirmationAfterSave(email, doNotPrompt), ask);
    }

    void saveFillsAndWritesOnce()
    {
        EditorSaveValues v = Filled();
        int writes = 0;
        ReservationRow written;
        // The writer gets the row by reference; the copy keeps it for the comparisons after the
        // save has returned.
        const auto writer = [&](ReservationRow& row) {
            ++writes;
            written = row;
            return WrittenTold();
        };
        const SaveOutcome out = ValidateAndSaveReservation(v, {}, writer);
        QVERIFY(out.saved);
        QVERIFY(!out.labelVisible);
        QCOMPARE(writes, 1);
        QCOMPARE(written.FinalDismiss, QString("10:15"));
        // The save also updates the values passed in, so the 12-hour box agrees with the row:
        // 09:15 AM gives 10:15 AM.
        QCOMPARE(v.dismiss12 + ' ' + v.amPm4, QString("10:15 AM"));
        // The writer quotes once: nothing is doubled or dropped before it.
        QCOMPARE(written.txtPassenger1, QString("O'Neil, Pat"));
        QCOMPARE(written.cboVehicleType, QString("-- Vehicle --"));
        QCOMPARE(written.DriverID, QString("-- Driver --"));
        QCOMPARE(written.AccountID, QString("N/A"));
    }

    // A dismiss left empty ends the job an hour after its last trip, in both kinds of box; a
    // typed one stands.
    void saveEndsAnHourAfterTheLastTrip_data()
    {
        QTest::addColumn<QStringList>("pickups"); // trips 2 to 4
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<QString>("dismiss12");
        // The first trip stays at 09:15 from Filled(), which gives 10:15 when no later trip has a
        // pickup.
        QTest::newRow("one trip") << QStringList { "", "", "" } << "" << "10:15" << "10:15 AM";
        QTest::newRow("afternoon return")
            << QStringList { "16:30", "", "" } << "" << "17:30" << "05:30 PM";
        // The empty third trip does not end the search: the fourth, at 18:05, decides, giving
        // 19:05 or 07:05 PM.
        QTest::newRow("last of three, a gap between")
            << QStringList { "12:00", "", "18:05" } << "" << "19:05" << "07:05 PM";
        // The return at 16:30 would give 17:30, so 20:00 can only be the typed time.
        QTest::newRow("typed dismiss") << QStringList { "16:30", "", "" } << "20:00" << "20:00"
                                       << "08:00 PM";
    }
    void saveEndsAnHourAfterTheLastTrip()
    {
        QFETCH(QStringList, pickups);
        QFETCH(QString, typed);
        QFETCH(QString, dismiss);
        QFETCH(QString, dismiss12);
        EditorSaveValues v = Filled();
        v.row.txtPickupTime2 = pickups[0];
        v.row.txtPickupTime3 = pickups[1];
        v.row.txtPickupTime4 = pickups[2];
        v.row.FinalDismiss = typed;
        // A typed dismiss has to be present in both forms; 08:00 PM is the same time as 20:00.
        if (!typed.isEmpty()) {
            v.dismiss12 = "08:00";
            v.amPm4 = "PM";
        }
        ReservationRow written;
        const SaveOutcome out = ValidateAndSaveReservation(v, {}, [&](ReservationRow& row) {
            written = row;
            return WrittenTold();
        });
        QVERIFY(out.saved);
        QCOMPARE(written.FinalDismiss, dismiss);
        QCOMPARE(v.dismiss12 + ' ' + v.amPm4, dismiss12);
    }

    void saveStops_data()
    {
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("firstName");
        // True for a pickup that is present but no valid time. A missing pickup is reported by the
        // required-field findings instead, which is why the last row has false here and still
        // stops the save.
        QTest::addColumn<bool>("pickupRed");
        QTest::addColumn<bool>("nameRed");
        QTest::newRow("pickup hour 25") << "25:00"
                                        << "Mary" << true << false;
        // A name made of a single blank counts as missing.
        QTest::newRow("no bill-to name") << "09:00"
                                         << " " << false << true;
        QTest::newRow("no pickup") << ""
                                   << "Mary" << false << false;
    }
    void saveStops()
    {
        QFETCH(QString, pickup);
        QFETCH(QString, firstName);
        QFETCH(bool, pickupRed);
        QFETCH(bool, nameRed);
        EditorSaveValues v = Filled();
        v.row.txtPickupTime1 = pickup;
        v.row.txtFirstName = firstName;
        bool wrote = false;
        const SaveOutcome out = ValidateAndSaveReservation(v, {}, [&](ReservationRow&) {
            wrote = true;
            return WrittenTold();
        });
        QVERIFY(!wrote);
        QVERIFY(!out.saved);
        QVERIFY(out.labelVisible);
        QCOMPARE(out.firstPickupRed, pickupRed);
        QCOMPARE(out.required.firstNameRed, nameRed);
        QCOMPARE(out.required.firstPickupRed, pickup.isEmpty());
        // The stopped save leaves the typed texts as they were.
        QCOMPARE(v.row.txtPassenger1, QString("O'Neil, Pat"));
    }

    // A write not done keeps its words in the label: refused, after "not saved"; an answer
    // lost, alone, never as not saved.
    void writeNotDoneKeepsItsWords_data()
    {
        // The outcome travels as an int and is cast back in the writer, so the enum needs no
        // metatype of its own for the table.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("caption");
        QTest::newRow("refused") << int(WriteUnit::Outcome::Refused)
                                 << "The reservation was not saved: disk full";
        QTest::newRow("answer lost")
            << int(WriteUnit::Outcome::NoAnswer) << "It is not known whether it was saved.";
    }
    void writeNotDoneKeepsItsWords()
    {
        QFETCH(int, outcome);
        QFETCH(QString, caption);
        EditorSaveValues v = Filled();
        // A refusal hands over just the reason and the save puts its own words before it; a lost
        // answer brings its whole sentence, which must reach the caption unchanged.
        const QString told = outcome == int(WriteUnit::Outcome::Refused)
            ? QString("disk full")
            : QString("It is not known whether it was saved.");
        const SaveOutcome out = ValidateAndSaveReservation(v, {}, [&](ReservationRow&) {
            return WriteTold { WriteUnit::Outcome(outcome), told };
        });
        QVERIFY(!out.saved);
        QVERIFY(out.labelVisible);
        QVERIFY(out.captionChanged);
        QCOMPARE(out.caption, caption);
        // A repeated save hands the writer the same single apostrophes.
        ReservationRow second;
        // The same v goes in again on purpose: any quoting the first attempt had left in it would
        // appear in this row.
        ValidateAndSaveReservation(v, {}, [&](ReservationRow& row) {
            second = row;
            return WrittenTold();
        });
        QCOMPARE(second.txtPassenger1, QString("O'Neil, Pat"));
    }
};

TAVELLE_TEST_MAIN(TestReservationChecks)
#include "tst_reservationchecks.moc"

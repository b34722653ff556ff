/*
 * Decides whether an edited reservation may be stored, and stores it. ValidateAndSaveReservation
 * runs the steps in a fixed order: fill in a missing end time, check the first pickup, the
 * required fields, the schedule and the operator permit, then write. The first step that refuses
 * ends the run, and the outcome tells the editor what to mark or show. Schedule checks turn times
 * into minutes counted from midnight of the job's day, so jobs on neighbouring days can be
 * compared directly. Look-ups go to the online service, whose status describes the latest request
 * only and must be read before the next one.
 */
#include "modReservationChecks.h"

#include "globals.h"
#include "modDateFunctions.h"
#include "modMain.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "queryresult.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <cmath>
#include <utility>

namespace {

// Strips spaces only: a tab counts as content.
QString TrimLeft(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

// Accepts the digits 0 to 9 alone, and not an empty text, so a sign or blank is refused before the
// callers convert to a number.
bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Minutes past midnight of "HH:MM" with hours 0 to 47; -1 when it does not read so.
int ClockMinutes(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 1)
        return -1;
    const QStringView hours = QStringView(t).left(colon);
    const QStringView minutes = QStringView(t).mid(colon + 1);
    // One or two hour digits and exactly two minute digits are required: "9:05" gives 545, "9:5"
    // gives -1. Hours from 24 on mean the following day, so "25:00" gives 1500.
    if (!AllDigits(hours) || !AllDigits(minutes) || hours.size() > 2 || minutes.size() != 2)
        return -1;
    const int h = hours.toInt();
    const int m = minutes.toInt();
    if (h > 47 || m > 59)
        return -1;
    return h * 60 + m;
}

bool IsVehiclePlaceholder(const QString& vehicle)
{
    const QString v = vehicle.trimmed();
    return v.isEmpty() || v == MessageText(157) || v == QLatin1String("-- Vehicle --");
}

bool IsDriverPlaceholder(const QString& driver)
{
    // Message 148 is what the required-field check writes for a job without a driver, so such a
    // job counts as having none.
    const QString d = driver.trimmed();
    return d.isEmpty() || d == MessageText(148);
}

// Rows of a request that must not pass silently: false when the service did not answer
// with a table (the row limit included).
bool FetchRows(const QString& sql, QueryResult& rows, QString& error)
{
    GetOnlineRecords(gstrCompanyID, sql, rows);
    // A table cut off at the row limit counts as a failure, since the missing rows could hold the
    // very booking being looked for.
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit()) {
        error = OnlineFailureReason();
        return false;
    }
    return true;
}

QDate MonthFirstDate(const QString& text)
{
    // Only the part before the first blank is read, so "3/14/2025 00:00:00" gives 14 March 2025.
    // Text of another shape, or a month of 13, gives an invalid date, which the callers test for.
    const QStringList parts
        = text.trimmed().section(QLatin1Char(' '), 0, 0).split(QLatin1Char('/'));
    if (parts.size() != 3 || !AllDigits(parts[0]) || !AllDigits(parts[1]) || !AllDigits(parts[2]))
        return {};
    return QDate(parts[2].toInt(), parts[0].toInt(), parts[1].toInt());
}

} // namespace

// ---- Time boxes ----

bool CheckPickupTime(QString& time, bool twelveHourBox)
{
    // The result is true when the time is refused. A box with nothing but blanks is emptied and
    // accepted; whether a time is required is for the caller to decide.
    if (TrimLeft(time).isEmpty()) {
        time.clear();
        return false;
    }
    QString t = time;
    t.remove(QLatin1Char('-'));
    // The leading zero pads short entries, and the cut to five characters drops it again from full
    // ones: "9:30" becomes "09:30", while "14:30" becomes "014:30" and then "14:30" again. A bare
    // "9" becomes "09" here and "09:00" below.
    t = (QLatin1Char('0') + t).right(5).trimmed();
    if (!t.contains(QLatin1Char(':')))
        t += QStringLiteral(":00");
    if (t.endsWith(QLatin1Char(':')))
        t += QStringLiteral("00");
    // A text that reads as a time of day is written hh:mm; anything else is left for the
    // validation to refuse.
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    const QString hours = t.left(colon);
    const QString minutes = t.mid(colon + 1);
    // Both parts must be digits before they are converted. This also fills up short minutes: "9:5"
    // ends as "09:05".
    if (AllDigits(hours) && AllDigits(minutes) && hours.toInt() < 24 && minutes.toInt() < 60)
        t = QStringLiteral("%1:%2")
                .arg(hours.toInt(), 2, 10, QLatin1Char('0'))
                .arg(minutes.toInt(), 2, 10, QLatin1Char('0'));
    // The 12-hour boxes take 1 to 12 only; the 24-hour boxes, also the converted ones of
    // 12-hour entry, 0 to 23.
    bool invalid = ValidateTimeField(t, twelveHourBox);
    if (!invalid && twelveHourBox) {
        const int hour = t.left(t.indexOf(QLatin1Char(':'))).toInt();
        invalid = hour < 1 || hour > 12;
    }
    // The tidied text goes back to the caller even when it is refused.
    time = t;
    return invalid;
}

QString DefaultDismiss(const QString& firstPickup)
{
    QString dismiss;
    QString amPm;
    // The 24-hour form needs no AM or PM, so that output is dropped. The pickup should have been
    // through CheckPickupTime first, so that the hour is added to a full hh:mm.
    ConvertTimeFields(firstPickup, QString(), dismiss, amPm, QStringLiteral("Military"));
    return dismiss;
}

void DefaultStandardDismiss(
    const QString& pickup12, const QString& amPm, QString& dismiss12, QString& dismissAmPm)
{
    ConvertTimeFields(pickup12, amPm, dismiss12, dismissAmPm, QStringLiteral("Standard"));
}

// ---- Required fields ----

RequiredFindings CheckRequiredFields(ReservationRow& row)
{
    // Only the date, the first pickup and the first name can be reported missing. A blank vehicle,
    // driver or account is instead filled in the caller's row with its "none" entry.
    RequiredFindings found;
    found.eventDateRed = TrimLeft(row.EventDate).isEmpty();
    if (TrimLeft(row.cboVehicleType).isEmpty())
        row.cboVehicleType = MessageText(157);
    // Tested without trimming, because CheckPickupTime has already emptied a box of blanks by the
    // time the save step calls this.
    found.firstPickupRed = row.txtPickupTime1.isEmpty();
    found.firstNameRed = TrimLeft(row.txtFirstName).isEmpty();
    if (TrimLeft(row.DriverID).isEmpty())
        row.DriverID = MessageText(148);
    if (TrimLeft(row.AccountID).isEmpty())
        row.AccountID = QStringLiteral("N/A");
    return found;
}

// ---- Schedule conflicts ----

std::optional<JobInterval> JobTimes(int dayOffset, const QString& pickup, const QString& dismiss)
{
    // Without a readable pickup the job has no interval and cannot clash with another.
    const int start = ClockMinutes(pickup);
    if (start < 0)
        return std::nullopt;
    int end = ClockMinutes(dismiss);
    // An unreadable end counts as one hour after the pickup. An end before the start lies on the
    // next day: 23:00 to 01:00 is 1380 to 1500.
    if (end < 0)
        end = start + 60;
    else if (end < start)
        end += 24 * 60;
    // The offset shifts a job to its own day relative to the one being checked. The same 23:00 to
    // 01:00 job a day earlier becomes -60 to 60, and so meets a job starting at 00:30.
    const int base = dayOffset * 24 * 60;
    return JobInterval { base + start, base + end };
}

bool JobsOverlap(const JobInterval& a, const JobInterval& b)
{
    // Touching ends count as an overlap: a job until 11:00 clashes with one that starts at 11:00.
    return a.start <= b.end && b.start <= a.end;
}

int ScheduleFindings::message() const
{
    // Several findings can be set at once but only one is reported: a vehicle in service comes
    // first, then a booked vehicle, then a booked driver.
    if (vehicleInService)
        return 197;
    if (vehicleBooked)
        return 196;
    if (driverBooked)
        return 195;
    return 0;
}

QString ScheduleFindings::caption() const
{
    const int number = message();
    // Only the two booking messages can name another reservation; a vehicle in service has none to
    // name.
    const QString other = number == 196 ? vehicleOther : number == 195 ? driverOther : QString();
    if (other.isEmpty())
        return MessageText(number);
    return MessageText(number) + QStringLiteral(" It is booked on ") + other + u'.';
}

ScheduleFindings FindScheduleConflicts(const ScheduleJob& job, const QString& appDateFormat)
{
    ScheduleFindings found;
    // Placeholders are kept out of the search, otherwise all jobs still without a driver or
    // vehicle would clash with each other.
    const bool driverChosen = !IsDriverPlaceholder(job.driver);
    const bool vehicleChosen = !IsVehiclePlaceholder(job.vehicle);
    if (!driverChosen && !vehicleChosen)
        return found;

    const QDate day = MonthFirstDate(ReformatUserDateFormat(job.eventDate, appDateFormat));
    // A date that cannot be read is reported as a failed check and not as "no conflict", so the
    // save stops.
    if (!day.isValid()) {
        found.failed = true;
        found.error = QStringLiteral("The event date is not a date.");
        return found;
    }

    // An unreadable pickup skips only the comparison with other jobs; the service check further
    // down needs just the day.
    const std::optional<JobInterval> self = JobTimes(0, job.pickup, job.dismiss);
    if (self) {
        // A job two days either side can still reach this one through hours 24 to 47.
        QString resource;
        // At least one of the two is chosen at this point, so the condition put in brackets in the
        // query is never empty.
        if (driverChosen)
            resource = QStringLiteral("DriverID = ") + SqlText(job.driver);
        if (vehicleChosen)
            resource += (resource.isEmpty() ? QString() : QStringLiteral(" OR "))
                + QStringLiteral("cboVehicleType = ") + SqlText(job.vehicle);
        // The date is put together as month/day/year in the query, the form MonthFirstDate reads.
        // The job's own ID is left out so that saving it again does not clash with its stored
        // self. For a job on 10 June the rows run from 8 June to the end of 12 June.
        const QString sql = QStringLiteral(
            "SELECT Month(EventDate) & '/' & Day(EventDate) & '/' & Year(EventDate) AS EvDate, "
            "txtPickupTime1, FinalDismiss, DriverID, cboVehicleType, UserDefinedRef10, ID "
            "FROM Reservations WHERE EventDate >= %1 AND EventDate < %2 AND ID <> %3 AND (%4)")
                                .arg(SqlDate(day.addDays(-2)), SqlDate(day.addDays(3)),
                                    QString::number(job.reservationId), resource);
        QueryResult rows;
        if (!FetchRows(sql, rows, found.error)) {
            found.failed = true;
            return found;
        }
        // Rows count from 1, and one with an empty date ends the list.
        for (int r = 1; r <= rows.Rows() && !rows.Value(r, 1).isEmpty(); ++r) {
            if (!rows.Value(r, 6).trimmed().isEmpty())
                continue; // cancelled
            const QDate other = MonthFirstDate(rows.Value(r, 1));
            if (!other.isValid())
                continue;
            // The day difference is negative for an earlier job, which puts both on the same
            // minute scale.
            const auto times = JobTimes(int(day.daysTo(other)), rows.Value(r, 2), rows.Value(r, 3));
            if (!times || !JobsOverlap(*self, *times))
                continue;
            const QString booking = QStringLiteral("reservation %1, %2, %3 to %4")
                                      .arg(rows.Value(r, 7),
                                          NormalizeDate(rows.Value(r, 1), appDateFormat),
                                          ConvertDBTimeToStandard(rows.Value(r, 2)),
                                          ConvertDBTimeToStandard(rows.Value(r, 3)));
            // The query matches on driver or vehicle, so each row is tested for which of them it
            // shares. The exchange sets the flag and returns its old value, so the first clashing
            // booking is the one named and later ones do not replace it.
            if (driverChosen && rows.Value(r, 4).compare(job.driver, Qt::CaseInsensitive) == 0
                && !std::exchange(found.driverBooked, true))
                found.driverOther = booking;
            if (vehicleChosen && rows.Value(r, 5).compare(job.vehicle, Qt::CaseInsensitive) == 0
                && !std::exchange(found.vehicleBooked, true))
                found.vehicleOther = booking;
        }
    }

    if (vehicleChosen) {
        QueryResult vehicle;
        if (!FetchRows(QStringLiteral("SELECT Vehicle FROM VehicleMaster WHERE Description = ")
                    + SqlText(job.vehicle),
                vehicle, found.error)) {
            found.failed = true;
            return found;
        }
        // A vehicle that is not in the master table has no ID to search the service history with,
        // so this check is passed over.
        if (!vehicle.IsNoRows()) {
            QueryResult count;
            // Both ends of the service period count as taken: for a job on 10 June, an entry
            // starting before 11 June and available on 10 June or later blocks the vehicle.
            const QString sql
                = QStringLiteral(
                    "SELECT Count(*) AS CNT FROM VehicleServiceHistory WHERE VehicleID = %1 "
                    "AND ServiceDate < %2 AND AvailableDate >= %3")
                      .arg(SqlText(vehicle.Value(1, 1)), SqlDate(day.addDays(1)), SqlDate(day));
            if (!FetchRows(sql, count, found.error)) {
                found.failed = true;
                return found;
            }
            found.vehicleInService = vb::Val(count.Value(1, 1)) > 0;
        }
    }
    return found;
}

CheckResult CheckScheduleConflicts(const ScheduleJob& job, bool errorSetting,
    const QString& appDateFormat, const SaveOverConflict& saveAnyway)
{
    CheckResult result;
    // With neither driver nor vehicle chosen, the result stays at its defaults and labelChanged is
    // not set here.
    if (IsDriverPlaceholder(job.driver) && IsVehiclePlaceholder(job.vehicle))
        return result;
    const ScheduleFindings found = FindScheduleConflicts(job, appDateFormat);
    result.labelChanged = true;
    if (found.failed) {
        // A check that could not run must not let a double booking through.
        result.stop = true;
        result.labelVisible = true;
        // The reason is placed inside brackets in the middle of a sentence, so its own final
        // periods are removed.
        QString why = found.error;
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        result.caption = QStringLiteral("Nothing was saved: the schedule could not be checked "
                                        "(%1). What you typed is kept; Save again once the "
                                        "data service answers.")
                             .arg(why);
        return result;
    }
    // labelChanged is already set, so the caller takes over the caption even though nothing was
    // found.
    if (!found.any())
        return result;
    result.labelVisible = true;
    result.caption = found.caption();
    // With the error setting on, the user is not asked at all. Otherwise a missing question
    // function counts as "no", and only a "yes" from the user lets the save go on.
    result.stop = errorSetting || !saveAnyway || !saveAnyway(result.caption);
    return result;
}

// ---- Operator permit ----

QDate PermitExpiryDate(const QString& text)
{
    const QString t = text.trimmed();
    // Ten characters are enough for the ISO form, so a time behind the date does no harm. Other
    // text is tried as month/day/year, and an invalid date comes back when neither fits.
    const QDate iso = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (iso.isValid())
        return iso;
    return MonthFirstDate(t);
}

bool PermitInOrder(const QString& vehicleClass, const DriverPermits& permits, const QDate& today)
{
    for (int k = 0; k < 4; ++k) {
        // The class texts are messages 38 to 41, in the same order as the permit slots: a vehicle
        // whose class is message 40 needs the third permit.
        if (vehicleClass != MessageText(38 + k))
            continue;
        const QDate expiry = PermitExpiryDate(permits.expiry[k]);
        // The permit still counts on its expiry day itself. A missing or unreadable expiry counts
        // as not in order even when the permit is marked as held.
        return permits.held[k].trimmed() == QLatin1String("1") && expiry.isValid()
            && expiry >= today;
    }
    // A class that matches none of the four texts, an empty one included, is refused.
    return false;
}

bool CheckOperatorPermit(const QString& vehicle, const QString& driver, bool enabled)
{
    // True lets the save go on: there is nothing to compare while the check is off or a driver or
    // vehicle is still to be chosen.
    if (!enabled || IsDriverPlaceholder(driver) || IsVehiclePlaceholder(vehicle))
        return true;
    // A look-up that fails leaves the class or the permits empty: the permit counts as not
    // held and the warning says so.
    QString vehicleClass;
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Class FROM VehicleMaster WHERE Description = ") + SqlText(vehicle),
        rows);
    // Taken out now because the permit query below reuses the same result object.
    vehicleClass = rows.Value(1, 1);
    DriverPermits permits;
    const QString vendorId = GetVendorIdByName(driver);
    if (!vendorId.isEmpty()) {
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT ClassAPermit, ClassBPermit, ClassCPermit, ClassDPermit, "
                           "ClassAExpiry, ClassBExpiry, ClassCExpiry, ClassDExpiry "
                           "FROM VendorMaster WHERE VendorID = ")
                + SqlText(vendorId),
            rows);
        // The query lists the four held flags first and the four expiry dates after them, so for
        // the third class (k = 2) columns 3 and 7 are read. Keep the column order and these
        // offsets together.
        for (int k = 0; k < 4; ++k) {
            permits.held[k] = rows.Value(1, 1 + k);
            permits.expiry[k] = rows.Value(1, 5 + k);
        }
    }
    if (PermitInOrder(vehicleClass, permits, Today()))
        return true;
    MsgBox(MessageText(21) + QStringLiteral(": ") + driver + QLatin1Char(' ') + MessageText(192)
            + QStringLiteral("\r\n") + MessageText(193) + QLatin1Char(' ') + vehicleClass
            + QLatin1Char(' ') + MessageText(194) + QStringLiteral(" -- ") + vehicle,
        vbExclamation, MessageText(21).toUpper());
    return false;
}

// ---- The save step ----

SaveOutcome ValidateAndSaveReservation(EditorSaveValues& values, const SaveSettings& settings,
    const std::function<WriteTold(ReservationRow&)>& write)
{
    SaveOutcome out;
    // A reference, so times and placeholders filled in below reach the caller's values even when
    // the save is refused.
    ReservationRow& row = values.row;

    // The job ends an hour after its last trip's pickup: ended after its first, the vehicle
    // would look free while still out. The hour is added to the pickup as it will be kept: a
    // typed "9" ends at 10:00, not "10:9".
    QString pickup = row.txtPickupTime1;
    // Goes through the trips from the last to the first and stops at the first one with a time:
    // with pickups 1 and 3 filled, trip 3 sets the end. If no later trip has one, the first pickup
    // stands.
    for (const QString* later : { &row.txtPickupTime4, &row.txtPickupTime3, &row.txtPickupTime2 })
        if (!TrimLeft(*later).isEmpty()) {
            pickup = *later;
            break;
        }
    // The check works on a copy and also writes it as hh:mm, so it must run before the empty test
    // and before the hour is added. An end time the user typed is left alone.
    const bool defaulted = TrimLeft(row.FinalDismiss).isEmpty() && !CheckPickupTime(pickup)
        && !pickup.isEmpty();
    if (defaulted)
        row.FinalDismiss = DefaultDismiss(pickup);
    QString pickup12 = values.pickup12;
    if (TrimLeft(values.dismiss12).isEmpty()) {
        if (defaulted) {
            // The 12-hour boxes are filled from the end time just worked out, so both forms agree:
            // the part before the blank is the time and the part after it AM or PM.
            const QString shown = ConvertDBTimeToStandard(row.FinalDismiss, true);
            values.dismiss12 = shown.section(QLatin1Char(' '), 0, 0);
            values.amPm4 = shown.section(QLatin1Char(' '), 1, 1);
        } else if (!CheckPickupTime(pickup12, true)) {
            DefaultStandardDismiss(pickup12, values.amPm0, values.dismiss12, values.amPm4);
        }
    }

    // Tidies the first pickup in the row itself. It has to precede the required-field check, which
    // relies on blanks having been cleared, and the schedule check, which needs hh:mm.
    if (CheckPickupTime(row.txtPickupTime1)) {
        out.firstPickupRed = true;
        out.labelVisible = true;
        return out;
    }

    out.required = CheckRequiredFields(row);
    if (out.required.missing()) {
        out.labelVisible = true;
        return out;
    }

    // Runs after the end time has been filled in; without one, the job would be taken to end an
    // hour after its first pickup.
    const CheckResult conflicts
        = CheckScheduleConflicts({ row.EventDate, row.txtPickupTime1, row.FinalDismiss, row.ID,
                                     row.cboVehicleType, row.DriverID },
            settings.conflictIsError, settings.appDateFormat, settings.saveOverConflict);
    // Copied before the stop test, so the editor gets the caption whether or not the save goes on.
    out.captionChanged = conflicts.labelChanged;
    out.caption = conflicts.caption;
    out.labelVisible = conflicts.labelVisible;
    if (conflicts.stop)
        return out;

    if (!CheckOperatorPermit(row.cboVehicleType, row.DriverID, settings.permitValidation)) {
        out.labelVisible = true;
        return out;
    }
    // Hides a conflict warning the user has just agreed to save over.
    out.labelVisible = false;

    // The writer quotes every text once, so the names keep their apostrophes here.
    row.cboVehicleType = TrimLeft(row.cboVehicleType);
    // The required-field check has already filled in message 157, so this is reached only when
    // that message is blank. The placeholder tests know this English text as well.
    if (row.cboVehicleType.isEmpty())
        row.cboVehicleType = QStringLiteral("-- Vehicle --");
    row.DriverID = TrimLeft(row.DriverID);
    if (row.DriverID.isEmpty())
        row.DriverID = MessageText(148);

    // A caller may pass its own writer; without one the row goes to SaveReservation. Either way
    // the row has passed all the checks above.
    const WriteTold told = write ? write(row) : SaveReservation(row);
    if (!told.written()) {
        out.labelVisible = true;
        out.captionChanged = true;
        // A lost answer is not known to be saved or not: its words alone say so.
        if (told.notKnown())
            out.caption = told.told;
        else
            out.caption = QStringLiteral("The reservation was not saved: ")
                + (told.told.isEmpty() ? QStringLiteral("the data service refused it.")
                                       : told.told);
        return out;
    }
    out.saved = true;
    return out;
}

bool OfferConfirmationAfterSave(const QString& emailList, bool doNotPrompt)
{
    return !emailList.isEmpty() && !doNotPrompt;
}

QString MissingAccountQuestion(const QString& account)
{
    // The account fills both %1 places through the single arg call, so the question and the "Yes"
    // line name the same one.
    return QStringLiteral("The account \"%1\" is not on file: a reservation under it can be "
                          "settled but never invoiced, and its trip is missing from the "
                          "account's history.\n\nYes: make the account %1 now.\nNo: choose an "
                          "account on file.\nCancel: save nothing now.")
        .arg(account);
}

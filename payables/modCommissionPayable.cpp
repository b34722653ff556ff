/*
 * Adds up a driver's unpaid commission over a date range and turns it into a payable: stamped
 * trips, a ledger line and a payment header. The functions ending in SQL only build statement
 * texts; UnpaidCommissionTotal and WriteCommissionPayable send them. WriteCommissionPayable
 * settles the dates, the total and the payee first, then draws a payment number and commits all
 * writes as one WriteUnit, so that a failure leaves neither stamped trips without a payment nor a
 * payment without its trips. What is paid is the total of the trips actually stamped, not the
 * total read beforehand.
 */
#include "modCommissionPayable.h"

#include "globals.h"
#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "modMain.h"
#include "modNextNum.h"
#include "modPayables.h"
#include "modTQOnline.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vberror.h"

namespace {

// The total and the stamp share this condition, so that both mean the same trips. A trip counts as
// unpaid while its CommissionPaymentID is 0 or null, and BETWEEN includes both end days.
QString RangeConditions(const QString& driver, int fromNumber, int toNumber)
{
    return QStringLiteral("(Invoices.CommissionPaymentID = 0 or Invoices.CommissionPaymentID is "
                          "null) AND Invoices.DriverID = ")
        + SqlText(driver) + QStringLiteral(" AND Invoices.Date BETWEEN ")
        + QString::number(fromNumber) + QStringLiteral(" AND ") + QString::number(toNumber)
        + QStringLiteral(" AND Invoices.AccountID IN (SELECT AccountID FROM Accounts)");
}

// The one total of a query: the text as returned, false when no answer came.
bool ReadTotal(const QString& sql, QString* text)
{
    QueryResult result;
    GetOnlineRecords(gstrCompanyID, sql, result);
    // An answer cut off at the row limit is treated like no answer.
    if (LastOnlineStatus() != OnlineStatus::Done || result.IsRowLimit())
        return false;
    *text = result(1, 1);
    return true;
}

QString NotCreated(const QString& reason)
{
    return QStringLiteral("The payable was not created.\n\n") + reason;
}

} // namespace

std::optional<QString> UnpaidCommissionTotal(
    const CommissionRange& range, const QString& appDateFormat, const QDate& today)
{
    const CommissionDates dates = CommissionRangeDates(range, appDateFormat, today);
    QString total;
    // A range that is not made of dates gives no total either, without asking the service.
    if (!dates.ok
        || !ReadTotal(UnpaidCommissionSQL(range.driver, dates.fromNumber, dates.toNumber), &total))
        return std::nullopt;
    return total;
}

CommissionDates CommissionRangeDates(
    const CommissionRange& range, const QString& appDateFormat, const QDate& today)
{
    CommissionDates dates;
    // An empty From reaches back to 1990; 01/01 reads the same day first or month first.
    const QString from = range.fromBox.trimmed().isEmpty() ? QStringLiteral("01/01/1990")
                                                           : range.fromBox.trimmed();
    const QString to = range.toBox.trimmed().isEmpty() ? TodayInFormat(appDateFormat, today)
                                                       : range.toBox.trimmed();
    dates.fromNumber = CalendarDateNumber(from, appDateFormat);
    dates.toNumber = CalendarDateNumber(to, appDateFormat, &dates.toMonthFirst);
    // The message quotes the box as typed, and when both dates are wrong only From is named.
    if (dates.fromNumber == 0)
        dates.error = QStringLiteral("The from date \"%1\" is not a date.").arg(range.fromBox);
    else if (dates.toNumber == 0)
        dates.error = QStringLiteral("The to date \"%1\" is not a date.").arg(range.toBox);
    dates.ok = dates.error.isEmpty();
    return dates;
}

QString UnpaidCommissionSQL(const QString& driver, int fromNumber, int toNumber)
{
    return QStringLiteral("SELECT SUM(DriverCommission) as CommissionAmt FROM Invoices WHERE ")
        + RangeConditions(driver, fromNumber, toNumber);
}

// Stamping takes the trips out of RangeConditions, so a later run over the same range cannot pay
// them again.
QString CommissionStampSQL(int paymentId, const QString& driver, int fromNumber, int toNumber)
{
    return QStringLiteral("UPDATE Invoices SET CommissionPaymentID = ") + QString::number(paymentId)
        + QStringLiteral(" WHERE ") + RangeConditions(driver, fromNumber, toNumber);
}

// HAVING drops the row when the sum is null or 0, so the caller's guard for one row fails if no
// trip was stamped or there is nothing to pay.
QString StampedCommissionSQL(int paymentId)
{
    // Rounded to the cent: the sum of two-decimal amounts carries a binary residue, and the
    // header and the line get this value as it is.
    return QStringLiteral("SELECT Round(SUM(DriverCommission), 2) as CommissionAmt FROM Invoices "
                          "WHERE CommissionPaymentID = ")
        + QString::number(paymentId)
        + QStringLiteral(" HAVING Round(SUM(DriverCommission), 2) <> 0");
}

// The total goes into the statement unquoted, because the caller passes a placeholder that stands
// for a number.
QString CommissionLedgerSQL(
    int paymentId, const QString& total, const QString& payeeId, const QString& createdMonthFirst)
{
    return QStringLiteral("INSERT INTO APLedger (DocumentNumber, VendorInvoice, Description, "
                          "GrossAmt, Payee, Status, DateCreated, PaymentID)  VALUES (1, '', "
                          "'Commission', ")
        + total + QStringLiteral(", ") + SqlText(payeeId) + QStringLiteral(", 'A', ")
        + SqlText(createdMonthFirst) + QStringLiteral(", ") + QString::number(paymentId)
        + QStringLiteral(")");
}

// Inserting by SELECT with NOT EXISTS adds no row when the number is already taken, which the
// caller's guard for one row detects. The notes carry the boxes as typed, so an empty box stays
// empty there although the range used a date for it.
QString CommissionHeaderSQL(int paymentId, const QString& total, const Payee& payee,
    const CommissionRange& range, const QDate& today, const QString& openStatus)
{
    const QString n = QString::number(paymentId);
    return QStringLiteral("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentDate, "
                          "Notes, PaymentStatus, ChequeNumber, PayeeName) SELECT ")
        + n + QStringLiteral(", ") + SqlText(payee.id) + QStringLiteral(", ") + total
        + QStringLiteral(", ") + SqlDateText(today) + QStringLiteral(", ")
        + SqlText(QStringLiteral("Vendor Services ") + range.fromBox + QStringLiteral(" - ")
            + range.toBox)
        + QStringLiteral(", ") + SqlText(openStatus) + QStringLiteral(", 0, ")
        + SqlText(payee.name)
        + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM PaymentsHeader WHERE PaymentID = ") + n
        + QStringLiteral(")");
}

CommissionOutcome WriteCommissionPayable(const CommissionRange& range, const QString& appDateFormat,
    const QDate& today, const QString& openStatus)
{
    CommissionOutcome outcome;
    const CommissionDates dates = CommissionRangeDates(range, appDateFormat, today);
    if (!dates.ok) {
        outcome.error = NotCreated(dates.error);
        return outcome;
    }
    QString total;
    if (!ReadTotal(UnpaidCommissionSQL(range.driver, dates.fromNumber, dates.toNumber), &total)) {
        outcome.error = NotCreated(PaymentServiceReason());
        return outcome;
    }
    // SUM over no trips is null, which arrives as an empty text; commissions that cancel out give
    // 0. Both end here, before a number is drawn.
    if (total.isEmpty() || LeadingNumber(total) == 0) {
        outcome.kind = CommissionOutcome::NothingToPay;
        return outcome;
    }
    // The payee before the number: not "no such vendor" on no answer, which would write the
    // payment without its payee.
    const std::optional<Payee> payee = FindPayee(range.driver);
    if (!payee) {
        outcome.error = NotCreated(PaymentServiceReason());
        return outcome;
    }
    // Drawn as late as possible: the earlier returns have no number to give back.
    try {
        outcome.paymentId = NextPaymentNum();
    } catch (const VbError& e) {
        outcome.error = NotCreated(e.displayText());
        return outcome;
    }
    const int n = outcome.paymentId;
    // One unit: the trips stamped, the total of what was stamped (none or 0: nothing is
    // written), the line and the header of that total under a number no payment holds yet.
    WriteUnit unit;
    // The stamp has to come first, since the sum after it finds its trips by this payment number.
    // If another station has meanwhile paid 40 of a total of 100, only the remaining 60 are
    // stamped and paid.
    unit.add(CommissionStampSQL(n, range.driver, dates.fromNumber, dates.toNumber));
    const int sum = unit.guard(StampedCommissionSQL(n), 1, QStringLiteral("something to pay"));
    // With sum 1 this makes the text {{1}}, the placeholder through which the later statements
    // take the guard's result.
    const QString stamped = QStringLiteral("{{%1}}").arg(sum);
    // The line is dated the day it is made, as its payment is: a range that ends later (or
    // earlier) is the period it pays, which the header's notes name.
    unit.add(CommissionLedgerSQL(
        n, stamped, payee->id, today.toString(QStringLiteral("MM/dd/yyyy"))));
    unit.guard(CommissionHeaderSQL(n, stamped, *payee, range, today, openStatus), 1,
        QStringLiteral("payment number %1 free").arg(n));
    switch (unit.commit()) {
    case WriteUnit::Outcome::Done:
        outcome.kind = CommissionOutcome::Created;
        outcome.totalText = unit.value(sum);
        return outcome;
    case WriteUnit::Outcome::GuardFailed:
        // There are two guards, so a failure that is not the sum's is the header's: the number was
        // taken.
        if (unit.failedGuard() == sum) {
            // Another station took the trips first: the number goes back if no one took one
            // since.
            GiveBackPaymentNum(n);
            outcome.kind = CommissionOutcome::NothingToPay;
            return outcome;
        }
        // The number is not given back here, because a payment already holds it.
        outcome.error = NotCreated(QStringLiteral("Payment number %1 is held by a payment "
                                                  "already: the payment number counter is "
                                                  "behind the payments.")
                                       .arg(n));
        return outcome;
    // Without an answer the unit may or may not have been written, so the number is kept and the
    // user is told to look for the payment.
    case WriteUnit::Outcome::NoAnswer:
        outcome.error
            = UnitOutcomeText(unit, QStringLiteral("payment %1").arg(n), QStringLiteral("written"),
                QStringLiteral("Look for it in the payments once the service answers."));
        return outcome;
    default:
        GiveBackPaymentNum(n);
        outcome.error
            = UnitOutcomeText(unit, QStringLiteral("payment %1").arg(n), QStringLiteral("written"));
        return outcome;
    }
}

#include "modCommissionPayable.h"

#include "globals.h"
#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "modMain.h"
#include "modNextNum.h"
#include "modPayables.h"
#include "modTQOnline.h"
#include "sqltext.h"
#include "vberror.h"

namespace {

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
    if (LastOnlineStatus() != OnlineStatus::Done || result.IsRowLimit())
        return false;
    *text = result(1, 1);
    return true;
}

} // namespace

std::optional<QString> UnpaidCommissionTotal(
    const CommissionRange& range, const QString& appDateFormat, const QDate& today)
{
    const CommissionDates dates = CommissionRangeDates(range, appDateFormat, today);
    QString total;
    if (!dates.ok
        || !ReadTotal(UnpaidCommissionSQL(range.driver, dates.fromNumber, dates.toNumber), &total))
        return std::nullopt;
    return total;
}

CommissionDates CommissionRangeDates(
    const CommissionRange& range, const QString& appDateFormat, const QDate& today)
{
    CommissionDates dates;
    const QString from = range.fromBox.trimmed().isEmpty() ? QStringLiteral("01/01/1990")
                                                           : range.fromBox.trimmed();
    const QString to = range.toBox.trimmed().isEmpty() ? TodayInFormat(appDateFormat, today)
                                                       : range.toBox.trimmed();
    dates.fromNumber = DateTextToNumber(from, appDateFormat);
    dates.toNumber = DateTextToNumber(to, appDateFormat, &dates.toMonthFirst);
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

QString CommissionStampSQL(int paymentId, const QString& driver, int fromNumber, int toNumber)
{
    return QStringLiteral("UPDATE Invoices SET CommissionPaymentID = ") + QString::number(paymentId)
        + QStringLiteral(" WHERE ") + RangeConditions(driver, fromNumber, toNumber);
}

QString StampedCommissionSQL(int paymentId)
{
    return QStringLiteral("SELECT SUM(DriverCommission) as CommissionAmt FROM Invoices WHERE "
                          "CommissionPaymentID = ")
        + QString::number(paymentId);
}

QString CommissionLedgerSQL(
    int paymentId, double total, const QString& payeeId, const QString& toMonthFirst)
{
    return QStringLiteral("INSERT INTO APLedger (DocumentNumber, VendorInvoice, Description, "
                          "GrossAmt, Payee, Status, DateCreated, PaymentID)  VALUES (1, '', "
                          "'Commission', ")
        + SqlNumber(total) + QStringLiteral(", ") + SqlText(payeeId) + QStringLiteral(", 'A', ")
        + SqlText(toMonthFirst) + QStringLiteral(", ") + QString::number(paymentId)
        + QStringLiteral(")");
}

QString CommissionHeaderSQL(int paymentId, double total, const QString& payeeId,
    const CommissionRange& range, const QDate& today, const QString& openStatus)
{
    return QStringLiteral("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentDate, "
                          "Notes, PaymentStatus, ChequeNumber, PayeeName) VALUES (")
        + QString::number(paymentId) + QStringLiteral(", ") + SqlText(payeeId)
        + QStringLiteral(", ") + SqlNumber(total) + QStringLiteral(", ") + SqlDateText(today)
        + QStringLiteral(", ")
        + SqlText(QStringLiteral("Vendor Services ") + range.fromBox + QStringLiteral(" - ")
            + range.toBox)
        + QStringLiteral(", ") + SqlText(openStatus) + QStringLiteral(", 0, ")
        + SqlText(range.driver) + QStringLiteral(")");
}

CommissionOutcome WriteCommissionPayable(const CommissionRange& range, const QString& appDateFormat,
    const QDate& today, const QString& openStatus)
{
    CommissionOutcome outcome;
    const CommissionDates dates = CommissionRangeDates(range, appDateFormat, today);
    if (!dates.ok) {
        outcome.error = dates.error;
        return outcome;
    }
    QString total;
    if (!ReadTotal(UnpaidCommissionSQL(range.driver, dates.fromNumber, dates.toNumber), &total)) {
        outcome.error = PaymentServiceReason();
        return outcome;
    }
    if (total.isEmpty() || LeadingNumber(total) == 0) {
        outcome.kind = CommissionOutcome::NothingToPay;
        return outcome;
    }
    try {
        outcome.paymentId = NextPaymentNum();
    } catch (const VbError& e) {
        outcome.error = e.displayText();
        return outcome;
    }
    const int n = outcome.paymentId;
    // Undoes what a failed step left; the reason of the first failure is kept.
    const auto fail = [&](const QStringList& undo) {
        outcome.kind = CommissionOutcome::Failed;
        outcome.error = PaymentServiceReason();
        QString undoError;
        if (!RunPaymentStatements(undo, &undoError))
            outcome.error += QStringLiteral("\n\nThe trips still carry payment number %1: "
                                            "create the payable again once the data service "
                                            "answers, or free them by deleting payment %1.")
                                 .arg(n);
        return outcome;
    };
    const QStringList release { ReleaseTripsSQL(n) };
    ExecuteOnlineSQL(
        gstrCompanyID, CommissionStampSQL(n, range.driver, dates.fromNumber, dates.toNumber));
    if (LastOnlineStatus() != OnlineStatus::Done)
        return fail(release);
    if (!ReadTotal(StampedCommissionSQL(n), &total))
        return fail(release);
    const double amount = LeadingNumber(total);
    if (total.isEmpty() || amount == 0) {
        QString error;
        if (!RunPaymentStatements(release, &error))
            return fail(release);
        // Another station took the trips first: the number goes back if no one took one since.
        GiveBackPaymentNum(n);
        outcome.kind = CommissionOutcome::NothingToPay;
        return outcome;
    }
    outcome.totalText = total;
    const QString payee = GetVendorIdByName(range.driver);
    // Not "no such vendor": a ledger line without its payee would be written.
    if (gastrQueryResult.IsNoAnswer())
        return fail(release);
    const QString ledgerDelete
        = QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + QString::number(n);
    ExecuteOnlineSQL(gstrCompanyID, CommissionLedgerSQL(n, amount, payee, dates.toMonthFirst));
    if (LastOnlineStatus() != OnlineStatus::Done)
        return fail({ ledgerDelete, ReleaseTripsSQL(n) });
    ExecuteOnlineSQL(
        gstrCompanyID, CommissionHeaderSQL(n, amount, payee, range, today, openStatus));
    if (LastOnlineStatus() != OnlineStatus::Done)
        return fail(
            { QStringLiteral("DELETE FROM PaymentsHeader WHERE PaymentID = ") + QString::number(n),
                ledgerDelete, ReleaseTripsSQL(n) });
    outcome.kind = CommissionOutcome::Created;
    return outcome;
}

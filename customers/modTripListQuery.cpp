/*
 * Builds the one SELECT behind the trips list from filter texts as typed. Dates are reduced to
 * digits or replaced by an open end, number filters are parsed and written out again, and the
 * account is quoted, so each filter is made fit for SQL before it is joined in. The statement is
 * only returned here, not run.
 */
#include "modTripListQuery.h"

#include "recordversion.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QLocale>
#include <cmath>

namespace {

// The dates go into the statement bare, so only digits may pass.
QString DateNumberOr(const QString& text, const QString& fallback)
{
    // Surrounding blanks are dropped, but one other character rejects the whole text: " 20240105 "
    // gives 20240105, "2024-01-05" gives the fallback.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return fallback;
    return trimmed;
}

// " AND <column> = <value>" for a filter that reads as a number, else nothing.
QString NumberCondition(const char* column, const QString& text)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> value = vb::CDbl(text);
    // An infinite or undefined value would be written as a word and break the statement.
    if (!value || !std::isfinite(*value))
        return {};
    // Format 'f' avoids an exponent, so "1e3" is written as 1000. The column name is inserted as
    // it is and must be a fixed name from the code.
    return QStringLiteral(" AND %1 = %2")
        .arg(QLatin1String(column), QString::number(*value, 'f', QLocale::FloatingPointShortest));
}

} // namespace

QString BuildTripListQuery(const QString& dateFrom, const QString& accountId, const QString& dateTo,
    const QString& orderNum, const QString& invoiceNum, QString* dateFromOut, QString* dateToOut)
{
    const QString from = DateNumberOr(dateFrom, QStringLiteral("19000101"));
    const QString to = DateNumberOr(dateTo, QStringLiteral("99999999"));
    if (dateFromOut)
        *dateFromOut = from;
    if (dateToOut)
        *dateToOut = to;

    // This condition is always present, so every later filter can start with " AND".
    QString numbers = QStringLiteral("OrderNum > 0 ");
    numbers += NumberCondition("OrderNum", orderNum);
    numbers += NumberCondition("InvoiceNum", invoiceNum);

    // DriverID is selected twice on purpose of position: dropping either one would shift the
    // columns after it.
    QString sql = QStringLiteral(
        "SELECT I.OrderNum, I.DriverID, I.Passenger, I.InvoiceNum, I.Date, A.AccountID as Acct, "
        "A.LastName as LN, A.FirstName as FN, "
        "I.Region, I.DismissTime, I.Amount, I.MiscAmount, I.AmtPaid, I.AmtOutstanding, "
        "I.UserDefinedAmount2, I.PaidYN, I.DriverID, ")
        + RecordVersionJoinedSql() + QStringLiteral(" FROM Invoices as I, Accounts as A")
        + RecordVersionJoinSql(QStringLiteral("Invoices"), QStringLiteral("CStr(I.OrderNum)"))
        + QStringLiteral("WHERE ");
    sql += numbers;
    // Both ends of the date range are included. A trip whose account has no row in Accounts does
    // not appear.
    sql += QStringLiteral(" AND I.AccountID = A.AccountID AND I.Date between ") + from
        + QStringLiteral(" and ") + to;
    if (accountId.isEmpty())
        sql += QStringLiteral(" ORDER BY I.Date, I.PickupTime, I.OrderNum");
    else
        sql += QStringLiteral(" AND I.AccountID = ") + SqlText(accountId)
            + QStringLiteral(" ORDER BY I.Date, I.PickupTime, I.OrderNum");
    return sql;
}

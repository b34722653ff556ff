/*
 * Lists, looks up and deletes payments through the online data service. A payee's name is resolved
 * to a vendor by FindPayee, whose id then filters the payment list. A delete reads the stored
 * status, sends the statements of DeletePaymentSQL as one guarded unit, and reads the header again
 * before it reports success. The outcome of the latest request is state shared by the whole
 * client, so it has to be examined before the next request is sent.
 */
#include "modPayables.h"

#include "globals.h"
#include "modMain.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"

#include <QComboBox>

QString PaymentListSQL(int paymentId, bool byPayee, const QString& payeeId, int showPrinted)
{
    QString sql = QStringLiteral(
        "SELECT P.PaymentID, P.Payee, P.PayeeName as [Name], P.Amount, P.ChequeNumber as "
        "[Cheque #], P.PaymentDate as [Chq Date], P.Notes as [Memo], P.PaymentStatus, "
        "Nz(P.ChangeCount, 0) as [Count] FROM "
        "PaymentsHeader as P LEFT OUTER JOIN VendorMaster as A ");
    // Both branches end inside a WHERE, so the filters below can simply add " AND ...".
    sql += showPrinted == 1
        ? QStringLiteral("ON P.Payee = A.VendorID WHERE PaymentID > 0 ")
        : QStringLiteral("ON P.Payee = A.VendorID WHERE P.PaymentStatus not in ('Printed', "
                         "'Voided') ");
    if (paymentId != 0)
        sql += QStringLiteral(" AND P.PaymentID = ") + QString::number(paymentId);
    if (byPayee)
        sql += QStringLiteral(" AND P.Payee = ") + SqlText(payeeId);
    return sql + QStringLiteral(" ORDER BY P.ChequeNumber, P.PaymentID");
}

// When FindPayee gets no answer the filter is an empty payee too, so a failed lookup does not turn
// into a list of everyone's payments.
QString BuildPaymentListQuery(int paymentId, const QString& payeeName, int showPrinted)
{
    const bool byPayee = !payeeName.isEmpty();
    return PaymentListSQL(paymentId, byPayee,
        byPayee ? FindPayee(payeeName).value_or(Payee {}).id : QString(), showPrinted);
}

// The text ends in its WHERE condition because DeletePaymentSQL appends a further AND to it.
QString ReleaseTripsSQL(int paymentId)
{
    return QStringLiteral(
               "UPDATE Invoices SET CommissionPaymentID = 0 WHERE CommissionPaymentID = ")
        + QString::number(paymentId);
}

// The order is fixed: DeletePayment takes the first statement as the guard and adds the rest
// behind it. The header goes last because the conditions of the others look at it. "Deleting" is
// not among the statuses the claim refuses, so an interrupted delete can be claimed again.
QStringList DeletePaymentSQL(int paymentId)
{
    const QString n = QString::number(paymentId);
    // The claim shuts out a print on another station (it refuses a payment being deleted),
    // so no cheque is printed once a line is gone or a trip freed. The rest runs only while
    // the claim holds, or on what a header already deleted left behind.
    const QString claimed
        = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PaymentsHeader WHERE PaymentID = ") + n
        + QStringLiteral(" AND (PaymentStatus IS NULL OR PaymentStatus <> '")
        + QLatin1String(kPaymentDeleting) + QStringLiteral("'))");
    // NULL NOT IN (...) is not true in SQL, so a header without a status needs its own test to be
    // claimed.
    return { QStringLiteral("UPDATE PaymentsHeader SET PaymentStatus = '")
            + QLatin1String(kPaymentDeleting) + QStringLiteral("' WHERE PaymentID = ") + n
            + QStringLiteral(" AND (PaymentStatus IS NULL OR PaymentStatus NOT IN ('Printed', "
                             "'Voided'))"),
        QStringLiteral("DELETE FROM PaymentsDetail WHERE PaymentID = ") + n + claimed,
        QStringLiteral("DELETE FROM APLedger WHERE PaymentID = ") + n + claimed,
        ReleaseTripsSQL(paymentId) + claimed,
        QStringLiteral("DELETE FROM PaymentsHeader WHERE PaymentID = ") + n + claimed };
}

// Reads the client's latest outcome, so call it directly after the request that failed; another
// request in between would replace the reason.
QString PaymentServiceReason()
{
    return NoOnlineAnswer() ? ServiceUnreachableText() : LastOnlineError();
}

// A company of "Northline" with the person Ann Lee gives "Northline", but "Ann Lee" when the type
// is E. A company of blanks counts as none.
QString ChequePayeeName(const QString& company, const QString& firstName, const QString& lastName,
    const QString& searchType)
{
    const QString firm = company.trimmed();
    if (!firm.isEmpty() && searchType.trimmed() != QLatin1String("E"))
        return firm;
    return firstName + QLatin1Char(' ') + lastName;
}

namespace {

// PayeeNameOfRow and FindPayee read these columns by position, the VendorID first; keep the order.
const QString kPayeeColumns
    = QStringLiteral("SELECT VendorID, Company, FirstName, LastName, SearchType FROM VendorMaster");

QString PayeeNameOfRow(const QueryResult& rows, int r)
{
    return ChequePayeeName(rows(r, 2), rows(r, 3), rows(r, 4), rows(r, 5));
}

} // namespace

// The service returns every vendor whose company or person has the name, and the loops below
// choose among them. Callers must tell nothing (no usable answer) from a Payee with an empty id
// (answered, no such vendor).
std::optional<Payee> FindPayee(const QString& name)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        kPayeeColumns + QStringLiteral(" WHERE Company = ") + SqlText(name)
            + QStringLiteral(" OR FirstName & ' ' & LastName = ") + SqlText(name)
            + QStringLiteral(" ORDER BY VendorID"),
        rows);
    // A result flagged with the row limit is not used, since the wanted vendor might not be in it.
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit())
        return std::nullopt;
    if (rows.IsNoRows())
        return Payee { QString(), name };
    // A vendor's company name before a person's name that happens to be the same text.
    int found = 0;
    // The match is exact, case included. Rows come by VendorID, so of several vendors with the
    // same name the first in that order is taken.
    for (int r = 1; r <= rows.Rows() && !found; ++r)
        if (PayeeNameOfRow(rows, r) == name)
            found = r;
    // A vendor with company "Northline" and person Ann Lee is found here by "Ann Lee", and the
    // name returned is still "Northline", the one for the cheque.
    for (int r = 1; r <= rows.Rows() && !found; ++r)
        if (rows(r, 3) + QLatin1Char(' ') + rows(r, 4) == name)
            found = r;
    if (!found)
        return Payee { QString(), name };
    return Payee { rows(found, 1), PayeeNameOfRow(rows, found) };
}

// Without a usable answer the list is left as it was. Names are added to what the list already
// holds; it is not cleared first.
void FillPayees(QComboBox* list)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, kPayeeColumns, rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsNoRows() || rows.IsRowLimit())
        return;
    QStringList names;
    for (int r = 1; r <= rows.Rows(); ++r)
        names << PayeeNameOfRow(rows, r);
    // Sorting ignores case but removing duplicates does not: "ACME" and "Acme" both stay, next to
    // each other.
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    list->addItems(names);
    list->setCurrentIndex(0);
}

QString DeletePaymentQuestion()
{
    return QStringLiteral("Are you sure you want to delete this payment and all its details?");
}

namespace {

// The claim of a delete from a list: only while the payment is as the list read it.
QString ClaimAsListed(const QString& claim, qint64 listedCount)
{
    // A negative count means the caller had no list to compare with, so the status alone decides.
    if (listedCount < 0)
        return claim;
    return claim + QStringLiteral(" AND Nz(ChangeCount, 0) = ") + QString::number(listedCount);
}

// What a payment listed with listedCount holds now, when another station changed it since.
QString ChangedSinceListed(int paymentId, qint64 listedCount)
{
    // Called after a guard failed, to find the reason. An empty text means that no change of the
    // count could be shown (no answer, no row, no listed count, or the same count), and the caller
    // then uses its own words.
    QueryResult now;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Amount, PaymentStatus, Nz(ChangeCount, 0) FROM PaymentsHeader "
                       "WHERE PaymentID = ")
            + QString::number(paymentId),
        now);
    if (LastOnlineStatus() != OnlineStatus::Done || !now.HasRows()
        || listedCount < 0 || vb::Val(now(1, 3)) == double(listedCount))
        return {};
    const QString status = now(1, 2).trimmed();
    return QStringLiteral("it was changed on another station since the list was read (now %1%2). "
                          "Nothing was written; the list is read again.")
        .arg(money::FormattedWithZero(vb::Val(now(1, 1))),
            status.isEmpty() ? QString() : QStringLiteral(", ") + status);
}

} // namespace

// The status read first only serves to give the clerk a precise refusal; the guard tests it again
// inside the unit, because another station can print the cheque between the two.
PaymentDelete DeletePayment(int paymentId, qint64 listedCount)
{
    PaymentDelete out;
    out.title = MessageText(21);
    // The list may be older than the row: the stored status decides.
    QueryResult stored;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT PaymentStatus, PaymentID FROM PaymentsHeader WHERE PaymentID = ")
            + QString::number(paymentId),
        stored);
    QString error;
    if (LastOnlineStatus() != OnlineStatus::Done) {
        error = PaymentServiceReason();
    } else {
        const QString status = stored(1, 1).trimmed();
        if (status == QLatin1String(kPaymentVoided)) {
            out.message = MessageText(116);
            out.title = MessageText(117);
            out.buttons = vbOKOnly;
            return out;
        }
        if (status == QLatin1String(kPaymentPrinted)) {
            out.message = QStringLiteral("The cheque of payment %1 was printed: void the payment "
                                         "instead of deleting it.")
                              .arg(paymentId);
            out.title = MessageText(117);
            out.buttons = vbOKOnly;
            return out;
        }
        const QStringList statements = DeletePaymentSQL(paymentId);
        WriteUnit unit;
        // The header is gone, so there is nothing to claim: the guard expects 0 rows, and the unit
        // only clears lines and trips that still carry the number.
        if (stored.IsNoRows()) {
            // What a header already deleted left behind, only while no payment of the number
            // is stored again.
            unit.guard(QStringLiteral("SELECT PaymentID FROM PaymentsHeader WHERE PaymentID = ")
                    + QString::number(paymentId),
                0, QStringLiteral("no payment %1").arg(paymentId));
        } else {
            // The claim must change exactly 1 row. With a listed count of 3, a payment now at 4
            // gives 0 rows, and the guard stops the unit.
            unit.guard(ClaimAsListed(statements.first(), listedCount), 1,
                QStringLiteral("payment %1 neither printed nor voided").arg(paymentId));
        }
        for (const QString& sql : statements.mid(1))
            unit.add(sql);
        switch (unit.commit()) {
        case WriteUnit::Outcome::Done:
            // Done says the unit went through, not that the header is gone, so success is reported
            // only once the number is no longer found.
            GetOnlineRecords(gstrCompanyID,
                QStringLiteral("SELECT PaymentID FROM PaymentsHeader WHERE PaymentID = ")
                    + QString::number(paymentId),
                stored);
            if (LastOnlineStatus() == OnlineStatus::Done && stored.IsNoRows()) {
                out.deleted = true;
                return out;
            }
            error = LastOnlineStatus() == OnlineStatus::Done
                ? QStringLiteral("it was printed or voided on another station meanwhile")
                : PaymentServiceReason();
            break;
        case WriteUnit::Outcome::GuardFailed:
            // This sends a request of its own. Only a shown change sets changed, which makes the
            // window read its list again.
            error = ChangedSinceListed(paymentId, listedCount);
            out.changed = !error.isEmpty();
            if (error.isEmpty())
                error = QStringLiteral("it was printed, voided or stored again on another station "
                                       "meanwhile");
            break;
        default:
            // For other outcomes, such as no answer, the unit's own words tell what is known; the
            // title and buttons set at the start stay.
            out.message = UnitOutcomeText(
                unit, QStringLiteral("payment %1").arg(paymentId), QStringLiteral("deleted"));
            return out;
        }
    }
    // The error goes in last, so a percent sign within it is not taken for a placeholder.
    out.message = QStringLiteral("Payment %1 was not deleted.\n\n%2").arg(paymentId).arg(error);
    return out;
}

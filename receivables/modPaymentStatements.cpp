/*
 * Builds the SQL texts that book a payment on an invoice, void a receipt and follow card sales
 * under way; it runs none of them. A plan is stored in the receipt's PendingBooking, its steps are
 * put on the trips one by one, and the text is then moved on or emptied. Most updates repeat in
 * their WHERE what was read before, such as the booking text or a trip's AmtPaid, so a row that
 * has changed since is simply not matched. The caller must therefore look at the number of rows
 * changed to know whether a statement took effect.
 */
#include "modPaymentStatements.h"

#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modMessages.h"
#include "modRegions.h"
#include "recordversion.h"
#include "money.h"
#include "sqltext.h"
#include "tripcolumns.h"
#include "vbruntime.h"

#include <QStringList>

namespace {

// The invoice's receipt: its own, or one taken on a trip of it before it was invoiced.
QString ReceiptKey(qint32 invoiceNum, qint32 receiptNum)
{
    // Opens the WHERE clause, so whatever is appended to it must begin with " AND". The owners
    // condition is what lets a receipt taken on a trip before invoicing be found by the invoice.
    return QStringLiteral(" WHERE ReceiptNum = %1 AND ").arg(receiptNum)
        + ReceiptOwnersSql(invoiceNum);
}

QString TripKey(qint32 invoiceNum, qint32 orderNum)
{
    return QStringLiteral(" WHERE InvoiceNum = %1 AND OrderNum = %2").arg(invoiceNum).arg(orderNum);
}

// The receipt still holds exactly this booking: a write of a booking that another station
// has carried on since is refused.
QString HeldBy(qint32 invoiceNum, qint32 receiptNum, const QString& booking)
{
    // A self-contained test for updates of other tables, such as trips or accounts. On the
    // receipt's own row StillHoldsCondition does the same comparison directly.
    return QStringLiteral("EXISTS (SELECT 1 FROM ARReceipts") + ReceiptKey(invoiceNum, receiptNum)
        + QStringLiteral(" AND PendingBooking = ") + SqlText(booking) + QLatin1Char(')');
}

// A booking that holds steps: one per invoice at a time.
// A card void's claim holds no steps: the receipt stays booked in full until the void; nor
// does a card sale not yet answered.
const QLatin1String kHoldsSteps("PendingBooking <> '' AND PendingBooking NOT LIKE 'NEW:%' AND "
                                "PendingBooking NOT LIKE 'CLAIM:%' AND PendingBooking NOT LIKE "
                                "'SALE:%'");

// The surcharge line as the trip save writes it, already on the invoice.
TripRow SurchargeRow(const QString& accountId, qint64 cents, qint32 invoiceDate)
{
    // The line is born settled: AmtPaid equals the amount and AmtOutstanding is 0. OpenTripsSQL,
    // which wants AmtOutstanding other than 0, therefore passes it by, and no later payment is
    // spread on it.
    TripRow row = SystemTripRow();
    row.Date = invoiceDate;
    row.AccountID = accountId;
    row.PickupTime = row.DismissTime = QStringLiteral("23:59");
    // The line carries the exact surcharge, its total too.
    row.Amount = row.TotalAmount = float(money::Amount(cents));
    row.RegionRate = row.AmtPaid = money::SqlLiteral(cents);
    row.AmtOutstanding = QStringLiteral("0");
    row.PaidYN = MessageText(142);
    row.LocationFrom = MessageText(342);
    row.Region = QString::fromLatin1(kDefaultRegion);
    row.GratuityPC = QStringLiteral("0");
    row.TaxAmount = row.OtherAmount1 = row.OtherAmount2 = QStringLiteral("0");
    row.UserDefinedAmount1 = 1;
    // InvoiceDateSQL takes the invoice's date as the largest UserDefinedAmount2 of its trips, so
    // the new line must carry the same date as the others.
    row.UserDefinedAmount2 = invoiceDate;
    return row;
}

} // namespace

namespace {

// The receipt's give-back rows, standing (a whole void marks them voided with it).
QString GiveBacksOf(qint32 invoiceNum, qint32 receiptNum)
{
    // The owners condition names G's column because the rows are read in subqueries inside a
    // SELECT on the same table; the alias tells the give-back rows from the receipt being read.
    return GiveBackRowsSql(
        ReceiptOwnersSql(invoiceNum, QStringLiteral("G.InvoiceNum")), receiptNum);
}

// No give-back row is voided or claimed itself: its receipt is.
const QLatin1String kNoGiveBack(" AND (Voided IS NULL OR Voided NOT LIKE 'RETURN %')");

} // namespace

// The give-back rows are added, so they hold negative amounts: a receipt of 100.00 with rows of
// -30.00 reads as 70.00. Sum over no rows is Null, and Null would make the whole result Null,
// hence the IIf around each sum. The last column tells how many give-back rows stand.
QString ReceiptReadSQL(qint32 invoiceNum, qint32 receiptNum)
{
    // What it stands for: its amount and credit less what was given back of it.
    const QString giveBacks = GiveBacksOf(invoiceNum, receiptNum);
    return QStringLiteral("SELECT ReceiptNum, ROUND(Amount + IIf((SELECT Sum(G.Amount)%1) Is Null, "
                          "0, (SELECT Sum(G.Amount)%1)), 2), Voided, PendingBooking, ApprovalCode, "
                          "ROUND(IIf(CreditBooked Is Null, 0, CreditBooked) + IIf((SELECT "
                          "Sum(G.CreditBooked)%1) Is Null, 0, (SELECT Sum(G.CreditBooked)%1)), 2), ")
               .arg(giveBacks)
        + RecordVersionSql(QStringLiteral("ARReceipts"), RecordKey(receiptNum))
        + QStringLiteral(", (SELECT Count(*)%1)").arg(giveBacks)
        + QStringLiteral(" FROM ARReceipts") + ReceiptKey(invoiceNum, receiptNum);
}

QString PendingSalesSQL(qint32 invoiceNum)
{
    // The prefix is the word EncodeBooking writes for a sale. In LIKE patterns within such texts
    // the percent sign is followed by a quote and not a digit, so arg() leaves it alone.
    return QStringLiteral("SELECT ReceiptNum, Amount, ReceiptDate FROM ARReceipts WHERE "
                          "InvoiceNum = %1 AND PendingBooking LIKE 'SALE:%' ORDER BY ReceiptNum")
        .arg(invoiceNum);
}

// Writes the approved amount and the reference and changes the booking from the sale's text to the
// next one in a single update, so the receipt is never seen approved but still a sale. If the
// sale's text has changed meanwhile, nothing is written.
QString SaleApprovedSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount,
    const QString& reference, const QString& cardText, const QString& expiryText,
    const QString& from, const QString& to)
{
    // A null card text leaves both card columns as they are; an empty text that is not null still
    // overwrites them.
    const QString card = cardText.isNull() ? QString()
                                           : QStringLiteral(", CreditCardNumber = ")
            + SqlText(ProtectReservationCard(cardText)) + QStringLiteral(", CreditCardExpiryMMYY = ")
            + SqlText(ProtectReservationCard(expiryText));
    return QStringLiteral("UPDATE ARReceipts SET Amount = ") + money::SqlLiteral(amount)
        + QStringLiteral(", ApprovalCode = ") + SqlText(reference) + card
        + QStringLiteral(", PendingBooking = ") + SqlText(to) + ReceiptKey(invoiceNum, receiptNum)
        + StillHoldsCondition(from);
}

// Any sale text will do here, whoever holds it, but a receipt that has moved on from SALE is not
// deleted. SaleRemovedSQL is the stricter form that wants the exact text.
QString SaleEndedSQL(qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral("DELETE FROM ARReceipts") + ReceiptKey(invoiceNum, receiptNum)
        + QStringLiteral(" AND PendingBooking LIKE 'SALE:%'");
}

// The order is the one SpreadPayment relies on to fill the oldest trips first; OrderNum settles
// ties so that repeated reads give the same plan. The test is "<> 0" and not "> 0" so that
// negative credit lines are read too.
QString OpenTripsSQL(qint32 invoiceNum)
{
    return QStringLiteral(
        "SELECT OrderNum, %1 as AmtOut, AccountID, AmtPaid FROM Invoices WHERE InvoiceNum = %2 "
        "AND AmtOutstanding <> 0 ORDER BY Date, PickupTime, OrderNum")
        .arg(TripGrossSql())
        .arg(invoiceNum);
}

namespace {

QString PaidTripsOf(qint32 invoiceNum)
{
    return QStringLiteral(
        "SELECT OrderNum, AmtPaid FROM Invoices WHERE InvoiceNum = %1 AND AmtPaid > 0")
        .arg(invoiceNum);
}

} // namespace

// Newest trips come first, so SpreadVoid takes the money back from the end of the invoice.
// UserDefinedAmount5 holds just the last receipt that paid on a trip: one part-paid by receipt 4
// and completed by receipt 5 is found for 5 only.
QString ReceiptPaidTripsSQL(qint32 invoiceNum, qint32 receiptNum)
{
    return PaidTripsOf(invoiceNum)
        + QStringLiteral(
            " AND UserDefinedAmount5 = %1 ORDER BY Date DESC, PickupTime DESC, OrderNum DESC")
              .arg(receiptNum);
}

// Takes in the paid trips of the invoice whichever receipt paid them, oldest first.
QString PaidTripsSQL(qint32 invoiceNum)
{
    return PaidTripsOf(invoiceNum) + QStringLiteral(" ORDER BY Date, OrderNum");
}

// Needs at least one step, since the numbers go into an IN list. UserDefinedAmount5 is read along
// with AmtPaid because a payment's step writes both.
QString StepTripsSQL(qint32 invoiceNum, const QList<BookingStep>& steps)
{
    QStringList orders;
    for (const BookingStep& s : steps)
        orders << QString::number(s.orderNum);
    return QStringLiteral("SELECT OrderNum, AmtPaid, UserDefinedAmount5 FROM Invoices WHERE "
                          "InvoiceNum = %1 AND OrderNum IN (%2)")
        .arg(invoiceNum)
        .arg(orders.join(QStringLiteral(", ")));
}

// Starts from the amount stored in the plan and not from the trip's present one, so a resumed
// booking works out the same result. Before "20.00" and 1500 cents give 3500 when paying and 500
// when voiding.
qint64 StepPaidAfter(const BookingStep& step, bool paying)
{
    const qint64 before = money::CentsOf(step.before);
    return paying ? before + step.cents : before - step.cents;
}

// The trip must still hold the AmtPaid of the plan. A part payment of 15.00 on 20.00 writes 35.00,
// so running the same step again finds no trip with 20.00 and adds nothing twice. This is what
// lets a booking that was cut off be resumed.
QString BookingStepSQL(qint32 invoiceNum, qint32 receiptNum, const BookingStep& s, bool paying,
    const QString& reference, const QString& booking)
{
    QString set;
    if (paying) {
        // A trip paid in full gets a plain 0 as outstanding, so no rounding residue can keep it
        // open. A part payment lowers the column instead.
        set = QStringLiteral(
            "PaidYN = '%1', AmtPaid = %2, AmtOutstanding = %3, UserDefinedRef6 = %4, "
            "UserDefinedAmount5 = %5")
                  .arg(s.whole ? QStringLiteral("FULL") : QStringLiteral("PARTIAL"),
                      money::SqlLiteral(StepPaidAfter(s, true)),
                      s.whole ? QStringLiteral("0")
                              : QStringLiteral("ROUND(AmtOutstanding - %1, 2)")
                                    .arg(money::SqlLiteral(s.cents)),
                      SqlText(reference))
                  .arg(receiptNum);
    } else {
        // A trip lowered only in part keeps its reference and receipt number, so
        // ReceiptPaidTripsSQL still finds it for that receipt.
        set = QStringLiteral(
            "PaidYN = '%1', AmtPaid = %2, AmtOutstanding = ROUND(AmtOutstanding + %3, 2)")
                  .arg(s.whole ? QStringLiteral("NIL") : QStringLiteral("PARTIAL"),
                      money::SqlLiteral(StepPaidAfter(s, false)), money::SqlLiteral(s.cents));
        // A trip given back whole no longer carries the payment's trail.
        if (s.whole)
            set += QStringLiteral(", UserDefinedRef6 = ' ', UserDefinedAmount5 = 0");
    }
    // With a booking given, the receipt must also still hold that text; an empty one leaves the
    // trip's AmtPaid as the only guard.
    return QStringLiteral("UPDATE Invoices SET ") + set + TripKey(invoiceNum, s.orderNum)
        + QStringLiteral(" AND ") + SqlStillHolds(QStringLiteral("AmtPaid"), vb::Val(s.before))
        + (booking.isEmpty() ? QString()
                             : QStringLiteral(" AND ") + HeldBy(invoiceNum, receiptNum, booking));
}

// Begins with " AND" to follow ReceiptKey. The comparison is on the complete text, so a change in
// any field of the booking, the settled amount included, makes it fail.
QString StillHoldsCondition(const QString& booking)
{
    return QStringLiteral(" AND PendingBooking = ") + SqlText(booking);
}

// Receipts that are new, claimed or waiting for a card answer don't stand in the way; only those
// with steps do. A Null PendingBooking doesn't either, as a comparison with Null is not true.
QString NoOtherHolderCondition(qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ARReceipts WHERE InvoiceNum = %1 AND "
                          "ReceiptNum <> %2 AND ")
               .arg(invoiceNum)
               .arg(receiptNum)
        + kHoldsSteps + QLatin1Char(')');
}

// Without a claim the receipt must have nothing pending; with one it must hold exactly that claim.
// The IS NULL tests are needed because "Voided <> 'VOIDED'" alone would leave out every receipt
// whose Voided is Null.
QString VoidableCondition(qint32 invoiceNum, qint32 receiptNum, const QString& claim)
{
    const QString held = claim.isEmpty()
        ? QStringLiteral(" AND (PendingBooking IS NULL OR PendingBooking = '')")
        : StillHoldsCondition(claim);
    return held + QStringLiteral(" AND (Voided IS NULL OR Voided <> 'VOIDED')") + kNoGiveBack
        + NoOtherHolderCondition(invoiceNum, receiptNum);
}

// Two stations may try at once: the first write fills PendingBooking, and the second then matches
// no row. Another receipt's steps don't prevent the claim; they are checked when VoidReceiptSQL
// runs.
QString ClaimReceiptSQL(qint32 invoiceNum, qint32 receiptNum, const QString& claim)
{
    return QStringLiteral("UPDATE ARReceipts SET PendingBooking = ") + SqlText(claim)
        + ReceiptKey(invoiceNum, receiptNum)
        + QStringLiteral(" AND (PendingBooking IS NULL OR PendingBooking = '') AND (Voided IS "
                         "NULL OR Voided <> 'VOIDED')")
        + kNoGiveBack;
}

// Finds the receipt that makes NoOtherHolderCondition fail. Both use the same test and must stay
// in step, or a refusal could not be explained.
QString StepHolderSQL(qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral(
               "SELECT ReceiptNum FROM ARReceipts WHERE InvoiceNum = %1 AND ReceiptNum <> %2 AND ")
               .arg(invoiceNum)
               .arg(receiptNum)
        + kHoldsSteps;
}

// Unlike the test for steps this includes NEW receipts, as nothing of theirs has been spread yet.
// Sales and claims are left out: the one is no receipt so far, the other is already booked.
QString UnbookedReceiptsSQL(qint32 invoiceNum)
{
    return QStringLiteral(
        "SELECT ReceiptNum, Amount, PendingBooking FROM ARReceipts WHERE InvoiceNum = %1 AND "
        "PendingBooking <> '' AND PendingBooking NOT LIKE 'CLAIM:%' AND PendingBooking NOT LIKE "
        "'SALE:%' ORDER BY ReceiptNum")
        .arg(invoiceNum);
}

// The condition goes straight after the receipt's key and so must be empty or begin with " AND".
// With steps, the plan is stored only if no trip has moved: for trips 12 and 15, a payment
// elsewhere on 15 makes the inner SELECT find it, and the receipt stays as it was. Test and write
// are one statement, so there is no gap between them.
QString StorePlanSQL(qint32 invoiceNum, qint32 receiptNum, const QString& plan,
    const QString& condition, const QList<BookingStep>& steps)
{
    QString sql = QStringLiteral("UPDATE ARReceipts SET PendingBooking = ") + SqlText(plan)
        + ReceiptKey(invoiceNum, receiptNum) + condition;
    if (steps.isEmpty())
        return sql;
    // Every trip of the steps still holds the AmtPaid that the steps were planned on.
    QStringList changed;
    for (const BookingStep& s : steps)
        changed << QStringLiteral("(OrderNum = %1 AND NOT %2)")
                       .arg(s.orderNum)
                       .arg(SqlStillHolds(QStringLiteral("AmtPaid"), vb::Val(s.before)));
    return sql
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Invoices WHERE InvoiceNum = %1 AND (")
              .arg(invoiceNum)
        + changed.join(QStringLiteral(" OR ")) + QStringLiteral("))");
}

// Of two stations carrying on the same booking only one can make the change, because the other no
// longer finds the old text. An empty new text ends the booking, as DecodeBooking reads it as
// Done.
QString AdvanceBookingSQL(
    qint32 invoiceNum, qint32 receiptNum, const QString& from, const QString& to)
{
    return QStringLiteral("UPDATE ARReceipts SET PendingBooking = ") + SqlText(to)
        + ReceiptKey(invoiceNum, receiptNum) + StillHoldsCondition(from);
}

QString CreditOverpaymentSQL(qint32 invoiceNum, qint32 receiptNum, const QString& accountId,
    qint64 amount, const QString& before, const QString& booking)
{
    return QStringLiteral("UPDATE Accounts SET AccountCredit = IIf(AccountCredit Is Null, 0, "
                          "AccountCredit) + ")
        + money::SqlLiteral(amount) + QStringLiteral(" WHERE AccountID = ") + SqlText(accountId)
        + QStringLiteral(" AND ") + SqlStillHolds(QStringLiteral("AccountCredit"), vb::Val(before))
        + QStringLiteral(" AND ") + HeldBy(invoiceNum, receiptNum, booking);
}

namespace {

// Starts at FROM so that one text serves both the condition and the query below. A credit step
// rests on the account's credit as read, and a second step on the same account would change it
// underneath. The receipts looked at are therefore those of all invoices with a trip of this
// account, less the receipt itself.
QString OtherCreditSteps(const QString& accountId, qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral(
               "FROM ARReceipts WHERE PendingBooking LIKE 'CREDIT:%' AND NOT (InvoiceNum = %1 "
               "AND ReceiptNum = %2) AND InvoiceNum IN (SELECT InvoiceNum FROM Invoices WHERE "
               "InvoiceNum > 0 AND AccountID = ")
               .arg(invoiceNum)
               .arg(receiptNum)
        + SqlText(accountId) + QLatin1Char(')');
}

} // namespace

QString NoOtherCreditStepCondition(const QString& accountId, qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 ")
        + OtherCreditSteps(accountId, invoiceNum, receiptNum) + QLatin1Char(')');
}

// Names the receipts that NoOtherCreditStepCondition refuses for, so that their credit steps can
// be dealt with first.
QString OtherCreditStepSQL(const QString& accountId, qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral("SELECT InvoiceNum, ReceiptNum ")
        + OtherCreditSteps(accountId, invoiceNum, receiptNum);
}

// Ties a write on a receipt to the account's credit as it was read, so a credit step is not
// recorded on an amount that has already changed.
QString CreditStillHoldsCondition(const QString& accountId, const QString& before)
{
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM Accounts WHERE AccountID = ")
        + SqlText(accountId) + QStringLiteral(" AND ")
        + SqlStillHolds(QStringLiteral("AccountCredit"), vb::Val(before)) + QLatin1Char(')');
}

// Closes a void that ran in steps. Setting the mark and emptying the booking together means a
// cut-off leaves either the finished void or the booking still to be resumed.
QString MarkVoidedSQL(qint32 invoiceNum, qint32 receiptNum, const QString& booking)
{
    return QStringLiteral("UPDATE ARReceipts SET Voided = 'VOIDED', PendingBooking = ''")
        + ReceiptKey(invoiceNum, receiptNum) + StillHoldsCondition(booking);
}

// Max gives one row even if the invoice has no trips, with Null as the account; where trips carry
// several accounts it picks the highest.
QString SurplusAccountSQL(qint32 invoiceNum)
{
    return QStringLiteral("SELECT Max(AccountID) FROM Invoices WHERE InvoiceNum = %1")
        .arg(invoiceNum);
}

QString InvoiceDateSQL(qint32 invoiceNum)
{
    return QStringLiteral(
               "SELECT MAX(UserDefinedAmount2) as INVDAT FROM Invoices WHERE InvoiceNum = ")
        + QString::number(invoiceNum);
}

QString SurchargeLineSQL(qint32 invoiceNum, const QString& accountId, qint64 cents,
    qint32 invoiceDate, qint32 orderNum, qint32 receiptNum, const QString& booking)
{
    TripRow row = SurchargeRow(accountId, cents, invoiceDate);
    // The line carries the receipt that made it, so that the receipt's whole void takes it
    // away again.
    if (receiptNum != 0) {
        row.UserDefinedAmount5 = receiptNum;
        row.UserDefinedRef6 = QString::fromLatin1(kSurchargeMark);
    }
    // The receipt's booking guards the insert only when there is both a receipt and a booking.
    // With receipt number 0 the line is written without that guard and without the surcharge mark.
    return TripInsertOnceSQL(row, orderNum, invoiceNum,
        receiptNum == 0 || booking.isEmpty() ? QString() : HeldBy(invoiceNum, receiptNum, booking));
}

// The receipt number alone would not do, because BookingStepSQL writes it on ordinary trips as
// well. The mark in UserDefinedRef6 tells the line the receipt made from the trips it paid.
QString ReceiptSurchargeLinesSQL(qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral("SELECT OrderNum, AmtPaid FROM Invoices WHERE InvoiceNum = %1 AND "
                          "UserDefinedAmount5 = %2 AND UserDefinedRef6 = '%3'")
        .arg(invoiceNum)
        .arg(receiptNum)
        .arg(QLatin1String(kSurchargeMark));
}

// The mark is tested again here so that an ordinary trip under this number is not deleted, and the
// AmtPaid read before must still stand. It is passed in cents and turned into an amount for the
// comparison.
QString SurchargeLineDeleteSQL(qint32 invoiceNum, qint32 orderNum, qint64 paidRead)
{
    return QStringLiteral("DELETE FROM Invoices") + TripKey(invoiceNum, orderNum)
        + QStringLiteral(" AND UserDefinedRef6 = '%1' AND ").arg(QLatin1String(kSurchargeMark))
        + SqlStillHolds(QStringLiteral("AmtPaid"), money::Amount(paidRead));
}

namespace {

// Uses the same test for open as OpenTripsSQL, so the guards count the very trips that were read
// for the payment.
QString OpenTripRows(qint32 invoiceNum)
{
    return QStringLiteral(
        "SELECT OrderNum FROM Invoices WHERE InvoiceNum = %1 AND AmtOutstanding <> 0")
        .arg(invoiceNum);
}

QString PendingSaleRowsOf(qint32 invoiceNum, qint32 receiptNum, const QString& what)
{
    return QStringLiteral("SELECT %1 FROM ARReceipts WHERE InvoiceNum = %2 AND ReceiptNum <> %3 "
                          "AND PendingBooking LIKE 'SALE:%'")
        .arg(what)
        .arg(invoiceNum)
        .arg(receiptNum);
}

// " AND ReceiptNum IN (...)" of the receipts named, none when not known.
QString ReceiptsAmong(const std::optional<QList<qint32>>& receipts)
{
    // An empty list adds no restriction, just like an unknown one. Where empty must mean that no
    // sale counts, the caller has to settle it first, as PendingSalesAsReadGuards does.
    if (!receipts || receipts->isEmpty())
        return {};
    QStringList numbers;
    for (qint32 receipt : *receipts)
        numbers << QString::number(receipt);
    return QStringLiteral(" AND ReceiptNum IN (%1)").arg(numbers.join(QStringLiteral(", ")));
}

} // namespace

// Each guard pairs a query with the number of rows it should find. The first wants no open trip
// besides those read as they were, the second wants all of those still there. If trips 12 and 15
// were read, a newly opened 18 shows up in the first, while 12 paid off elsewhere leaves the
// second with one row instead of two.
QList<UnitGuard> OpenTripsAsReadGuards(qint32 invoiceNum, const QList<TripAsRead>& trips)
{
    // When nothing was open at the reading, nothing may be open now.
    if (trips.isEmpty())
        return { { OpenTripRows(invoiceNum), 0 } };
    QStringList read;
    // The gross too: a trip's charges edited elsewhere change what is open as much as a payment.
    for (const TripAsRead& t : trips)
        read << QStringLiteral("(OrderNum = %1 AND %2 AND %3)")
                    .arg(t.orderNum)
                    .arg(SqlStillHolds(QStringLiteral("AmtPaid"), vb::Val(t.paid)),
                        SqlStillHolds(TripGrossSql(), vb::Val(t.gross)));
    const QString any = read.join(QStringLiteral(" OR "));
    return { { OpenTripRows(invoiceNum) + QStringLiteral(" AND NOT (") + any + u')', 0 },
        { OpenTripRows(invoiceNum) + QStringLiteral(" AND (") + any + u')', int(trips.size()) } };
}

QString PendingSaleRowsSQL(
    qint32 invoiceNum, qint32 receiptNum, const std::optional<QList<qint32>>& behind)
{
    return PendingSaleRowsOf(invoiceNum, receiptNum, QStringLiteral("ReceiptNum, Amount"))
        + ReceiptsAmong(behind) + QStringLiteral(" ORDER BY ReceiptNum");
}

// Works like the trip guards: no further sale among those that count, and each one read still
// pending. With sales 31 and 32 read, an answer to 31 leaves one row where two are expected.
QList<UnitGuard> PendingSalesAsReadGuards(qint32 invoiceNum, qint32 receiptNum,
    const QList<qint32>& sales, const std::optional<QList<qint32>>& behind)
{
    // A sale recorded behind no other has nothing to wait for, so there is nothing to guard.
    if (behind && behind->isEmpty())
        return {};
    const QString rows = PendingSaleRowsOf(invoiceNum, receiptNum, QStringLiteral("ReceiptNum"))
        + ReceiptsAmong(behind);
    if (sales.isEmpty())
        return { { rows, 0 } };
    QStringList numbers;
    for (qint32 sale : sales)
        numbers << QString::number(sale);
    const QString list = numbers.join(QStringLiteral(", "));
    return { { rows + QStringLiteral(" AND ReceiptNum NOT IN (%1)").arg(list), 0 },
        { rows + QStringLiteral(" AND ReceiptNum IN (%1)").arg(list), int(sales.size()) } };
}

// Turns the plain insert into one that can be repeated: "(A, B) VALUES (1, 2)" becomes "(A, B)
// SELECT 1, 2 WHERE NOT EXISTS (...)". A second run finds the receipt and inserts nothing.
QString ReceiptInsertOnceSQL(qint32 invoiceNum, qint32 receiptNum, qint64 amount,
    const QString& reference, const QString& cardText, const QString& expiryText,
    const QString& booking)
{
    QString sql = ReceiptInsertSQL(
        invoiceNum, receiptNum, amount, reference, cardText, expiryText, booking);
    // The first match is the statement's own, since the column list comes before any value, so the
    // same words inside a reference are not touched. It relies on ReceiptInsertSQL writing exactly
    // this spacing.
    const qsizetype values = sql.indexOf(QLatin1String(") VALUES ("));
    // The 10 is the length of the text searched for; the two must be changed together.
    sql.replace(values, 10, QStringLiteral(") SELECT "));
    // Drops the bracket that closed the VALUES list, which has to be the last character of the
    // statement.
    sql.chop(1);
    return sql + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ARReceipts")
        + ReceiptKey(invoiceNum, receiptNum) + u')';
}

// Has no guard on the earlier credit, unlike CreditOverpaymentSQL, so each run adds the amount
// again. Repeats must be prevented by whatever it is run with.
QString CreditAddSQL(const QString& accountId, qint64 cents)
{
    return QStringLiteral("UPDATE Accounts SET AccountCredit = IIf(AccountCredit Is Null, 0, "
                          "AccountCredit) + ")
        + money::SqlLiteral(cents) + QStringLiteral(" WHERE AccountID = ") + SqlText(accountId);
}

// Voids a receipt in one statement, without a stored plan of steps. The same update empties the
// claim, so the receipt is not left both voided and held.
QString VoidReceiptSQL(qint32 invoiceNum, qint32 receiptNum, const QString& claim)
{
    return QStringLiteral("UPDATE ARReceipts SET Voided = 'VOIDED', PendingBooking = ''")
        + ReceiptKey(invoiceNum, receiptNum) + VoidableCondition(invoiceNum, receiptNum, claim);
}

// VoidableCondition keeps give-back rows from being voided by themselves, so this statement marks
// them along with their receipt. They are found by the mark that carries the receipt's number.
QString GiveBacksVoidedSQL(qint32 invoiceNum, qint32 receiptNum)
{
    return QStringLiteral("UPDATE ARReceipts SET Voided = 'VOIDED' WHERE ")
        + ReceiptOwnersSql(invoiceNum) + QStringLiteral(" AND Voided = ")
        + SqlText(GiveBackMark(receiptNum));
}

// Checks the same conditions as the void but leaves Voided alone, for a receipt that goes on
// standing after its claim is released.
QString ReceiptFreedSQL(qint32 invoiceNum, qint32 receiptNum, const QString& claim)
{
    return QStringLiteral("UPDATE ARReceipts SET PendingBooking = ''")
        + ReceiptKey(invoiceNum, receiptNum) + VoidableCondition(invoiceNum, receiptNum, claim);
}

// Sets the column and does not add to it, so a repeat leaves the same value.
QString ReceiptCreditSQL(qint32 invoiceNum, qint32 receiptNum, qint64 cents)
{
    return QStringLiteral("UPDATE ARReceipts SET CreditBooked = ") + money::SqlLiteral(cents)
        + ReceiptKey(invoiceNum, receiptNum);
}

// The credit must cover the amount, with half a cent of tolerance for floating values: 15.00 can
// be taken from 15.00 but not from 14.99. A Null credit fails the comparison and stays Null.
QString CreditTakenBackSQL(const QString& accountId, qint64 cents)
{
    return QStringLiteral("UPDATE Accounts SET AccountCredit = ROUND(AccountCredit - ")
        + money::SqlLiteral(cents) + QStringLiteral(", 2) WHERE AccountID = ") + SqlText(accountId)
        + QStringLiteral(" AND AccountCredit > ") + money::SqlLiteral(cents)
        + QStringLiteral(" - 0.005");
}

namespace {

// Standing receipts less their credit, less the trips' AmtPaid, over the invoice's trips;
// the receipts taken on its trips before it was invoiced count with its own.
QString BooksGap(qint32 invoiceNum)
{
    return BooksGapOf(ReceiptOwnersSql(invoiceNum));
}

} // namespace

// Example: receipts of 100.00 of which 10.00 went to credit, against trips paid 90.00, give a gap
// of 0.
QString BooksGapSQL(qint32 invoiceNum)
{
    // An aggregate without GROUP BY: one row, an invoice without trips too.
    return QStringLiteral("SELECT ROUND(%1, 2) FROM Invoices WHERE InvoiceNum = %2")
        .arg(BooksGap(invoiceNum))
        .arg(invoiceNum);
}

QString BooksHoldSQL(qint32 invoiceNum, int gapStatement, qint64 changeCents)
{
    return QStringLiteral("SELECT Count(*) FROM Invoices WHERE InvoiceNum = %1 HAVING "
                          "Abs(%2 - ({{%3}} + %4)) < 0.005")
        .arg(invoiceNum)
        .arg(BooksGap(invoiceNum))
        .arg(gapStatement)
        .arg(money::SqlLiteral(changeCents));
}

QString SaleRemovedSQL(qint32 invoiceNum, qint32 receiptNum, const QString& sale)
{
    // A claim sits on a receipt that is already booked, so only its text is emptied. A sale has no
    // receipt behind it yet, so its row goes altogether.
    if (sale.startsWith(QLatin1String("CLAIM:")))
        return AdvanceBookingSQL(invoiceNum, receiptNum, sale, QString());
    return QStringLiteral("DELETE FROM ARReceipts") + ReceiptKey(invoiceNum, receiptNum)
        + StillHoldsCondition(sale);
}

// With an invoice number it lists the card work on that invoice whichever station holds it; with 0
// it lists the given station's work on all invoices. ServiceTime() comes with each row, the same
// clock StationSignSQL writes to SignAt.
QString CardWorkSQL(qint32 invoiceNum, const QString& station)
{
    // "PendingBooking > ''" as the index of the bookings under way has it, so that a station's
    // own work is looked for among those only.
    QString sql = QStringLiteral("SELECT InvoiceNum, ReceiptNum, Amount, PendingBooking, "
                                 "ServiceTime() FROM ARReceipts WHERE PendingBooking > '' AND "
                                 "(PendingBooking LIKE 'SALE:%' OR PendingBooking LIKE 'CLAIM:%')");
    // The station is searched for between colons, as HolderText writes it, so one whose name
    // merely contains the other's is not matched. Texts without a holder are found only through
    // their invoice.
    if (invoiceNum != 0)
        sql += QStringLiteral(" AND InvoiceNum = %1").arg(invoiceNum);
    else
        sql += QStringLiteral(" AND PendingBooking LIKE ") + SqlText(QStringLiteral("%:") + station + QStringLiteral(":%"));
    return sql + QStringLiteral(" ORDER BY InvoiceNum, ReceiptNum");
}

// Inserts a station once. If the number is already there the row stays untouched, also when the
// fingerprint or host name differs.
QString StationKnownSQL(const QString& station, const QString& fingerprint, const QString& host)
{
    return QStringLiteral("INSERT INTO Stations (StationID, Fingerprint, HostName, SignAt) SELECT ")
        + SqlText(station) + QStringLiteral(", ") + SqlText(fingerprint) + QStringLiteral(", ")
        + SqlText(host)
        + QStringLiteral(", ServiceTime() WHERE NOT EXISTS (SELECT 1 FROM Stations WHERE "
                         "StationID = ")
        + SqlText(station) + u')';
}

// Renews the station's sign of life, but only if the stored fingerprint is its own; under another
// one no row changes.
QString StationSignSQL(
    const QString& station, const QString& fingerprint, const QList<HeldCardWork>& holding)
{
    QString sql = QStringLiteral("UPDATE Stations SET SignAt = ServiceTime() WHERE StationID = ")
        + SqlText(station) + QStringLiteral(" AND Fingerprint = ") + SqlText(fingerprint);
    // With work named, at least one of those bookings must still be held under the same text. If
    // all have been taken over or finished, the sign is not renewed and the changed row count
    // shows it.
    if (holding.isEmpty())
        return sql;
    QStringList held;
    for (const HeldCardWork& work : holding)
        held << HeldBy(work.invoiceNum, work.receiptNum, work.text);
    return sql + QStringLiteral(" AND (") + held.join(QStringLiteral(" OR ")) + u')';
}

// Needs at least one station for the IN list. A station that is not known has no row in the
// answer, which differs from one with an old sign.
QString StationSignsSQL(const QStringList& stations)
{
    QStringList names;
    for (const QString& station : stations)
        names << SqlText(station);
    return QStringLiteral("SELECT StationID, SignAt FROM Stations WHERE StationID IN (")
        + names.join(QStringLiteral(", ")) + u')';
}

#include "modInvoices.h"

#include "creditlinebooks.h"
#include "globals.h"
#include "modCreditCardPayment.h"
#include "modMain.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "money.h"
#include "recordversion.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vberror.h"
#include "vbruntime.h"

#include <utility>

qint32 lngCrtAcctReservNum = 0;
qint32 lngCrtAcctReservRelated = 0;
SeenRow lngCrtAcctReservListed;

namespace {

// "column = value" pairs in table order.
using Assignments = QList<std::pair<QString, QString>>;

QString Int(qint64 value)
{
    return QString::number(value);
}

// A box text as the number at its start: no text from a box reaches the SQL as it is.
QString Leading(const QString& text)
{
    return SqlNumber(vb::Val(text));
}

// Columns 1 to 53 without OrderNum (inserted at its place by the callers).
Assignments TripValues(const TripRow& row)
{
    auto single = [](float value) { return vb::CStrSingle(value); };
    return {
        { QStringLiteral("[Date]"), Int(row.Date) },
        { QStringLiteral("AccountID"), SqlText(row.AccountID) },
        { QStringLiteral("PickupTime"), SqlText(row.PickupTime) },
        { QStringLiteral("DismissTime"), SqlText(row.DismissTime) },
        { QStringLiteral("Amount"), single(row.Amount) },
        { QStringLiteral("Stop"), single(row.Stop) },
        { QStringLiteral("Waiting"), single(row.Waiting) },
        { QStringLiteral("Toll"), single(row.Toll) },
        { QStringLiteral("PhoneUse"), single(row.PhoneUse) },
        { QStringLiteral("Gratuity"), single(row.Gratuity) },
        { QStringLiteral("MiscAmount"), single(row.MiscAmount) },
        { QStringLiteral("TotalAmount"), single(row.TotalAmount) },
        { QStringLiteral("LocationFrom"), SqlText(row.LocationFrom) },
        { QStringLiteral("LocationTo"), SqlText(row.LocationTo) },
        { QStringLiteral("Passenger"), SqlText(row.Passenger) },
        { QStringLiteral("PaidYN"), SqlText(row.PaidYN) },
        { QStringLiteral("AmtPaid"), Leading(row.AmtPaid) },
        { QStringLiteral("AmtOutstanding"), Leading(row.AmtOutstanding) },
        { QStringLiteral("Region"), SqlText(row.Region) },
        { QStringLiteral("GratuityPC"), Leading(row.GratuityPC) },
        { QStringLiteral("RegionRate"), Leading(row.RegionRate) },
        { QStringLiteral("FlatRateYN"), Int(row.FlatRateYN) },
        { QStringLiteral("Notes"), SqlText(row.Notes) },
        { QStringLiteral("OrderStatus"), SqlText(row.OrderStatus) },
        { QStringLiteral("VehicleID"), SqlText(row.VehicleID) },
        { QStringLiteral("DriverID"), SqlText(row.DriverID) },
        { QStringLiteral("DriverCommission"), SqlNumber(row.DriverCommission) },
        { QStringLiteral("AmtEndorsed"), Int(row.AmtEndorsed) },
        { QStringLiteral("UserDefinedAmount1"), Int(row.UserDefinedAmount1) },
        { QStringLiteral("UserDefinedAmount2"), Int(row.UserDefinedAmount2) },
        { QStringLiteral("UserDefinedAmount3"), Int(row.UserDefinedAmount3) },
        { QStringLiteral("UserDefinedAmount4"), Int(row.UserDefinedAmount4) },
        { QStringLiteral("UserDefinedAmount5"), Int(row.UserDefinedAmount5) },
        { QStringLiteral("UserDefinedRef1"), SqlText(row.UserDefinedRef1) },
        { QStringLiteral("UserDefinedRef2"), SqlText(row.UserDefinedRef2) },
        { QStringLiteral("UserDefinedRef3"), SqlText(row.UserDefinedRef3) },
        { QStringLiteral("UserDefinedRef4"), SqlText(row.UserDefinedRef4) },
        { QStringLiteral("UserDefinedRef5"), SqlText(row.UserDefinedRef5) },
        { QStringLiteral("UserDefinedRef6"), SqlText(row.UserDefinedRef6) },
        { QStringLiteral("UserDefinedRef7"), SqlText(row.UserDefinedRef7) },
        { QStringLiteral("UserDefinedRef8"), SqlText(row.UserDefinedRef8) },
        { QStringLiteral("UserDefinedRef9"), SqlText(row.UserDefinedRef9) },
        { QStringLiteral("UserDefinedRef10"), SqlText(row.UserDefinedRef10) },
        { QStringLiteral("UserDefinedRef11"), SqlText(row.UserDefinedRef11) },
        { QStringLiteral("UserDefinedRef12"), SqlText(row.UserDefinedRef12) },
        { QStringLiteral("UserDefinedRef13"), SqlText(row.UserDefinedRef13) },
        { QStringLiteral("UserDefinedRef14"), SqlText(row.UserDefinedRef14) },
        { QStringLiteral("UserDefinedRef15"),
            SqlText(ProtectTripCard(row.CardNumber, row.CardExpiry)) },
        { QStringLiteral("OrderedBy"), SqlText(row.OrderedBy) },
        { QStringLiteral("TaxAmount"), Leading(row.TaxAmount) },
        { QStringLiteral("OtherAmount1"), Leading(row.OtherAmount1) },
        { QStringLiteral("OtherAmount2"), Leading(row.OtherAmount2) },
    };
}

qsizetype IndexOf(const Assignments& values, QStringView column)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i].first == column)
            return i;
    return -1;
}

QString SetList(const Assignments& set)
{
    QStringList pairs;
    for (const auto& [column, value] : set)
        pairs << column + QStringLiteral(" = ") + value;
    return pairs.join(QStringLiteral(", "));
}

QString Where(qint32 orderNum)
{
    return QStringLiteral(" WHERE OrderNum = ") + Int(orderNum);
}

// The reason of a failed request, for the callers' messages.
QString Failure(const QString& what)
{
    return what + QStringLiteral(": ") + OnlineFailureReason();
}

bool Answered()
{
    return LastOnlineStatus() == OnlineStatus::Done;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// One column of an account; "" when there is no such account. Every row request of the
// client empties gastrQueryResult, and the editor still reads it afterwards.
QString AccountValue(const QString& column, const QString& accountId, bool* answered)
{
    const QueryResult kept = gastrQueryResult;
    QueryResult table;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Accounts WHERE AccountID = ")
            + SqlText(accountId),
        table);
    gastrQueryResult = kept;
    if (answered)
        *answered = !table.IsNoAnswer();
    return table.HasRows() ? table.Value(1, 1) : QString();
}

} // namespace

QString StoredChoice(const QString& shown, const QString& placeholder)
{
    return shown == placeholder || vb::Trim(shown).isEmpty() ? QString() : shown;
}

TripRow SystemTripRow()
{
    TripRow row;
    row.FlatRateYN = 1;
    for (QString* text : { &row.UserDefinedRef6, &row.UserDefinedRef10, &row.UserDefinedRef11,
             &row.UserDefinedRef12, &row.UserDefinedRef13, &row.UserDefinedRef14, &row.OrderedBy })
        text->clear();
    return row;
}

QString ProtectTripCard(const QString& number, const QString& expiry)
{
    return ProtectReservationCard(ReservationCardClear(number, expiry));
}

TripCard ReadTripCard(const QString& stored)
{
    const QString clear = ReadReservationCardField(stored);
    return { vb::Trim(clear.left(kCardNumberWidth)), clear.mid(kCardNumberWidth) };
}

QString TripInsertSQL(const TripRow& row, qint32 orderNum)
{
    return TripInsertSQL(row, Int(orderNum));
}

QString TripInsertSQL(const TripRow& row, const QString& orderNumSql)
{
    Assignments values = TripValues(row);
    values.insert(IndexOf(values, u"Region"), { QStringLiteral("OrderNum"), orderNumSql });
    return SqlInsert(QStringLiteral("Invoices"), values);
}

QString TripInsertOnceSQL(
    const TripRow& row, qint32 orderNum, qint32 invoiceNum, const QString& condition)
{
    Assignments values = TripValues(row);
    values.insert(IndexOf(values, u"Region"), { QStringLiteral("OrderNum"), Int(orderNum) });
    values.append({ QStringLiteral("InvoiceNum"), Int(invoiceNum) });
    QStringList columns;
    QStringList texts;
    for (const auto& [column, value] : values) {
        columns << column;
        texts << value;
    }
    return QStringLiteral("INSERT INTO Invoices (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") SELECT ") + texts.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Invoices") + Where(orderNum)
        + QLatin1Char(')')
        + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
}

QStringList TripRewriteSQL(const TripRow& row, qint32 orderNum, const TripOpened* opened)
{
    Assignments all = TripValues(row);
    Assignments places;
    for (const char* column : { "LocationFrom", "LocationTo", "Passenger" })
        places.append(all.takeAt(IndexOf(all, QString::fromLatin1(column))));
    // The payments of the receivables keep their receipt and reference on the row.
    all.removeAt(IndexOf(all, u"UserDefinedAmount5"));
    all.removeAt(IndexOf(all, u"UserDefinedRef6"));
    all.insert(IndexOf(all, u"Region"), { QStringLiteral("OrderNum"), Int(orderNum) });
    for (const char* column : { "RegionRate", "FlatRateYN" }) {
        auto& value = all[IndexOf(all, QString::fromLatin1(column))].second;
        value = SqlText(value);
    }
    QString where = Where(orderNum);
    if (opened)
        where += QStringLiteral(" AND ")
            + SqlStillHolds(QStringLiteral("AmtPaid"), vb::Val(opened->amtPaid))
            + QStringLiteral(" AND ")
            + SqlStillHolds(QStringLiteral("InvoiceNum"), vb::Val(opened->invoiceNum));
    return { QStringLiteral("UPDATE Invoices SET ") + SetList(all) + where,
        QStringLiteral("UPDATE Invoices SET ") + SetList(places) + Where(orderNum) };
}

namespace {

// The settled reservation's statement: its account, the link, 'Y' and the status.
QString MarkConvertedSQL(qint32 reservationId, qint32 orderNum, const QString& account)
{
    return QStringLiteral("UPDATE Reservations SET AccountID = ") + account
        + QStringLiteral(", RelatedOrderNum = ") + Int(orderNum)
        + QStringLiteral(", ConvertedToOrderYN = 'Y', UserDefinedRef11 = ")
        + SqlText(MessageText(326)) + QStringLiteral(" WHERE ID = ") + Int(reservationId);
}

// The reservation still names the trip it named when read; an import leaves no trip as NULL.
QString RelatedAsRead(qint32 related)
{
    return related == 0
        ? QStringLiteral(" AND (RelatedOrderNum = 0 OR RelatedOrderNum IS NULL)")
        : QStringLiteral(" AND RelatedOrderNum = ") + Int(related);
}

// A trip unit's outcome in the clerk's words; what the editor holds is kept either way.
QString TripUnitText(const WriteUnit& unit, const QString& what, const QString& done = QStringLiteral("saved"))
{
    return UnitOutcomeText(unit, what, done,
        QStringLiteral("What you typed is kept; Save again once the service answers."));
}

// Sends the unit; false with the reason in error unless it was written. A unit without an
// answer is kept in unanswered for the next save.
bool CommitTripUnit(WriteUnit& unit, const QString& what, QString* error,
    TripUnanswered* unanswered, qint32 number, const TripOpened& written,
    const EditorPayment* payment)
{
    if (unit.commit() == WriteUnit::Outcome::Done)
        return true;
    if (unit.outcome() == WriteUnit::Outcome::NoAnswer && unanswered) {
        *unanswered = TripUnanswered { unit, number, written, std::nullopt, std::nullopt };
        if (payment)
            unanswered->payment = *payment;
    }
    // A guard that failed is named by the caller.
    if (unit.outcome() != WriteUnit::Outcome::GuardFailed)
        SetError(error, TripUnitText(unit, what));
    return false;
}

// What the trip editor's cells name, in the order of LoadOrderRecordSQL.
const QStringList& TripCaptions()
{
    static const QStringList captions = { QStringLiteral("Flat rate"), QStringLiteral("Trip"),
        QStringLiteral("Invoice"), QStringLiteral("Tax %"), QStringLiteral("Tax"),
        QStringLiteral("Pickup time"), QStringLiteral("Dismiss time"),
        QStringLiteral("Gratuity %"), QStringLiteral("Gratuity override"),
        QStringLiteral("Fuel surcharge override"), QStringLiteral("Driver"),
        QStringLiteral("Vehicle"), QStringLiteral("Region"), QStringLiteral("Rate"),
        QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("Last name"),
        QStringLiteral("First name"), QStringLiteral("Ordered by"), QStringLiteral("From"),
        QStringLiteral("To"), QStringLiteral("Amount"), QStringLiteral("Stop"),
        QStringLiteral("Waiting"), QStringLiteral("Toll"), QStringLiteral("Phone"),
        QStringLiteral("Misc"), QStringLiteral("Gratuity"), QStringLiteral("Total"),
        QStringLiteral("Fuel surcharge"), QStringLiteral("Charge label 1"),
        QStringLiteral("Charge label 2"), QStringLiteral("Charge label 3"),
        QStringLiteral("Charge label 4"), QStringLiteral("Charge label 5"),
        QStringLiteral("Notes"), QStringLiteral("Passenger"), QStringLiteral("Paid"),
        QStringLiteral("Amount paid"), QStringLiteral("Commission override"),
        QStringLiteral("Card"), QStringLiteral("Outstanding"), QStringLiteral("Commission"),
        QStringLiteral("Employee ID"), QStringLiteral("Cost centre") };
    return captions;
}

constexpr int kTripCells = 45;
// The account in TripCells (column 16).
constexpr int kTripAccountCell = 15;

// The card in LoadOrderRecordSQL (column 41).
constexpr int kTripCardColumn = 41;

QStringList TripCells(const QueryResult& table)
{
    QStringList cells;
    for (int c = 1; c <= kTripCells; ++c)
        cells << table.Value(1, c);
    // As read: each save seals the card afresh, the same card in other characters.
    cells[kTripCardColumn - 1] = ReadReservationCardField(cells[kTripCardColumn - 1]);
    return cells;
}

// A rewrite that lost: the trip as stored now, told against the trip as opened.
QString LostRewriteText(qint32 orderNum, const TripOpened& opened, bool* gone)
{
    QueryResult stored;
    LoadOrderRecord(orderNum, stored);
    if (!Answered())
        return Failure(QStringLiteral("Trip %1 was not saved: another station changed it, and "
                                      "it could not be read again")
                           .arg(orderNum));
    *gone = !stored.HasRows();
    return LostSaveQuestion(QStringLiteral("Trip %1").arg(orderNum),
        *gone ? QString() : ChangedFields(TripCaptions(), opened.cells, TripCells(stored)), *gone);
}

// The payment's receipt and trail, and last the trip's books as they were before the unit
// (gap: the statement that read them, or "0" for a trip added by the unit); the number of
// the first of these statements.
int AddTripPayment(WriteUnit& unit, qint32 orderNum, const EditorPayment* payment, const QString& gap)
{
    const int first = unit.count() + 1;
    if (payment && payment->cents > 0) {
        unit.guard(TripReceiptInsertSQL(orderNum, *payment), 1,
            QStringLiteral("receipt %1").arg(payment->receiptNum));
        unit.guard(TripPaymentTrailSQL(orderNum, *payment), 1,
            QStringLiteral("trip %1's receipt").arg(orderNum));
    } else if (payment) {
        // Given back: each receipt keeps its amount and date, the part given back its own row.
        for (const TripGiveBack& row : payment->givenBack)
            unit.guard(TripGiveBackInsertSQL(orderNum, row), 1,
                QStringLiteral("the part given back of receipt %1").arg(row.onReceipt));
        for (const TripGiveBack& row : payment->givenBack)
            unit.guard(TripReceiptCoveredSQL(orderNum, row.onReceipt), 1,
                QStringLiteral("receipt %1 against what is given back of it").arg(row.onReceipt));
        unit.add(TripTrailClearedSQL(orderNum));
    }
    unit.guard(TripBooksHoldSQL(orderNum, gap), 1,
        QStringLiteral("trip %1's receipts against its paid amount").arg(orderNum));
    return first;
}

// Whether the unit failed at one of the payment's guards (AddTripPayment from first).
bool PaymentGuardFailed(const WriteUnit& unit, int first)
{
    return first > 0 && unit.outcome() == WriteUnit::Outcome::GuardFailed
        && unit.failedGuard() >= first;
}

QString BooksMovedText(qint32 orderNum)
{
    return QStringLiteral("Trip %1 was not saved: its paid amount would no longer be what its "
                          "receipts hold (a payment may have been booked on another station "
                          "meanwhile). Nothing was written; close the editor and open the trip "
                          "again.")
        .arg(orderNum);
}

// holdBooks: the unit ends with the trip's books held (a payment booked now, or by the lost
// send it writes over).
qint32 RewriteTrip(qint32 orderNum, const TripRow& row, QString* error, const TripOpened* opened,
    TripUnanswered* unanswered, bool* changed, const EditorPayment* payment = nullptr,
    bool holdBooks = false)
{
    const QStringList statements = TripRewriteSQL(row, orderNum, opened);
    const QString key = RecordKey(orderNum);
    WriteUnit unit;
    const bool versioned = opened && opened->version > 0;
    if (versioned)
        guardVersion(unit, QStringLiteral("Invoices"), key, opened->version,
            QStringLiteral("trip %1 as opened").arg(orderNum));
    holdBooks = holdBooks || payment;
    const int gap = holdBooks ? unit.add(TripBooksGapSQL(orderNum)) : 0;
    // The credit lines of the trip's invoice (or of its account's open trips, and of the
    // account it leaves) as they stand before the rewrite, to hold them after it.
    QList<std::pair<QString, int>> books;
    if (opened) {
        const qint32 invoiceNum = qint32(vb::Val(opened->invoiceNum));
        QStringList groups;
        if (invoiceNum > 0)
            groups << InvoiceNetSQL(invoiceNum);
        else {
            groups << OpenNetSQL(row.AccountID);
            const QString before = opened->cells.value(kTripAccountCell);
            if (!before.isEmpty() && before.compare(row.AccountID, Qt::CaseInsensitive) != 0)
                groups << OpenNetSQL(before);
        }
        for (const QString& net : std::as_const(groups))
            books.append({ net, unit.add(net) });
    }
    if (opened)
        unit.guard(statements.first(), 1, QStringLiteral("trip %1 as opened").arg(orderNum));
    else
        unit.add(statements.first());
    for (qsizetype k = 1; k < statements.size(); ++k)
        unit.add(statements[k]);
    int firstBooksGuard = 0;
    for (const auto& [net, before] : std::as_const(books)) {
        const int k = unit.guard(CreditLinesHoldSQL(net, before), 1,
            QStringLiteral("the credit line of trip %1's invoice").arg(orderNum));
        if (firstBooksGuard == 0)
            firstBooksGuard = k;
    }
    const int paymentGuards
        = holdBooks ? AddTripPayment(unit, orderNum, payment, QStringLiteral("{{%1}}").arg(gap)) : 0;
    readVersionBack(unit, QStringLiteral("Invoices"), key);
    const QString what = QStringLiteral("trip %1").arg(orderNum);
    TripOpened written { row.AmtPaid, opened ? opened->invoiceNum : QStringLiteral("0") };
    if (opened)
        written.cells = opened->cells;
    if (CommitTripUnit(unit, what, error, unanswered, orderNum, written, payment))
        return orderNum;
    if (unit.outcome() != WriteUnit::Outcome::GuardFailed)
        return 0;
    if (PaymentGuardFailed(unit, paymentGuards)) {
        SetError(error, BooksMovedText(orderNum));
        return 0;
    }
    if (firstBooksGuard > 0 && unit.failedGuard() >= firstBooksGuard
        && unit.failedGuard() < firstBooksGuard + books.size()) {
        SetError(error,
            QStringLiteral("Trip %1 was not saved: its invoice (or its account's open trips) "
                           "holds a credit line, and at this amount the line would be larger "
                           "than what the trips leave open. Nothing was written; what you typed "
                           "is kept. Give the trip an amount that covers the credit line, or "
                           "cancel the invoice first.")
                .arg(orderNum));
        return 0;
    }
    if (versioned) {
        bool gone = false;
        SetError(error, LostRewriteText(orderNum, *opened, &gone));
        if (changed)
            *changed = !gone;
        return 0;
    }
    // Gone (nothing to write, as unguarded), or paid or invoiced since.
    QueryResult trip;
    GetOnlineRecords(
        gstrCompanyID, QStringLiteral("SELECT OrderNum FROM Invoices") + Where(orderNum), trip);
    if (!Answered()) {
        SetError(error, Failure(QStringLiteral("Trip %1 could not be saved").arg(orderNum)));
        return 0;
    }
    if (trip.IsNoRows())
        return orderNum;
    SetError(error,
        QStringLiteral("Trip %1 was not saved: a payment or an invoice was booked on it on "
                       "another station since this editor opened it. Close the editor and open "
                       "the trip again to see it.")
            .arg(orderNum));
    return 0;
}

// An add whose number was held: by this station's own earlier send of the same trip (its
// record of units pruned since), or by another trip.
bool TripIsThisOne(qint32 number, const TripRow& row)
{
    QueryResult stored;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT OrderNum FROM Invoices") + Where(number)
            + QStringLiteral(" AND AccountID = ") + SqlText(row.AccountID)
            + QStringLiteral(" AND [Date] = ") + Int(row.Date)
            + QStringLiteral(" AND PickupTime = ") + SqlText(row.PickupTime)
            + QStringLiteral(" AND Notes = ") + SqlText(row.Notes)
            + QStringLiteral(" AND LocationFrom = ") + SqlText(row.LocationFrom),
        stored);
    return stored.HasRows();
}

// A receipt number for the save, taken before its unit; false with the clerk's words if none.
bool TakeReceiptNum(qint32& number, QString* error)
{
    if (number != 0)
        return true;
    try {
        number = NextReceiptNum();
        return true;
    } catch (const VbError& e) {
        QString why = e.description();
        if (!why.endsWith(u'.'))
            why += u'.';
        SetError(error,
            why
                + QStringLiteral(" Nothing was saved; what you typed is kept. "
                                 "Save again once the service answers."));
        return false;
    }
}

// Money given back on trip orderNum (payment->cents below zero): planned on the trip's
// receipts as they stand, each row numbered (the numbers of a plan sent before kept).
bool PlanTripGiveBack(qint32 orderNum, EditorPayment& payment, QString* error)
{
    QueryResult read;
    GetOnlineRecords(gstrCompanyID, TripReceiptRowsSQL(orderNum), read);
    if (!Answered()) {
        SetError(error,
            Failure(QStringLiteral("Trip %1 was not saved: its receipts could not be read")
                        .arg(orderNum))
                + QStringLiteral(" Nothing was written; what you typed is kept. Save again once "
                                 "the service answers."));
        return false;
    }
    QList<TripReceiptRow> rows;
    for (int r = 1; read.HasRows() && r <= read.Rows(); ++r)
        rows.append({ qint32(vb::Val(read.Value(r, 1))), money::CentsOf(read.Value(r, 2)),
            read.Value(r, 3) });
    const QList<std::pair<qint32, qint64>> standing = StandingTripReceipts(rows);
    QList<TripGiveBack> plan = SpreadTripGiveBack(standing, -payment.cents);
    if (plan.isEmpty()) {
        qint64 received = 0;
        for (const auto& receipt : standing)
            received += receipt.second;
        SetError(error, TripGiveBackRefusal(received, orderNum));
        return false;
    }
    QList<qint32> numbers;
    for (const TripGiveBack& row : std::as_const(payment.givenBack))
        numbers << row.receiptNum;
    if (numbers.isEmpty())
        numbers << payment.receiptNum;
    for (qsizetype k = 0; k < plan.size(); ++k) {
        plan[k].receiptNum = numbers.value(k);
        const bool taken = TakeReceiptNum(plan[k].receiptNum, error);
        // The numbers taken so far serve the next save.
        payment.givenBack = plan.mid(0, taken ? plan.size() : k);
        if (!taken)
            return false;
    }
    payment.receiptNum = plan.first().receiptNum;
    return true;
}

} // namespace

TripOpened OpenedTrip(const QueryResult& table)
{
    TripOpened opened { table.Value(1, 39), table.Value(1, 3) };
    opened.version = ReadRecordVersion(table.Value(1, kTripCells + 1));
    opened.cells = TripCells(table);
    return opened;
}

namespace {

// A trip number taken for an add that was refused with nothing written (a settle of a
// reservation settled elsewhere, a refused statement): the next add of this program takes it,
// so that a refusal spends no number. Its insert is guarded by the number being free.
qint32& SpareOrderNum()
{
    static qint32 spare = 0;
    return spare;
}

} // namespace

qint32 SaveOrderRecord(const QString& mode, qint32 orderNum, const TripRow& row, QString* error,
    const TripOpened* opened, TripUnanswered* unanswered, bool* changed, EditorPayment* payment)
{
    if (payment && payment->cents == 0)
        payment = nullptr;
    SetError(error, QString());
    if (changed)
        *changed = false;
    // The save before got no answer: written, this one writes over what it wrote.
    qint32 number = 0;
    std::optional<TripRow> added;
    if (unanswered && unanswered->unit) {
        switch (unanswered->unit->ask()) {
        case WriteUnit::Outcome::Done: {
            // Its reply, kept by the service, holds the count it left.
            TripUnanswered before = std::exchange(*unanswered, {});
            before.written.version
                = ReadRecordVersion(before.unit->value(before.unit->count()));
            // Its payment stands booked: this save writes over the trip alone.
            if (payment && before.payment)
                *payment = *before.payment;
            return RewriteTrip(before.number, row, error, &before.written, unanswered, changed,
                nullptr, before.payment.has_value());
        }
        case WriteUnit::Outcome::NotApplied:
            // An add not written keeps its number. The service may have pruned its record
            // of a unit it did apply: then the row sent before is found under the number.
            number = mode == u"ADD" ? unanswered->number : 0;
            added = std::move(unanswered->added);
            // Not booked: it is booked now under the receipt numbers it was sent with.
            if (payment && unanswered->payment) {
                payment->receiptNum = unanswered->payment->receiptNum;
                payment->givenBack = unanswered->payment->givenBack;
            }
            *unanswered = {};
            break;
        default:
            SetError(error, TripUnitText(*unanswered->unit, QStringLiteral("the trip")));
            return 0;
        }
    }
    if (payment && payment->cents < 0) {
        // Money given back: only of what the trip's receipts stand for, never of a trip not
        // stored yet.
        if (mode == u"ADD") {
            SetError(error, TripGiveBackRefusal(0, 0));
            return 0;
        }
        if (!PlanTripGiveBack(orderNum, *payment, error))
            return 0;
    }
    if (payment && !TakeReceiptNum(payment->receiptNum, error))
        return 0;
    if (mode != u"ADD")
        return RewriteTrip(orderNum, row, error, opened, unanswered, changed, payment);

    if (number == 0)
        number = std::exchange(SpareOrderNum(), 0);
    if (number == 0) {
        try {
            number = NextOrderNum();
        } catch (const VbError& e) {
            SetError(error, e.description());
            return 0;
        }
    }
    WriteUnit unit;
    // Only where the number is free: a send of this add again after the service pruned its
    // record of the unit finds its own trip there and adds nothing.
    unit.guard(TripInsertOnceSQL(row, number, 0, {}), 1, QStringLiteral("trip %1 free").arg(number));
    // A trip added holds no receipt but the payment's: its books start even.
    const int paymentGuards
        = payment ? AddTripPayment(unit, number, payment, QStringLiteral("0")) : 0;
    // The reservation as the list showed it when Settle was clicked: a trip added for it
    // on another station since is never doubled.
    const bool listed = lngCrtAcctReservNum != 0
        && lngCrtAcctReservListed.keyParts == QStringList { Int(lngCrtAcctReservNum) };
    if (listed) {
        unit.guardSeen(lngCrtAcctReservListed);
        unit.guard(MarkConvertedSQL(lngCrtAcctReservNum, number, SqlText(row.AccountID)), 1,
            lngCrtAcctReservListed.what);
    } else if (lngCrtAcctReservNum != 0) {
        unit.guard(MarkConvertedSQL(lngCrtAcctReservNum, number, SqlText(row.AccountID))
                + RelatedAsRead(lngCrtAcctReservRelated),
            1, QStringLiteral("reservation %1 as read").arg(lngCrtAcctReservNum));
    }
    readVersionBack(unit, QStringLiteral("Invoices"), RecordKey(number));
    const QString what = QStringLiteral("trip %1").arg(number);
    if (CommitTripUnit(
            unit, what, error, unanswered, number, { row.AmtPaid, QStringLiteral("0") }, payment))
        return number;
    if (unanswered && unanswered->unit)
        unanswered->added = row;
    if (unit.outcome() == WriteUnit::Outcome::GuardFailed && unit.failedGuard() == 1) {
        if (TripIsThisOne(number, row))
            return number;
        // This editor's own add, written with its reply lost, and changed since: the
        // change goes over it, as over an add whose reply came.
        // Its payment went in with it.
        if (added && TripIsThisOne(number, *added)) {
            const TripOpened written { added->AmtPaid, QStringLiteral("0") };
            return RewriteTrip(
                number, row, error, &written, unanswered, changed, nullptr, payment != nullptr);
        }
        SetError(error,
            Answered()
                ? QStringLiteral("Trip %1 was not added: another trip holds its number. Nothing "
                                 "was written; Save again to add it under a new number.")
                      .arg(number)
                : Failure(QStringLiteral("Trip %1 may or may not be saved").arg(number)));
        return 0;
    }
    // Refused with nothing written, and not for its number: the number serves the next add.
    if (unit.outcome() == WriteUnit::Outcome::Refused
        || (unit.outcome() == WriteUnit::Outcome::GuardFailed && unit.failedGuard() != 1))
        SpareOrderNum() = number;
    if (PaymentGuardFailed(unit, paymentGuards))
        SetError(error, BooksMovedText(number));
    else if (unit.outcome() == WriteUnit::Outcome::GuardFailed && listed)
        SetError(error,
            QStringLiteral("Trip %1 was not added. ").arg(number)
                + SeenRowRefusal(unit, lngCrtAcctReservListed, QStringLiteral("settled")));
    else if (unit.outcome() == WriteUnit::Outcome::GuardFailed)
        SetError(error,
            QStringLiteral("Trip %1 was not added: reservation %2 was settled or deleted on "
                           "another station since this editor read it. Close the editor and "
                           "look at the reservation again.")
                .arg(number)
                .arg(lngCrtAcctReservNum));
    return 0;
}

SeenRow TripAsListed(qint32 orderNum, const QString& countCell)
{
    return SeenRowOf(QStringLiteral("Invoices"), { Int(orderNum) }, countCell,
        QStringLiteral("trip %1").arg(orderNum));
}

namespace {

// What changed on a trip that a list showed, as it is stored now.
QString TripChangedSinceListed(qint32 orderNum)
{
    QueryResult now;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT InvoiceNum, AmtPaid, TotalAmount, DriverCommission, "
                       "CommissionPaymentID FROM Invoices")
            + Where(orderNum),
        now);
    if (!Answered())
        return Failure(QStringLiteral("Trip %1 was not deleted: it was changed on another station "
                                      "since the list was read, and it could not be read again")
                           .arg(orderNum));
    if (!now.HasRows())
        return QStringLiteral("Trip %1 was not deleted: it was deleted on another station since "
                              "the list was read. Fetch the list again.")
            .arg(orderNum);
    QStringList what;
    if (vb::Val(now.Value(1, 1)) != 0)
        what << QStringLiteral("invoice %1").arg(now.Value(1, 1));
    what << QStringLiteral("paid %1").arg(money::FormattedWithZero(vb::Val(now.Value(1, 2))))
         << QStringLiteral("total %1").arg(money::FormattedWithZero(vb::Val(now.Value(1, 3))))
         << QStringLiteral("commission %1").arg(money::FormattedWithZero(vb::Val(now.Value(1, 4))));
    if (vb::Val(now.Value(1, 5)) != 0)
        what << QStringLiteral("its commission on payable %1").arg(now.Value(1, 5));
    return QStringLiteral("Trip %1 was not deleted: it was changed on another station since the "
                          "list was read (now %2). Nothing was written; fetch the list again to "
                          "see it.")
        .arg(orderNum)
        .arg(what.join(QStringLiteral(", ")));
}

// Why a trip whose commission is on a payable is kept: the payable named, with its cheque.
QString TripOnPayable(qint32 orderNum)
{
    QueryResult payable;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT I.CommissionPaymentID, P.PaymentStatus, P.ChequeNumber, P.Payee "
                       "FROM Invoices I LEFT JOIN PaymentsHeader P ON P.PaymentID = "
                       "I.CommissionPaymentID WHERE I.OrderNum = ")
            + Int(orderNum),
        payable);
    if (!Answered() || !payable.HasRows())
        return QStringLiteral("Trip %1 was not deleted: its driver's commission is on a payable. "
                              "Nothing was written.")
            .arg(orderNum);
    const QString status = vb::Trim(payable.Value(1, 2));
    const QString cheque = status.compare(QLatin1String("Printed"), Qt::CaseInsensitive) == 0
        ? QStringLiteral(", printed as cheque %1").arg(payable.Value(1, 3))
        : QString();
    const QString payee = vb::Trim(payable.Value(1, 4));
    return QStringLiteral("Trip %1 was not deleted: its driver's commission is on payable %2%3%4. "
                          "Nothing was written; delete or void that payable in Payables first.")
        .arg(orderNum)
        .arg(payable.Value(1, 1),
            payee.isEmpty() ? QString() : QStringLiteral(" to ") + payee, cheque);
}

} // namespace

ListedAction DeleteOrderRecord(const SeenRow& listed, QString* words)
{
    SetError(words, QString());
    const qint32 orderNum = static_cast<qint32>(vb::Val(listed.keyParts.value(0)));
    WriteUnit unit;
    // The list refuses an invoiced trip; one invoiced since raised its count as well.
    SeenRow trip = listed;
    trip.requireState(QStringLiteral("InvoiceNum = 0 OR InvoiceNum IS NULL"),
        QStringLiteral("not invoiced"));
    // The trip as listed first, so that a list older than the payable says what changed.
    unit.guardSeen(trip);
    // A payable paying the trip's commission would pay for a trip that no longer exists.
    const QLatin1String onPayable("its commission on a payable");
    guardNone(unit, QStringLiteral("Invoices"),
        QStringLiteral("OrderNum = ") + Int(orderNum)
            + QStringLiteral(" AND CommissionPaymentID <> 0 AND CommissionPaymentID IS NOT NULL"),
        onPayable);
    // Money received on it would stand on no trip.
    const QLatin1String received("a receipt standing on it");
    unit.guard(TripReceivedSQL(orderNum), 0, received);
    unit.deleteSeen(trip);
    // The reservation it settled is settled no more: every one naming it, whatever its count.
    unit.add(QStringLiteral("UPDATE Reservations SET RelatedOrderNum = 0 WHERE RelatedOrderNum = ")
        + Int(orderNum));
    const WriteUnit::Outcome outcome = unit.commitOrAsk();
    if (outcome == WriteUnit::Outcome::GuardFailed && unit.failedGuardWhy() == onPayable)
        SetError(words, TripOnPayable(orderNum));
    else if (outcome == WriteUnit::Outcome::GuardFailed && unit.failedGuardWhy() == received)
        SetError(words,
            QStringLiteral("Trip %1 was not deleted: money was received on it (its receipts "
                           "stand for more than was given back). Nothing was written; give the "
                           "money back first (a Current Payment below zero in the trip editor, "
                           "or, once invoiced, a void in Receive Payments).")
                .arg(orderNum));
    else if (outcome == WriteUnit::Outcome::GuardFailed && unit.isSeenGuard(unit.failedGuard()))
        SetError(words,
            trip.isValid() ? TripChangedSinceListed(orderNum)
                           : SeenRowRefusal(unit, trip, QStringLiteral("deleted")));
    else if (outcome != WriteUnit::Outcome::Done)
        SetError(words, UnitOutcomeText(unit, trip.what, QStringLiteral("deleted"),
            QStringLiteral("Fetch the list once the service answers to see whether it is still "
                           "there.")));
    return ListedActionOf(outcome);
}

QString LoadOrderRecordSQL(qint32 orderNum)
{
    return QStringLiteral(
               "SELECT I.FlatRateYN, I.OrderNum, I.InvoiceNum, I.UserDefinedAmount4, I.TaxAmount, "
               "I.PickupTime, I.DismissTime, I.GratuityPC, I.UserDefinedRef9, "
               "I.UserDefinedAmount1, I.DriverID, I.VehicleID, I.Region, I.RegionRate, I.[Date], "
               "I.AccountID, A.LastName, A.FirstName, I.OrderedBy, I.LocationFrom, I.LocationTo, "
               "I.Amount, I.Stop, I.Waiting, I.Toll, I.PhoneUse, I.MiscAmount, I.Gratuity, "
               "I.TotalAmount, I.OtherAmount1, I.UserDefinedRef1, I.UserDefinedRef2, "
               "I.UserDefinedRef3, I.UserDefinedRef4, I.UserDefinedRef5, I.Notes, I.Passenger, "
               "I.PaidYN, I.AmtPaid, I.UserDefinedAmount3, I.UserDefinedRef15, "
               "I.AmtOutstanding, I.DriverCommission, I.UserDefinedRef7, I.UserDefinedRef8, ")
        + RecordVersionSql(QStringLiteral("Invoices"), RecordKey(orderNum))
        + QStringLiteral(" FROM Invoices as I, Accounts as A WHERE I.AccountID = A.AccountID AND "
                         "I.OrderNum = ")
        + Int(orderNum);
}

void LoadOrderRecord(qint32 orderNum, QueryResult& table)
{
    GetOnlineRecords(gstrCompanyID, LoadOrderRecordSQL(orderNum), table);
}

QString GetAccountGratuityPC(const QString& accountId, bool* answered)
{
    return AccountValue(QStringLiteral("GratuityPC"), accountId, answered);
}

QString GetAccountDiscountPC(const QString& accountId, bool* answered)
{
    return AccountValue(QStringLiteral("UserDefinedAmount2"), accountId, answered);
}

WriteTold RenameDriverID(const QString& oldName, const QString& newName)
{
    if (oldName.isEmpty()) {
        WriteTold none;
        none.outcome = WriteUnit::Outcome::Done;
        return none;
    }
    const QString set = QStringLiteral(" SET DriverID = ") + SqlText(newName)
        + QStringLiteral(" WHERE DriverID = ") + SqlText(oldName);
    WriteUnit unit;
    unit.add(QStringLiteral("UPDATE Invoices") + set);
    unit.add(QStringLiteral("UPDATE Reservations") + set);
    unit.commitOrAsk();
    return TellWrite(unit,
        QStringLiteral("the change of \"%1\" to \"%2\" on the trips and reservations")
            .arg(oldName, newName),
        QStringLiteral("made"),
        QStringLiteral("OK again sends it once more: it changes only what still holds the old "
                       "name."));
}

bool MarkReservationConverted(qint32 reservationId, qint32 orderNum, QString* error)
{
    // The trip's own account, so that a trip with an empty account still marks.
    WriteUnit unit;
    unit.guard(QStringLiteral("SELECT AccountID FROM Invoices") + Where(orderNum), 1,
        QStringLiteral("trip %1").arg(orderNum));
    unit.guard(MarkConvertedSQL(reservationId, orderNum, QStringLiteral("{{1}}")), 1,
        QStringLiteral("reservation %1").arg(reservationId));
    if (unit.commit() == WriteUnit::Outcome::Done)
        return true;
    if (unit.outcome() == WriteUnit::Outcome::GuardFailed)
        SetError(error,
            unit.failedGuard() == 1
                ? QStringLiteral("Trip %1 was not found; reservation %2 was not marked")
                      .arg(orderNum)
                      .arg(reservationId)
                : QStringLiteral("Reservation %1 was not found; it was not marked")
                      .arg(reservationId));
    else
        SetError(error, TripUnitText(unit, QStringLiteral("reservation %1").arg(reservationId),
            QStringLiteral("marked")));
    return false;
}

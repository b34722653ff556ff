#include "modNextNum.h"

#include "globals.h"
#include "modTQOnline.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vberror.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <limits>

namespace {

// How a counter row is brought into being when it is missing or unusable.
enum class Missing {
    NotCreated, // the company database must hold the row
    WhenAbsent, // created with the start value when there is no row
    WhenNotPositive // also reset to the start value when it holds 0, junk or less
};

struct Counter {
    const char* type;
    int start;
    Missing missing;
    bool sixteenBit;
    const char* name; // what the user knows the number as
    // Where the numbers it handed out are stored: a counter made again (a company restored
    // or brought from an older file) starts past them, never at a number in use.
    const char* table = nullptr;
    const char* column = nullptr;
};

constexpr Counter kInvoice { "InvoiceNum", 0, Missing::NotCreated, false, "invoice number" };
constexpr Counter kOrder { "OrderNum", 0, Missing::NotCreated, false, "trip number" };
constexpr Counter kReservation { "ReservationNum", 1, Missing::WhenAbsent, false,
    "reservation number", "Reservations", "ID" };
constexpr Counter kReceipt { "ReceiptNum", 1000, Missing::WhenNotPositive, false,
    "receipt number", "ARReceipts", "ReceiptNum" };
constexpr Counter kVehicle { "VehicleNum", 1, Missing::WhenNotPositive, true, "vehicle number",
    "VehicleMaster", "Vehicle" };
constexpr Counter kVendor { "VendorNum", 1, Missing::WhenAbsent, true, "driver or vendor number",
    "VendorMaster", "VendorID" };
constexpr Counter kPassenger { "PassengerNum", 1, Missing::WhenNotPositive, true,
    "passenger number", "PassPickupLocation", "PassengerID" };
constexpr Counter kPayment { "PaymentNum", 1, Missing::WhenNotPositive, true, "payment number",
    "PaymentsHeader", "PaymentID" };

// The value a counter is made with: its start, or one past the largest whole number stored
// in its table when that is higher (ids typed as text read as Val reads them; a number past
// what a counter holds is left out, as no raise could follow it).
QString SeedValueSQL(const Counter& c)
{
    if (!c.table)
        return QString::number(c.start);
    return QStringLiteral("(SELECT IIf(Max(Val(%1)) IS NULL OR Int(Max(Val(%1))) < %3, %3, "
                          "Int(Max(Val(%1))) + 1) FROM %2 WHERE Val(%1) < 2147483647)")
        .arg(QString::fromLatin1(c.column), QString::fromLatin1(c.table))
        .arg(c.start);
}

// The start of every message about the counter, in the user's words.
QString CounterFailure(const Counter& c)
{
    return QStringLiteral("The next %1 could not be taken").arg(QString::fromLatin1(c.name));
}

void RequireAnswer(const QString& what)
{
    const OnlineStatus status = LastOnlineStatus();
    if (status == OnlineStatus::Done)
        return;
    QString reason = LastOnlineError();
    if (reason.isEmpty())
        reason = status == OnlineStatus::SignatureRefused
            ? QStringLiteral("the data service refused the signature")
            : QStringLiteral("the data service could not be reached");
    throw VbError(VbError::ServiceUnavailable, what + QStringLiteral(": ") + reason);
}

// The statements that bring the counter row into the state from which the raise hands out
// the start value; each is harmless twice, so two stations creating the row end with one.
QStringList PrepareStatements(const Counter& c)
{
    const QString type = SqlText(QString::fromLatin1(c.type));
    QStringList statements;
    if (c.missing == Missing::NotCreated)
        return statements;
    const QString seed = SeedValueSQL(c);
    statements << QStringLiteral("INSERT INTO NextNumber (Type, NextNum) SELECT %1, %2 WHERE NOT "
                                 "EXISTS (SELECT 1 FROM NextNumber WHERE Type = %1)")
                      .arg(type, seed);
    if (c.missing == Missing::WhenNotPositive)
        statements << QStringLiteral("UPDATE NextNumber SET NextNum = %2 WHERE Type = %1 AND "
                                     "(NextNum IS NULL OR Val(NextNum) <= 0)")
                          .arg(type, seed);
    return statements;
}

// A counter behind the stored vehicles (ids typed by hand, rows brought in) moved past them,
// to a whole number: an id such as "12.5" would otherwise leave a counter no raise takes.
QString PastStoredVehiclesSQL(const Counter& c)
{
    return QStringLiteral("UPDATE NextNumber SET NextNum = (SELECT Int(Max(Val(Vehicle))) + 1 FROM "
                          "VehicleMaster) WHERE Type = %1 AND NextNum <= (SELECT "
                          "Max(Val(Vehicle)) FROM VehicleMaster)")
        .arg(SqlText(QString::fromLatin1(c.type)));
}

// The counter made ready (and moved past the stored vehicles when asked) and raised in one
// unit, one request: sent again after a lost reply, it is still raised once. The number it
// held.
int TakeNumber(const Counter& c, bool pastStoredVehicles = false)
{
    const QString what = CounterFailure(c);
    WriteUnit unit;
    for (const QString& sql : PrepareStatements(c))
        unit.add(sql);
    if (pastStoredVehicles)
        unit.add(PastStoredVehiclesSQL(c));
    const int raise = unit.add(CounterRaiseSQL(QString::fromLatin1(c.type), 1));
    unit.commit();
    RequireAnswer(what);
    if (unit.outcome() != WriteUnit::Outcome::Done)
        throw VbError(VbError::ServiceUnavailable,
            what + QStringLiteral(": ") + UnitOutcomeText(unit, QString::fromLatin1(c.name), QStringLiteral("taken")));
    const QString cell = unit.value(raise);
    if (cell.isEmpty())
        throw VbError(VbError::TypeMismatch, what + QStringLiteral(": ") + CounterUnusableReason() + QLatin1Char('.'));
    const std::optional<qint32> number = vb::CLng(cell);
    if (!number)
        throw VbError(VbError::TypeMismatch,
            what + QStringLiteral(": its counter holds \"") + cell + QStringLiteral("\", which is no number."));
    if (c.sixteenBit && *number > std::numeric_limits<qint16>::max())
        throw VbError(VbError::Overflow, what + QStringLiteral(": the numbers are used up."));
    return *number;
}

} // namespace

int NextInvoiceNum()
{
    return TakeNumber(kInvoice);
}
namespace {

WriteUnit::Outcome GiveBackNumber(const Counter& c, int number)
{
    WriteUnit unit;
    unit.guard(QStringLiteral("UPDATE NextNumber SET NextNum = %1 WHERE Type = %2 AND NextNum = %3")
                   .arg(number)
                   .arg(SqlText(QString::fromLatin1(c.type)))
                   .arg(qint64(number) + 1),
        1, QStringLiteral("no number taken since"));
    return unit.commit();
}

} // namespace

WriteUnit::Outcome GiveBackPaymentNum(int number)
{
    return GiveBackNumber(kPayment, number);
}
int NextOrderNum()
{
    return TakeNumber(kOrder);
}
int NextReservationNum()
{
    return TakeNumber(kReservation);
}
int NextReceiptNum()
{
    return TakeNumber(kReceipt);
}
int NextVehicleNum()
{
    // The counter first moves past the stored vehicles, in the same unit: a new vehicle
    // never takes a stored one's id.
    return TakeNumber(kVehicle, true);
}
int NextVendorNum()
{
    return TakeNumber(kVendor);
}
int NextPassengerNum()
{
    return TakeNumber(kPassenger);
}
int NextPaymentNum()
{
    return TakeNumber(kPayment);
}

QString NextAccountNum(const QString& increment)
{
    const QString what = QStringLiteral("Next number AccountNum");
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT NextNum as NN from NextNumber WHERE Type = 'AccountNum';"), rows);
    RequireAnswer(what);
    const std::optional<qint32> start = vb::CLng(rows.Value(1, 1));
    if (!start)
        throw VbError(VbError::TypeMismatch, what + QStringLiteral(": its counter is missing from the company's data."));
    qint64 n = *start;
    for (;;) {
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT Count(AccountID) as CNT from Accounts WHERE AccountID = '%1';")
                .arg(n),
            rows);
        RequireAnswer(what);
        if (vb::Val(rows.Value(1, 1)) < 1)
            break;
        ++n;
    }
    if (increment == QLatin1String("Y")) {
        WriteUnit raise;
        raise.add(QStringLiteral(
            "UPDATE NextNumber SET NextNum = NextNum + 1 WHERE Type = 'AccountNum';"));
        if (raise.commitOrAsk() != WriteUnit::Outcome::Done)
            throw VbError(VbError::ServiceUnavailable,
                what + QStringLiteral(": ")
                    + UnitOutcomeText(
                        raise, QStringLiteral("the account counter"), QStringLiteral("raised")));
    }
    return QString::number(n);
}

QString CounterRaiseSQL(const QString& type, int count)
{
    return QStringLiteral("UPDATE NextNumber SET NextNum = NextNum + %1 WHERE Type = %2 AND "
                          "typeof(NextNum) = 'integer' AND NextNum >= 1 RETURNING NextNum - %1 "
                          "AS NN")
        .arg(count)
        .arg(SqlText(type));
}

QString CounterUnusableReason()
{
    return QStringLiteral(
        "its counter is missing from the company's data or holds no whole number from 1 up");
}

QString NextNumberUpdate(const QString& newValue, const QString& currentValue, bool account)
{
    const double next = vb::Val(newValue);
    if (next < vb::Val(currentValue))
        return {};
    // Only while no station has taken numbers past the new one: a lower counter would give
    // a number out twice.
    return QStringLiteral("UPDATE NextNumber SET NextNum = ") + SqlNumber(next)
        + (account ? QStringLiteral(" WHERE Type = 'AccountNum'")
                   : QStringLiteral(" WHERE Type = 'InvoiceNum'"))
        + QStringLiteral(" AND (NextNum <= ") + SqlNumber(next)
        + QStringLiteral(" OR typeof(NextNum) <> 'integer')");
}

CounterSet SetNextNumber(
    const QString& newValue, const QString& currentValue, bool account, QString* error)
{
    const QString statement = NextNumberUpdate(newValue, currentValue, account);
    if (statement.isEmpty())
        return CounterSet::Lower;
    const WriteUnit unit = WriteUnit::sendOne(statement);
    if (unit.outcome() == WriteUnit::Outcome::Done)
        return unit.rows(1) > 0 ? CounterSet::Set : CounterSet::TakenPast;
    if (error)
        *error = UnitOutcomeText(unit, QStringLiteral("the number"), QStringLiteral("changed"));
    return CounterSet::Failed;
}

/*
 * Builds a company's history by plain arithmetic on row numbers, with nothing random, so equal
 * constants give equal rows. Fill writes accounts, then trips, adding up each invoice's total on
 * the way; the receipts are derived from those totals, and the reservations follow the trips'
 * numbering. All of it goes in between BeginBulkFill and EndBulkFill, as one transaction.
 * FillOrCopy copies a ready file instead when the environment names one, and then learns its
 * counts by query.
 */
#include "historyfixture.h"

#include "companyschema.h"
#include "jetsql.h"
#include "modDateFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

namespace historyfixture {
namespace {

const int kTrips = 1000000;
const int kAccounts = 20000; // the corporate account the last
const int kMonths = 60; // August 2021 to July 2026
const int kPerMonth = 1695; // accounts invoiced each month, the corporate one among them
// Reservations dated after kToday, on top of the one for each trip.
const int kAhead = 50000;
const QDate kFirst(2021, 8, 1);
const int kFirstInvoice = 100000;

// Invoices holds dates in this form, 2021-08-01 as 20210801, while receipts and reservations are
// written with DaySerial; the two must not be mixed.
int Ymd(const QDate& d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

} // namespace

QString AccountOf(int index)
{
    // Padded to five digits, 42 giving ACC00042, so the ids sort as text in the order of their
    // numbers.
    return QStringLiteral("ACC%1").arg(index, 5, 10, QLatin1Char('0'));
}

sqlite3* BeginBulkFill(const std::string& path)
{
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE: a missing file is an error here, not a new file without
    // tables.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    jet::RegisterExtensions(db);
    // Must come before BEGIN, as SQLite changes neither the journal mode nor synchronous inside a
    // transaction. A negative cache size counts KiB, here 256 MiB.
    Exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144");
    Exec(db, "BEGIN");
    // The record counts' key stays: every row's trigger looks its count up by it, and a walk
    // of the counts for each of two million rows never ends.
    for (const SchemaIndex& index : CompanyIndexes())
        if (index.table != "RecordVersions")
            Exec(db, ("DROP INDEX IF EXISTS \"" + index.name + "\"").c_str());
    return db;
}

void EndBulkFill(sqlite3* db)
{
    // Goes over the RecordVersions entries too, which BeginBulkFill did not drop. Exec aborts on
    // any error, so CreateIndexSql's statement has to bear an index that exists.
    for (const SchemaIndex& index : CompanyIndexes())
        Exec(db, CreateIndexSql(index).c_str());
    Exec(db, "COMMIT");
    // Only possible after COMMIT. WAL mode is kept in the file itself, so later connections find
    // it set.
    Exec(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
}

Counts Fill(const std::string& path)
{
    sqlite3* db = BeginBulkFill(path);
    Counts counts;

    Insert account(db,
        "INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN, Email, InvoiceFormat, "
        "AutoSendInvoice, AccountCredit, CCVaultAccountID, CreditCardExpiryMMYY, City) VALUES "
        "(?1, ?2, ?3, 'Y', 'office@example.com', 0, 'N', 0, ?4, '1229', 'Toronto')");
    // Stops at 19999: the corporate account added below makes the 20,000th. Every third account
    // gets a vault id.
    for (int a = 1; a < kAccounts; ++a)
        account.text(1, AccountOf(a).toStdString())
            .text(2, "Lee" + std::to_string(a))
            .text(3, "Ann")
            .text(4, a % 3 ? "" : "VAULT" + std::to_string(a))
            .run();
    account.text(1, kCorporate.toStdString()).text(2, "Northwind Holdings").text(3, "").text(4, "VAULT0").run();
    counts.accounts = kAccounts;

    Insert trip(db,
        "INSERT INTO Invoices (Date, AccountID, PickupTime, DismissTime, Amount, Stop, Waiting, "
        "Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, OtherAmount1, TotalAmount, LocationFrom, "
        "LocationTo, Passenger, PaidYN, AmtPaid, AmtOutstanding, OrderNum, Region, VehicleID, "
        "DriverID, OrderStatus, UserDefinedAmount2, InvoiceNum) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0, "
        "0, 0, 10, 0, 5, 0, ?6, '1 Main Street', 'Airport', ?7, ?8, ?9, ?10, ?11, '1 - Default', "
        "?12, ?13, ?14, ?15, ?16)");
    // Both end days count, which gives 1826.
    const int days = int(kFirst.daysTo(kToday)) + 1;
    // One place per possible invoice, at month * kPerMonth + slot; the trips fill it and the
    // receipts read it.
    std::vector<double> invoiceTotal(std::size_t(kMonths) * kPerMonth, 0);
    std::vector<int> invoiceDate(invoiceTotal.size(), 0);
    for (int i = 0; i < kTrips; ++i) {
        // Spreads the trips evenly in date order: trip 500,000 falls 913 days after kFirst, the
        // last one on kToday. The product reaches 1.8 billion, so it is taken in 64 bits.
        const QDate day = kFirst.addDays(qint64(i) * days / kTrips);
        const int month = (day.year() - kFirst.year()) * 12 + day.month() - kFirst.month();
        // Three trips of every 125 make the corporate account's 24,000.
        const bool corporate = i % 125 < 3;
        // The corporate account has slot 1694 to itself and the others share 0 to 1693, so no
        // invoice mixes the two.
        const int slot = corporate ? kPerMonth - 1 : i % (kPerMonth - 1);
        // Each month takes the next 1694 accounts and wraps after 19999: slot 0 is ACC00001 in
        // month 0, ACC01695 in month 1 and ACC00330 in month 12.
        const std::string accountId = corporate
            ? kCorporate.toStdString()
            : AccountOf((month * (kPerMonth - 1) + slot) % (kAccounts - 1) + 1).toStdString();
        // Month 59, July 2026, has no invoices yet; months 57 and 58 are invoiced but unpaid.
        const bool invoiced = month < kMonths - 1;
        const bool paid = month < kMonths - 3;
        // Month 1, slot 0 gives 101695, right after the corporate invoice 101694 of month 0.
        const int invoice = invoiced ? kFirstInvoice + month * kPerMonth + slot : 0;
        const QDate stamped = QDate(day.year(), day.month(), 1).addMonths(1);
        const double amount = 60 + i % 90;
        // The 15 is the gratuity of 10 and the tax of 5 written into the statement above; change
        // them together.
        const double total = amount + 15;
        // Pickups run from 06:00 to 21:59, each dismissed an hour later.
        const int minute = i % 960;
        trip.integer(1, Ymd(day))
            .text(2, accountId)
            .text(3, Two(6 + minute / 60) + ":" + Two(minute % 60))
            .text(4, Two(7 + minute / 60) + ":" + Two(minute % 60))
            .number(5, amount)
            .number(6, total)
            .text(7, "Passenger " + std::to_string(i % 7919))
            .text(8, paid ? "Y" : "NIL")
            .number(9, paid ? total : 0)
            .number(10, paid ? 0 : total)
            .integer(11, i + 1)
            .text(12, "V" + Two(i % 60))
            .text(13, "Driver " + Two(i % 80))
            .text(14, invoiced ? "Invoiced" : "")
            .integer(15, invoiced ? Ymd(stamped) : 0)
            .integer(16, invoice)
            .run();
        if (invoiced) {
            invoiceTotal[std::size_t(invoice - kFirstInvoice)] += total;
            invoiceDate[std::size_t(invoice - kFirstInvoice)] = Ymd(stamped.addDays(20));
        }
        counts.corporateTrips += corporate;
    }
    counts.trips = kTrips;

    Insert receipt(db,
        "INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, ReceiptDate, Amount, ApprovalCode, "
        "Voided, CreditCardNumber, CreditCardExpiryMMYY, PendingBooking) VALUES (?1, ?2, ?3, ?4, "
        "'CASH', 'N', ' ', ' ', '')");
    for (std::size_t k = 0; k < invoiceTotal.size(); ++k) {
        // No trip was billed here, as in all of the last month's places.
        if (invoiceTotal[k] <= 0)
            continue;
        ++counts.invoices;
        const int number = kFirstInvoice + int(k);
        const int month = int(k) / kPerMonth;
        // Takes the Ymd number apart again. August 2021 trips are stamped 2021-09-01 and kept as
        // 20210921, so their receipts fall on the 22nd and 23rd.
        const int serial = DaySerial(QDate(invoiceDate[k] / 10000, invoiceDate[k] / 100 % 100, invoiceDate[k] % 100));
        const bool paid = month < kMonths - 3;
        if (!paid)
            ++counts.openInvoices;
        // 55 of each 100 paid places have two receipts, about 1.55 per paid invoice.
        const bool twoReceipts = paid && k % 100 < 55;
        // Of the open invoices one in three still gets a single receipt of 20, less than the
        // smallest trip total of 75.
        if (!paid && k % 3)
            continue;
        const int parts = twoReceipts ? 2 : 1;
        const double share = paid ? invoiceTotal[k] / parts : 20;
        for (int p = 1; p <= parts; ++p) {
            receipt.integer(1, number).integer(2, p).integer(3, serial + p).number(4, share).run();
            ++counts.receipts;
        }
    }

    Insert reservation(db,
        "INSERT INTO Reservations (ID, txtCompany, txtFirstName, txtLastName, txtPassenger1, "
        "cboVehicleType, txtPickupTime1, txtAddressFrom1, txtAddressTo1, EventDate, "
        "ConvertedToOrderYN, AccountID, RelatedOrderNum, DriverID, FinalDismiss, "
        "UserDefinedRef11, UserDefinedRef6) VALUES (?1, 'Acme', 'Ann', ?2, ?3, ?4, ?5, "
        "'1 Main Street', 'Airport', ?6, ?7, ?8, ?9, ?10, ?11, 'Confirmed', ?12)");
    for (int i = 0; i < kTrips + kAhead; ++i) {
        const bool ahead = i >= kTrips;
        // Booked ahead over the 60 days after kToday, in equal shares.
        const QDate day = ahead ? kToday.addDays(1 + (i - kTrips) * 60 / kAhead)
                                : kFirst.addDays(qint64(i) * days / kTrips);
        const int minute = i % 960;
        // For a past trip the same i gives the same day, times, passenger, driver and order
        // number; the account goes round on its own.
        reservation.integer(1, i + 1)
            .text(2, "Lee" + std::to_string(i % (kAccounts - 1) + 1))
            .text(3, "Passenger " + std::to_string(i % 7919))
            .text(4, "Class " + std::to_string(i % 8))
            .text(5, Two(6 + minute / 60) + ":" + Two(minute % 60))
            .integer(6, DaySerial(day))
            .text(7, ahead ? "N" : "Y")
            .text(8, AccountOf(i % (kAccounts - 1) + 1).toStdString())
            .integer(9, ahead ? 0 : i + 1)
            .text(10, "Driver " + Two(i % 80))
            .text(11, Two(7 + minute / 60) + ":" + Two(minute % 60))
            .text(12, ahead && i % 2000 == 0 ? "Y" : "N")
            .run();
    }
    counts.reservations = kTrips + kAhead;
    EndBulkFill(db);
    return counts;
}

namespace {

// For queries that return one number; a failed prepare or a missing row ends the program.
long CountOf(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_ROW) {
        std::fprintf(stderr, "fixture: %s in %s\n", sqlite3_errmsg(db), sql);
        std::abort();
    }
    const long n = static_cast<long>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return n;
}

} // namespace

Counts FillOrCopy(const std::string& path)
{
    const char* made = std::getenv("TAVELLE_HISTORY_FIXTURE");
    // An empty value counts as not set.
    if (!made || !*made)
        return Fill(path);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    if (sqlite3_open_v2(made, &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_open_v2(path.c_str(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "fixture: %s cannot be copied\n", made);
        std::abort();
    }
    jet::RegisterExtensions(to);
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    // -1 copies all pages in one step, replacing whatever the target held.
    if (!copy || sqlite3_backup_step(copy, -1) != SQLITE_DONE || sqlite3_backup_finish(copy) != SQLITE_OK) {
        std::fprintf(stderr, "fixture: copy of %s: %s\n", made, sqlite3_errmsg(to));
        std::abort();
    }
    sqlite3_close(from);
    Counts counts;
    counts.trips = CountOf(to, "SELECT COUNT(*) FROM Invoices");
    counts.invoices = CountOf(to, "SELECT COUNT(DISTINCT InvoiceNum) FROM Invoices WHERE InvoiceNum > 0");
    // Uninvoiced trips also have an amount outstanding, but under number 0, so the second
    // condition keeps them out.
    counts.openInvoices = CountOf(to,
        "SELECT COUNT(DISTINCT InvoiceNum) FROM Invoices WHERE AmtOutstanding > 0 AND InvoiceNum > 0");
    counts.receipts = CountOf(to, "SELECT COUNT(*) FROM ARReceipts");
    counts.reservations = CountOf(to, "SELECT COUNT(*) FROM Reservations");
    counts.accounts = CountOf(to, "SELECT COUNT(*) FROM Accounts");
    counts.corporateTrips = CountOf(to,
        ("SELECT COUNT(*) FROM Invoices WHERE AccountID = '" + kCorporate.toStdString() + "'").c_str());
    sqlite3_close(to);
    return counts;
}

} // namespace historyfixture

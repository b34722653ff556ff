#pragma once
// A company of five years of history, as a busy office has it after five years: 1,000,000
// trips (about 550 a day, 2021-08-01 to 2026-07-31), 20,000 accounts, one invoice a month
// for each account that rode (about 100,000), every invoice older than two months paid by
// one or two receipts (about 150,000 in all), July not yet invoiced, 1,050,000 reservations
// (one per trip and 50,000 booked ahead), and the corporate account CORP0001 with 24,000 of
// the trips. Written into a company file whose schema is made already.
#include <QDate>
#include <QString>
#include <string>

namespace historyfixture {

inline const QString kCorporate = QStringLiteral("CORP0001");
inline const QDate kToday(2026, 7, 31);

struct Counts {
    long trips = 0;
    long invoices = 0;
    long receipts = 0;
    long reservations = 0;
    long accounts = 0;
    long corporateTrips = 0;
    long openInvoices = 0;
};

// Fills the file (its indexes made again after the rows); aborts on any failure.
Counts Fill(const std::string& path);

// An account of the fixture, "ACC00001" to "ACC19999".
QString AccountOf(int index);

} // namespace historyfixture

#pragma once
// The driver's pay: the unpaid commissions of a driver and a date range become one payment
// (a ledger line and a header) whose number the trips carry. One unit stamps the trips and
// writes the total of what it stamped, so the cheque pays exactly the trips it marks, a
// payable started at the same time elsewhere cannot take the same trips, and nothing is
// ever half written.
#include "modPayables.h"

#include <QDate>
#include <QString>
#include <optional>

// The driver and the two date boxes as typed (application format, either may be empty).
struct CommissionRange {
    QString driver;
    QString fromBox;
    QString toBox;
};

// The range as the statements use it; ok is false (with the box named in error) when a box
// holds text that is no date.
struct CommissionDates {
    int fromNumber = 0;
    int toNumber = 0;
    QString toMonthFirst; // "MM/DD/YYYY"
    bool ok = false;
    QString error;
};
// An empty from box is 01/01/1990, an empty to box today.
CommissionDates CommissionRangeDates(
    const CommissionRange& range, const QString& appDateFormat, const QDate& today);

// The trips a payable takes: the driver's unpaid trips of the range whose account exists.
QString UnpaidCommissionSQL(const QString& driver, int fromNumber, int toNumber);
QString CommissionStampSQL(int paymentId, const QString& driver, int fromNumber, int toNumber);
// The stamped trips' total to the cent, no row when it is none or 0.
QString StampedCommissionSQL(int paymentId);
// total: an SQL number, or the unit's {{k}} of the stamped total; created "MM/DD/YYYY".
QString CommissionLedgerSQL(
    int paymentId, const QString& total, const QString& payeeId, const QString& createdMonthFirst);
// Written only while no payment holds the number; made out to the payee's cheque name.
QString CommissionHeaderSQL(int paymentId, const QString& total, const Payee& payee,
    const CommissionRange& range, const QDate& today, const QString& openStatus);

// What a payable of the range would pay now: the service's sum of the unpaid commissions
// ("" when there are none); nothing when the dates are no dates or the service did not answer.
std::optional<QString> UnpaidCommissionTotal(
    const CommissionRange& range, const QString& appDateFormat, const QDate& today);

struct CommissionOutcome {
    enum Kind { NothingToPay, Created, Failed } kind = Failed;
    int paymentId = 0;
    QString totalText; // as the service returned it
    QString error; // after Failed: the clerk's message, what was not done and why
};

// Writes the payable: checks that there is something to pay, takes the payment number,
// then stamps the trips, totals them and writes the ledger line and the header in one
// unit. A stamped total of 0 writes nothing (NothingToPay); a unit the service refuses
// writes nothing (Failed, error says why; also after no answer, when whether it was written
// is not known). Asks nothing and shows nothing.
CommissionOutcome WriteCommissionPayable(const CommissionRange& range, const QString& appDateFormat,
    const QDate& today, const QString& openStatus);

/*
 * Puts accounts and trips into the test company and reads single cells, rows or columns back as
 * text. The order number AddTrip returns is the key InvoiceOf takes, and JulyRun's dates take in
 * the default day of a Trip, so a trip left at its defaults falls within that run.
 */
#pragma once
// What the invoicing tests share: statements on the test company (through the fleet tests'
// helpers), accounts and trips made to measure.
#include "companystatements.h"
#include "modInvoiceRun.h"

#include <QStringList>

// Columns count from 1. A query without rows gives an empty list.
inline QStringList Column(const QString& sql, int column = 1)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, sql, table);
    QStringList cells;
    if (!table.IsNoRows())
        for (int r = 1; r <= table.Rows(); ++r)
            cells << table.Value(r, column);
    return cells;
}

// Reads the first row only, so the statement must select one row or put the wanted one first.
inline QStringList Row(const QString& sql)
{
    QueryResult table;
    GetOnlineRecords(gstrCompanyID, sql, table);
    QStringList cells;
    for (int c = 1; c <= table.Columns(); ++c)
        cells << table.Value(1, c);
    return cells;
}

// Doubles apostrophes, O'Lee becoming O''Lee, but adds no quotes around the text; the statement
// brings those.
inline QString Quoted(const QString& text)
{
    return QString(text).replace("'", "''");
}

inline void AddAccount(const QString& account, double credit = 0, const char* autoSend = "1")
{
    Run(QString("INSERT INTO Accounts (AccountID, LastName, FirstName, ActiveYN, AutoSendInvoice, "
                "InvoiceFormat, AccountCredit) VALUES ('%1', 'Test', 'Pat', 'Y', '%2', 0, %3)")
            .arg(Quoted(account), autoSend)
            .arg(credit));
}

inline QString Credit(const QString& account)
{
    return Value(
        QString("SELECT AccountCredit FROM Accounts WHERE AccountID = '%1'").arg(Quoted(account)));
}

// A trip of the account; its gross is amount + gratuity + tax, its outstanding amount
// that and the fuel surcharge less what was paid.
struct Trip {
    // Year, month and day in one number: July 10 2026.
    int date = 20260710;
    double amount = 100;
    double gratuity = 0;
    double tax = 0;
    double fuel = 0;
    double paid = 0;
    qint32 invoice = 0;
    QString paidYN = "NIL";
    QString pickup = "09:00";
    QString from = "Airport";
};

// With amount 100, gratuity 20, tax 5, fuel 3 and 50 paid, the outstanding amount is 78.
inline qint32 AddTrip(const QString& account, const Trip& t)
{
    // Shared by all calls in the program: the first trip gets 5001, and no number comes twice.
    static qint32 next = 5000;
    const qint32 number = ++next;
    const double outstanding = t.amount + t.gratuity + t.tax + t.fuel - t.paid;
    // Each arg call fills the lowest place still open, so the calls must keep the order of %1 to
    // %13.
    Run(QString("INSERT INTO Invoices ([Date], AccountID, PickupTime, DismissTime, Amount, Stop, "
                "Waiting, Toll, PhoneUse, Gratuity, MiscAmount, TaxAmount, OtherAmount1, PaidYN, "
                "AmtPaid, AmtOutstanding, OrderNum, InvoiceNum, OrderStatus, UserDefinedAmount2, "
                "LocationFrom, LocationTo) "
                "VALUES (%1, '%2', '%3', '10:00', %4, 0, 0, 0, 0, %5, 0, %6, %7, '%8', %9, %10, "
                "%11, %12, 'Not Invoiced', 0, '%13', 'Hotel')")
            .arg(t.date)
            .arg(Quoted(account), t.pickup)
            .arg(t.amount)
            .arg(t.gratuity)
            .arg(t.tax)
            .arg(t.fuel)
            .arg(t.paidYN)
            .arg(t.paid)
            .arg(outstanding)
            .arg(number)
            .arg(t.invoice)
            .arg(Quoted(t.from)));
    return number;
}

inline QString InvoiceOf(qint32 orderNum)
{
    return Value(QString("SELECT InvoiceNum FROM Invoices WHERE OrderNum = %1").arg(orderNum));
}

// A run of the kind ("I" invoice, "S" statement) for the account over July 2026.
inline InvoiceRunInput JulyRun(const QString& kind, const QString& account)
{
    // Fields not set here keep the defaults of InvoiceRunInput. The dates are text, month first,
    // unlike the numbers in the trips.
    InvoiceRunInput in;
    in.kind = kind;
    in.accountId = account;
    in.fromText = "07/01/2026";
    in.toText = "07/31/2026";
    return in;
}

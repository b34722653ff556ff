#pragma once
// The payables tests' company: two drivers, accounts and trips of November 2026 (payment
// numbers start at 1), and the rows a payment leaves.
#include "companystatements.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modMessages.h"

#include <QStringList>

// A trip of the driver on a day of November 2026 with its commission.
inline void AddTrip(int order, const QString& driver, int day, double commission,
    const QString& account = "ACME", int paymentId = 0, double commissionTax = 0)
{
    Run(QString("INSERT INTO Invoices (OrderNum, AccountID, [Date], PickupTime, Passenger, "
                "LocationFrom, LocationTo, DriverID, DriverCommission, CommissionPaymentID, "
                "TaxAmount, OtherAmount2) VALUES (%1, '%2', %3, '10:00', 'Pat Rider', 'Home', "
                "'Airport', '%4', %5, %6, 1.5, %7)")
            .arg(order)
            .arg(account)
            .arg(20261100 + day)
            .arg(QString(driver).replace("'", "''"))
            .arg(commission)
            .arg(paymentId)
            .arg(commissionTax));
}

inline void ResetPayables()
{
    for (const char* table :
        { "Invoices", "Accounts", "VendorMaster", "PaymentsHeader", "APLedger", "PaymentsDetail" })
        Run(QString("DELETE FROM %1").arg(table));
    Run("DELETE FROM NextNumber WHERE Type = 'PaymentNum'");
    Run("INSERT INTO NextNumber VALUES ('PaymentNum', 1)");
    Run("INSERT INTO Accounts (AccountID, FirstName) VALUES ('ACME', 'Acme Travel')");
    Run("INSERT INTO Accounts (AccountID, FirstName) VALUES ('~FARMOUT~', 'Farm-out')");
    Run("INSERT INTO VendorMaster (VendorID, SearchType, Company, FirstName, LastName, Address, "
        "City, Province, PostalCode, Telephone, Email, ActiveYN) VALUES ('101', 'E', 'Able Cars', "
        "'Ann', 'O''Able', '1 Main St', 'Town', 'ON', 'K1A', '555-0101', 'ann@example.com', 'Y')");
    Run("INSERT INTO VendorMaster (VendorID, SearchType, FirstName, LastName, ActiveYN) VALUES "
        "('102', 'E', 'Bob', 'Baker', 'Y')");
}

// The trips' payment numbers by trip number, "order:payment".
inline QStringList Stamps()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        "SELECT OrderNum, CommissionPaymentID FROM Invoices ORDER BY OrderNum", rows);
    QStringList stamps;
    for (int r = 1; r <= rows.Rows() && !rows.IsNoRows(); ++r)
        stamps << rows(r, 1) + ":" + rows(r, 2);
    return stamps;
}

inline QString Rows(const QString& sql)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    QStringList lines;
    for (int r = 1; r <= rows.Rows() && !rows.IsNoRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= rows.Columns(); ++c)
            cells << rows(r, c);
        lines << cells.join("|");
    }
    return lines.join("\n");
}

inline void UseDateFormat(const QString& format)
{
    SetDisplayOptionsProvider([format] {
        DisplayOptions options;
        options.appDateFormat = format;
        return options;
    });
}

// A second station's session for the payables tests: the service at host, the company,
// English messages, the local files, month-first dates and the tests' day.
inline void StartPayablesStation(const QString& host, const QString& company)
{
    installation::SetValue("Installation", "ServiceHost", host);
    gstrCompanyID = company;
    gstrLanguage = "English";
    LoadMessages();
    OpenLocalDatabases();
    UseDateFormat("MM/DD/YYYY");
    SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); });
}

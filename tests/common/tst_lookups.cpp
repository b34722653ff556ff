#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "jobdispatchmark.h"
#include "modMain.h"
#include "modMainLists.h"
#include "modTQOnline.h"
#include "testenv.h"

#include <QComboBox>

namespace {

void exec(const QString& sql)
{
    QCOMPARE(ExecuteOnlineSQL(gstrCompanyID, sql).left(4), QString("OK||"));
}

QStringList items(const QComboBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.itemText(i));
    return texts;
}

} // namespace

// The shared lookups, fillers and deletes on rows of a real company database.
class TestLookups : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        SetMessages({
            { 148, "-- Driver --" },
            { 157, "-- Vehicle --" },
            { 232, "Valued Customer" },
            { 329, "-- Airline --" },
        });
        for (const char* table :
            { "AirlineMaster", "VehicleMaster", "VendorMaster", "AccountEmails",
                "PassPickupLocation", "Reservations", "Accounts", "UserDefinedCodes" })
            ExecuteOnlineSQL(gstrCompanyID, QString("DELETE FROM ") + QString::fromLatin1(table));
    }

    void emptyTables()
    {
        QComboBox airlines, vehicles, descriptions, drivers, vendors, types, emails;
        FillAirlines(&airlines);
        QCOMPARE(items(airlines), QStringList({ "-- Airline --", "" }));
        QCOMPARE(airlines.currentIndex(), 0);
        FillVehicleTypes(&types);
        QCOMPARE(items(types), QStringList({ "" }));
        FillAccountEmails(&emails, "ACME");
        QCOMPARE(items(emails), QStringList({ "" }));

        FillVehicles(&vehicles, &descriptions);
        QCOMPARE(items(vehicles), QStringList({ "-- Vehicle --" }));
        QCOMPARE(descriptions.count(), 0);
        FillEmployeeDrivers(&drivers);
        QCOMPARE(items(drivers), QStringList({ "-- Driver --" }));
        FillVendors(&vendors);
        QCOMPARE(vendors.count(), 0);
        QCOMPARE(vendors.currentIndex(), -1);

        QCOMPARE(GetVehicleInfo(7), QString("|"));
        QCOMPARE(GetVehicleImageUrl("SEDAN"), QString("SEDAN"));
        QCOMPARE(GetVehicleCode("SEDAN"), 0);
        QCOMPARE(GetVendorIdByName("Nobody Here"), QString());
        QCOMPARE(GetAccountAttention("NONE"), QString("Valued Customer"));
        QVERIFY(!IsPassengerOnRelatedOrders("", 5));
    }

    void fillersAndLookupsOnRows()
    {
        exec("INSERT INTO AirlineMaster (Airline, Code) VALUES ('Delta', 'DL')");
        exec("INSERT INTO AirlineMaster (Airline, Code) VALUES ('Air Canada', 'AC')");
        exec("INSERT INTO VehicleMaster (Vehicle, Description, ImageURL) VALUES ('7', 'SEDAN', "
             "'Lincoln Town Car')");
        exec("INSERT INTO VehicleMaster (Vehicle, Description, ImageURL) VALUES ('9', 'LIMO', '')");
        exec("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) VALUES ('D1', "
             "'Pat', 'O''Neil', 'E')");
        exec("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType) VALUES ('V1', "
             "'Ann', 'Lee', 'V')");
        exec("INSERT INTO UserDefinedCodes VALUES ('VT', 'E', 'Employee Driver', '')");
        exec("INSERT INTO UserDefinedCodes VALUES ('VT', 'V', 'Vendor', '')");

        QComboBox airlines, vehicles, descriptions, drivers, vendors, types;
        FillAirlines(&airlines);
        QCOMPARE(items(airlines), QStringList({ "-- Airline --", "Air Canada", "Delta" }));
        FillVehicles(&vehicles, &descriptions);
        QCOMPARE(items(vehicles), QStringList({ "-- Vehicle --", "LIMO", "SEDAN" }));
        // The second list runs one index behind the first.
        QCOMPARE(items(descriptions), QStringList({ "", "Lincoln Town Car" }));
        FillEmployeeDrivers(&drivers);
        QCOMPARE(items(drivers), QStringList({ "-- Driver --", "Pat O'Neil" }));
        FillVendors(&vendors);
        QCOMPARE(items(vendors), QStringList({ "Ann Lee", "Pat O'Neil" }));
        QCOMPARE(vendors.currentIndex(), 0);
        FillVehicleTypes(&types);
        QCOMPARE(items(types), QStringList({ "E", "V" }));

        QCOMPARE(GetVehicleInfo(7), QString("SEDAN|Lincoln Town Car"));
        QCOMPARE(GetVehicleImageUrl("SEDAN"), QString("Lincoln Town Car"));
        QCOMPARE(GetVehicleImageUrl("LIMO"), QString("LIMO"));
        QCOMPARE(GetVehicleCode("LIMO"), 9);
        const QString name = "Pat O'Neil";
        QCOMPARE(GetVendorIdByName(name), QString("D1"));
        QCOMPARE(name, QString("Pat O'Neil")); // the caller's text is not rewritten
    }

    void passengers()
    {
        exec("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName, Fax) "
             "VALUES ('P1', 'ACME', 'O''Hara', 'Kim', '555-0101')");
        exec("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName, Fax) "
             "VALUES ('P2', 'OTHER', 'Smith', 'Jo', '555-0202')");
        QCOMPARE(GetPassengerId("O'Hara, Kim"), QString("P1"));
        QCOMPARE(GetPassengerCompany("O'Hara, Kim"), QString("ACME"));
        QCOMPARE(GetPassengerMobile("O'Hara, Kim", "ACME"), QString("555-0101"));
        QCOMPARE(GetPassengerMobile("O'Hara, Kim", "OTHER"), QString());
        QCOMPARE(GetPassengerId("Kim O'Hara"), QString());

        exec("INSERT INTO Reservations (ID, RelatedOrderNum, txtPassenger1, txtPassenger2) "
             "VALUES (1, 500, 'O''Hara, Kim', '  Smith, Jo  ')");
        exec("INSERT INTO Reservations (ID, RelatedOrderNum, txtPassenger1, txtPassenger3) "
             "VALUES (2, 600, '', 'Lee, Ann')");
        QVERIFY(IsPassengerOnRelatedOrders("smith", 500));
        QVERIFY(IsPassengerOnRelatedOrders("", 500));
        QVERIFY(!IsPassengerOnRelatedOrders("Lee", 500));
        // A first passenger left empty still leaves the others to match.
        QVERIFY(IsPassengerOnRelatedOrders("lee", 600));
        QVERIFY(!IsPassengerOnRelatedOrders("Smith", 600));
        QVERIFY(!IsPassengerOnRelatedOrders("", 601));
    }

    void accountAttention_data()
    {
        QTest::addColumn<QString>("attn");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("expected");
        QTest::newRow("attn") << "Mr. Gray"
                              << "Acme Ltd"
                              << "Mr. Gray";
        QTest::newRow("blank attn") << "   "
                                    << "Acme Ltd"
                                    << "Acme Ltd";
        QTest::newRow("empty attn") << ""
                                    << "Acme Ltd"
                                    << "Acme Ltd";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Valued Customer";
    }
    void accountAttention()
    {
        QFETCH(QString, attn);
        QFETCH(QString, company);
        QFETCH(QString, expected);
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Accounts WHERE AccountID = 'A1'");
        exec(QString("INSERT INTO Accounts (AccountID, UserDefinedRef3, FirstName) VALUES ('A1', "
                     "'%1', '%2')")
                 .arg(attn, company));
        QCOMPARE(GetAccountAttention("A1"), expected);
    }

    void accountEmailsKeepWhatWasTyped()
    {
        exec("INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES ('ACME', 'b@x.com', "
             "'Bea')");
        exec("INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES ('ACME', 'a@x.com', "
             "'Al')");
        exec("INSERT INTO AccountEmails (AccountID, EmailAddress, Name) VALUES ('OTHER', "
             "'a@x.com', 'Al')");
        QComboBox emails;
        emails.setEditable(true);
        emails.addItem("stale");
        emails.setEditText("typed@y.com");
        FillAccountEmails(&emails, "ACME");
        QCOMPARE(items(emails), QStringList({ "Al <a@x.com>", "Bea <b@x.com>" }));
        QCOMPARE(emails.currentText(), QString("typed@y.com"));
    }

    void confirmationStatus()
    {
        exec("INSERT INTO Reservations (ID, RelatedOrderNum, txtPassenger1) VALUES (3, 0, 'X')");
        const WriteTold stored = StoreDispatchStatus(3, "Driver's Accepted");
        QVERIFY2(stored.written(), qPrintable(stored.told));
        GetOnlineRecords(gstrCompanyID, "SELECT UserDefinedRef11 FROM Reservations WHERE ID = 3",
            gastrQueryResult);
        QCOMPARE(gastrQueryResult.Value(1, 1), QString("Driver's Accepted"));
        // A job deleted since it was sent: not written, and said.
        const WriteTold gone = StoreDispatchStatus(4, "Driver's Accepted");
        QVERIFY(!gone.written());
        QVERIFY(!gone.told.isEmpty());
    }

    void refusedWritesSaySo()
    {
        const QString company = gstrCompanyID;
        gstrCompanyID = service.createCompany();
        exec("DROP TABLE Reservations");
        const WriteTold status = StoreDispatchStatus(3, "Driver's Accepted");
        gstrCompanyID = company;
        QVERIFY(!status.written());
        QVERIFY2(status.told.contains("refused"), qPrintable(status.told));
    }

    void paymentTermsInEnglish()
    {
        gstrTranslate = "0";
        QComboBox terms;
        FillPaymentTerms(&terms);
        QCOMPARE(terms.count(), 6);
        QCOMPARE(terms.itemText(0), QString("Upon Receipt"));
        QCOMPARE(terms.itemText(5), QString("Net Due 90 Days"));
        QCOMPARE(terms.currentIndex(), -1);
    }
};

TAVELLE_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"

/*
 * Checks how trip rows are stored, loaded, rewritten and deleted by running SaveOrderRecord,
 * LoadOrderRecord and DeleteOrderRecord against a data service started once for the class.
 * SampleTrip supplies the field values, AddSample stores them under the next number, and the tests
 * compare the raw cells that StoredTrip or Cells read back. The company's tables are not emptied
 * between tests, so trips, reservations and the trip counter carry over and the order of the tests
 * matters. A trip added while lngCrtAcctReservNum holds a reservation's number settles that
 * reservation, so cleanup sets it back to 0. Deleting needs the change count that was read with
 * the row.
 */
#include "cardseal.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "installation.h"
#include "modCreditCardPayment.h"
#include "modInvoices.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "modTripCharges.h"
#include "money.h"
#include "msgbox.h"
#include "recordversion.h"
#include "testenv.h"
#include "triprows.h"

namespace {

constexpr auto Cells = &FirstRowCells;

// Selects with *, so the cells come in the table's own column order and the tests address them by
// position: 3 is the dismiss time, 18 the trip number, 24 the status, 48 the card. A column added
// to the table before one of these shifts the numbers used below.
QStringList StoredTrip(qint32 orderNum)
{
    return Cells(QStringLiteral("SELECT * FROM Invoices WHERE OrderNum = %1").arg(orderNum));
}

// QCOMPARE returns from this helper, not from the test that called it. A failed statement is
// therefore recorded as a failure, but the calling test runs on with the data as it was.
void Exec(const QString& sql)
{
    ExecuteOnlineSQL(gstrCompanyID, sql);
    QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
}

// The names, places and notes carry apostrophes so that a value not quoted for SQL breaks the
// statement. The trip runs over midnight, 22:00 to 01:30. Fields left unset here matter too:
// addStoresEveryColumn expects them as 0 or as a single space.
TripRow SampleTrip()
{
    TripRow t;
    t.Date = 20260704;
    t.AccountID = "O'NEIL";
    t.PickupTime = "22:00";
    t.DismissTime = "01:30";
    // 0.1 has no exact binary form, so the float widened to double would print as 0.100000001...;
    // the stored cell is expected as plain "0.1".
    t.Amount = 0.1f;
    t.Stop = 20;
    t.Waiting = 2.5f;
    t.Toll = 3;
    t.PhoneUse = 4;
    t.Gratuity = 15;
    t.MiscAmount = 5;
    t.TotalAmount = 147.25f;
    t.LocationFrom = "O'Hare Airport";
    t.LocationTo = "1 King's Road";
    t.Passenger = "O'Brien, Mary";
    t.PaidYN = "PARTIAL";
    // Amounts held as text lose their trailing zeros on the way into the table: "50.00" is read
    // back as "50" and "85.50" as "85.5".
    t.AmtPaid = "50.00";
    t.AmtOutstanding = "97.25";
    t.Region = "1 - Default";
    t.GratuityPC = "15";
    t.RegionRate = "85.50";
    t.FlatRateYN = 1;
    t.Notes = "Don't forget the sign";
    t.OrderStatus = "Not Invoiced";
    t.VehicleID = "Sedan";
    t.DriverID = "Jo Ann Smith";
    t.DriverCommission = 36.5625;
    t.UserDefinedAmount1 = 1;
    t.UserDefinedAmount3 = 1;
    t.UserDefinedAmount4 = 5;
    t.UserDefinedRef1 = "Stop";
    t.UserDefinedRef2 = "Waiting";
    t.UserDefinedRef3 = "Toll";
    t.UserDefinedRef4 = "Meet & Greet";
    t.UserDefinedRef5 = "Airport Pickup";
    t.UserDefinedRef7 = "EMP-7";
    t.UserDefinedRef8 = "Sales";
    t.UserDefinedRef9 = "1";
    t.CardNumber = "4111111111111111";
    t.CardExpiry = "0927";
    t.OrderedBy = "Mr. D'Arcy";
    t.TaxAmount = "7.00";
    t.OtherAmount1 = "5.00";
    // Text after the number is dropped when stored: the cell is expected as 1.25.
    t.OtherAmount2 = "1.25 abc";
    return t;
}

} // namespace

// The trip rows written, read and deleted through the real data service, and the link to
// the reservation that a trip settles.
class TestTripRecord : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // Gives the new trip's number, or 0 when the save failed. The reason goes to the test log
    // here, since the callers see the number alone.
    qint32 AddSample(const TripRow& row = SampleTrip())
    {
        QString error;
        const qint32 number = SaveOrderRecord("ADD", 0, row, &error);
        if (!number)
            qWarning() << error;
        return number;
    }

    // The account is the caller's choice so that a test can tell whether settling replaced it.
    // "Confirmed" is the status that a settled reservation loses to "Converted to Trip". As in
    // Exec, a failure leaves this helper but not the calling test.
    void SaveReservationFor(qint32 id, const QString& account)
    {
        ReservationRow r;
        r.ID = id;
        r.EventDate = "07/04/2026";
        r.AccountID = account;
        r.DriverID = "Jo Ann Smith";
        r.UserDefinedRef11 = "Confirmed";
        const WriteTold saved = SaveReservation(r);
        QVERIFY2(saved.written(), qPrintable(saved.told));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // The text of 326 is the one addSettlesTheReservation expects to find in the reservation's
        // UserDefinedRef11.
        SetMessages({ { 322, "Delete this trip?" }, { 326, "Converted to Trip" } });
        // LoadOrderRecord finds a trip only together with its account row, so the tests that load
        // the sample need this one. Its 15 and 10 are the gratuity and discount percentages that
        // accountLookups asks for.
        Exec("INSERT INTO Accounts (AccountID, LastName, FirstName, GratuityPC, "
             "UserDefinedAmount2) VALUES ('O''NEIL', 'O''Neil Ltd', 'Pat', 15, 10)");
    }
    // Runs after each test and data row. A number left by a test that stopped early would make the
    // next added trip settle that old reservation.
    void cleanup() { lngCrtAcctReservNum = 0; }

    // Two trips are added so that the step of one in the numbering can be checked; the second is
    // then compared cell by cell with the whole row.
    void addStoresEveryColumn()
    {
        const qint32 first = AddSample();
        QVERIFY(first > 0);
        const qint32 second = AddSample();
        QCOMPARE(second, first + 1);

        // The card as read: each save seals it afresh.
        const QString card = ReservationCardClear("4111111111111111", "0927");
        // The list covers 56 cells. Text that SampleTrip leaves unset is stored as one space, as
        // at 39 and 43 to 47, and unset amounts as 0, as at 30 and 33. Cell 18 is the trip's own
        // number and cell 48 the card.
        const QStringList expected = { "20260704", "O'NEIL", "22:00", "01:30", "0.1", "20",
            "2.5", "3", "4", "15", "5", "147.25", "O'Hare Airport", "1 King's Road",
            "O'Brien, Mary", "PARTIAL", "50", "97.25", QString::number(second), "1 - Default",
            "15", "85.5", "1", "Don't forget the sign", "Not Invoiced", "Sedan", "Jo Ann Smith",
            "36.5625", "0", "1", "0", "1", "5", "0", "Stop", "Waiting", "Toll", "Meet & Greet",
            "Airport Pickup", " ", "EMP-7", "Sales", "1", " ", " ", " ", " ", " ", card,
            "Mr. D'Arcy", "7", "5", "1.25", "0", "0", "" };
        QStringList stored = StoredTrip(second);
        // The sealed form is checked first, because the next line replaces it with the clear text
        // so that the whole row can be compared in one go.
        QVERIFY(cardseal::IsSealed(stored.value(48)));
        stored[48] = ReadReservationCardField(stored[48]);
        QCOMPARE(stored, expected);
    }

    // The editor reads the cells by position, the trip's change count last.
    void loadGivesTheEditorColumns()
    {
        // Rows and columns of a QueryResult count from 1, while the list built from it counts from
        // 0. The card in column 41 is thus cells[40], and the change count stays out of the list
        // because its value is not fixed.
        const qint32 number = AddSample();
        QueryResult table;
        LoadOrderRecord(number, table);
        QCOMPARE(table.Columns(), 46);
        // The count is tested for being at least 1 rather than for an exact number;
        // DeleteOrderRecord later needs it to prove that the row is still the one listed.
        QVERIFY2(table.Value(1, 46).toInt() >= 1, qPrintable(table.Value(1, 46)));
        const QStringList expected = { "1", QString::number(number), "0", "5", "7", "22:00",
            "01:30", "15", "1", "1", "Jo Ann Smith", "Sedan", "1 - Default", "85.5", "20260704",
            "O'NEIL", "O'Neil Ltd", "Pat", "Mr. D'Arcy", "O'Hare Airport", "1 King's Road",
            "0.1", "20", "2.5", "3", "4", "5", "15", "147.25", "5", "Stop", "Waiting", "Toll",
            "Meet & Greet", "Airport Pickup", "Don't forget the sign", "O'Brien, Mary",
            "PARTIAL", "50", "1", ReservationCardClear("4111111111111111", "0927"), "97.25",
            "36.5625", "EMP-7", "Sales" };
        QStringList cells;
        for (int c = 1; c <= 45; ++c)
            cells << table.Value(1, c);
        cells[40] = ReadReservationCardField(cells[40]);
        QCOMPARE(cells, expected);

        // The same table is used again, so this also shows that a search without a hit replaces
        // the rows of the trip loaded before.
        LoadOrderRecord(999999, table);
        QVERIFY(table.IsNoRows());
        // A trip whose account row is gone is not found.
        TripRow orphan = SampleTrip();
        orphan.AccountID = "NOBODY";
        LoadOrderRecord(AddSample(orphan), table);
        QVERIFY(table.IsNoRows());
    }

    // An edit writes the editor's fields over the row but leaves the payment trail alone. Here the
    // status and UserDefinedAmount2 go back to the sample's "Not Invoiced" and 0, while receipt
    // 4711 and reference CHQ 12 stay.
    void editKeepsNumberAndPaymentTrail()
    {
        const qint32 number = AddSample();
        // A payment of the receivables leaves its receipt and reference on the row.
        Exec(QStringLiteral("UPDATE Invoices SET UserDefinedAmount5 = 4711, UserDefinedRef6 = "
                            "'CHQ 12', OrderStatus = 'Invoiced', UserDefinedAmount2 = 20260801 "
                            "WHERE OrderNum = %1")
                .arg(number));
        TripRow changed = SampleTrip();
        // An emptied time has to clear the stored 01:30, not be taken as "no change".
        changed.DismissTime = "";
        changed.LocationTo = "Union Station";
        changed.Passenger = "D'Souza, Ann";
        changed.RegionRate = "90";
        changed.FlatRateYN = 0;
        QString error;
        QCOMPARE(SaveOrderRecord("EDIT", number, changed, &error), number);
        QVERIFY(error.isEmpty());
        const QStringList row = StoredTrip(number);
        QCOMPARE(row.value(3), QString());
        QCOMPARE(row.value(13), QString("Union Station"));
        QCOMPARE(row.value(14), QString("D'Souza, Ann"));
        QCOMPARE(row.value(18), QString::number(number));
        QCOMPARE(row.value(21), QString("90"));
        QCOMPARE(row.value(22), QString("0"));
        QCOMPARE(row.value(24), QString("Not Invoiced"));
        QCOMPARE(row.value(30), QString("0"));
        QCOMPARE(row.value(33), QString("4711"));
        QCOMPARE(row.value(39), QString("CHQ 12"));
        // The edit must rewrite the row in place: a delete and insert that left both, or an insert
        // under the same number, would count 2 here.
        QCOMPARE(Cells("SELECT COUNT(*) FROM Invoices WHERE OrderNum = " + QString::number(number))
                     .value(0),
            QString("1"));
    }

    // The service refuses a statement with a NUL in it.
    void rejectedStatementGivesZero_data()
    {
        // inPlaces decides where the NUL goes: into LocationFrom when true, into Notes when false.
        // The two rewrites thus break at different columns, and the stored trip has to come
        // through both unchanged.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("inPlaces");
        QTest::newRow("insert") << "ADD" << false;
        QTest::newRow("rewrite") << "EDIT" << false;
        QTest::newRow("rewrite of the places") << "EDIT" << true;
    }
    void rejectedStatementGivesZero()
    {
        QFETCH(QString, mode);
        QFETCH(bool, inPlaces);
        const qint32 existing = AddSample();
        SaveReservationFor(3101, "FIRST");
        // With the settle number set, a save that went through would also mark reservation 3101.
        // The failing save must leave both the trip and the reservation alone.
        lngCrtAcctReservNum = 3101;
        // The NUL is joined on as a QChar because one inside a string literal would end the text
        // at that point.
        TripRow bad = SampleTrip();
        (inPlaces ? bad.LocationFrom : bad.Notes) = QString("bad") + QChar(0) + "text";
        QString error;
        QCOMPARE(SaveOrderRecord(mode, existing, bad, &error), 0);
        QVERIFY(!error.isEmpty());
        // 0, N and FIRST are the values of a reservation just saved: no trip, not converted, and
        // the account not replaced by the trip's O'NEIL.
        QCOMPARE(Cells("SELECT RelatedOrderNum, ConvertedToOrderYN, AccountID FROM Reservations "
                       "WHERE ID = 3101"),
            QStringList({ "0", "N", "FIRST" }));
        // Cell 12 is LocationFrom, the column that the "rewrite of the places" row tried to
        // change.
        QCOMPARE(StoredTrip(existing).value(12), QString("O'Hare Airport"));
    }

    // Without its counter row no trip can be numbered, so the save has to give up with 0 and say
    // that the trip number is the trouble.
    void missingCounterGivesZero()
    {
        Exec("DELETE FROM NextNumber WHERE Type = 'OrderNum'");
        QString error;
        const qint32 number = SaveOrderRecord("ADD", 0, SampleTrip(), &error);
        // The counter is put back before the first check, because a failing QCOMPARE leaves the
        // test at once and the tests after it could then add no trip.
        Exec("INSERT INTO NextNumber VALUES ('OrderNum', 500)");
        QCOMPARE(number, 0);
        QVERIFY2(error.contains("trip number"), qPrintable(error));
        // The row holds the number to hand out next, not the last one used: set to 500, it gives
        // the next trip exactly 500.
        QCOMPARE(AddSample(), 500);
    }

    // The trip as listed: deleted with the reservation it settled unlinked; listed without
    // its count, or changed since, it stays.
    void deleteAsListed()
    {
        // Tries three deletions of one trip: without a change count, with a count that is out of
        // date, and with the current one. Reservation 3101 comes from rejectedStatementGivesZero,
        // so that test must have run before this one.
        const qint32 number = AddSample();
        Exec(QStringLiteral("UPDATE Reservations SET RelatedOrderNum = %1, ConvertedToOrderYN = "
                            "'Y' WHERE ID = 3101")
                .arg(number));
        // Reads the trip's change count as it stands at the moment of the call, so calling it
        // again after an update gives the new count.
        const auto count = [number] {
            return Cells("SELECT " + RecordVersionSql("Invoices", RecordKey(number))).value(0);
        };
        QString error;
        QCOMPARE(DeleteOrderRecord(TripAsListed(number, QString()), &error),
            ListedAction::NotDone);
        QVERIFY2(error.contains("without its change count"), qPrintable(error));
        const QString listed = count();
        // A plain UPDATE past SaveOrderRecord is enough to make the listed count stale, as a
        // change from another station would.
        Exec("UPDATE Invoices SET Notes = 'Since' WHERE OrderNum = " + QString::number(number));
        QCOMPARE(DeleteOrderRecord(TripAsListed(number, listed), &error),
            ListedAction::NotDone);
        QVERIFY2(error.contains("changed on another station since the list was read"),
            qPrintable(error));
        QCOMPARE(StoredTrip(number).value(18), QString::number(number));

        QCOMPARE(DeleteOrderRecord(TripAsListed(number, count()), &error), ListedAction::Done);
        // The same string still held the refusal of the attempt before, so a successful deletion
        // has to empty it.
        QVERIFY(error.isEmpty());
        QCOMPARE(Cells("SELECT COUNT(*) FROM Invoices WHERE OrderNum = " + QString::number(number))
                     .value(0),
            QString("0"));
        // Deleting takes the trip number off the reservation but leaves its converted mark at Y.
        QCOMPARE(Cells("SELECT RelatedOrderNum, ConvertedToOrderYN FROM Reservations WHERE ID = "
                       "3101"),
            QStringList({ "0", "Y" }));
    }

    // A trip whose driver's commission is on a payable, listed after it was put there: kept,
    // and the clerk told which payable (and its cheque, once printed).
    void aTripOnAPayableIsNotDeleted_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("told");
        QTest::newRow("open payable") << "Open" << "is on payable 71 to D1. Nothing was written";
        QTest::newRow("printed cheque")
            << "Printed" << "is on payable 71 to D1, printed as cheque 5005. Nothing was written";
    }
    // The cheque number 5005 is in the payable in both rows, but the message names it only for the
    // status "Printed".
    void aTripOnAPayableIsNotDeleted()
    {
        QFETCH(QString, status);
        QFETCH(QString, told);
        const qint32 number = AddSample();
        // Both data rows use payable 71, so the one left by the row before is removed first.
        Exec("DELETE FROM PaymentsHeader WHERE PaymentID = 71");
        Exec(QString("INSERT INTO PaymentsHeader (PaymentID, Payee, Amount, PaymentStatus, "
                     "ChequeNumber) VALUES (71, 'D1', 35, '%1', 5005)")
                .arg(status));
        // The commission is put on the payable before the change count is read. The count is then
        // current, and the refusal can come only from the payable.
        Exec("UPDATE Invoices SET CommissionPaymentID = 71 WHERE OrderNum = " + QString::number(number));
        const QString listed
            = Cells("SELECT " + RecordVersionSql("Invoices", RecordKey(number))).value(0);
        QString error;
        QCOMPARE(DeleteOrderRecord(TripAsListed(number, listed), &error), ListedAction::NotDone);
        QVERIFY2(error.startsWith(QString("Trip %1 was not deleted: its driver's commission ").arg(number))
                && error.contains(told),
            qPrintable(error));
        QCOMPARE(StoredTrip(number).value(18), QString::number(number));
    }

    // Money received on a trip not yet invoiced keeps the trip: deleted, its receipt would
    // stand on no trip. Voided, it no longer does.
    void aTripWithAReceiptIsNotDeleted()
    {
        // A receipt of a trip not yet invoiced is filed under the trip's number made negative:
        // trip 12 has its receipts under InvoiceNum -12. The first arg fills in %1 and leaves %2,
        // the void mark, for the next call.
        const qint32 number = AddSample();
        const QString receipt = QString("INSERT INTO ARReceipts (InvoiceNum, ReceiptNum, Amount, "
                                        "Voided) VALUES (%1, 1900, 20, '%2')")
                                    .arg(-number);
        Exec(receipt.arg(" "));
        Exec("UPDATE Invoices SET AmtPaid = 20 WHERE OrderNum = " + QString::number(number));
        // Reads the change count again at each call, because the updates in between may have moved
        // it.
        const auto listed = [number] {
            return TripAsListed(number, Cells("SELECT " + RecordVersionSql("Invoices", RecordKey(number))).value(0));
        };
        QString error;
        QCOMPARE(DeleteOrderRecord(listed(), &error), ListedAction::NotDone);
        QVERIFY2(error.startsWith(QString("Trip %1 was not deleted: money was received on it").arg(number)),
            qPrintable(error));
        QCOMPARE(StoredTrip(number).value(18), QString::number(number));
        // The trip's AmtPaid is still 20 here. That the deletion now goes through shows that the
        // receipts decide, not the paid amount on the trip.
        Exec("UPDATE ARReceipts SET Voided = 'VOIDED' WHERE ReceiptNum = 1900");
        QCOMPARE(DeleteOrderRecord(listed(), &error), ListedAction::Done);
    }

    // Money given back on a trip's receipts (a Current Payment below zero): while any of it
    // still stands received, the trip stays; once all is given back, the trip may go (its
    // receipts and their give-back rows stay, as dated records of what came and went).
    void aTripWhoseReceiptsAreGivenBackIsDeleted_data()
    {
        // The expected rows are the receipts plus one give-back row for each receipt a save
        // reaches, starting from the latest. For 10.00 and 15.00, giving back 20.00 takes 15.00
        // and 5.00, and 5.00 more takes one row: 2 + 2 + 1 = 5. Giving back 15.00 alone uses up
        // the second receipt: 2 + 1 = 3.
        QTest::addColumn<QList<int>>("paid"); // cents, one receipt each
        QTest::addColumn<QList<int>>("givenBack"); // cents, one save each
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("rows"); // the receipts and give-back rows left
        QTest::newRow("given back in part")
            << QList<int> { 2000 } << QList<int> { 500 } << false << 2;
        QTest::newRow("given back whole")
            << QList<int> { 2000 } << QList<int> { 2000 } << true << 2;
        QTest::newRow("two receipts, given back in two saves")
            << QList<int> { 1000, 1500 } << QList<int> { 2000, 500 } << true << 5;
        QTest::newRow("two receipts, one still standing")
            << QList<int> { 1000, 1500 } << QList<int> { 1500 } << false << 3;
    }
    void aTripWhoseReceiptsAreGivenBackIsDeleted()
    {
        QFETCH(QList<int>, paid);
        QFETCH(QList<int>, givenBack);
        QFETCH(bool, deleted);
        QFETCH(int, rows);
        TripRow row = SampleTrip();
        // SampleTrip has 50.00 paid without a receipt. Starting from 0 makes the paid amount equal
        // to what the saves below book.
        row.AmtPaid = "0";
        const qint32 number = AddSample(row);
        QVERIFY(number > 0);
        qint64 paidCents = 0;
        // Saves the trip the way the editor does with a Current Payment. The opened amount must be
        // taken before the payment is added: after 1000 cents, a payment of 1500 passes 1000 as
        // opened, 2500 as the new paid amount and 1500 as the payment. Gives an empty string when
        // saved, else the reason.
        const auto save = [&](qint64 cents) {
            const TripOpened opened { money::SqlLiteral(paidCents), "0" };
            paidCents += cents;
            row.AmtPaid = money::SqlLiteral(paidCents);
            EditorPayment payment { cents };
            QString error;
            const qint32 saved
                = SaveOrderRecord("EDIT", number, row, &error, &opened, nullptr, nullptr, &payment);
            return saved == number ? QString() : error;
        };
        for (const int cents : paid)
            QCOMPARE(save(cents), QString());
        for (const int cents : givenBack)
            QCOMPARE(save(-cents), QString());
        // Read after the last payment, since the saves above rewrite the trip and an earlier count
        // would be refused as stale.
        const QString listed
            = Cells("SELECT " + RecordVersionSql("Invoices", RecordKey(number))).value(0);
        QString error;
        QCOMPARE(DeleteOrderRecord(TripAsListed(number, listed), &error),
            deleted ? ListedAction::Done : ListedAction::NotDone);
        if (!deleted)
            QVERIFY2(error.startsWith(
                         QString("Trip %1 was not deleted: money was received on it").arg(number)),
                qPrintable(error));
        QCOMPARE(Cells("SELECT COUNT(*) FROM Invoices WHERE OrderNum = " + QString::number(number)),
            QStringList({ deleted ? "0" : "1" }));
        // The count is the same whether or not the trip was deleted: a deletion leaves its
        // receipts and give-back rows in place.
        QCOMPARE(
            Cells(QString("SELECT COUNT(*) FROM ARReceipts WHERE InvoiceNum = %1").arg(-number))
                .value(0)
                .toInt(),
            rows);
    }

    // Settling writes the trip's account, number and status over the reservation, so SOMEONE ELSE
    // becomes O'NEIL. The link is made by the trip's save itself; no other call is needed.
    void addSettlesTheReservation()
    {
        SaveReservationFor(3102, "SOMEONE ELSE");
        lngCrtAcctReservNum = 3102;
        const qint32 number = AddSample();
        QVERIFY(number > 0);
        QCOMPARE(Cells("SELECT AccountID, RelatedOrderNum, ConvertedToOrderYN, UserDefinedRef11 "
                       "FROM Reservations WHERE ID = 3102"),
            QStringList({ "O'NEIL", QString::number(number), "Y", "Converted to Trip" }));

        // Without the settle number no reservation is touched.
        lngCrtAcctReservNum = 0;
        SaveReservationFor(3103, "KEEP");
        QVERIFY(AddSample() > 0);
        QCOMPARE(Cells("SELECT AccountID, ConvertedToOrderYN FROM Reservations WHERE ID = 3103"),
            QStringList({ "KEEP", "N" }));
    }

    // No trip has the number 999999. The reservation must not be linked to a missing trip, and
    // none of its four columns may change.
    void markNeedsTheTripRow()
    {
        SaveReservationFor(3104, "KEEP");
        QString error;
        QVERIFY(!MarkReservationConverted(3104, 999999, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(Cells("SELECT AccountID, RelatedOrderNum, ConvertedToOrderYN, UserDefinedRef11 "
                       "FROM Reservations WHERE ID = 3104"),
            QStringList({ "KEEP", "0", "N", "Confirmed" }));
    }

    void renameDriver()
    {
        const qint32 number = AddSample();
        SaveReservationFor(3105, "O'NEIL");
        QVERIFY(RenameDriverID("Jo Ann Smith", "Jo-Ann O'Smith").written());
        QCOMPARE(StoredTrip(number).value(26), QString("Jo-Ann O'Smith"));
        // SaveReservationFor gives its reservations the same driver, so after the rename the count
        // under the new name equals the count of all reservations.
        QCOMPARE(Cells("SELECT COUNT(*) FROM Reservations WHERE DriverID = 'Jo-Ann O''Smith'")
                     .value(0),
            Cells("SELECT COUNT(*) FROM Reservations").value(0));
        QCOMPARE(Cells("SELECT COUNT(*) FROM Invoices WHERE DriverID = 'Jo Ann Smith'").value(0),
            QString("0"));

        // Counts the change requests the service has logged so far. With an empty old name nothing
        // must be sent, though the call still reports success; an update matching empty names
        // would give "Somebody" to rows without a driver.
        const int sent = service.loggedRequests(gstrCompanyID, "EXE");
        QVERIFY(RenameDriverID("", "Somebody").written());
        QCOMPARE(service.loggedRequests(gstrCompanyID, "EXE"), sent);
    }

    void accountLookups()
    {
        QCOMPARE(GetAccountGratuityPC("O'NEIL"), QString("15"));
        QCOMPARE(GetAccountDiscountPC("O'NEIL"), QString("10"));
        // Puts a known row into the shared result so that the lookups below can be shown to leave
        // it alone. Callers may still be reading that result when they ask for a percentage.
        GetOnlineRecords(gstrCompanyID, "SELECT 'kept' AS K", gastrQueryResult);
        const QueryResult before = gastrQueryResult;
        // An account that does not exist gives an empty string rather than "0", so it can be told
        // from an account with no discount.
        QCOMPARE(GetAccountDiscountPC("NOBODY"), QString());
        QCOMPARE(GetAccountGratuityPC("NOBODY"), QString());
        QCOMPARE(gastrQueryResult, before);
    }

    // The editor's region list comes from the regions table in name order.
    void regionList()
    {
        // Added last but expected first, so the order must come from the name and not from the
        // order of insertion. The two rates differ, 85.5 and 85.55, so that RegionRateText with
        // true can be seen to take the second.
        Exec("INSERT INTO Locations VALUES ('0 - Airport', 85.5, 85.55)");
        const RegionList regions = LoadRegionList();
        QCOMPARE(regions.names, QStringList({ "0 - Airport", "1 - Default" }));
        QCOMPARE(regions.rates, QStringList({ "85.5", "0" }));
        QCOMPARE(RegionRateText(regions, 0, true), QString("85.55"));
    }

    // Without the service nothing is numbered, saved or deleted, and the reason is given.
    void serviceDown()
    {
        // The trip and its change count are read while the service still answers; the deletion
        // below then fails for want of the service and not for a missing count.
        const qint32 kept = AddSample();
        const QString count = Cells("SELECT " + RecordVersionSql("Invoices", RecordKey(kept))).value(0);
        const QString host = installation::Setting("ServiceHost");
        installation::SetValue("Installation", "ServiceHost", "127.0.0.1:1");
        QString addError, editError, deleteError;
        const qint32 added = SaveOrderRecord("ADD", 0, SampleTrip(), &addError);
        const qint32 edited = SaveOrderRecord("EDIT", kept, SampleTrip(), &editError);
        const bool deleted
            = DeleteOrderRecord(TripAsListed(kept, count), &deleteError) == ListedAction::Done;
        // The real host is put back before any check. A check that failed earlier would leave the
        // test with the dead host set, and the tests after it would fail too.
        installation::SetValue("Installation", "ServiceHost", host);
        QCOMPARE(added, 0);
        QCOMPARE(edited, 0);
        QVERIFY(!deleted);
        QVERIFY(!addError.isEmpty() && !editError.isEmpty() && !deleteError.isEmpty());
        QCOMPARE(StoredTrip(kept).value(18), QString::number(kept));
    }

    // The clear form is the number padded to 26 characters followed by the expiry: 16 digits, 10
    // spaces and 0927. Rows stored unsealed must still be read, and a number of 30 digits loses
    // its last four so that the expiry keeps its place.
    void cardColumn_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expiry");
        QTest::newRow("16 digits") << ProtectTripCard("4111111111111111", "0927")
                                   << "4111111111111111"
                                   << "0927";
        QTest::newRow("no card") << ProtectTripCard("", "") << ""
                                 << "";
        QTest::newRow("clear value of an older row")
            << QString("4111111111111111") + QString(10, ' ') + "0927" << "4111111111111111"
            << "0927";
        QTest::newRow("number of 30 digits is cut")
            << ProtectTripCard(QString(30, '9'), "1230") << QString(26, '9') << "1230";
    }
    void cardColumn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, number);
        QFETCH(QString, expiry);
        const TripCard card = ReadTripCard(stored);
        QCOMPARE(card.number, number);
        QCOMPARE(card.expiry, expiry);
    }

    // The stored form: the padded number and the expiry sealed; no card is stored empty.
    void cardStoredForm()
    {
        const QString clear = QString("4111111111111111") + QString(10, ' ') + "0927";
        const QString stored = ProtectTripCard("4111111111111111", "0927");
        QVERIFY(cardseal::IsSealed(stored));
        // Looks for the first four digits, so a form that hid only part of the number would fail
        // as well.
        QVERIFY(!stored.contains("4111"));
        QCOMPARE(ReadReservationCardField(stored), clear);
        QCOMPARE(ProtectTripCard("", ""), QString());
        QCOMPARE(ReadTripCard(ProtectTripCard("", "")).number, QString());
    }
};

// The moc output has to be included after it, because the Q_OBJECT class is defined in this source
// file and not in a header.
TAVELLE_TEST_MAIN(TestTripRecord)
#include "tst_triprecord.moc"

/*
 * Checks how one reservation travels between a ReservationRow in memory and the Reservations
 * table: date rewriting, user stamps, card sealing, insert, update, load and failed saves. Small
 * functions are tested with data tables. The rest save a sample row through a real data service
 * and compare the stored cells by position. Each of those tests uses a reservation number of its
 * own, since rows are not deleted between tests. The tests share the clock, the user name, the
 * display options and the global gastrQueryResult, which the two query helpers overwrite.
 */
#include "cardseal.h"
#include "companyfixture.h"
#include "directwrite.h"
#include "globals.h"
#include "installation.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "testenv.h"

namespace {

// The stored row as SELECT * gives it, columns 1..82.
QStringList StoredRow(qint32 id)
{
    // The answer lands in the global gastrQueryResult, so whatever an earlier query left there is
    // gone after this call.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT * FROM Reservations WHERE ID = %1").arg(id), gastrQueryResult);
    QStringList cells;
    // Result columns count from 1 and the list from 0, so cells[n] holds column n + 1: cells[17]
    // here is the address that the loader test reads as column 18.
    for (int c = 1; c <= gastrQueryResult.Columns(); ++c)
        cells << gastrQueryResult.Value(1, c);
    return cells;
}

// COUNT(*) answers with one row even when no reservation matches, so a missing reservation gives 0
// and not an empty result.
int RowCount(qint32 id)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT COUNT(*) FROM Reservations WHERE ID = %1").arg(id),
        gastrQueryResult);
    return gastrQueryResult.Value(1, 1).toInt();
}

// The names and addresses carry apostrophes and a comma, so a save that quoted them badly would
// fail or store something else. Tests compare against these literals, so changing a value here
// means changing the expected cells too.
ReservationRow SampleRow(qint32 id)
{
    ReservationRow row;
    row.ID = id;
    row.txtCompany = "Acme";
    row.txtFirstName = "Mary";
    row.txtLastName = "O'Brien";
    row.txtBillToEmail = "mary@example.com";
    row.txtPassenger1 = "O'Brien, Mary";
    row.cboVehicleType = "Sedan";
    row.txtPickupTime1 = "09:30";
    row.txtAddressFrom1 = "O'Hare Airport";
    row.txtAddressTo1 = "1 Main St";
    row.txtPickupTime4 = "17:00";
    row.txtAddressTo4 = "Union Station";
    row.cboAirline = "Air Canada";
    row.txtFlightNo = "AC 100";
    row.txtSpecialInstructions = "Meet at door 5, don't be late";
    row.EventDate = "7/4/2026";
    row.AccountID = "ACME";
    row.RelatedOrderNum = 0;
    row.DriverID = "Jo Ann Smith";
    row.FinalDismiss = "10:30";
    row.UserDefinedAmount1 = 1;
    row.UserDefinedRef1 = "555-0100";
    row.UserDefinedRef3 = "1 - Default";
    row.UserDefinedRef4 = "85.00";
    row.UserDefinedRef5 = "1";
    // Blanks only: the save has to treat this as not filled in and put "Order Created" there.
    row.UserDefinedRef11 = "   ";
    row.CardNumber = "4111111111111111";
    row.CardExpiry = "0927";
    row.OrderedBy = "Mr. D'Arcy";
    // In these arrays of four the first and last values differ and the middle ones are 0, so a
    // shifted or reversed order shows up in the stored cells.
    row.WaitHours = { 1.5, 0, 0, 24 };
    row.Stops = { 2, 0, 0, 10 };
    row.TollDistance = { 300, 0, 0, 7 };
    return row;
}

} // namespace

// The reservation row written by SaveReservation and read by the loader.
class TestReservationRow : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    // The clock set in initTestCase reads this member at each call, so assigning to it moves the
    // program's date.
    QDate today { 2026, 12, 5 };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // This name is the first part of the stamps that the saves write, as in "ADMIN - 5 Dec
        // 2026".
        gstrUserID = "ADMIN";
        SetClock([this] { return QDateTime(today, QTime(10, 0)); });
    }
    void cleanup()
    {
        // Runs after each test function, failed ones included, so a day-first format or a moved
        // date does not leak into the next test.
        SetDisplayOptionsProvider({});
        today = QDate(2026, 12, 5);
    }

    void stamp()
    {
        // The month's short name follows the locale passed in, spelling and case included: "Dec"
        // in English, "jan" in French.
        QCOMPARE(ReservationStamp("ADMIN", QDate(2026, 12, 5), QLocale(QLocale::English)),
            QString("ADMIN - 5 Dec 2026"));
        QCOMPARE(ReservationStamp("JO", QDate(2027, 1, 31), QLocale(QLocale::French)),
            QString("JO - 31 jan 2027"));
    }

    void eventDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("written");
        QTest::newRow("month first") << "7/4/2026"
                                     << "MM/DD/YYYY"
                                     << "07/04/2026";
        // The same text as in the row before, but here 7 is the day: the result is 04/07/2026, as
        // the output is month first whatever the typed format.
        QTest::newRow("day first") << "7/4/2026"
                                   << "DD/MM/YYYY"
                                   << "04/07/2026";
        QTest::newRow("padded day first") << "25/12/2026"
                                          << "DD/MM/YYYY"
                                          << "12/25/2026";
        // The year keeps its last four characters, so 02026 becomes 2026, while day and month are
        // padded to two digits.
        QTest::newRow("year's last four") << "1/2/02026"
                                          << "MM/DD/YYYY"
                                          << "01/02/2026";
    }
    void eventDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, format);
        QFETCH(QString, written);
        QCOMPARE(RebuildEventDate(typed, format), written);
    }

    void cardField_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("clear");
        // The number is padded to 26 characters and the expiry follows: 16 digits, 10 blanks, then
        // 0927.
        QTest::newRow("16 digits") << "4111111111111111"
                                   << "0927"
                                   << "4111111111111111          0927";
        QTest::newRow("no number") << ""
                                   << "0927" << QString(26, ' ') + "0927";
        // Of 30 digits the first 26 stay, so the expiry still begins at the same position.
        QTest::newRow("cut at 26") << QString(30, '9') << "1226" << QString(26, '9') + "1226";
    }
    void cardField()
    {
        QFETCH(QString, number);
        QFETCH(QString, expiry);
        QFETCH(QString, clear);
        QCOMPARE(ReservationCardClear(number, expiry), clear);
        const QString stored = ProtectReservationCard(clear);
        QVERIFY(cardseal::IsSealed(stored));
        // A string contains the empty string by definition, so the check for leading digits must
        // be skipped when there is no number.
        QVERIFY(!number.isEmpty() ? !stored.contains(number.left(6)) : true);
        // Reading gives back the exact clear text, padding blanks included, not a trimmed number.
        QCOMPARE(ReadReservationCardField(stored), clear);
    }
    // No card, no key material: the field is stored empty, whoever reads the company file.
    void emptyCardStoresNothing()
    {
        QCOMPARE(ProtectReservationCard(ReservationCardClear("", "")), QString());
        // Blanks count as no card, just like empty strings.
        QCOMPARE(ProtectReservationCard(ReservationCardClear(" ", " ")), QString());
        QCOMPARE(ReadReservationCardField(ProtectReservationCard(QString(30, ' '))).trimmed(),
            QString());
        // An expiry without a number is still something to keep, so the field is not empty.
        QVERIFY(!ProtectReservationCard(ReservationCardClear("", "0927")).isEmpty());
    }
    void cardFieldOfOlderRows()
    {
        // Rows written before the card was protected hold it in clear.
        const QString clear = "4111111111111111          0927";
        // Text that is not sealed comes back unchanged, and an empty field reads as empty.
        QCOMPARE(ReadReservationCardField(clear), clear);
        QCOMPARE(ReadReservationCardField(""), QString());
    }

    void newSaveThenUpdate()
    {
        ReservationRow row = SampleRow(501);
        // The service's log already holds requests of earlier tests, so the counts are taken first
        // and only the differences are compared.
        const int selects = service.loggedRequests(gstrCompanyID, "SEL");
        const int actions = service.loggedRequests(gstrCompanyID, "EXE");
        const int units = service.loggedRequests(gstrCompanyID, "UNI");
        const WriteTold saved = SaveReservation(row);
        QVERIFY2(saved.written(), qPrintable(saved.told));
        // The row's version read, then one unit.
        QTRY_COMPARE(service.loggedRequests(gstrCompanyID, "SEL"), selects + 1);
        // QTRY_COMPARE keeps checking until the count is reached or time runs out, so a log entry
        // that shows up a little late does not fail the test.
        QTRY_COMPARE(service.loggedRequests(gstrCompanyID, "UNI"), units + 1);
        QCOMPARE(service.loggedRequests(gstrCompanyID, "EXE"), actions);
        // The save fills in the caller's row as well: the creation stamp and the status it chose
        // are in the row afterwards, and the second save below starts from them.
        QCOMPARE(row.UserDefinedRef13, QString("ADMIN - 5 Dec 2026"));
        QCOMPARE(row.UserDefinedRef11, QString("Order Created"));

        QStringList cells = StoredRow(501);
        // The dispatch mark and the web mail's Message-ID last: a saved row has neither.
        QCOMPARE(cells.size(), 84);
        QCOMPARE(cells[82], QString());
        QCOMPARE(cells[83], QString());
        QCOMPARE(cells[0], QString("501"));
        QCOMPARE(cells[3], QString("O'Brien"));
        QCOMPARE(cells[17], QString("O'Hare Airport"));
        QCOMPARE(cells[27], QString("Union Station"));
        QCOMPARE(cells[32], QString("Meet at door 5, don't be late"));
        // Stored dates are month first without leading zeros.
        QCOMPARE(cells[33], QString("7/4/2026"));
        QCOMPARE(cells[34], QString("N"));
        QCOMPARE(cells[39], QString("1"));
        QCOMPARE(cells[49], QString()); // web mark cleared
        QCOMPARE(cells[54], QString("Order Created"));
        QCOMPARE(cells[56], QString("ADMIN - 5 Dec 2026"));
        QCOMPARE(cells[57], QString());
        // The cell differs from the clear text, yet reading it gives number and expiry back.
        QCOMPARE(ReadReservationCardField(cells[58]), QString("4111111111111111          0927"));
        QVERIFY(cells[58] != QString("4111111111111111          0927"));
        QCOMPARE(cells[59], QString("Mr. D'Arcy"));
        // Four wait hours, then four stops, in columns 61 to 68; the four toll distances follow
        // apart in columns 79 to 82.
        QCOMPARE(cells.mid(60, 8), QStringList({ "1.5", "0", "0", "24", "2", "0", "0", "10" }));
        QCOMPARE(cells.mid(78, 4), QStringList({ "300", "0", "0", "7" }));

        // Columns that no save writes keep what other programs put there.
        QVERIFY(ExecuteOnlineSQL(gstrCompanyID,
            "UPDATE Reservations SET UserDefinedAmount2 = 2, UserDefinedAmount5 = 5, "
            "UserDefinedDecimal1 = 1.25, UserDefinedRef16 = 'keep', UserDefinedRef20 = 'me' "
            "WHERE ID = 501")
                    .startsWith("OK||"));
        // Four days later, so that the creation stamp and the change stamp can be told apart.
        today = QDate(2026, 12, 9);
        row.txtAddressFrom1 = "Terminal 3, O'Hare";
        row.UserDefinedRef11 = "Confirmed";
        QVERIFY(SaveReservation(row).written());
        // Besides the saves: one SELECT * and one update of the untouched columns.
        QTRY_COMPARE(service.loggedRequests(gstrCompanyID, "SEL"), selects + 3);
        QTRY_COMPARE(service.loggedRequests(gstrCompanyID, "UNI"), units + 2);
        QCOMPARE(service.loggedRequests(gstrCompanyID, "EXE"), actions + 1);
        QCOMPARE(RowCount(501), 1);
        cells = StoredRow(501);
        QCOMPARE(cells[17], QString("Terminal 3, O'Hare"));
        // The update leaves one blank here where the insert left the column empty.
        QCOMPARE(cells[49], QString(" "));
        QCOMPARE(cells[54], QString("Confirmed"));
        // The creation stamp stays as the first save wrote it; the later date goes into the next
        // column, which was empty until now.
        QCOMPARE(cells[56], QString("ADMIN - 5 Dec 2026"));
        QCOMPARE(cells[57], QString("ADMIN - 9 Dec 2026"));
        QCOMPARE(cells[40], QString("2"));
        QCOMPARE(cells[43], QString("5"));
        QCOMPARE(cells[68], QString("1.25"));
        QCOMPARE(cells[73], QString("keep"));
        QCOMPARE(cells[77], QString("me"));
        QCOMPARE(cells.mid(78, 4), QStringList({ "300", "0", "0", "7" }));
    }

    void dayFirstDateFormat()
    {
        SetDisplayOptionsProvider([] { return DisplayOptions { "DD/MM/YYYY", false }; });
        ReservationRow row = SampleRow(502);
        // Day first, this is 4 July. It is stored as 7/4/2026 like any other row and turned back
        // into 04/07/2026 on loading.
        row.EventDate = "04/07/2026";
        QVERIFY(SaveReservation(row).written());
        QCOMPARE(StoredRow(502).value(33), QString("7/4/2026"));
        ReservationRow loaded;
        QVERIFY(LoadReservation(502, loaded));
        QCOMPARE(loaded.EventDate, QString("04/07/2026"));
    }

    void loader()
    {
        ReservationRow row = SampleRow(503);
        // A creation stamp that is already filled in is kept and not replaced by the current user
        // and date.
        row.UserDefinedRef13 = "CLERK - 1 Dec 2026";
        QVERIFY(SaveReservation(row).written());
        QCOMPARE(row.UserDefinedRef13, QString("CLERK - 1 Dec 2026"));

        QueryResult table;
        LoadReservationRecord(503, table);
        // The 82 stored columns by position, then the row's version.
        QCOMPARE(table.Columns(), ReservationVersionColumn());
        QVERIFY(!table.Value(1, ReservationVersionColumn()).isEmpty());
        // The loader leaves the same result in the global. This must be compared before another
        // query, such as one through StoredRow, overwrites it.
        QCOMPARE(table, gastrQueryResult);
        QCOMPARE(table.Value(1, 1), QString("503"));
        QCOMPARE(table.Value(1, 18), QString("O'Hare Airport"));
        QCOMPARE(table.Value(1, 57), QString("CLERK - 1 Dec 2026"));
        QCOMPARE(table.Value(1, 82), QString("7"));

        ReservationRow loaded;
        QVERIFY(LoadReservation(503, loaded));
        QCOMPARE(loaded.CardNumber, row.CardNumber);
        QCOMPARE(loaded.CardExpiry, row.CardExpiry);
        // Saved as 7/4/2026, the date comes back with leading zeros in the month-first format.
        QCOMPARE(loaded.EventDate, QString("07/04/2026"));
        QCOMPARE(loaded.txtSpecialInstructions, row.txtSpecialInstructions);
        QCOMPARE(loaded.WaitHours, row.WaitHours);
        QCOMPARE(loaded.Stops, row.Stops);
        QCOMPARE(loaded.TollDistance, row.TollDistance);
        QCOMPARE(loaded.UserDefinedAmount1, qint16(1));

        // The table still holds reservation 503 here, so this also shows that a lookup without a
        // match clears the old rows.
        LoadReservationRecord(9999, table);
        QVERIFY(table.IsNoRows());
        QVERIFY(table.Columns() <= 1);
        QVERIFY(gastrQueryResult.IsNoRows());
        ReservationRow untouched = SampleRow(7);
        QVERIFY(!LoadReservation(9999, untouched));
        // A failed load leaves the caller's row alone: the number is still 7, not 9999 or 0.
        QCOMPARE(untouched.ID, 7);
    }

    void refusedStatementWritesNothing()
    {
        // The service refuses a statement with a NUL in it: the whole save is refused, so
        // no insert stands without its addresses.
        ReservationRow row = SampleRow(504);
        // The NUL is added as a QChar because a plain string literal would end at it and the rest
        // of the text would be lost.
        row.txtAddressTo2 = QString("bad") + QChar(0) + "text";
        const WriteTold saved = SaveReservation(row);
        // Neither written nor unknown: the outcome is a definite refusal, which the row count then
        // confirms.
        QVERIFY(!saved.written() && !saved.notKnown());
        QVERIFY2(saved.told.contains("refused"), qPrintable(saved.told));
        QCOMPARE(RowCount(504), 0);
    }

    void unreachableServiceInsertsNothing()
    {
        const QString host = installation::Setting("ServiceHost");
        installation::SetValue("Installation", "ServiceHost", "127.0.0.1:1");
        ReservationRow row = SampleRow(505);
        const WriteTold saved = SaveReservation(row);
        // The host is put back before the first check, because a failing QVERIFY leaves the
        // function at once and later tests would keep the unreachable host. RowCount below needs
        // the real service too.
        installation::SetValue("Installation", "ServiceHost", host);
        QVERIFY(!saved.written() && !saved.notKnown());
        // The save stops at its first step, reading the row's version, before anything is sent to
        // be written. That is why the outcome is certain although the service did not answer.
        QVERIFY(saved.told.startsWith("The reservation could not be looked up"));
        QCOMPARE(RowCount(505), 0);
    }
};

TAVELLE_TEST_MAIN(TestReservationRow)
#include "tst_reservationrow.moc"

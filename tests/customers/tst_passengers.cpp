/*
 * Checks functions that turn plain values into text or numbers: formatted phone numbers and rates,
 * the box number read from a source form's name, and the SQL built to search and store rows. The
 * first three run from tables: a _data slot fills the rows, and the slot of the same name runs
 * once for each row. The other slots compare the built text directly, so quoting, blanks and
 * column order are part of what they pin down. No slot depends on another.
 */
#include "modPassengers.h"
#include "testenv.h"

// The rules of passenger and landmark rows that need no data service.
class TestPassengers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void phonePattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten digits") << "4165551234"
                                    << "416-555-1234";
        // Only a number that fits the mask is laid into it: nothing is cut or padded.
        QTest::newRow("seven digits") << "5551234"
                                      << "5551234";
        QTest::newRow("eleven digits") << "14165551234"
                                       << "14165551234";
        // A first digit of 0 or 1 keeps even ten digits out of the mask, so this number and the
        // next come back as typed.
        QTest::newRow("leading zero") << "0412345678"
                                      << "0412345678";
        QTest::newRow("area code from 1") << "1165551234"
                                          << "1165551234";
        QTest::newRow("number with decimals") << "4165551234.5"
                                              << "4165551234.5";
        QTest::newRow("already formatted") << "416-555-1234"
                                           << "416-555-1234";
        QTest::newRow("with brackets") << "(416) 555 1234"
                                       << "(416) 555 1234";
        QTest::newRow("empty") << ""
                               << "";
    }
    void phonePattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(FormatPhoneText(typed), shown);
    }

    void ratePattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "75"
                               << "75.00";
        QTest::newRow("one decimal") << "12.5"
                                     << "12.50";
        // No zero is put before the point: 0.5 becomes .50, and both 0 and empty text become .00.
        QTest::newRow("below one") << "0.5"
                                   << ".50";
        // A half in the third decimal goes up: 3.125 gives 3.13, where rounding to even would give
        // 3.12.
        QTest::newRow("rounded") << "3.125"
                                 << "3.13";
        QTest::newRow("zero") << "0"
                              << ".00";
        QTest::newRow("not a number stays for the save to refuse") << "12abc"
                                                                   << "12abc";
        QTest::newRow("empty") << ""
                               << ".00";
    }
    void ratePattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(FormatRateText(typed), shown);
    }

    // One digit from 0 to 3 must end the name, and -1 stands for no box.
    void sourceForm_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("box");
        QTest::newRow("first") << "Reservations0" << 0;
        QTest::newRow("last") << "Reservations3" << 3;
        QTest::newRow("beyond") << "Reservations4" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("no digit") << "Reservations" << -1;
        QTest::newRow("two digits") << "Reservations01" << -1;
        QTest::newRow("other window") << "Accounts0" << -1;
    }
    void sourceForm()
    {
        QFETCH(QString, source);
        QFETCH(int, box);
        QCOMPARE(PassengerBoxOfSourceForm(source), box);
    }

    void searchStatements()
    {
        QCOMPARE(PassengerSearchSQL("", "", "", ""),
            QString("SELECT PassengerID as ID, FirstName as [First Name], LastName as [Last Name], "
                    "Address, City, Telephone, Fax as [Mobile], Company as [Parent Acct], ")
                + PassPickupListCountSql()
                + " FROM PassPickupLocation WHERE PassengerID > '0' and SearchType = ' '  ORDER BY "
                  "LastName, FirstName, PassengerID");
        // Blanks before a filter are dropped, but the address keeps the one after it, while the
        // name loses both. A quote is doubled so that it can't end the literal, and a typed % goes
        // through unchanged as a wildcard.
        const QString all = PassengerSearchSQL(" Ann O'Br ", "  AC%1", " 12 Main ", " 555");
        QVERIFY(all.contains("AND FirstName & ' ' & LastName LIKE '%Ann O''Br%'"));
        QVERIFY(all.contains(" AND Company LIKE '%AC%1%'"));
        QVERIFY(all.contains(" AND Address LIKE '%12 Main %'"));
        QVERIFY(all.contains(" AND (Telephone LIKE '%555%' OR Fax LIKE '%555%')"));
        // Blanks alone count as a name filter, but not as any other filter.
        QVERIFY(PassengerSearchSQL("  ", "  ", "", "").contains("LIKE '%%'"));
        QVERIFY(!PassengerSearchSQL("", "  ", "  ", "  ").contains("LIKE"));

        QCOMPARE(LandmarkSearchSQL("Hilton", ""),
            QString("SELECT PassengerID as ID, FirstName as [Place], Address, City, Telephone, "
                    "Fax, ")
                + PassPickupListCountSql()
                + " FROM PassPickupLocation WHERE PassengerID > '0' and SearchType = 'P'  "
                  "AND FirstName & ' ' & LastName LIKE '%Hilton%' ORDER BY LastName, "
                  "FirstName, PassengerID");
    }

    void rowValues()
    {
        PassPickupFields f;
        f.company = "AC1";
        f.lastName = "O'Neil";
        f.firstName = "Ann";
        f.baseRate = "75.00";
        // The list follows PassPickupInsertColumns, with the id at 0, the company at 1 and the
        // last name at 3. The table itself holds the last name before the first name, so the two
        // orders must not be mixed.
        QStringList v = PassPickupValues(PassPickupKind::Passenger, "7", f);
        QCOMPARE(v.size(), 34);
        QCOMPARE(PassPickupInsertColumns().size(), 34);
        QCOMPARE(v[3], QString("'O''Neil'"));
        QCOMPARE(v[17], QString("' '")); // SearchType
        QCOMPARE(v[24], QString("'75.00'"));
        QCOMPARE(v[30], QString("' '")); // empty employee id
        QCOMPARE(v[33], QString("' '")); // empty notes

        // The same fields saved as a landmark lose the company, last name and base rate: AC1,
        // O'Neil and 75.00 each become one blank.
        v = PassPickupValues(PassPickupKind::Landmark, "8", f);
        QCOMPARE(v[1], QString("' '"));
        QCOMPARE(v[3], QString("' '"));
        QCOMPARE(v[17], QString("'P'"));
        QCOMPARE(v[24], QString("' '"));

        const QString update = PassPickupUpdateSQL("8", v);
        QVERIFY(update.startsWith("UPDATE PassPickupLocation SET Company = ' ', FirstName = "));
        QVERIFY(update.endsWith("Notes = ' ' WHERE PassengerID = '8' "));
        // The id may stand in the WHERE clause but not among the assigned columns, so an update
        // can't renumber a row.
        QVERIFY(!update.contains("PassengerID = '8',"));
    }
};

TAVELLE_TEST_MAIN(TestPassengers)
#include "tst_passengers.moc"

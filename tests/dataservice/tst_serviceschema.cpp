/*
 * Checks the company schema along two routes. Some tests send SEL, SIN and EXE requests through
 * the fixture to one company that initTestCase creates; they share its rows, so a test can meet
 * what an earlier one wrote. The upgrade tests instead build a SQLite file of their own, bring it
 * up with UpgradeCompanySchema and read the result directly through sqlite3. Qt Test runs the
 * slots in the order they are declared and the data rows in the order they are added, and the
 * record count test depends on the latter.
 */
#include "companyschema.h"
#include "dataservicefixture.h"
#include "installation.h"
#include "jetsql.h"
#include "passwordhash.h"
#include "testenv.h"

// The company schema: stored column order, seed rows, date columns and the upgrade of
// older company files.
class TestServiceSchema : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    // Set once by initTestCase; the request tests pass it with each request to reach the same
    // company.
    QString m_id;

    // A SEL reply wraps its rows as <xml><Rec><Column>||value</Column></Rec></xml>, while the SIN
    // replies compared in these tests are the bare value and the EXE replies start with "OK||".
    QByteArray sel(const QString& sql) { return m_service.request(m_id, "SEL", sql); }

    // Column names in reply order, read from the opening tags. The search runs on through later
    // records too, so the names come out once per row and the caller needs a table holding a
    // single row.
    static QStringList Tags(const QByteArray& reply)
    {
        QStringList tags;
        // Skips the <xml> and <Rec> wrappers; 5 is the length of "<Rec>".
        const QByteArray record = reply.mid(reply.indexOf("<Rec>") + 5);
        // An opening tag counts when "||" follows it directly. The first character may not be a
        // slash, which keeps closing tags out: "<City>||Ely</City>" gives City once.
        static const QRegularExpression open("<([^/>][^>]*)>\\|\\|");
        for (auto it = open.globalMatch(QString::fromLatin1(record)); it.hasNext();)
            tags << it.next().captured(1);
        return tags;
    }

    // The first column of the statement's first row ("" when it gives none).
    static QString FirstText(sqlite3* db, const char* sql)
    {
        // Stays null if the prepare fails, and sqlite3_finalize accepts null, so the one finalize
        // below serves both outcomes.
        sqlite3_stmt* stmt = nullptr;
        QString text;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // The column text belongs to the statement and dies here; fromUtf8 has already copied it.
        sqlite3_finalize(stmt);
        return text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without a company.
        QVERIFY(m_service.start());
        m_id = m_service.createCompany();
        QVERIFY(!m_id.isEmpty());
    }

    void storedOrder_data()
    {
        // Each row gives a table, its full column count and the names at both ends. A column added
        // to one of these tables changes the count here, and the last name as well if it goes at
        // the end.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("Reservations") << "Reservations" << 84 << "ID"
                                      << "WebMessageID";
        QTest::newRow("Accounts") << "Accounts" << 27 << "AccountID"
                                  << "CCVaultAccountID";
        QTest::newRow("VendorMaster") << "VendorMaster" << 42 << "VendorID"
                                      << "Mobile";
        QTest::newRow("Invoices") << "Invoices" << 56 << "Date"
                                  << "OtherAmount3";
        QTest::newRow("PassPickupLocation") << "PassPickupLocation" << 34 << "PassengerID"
                                            << "Notes";
    }
    // Inserts the values 1 to n without naming columns, which SQLite accepts only when n is
    // exactly the table's column count. SELECT * then shows the stored order, which has to match
    // the order in CompanyTables. Clients that insert without column names depend on that order.
    void storedOrder()
    {
        QFETCH(QString, table);
        QFETCH(int, columns);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QStringList values;
        for (int i = 1; i <= columns; ++i)
            values << QString::number(i);
        QCOMPARE(m_service.request(
                     m_id, "EXE", "INSERT INTO " + table + " VALUES (" + values.join(", ") + ")"),
            QByteArray("OK||1"));
        const QByteArray reply = sel("SELECT * FROM " + table);
        const QStringList tags = Tags(reply);
        // Comes before the indexing below: a failed QCOMPARE leaves the function, so a short reply
        // never reaches tags.first() or tags[i]. A second row in the table would double the count
        // and fail here as well.
        QCOMPARE(tags.size(), columns);
        QCOMPARE(tags.first(), first);
        QCOMPARE(tags.last(), last);
        const auto& tables = CompanyTables();
        const auto it = std::find_if(tables.begin(), tables.end(),
            [&](const SchemaTable& t) { return t.name == table.toStdString(); });
        QVERIFY(it != tables.end());
        // The ends were checked against the literals above; this walks the columns between them,
        // so two swapped in the middle are found too.
        for (int i = 0; i < columns; ++i)
            QCOMPARE(tags[i], QString::fromStdString(it->columns[i].name));
    }

    void seedRows_data()
    {
        // Each statement yields a single value. The tables read here are not among those
        // storedOrder writes to, so the counts are still those of a newly created company.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("value");
        // Three rows are expected over the three types together, so a missing or doubled counter
        // changes the answer.
        QTest::newRow("counters") << "SELECT COUNT(*) FROM NextNumber WHERE Type IN ('AccountNum', "
                                     "'InvoiceNum', 'OrderNum')"
                                  << QByteArray("3");
        QTest::newRow("default region")
            << "SELECT Region FROM Locations" << QByteArray("1 - Default");
        QTest::newRow("vendor types")
            << "SELECT COUNT(*) FROM UserDefinedCodes WHERE System = 'VT' AND Code IN ('E', 'V')"
            << QByteArray("2");
        QTest::newRow("rights catalogue")
            << "SELECT COUNT(*) FROM Menus WHERE MenuLevel2 <= '_'" << QByteArray("13");
        QTest::newRow("catalogue items")
            << "SELECT COUNT(*) FROM Menus WHERE MenuLevel2 = 'User Security'" << QByteArray("1");
    }
    void seedRows()
    {
        QFETCH(QString, sql);
        QFETCH(QByteArray, value);
        QCOMPARE(m_service.request(m_id, "SIN", sql), value);
    }

    // A date column holds a serial and comes back as the date, month first.
    void dateColumn()
    {
        QCOMPARE(m_service.request(m_id, "EXE",
                     "INSERT INTO FailedEmail VALUES ('Invoice/Statement', 'a@b.c', 45000, ' ', "
                     "'x.pdf')"),
            QByteArray("OK||1"));
        // The expected text is made by jet::RenderDate from the same serial, so the column's type
        // has to lead the service to render 45000 as a date instead of returning the number.
        QCOMPARE(sel("SELECT AttemptDate FROM FailedEmail"),
            QByteArray("<xml><Rec><AttemptDate>||")
                + QByteArray::fromStdString(jet::RenderDate(45000)) + "</AttemptDate></Rec></xml>");
    }

    // An older file gets the missing tables (with their seeds) and trailing columns.
    void upgrade()
    {
        const QString path = testenv::Dir() + "/old.db";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // SQLite keeps registered functions and collations per connection, so every file opened by
        // hand registers them again before its schema is touched.
        jet::RegisterExtensions(db);
        // Locations as an old file held it: one column and a row of the user's own. No version is
        // set, so user_version reads 0.
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE Locations (Region TEXT); INSERT INTO Locations VALUES ('North')",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        std::string error;
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str()); // a second run changes nothing
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Locations", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        // Region was there and two columns were added behind it. They must go at the end, since
        // inserts without column names and reads by position depend on the order.
        QCOMPARE(sqlite3_column_count(stmt), 3);
        QCOMPARE(QString::fromUtf8(sqlite3_column_name(stmt, 2)), QStringLiteral("AirportFee"));
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
            QStringLiteral("North"));
        QCOMPARE(
            sqlite3_step(stmt), SQLITE_DONE); // an existing table keeps its rows and gets no seeds
        sqlite3_finalize(stmt);
        // Reads three facts in one row: Menus was created with its seeds, Reservations was created
        // empty, and the file carries the current version. The statement would not even prepare if
        // either table were missing.
        sqlite3_prepare_v2(db,
            "SELECT (SELECT COUNT(*) FROM Menus), (SELECT COUNT(*) FROM Reservations), "
            "user_version FROM pragma_user_version",
            -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QVERIFY(sqlite3_column_int(stmt, 0) > 0);
        QCOMPARE(sqlite3_column_int(stmt, 1), 0);
        QCOMPARE(sqlite3_column_int(stmt, 2), kCompanySchemaVersion);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    // A trip row of a file made before the defaults: its nulls and every later insert that
    // leaves the numbers out read as 0, the open trip that the invoicing looks for.
    void upgradeGivesDefaults()
    {
        const QString path = testenv::Dir() + "/olddefaults.db";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        jet::RegisterExtensions(db);
        // Order 1 has nulls to be filled; order 2 has the numbers 7 and 3, which the upgrade must
        // leave alone.
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE Invoices (Date INTEGER, AccountID TEXT, OrderNum INTEGER, "
                     "InvoiceNum INTEGER, CommissionPaymentID INTEGER); "
                     "INSERT INTO Invoices VALUES (20260105, 'A', 1, NULL, NULL); "
                     "INSERT INTO Invoices VALUES (20260105, 'A', 2, 7, 3)",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        std::string error;
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        // Leaves out both numbers, so the zeros expected for order 3 have to come from the
        // upgraded table itself and not from a one-time repair of old rows.
        QCOMPARE(sqlite3_exec(db, "INSERT INTO Invoices (Date, AccountID, OrderNum) VALUES "
                                  "(20260106, 'B', 3)",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // typeof tells a stored integer 0 from the text "0", which would look the same once
        // converted. OtherAmount3 is the table's last column and shows that the missing columns
        // were added.
        sqlite3_prepare_v2(db,
            "SELECT OrderNum, InvoiceNum, CommissionPaymentID, typeof(InvoiceNum), OtherAmount3 "
            "FROM Invoices ORDER BY OrderNum",
            -1, &stmt, nullptr);
        QStringList rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            rows << cells.join(',');
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        // Compared after the close, because a failing QCOMPARE returns at once. OtherAmount3 is
        // null in each row and joins as empty text, hence the comma at the end of
        // "1,0,0,integer,".
        QCOMPARE(rows, QStringList({ "1,0,0,integer,", "2,7,3,integer,", "3,0,0,integer," }));
    }

    // A receipt file of version 2 gets the booking column last; its receipts keep their
    // values and read as booked in full (null).
    // Every write of a versioned record raises its count, whoever writes it; its delete
    // leaves the count negated, so the key used again goes on counting. A key of two
    // columns is their texts joined by "|".
    void everyWriteRaisesTheRecordsCount_data()
    {
        // The version column packs table, key and expected count, parted by "|". The rows build on
        // one another in the shared company: the five vendor rows take V1 through 1, 2, -3, 4 and
        // -5, so they can be neither reordered nor run singly.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("version");
        QTest::newRow("insert") << "INSERT INTO VendorMaster (VendorID) VALUES ('V1')"
                                << "VendorMaster|v1|1";
        QTest::newRow("update") << "UPDATE VendorMaster SET City = 'Ely' WHERE VendorID = 'V1'"
                                << "VendorMaster|v1|2";
        // The delete is a write as well: the count goes from 2 to 3 and is then negated, which
        // marks the record as gone without losing its history.
        QTest::newRow("delete") << "DELETE FROM VendorMaster WHERE VendorID = 'V1'"
                                << "VendorMaster|v1|-3";
        // Counting goes on from the size of -3, giving 4. Starting again at 1 would let a reader
        // holding an old count of 1 take the new record for the one it knew.
        QTest::newRow("the key again") << "INSERT INTO VendorMaster (VendorID) VALUES ('V1')"
                                       << "VendorMaster|v1|4";
        // Changing the key ends the old one, so v1 goes from 4 to -5 just as a delete would do it.
        QTest::newRow("renamed") << "UPDATE VendorMaster SET VendorID = 'V2' WHERE VendorID = 'V1'"
                                 << "VendorMaster|v1|-5";
        QTest::newRow("two columns")
            << "INSERT INTO VehicleServiceHistory (VehicleID, SequenceNo) VALUES ('CAR', 3)"
            << "VehicleServiceHistory|CAR|3|1";
        QTest::newRow("a number") << "INSERT INTO Invoices (OrderNum) VALUES (77)"
                                  << "Invoices|77|1";
        QTest::newRow("a passenger")
            << "INSERT INTO PassPickupLocation (PassengerID, FirstName) VALUES ('12', 'Dana')"
            << "PassPickupLocation|12|1";
        QTest::newRow("a landmark saved")
            << "UPDATE PassPickupLocation SET SearchType = 'P' WHERE PassengerID = '12'"
            << "PassPickupLocation|12|2";
    }
    void everyWriteRaisesTheRecordsCount()
    {
        QFETCH(QString, sql);
        QFETCH(QString, version);
        // The text after "OK||" is left open; this only makes sure the statement ran before the
        // count is read.
        QCOMPARE(m_service.request(m_id, "EXE", sql).left(4), QByteArray("OK||"));
        const QString table = version.section('|', 0, 0);
        // Takes everything between the first and the last part, because a key of two columns
        // contains the separator itself: "VehicleServiceHistory|CAR|3|1" splits into the table,
        // the key "CAR|3" and the count 1.
        const QString key = version.section('|', 1, -2);
        QCOMPARE(QString::fromUtf8(m_service.request(m_id, "SIN",
                     "SELECT ChangeCount FROM RecordVersions WHERE TableName = '" + table
                         + "' AND RecordKey = '" + key + "'")),
            version.section('|', -1));
    }

    // Records stored before the counts are counted once by the upgrade, which may run
    // again without counting them twice; later writes raise them.
    void upgradeCountsTheStoredRecords()
    {
        const QString path = testenv::Dir() + "/oldversions.db";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        jet::RegisterExtensions(db);
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE Invoices (Date INTEGER, AccountID TEXT, OrderNum INTEGER); "
                     "INSERT INTO Invoices VALUES (20260105, 'A', 1), (20260105, 'A', 2)",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        std::string error;
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        // Winds the version back so that the next upgrade takes the file for one of version 6 and
        // meets records that already have counts.
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 6", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        // Raises order 2 alone, which shows that the upgrade also left working triggers on the old
        // table.
        QCOMPARE(sqlite3_exec(db, "UPDATE Invoices SET AccountID = 'B' WHERE OrderNum = 2", nullptr,
                     nullptr, nullptr),
            SQLITE_OK);
        // The inner ORDER BY fixes the order in which group_concat joins the rows, so the result
        // can be compared as one string.
        const QString counts = FirstText(db,
            "SELECT group_concat(RecordKey || ':' || ChangeCount, ',') FROM (SELECT * FROM "
            "RecordVersions WHERE TableName = 'Invoices' ORDER BY RecordKey)");
        sqlite3_close(db);
        // Order 1 was counted once over two upgrades; order 2 has that 1 plus the update.
        QCOMPARE(counts, QString("1:1,2:2"));
    }

    // A table counted only from a later schema (account e-mails, from 8) has its stored
    // records counted by the upgrade; a table counted already is not walked again, its
    // triggers having counted every write since.
    void upgradeCountsOnlyTablesNotCountedBefore()
    {
        const QString path = testenv::Dir() + "/countedbefore.db";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        jet::RegisterExtensions(db);
        std::string error;
        QVERIFY2(CreateCompanySchema(db, &error), error.c_str());
        // Turns a current file into one of version 7. Without its triggers AccountEmails takes a
        // row that goes uncounted. The count of invoice 1 is deleted as a marker: if the upgrade
        // walked Invoices again, it would come back. Invoice 2 is counted by its trigger as usual.
        QCOMPARE(sqlite3_exec(db,
                     "INSERT INTO Invoices (Date, AccountID, OrderNum) VALUES (20260105, 'A', 1); "
                     "DROP TRIGGER AccountEmails_version_insert; "
                     "DROP TRIGGER AccountEmails_version_update; "
                     "DROP TRIGGER AccountEmails_version_delete; "
                     "INSERT INTO AccountEmails (AccountID, EmailAddress) VALUES ('A', 'a@b.example'); "
                     "DELETE FROM RecordVersions WHERE TableName = 'Invoices' AND RecordKey = '1'; "
                     "INSERT INTO Invoices (Date, AccountID, OrderNum) VALUES (20260106, 'A', 2); "
                     "PRAGMA user_version = 7",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        // Needs the update trigger that was dropped above, so the upgrade must have put it back.
        QCOMPARE(sqlite3_exec(db, "UPDATE AccountEmails SET Name = 'Ann'", nullptr, nullptr, nullptr),
            SQLITE_OK);
        const QString counts = FirstText(db,
            "SELECT group_concat(TableName || ':' || RecordKey || ':' || ChangeCount, ',') FROM "
            "(SELECT * FROM RecordVersions WHERE TableName IN ('Invoices', 'AccountEmails') "
            "ORDER BY TableName, RecordKey)");
        sqlite3_close(db);
        // The e-mail has 1 from the upgrade and 1 from the update. Invoice 2 keeps its 1, and
        // invoice 1 is absent because its table was not walked.
        QCOMPARE(counts, QString("AccountEmails:A|a@b.example:2,Invoices:2:1"));
    }

    // Starts from a receipt table of eight columns marked version 2 and checks that the upgrade
    // appends the booking columns without moving or changing the stored values.
    void upgradeAddsTheReceiptBooking()
    {
        const QString path = testenv::Dir() + "/oldreceipts.db";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        jet::RegisterExtensions(db);
        QCOMPARE(
            sqlite3_exec(db,
                "CREATE TABLE ARReceipts (InvoiceNum INTEGER, ReceiptNum INTEGER, ReceiptDate "
                "DATETIME, Amount REAL, ApprovalCode TEXT, Voided TEXT, CreditCardNumber TEXT, "
                "CreditCardExpiryMMYY TEXT); INSERT INTO ARReceipts VALUES (7, 1000, 46000, 25.5, "
                "'A1', ' ', 'x', 'y'); PRAGMA user_version = 2",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        std::string error;
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT *, typeof(PendingBooking) FROM ARReceipts", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        // Eight old columns, two added ones and the typeof expression, at indexes 0 to 7, 8 to 9
        // and 10.
        QCOMPARE(sqlite3_column_count(stmt), 11);
        QCOMPARE(QString::fromUtf8(sqlite3_column_name(stmt, 8)), QStringLiteral("PendingBooking"));
        QCOMPARE(QString::fromUtf8(sqlite3_column_name(stmt, 9)), QStringLiteral("CreditBooked"));
        QCOMPARE(sqlite3_column_double(stmt, 3), 25.5);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4))),
            QStringLiteral("A1"));
        // typeof gives the word "null" for an SQL null, which sets it apart from 0 or empty text.
        // That matters because the null is what marks an old receipt as booked in full.
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 10))),
            QStringLiteral("null"));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    // Web reservations imported into a file of version 6 name no trip (null); the upgrade
    // gives them and later inserts that leave the number out 0, and may run twice.
    void upgradeGivesReservationsNoTripAsZero()
    {
        const QString path = testenv::Dir() + "/oldreservations.db";
        // A file left from an earlier run would make CREATE TABLE fail.
        QFile::remove(path);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        jet::RegisterExtensions(db);
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE Reservations (ID INTEGER, RelatedOrderNum INTEGER); INSERT INTO "
                     "Reservations VALUES (1, NULL); INSERT INTO Reservations VALUES (2, 7); "
                     "PRAGMA user_version = 6",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        std::string error;
        // The version is set back after each round, so the second upgrade again sees a file of
        // version 6, this time with its nulls already filled.
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
            QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 6", nullptr, nullptr, nullptr),
                SQLITE_OK);
        }
        QCOMPARE(sqlite3_exec(db, "INSERT INTO Reservations (ID) VALUES (3)", nullptr, nullptr,
                     nullptr),
            SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // Joining a null with || gives null, and group_concat skips nulls, so a reservation left
        // without a number would vanish from the text instead of passing unseen.
        sqlite3_prepare_v2(db,
            "SELECT group_concat(ID || ':' || typeof(RelatedOrderNum) || ':' || RelatedOrderNum, "
            "' ') FROM (SELECT * FROM Reservations ORDER BY ID)",
            -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
            QStringLiteral("1:integer:0 2:integer:7 3:integer:0"));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    // A file of version 5 could hold an ADMIN row per station that joined the company. The
    // upgrade keeps the one whose password was changed (else the oldest) and keys the users.
    void upgradeFoldsDuplicateUsers_data()
    {
        QTest::addColumn<QStringList>("admins"); // passwords, oldest first; "*" the shipped one
        QTest::addColumn<QString>("kept");
        // The changed password stands neither first nor last, so keeping simply the oldest or the
        // newest row would fail here.
        QTest::newRow("changed after two joined") << QStringList { "*", "Changed1", "*" }
                                                  << "Changed1";
        QTest::newRow("changed first") << QStringList { "Changed1", "*", "*" } << "Changed1";
        QTest::newRow("never changed") << QStringList { "*", "*" } << "*";
        QTest::newRow("one row") << QStringList { "Only1" } << "Only1";
    }
    void upgradeFoldsDuplicateUsers()
    {
        QFETCH(QStringList, admins);
        QFETCH(QString, kept);
        installation::SetValue("Installation", "PasswordIterations", 1000);
        // The "*" of the data rows stands for this password, both when the rows are written and
        // when the kept one is checked.
        const QString shipped = installation::ShippedSetting("InitialAdminPassword");
        QVERIFY(!shipped.isEmpty());
        // Each data row gets a file of its own, named by its tag, so the cases cannot see each
        // other's users.
        const QString path = testenv::Dir() + "/users" + QTest::currentDataTag() + ".db";
        QFile::remove(path);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        jet::RegisterExtensions(db);
        // UserID has the collation but no key, which is what allowed several ADMIN rows. The
        // collation must already be registered on this connection. CLERK goes in first and shows
        // that other users survive the folding.
        std::string sql = "CREATE TABLE UserMaster (UserID TEXT COLLATE "
            + std::string(jet::kCollation)
            + ", Password TEXT, UserDefinedRef1 TEXT, UserDefinedRef2 TEXT, UserDefinedRef3 "
              "TEXT); INSERT INTO UserMaster VALUES ('CLERK', 'c', ' ', ' ', ' ');";
        // Inserted in list order, so rowids rise from the oldest to the newest row.
        for (const QString& password : admins)
            sql += "INSERT INTO UserMaster VALUES ('ADMIN', '"
                + HashPassword(password == "*" ? shipped : password).toStdString()
                + "', ' ', ' ', ' ');";
        sql += "PRAGMA user_version = 5";
        QCOMPARE(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        std::string error;
        QVERIFY2(UpgradeCompanySchema(db, &error), error.c_str());
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT UserID, Password FROM UserMaster ORDER BY rowid", -1,
            &stmt, nullptr);
        QStringList users;
        QString adminPassword;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            users << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            if (users.last() == "ADMIN")
                adminPassword
                    = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        // Two names mean a single ADMIN is left, so adminPassword is that row's and not merely the
        // last of several.
        QCOMPARE(users, QStringList({ "CLERK", "ADMIN" }));
        // The stored value is a hash, so the kept row is recognised by the password it accepts.
        // For "*", "Changed1", "*" that has to be Changed1.
        QVERIFY(VerifyPassword(kept == "*" ? shipped : kept, adminPassword));
        // The key refuses another ADMIN, whatever case it is typed in.
        QVERIFY(sqlite3_exec(db, "INSERT INTO UserMaster VALUES ('admin', 'x', ' ', ' ', ' ')",
                    nullptr, nullptr, nullptr)
            != SQLITE_OK);
        sqlite3_close(db);
    }

    // A new file gives the open numbers to an insert that names the 53 written columns only.
    void newFileDefaults()
    {
        // Order 901 is used by no other test here, so the lookup below finds this row alone.
        QCOMPARE(m_service.request(m_id, "EXE",
                     "INSERT INTO Invoices (OrderNum, AccountID) VALUES (901, 'D')"),
            QByteArray("OK||1"));
        // Joins both numbers into one text so that a single SIN answer covers them: 0 and 0 give
        // "0/0".
        QCOMPARE(m_service.request(m_id, "SIN",
                     "SELECT InvoiceNum & '/' & CommissionPaymentID FROM Invoices WHERE "
                     "OrderNum = 901"),
            QByteArray("0/0"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code is included at the
// end, after the full class; without it the program would not link.
TAVELLE_TEST_MAIN(TestServiceSchema)
#include "tst_serviceschema.moc"

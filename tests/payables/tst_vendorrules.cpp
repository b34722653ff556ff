#include "modPassengers.h"
#include "modVendorLists.h"
#include "modVendors.h"
#include "testenv.h"

#include <QtTest>

class TestVendorRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void permitBoxDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("day"); // invalid: not a day
        const QString md = "MM/DD/YYYY", dm = "DD/MM/YYYY";
        QTest::newRow("month first") << md << "04/03/2030" << QDate(2030, 4, 3);
        QTest::newRow("day first") << dm << "04/03/2030" << QDate(2030, 3, 4);
        QTest::newRow("short fields padded") << md << "4/3/2030" << QDate(2030, 4, 3);
        QTest::newRow("blanks around") << dm << " 4/3/2030 " << QDate(2030, 3, 4);
        QTest::newRow("month 13 does not carry over") << md << "13/01/2024" << QDate();
        QTest::newRow("day-first month 13") << dm << "01/13/2024" << QDate();
        QTest::newRow("30 February") << md << "02/30/2024" << QDate();
        QTest::newRow("two-digit year") << md << "04/03/30" << QDate();
        QTest::newRow("five-digit year") << md << "04/03/12030" << QDate();
        QTest::newRow("dashes") << md << "04-03-2030" << QDate();
        QTest::newRow("words") << md << "soon" << QDate();
    }
    void permitBoxDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QDate, day);
        QCOMPARE(PermitBoxDate(typed, format).value_or(QDate()), day);
    }

    void datesOfTickedClassesOnly()
    {
        VendorBoxes boxes;
        boxes.firstName = "  Dan ";
        boxes.lastName = "Driver  ";
        boxes.classTicked = { true, true, false, true };
        boxes.dates = { "05/06/2031", "", "07/08/2032", "13/13/2024", // expiry A-D
            "01/02/2020", "  ", "not a day", "02/30/2020" }; // effective A-D
        QList<int> bad;
        const VendorRecord r = VendorRecordFromBoxes(boxes, "MM/DD/YYYY", &bad);
        QCOMPARE(r.FirstName, QString("Dan"));
        QCOMPARE(r.LastName, QString("Driver"));
        QCOMPARE(r.Company, QString("Dan Driver"));
        QCOMPARE(r.ClassPermit, (std::array<int, 4> { 1, 1, 0, 1 }));
        QCOMPARE(r.ClassExpiry[0], QDate(2031, 5, 6));
        QCOMPARE(r.ClassEffective[0], QDate(2020, 1, 2));
        // Ticked but empty, and a date of a class not ticked: no day.
        QVERIFY(!r.ClassExpiry[1].isValid());
        QVERIFY(!r.ClassEffective[1].isValid());
        QVERIFY(!r.ClassExpiry[2].isValid());
        QVERIFY(!r.ClassEffective[2].isValid());
        // Class D is ticked with two texts that are not days.
        QCOMPARE(bad, QList<int>({ 3, 7 }));
    }

    void commissionAndCompany_data()
    {
        QTest::addColumn<QString>("commission");
        QTest::addColumn<double>("stored");
        QTest::newRow("percent sign") << "12.5%" << 12.5;
        QTest::newRow("letter first") << "x12" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks first") << "  7" << 7.0;
    }
    void commissionAndCompany()
    {
        QFETCH(QString, commission);
        QFETCH(double, stored);
        VendorBoxes boxes;
        boxes.firstName = "F";
        boxes.lastName = "L";
        boxes.company = "O'Hare Limo";
        boxes.contact[7] = commission;
        const VendorRecord r = VendorRecordFromBoxes(boxes, "MM/DD/YYYY", nullptr);
        QCOMPARE(r.CommissionPC, stored);
        QCOMPARE(r.Company, QString("O'Hare Limo"));
    }

    // An empty flag (a new driver, or an older row) is stored as active; a set one is kept.
    void activeFlag_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("new driver") << ""
                                    << "Y";
        QTest::newRow("blank") << " "
                               << "Y";
        QTest::newRow("inactive") << "N"
                                  << "N";
        QTest::newRow("active") << "Y"
                                << "Y";
    }
    void activeFlag()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        VendorBoxes boxes;
        boxes.firstName = "F";
        boxes.contact[8] = shown;
        QCOMPARE(VendorRecordFromBoxes(boxes, "MM/DD/YYYY", nullptr).ActiveYN, stored);
    }

    void reminderTypesAreStoredInEnglish()
    {
        QCOMPARE(StoredReminderType("Détail", "Détail", "Résumé"), QString("Detail"));
        QCOMPARE(StoredReminderType("Résumé", "Détail", "Résumé"), QString("Summary"));
        QCOMPARE(StoredReminderType("Weekly", "Détail", "Résumé"), QString("Weekly"));
        QCOMPARE(ShownReminderType("Detail", "Détail", "Résumé"), QString("Détail"));
        QCOMPARE(ShownReminderType("Summary", "Détail", "Résumé"), QString("Résumé"));
        QCOMPARE(ShownReminderType("  ", "Détail", "Résumé"), QString("Détail"));
        QCOMPARE(ShownReminderType("Weekly", "Détail", "Résumé"), QString("Weekly"));
    }

    void permitBoxViews_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expiryText");
        QTest::addColumn<QColor>("expiryColour");
        QTest::addColumn<QString>("effectiveText");
        const QColor red(255, 0, 0), green(50, 255, 50), white(255, 255, 255);
        // Today is 15 June 2026.
        QTest::newRow("last month") << "05/15/2026" << "MM/DD/YYYY" << "05/15/2026" << red
                                    << "05/15/2026";
        QTest::newRow("today") << "06/15/2026" << "MM/DD/YYYY" << "06/15/2026" << green
                               << "06/15/2026";
        QTest::newRow("day first shown") << "04/03/2027" << "DD/MM/YYYY" << "03/04/2027"
                                         << green << "03/04/2027";
        QTest::newRow("unpadded") << "4/3/2027" << "MM/DD/YYYY" << "04/03/2027" << green
                                  << "04/03/2027";
        QTest::newRow("none") << "01/01/1900" << "MM/DD/YYYY" << "" << white << "";
        QTest::newRow("in 1900") << "12/31/1900" << "MM/DD/YYYY" << "" << white << "";
        QTest::newRow("before 1900") << "12/31/1899" << "MM/DD/YYYY" << "" << white
                                     << "12/31/1899";
        QTest::newRow("empty") << "" << "MM/DD/YYYY" << "" << white << "";
        QTest::newRow("not a date") << "soon" << "MM/DD/YYYY" << "" << white << "";
    }
    void permitBoxViews()
    {
        QFETCH(QString, stored);
        QFETCH(QString, format);
        QFETCH(QString, expiryText);
        QFETCH(QColor, expiryColour);
        QFETCH(QString, effectiveText);
        const PermitBoxView expiry = ExpiryBoxView(stored, QDate(2026, 6, 15), format);
        QCOMPARE(expiry.text, expiryText);
        QCOMPARE(expiry.colour, expiryColour);
        QCOMPARE(EffectiveBoxView(stored, format).text, effectiveText);
    }

    void phoneBoxText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten digits") << "4165551234" << "416-555-1234";
        QTest::newRow("overseas mobile") << "0412345678"
                                         << "0412345678";
        QTest::newRow("with blanks") << "416 555 1234" << "416 555 1234";
        QTest::newRow("already grouped") << "416-555-1234" << "416-555-1234";
        QTest::newRow("words") << "ask dispatch" << "ask dispatch";
        QTest::newRow("empty") << "" << "";
    }
    void phoneBoxText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(FormatPhoneText(typed), shown);
    }

    void statements()
    {
        VendorRecord r;
        r.VendorID = "007";
        r.Company = "O'Hare";
        r.ClassPermit = { 1, 0, 0, 0 };
        r.ClassExpiry[0] = QDate(2030, 4, 3);
        const QString insert = VendorInsertSQL(r);
        QVERIFY(insert.startsWith("INSERT INTO VendorMaster (VendorID, Company, FirstName, "
                                  "LastName, Address,"));
        QVERIFY(insert.contains("ClassDPermit, Mobile, ClassAExpiry, ClassBExpiry, ClassCExpiry, "
                                "ClassDExpiry, ClassAEffective, ClassBEffective, "
                                "ClassCEffective, ClassDEffective)"));
        QVERIFY(insert.contains("VALUES ('007', 'O''Hare', "));
        QVERIFY(insert.contains(", 1, 0, 0, 0, '', '04/03/2030', '01/01/1900', "));
        QCOMPARE(insert.count(", "), 2 * 41);
        const QString update = VendorUpdateSQL(r);
        QVERIFY(update.startsWith("UPDATE VendorMaster SET Company = 'O''Hare', FirstName = ''"));
        QVERIFY(update.endsWith(" WHERE VendorID = '007'"));
        QVERIFY(!update.contains("VendorID = '007',"));
        QCOMPARE(VendorActiveAssignment(false), QString("ActiveYN = 'N'"));

        QCOMPARE(VendorListSQL({ "E", "", "", "", false }),
            QString("SELECT VendorID, SearchType as Type, Company, FirstName, LastName, ActiveYN, "
                    "(SELECT ChangeCount FROM RecordVersions WHERE TableName = 'VendorMaster' "
                    "AND RecordKey = VendorID) AS RecordVersion "
                    "FROM VendorMaster WHERE VendorID > '0' AND SearchType = 'E' AND "
                    "ActiveYN <> 'N' ORDER BY FirstName, LastName, Company, VendorID"));
        QCOMPARE(VendorListSQL({ "", "O'H", " ", "x", true }),
            QString("SELECT VendorID, SearchType as Type, Company, FirstName, LastName, ActiveYN, "
                    "(SELECT ChangeCount FROM RecordVersions WHERE TableName = 'VendorMaster' "
                    "AND RecordKey = VendorID) AS RecordVersion "
                    "FROM VendorMaster WHERE VendorID > '0' AND Company LIKE '%O''H%' AND "
                    "FirstName LIKE '% %' AND LastName LIKE '%x%' ORDER BY FirstName, "
                    "LastName, Company, VendorID"));
    }

    void fixedLists()
    {
        QCOMPARE(VendorLanguages().size(), 59);
        QCOMPARE(VendorLanguages().first(), QString("English"));
        QCOMPARE(VendorLanguages().last(), QString("Other"));
        QCOMPARE(VendorNationalities().size(), 192);
        QCOMPARE(VendorNationalities().count("Congolese"), 2);
        QVERIFY(VendorNationalities().contains("Kyrgyz "));
        QVERIFY(VendorNationalities().contains("Tajik "));
        QCOMPARE(VendorNationalities().last(), QString("Other"));
    }
};

TAVELLE_TEST_MAIN(TestVendorRules)
#include "tst_vendorrules.moc"

/*
 * Checks how a booking mail becomes field values: the cleaning of its text, the cuts between
 * headings, the loaders that read headings and mappings from the settings file, and the
 * normalizing of dates and times. A fresh copy of the file is made before each test and each data
 * row, and its connection is also handed to gdbInboxer, where functions called without a database
 * find their settings. Heading and field lists keep slot 0 unused, so entry n sits at index n.
 * Many rows pin down what happens with missing, repeated or misplaced headings.
 */
#include "modDateFunctions.h"
#include "modEmailNormalize.h"
#include "modEmailParser.h"
#include "modInboxerSettings.h"
#include "modLocalDatabase.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "vberror.h"

#include <QtTest>

namespace {

// A list with its unused slot 0 in front, as the loaders give it.
QStringList Slots(const QStringList& entries)
{
    return QStringList { QString() } + entries;
}

// The headings stand in mail order, which the parser relies on. The message mixes CR LF and a tab
// on purpose, so the rows that use it also go through the cleaning.
const QStringList kNameHeadings { "First Name:", "Last Name:", "Phone:" };
const QString kNameMessage
    = "Web order\r\nFirst Name: Ann\r\nLast Name: Lee\r\nPhone:\t555-0101\r\n";

} // namespace

class TestEmailParser : public QObject {
    Q_OBJECT

    std::shared_ptr<SqliteDb> db;

    // A failing QVERIFY2 returns from this helper only: the test is marked as failed, but its next
    // lines still run.
    void exec(const char* sql) { QVERIFY2(db->exec(sql), qPrintable(db->errorText())); }

private slots:
    void init()
    {
        // Each test starts from the file as it ships.
        const QString path = programfolder::Path("work.db");
        // QFile::copy does not overwrite, so the copy of the test before has to go first. The copy
        // also takes over the permissions of its source, and the tests need to write to it.
        QFile::remove(path);
        QVERIFY(QFile::copy(programfolder::Path("Inboxer.db"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db = OpenLocalDatabase(path);
        QVERIFY(db);
        gdbInboxer = db;
    }
    void cleanup()
    {
        // Both pointers share one connection, so both are reset before the next init removes the
        // file. The clock is reset too, or the year 2031 of one test would reach the tests after
        // it.
        gdbInboxer.reset();
        db.reset();
        SetClock({});
    }

    // headings is the full list in mail order, mapped the fields wanted from it, and values the
    // expected results from slot 1 on. Slots after the last value given must be empty. With parsed
    // false the whole result is an empty list.
    void parse_data()
    {
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("mapped");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QStringList>("values");

        QTest::newRow("lines in CR LF, tabs") << kNameHeadings << kNameHeadings << kNameMessage
                                              << true << QStringList { "Ann", "Lee", "555-0101" };
        QTest::newRow("headings in the office's own order")
            << QStringList { "Phone:", "Last Name:", "First Name:" }
            << QStringList { "Phone:", "Last Name:", "First Name:" }
            << "Phone: 555 Last Name: Lee First Name: Ann" << true
            << QStringList { "555", "Lee", "Ann" };
        // Values are cut in mail order: a field mapped before an earlier one ends the walk.
        QTest::newRow("mapped out of mail order")
            << kNameHeadings << QStringList { "Phone:", "First Name:" } << kNameMessage << true
            << QStringList { "555-0101", "" };
        // The end of a value is the next listed heading that is present: "Last Name:" is missing,
        // so "Ann" ends at "Phone:". The missing field stays empty and the walk goes on.
        QTest::newRow("a heading missing from the message")
            << kNameHeadings << kNameHeadings << "First Name: Ann Phone: 555" << true
            << QStringList { "Ann", "", "555" };
        QTest::newRow("later headings all missing: the rest of the message")
            << kNameHeadings << QStringList { "First Name:" } << "First Name: Ann Lee, VIP" << true
            << QStringList { "Ann Lee, VIP" };
        // The first "Name:" in the text is the one inside "First Name:". The cut runs from there
        // to "Phone:" and holds "Ann Name: Bob"; taking out the inner heading leaves the two
        // blanks around it.
        QTest::newRow("a heading inside an earlier one is taken there")
            << QStringList { "First Name:", "Name:", "Phone:" } << QStringList { "Name:" }
            << "First Name: Ann Name: Bob Phone: 5" << true << QStringList { "Ann  Bob" };
        QTest::newRow("a heading twice: first place, the second taken out")
            << QStringList { "Notes:", "Phone:" } << QStringList { "Notes:", "Phone:" }
            << "Notes: call Notes: twice Phone: 5" << true << QStringList { "call  twice", "5" };
        // From the first "A:" the next heading is "B:", which gives "1". From the second it would
        // be "C:", and the value would take in the "B: 2" as well.
        QTest::newRow("a heading listed twice is looked up at its first place")
            << QStringList { "A:", "B:", "A:", "C:" } << QStringList { "A:" } << "A: 1 B: 2 C: 3"
            << true << QStringList { "1" };
        // Cleaning turns the message into "Client''s Name:", while the heading keeps its one
        // apostrophe, so the two differ and the field stays empty. The doubled apostrophe in the
        // value is the form an SQL text needs.
        QTest::newRow("apostrophes doubled; a heading with one is never found")
            << QStringList { "Client's Name:", "Last Name:" }
            << QStringList { "Client's Name:", "Last Name:" }
            << "Client's Name: Ann Last Name: O'Neil" << true << QStringList { "", "O''Neil" };
        // A field outside the heading list has no next heading, so it takes everything up to the
        // end, "Last Name:" included. Nothing is left for the field after it.
        QTest::newRow("not in the list: the rest, and later fields find no end")
            << kNameHeadings << QStringList { "Extra:", "Last Name:" }
            << "First Name: Ann Extra: gold Last Name: Lee Phone: 5" << true
            << QStringList { "gold Last Name: Lee Phone: 5", "" };
        // Each part before a bar is cut by itself and followed by a blank: "Ann " and "Lee " give
        // "Ann Lee ", with the blank at the end kept.
        QTest::newRow("joined field")
            << kNameHeadings << QStringList { "First Name: | Last Name: |", "Phone:" }
            << kNameMessage << true << QStringList { "Ann Lee ", "555-0101" };
        // A missing part adds nothing, not even its blank.
        QTest::newRow("joined field with a part missing")
            << kNameHeadings << QStringList { "First Name: | Middle: | Last Name: |" }
            << kNameMessage << true << QStringList { "Ann Lee " };
        QTest::newRow("joined field whose last part ends the list")
            << kNameHeadings << QStringList { "Last Name: | Phone: |" } << kNameMessage << true
            << QStringList { "Lee 555-0101 " };
        // In the list "First Name:" follows "Last Name:", but in the message it stands before it,
        // so there is no stretch to cut. The whole parse then gives nothing, not just this one
        // field.
        QTest::newRow("list in another order than the message")
            << QStringList { "Last Name:", "First Name:" } << QStringList { "Last Name:" }
            << "First Name: Ann Last Name: Lee" << false << QStringList {};
        QTest::newRow("nothing mapped")
            << kNameHeadings << QStringList {} << kNameMessage << false << QStringList {};
        QTest::newRow("no heading list") << QStringList {} << QStringList { "First Name:" }
                                         << kNameMessage << false << QStringList {};
        // The limit is 37 fields: 38 give an empty result, and with the last one removed the same
        // input parses. "F1:" is the only heading in the message, so its value runs to the end and
        // the other 36 are empty.
        QStringList many;
        for (int i = 1; i <= 38; ++i)
            many << QString("F%1:").arg(i);
        QTest::newRow("38 fields") << many << many << "F1: x" << false << QStringList {};
        many.removeLast();
        QStringList expected(37);
        expected[0] = "x";
        QTest::newRow("37 fields") << many << many << "F1: x" << true << expected;

        const QString filler(40000, QLatin1Char('x'));
        QTest::newRow("longer than 32,766 characters")
            << kNameHeadings << kNameHeadings << "First Name: Ann Last Name: Lee Phone: " + filler
            << true << QStringList { "Ann", "Lee", filler };
    }
    void parse()
    {
        QFETCH(QStringList, headings);
        QFETCH(QStringList, mapped);
        QFETCH(QString, message);
        QFETCH(bool, parsed);
        QFETCH(QStringList, values);
        // Nothing mapped is passed as a truly empty list, without slot 0, because that is what the
        // loaders return for an empty file.
        const QStringList fields = mapped.isEmpty() ? QStringList {} : Slots(mapped);
        const QStringList list = headings.isEmpty() ? QStringList {} : Slots(headings);
        QString cleaned;
        const QStringList result = ParseEmailFields(fields, message, list, &cleaned);
        // The cleaned text is handed back even when the parse fails, so this is checked before the
        // early return.
        QCOMPARE(cleaned, CleanEmailText(message));
        if (!parsed) {
            QVERIFY(result.isEmpty());
            return;
        }
        // The result has the same size however few fields are mapped, so a caller can index any
        // slot.
        QCOMPARE(result.size(), kMappedFieldSlots);
        QCOMPARE(result.mid(1, values.size()), values);
        for (qsizetype k = values.size() + 1; k < result.size(); ++k)
            QCOMPARE(result[k], QString());
    }

    // CR, LF and tab each become one blank, so a line break leaves two; apostrophes are doubled.
    void cleaning() { QCOMPARE(CleanEmailText("a\r\nb\tc 'd'"), QString("a  b c ''d''")); }

    // The search starts behind the given heading in the list and skips those the text lacks: with
    // no "Last Name:" present the answer is "Phone:". The last heading, an unknown one and one in
    // other letter case give an empty string. A list without even slot 0 is an error.
    void nextHeading()
    {
        const QStringList list = Slots(kNameHeadings);
        const QString text = CleanEmailText(kNameMessage);
        QCOMPARE(FindNextHeading("First Name:", text, list), QString("Last Name:"));
        QCOMPARE(
            FindNextHeading("First Name:", "First Name: Ann Phone: 5", list), QString("Phone:"));
        QCOMPARE(FindNextHeading("Phone:", text, list), QString());
        QCOMPARE(FindNextHeading("Fax:", text, list), QString());
        QCOMPARE(FindNextHeading("first name:", text, list), QString());
        QVERIFY_THROWS_EXCEPTION(VbError, FindNextHeading("First Name:", text, {}));
    }

    void joinedFieldOnItsOwn()
    {
        const QString text = CleanEmailText(kNameMessage);
        QCOMPARE(ParseConcatenatedField(text, "First Name: | Last Name: |", Slots(kNameHeadings)),
            QString("Ann Lee "));
        // Text after the last bar is no part.
        QCOMPARE(ParseConcatenatedField(text, "First Name: | Last Name:", Slots(kNameHeadings)),
            QString("Ann "));
        // Parts have to come in mail order. Out of order they raise an error instead of giving a
        // shortened value.
        QVERIFY_THROWS_EXCEPTION(VbError,
            ParseConcatenatedField(text, "Last Name: | First Name: |", Slots(kNameHeadings)));
    }

    void loaders()
    {
        // Nothing mapped and no heading in the file as it ships.
        QVERIFY(LoadMappedFieldNames(*db).isEmpty());
        QVERIFY(LoadMappedColumnNames(*db).isEmpty());
        QVERIFY(LoadMappedEmailFields(*db).isEmpty());
        QVERIFY(LoadClientHeadings(*db).isEmpty());

        // The headings go in with ID 2 first, so the check below proves that they are sorted by
        // ID. Two columns share number 20 and one heading, which leaves their order to the
        // loaders.
        exec("INSERT INTO ClientHeadings VALUES (2, 'Last Name:'), (1, 'First Name:')");
        exec("UPDATE Mapping SET SequenceNumber = 20, EmailField = 'Last Name:' "
             "WHERE TQColName IN ('txtLastName', 'txtPassenger1')");
        exec("UPDATE Mapping SET SequenceNumber = 10, EmailField = 'First Name:' "
             "WHERE TQColName = 'txtFirstName'");
        QCOMPARE(LoadClientHeadings(*db), Slots({ "First Name:", "Last Name:" }));
        const QStringList names = LoadMappedFieldNames(*db);
        const QStringList columns = LoadMappedColumnNames(*db);
        QCOMPARE(names.size(), kMappedFieldSlots);
        QCOMPARE(columns.size(), kMappedFieldSlots);
        // Fields of the same heading come in one order in every list.
        QCOMPARE(
            names.mid(0, 5), QStringList({ "", "First Name", "Last Name", "Passenger 1", "" }));
        QCOMPARE(columns.mid(0, 5),
            QStringList({ "", "txtFirstName", "txtLastName", "txtPassenger1", "" }));
        // The name and column lists are filled up to kMappedFieldSlots, while this one ends with
        // its last entry. Index 2 still has to mean the same field in all three.
        QCOMPARE(LoadMappedEmailFields(*db), Slots({ "First Name:", "Last Name:", "Last Name:" }));
    }

    void loaderLimits()
    {
        exec("UPDATE Mapping SET SequenceNumber = GridDisplaySequence, EmailField = 'X:' "
             "WHERE GridDisplaySequence <= 37");
        // 37 fields and slot 0 make 38 entries. The 38th mapped field below is an error, not a
        // list cut short.
        QCOMPARE(LoadMappedEmailFields(*db).size(), 38);
        exec("UPDATE Mapping SET SequenceNumber = 38 WHERE GridDisplaySequence = 38");
        QVERIFY_THROWS_EXCEPTION(VbError, LoadMappedFieldNames(*db));
        QVERIFY_THROWS_EXCEPTION(VbError, LoadMappedEmailFields(*db));
        // A heading that is NULL is an error, not an empty heading; a missing table is one too.
        exec("INSERT INTO ClientHeadings VALUES (1, NULL)");
        QVERIFY_THROWS_EXCEPTION(VbError, LoadClientHeadings(*db));
        exec("DROP TABLE ClientHeadings");
        QVERIFY_THROWS_EXCEPTION(VbError, LoadClientHeadings(*db));
    }

    void emailDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");

        // The fallback is 31 December of the year of the date passed in, here 2024.
        const QString fallback = "12/31/2024";
        QTest::newRow("month name") << "MM DD YYYY"
                                    << "March 5 2024"
                                    << "3/5/2024";
        // Numbers keep the digits they were written with, so "03" stays "03"; a month name becomes
        // a number without a leading zero. The result is month first under each setting.
        QTest::newRow("dashes") << "MM DD YYYY"
                                << "03-05-2024"
                                << "03/05/2024";
        QTest::newRow("back slashes, line breaks, blanks") << "MM DD YYYY"
                                                           << "\r\n 3\\5\\2024 \t"
                                                           << "3/5/2024";
        QTest::newRow("runs of blanks") << "MM DD YYYY"
                                        << "Mar  5    2024"
                                        << "3/5/2024";
        QTest::newRow("two-digit year") << "MM DD YYYY"
                                        << "3/5/24"
                                        << "3/5/24";
        QTest::newRow("leap day") << "MM DD YYYY"
                                  << "02/29/2024"
                                  << "02/29/2024";
        QTest::newRow("no year") << "MM DD YYYY"
                                 << "March 5" << fallback;
        QTest::newRow("empty") << "MM DD YYYY"
                               << "" << fallback;
        QTest::newRow("no such day") << "MM DD YYYY"
                                     << "02/30/2024" << fallback;
        // Day and month are not swapped to rescue a date: 13 is no month, so the fallback is used
        // although 13 May exists.
        QTest::newRow("day first in a month-first setting") << "MM DD YYYY"
                                                            << "13/05/2024" << fallback;
        QTest::newRow("comma after the day") << "MM DD YYYY"
                                             << "March 5, 2024" << fallback;
        QTest::newRow("a time after the year") << "MM DD YYYY"
                                               << "03/05/2024 10:30" << fallback;
        QTest::newRow("day first, month name") << "DD MM YYYY"
                                               << "5 Mar 2024"
                                               << "3/5/2024";
        QTest::newRow("day first, numbers") << "DD MM YYYY"
                                            << "30-12-2024"
                                            << "12/30/2024";
        QTest::newRow("day first, not a leap year") << "DD MM YYYY"
                                                    << "29/02/2023" << fallback;
        QTest::newRow("year first") << "YYYY MM DD"
                                    << "2024-03-05"
                                    << "03/05/2024";
        QTest::newRow("year first, month name") << "YYYY MM DD"
                                                << "2024 December 25"
                                                << "12/25/2024";
        QTest::newRow("unknown setting") << "DD.MM.YYYY"
                                         << "05/03/2024" << fallback;
    }
    void emailDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, date);
        bool unreadable = false;
        QCOMPARE(NormalizeEmailDate(text, format, QDate(2024, 6, 15), &unreadable), date);
        // The flag has to be set exactly when the fallback comes back. No row may therefore expect
        // a real 31 December 2024.
        QCOMPARE(unreadable, date == "12/31/2024");
    }

    // The setting of the file and the clock's year.
    void emailDateFromTheSettings()
    {
        SetClock([] { return QDateTime(QDate(2031, 2, 1), QTime(9, 0)); });
        // Under the shipped month-first setting "5" would be the month and "Mar" the day, so the
        // text is unreadable and the clock's year counts. Once the setting is saved, the same text
        // is read, so the setting is fetched again on each call.
        QCOMPARE(NormalizeEmailDate("5 Mar 2024"), QString("12/31/2031"));
        SaveInboxerSetting(*db, "DateFormat", "DD MM YYYY");
        QCOMPARE(NormalizeEmailDate("5 Mar 2024"), QString("3/5/2024"));
        // A settings file that cannot be read leaves the fallback, never an error.
        exec("DROP TABLE Registry");
        bool unreadable = false;
        QCOMPARE(NormalizeEmailDate("03/05/2024", &unreadable), QString("12/31/2031"));
        QVERIFY(unreadable);
    }

    void emailTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time");
        // A part that is no number, an hour the day has not or no text at all is no time.
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("PM") << "10:30 PM" << "22:30" << false;
        // Hour 12 is the special case: AM makes it 00 and PM leaves it 12, while 10 PM becomes 22.
        QTest::newRow("12 AM") << "12:15 AM" << "00:15" << false;
        QTest::newRow("12 PM") << "12:00 PM" << "12:00" << false;
        QTest::newRow("three words") << "10 30 PM" << "22:30" << false;
        QTest::newRow("three words, lower case") << "10 30 pm" << "22:30" << false;
        QTest::newRow("two words, lower case") << "9:30 pm" << "21:30" << false;
        QTest::newRow("hour only") << "9" << "09:00" << false;
        QTest::newRow("dot") << "7.45" << "07:45" << false;
        QTest::newRow("dash, marker joined") << "7-05am" << "07:05" << false;
        QTest::newRow("one-digit minute") << "9:5" << "09:05" << false;
        QTest::newRow("24-hour with line breaks") << "\r\n14:05\r\n" << "14:05" << false;
        // The returned text does not show a failure: a bad minute gives 00 with the hour kept, and
        // hour 25 comes back as written. Only the flag tells. Hour 13 with PM counts as readable
        // and stays 13.
        QTest::newRow("minutes not a number") << "10:3o" << "10:00" << true;
        QTest::newRow("empty") << "" << "00:00" << true;
        QTest::newRow("words") << "twenty five o clock" << "CK:00" << true;
        QTest::newRow("hour 25") << "25:10" << "25:10" << true;
        QTest::newRow("hour 13 PM") << "13:00 PM" << "13:00" << false;
    }
    void emailTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        QFETCH(bool, unreadable);
        // The flag starts with the wrong value, so a call that leaves it untouched fails the test.
        bool found = !unreadable;
        QCOMPARE(NormalizeEmailTime(text, &found), time);
        QCOMPARE(found, unreadable);
    }
};

TAVELLE_TEST_MAIN(TestEmailParser)
#include "tst_emailparser.moc"

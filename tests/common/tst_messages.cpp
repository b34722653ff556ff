/*
 * Checks the shipped translation rows and the functions that turn query results into messages,
 * statuses, menu captions and report labels. The row-based tests build a QueryResult in memory
 * with Table, pass it to the function under test and compare the resulting list slot by slot.
 * reportLabels instead seeds an in-memory SQLite database and reads back the Reports table.
 * Another test scans source folders for the message numbers in use. MessageText reads the global
 * gastrMessages, so messageRows assigns that before calling it.
 */
#include "globals.h"
#include "modMessages.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "translationseed.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace {

// Cells count from 1, so { "2", "Two" } as the second row lands in (2, 1) and (2, 2). The first
// row fixes the number of columns, so no later row may be longer.
QueryResult Table(const QList<QStringList>& rows)
{
    // Must come first, since rows[0] below needs at least one row.
    if (rows.isEmpty())
        return QueryResult::NoRows();
    QueryResult r(int(rows.size()), int(rows[0].size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            r.SetValue(i + 1, c + 1, rows[i][c]);
    return r;
}

// The Translations table must exist already, so SeedTranslationDatabase runs before the first
// call. A failed comparison marks the running test as failed but returns from this helper alone.
void AddLabel(SqliteDb& db, const QString& report, const QString& field, const QString& text)
{
    SqliteStatement s(db.handle(), "INSERT INTO Translations VALUES ('Deutsch', ?, ?, '', '', ?)");
    s.bind(1, report);
    s.bind(2, field);
    s.bind(3, text);
    QCOMPARE(s.step(), SQLITE_DONE);
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedFileParsesAndNumbersMessagesWithoutGaps()
    {
        QString error;
        const QList<TranslationRow> rows = ShippedTranslationRows(&error);
        QVERIFY2(!rows.isEmpty(), qPrintable(error));
        QMap<int, QString> messages;
        for (const TranslationRow& r : rows) {
            QCOMPARE(r.language, QString("English"));
            QCOMPARE(r.translatedText, r.englishText);
            QVERIFY2(!r.translatedText.trimmed().isEmpty(),
                qPrintable(r.formName + " " + r.sourceField));
            if (r.formName == "MSGBOX") {
                bool ok = false;
                const int k = r.sourceField.toInt(&ok);
                // A repeated number would overwrite its predecessor in the map and go unnoticed,
                // so it fails here.
                QVERIFY(ok && !messages.contains(k));
                messages[k] = r.translatedText;
            }
        }
        // The keys are distinct and sorted, so a first key of 0 and a last key of size - 1 leave
        // no room for a gap. Keys 0, 1, 3 would give a last key of 3 against an expected 2.
        QCOMPARE(messages.firstKey(), 0);
        QCOMPARE(messages.lastKey(), int(messages.size()) - 1);
        for (const char* form :
            { "MainMenu_Top", "ReservationStatus", "PaymentTerms", "RPT_Invoice" })
            QVERIFY(std::any_of(
                rows.begin(), rows.end(), [&](const auto& r) { return r.formName == form; }));
    }

    void parseRejectsDamagedLine()
    {
        QList<TranslationRow> rows;
        QString error;
        QVERIFY(ParseTranslationRows(
            "Language\tFormName\tSourceField\tIndexNo\tEnglishText\tTranslatedText\n"
            "# comment\n\nEnglish\tMSGBOX\t1\t\tYes\tYes\r\n",
            &rows, &error));
        QCOMPARE(rows.size(), 1);
        QVERIFY(!ParseTranslationRows(
            "Language\tFormName\tSourceField\tIndexNo\tEnglishText\tTranslatedText\n"
            "English\tMSGBOX\t1\tYes\n",
            &rows, &error));
        QVERIFY(error.contains("line 2"));
    }

    // Every number that the code asks the message table for has an English text.
    void everyNumberTheCodeUsesHasText()
    {
        QStringList table;
        QList<QStringList> rows;
        for (const TranslationRow& r : ShippedTranslationRows())
            if (r.formName == "MSGBOX")
                rows.append({ r.sourceField, r.translatedText });
        ApplyMessageRows(Table(rows), table);
        // Matches a literal number directly between the parentheses; a call with a variable or an
        // expression is not checked.
        const QRegularExpression use(R"(MessageText\((\d+)\))");
        int found = 0;
        for (const char* folder :
            { "common", "shell", "customers", "reservations", "trips", "invoicing", "receivables",
                "payables", "fleet", "inboxer", "dispatch", "utilities" }) {
            QDirIterator it(testenv::SourcePath(folder), { "*.cpp", "*.h" }, QDir::Files,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                for (auto m = use.globalMatch(text); m.hasNext();) {
                    const int k = m.next().captured(1).toInt();
                    ++found;
                    // value() gives an empty string for an index past the end, so a number beyond
                    // the table fails with its file name instead of an assertion.
                    QVERIFY2(!table.value(k).isEmpty(),
                        qPrintable(QString("message %1 in %2").arg(k).arg(f.fileName())));
                }
            }
        }
        // Without this, a wrong source path would find no files and the test would pass having
        // checked nothing.
        QVERIFY(found > 0);
    }

    void messageRows()
    {
        QStringList table { "kept" };
        // The row "x" must be skipped: read as 0, it would overwrite "kept". The highest number,
        // 7, needs 8 slots, and number 3, which has no row, stays empty.
        ApplyMessageRows(
            Table({ { "1", "  One  " }, { "2", "Two" }, { "x", "bad" }, { "7", "Seven" } }), table);
        QCOMPARE(table.size(), 8); // sized past the highest number, not only the row count
        QCOMPARE(table[0], QString("kept"));
        QCOMPARE(table[1], QString("One"));
        QCOMPARE(table[7], QString("Seven"));
        QVERIFY(table[3].isEmpty());
        // A result without rows leaves the earlier texts in place.
        ApplyMessageRows(QueryResult::NoRows(), table);
        QCOMPARE(table.size(), 8);
        gastrMessages = table;
        QCOMPARE(MessageText(7), QString("Seven"));
        QVERIFY(MessageText(300).isEmpty());
        QVERIFY(MessageText(-1).isEmpty());
    }

    void statusRows()
    {
        QList<QStringList> rows;
        for (int k = 1; k <= 13; ++k)
            rows.append({ QString::number(k), QString::number(k * 10), QString("S%1").arg(k) });
        QStringList texts, indexes;
        // Thirteen rows give lists of 15, with slots 0 and 14 empty. Row 2 puts "20" into
        // indexes[2].
        ApplyStatusRows(Table(rows), texts, indexes);
        QCOMPARE(texts.size(), 15);
        QCOMPARE(indexes.size(), 15);
        QVERIFY(texts[0].isEmpty() && texts[14].isEmpty());
        QCOMPARE(texts[13], QString("S13"));
        QCOMPARE(indexes[2], QString("20"));
    }

    void mainMenuKeys()
    {
        const QList<MenuCaption> c = MainMenuCaptions(Table({ { "Datei", "mnuFile", "" },
            { "Trenner", "mnuHelp", "3" }, { "Hilfe-Datei", "mnuHelp", "1" } }));
        // Two rows share the key mnuHelp, yet three rows give two captions; the second is the row
        // with index 1, not 3.
        QCOMPARE(c.size(), 2);
        QCOMPARE(c[1].caption, QString("Hilfe-Datei"));
        QVERIFY(MainMenuSQL("O'Brien").contains("'O''Brien'"));
    }

    void reportLabels()
    {
        SqliteDb db;
        QVERIFY(db.open(":memory:"));
        QVERIFY(SeedTranslationDatabase(db.handle()));
        AddLabel(db, "RPT_Test", "1", "First");
        AddLabel(db, "RPT_Test", "2", "Second");
        AddLabel(db, "RPT_Test", "10", "Tenth");
        for (int i = 0; i < 3; ++i)
            AddLabel(db, "RPT_Test", QString("9%1").arg(i), QString(51, QChar('a' + i)));
        // Three-digit padding makes text order equal to number order, so Label60 must hold L59.
        // Two labels more than there are columns must not make the call fail.
        for (int i = 0; i < kReportLabelColumns + 2; ++i)
            AddLabel(
                db, "RPT_Many", QString("%1").arg(i, 3, 10, QChar('0')), QString("L%1").arg(i));
        QString error;
        QVERIFY2(PrepareReportLabels(db, "Deutsch", "RPT_Test", &error), qPrintable(error));
        SqliteStatement s(db.handle(),
            "SELECT ReportID, Label1, Label2, Label3, Label4, LongField1, LongField2 FROM Reports");
        QCOMPARE(s.step(), SQLITE_ROW);
        QCOMPARE(s.text(0), QString("RPT_Test"));
        // Text order: 1, 10, 2.
        QCOMPARE(s.text(1), QString("First"));
        QCOMPARE(s.text(2), QString("Tenth"));
        QCOMPARE(s.text(3), QString("Second"));
        // The 51-character texts take no Label column, so the fourth one stays NULL.
        QCOMPARE(s.columnType(4), SQLITE_NULL);
        QCOMPARE(s.text(5), QString(51, 'a'));
        // The second long field is expected to hold the third long text, the run of "c".
        QCOMPARE(s.text(6), QString(51, 'c'));
        QCOMPARE(s.step(), SQLITE_DONE);

        QVERIFY(PrepareReportLabels(db, "Deutsch", "RPT_Many", &error));
        SqliteStatement m(db.handle(), "SELECT COUNT(*), Label60 FROM Reports");
        QCOMPARE(m.step(), SQLITE_ROW);
        // One row shows that preparing RPT_Many replaced the row of RPT_Test.
        QCOMPARE(m.integer(0), 1);
        QCOMPARE(m.text(1), QString("L59"));

        SqliteDb closed;
        QVERIFY(!PrepareReportLabels(closed, "Deutsch", "RPT_Test", &error));
    }
};

TAVELLE_TEST_MAIN(TestMessages)
#include "tst_messages.moc"

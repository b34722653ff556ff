#include "globals.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "translationseed.h"

namespace {

// A small database file with one table of n rows.
void MakeDb(const QString& path, int n)
{
    QFile::remove(path);
    SqliteDb db;
    QVERIFY(db.open(path));
    QVERIFY(db.exec("CREATE TABLE T (v TEXT)"));
    for (int i = 0; i < n; ++i)
        QVERIFY(db.exec("INSERT INTO T VALUES ('x')"));
}

int RowsOf(const QString& path)
{
    SqliteDb db;
    if (!db.open(path, SQLITE_OPEN_READONLY))
        return -1;
    SqliteStatement s(db.handle(), "SELECT COUNT(*) FROM T");
    return s.isValid() && s.step() == SQLITE_ROW ? int(s.integer(0)) : -1;
}

QStringList LogLines()
{
    QFile f(programfolder::Path("BackupRestore.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

class TestLocalDb : public QObject {
    Q_OBJECT
    QStringList m_notices;
    QString m_dir;
    QString safety() const { return programfolder::Path("Temp Files/MDBBAK.db"); }

private Q_SLOTS:
    void initTestCase()
    {
        gastrMessages.clear();
        for (const TranslationRow& r : ShippedTranslationRows())
            if (r.formName == "MSGBOX") {
                while (gastrMessages.size() <= r.sourceField.toInt())
                    gastrMessages.append(QString());
                gastrMessages[r.sourceField.toInt()] = r.translatedText;
            }
        SetLocalDbNotice(
            [this](const QString& text, const QString& title) { m_notices << title + "|" + text; });
        m_dir = testenv::Dir() + "/data";
        QDir().mkpath(m_dir);
    }
    void init()
    {
        m_notices.clear();
        QFile::remove(programfolder::Path("BackupRestore.log"));
        QFile::remove(safety());
    }

    void openFailsOnMissingOrForeignFile()
    {
        LocalDbError e;
        QVERIFY(!OpenLocalDatabase(m_dir + "/missing.db", &e));
        QVERIFY(!e.description.isEmpty());
        QFile text(m_dir + "/not-a-db.db");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("ACME01 is a company id, not a file of this program");
        text.close();
        QVERIFY(!OpenLocalDatabase(text.fileName(), &e));
    }

    void openLocalDatabasesSeedsTranslationFile()
    {
        QVERIFY(OpenLocalDatabases());
        QVERIFY(gdbTranslation && gdbInvoice);
        SqliteStatement s(gdbTranslation->handle(),
            "SELECT TranslatedText FROM Translations WHERE Language = 'English' AND FormName = "
            "'MSGBOX' "
            "AND SourceField = '335'");
        QCOMPARE(s.step(), SQLITE_ROW);
        QCOMPARE(s.text(0), MessageText(335));
        SqliteStatement r(gdbTranslation->handle(), "SELECT Label60, LongField2 FROM Reports");
        QVERIFY(r.isValid());
    }

    void sameFileIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("letter case") << m_dir.toUpper() + "/LIVE.DB";
        QTest::newRow("slashes") << QString(m_dir + "/live.db").replace('/', '\\');
        QTest::newRow("another spelling") << m_dir + "/./live.db";
    }
    void sameFileIsRefused()
    {
        QFETCH(QString, target);
        const QString live = m_dir + "/live.db";
        MakeDb(live, 3);
        MakeDb(safety(), 1); // the safety copy of an earlier restore
        QVERIFY(!CopyDatabase(live, target, "R"));
        QCOMPARE(m_notices, QStringList { MessageText(21) + "|" + MessageText(335) });
        QCOMPARE(RowsOf(live), 3);
        QCOMPARE(RowsOf(safety()), 1);
        QVERIFY(LogLines().isEmpty());
        QVERIFY(gdbInvoice); // reopened on the source
    }

    void backupReplacesTargetAndLogsOnce()
    {
        const QString live = m_dir + "/live.db", backup = m_dir + "/backup.db";
        MakeDb(live, 5);
        MakeDb(backup, 1);
        QVERIFY(CopyDatabase(live, backup, "B"));
        QCOMPARE(RowsOf(backup), 5);
        QVERIFY(m_notices.isEmpty());
        const QStringList lines = LogLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(" - Database Copied: " + live + " --> " + backup));
        QVERIFY(gdbInvoice);
        QCOMPARE(
            sqlite3_db_filename(gdbInvoice->handle(), "main"), QFileInfo(live).absoluteFilePath());
    }

    void failedRestoreBringsLiveFileBack()
    {
        const QString live = m_dir + "/live.db", broken = m_dir + "/broken.db";
        MakeDb(live, 4);
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
        f.close();
        QVERIFY(!CopyDatabase(broken, live, "R"));
        QCOMPARE(RowsOf(live), 4);
        QCOMPARE(m_notices.size(), 1);
        QVERIFY(m_notices[0].startsWith("|")); // another error: no title
        QVERIFY(LogLines().isEmpty());
    }

    void restoreTwiceKeepsLastLiveFileAsSafetyCopy()
    {
        const QString live = m_dir + "/live.db", b1 = m_dir + "/b1.db", b2 = m_dir + "/b2.db";
        MakeDb(live, 1);
        MakeDb(b1, 2);
        MakeDb(b2, 3);
        QVERIFY(CopyDatabase(b1, live, "R"));
        QCOMPARE(RowsOf(safety()), 1);
        QVERIFY(CopyDatabase(b2, live, "R"));
        QCOMPARE(RowsOf(safety()), 2);
        QCOMPARE(RowsOf(live), 3);
        QCOMPARE(LogLines().size(), 2);
    }

    void copyOfFileHeldElsewhereShowsInUseMessage()
    {
        const QString live = m_dir + "/live.db", backup = m_dir + "/backup.db";
        MakeDb(live, 2);
        SqliteDb other;
        QVERIFY(other.open(live));
        QVERIFY(other.exec("BEGIN EXCLUSIVE; INSERT INTO T VALUES ('y');"));
        QVERIFY(!CopyDatabase(live, backup, "B"));
        QCOMPARE(m_notices.value(0),
            MessageText(21) + "|" + QString::number(kLocalDbInUse) + " : " + MessageText(336));
        QVERIFY(LogLines().isEmpty());
        other.exec("ROLLBACK");
    }

    void compactionReportsFailure()
    {
        const QString live = m_dir + "/compact.db";
        MakeDb(live, 50);
        SqliteDb other;
        QVERIFY(other.open(live));
        QVERIFY(other.exec("BEGIN EXCLUSIVE; DELETE FROM T;"));
        LocalDbError e;
        QVERIFY(!CompactLocalDatabase(live, &e));
        QCOMPARE(e.number, kLocalDbInUse);
        QVERIFY(!QFile::exists(programfolder::Path("dummy.db")));
        other.exec("ROLLBACK");
        other.close();

        // A company id in place of a path: nothing changes, the staging file stays closed.
        QVERIFY(!CompactLocalDatabase("ACME01", &e));
        QVERIFY(!gdbInvoice);
    }

    void compactionRewritesFileAndReopens()
    {
        const QString live = m_dir + "/compact.db";
        MakeDb(live, 0);
        {
            SqliteDb db;
            QVERIFY(db.open(live));
            QVERIFY(db.exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                "INSERT INTO T SELECT hex(randomblob(500)) FROM n"));
            QVERIFY(db.exec("DELETE FROM T WHERE rowid > 10"));
        }
        const qint64 before = QFileInfo(live).size();
        QVERIFY(CompactLocalDatabase(live));
        QVERIFY(QFileInfo(live).size() < before);
        QCOMPARE(RowsOf(live), 10);
        QVERIFY(gdbInvoice && gdbInvoice->isOpen());
        QVERIFY(!QFile::exists(programfolder::Path("dummy.db")));
    }
};

TAVELLE_TEST_MAIN(TestLocalDb)
#include "tst_localdb.moc"

/*
 * Drives the backup and restore window and its helper functions against real SQLite files in a
 * temporary folder, then checks the files, prompts, stored settings and log they leave. A company,
 * numbered messages and two checkable menu actions are set up once; before each test the folders
 * and the live database are built anew and the options window is pointed at that database. The
 * marks on the two actions choose between backup and restore, so a test sets them before it works
 * with a window. Message boxes take queued answers and are recorded, which lets a test check what
 * was asked.
 */
#include "companyfixture.h"
#include "directwrite.h"
#include "frmBackupLocation.h"
#include "frmOptions.h"
#include "globals.h"
#include "modBackup.h"
#include "modDateFunctions.h"
#include "modLocalDatabase.h"
#include "modOptions.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "programkeys.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A local file with rows in the two tables the copy check counts.
void MakeDatabase(const QString& path, int invoices, int reservations)
{
    // CREATE TABLE fails where the table already exists, so an old file at this path has to go
    // first.
    QFile::remove(path);
    SqliteDb db;
    QVERIFY(db.open(path));
    // CountBackupRows adds the rows of both tables: 3 invoices and 2 reservations count as 5.
    QVERIFY(db.exec("CREATE TABLE Invoices (n INTEGER); CREATE TABLE Reservations (n INTEGER);"));
    for (int i = 0; i < invoices; ++i)
        QVERIFY(db.exec("INSERT INTO Invoices VALUES (1)"));
    for (int i = 0; i < reservations; ++i)
        QVERIFY(db.exec("INSERT INTO Reservations VALUES (1)"));
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Creates missing parent folders, because opening a file for writing does not; "Saved
    // Invoices" may not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private:
    DataServiceFixture m_service;
    QTemporaryDir m_dir;
    // Declared before the two actions it owns as parent, which are found through it by object
    // name.
    QWidget m_menuHost; // stands in for the main window's Database menu
    QAction* m_backup = nullptr;
    QAction* m_restore = nullptr;

    // The archives are expected next to this file, in live/Archives.
    QString live() const { return m_dir.path() + "/live/Invoice.db"; }
    QString backupFolder() const { return m_dir.path() + "/backup"; }
    void setMode(bool backup)
    {
        // Both marks are set each time, so exactly one is on whatever an earlier test or a
        // finished backup left behind.
        m_backup->setChecked(backup);
        m_restore->setChecked(!backup);
    }
    // The text in the options window is where the live database is looked for; a test can put
    // something there that is no path at all.
    void setLocation(const QString& location) { Options().txtLocationDB->setText(location); }
    // Opens the window for the folder and presses OK.
    int runOk(frmBackupLocation& window, const QString& folder)
    {
        // Returns QDialog::Accepted when the work was done, and 0 when the window refused and was
        // not accepted.
        window.show();
        window.ShowFolder(folder);
        // The handler is called directly, so it runs even if the OK button is disabled.
        window.cmdOK_Click();
        return window.result();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        const QString company = gstrCompanyID;
        SetRegistryValue(kProgramKey, "txtLocationDB", company);
        // The options window finds its company and runs no set-up.
        ExecuteOnlineSQL(company,
            "INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '" + company
                + "', '')");
        // Each text carries its own index, 0 to 400, so a looked-up message shows which number was
        // asked for.
        gastrMessages.clear();
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
        m_backup = new QAction(&m_menuHost);
        m_backup->setObjectName("mnuDatabaseBackup");
        m_restore = new QAction(&m_menuHost);
        m_restore->setObjectName("mnuDatabaseRestore");
        m_backup->setCheckable(true);
        m_restore->setCheckable(true);
    }

    void init()
    {
        // Tests read the first, last or whole list of prompts, which must not hold those of the
        // test before.
        msgbox::ClearShown();
        // This removes the temporary folder itself, and mkpath then makes it again with its
        // subfolders. Archives left by another test would change the numbered names and the count
        // of three that a later check expects.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path() + "/live");
        QDir().mkpath(backupFolder());
        // Gives the live database 3 + 2 = 5 rows, the number the restore cases are measured
        // against.
        MakeDatabase(live(), 3, 2);
        setLocation(live());
    }

    void cleanup()
    {
        // Lets go of the program's database before the next init deletes the file under it.
        gdbInvoice.reset();
        UnloadOptions();
    }

    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parent");
        // A folder directly below the root has an empty parent, not "/"; the root itself gives the
        // same.
        QTest::newRow("first level") << "/home"
                                     << "";
        QTest::newRow("deeper") << "/home/office/backups"
                                << "/home/office";
        QTest::newRow("root") << "/"
                              << "";
    }
    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, parent);
        QCOMPARE(ParentFolder(path), parent);
        QCOMPARE(BackupFileIn("/"), QString("/Invoice.mdb"));
        BackupPaths worked;
        // Backslashes become slashes and the last part is split off as the file name. The database
        // folder comes back without a closing slash, the backup folder with one.
        QVERIFY(WorkOutBackupPaths("C:\\Office\\Data\\Live.mdb", "/media/Usb/Invoice.mdb", worked));
        QCOMPARE(worked.databaseFileName, QString("Live.mdb"));
        QCOMPARE(worked.databaseFolder, QString("C:/Office/Data"));
        QCOMPARE(worked.backupFolder, QString("/media/Usb/"));
        // A company id has no folder to split off, so it is refused as a location.
        QVERIFY(!WorkOutBackupPaths("AbCdEf123456", "/media/Usb/Invoice.mdb", worked));
    }

    void backupCopiesArchivesAndLogs()
    {
        setMode(true);
        const QString day = Today().toString("yyyyMMdd");
        const QString archives = m_dir.path() + "/live/Archives/";
        // Names for three backups on one day: the first has the plain name, the second adds "_1",
        // and the third adds "_2" to the second's name, giving "_1_2".
        const QStringList names { "Invoice" + day + ".zip", "INVOICE" + day + "_1.zip",
            "INVOICE" + day + "_1_2.zip" };
        for (const QString& name : names) {
            frmBackupLocation window;
            QCOMPARE(runOk(window, backupFolder()), int(QDialog::Accepted));
            // The archive may appear only after OK has returned, so the test waits for it, at most
            // 60 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(archives + name), 60000);
            // A finished backup clears the mark, so the next pass has to set it again.
            m_backup->setChecked(true);
        }
        QCOMPARE(QDir(archives).entryList(QDir::Files).size(), 3);

        const QString backupFile = BackupFileIn(backupFolder());
        QCOMPARE(CountBackupRows(backupFile), 5);
        QCOMPARE(msgbox::ShownPrompts().last(), "Database has been backed up to " + backupFile);
        // The whole file path is remembered, not just the folder that was picked.
        QCOMPARE(GetStoredSetting(kProgramKey, "txtBackupLoc"), backupFile);
        QFile log(programfolder::Path("BackupRestore.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(
            (" - Database Copied: " + live() + " --> " + backupFile).toUtf8()));
        QProcess unzip;
        // With -Z1 unzip lists bare entry names, one to a line. The single entry must be the file
        // name without the folders above it. The check needs the unzip program on the machine.
        unzip.start("unzip", { "-Z1", archives + names[0] });
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.readAllStandardOutput().trimmed(), QByteArray("Invoice.db"));
    }

    void backupClearsMarksAndOpensAtLastPlace()
    {
        setMode(true);
        {
            // The inner block destroys the first window, so the second one can learn the last
            // place only from what was stored.
            frmBackupLocation window;
            QCOMPARE(runOk(window, backupFolder()), int(QDialog::Accepted));
        }
        QVERIFY(!m_backup->isChecked() && !m_restore->isChecked());
        setMode(true);
        frmBackupLocation window;
        window.show();
        QCOMPARE(window.txtBackupRestore->text(), BackupFileIn(backupFolder()));
        QVERIFY(window.cmdOK->isEnabled());
        // With the backup file gone, the remembered place must no longer be offered. Hiding and
        // showing the same window makes it look again, and OK goes off with the empty box.
        QFile::remove(BackupFileIn(backupFolder()));
        window.hide();
        window.show();
        QCOMPARE(window.txtBackupRestore->text(), QString());
        QVERIFY(!window.cmdOK->isEnabled());
    }

    void documentsGoAlong()
    {
        setMode(true);
        // Both document folders lie under the program folder and keep their names below the backup
        // folder.
        WriteFile(programfolder::Path("Saved Invoices/INV100.pdf"), "invoice");
        WriteFile(programfolder::Path("Saved Statements/ST7.pdf"), "statement");
        frmBackupLocation window;
        // This test ticks only the invoice box, yet expects the statement to be copied as well.
        window.chkIncludeInvoicePDFs->setChecked(true);
        QCOMPARE(runOk(window, backupFolder()), int(QDialog::Accepted));
        QVERIFY(QFile::exists(backupFolder() + "/Saved Invoices/INV100.pdf"));
        QVERIFY(QFile::exists(backupFolder() + "/Saved Statements/ST7.pdf"));
    }

    void copyOnlyNewerDocuments()
    {
        const QString source = m_dir.path() + "/src";
        const QString target = m_dir.path() + "/dst";
        WriteFile(source + "/old.pdf", "old source");
        WriteFile(source + "/new.pdf", "new source");
        WriteFile(target + "/old.pdf", "kept copy");
        WriteFile(target + "/new.pdf", "stale copy");
        const QDateTime now = QDateTime::currentDateTime();
        // Sets three of the four times. old.pdf is 2 days old in the source and 1 day old in the
        // target, so the target's copy stays. new.pdf was just written in the source and is 3 days
        // old in the target, so it is replaced.
        for (auto [path, when] : { std::pair { source + "/old.pdf", now.addDays(-2) },
                 std::pair { target + "/old.pdf", now.addDays(-1) },
                 std::pair { target + "/new.pdf", now.addDays(-3) } }) {
            // Opened for reading and writing, because a file time is set on an open file and
            // write-only mode would empty it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        }
        const DocumentCopy copy = CopyNewerFiles(source, target);
        QCOMPARE(copy.copied, 1);
        QVERIFY(copy.failed.isEmpty());
        QFile kept(target + "/old.pdf");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept copy"));
        QFile fresh(target + "/new.pdf");
        QVERIFY(fresh.open(QIODevice::ReadOnly));
        QCOMPARE(fresh.readAll(), QByteArray("new source"));
        // A second run finds no source newer than its copy, so it copies nothing.
        QCOMPARE(CopyNewerFiles(source, target).copied, 0);
    }

    void companyIdLocationStopsAtOnce()
    {
        setMode(true);
        // An id in place of a path is refused before any work: one prompt, no backup file and no
        // Archives folder.
        setLocation("AbCdEf123456");
        frmBackupLocation window;
        QCOMPARE(runOk(window, backupFolder()), 0);
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "5 - Invalid procedure call or argument: BACKUP/RESTORE Path could not "
                          "be found!" });
        QCOMPARE(msgbox::Shown().first().title, QString("BACKUP/RESTORE PATH NOT FOUND"));
        QVERIFY(!QFile::exists(BackupFileIn(backupFolder())));
        QVERIFY(!QDir(m_dir.path() + "/live/Archives").exists());
        // A refused backup keeps its mark, unlike a finished one, so the mode is still chosen for
        // another try.
        QVERIFY(m_backup->isChecked());
    }

    void folderListEnablesOk()
    {
        setMode(false);
        frmBackupLocation window;
        window.show();
        // Restore needs an existing backup file: OK stays off for an empty folder and comes on
        // once the file is there.
        QVERIFY(!window.cmdOK->isEnabled());
        window.ShowFolder(backupFolder());
        QVERIFY(!window.cmdOK->isEnabled());
        QCOMPARE(window.lvw->topLevelItem(0)->text(0), QString(". ."));
        MakeDatabase(BackupFileIn(backupFolder()), 1, 1);
        window.ShowFolder(backupFolder());
        QVERIFY(window.cmdOK->isEnabled());
        setMode(true);
        // Backup needs only a folder. This one holds Invoice.db but no Invoice.mdb, and OK is on
        // all the same.
        window.ShowFolder(m_dir.path() + "/live");
        QVERIFY(window.cmdOK->isEnabled());
        // An empty folder name shows the top of the list, where there is nothing to back up to and
        // OK is off, even in backup mode.
        window.ShowFolder(QString());
        QVERIFY(!window.cmdOK->isEnabled());
        QVERIFY(window.lvw->topLevelItemCount() >= 1);
        QCOMPARE(window.lvw->topLevelItem(0)->data(0, frmBackupLocation::ImageRole).toInt(), 1);
        // Steps into the first top entry. Its first row then has an empty key, which leads back up
        // to the top list.
        window.ShowFolder(window.lvw->topLevelItem(0)->text(0));
        QCOMPARE(
            window.lvw->topLevelItem(0)->data(0, frmBackupLocation::KeyRole).toString(), QString());
    }

    // The live database holds 5 rows. A backup with 5 or fewer brings the question, one with more
    // does not; answer 0 marks the case without a question.
    void restoreWarnsAboutAnOlderBackup_data()
    {
        QTest::addColumn<int>("backupRows");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("liveRowsAfter");
        QTest::newRow("fewer rows, No") << 2 << int(vbNo) << 5;
        QTest::newRow("as many rows, No") << 5 << int(vbNo) << 5;
        QTest::newRow("fewer rows, Yes") << 2 << int(vbYes) << 2;
        QTest::newRow("more rows, no question") << 9 << 0 << 9;
    }
    void restoreWarnsAboutAnOlderBackup()
    {
        QFETCH(int, backupRows);
        QFETCH(int, answer);
        QFETCH(int, liveRowsAfter);
        const QString backupFile = BackupFileIn(backupFolder());
        // Putting all rows in one table is enough, since the comparison uses the sum of both.
        MakeDatabase(backupFile, backupRows, 0);
        setMode(false);
        // An answer is queued only where the question is expected, so none is left over for a
        // later box.
        if (answer)
            msgbox::QueueAnswer(VbMsgBoxResult(answer));
        frmBackupLocation window;
        const int result = runOk(window, backupFolder());

        const QStringList prompts = msgbox::ShownPrompts();
        QCOMPARE(
            prompts.contains("The backup database is OLDER than the current database.  Are you "
                             "sure you want to overwrite?"),
            answer != 0);
        QCOMPARE(CountBackupRows(live()), liveRowsAfter);
        // After No the live rows are untouched, the window is not accepted and the restore mark
        // stays on.
        QCOMPARE(result, int(answer == vbNo ? 0 : QDialog::Accepted));
        if (answer != vbNo) {
            QCOMPARE(prompts.last(), QString("Database has been restored from backup"));
            QCOMPARE(GetStoredSetting(kProgramKey, "txtRestoreLoc"), backupFile);
        } else {
            QVERIFY(m_restore->isChecked());
        }
    }
};

TAVELLE_TEST_MAIN(TestBackup)
#include "tst_backup.moc"

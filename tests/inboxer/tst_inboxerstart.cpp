#include "companyfixture.h"
#include "companyschema.h"
#include "inboxerglobals.h"
#include "installation.h"
#include "modInboxerSettings.h"
#include "modInboxerStart.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "programkeys.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "vberror.h"
#include "windowregistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The windows that start-up opened, in order.
QStringList g_opened;
// What the stand-in download window does when it loads.
std::function<void()> g_download;

// Registers a factory under each window name that start-up can ask for. Each notes the name at the
// moment the window is created, so g_opened gives both which windows were opened and in what
// order.
void StandInWindows()
{
    RegisterWindow(kSetupWindowName, [] {
        g_opened << kSetupWindowName;
        return new QWidget;
    });
    RegisterWindow(kDownloadWindowName, [] {
        g_opened << kDownloadWindowName;
        // The hook runs before the widget is allocated. If it throws, the exception leaves the
        // factory with nothing to free, and the name is already in g_opened.
        if (g_download)
            g_download();
        return new QWidget;
    });
}

QString InboxerSettingsFile()
{
    return programfolder::Path("Inboxer.db");
}

QStringList Column(SqliteDb& db, const char* sql)
{
    return ReadSettingsColumn(db, sql);
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and, where there is a matching
// _data function, around each of its rows. The class sits in a .cpp file and uses Q_OBJECT, hence
// the .moc include at the end.
class TestInboxerStart : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        g_opened.clear();
        // modes() stores a lambda that refers to its own local variables. Those are gone once it
        // returns, so the hook has to be emptied before another window loads.
        g_download = {};
        // Registered anew each time, because downloadFailures() replaces the download window's
        // factory with an empty one.
        StandInWindows();
        msgbox::ClearShown();
        // An existing file is kept as it is, so a test that damages or changes it has to remove it
        // for the next test to get a fresh copy.
        if (!QFile::exists(InboxerSettingsFile())) {
            QVERIFY(QFile::copy(":/programfolder/Inboxer.db", InboxerSettingsFile()));
            // Files in Qt resources are read-only and the copy takes over their permissions.
            // Without this the tests could not write settings.
            QFile::setPermissions(InboxerSettingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Undoes what a run leaves in the process: an "S" run ends with its window loaded and the
    // database open, a download run with message boxes still in unattended mode.
    void cleanup()
    {
        UnloadAllWindows();
        gdbInboxer.reset();
        msgbox::SetUnattended(false);
        SetOnlineRequestLog(false);
    }

    void modes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("window");
        QTest::newRow("S") << QStringList { "S" } << kSetupWindowName;
        QTest::newRow("s") << QStringList { "s" } << kSetupWindowName;
        // Only a single argument that is exactly S, in either case, opens the set-up. This row and
        // the next both give the command line "S ", with the blank kept, and so start the
        // download.
        QTest::newRow("S with a blank") << QStringList { "S " } << kDownloadWindowName;
        QTest::newRow("S and an empty argument") << QStringList { "S", "" } << kDownloadWindowName;
        QTest::newRow("S twice") << QStringList { "S", "S" } << kDownloadWindowName;
        QTest::newRow("none") << QStringList {} << kDownloadWindowName;
        QTest::newRow("DEBUG") << QStringList { "DEBUG" } << kDownloadWindowName;
        QTest::newRow("other") << QStringList { "setup" } << kDownloadWindowName;
    }
    void modes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, window);
        SetRegistryValue(kProgramKey, "txtLocationDB", "Acme_01");
        const bool setup = window == kSetupWindowName;
        bool unattendedDuringDownload = false;
        // Sampled from inside the loading window, since the mode has to be on before the download
        // does its work, not just by the time the run is over.
        g_download = [&] { unattendedDuringDownload = msgbox::IsUnattended(); };

        // An empty optional means that the program goes on with its window open; a number is the
        // status it ends with.
        const std::optional<int> finished = StartInboxer(arguments);

        QCOMPARE(g_opened, QStringList { window });
        QCOMPARE(gstrCommandLine, arguments.join(' '));
        QCOMPARE(gstrInboxerPath, InboxerSettingsFile());
        QVERIFY(gdbInboxer && gdbInboxer->isOpen());
        QCOMPARE(gstrCompanyID, QString("Acme_01"));
        QVERIFY(msgbox::Shown().isEmpty());
        if (setup) {
            // The set-up stays open for the user; boxes are shown to them.
            QVERIFY(!finished);
            QVERIFY(LoadedWindow(kSetupWindowName));
            QVERIFY(!msgbox::IsUnattended());
        } else {
            // The download ran while its window loaded, and the program ends.
            QCOMPARE(finished, std::optional<int>(0));
            QVERIFY(unattendedDuringDownload);
            QVERIFY(!LoadedWindow(kDownloadWindowName));
        }
    }

    // Each query of a DEBUG run is appended to SMSURL.txt; other runs write nothing there.
    void debugRequestLog()
    {
        DataServiceFixture service;
        QVERIFY(StartCompany(service));
        const QString id = gstrCompanyID;
        SetRegistryValue(kProgramKey, "txtLocationDB", id);
        QFile::remove(programfolder::Path("SMSURL.txt"));
        // These two requests stand for the queries of a download, and each should give one line in
        // the log.
        g_download = [] {
            GetOnlineRecords(gstrCompanyID, "SELECT COUNT(*) FROM Reservations", gastrQueryResult);
            GetOnlineRecords(gstrCompanyID, "SELECT COUNT(*) FROM Accounts", gastrQueryResult);
        };

        QCOMPARE(StartInboxer({ "DEBUG" }), std::optional<int>(0));
        QCOMPARE(LastOnlineStatus(), OnlineStatus::Done);
        QFile log(programfolder::Path("SMSURL.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        log.close();
        // Two lines that each end in a line feed split into three parts, the last one empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].contains(id.toLatin1()));
        QVERIFY(lines[0].contains("Reservations"));
        QVERIFY(lines[1].contains("Accounts"));

        cleanup();
        init();
        QCOMPARE(StartInboxer({}), std::optional<int>(0));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll().split('\n').size(), 3);
    }

    void missingSettingsFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("set-up") << QStringList { "S" };
        QTest::newRow("download") << QStringList {};
    }
    void missingSettingsFile()
    {
        QFETCH(QStringList, arguments);
        // init() has just made sure that the file exists, so a failed removal is a real error
        // here.
        QVERIFY(QFile::remove(InboxerSettingsFile()));

        QCOMPARE(StartInboxer(arguments), std::optional<int>(1));

        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "Could not find file '" + InboxerSettingsFile() + "'." });
        QCOMPARE(msgbox::Shown()[0].title, QString(kInboxerTitle));
        QCOMPARE(msgbox::Shown()[0].buttons, int(vbOKOnly));
        QVERIFY(g_opened.isEmpty());
        // Nothing else happened: no file was made in its place.
        QVERIFY(!QFile::exists(InboxerSettingsFile()));
        // The unattended run writes the box to its log instead of waiting on it.
        QCOMPARE(msgbox::IsUnattended(), arguments.isEmpty());
    }

    void unreadableSettingsFile()
    {
        QFile file(InboxerSettingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database, just text that is long enough to be a header");
        file.close();
        QCOMPARE(StartInboxer({ "S" }), std::optional<int>(1));
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        // Only the start is compared, which leaves the reason that follows the file name free to
        // vary.
        QVERIFY(
            msgbox::ShownPrompts()[0].startsWith("Could not open '" + InboxerSettingsFile() + "'"));
        QVERIFY(g_opened.isEmpty());
        // The text file must not stay behind, as init() would take it for a usable settings file.
        QVERIFY(file.remove());
    }

    // An error that the download does not trap itself ends the run with its description.
    void downloadFailures_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("error while loading") << true << "no such table: Registry";
        QTest::newRow("no download window") << false << "frmGetMail is not available.";
    }
    void downloadFailures()
    {
        QFETCH(bool, registered);
        QFETCH(QString, prompt);
        g_download = [] { throw VbError(3078, "no such table: Registry"); };
        if (!registered)
            RegisterWindow(kDownloadWindowName, {});
        QCOMPARE(StartInboxer({}), std::optional<int>(1));
        QCOMPARE(msgbox::ShownPrompts(), QStringList { prompt });
        // A window whose loading failed must not stay registered as loaded.
        QVERIFY(!LoadedWindow(kDownloadWindowName));
    }

    // Requests then go to the company "Error", which the service does not know.
    void missingCompanyId()
    {
        // A fresh user's registry has the program's key without the value, and the program
        // folder no company of its own.
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        const QVariant folderCompany = installation::Value("Station", "CompanyID");
        installation::SetValue("Station", "CompanyID", QVariant());
        // Points the settings lookup at an empty directory. The variable belongs to the whole
        // process, so the old value is put back at the end, like the folder's CompanyID.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QCOMPARE(GetDatabaseLocation(), QString("Error"));
        QCOMPARE(StartInboxer({ "S" }), std::nullopt);
        QCOMPARE(gstrCompanyID, QString("Error"));
        qputenv("XDG_CONFIG_HOME", saved);
        installation::SetValue("Station", "CompanyID", folderCompany);
    }

    // The file as it ships: three tables, no setting, one mapping row per fillable column.
    void shippedSettingsFile()
    {
        SqliteDb db;
        // Read-only, so that looking at the file cannot alter what later tests start from.
        QVERIFY(db.open(InboxerSettingsFile(), SQLITE_OPEN_READONLY));
        QCOMPARE(Column(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            QStringList({ "ClientHeadings", "Mapping", "Registry" }));
        QVERIFY(Column(db, "SELECT Key FROM Registry").isEmpty());
        QVERIFY(Column(db, "SELECT EmailField FROM ClientHeadings").isEmpty());
        QVERIFY(
            Column(db, "SELECT TQField FROM Mapping WHERE SequenceNumber <> 0 OR EmailField <> ''")
                .isEmpty());

        const QStringList fields
            = Column(db, "SELECT TQField FROM Mapping ORDER BY GridDisplaySequence");
        const QStringList columns
            = Column(db, "SELECT TQColName FROM Mapping ORDER BY GridDisplaySequence");
        const QStringList order
            = Column(db, "SELECT GridDisplaySequence FROM Mapping ORDER BY GridDisplaySequence");
        // The sequence must run 1, 2, 3 and so on without gaps or repeats: positions 1, 2, 4 would
        // fail against the expected 1, 2, 3.
        QStringList oneToN;
        for (int i = 1; i <= fields.size(); ++i)
            oneToN << QString::number(i);
        QCOMPARE(order, oneToN);
        // A set drops duplicates, so equal sizes prove that the names are unique. Five fields with
        // one repeated would give a set of four.
        QCOMPARE(QSet<QString>(fields.begin(), fields.end()).size(), fields.size());
        QCOMPARE(QSet<QString>(columns.begin(), columns.end()).size(), columns.size());
        QVERIFY(!fields.contains(""));

        QSet<QString> reservationColumns;
        for (const SchemaTable& table : CompanyTables()) {
            if (table.name == "Reservations") {
                for (const SchemaColumn& column : table.columns)
                    reservationColumns << QString::fromStdString(column.name);
            }
        }
        // The check goes one way: each mapped column must exist in Reservations, but Reservations
        // may have columns that the mapping does not offer, such as those listed next.
        for (const QString& column : columns)
            QVERIFY2(reservationColumns.contains(column), qPrintable(column));
        for (const char* filledByTheRun : { "ID", "UserDefinedRef1", "UserDefinedRef11",
                 "UserDefinedRef3", "UserDefinedRef5", "DriverID", "UserDefinedRef6" })
            QVERIFY2(!columns.contains(filledByTheRun), filledByTheRun);
        for (const char* special : { "EventDate", "txtPickupTime1", "txtPickupTime2",
                 "txtPickupTime3", "txtPickupTime4", "FinalDismiss", "AccountID" })
            QVERIFY2(columns.contains(special), special);
    }

    void settings()
    {
        QCOMPARE(StartInboxer({ "S" }), std::nullopt);
        SqliteDb& db = InboxerDb();
        // A Registry table without rows gives the defaults.
        QCOMPARE(GetDateFormatSetting(), QString("MM DD YYYY"));
        // A missing row reads as an empty optional, which differs from the row with a NULL value
        // further down, where the read throws.
        QCOMPARE(ReadInboxerSetting(db, "POPServer"), std::nullopt);
        SaveInboxerSetting(db, "POPServer", "mail.example.com");
        // Saving the same key again must replace the row, as the query below expects a single
        // value. The apostrophe would end a quoted SQL string early if it were pasted in
        // unescaped.
        SaveInboxerSetting(db, "POPServer", "O'Neil's server");
        SaveInboxerSetting(db, "DateFormat", "DD MM YYYY");
        QCOMPARE(Column(db, "SELECT Value FROM Registry WHERE Key = 'POPServer'"),
            QStringList { "O'Neil's server" });
        QCOMPARE(GetDateFormatSetting(), QString("DD MM YYYY"));
        QVERIFY(db.exec("INSERT INTO Registry VALUES ('Subject', NULL)"));
        QVERIFY_THROWS_EXCEPTION(VbError, ReadInboxerSetting(db, "Subject"));
        // Without the table, reading and saving both throw; the default date format applies only
        // when the table is there and lacks the row.
        QVERIFY(db.exec("DROP TABLE Registry"));
        QVERIFY_THROWS_EXCEPTION(VbError, GetDateFormatSetting());
        QVERIFY_THROWS_EXCEPTION(VbError, SaveInboxerSetting(db, "POPPort", "110"));
        // With the global database gone, InboxerDb() has to throw rather than hand out a reference
        // to nothing.
        gdbInboxer.reset();
        QVERIFY_THROWS_EXCEPTION(VbError, InboxerDb());
        // The next test starts from the file as it ships.
        QFile::remove(InboxerSettingsFile());
    }

    // The program itself: an unattended run without its settings file logs the error and
    // ends with a failure status, never waiting on a box.
    void programWithoutSettingsFile()
    {
        QTemporaryDir root;
        QDir(root.path()).mkpath("home");
        // Delivered once and deleted since: the fill does not bring it back.
        QFile stamp(root.filePath("home/.filled"));
        QVERIFY(stamp.open(QIODevice::WriteOnly));
        stamp.write("Inboxer.db\n");
        stamp.close();
        QProcess inboxer;
        // Starts from the current environment, so the child keeps everything else it needs and
        // only its home and configuration directories are moved to the temporary root.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TAVELLE_HOME", root.filePath("home"));
        environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
        inboxer.setProcessEnvironment(environment);
        inboxer.start(programfolder::Executable("inboxer"), {});
        // The limit is 30 seconds. A program stuck on a message box would run into it and fail
        // here instead of hanging the test run.
        QVERIFY(inboxer.waitForFinished(30000));
        QCOMPARE(inboxer.exitStatus(), QProcess::NormalExit);
        // The same 1 that StartInboxer returns for a missing settings file, here seen as the exit
        // status of the process.
        QCOMPARE(inboxer.exitCode(), 1);
        QVERIFY(inboxer.readAllStandardError().contains("Could not find file"));
    }
};

TAVELLE_TEST_MAIN(TestInboxerStart)
#include "tst_inboxerstart.moc"

#include "installation.h"
#include "launcher.h"
#include "programfolder.h"
#include "taskscheduler.h"
#include "testenv.h"

#include <QProcess>
#include <QtTest>

// In the library's namespace rather than a using-directive, which would reach the
// files that a unity batch puts after this one.
namespace taskscheduler {

class TestTaskScheduler : public QObject {
    Q_OBJECT

    QString m_table;

    // A file that is not there reads as an empty text. Tests that must tell "never written" from
    // "written empty" ask QFile::exists instead.
    QString Table() const
    {
        QFile file(m_table);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void SetTable(const QString& text)
    {
        QFile file(m_table);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // A task at midnight without arguments. The program need not exist: creating a task accepts
    // any absolute path, and a missing program shows when the task is run.
    static DailyTask Task(const QString& name, const QString& program = "/opt/tavelle/pellmark")
    {
        return { name, program, {}, QTime(0, 0) };
    }

private slots:
    void initTestCase()
    {
        installation::SetValue(
            "Installation", "Crontab", testenv::SourcePath("tests/platform/fakecrontab"));
        m_table = testenv::Dir() + "/crontab.txt";
        // Set in this process's environment, which the crontab script inherits when it is started.
        qputenv("FAKE_CRONTAB_FILE", m_table.toUtf8());
    }
    void init()
    {
        // No file stands for a user who never had a table.
        QFile::remove(m_table);
        qunsetenv("FAKE_CRONTAB_FAIL");
    }

    // What cron hands to the shell must run the program with the line's environment.
    void lineRunsThroughTheShell_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/home/ann/.local/share/tavelle";
        QTest::newRow("blank and quote") << "/srv/O'Neil Cars/home";
        QTest::newRow("shell characters") << "/tmp/a;b $(x) `y` \\z";
    }
    // The program is env, which prints the environment it was given: the output shows what the
    // shell made of the quoting, instead of comparing quotes with quotes.
    void lineRunsThroughTheShell()
    {
        QFETCH(QString, folder);
        QString error;
        const QString line
            = TaskLine({ "Harkline", "/usr/bin/env", {}, QTime(0, 0) }, folder, {}, &error);
        QVERIFY2(!line.isEmpty(), qPrintable(error));
        QVERIFY(line.startsWith("0 0 * * * "));
        QVERIFY(IsTaskLine(line, "Harkline"));
        QProcess shell;
        // Cron hands the shell what follows the five time fields. Split at blanks, "0 0 * * *
        // TAVELLE_HOME=..." has the fields as sections 0 to 4, so the command starts at section 5.
        // The task's mark at the end follows a "#" and is a comment to the shell.
        shell.start("/bin/sh", { "-c", line.section(' ', 5) });
        QVERIFY(shell.waitForFinished(5000));
        const QStringList printed = QString::fromUtf8(shell.readAllStandardOutput()).split('\n');
        QVERIFY(printed.contains("TAVELLE_HOME=" + folder));
        QVERIFY(printed.contains("QT_QPA_PLATFORM=offscreen"));

        QStringList environment;
        // CommandWords undoes the quoting without a shell. It gives the leading assignments apart
        // from the command and leaves the mark out of both.
        QCOMPARE(CommandWords(line, &environment), QStringList { "/usr/bin/env" });
        QCOMPARE(
            environment, QStringList({ "TAVELLE_HOME=" + folder, "QT_QPA_PLATFORM=offscreen" }));
    }

    // Cron puts the minute first, so 6:30 becomes "30 6". The config folder gets its assignment
    // because one is passed here; lines made with an empty one, as in the tests around this, go
    // without it.
    void argumentsAndTimeInTheLine()
    {
        const QString line = TaskLine(
            { "Pellmark", "/opt/my progs/pellmark", { "DEBUG", "it's one" }, QTime(6, 30) },
            "/data", "/home/ann/.config");
        QVERIFY(line.startsWith("30 6 * * * TAVELLE_HOME='/data' "
                                "XDG_CONFIG_HOME='/home/ann/.config' QT_QPA_PLATFORM=offscreen "));
        QVERIFY(line.endsWith(" # tavelle-task:Pellmark"));
        QCOMPARE(
            CommandWords(line), QStringList({ "/opt/my progs/pellmark", "DEBUG", "it's one" }));
    }

    // Every few minutes, all day; a count cron cannot hold is refused before the table is read.
    void everyMinutesTask_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("schedule");
        QTest::newRow("five") << 5 << "*/5 * * * * ";
        QTest::newRow("one") << 1 << "*/1 * * * * ";
        QTest::newRow("none") << 0 << "";
        // The minute field runs from 0 to 59, so a step of 60 cannot be written in it; 1 and 5
        // can.
        QTest::newRow("an hour") << 60 << "";
    }
    void everyMinutesTask()
    {
        QFETCH(int, minutes);
        QFETCH(QString, schedule);
        const EveryMinutesTask task { "Ostrand", "/opt/tavelle/ostrand", {}, minutes };
        QString error;
        const QString line = TaskLine(task, "/data", {}, &error);
        // Called for the refused counts as well: it has to fail with the same error that TaskLine
        // gives, before a table is written.
        const Outcome created = CreateEveryMinutesTask(task);
        if (schedule.isEmpty()) {
            QVERIFY(line.isEmpty());
            QVERIFY(!created);
            QCOMPARE(created.error, error);
            QVERIFY(!QFile::exists(m_table));
            return;
        }
        QVERIFY(line.startsWith(schedule + "TAVELLE_HOME='/data' QT_QPA_PLATFORM=offscreen "));
        QCOMPARE(CommandWords(line), QStringList { "/opt/tavelle/ostrand" });
        QVERIFY2(created, qPrintable(created.error));
        // Creating the task again replaces its line, hence the count of one below.
        QVERIFY(CreateEveryMinutesTask(task));
        const QStringList lines = Table().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(schedule));
        QVERIFY(IsTaskLine(lines.first(), "Ostrand"));
        QVERIFY(DeleteTask("Ostrand"));
        QCOMPARE(Table(), QString());
    }

    void refusedTasks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("program");
        QTest::newRow("relative program") << "Pellmark"
                                          << "pellmark";
        QTest::newRow("blank in name") << "Pell mark"
                                       << "/opt/pellmark";
        // Cron reads an unescaped "%" as the end of the command and passes the rest to it as
        // input. Shell quotes do not prevent that, so such a path is refused.
        QTest::newRow("percent ends a cron command") << "Pellmark"
                                                     << "/opt/100%/pellmark";
        // A line break in the path would put a second entry of its own into the table.
        QTest::newRow("line break") << "Pellmark"
                                    << "/opt/a\n* * * * * rm x";
    }
    void refusedTasks()
    {
        QFETCH(QString, name);
        QFETCH(QString, program);
        QString error;
        QVERIFY(TaskLine(Task(name, program), "/data", {}, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        const Outcome created = CreateDailyTask(Task(name, program));
        QVERIFY(!created);
        QCOMPARE(created.error, error);
        // No file means that the refusal came before anything was written.
        QVERIFY(!QFile::exists(m_table));
    }

    void otherLinesAreKept()
    {
        // Three near misses for the task "Pellmark": a setting, a commented-out line that carries
        // the right mark, and a live line whose name merely begins the same way. None of them may
        // be replaced or deleted.
        const QString others = "MAILTO=ann\n"
                               "# 0 0 * * * '/x' # tavelle-task:Pellmark\n"
                               "5 * * * * /usr/bin/backup # tavelle-task:PellmarkOld\n";
        SetTable(others);
        QVERIFY(CreateDailyTask(Task("Pellmark")));
        QVERIFY(CreateDailyTask(Task("Pellmark")));
        const QStringList lines = Table().split('\n', Qt::SkipEmptyParts);
        // Three foreign lines and one task line, although the task was created twice. The foreign
        // ones also keep their order and come first.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.mid(0, 3), others.split('\n', Qt::SkipEmptyParts));
        QVERIFY(IsTaskLine(lines[3], "Pellmark"));
        QVERIFY(lines[3].contains("TAVELLE_HOME='" + programfolder::Path() + "'"));

        QVERIFY(DeleteTask("Pellmark"));
        // Compared as a whole text, so line ends count too: creating and deleting a task must
        // leave the table exactly as it was.
        QCOMPARE(Table(), others);
        QVERIFY(DeleteTask("Pellmark")); // already gone: nothing to do
    }

    void emptyTableOfANewUser()
    {
        // Starts as true so that the call has to write the false itself. The return value says
        // whether the table could be asked, the variable what the answer was.
        bool exists = true;
        QVERIFY(TaskExists("Harkline", exists));
        QVERIFY(!exists);
        QVERIFY(CreateDailyTask(Task("Harkline")));
        QVERIFY(TaskExists("Harkline", exists));
        QVERIFY(exists);
        QVERIFY(TaskExists("Pellmark", exists));
        QVERIFY(!exists);
    }

    void failingCommandsAreReported_data()
    {
        QTest::addColumn<QString>("fail");
        QTest::addColumn<QString>("said");
        QTest::newRow("read") << "read"
                              << "permission denied";
        QTest::newRow("write") << "write"
                               << "not allowed";
    }
    void failingCommandsAreReported()
    {
        QFETCH(QString, fail);
        QFETCH(QString, said);
        // The table holds a task, so that deleting it has something to remove and gets as far as
        // the write that is made to fail.
        SetTable("0 0 * * * '/opt/harkline' # tavelle-task:Harkline\n");
        const QString before = Table();
        qputenv("FAKE_CRONTAB_FAIL", fail.toUtf8());
        const Outcome created = CreateDailyTask(Task("Pellmark"));
        QVERIFY(!created);
        QVERIFY2(created.error.contains(said), qPrintable(created.error));
        const Outcome deleted = DeleteTask("Harkline");
        QVERIFY(!deleted);
        QVERIFY(deleted.error.contains(said));
        // Read from the file and not through the failing command: neither call may have lost the
        // task that was there.
        QCOMPARE(Table(), before);
    }

    void missingCrontabProgram()
    {
        installation::SetValue("Installation", "Crontab", testenv::Dir() + "/no-crontab");
        const Outcome created = CreateDailyTask(Task("Pellmark"));
        // Put back before the checks, because a failing QVERIFY leaves the test at once and the
        // later tests would run with a program that does not exist.
        installation::SetValue(
            "Installation", "Crontab", testenv::SourcePath("tests/platform/fakecrontab"));
        QVERIFY(!created);
        QVERIFY(created.error.contains("no-crontab"));
    }

    void runNowStartsTheLinesProgram()
    {
        // Any executable will do as the program; nothing starts while recording.
        const QString program = testenv::SourcePath("tests/platform/fakecrontab");
        QVERIFY(CreateDailyTask({ "Harkline", program, { "DEBUG" }, QTime(0, 0) }));
        launcher::Recording recording;
        QVERIFY(RunTaskNow("Harkline"));
        QCOMPARE(recording.launches().size(), 1);
        const launcher::Launch run = recording.launches().first();
        // The program is started through env with the assignments as its first arguments, so
        // running a task now needs no shell and no quoting.
        QVERIFY(run.program.endsWith("/env"));
        const QStringList expected { "TAVELLE_HOME=" + programfolder::Path(),
            "XDG_CONFIG_HOME=" + qEnvironmentVariable("XDG_CONFIG_HOME"),
            "QT_QPA_PLATFORM=offscreen", program, "DEBUG" };
        QCOMPARE(run.arguments, expected);
        // The line another program folder of this user wrote runs for this station.
        const QString table = Table();
        // Makes sure that the text to be replaced is there. Otherwise the replacement would change
        // nothing and the comparison after it would pass for the wrong reason.
        QVERIFY(table.contains("TAVELLE_HOME='" + programfolder::Path() + "'"));
        SetTable(QString(table).replace(
            "TAVELLE_HOME='" + programfolder::Path() + "'", "TAVELLE_HOME='/station1'"));
        QVERIFY(RunTaskNow("Harkline"));
        QCOMPARE(recording.launches().size(), 2);
        // The arguments are the same as before: the program folder of this station took the place
        // of the '/station1' in the line.
        QCOMPARE(recording.launches().last().arguments, expected);
        // Emptied so that the count at the end covers just the two refused runs.
        recording.clear();

        // Two ways to have nothing to run: first the table has no line for the name, then the line
        // is there but its program is not.
        const Outcome missing = RunTaskNow("Pellmark");
        QVERIFY(!missing);
        QVERIFY(missing.error.contains("Pellmark"));
        QVERIFY(CreateDailyTask(Task("Pellmark", testenv::Dir() + "/pellmark")));
        QVERIFY(!RunTaskNow("Pellmark")); // not built: said, not started
        QCOMPARE(recording.launches().size(), 0);
    }
};

} // namespace taskscheduler

TAVELLE_TEST_MAIN(taskscheduler::TestTaskScheduler)
#include "tst_taskscheduler.moc"

/*
 * Keeps scheduled tasks as tagged lines in the user's crontab. The Create calls first build and
 * check the line, which touches nothing, then read the table, put the line in and write the whole
 * table back. Deleting, looking up and running a task begin with the same read and find the line
 * by its tag. A failed read ends the call before any write, so a table that could not be read is
 * not replaced. Running a task takes its stored line apart again and starts the program without
 * cron.
 */
#include "taskscheduler.h"

#include "installation.h"
#include "launcher.h"
#include "programfolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace taskscheduler {
namespace {

// Milliseconds for crontab to start, and as many again for it to finish, so a single run can hold
// the caller for about twenty seconds.
constexpr int kWaitMs = 10000;
// Ends each task's line; to the shell that runs the command it is a comment. With another text
// here, lines already in a crontab would no longer be found, replaced or deleted, and cron would
// go on running them.
const QString kTag = QStringLiteral("# tavelle-task:");

bool IsTaskName(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return valid.match(name).hasMatch();
}

// Single quotes keep everything literal for the shell; a quote itself closes, is escaped
// and reopens.
QString ShellQuoted(const QString& text)
{
    // The text it's becomes 'it'\''s', which CommandWords() turns back into it's. An empty text
    // becomes '' and so remains a word of its own.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// cron ends a command at an unescaped "%" and a line at a line break, so such a value
// would run something other than what was asked.
bool FitsCrontab(const QString& text)
{
    return !text.contains(u'%') && !text.contains(u'\n') && !text.contains(u'\r')
        && !text.contains(QChar(0));
}

Outcome Failure(const QString& error)
{
    return { false, error };
}

// Keeps three endings apart: not started, started but timed out or crashed, and ended with an exit
// code. exitCode has a meaning only when finished is set, which is why RunFailure() tests the
// flags in this order.
struct Run {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run RunCrontab(const QStringList& arguments, const QByteArray& input = {})
{
    Run run;
    QProcess process;
    process.start(CrontabProgram(), arguments);
    if (!process.waitForStarted(kWaitMs))
        return run;
    run.started = true;
    if (!input.isEmpty())
        process.write(input);
    // The end of the input tells "crontab -" that the table is complete; with the channel left
    // open it would wait for more until the time is up. It is closed for an empty input too.
    process.closeWriteChannel();
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return run;
}

QString RunFailure(const Run& run, const QString& what)
{
    if (!run.started)
        return QStringLiteral("The task scheduler (%1) could not be started.")
            .arg(CrontabProgram());
    if (!run.finished)
        return QStringLiteral("The task scheduler did not finish %1.").arg(what);
    if (!run.err.isEmpty())
        return run.err;
    return QStringLiteral("The task scheduler failed %1 (exit code %2).")
        .arg(what)
        .arg(run.exitCode);
}

// Exit code 1 alone does not pass for an empty table, since another error may end with it as well.
// Taken for empty, such a table would be written back with the new line only, and the user's other
// lines would be lost.
Outcome ReadTable(QString& table)
{
    const Run run = RunCrontab({ QStringLiteral("-l") });
    if (run.finished && run.exitCode == 0) {
        table = QString::fromLocal8Bit(run.out);
        return { true, {} };
    }
    // A user who never had a crontab: the table is empty, not unreadable.
    if (run.finished && run.exitCode == 1 && run.err.startsWith(QLatin1String("no crontab for"))) {
        table.clear();
        return { true, {} };
    }
    return Failure(RunFailure(run, QStringLiteral("reading the scheduled tasks")));
}

// What is passed here replaces the user's whole crontab, so the table has to hold the foreign
// lines too.
Outcome WriteTable(const QString& table)
{
    const Run run = RunCrontab({ QStringLiteral("-") }, table.toLocal8Bit());
    if (run.finished && run.exitCode == 0)
        return { true, {} };
    return Failure(RunFailure(run, QStringLiteral("writing the scheduled tasks")));
}

// An empty result means that there is no such task; a tagged line cannot be empty.
QString FindTaskLine(const QString& table, const QString& name)
{
    const QStringList lines = table.split(u'\n');
    for (const QString& line : lines)
        if (IsTaskLine(line, name))
            return line;
    return {};
}

} // namespace

QString CrontabProgram()
{
    const QString program = installation::Setting(QStringLiteral("Crontab")).trimmed();
    return program.isEmpty() ? QStringLiteral("crontab") : program;
}

namespace {

// The line of a task whose schedule (the five time fields) is already checked.
QString ScheduledLine(const QStringList& schedule, const QString& name, const QString& program,
    const QStringList& arguments, const QString& programFolder, const QString& configFolder,
    QString* error)
{
    // Every refusal returns an empty line, the sign by which WriteTaskLine() knows that error
    // holds the reason.
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (!IsTaskName(name))
        return refuse(QStringLiteral("\"%1\" cannot name a scheduled task.").arg(name));
    if (!QFileInfo(program).isAbsolute())
        return refuse(QStringLiteral("The program of a scheduled task needs its full path."));
    // Quoting does not help against "%", because cron looks for it before the shell sees the
    // quotes. So all values are checked first, and one that does not fit refuses the whole task.
    QStringList values { program, programFolder, configFolder };
    values << arguments;
    for (const QString& value : std::as_const(values))
        if (!FitsCrontab(value))
            return refuse(QStringLiteral(
                "A path or argument with \"%\" or a line break cannot be scheduled: %1")
                              .arg(value));

    // The order is fixed: cron wants its time fields first, the shell takes assignments only
    // before the program, and IsTaskLine() looks for the tag at the end. A task "backup" at 02:30
    // gives: 30 2 * * * TAVELLE_HOME='/opt/x' QT_QPA_PLATFORM=offscreen '/opt/x/run' #
    // tavelle-task:backup
    QStringList words = schedule;
    words << QStringLiteral("TAVELLE_HOME=") + ShellQuoted(programFolder);
    if (!configFolder.isEmpty())
        words << QStringLiteral("XDG_CONFIG_HOME=") + ShellQuoted(configFolder);
    // cron gives its jobs no display, and a Qt program with windows would not start without this
    // platform.
    words << QStringLiteral("QT_QPA_PLATFORM=offscreen") << ShellQuoted(program);
    for (const QString& argument : arguments)
        words << ShellQuoted(argument);
    // join() puts a blank before the tag. Both the shell and IsTaskLine() need it to see the "#"
    // as the start of a comment.
    words << kTag + name;
    return words.join(u' ');
}

Outcome WriteTaskLine(const QString& name, const QString& line, const QString& error)
{
    if (line.isEmpty())
        return Failure(error);
    QString table;
    if (const Outcome read = ReadTable(table); !read)
        return read;
    const QString written = ReplaceTaskLine(table, name, line);
    // Creating the same task again finds its line already last and unchanged, so the second call
    // ends here without a write.
    if (written == table)
        return { true, {} };
    return WriteTable(written);
}

} // namespace

QString TaskLine(const DailyTask& task, const QString& programFolder, const QString& configFolder,
    QString* error)
{
    if (!task.at.isValid()) {
        if (error)
            *error = QStringLiteral("The scheduled task has no valid time.");
        return {};
    }
    // cron counts the minute before the hour, so 02:30 becomes "30 2". Seconds have no field and
    // are dropped.
    return ScheduledLine({ QString::number(task.at.minute()), QString::number(task.at.hour()),
                             QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*") },
        task.name, task.program, task.arguments, programFolder, configFolder, error);
}

// A WeeklyTask is also a DailyTask, so TaskLine() would accept one and give a line for every day.
// Only this method writes the day of the week.
QString WeeklyTaskLine(const WeeklyTask& task, const QString& programFolder,
    const QString& configFolder, QString* error)
{
    if (task.dayOfWeek < 0 || task.dayOfWeek > 6) {
        if (error)
            *error = QStringLiteral("The scheduled task has no valid day of the week.");
        return {};
    }
    if (!task.at.isValid()) {
        if (error)
            *error = QStringLiteral("The scheduled task has no valid time.");
        return {};
    }
    // Monday, day 1, at 06:15 gives "15 6 * * 1".
    return ScheduledLine({ QString::number(task.at.minute()), QString::number(task.at.hour()),
                             QStringLiteral("*"), QStringLiteral("*"),
                             QString::number(task.dayOfWeek) },
        task.name, task.program, task.arguments, programFolder, configFolder, error);
}

QString TaskLine(const EveryMinutesTask& task, const QString& programFolder,
    const QString& configFolder, QString* error)
{
    if (task.minutes < 1 || task.minutes > 59) {
        if (error)
            *error = QStringLiteral("A scheduled task runs every 1 to 59 minutes.");
        return {};
    }
    // cron counts the steps from the full hour. With 25 the task runs at minutes 0, 25 and 50,
    // then at 0 again after only ten minutes; the gaps are even only for divisors of 60.
    return ScheduledLine({ QStringLiteral("*/") + QString::number(task.minutes),
                             QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"),
                             QStringLiteral("*") },
        task.name, task.program, task.arguments, programFolder, configFolder, error);
}

// The name has to end the line, so "log" does not match a line tagged "log2". A task's line that
// the user has commented out counts as foreign: it is not found, and replacing or deleting the
// task leaves it in place.
bool IsTaskLine(const QString& line, const QString& name)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u'#') || !trimmed.endsWith(kTag + name))
        return false;
    // Where the tag begins. Something must stand before it, and directly before it a blank, or the
    // shell would take the "#" as part of a word.
    const qsizetype at = trimmed.size() - (kTag.size() + name.size());
    return at > 0 && trimmed.at(at - 1).isSpace();
}

QStringList CommandWords(const QString& line, QStringList* environment)
{
    // Split as the shell would: blanks separate words, single quotes keep text literal, a
    // backslash outside quotes takes the next character, "#" at a word's start ends the line.
    QStringList words;
    QString word;
    // Set apart from word being empty, so that '' still gives an empty argument instead of
    // vanishing.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'\'')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == u'#' && !inWord) {
            // The tag ends the command here and does not become an argument.
            break;
        } else if (c == u'\'') {
            quoted = true;
            inWord = true;
        } else if (c == u'\\' && i + 1 < line.size()) {
            // For '\'' the first quote closes, the escaped one is added here and the third opens
            // again, all within the same word.
            word += line.at(++i);
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;

    // A line with five words or fewer leaves an empty list, which RunTaskNow() reports as a
    // program that cannot be found.
    words = words.mid(5); // minute, hour, day, month, weekday
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    // Stops at the first word that is no assignment: "A=1 run B=2" puts A=1 into environment and
    // keeps B=2 as an argument of run.
    while (!words.isEmpty() && assignment.match(words.first()).hasMatch()) {
        if (environment)
            environment->append(words.first());
        words.removeFirst();
    }
    return words;
}

QString ReplaceTaskLine(const QString& table, const QString& name, const QString& line)
{
    QStringList kept;
    const QStringList lines = table.split(u'\n');
    for (const QString& each : lines)
        if (!IsTaskLine(each, name))
            kept << each;
    // split() leaves an empty piece after the last line break: "a\n" gives "a" and "". Without
    // this loop each write would add a blank line before the task. Blank lines further up stay.
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    // DeleteTask() passes an empty line, and then the task's lines are only taken out.
    if (!line.isEmpty())
        kept << line;
    // cron ignores a last line without its line break.
    return kept.isEmpty() ? QString() : kept.join(u'\n') + u'\n';
}

// The program folder and settings folder of this moment are written into the line, because cron
// does not pass on the environment of this program. When either changes, the task has to be
// created again to follow.
Outcome CreateDailyTask(const DailyTask& task)
{
    QString error;
    const QString line
        = TaskLine(task, programfolder::Path(), qEnvironmentVariable("XDG_CONFIG_HOME"), &error);
    return WriteTaskLine(task.name, line, error);
}

Outcome CreateWeeklyTask(const WeeklyTask& task)
{
    QString error;
    const QString line = WeeklyTaskLine(
        task, programfolder::Path(), qEnvironmentVariable("XDG_CONFIG_HOME"), &error);
    return WriteTaskLine(task.name, line, error);
}

Outcome CreateEveryMinutesTask(const EveryMinutesTask& task)
{
    QString error;
    const QString line
        = TaskLine(task, programfolder::Path(), qEnvironmentVariable("XDG_CONFIG_HOME"), &error);
    return WriteTaskLine(task.name, line, error);
}

Outcome DeleteTask(const QString& name)
{
    QString table;
    if (const Outcome read = ReadTable(table); !read)
        return read;
    // Without a line to remove nothing is written, so a user who has no crontab does not get an
    // empty one.
    if (FindTaskLine(table, name).isEmpty())
        return { true, {} };
    return WriteTable(ReplaceTaskLine(table, name, {}));
}

Outcome TaskExists(const QString& name, bool& exists)
{
    // After a failed read exists is false as well, so the Outcome has to be looked at before it.
    exists = false;
    QString table;
    const Outcome read = ReadTable(table);
    if (read)
        exists = !FindTaskLine(table, name).isEmpty();
    return read;
}

Outcome RunTaskNow(const QString& name)
{
    QString table;
    if (const Outcome read = ReadTable(table); !read)
        return read;
    const QString line = FindTaskLine(table, name);
    if (line.isEmpty())
        return Failure(QStringLiteral("There is no scheduled task named %1.").arg(name));
    QStringList environment;
    const QStringList words = CommandWords(line, &environment);
    // The run is this station's: a line another program folder of the user wrote under the
    // same name runs here with this folder and settings, and writes this folder's log.
    for (QString& variable : environment) {
        if (variable.startsWith(QLatin1String("TAVELLE_HOME=")))
            variable = QStringLiteral("TAVELLE_HOME=") + programfolder::Path();
        else if (variable.startsWith(QLatin1String("XDG_CONFIG_HOME=")))
            variable = QStringLiteral("XDG_CONFIG_HOME=") + qEnvironmentVariable("XDG_CONFIG_HOME");
    }
    // Checked here because the launcher starts env, and env would start even if the task's program
    // were gone. words may be empty at this point, so the message uses value(0), which then gives
    // an empty text.
    if (words.isEmpty() || !QFileInfo(words.first()).isExecutable())
        return Failure(QStringLiteral("The program of the task %1 cannot be found: %2")
                           .arg(name, words.value(0)));
    // env sets the line's variables for the program alone; no shell reads the line.
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    if (env.isEmpty())
        return Failure(QStringLiteral("The program env cannot be found."));
    // env reads the assignments up to the first word that is none and runs that word, so
    // environment has to come before words.
    if (!launcher::Start(env, environment + words))
        return Failure(QStringLiteral("The task %1 could not be started.").arg(name));
    // Says that the program was started, not how it ended, since nothing here waits for it.
    return { true, {} };
}

} // namespace taskscheduler

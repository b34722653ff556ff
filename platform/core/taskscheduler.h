#pragma once
// Scheduled tasks of the companion programs, kept as lines of the user's crontab: one line
// per task, tagged with the task's name, read with "crontab -l" and written back whole with
// "crontab -". The task runs as the user who owns the crontab, so no account or password is
// ever asked for or passed on. Lines that are not ours are written back as they were.
// The crontab program is the installation setting Crontab (default "crontab").
#include <QString>
#include <QStringList>
#include <QTime>

namespace taskscheduler {

// What a call did: ok, or the reason it failed (the command's own message when it gave one).
struct Outcome {
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

struct DailyTask {
    QString name; // letters, digits, "_" and "-": it tags the line
    QString program; // absolute path
    QStringList arguments;
    QTime at = QTime(0, 0);
};

// A task that runs every few minutes, all day.
struct EveryMinutesTask {
    QString name;
    QString program; // absolute path
    QStringList arguments;
    int minutes = 5; // 1 to 59
};

// Adds the task, replacing a line of the same name, so creating twice leaves one line.
Outcome CreateDailyTask(const DailyTask& task);
Outcome CreateEveryMinutesTask(const EveryMinutesTask& task);
// A task run once a week, on one day, at its time.
struct WeeklyTask : DailyTask {
    int dayOfWeek = 0; // 0 Sunday to 6 Saturday, as cron counts
};
Outcome CreateWeeklyTask(const WeeklyTask& task);
// Removes the task's line; a task that is not there is no failure.
Outcome DeleteTask(const QString& name);
// Starts the task's program at once, with the environment of its line, without waiting; the
// program folder and settings folder are this program's, whichever folder wrote the line.
Outcome RunTaskNow(const QString& name);
// ok with exists set, or the reason the table could not be read.
Outcome TaskExists(const QString& name, bool& exists);

// The crontab program the calls use.
QString CrontabProgram();

// The pure parts.
// The crontab line: minute, hour, "* * *", TAVELLE_HOME (and XDG_CONFIG_HOME when given),
// QT_QPA_PLATFORM=offscreen, the program and its arguments, each quoted for the shell
// that cron hands the line to, then the tag. Empty with error set for a task no line can carry.
QString TaskLine(const DailyTask& task, const QString& programFolder, const QString& configFolder,
    QString* error = nullptr);
// The same line with "*/minutes * * * *" for its schedule.
QString TaskLine(const EveryMinutesTask& task, const QString& programFolder,
    const QString& configFolder, QString* error = nullptr);
// The daily line with the day of the week in place of the last "*".
QString WeeklyTaskLine(const WeeklyTask& task, const QString& programFolder,
    const QString& configFolder, QString* error = nullptr);
// True for a line tagged with this task's name.
bool IsTaskLine(const QString& line, const QString& name);
// The words of a tagged line's command as the shell would run them: the leading
// NAME=value assignments go into environment, the rest is the program and its arguments.
QStringList CommandWords(const QString& line, QStringList* environment = nullptr);
// The table without the task's lines, then line appended when not empty.
QString ReplaceTaskLine(const QString& table, const QString& name, const QString& line);

} // namespace taskscheduler

/*
 * Edits the time and frequency of the unattended download, stores them in Inboxer.db and makes or
 * removes the matching scheduler job. Form_Load fills the boxes, and from then on each change of
 * frequency or day rewrites the sentence above them through ShowFrequency. Save, Start and Stop
 * all pass through SaveSchedule, which tidies and checks the time before it writes; Start and Stop
 * touch the job only after that has succeeded. The outcome appears as a coloured line under the
 * buttons.
 */
#include "frmInboxerScheduler.h"

#include "formcontrols.h"
#include "modInboxerSettings.h"
#include "modInboxerSetup.h"
#include "msgbox.h"
#include "programfolder.h"
#include "taskscheduler.h"
#include "vberror.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

namespace {

// Leaving a box runs its check, as the boxes' LostFocus did.
class LostFocusFilter : public QObject {
public:
    // The parent owns the filter, as installEventFilter takes no ownership; the filter lives as
    // long as the window whose method it calls.
    LostFocusFilter(QObject* parent, std::function<void()> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_handler();
        // False lets the event go on to the box, which still has to handle its own loss of focus.
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

frmInboxerScheduler::frmInboxerScheduler(QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(kScheduleWindowName));
    setWindowTitle(QStringLiteral("Download Schedule"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Text1 = NewBox(this, "Text1");
    // 12:00 is the time offered until one has been saved.
    Text1->setText(QStringLiteral("12"));
    Label2 = new QLabel(QStringLiteral(":"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = NewBox(this, "Text2");
    Text2->setText(QStringLiteral("00"));
    for (QLineEdit* box : { Text1, Text2 })
        box->setMaximumWidth(600 / 15);
    Frame1 = new QGroupBox(QStringLiteral("Frequency"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Both buttons have Frame1 as parent, which makes Qt treat them as one exclusive pair.
    optDaily = new QRadioButton(QStringLiteral("Daily"), Frame1);
    optDaily->setObjectName(QStringLiteral("optDaily"));
    optWeekly = new QRadioButton(QStringLiteral("Weekly"), Frame1);
    optWeekly->setObjectName(QStringLiteral("optWeekly"));
    cboDayOfWeek = NewCombo(Frame1, "cboDayOfWeek", true);
    cboDayOfWeek->addItems(DayNames());
    cboDayOfWeek->setCurrentIndex(0);
    cmdSave = NewButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdStart = NewButton(this, "cmdStart", QStringLiteral("S&tart Scheduler"));
    cmdStop = NewButton(this, "cmdStop", QStringLiteral("Sto&p Scheduler"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));
    lblSchedulerStatus = new QLabel(this);
    lblSchedulerStatus->setObjectName(QStringLiteral("lblSchedulerStatus"));
    lblSchedulerStatus->setAlignment(Qt::AlignCenter);

    auto* time = new QHBoxLayout;
    time->addWidget(Text1);
    time->addWidget(Label2);
    time->addWidget(Text2);
    time->addStretch();
    auto* frequency = new QHBoxLayout(Frame1);
    frequency->addWidget(optDaily);
    frequency->addWidget(optWeekly);
    frequency->addWidget(cboDayOfWeek);
    frequency->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { cmdSave, cmdStart, cmdStop, cmdClose })
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(time);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->addWidget(lblSchedulerStatus);

    Text1->installEventFilter(new LostFocusFilter(this, [this] { Text1_LostFocus(); }));
    Text2->installEventFilter(new LostFocusFilter(this, [this] { Text2_LostFocus(); }));
    // Listening to optDaily alone is enough: choosing Weekly unchecks Daily, and that fires the
    // same signal.
    connect(optDaily, &QRadioButton::toggled, this, [this](bool daily) {
        cboDayOfWeek->setVisible(!daily);
        ShowFrequency();
    });
    // Fires for typed text as well as for a choice from the list, so the sentence follows each
    // keystroke.
    connect(cboDayOfWeek, &QComboBox::currentTextChanged, this, &frmInboxerScheduler::ShowFrequency);
    connect(cmdSave, &QPushButton::clicked, this, &frmInboxerScheduler::cmdSave_Click);
    connect(cmdStart, &QPushButton::clicked, this, &frmInboxerScheduler::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmInboxerScheduler::cmdStop_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmInboxerScheduler::cmdClose_Click);
    Form_Load();
}

void frmInboxerScheduler::Form_Load()
{
    SqliteDb& db = InboxerDb();
    if (const auto hour = ReadInboxerSetting(db, QLatin1String(inboxerkey::kScheduleTimeHR)))
        Text1->setText(*hour);
    if (const auto minute = ReadInboxerSetting(db, QLatin1String(inboxerkey::kScheduleTimeMIN)))
        Text2->setText(*minute);
    // A missing key reads as an empty text and therefore as daily.
    const QString daily = ReadInboxerSetting(db, QLatin1String(inboxerkey::kDaily)).value_or(QString());
    // Only "False" chooses the week; another text is taken as every day.
    const bool weekly = daily.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    optDaily->setChecked(!weekly);
    optWeekly->setChecked(weekly);
    // Set here and not left to the toggled signal: with "False" stored, optDaily goes from
    // unchecked to unchecked and sends nothing. The ShowFrequency call below is needed for the
    // same reason.
    cboDayOfWeek->setVisible(weekly);
    const QString day = ReadInboxerSetting(db, QLatin1String(inboxerkey::kDayOfWeek)).value_or(QString());
    // Set as text, so a stored day that is not in the list is still shown as it was saved.
    cboDayOfWeek->setEditText(day.isEmpty() ? DayNames().first() : day);
    ShowFrequency();
}

// A day that DayPosition does not find gives a negative position, which std::max lifts to 0, the
// first name of the list.
QString ScheduleSentence(bool daily, const QString& day)
{
    // The day the job is made for: one not in the list is Sunday, as Start schedules it.
    const QString when = daily
        ? QStringLiteral("DAILY")
        : QStringLiteral("WEEKLY, every %1,").arg(DayNames().value(std::max(DayPosition(day), 0)));
    return QStringLiteral("Web reservation email will be downloaded %1 at the following time of "
                          "day (use MILITARY TIME):")
        .arg(when);
}

void frmInboxerScheduler::ShowFrequency()
{
    Label1->setText(ScheduleSentence(optDaily->isChecked(), cboDayOfWeek->currentText()));
}

void frmInboxerScheduler::Text1_LostFocus()
{
    // Only rewrites the box's text; whether the hour is in range is judged by CheckScheduleTime
    // when the schedule is saved or started.
    Text1->setText(ScheduleHourOf(Text1->text()));
}

void frmInboxerScheduler::Text2_LostFocus()
{
    Text2->setText(ScheduleMinuteOf(Text2->text()));
}

// The minute is looked at only once the hour has passed, so the user deals with one box at a time.
bool frmInboxerScheduler::CheckScheduleTime()
{
    // 24 is no hour of the day: "24:07" would be saved as a time no job can start at.
    return CheckWholeNumberBox(Text1, QStringLiteral("The hour of the download time"), 0, 23)
        && CheckWholeNumberBox(Text2, QStringLiteral("The minute of the download time"), 0, 59);
}

// Returns false when the time is refused or a write fails, and the callers then leave the job
// alone. The boxes are tidied before the check, so what is checked is also what is stored.
bool frmInboxerScheduler::SaveSchedule()
{
    Text1_LostFocus();
    Text2_LostFocus();
    if (!CheckScheduleTime())
        return false;
    try {
        SqliteDb& db = InboxerDb();
        // Four separate writes: an error at one of them skips those after it.
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kScheduleTimeHR), Text1->text());
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kScheduleTimeMIN), Text2->text());
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kDaily),
            optDaily->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        SaveInboxerSetting(db, QLatin1String(inboxerkey::kDayOfWeek), cboDayOfWeek->currentText());
        return true;
    } catch (const VbError& error) {
        MsgBox(error.displayText(), vbOKOnly | vbExclamation);
        return false;
    }
}

void frmInboxerScheduler::ShowStatus(const QString& text, const QColor& colour)
{
    lblSchedulerStatus->setText(text);
    // name() gives the form a style sheet reads: QColor(100, 100, 255) becomes #6464ff.
    lblSchedulerStatus->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
}

void frmInboxerScheduler::cmdSave_Click()
{
    // After a refusal the line is emptied, so that an earlier "saved" does not seem to belong to
    // this try.
    if (SaveSchedule())
        ShowStatus(QStringLiteral("Setting has been saved"), QColor(100, 100, 255));
    else
        lblSchedulerStatus->clear();
}

void frmInboxerScheduler::cmdStart_Click()
{
    // The boxes' checks also hold when Start is pressed without leaving them.
    Text1_LostFocus();
    Text2_LostFocus();
    if (!CheckScheduleTime())
        return;
    // The check above guarantees 0 to 23 and 0 to 59, so the time is valid; "07" and "30" give
    // 07:30.
    const QTime at(int(Text1->text().toDouble()), int(Text2->text().toDouble()));
    cmdStart->setEnabled(false);
    cmdStop->setEnabled(true);
    // The settings are stored before the job is made. If making the job fails they stay stored,
    // and Start is enabled again for another try.
    if (!SaveSchedule()) {
        cmdStart->setEnabled(true);
        return;
    }
    taskscheduler::WeeklyTask task;
    task.name = QLatin1String(kDownloadTaskName);
    task.program = programfolder::Executable(QStringLiteral("inboxer"));
    // Filled for a daily job too; optDaily below decides which kind is made.
    task.at = at;
    // A day that is not in the list schedules Sunday.
    task.dayOfWeek = std::max(DayPosition(cboDayOfWeek->currentText()), 0);
    const taskscheduler::Outcome created = optDaily->isChecked()
        ? taskscheduler::CreateDailyTask(task)
        : taskscheduler::CreateWeeklyTask(task);
    if (!created) {
        cmdStart->setEnabled(true);
        MsgBox(QStringLiteral("The download could not be scheduled: %1").arg(created.error),
            vbOKOnly | vbExclamation);
        lblSchedulerStatus->clear();
        return;
    }
    ShowStatus(QStringLiteral("Download Scheduler Has Been Started"), QColor(0, 255, 0));
}

// Removes the job but keeps the settings, so the window offers the same time when it is opened
// again.
void frmInboxerScheduler::cmdStop_Click()
{
    cmdStart->setEnabled(true);
    cmdStop->setEnabled(false);
    if (!SaveSchedule())
        return;
    // The name has to be the one cmdStart_Click gave the job, or it would not be found.
    const taskscheduler::Outcome removed = taskscheduler::DeleteTask(QLatin1String(kDownloadTaskName));
    if (!removed) {
        MsgBox(QStringLiteral("The download schedule could not be stopped: %1").arg(removed.error),
            vbOKOnly | vbExclamation);
        return;
    }
    ShowStatus(QStringLiteral("Download Scheduler Has Been Stopped"), QColor(255, 0, 0));
}

void frmInboxerScheduler::cmdClose_Click()
{
    close();
}

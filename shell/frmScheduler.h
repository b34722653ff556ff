#pragma once
#include "modPellmarkSetup.h"
// "Pellmark Setup": the dispatch e-mail settings ('DI' rows) that Pellmark reads, and the
// start and stop of its daily task. The scheduled tasks of both companion programs are
// defined here; the options window starts and stops the Harkline one.
#include "taskscheduler.h"

#include <QDialog>
#include <QTime>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The daily tasks, each running its program from beside the main program: Harkline's at
// 00:00, Pellmark's at the reminder time chosen (00:00 unless chosen).
taskscheduler::DailyTask HarklineTask();
taskscheduler::DailyTask PellmarkTask(const QTime& at = QTime(0, 0));

// The reminder time typed: "HH:MM" in 24 hours or "hh:mm AM"/"PM"; none for any other text.
std::optional<QTime> ReminderTimeOf(const QString& text);

// Leaving the reminder frequency: "0" for a text that is not a number or is below 0,
// "24" above 24, the text itself otherwise.
QString ReminderFrequencyText(const QString& text);

class frmScheduler : public QDialog {
    Q_OBJECT

public:
    explicit frmScheduler(QWidget* parent = nullptr);

    void cmdSave_Click();
    void cmdStart_Click();
    void cmdStop_Click();
    void cmdClose_Click();
    // False, with the reason shown, when the task scheduler refused; nothing is stored then.
    bool CreatePellmarkTask();
    bool DeletePellmarkTask();
    // The reminder recorded as stopped (starting claims it: ClaimPellmarkReminder); one not
    // recorded is told.
    void RecordPellmarkStopped();

    QLineEdit* txtDefaultEmail = nullptr;
    QLineEdit* txtReminderFrequency = nullptr;
    QLineEdit* txtReminderTime = nullptr; // when the daily reminder runs, as the office shows times
    QLabel* lblReminderFrequency = nullptr;
    QLabel* lblMaximumValue = nullptr;
    QCheckBox* chkReceiveDriverAck = nullptr;
    QLineEdit* txtPellmarkPC = nullptr;
    QLabel* lblSchedulerStatus = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ShowStatus(const QString& text, const QColor& colour);
    // Where the reminder runs, and the Start and Stop that this computer may use.
    void ShowPellmarkState(const PellmarkState& state);
    // The reminder time of the box; none, with the box marked and the reason shown, when
    // it is no time.
    std::optional<QTime> TypedReminderTime();
    bool TypedDefaultAddress();

    bool m_settingsUnread = false; // the defaults shown must not be saved over them
};

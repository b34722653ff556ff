/*
 * Edits the dispatch e-mail settings and the daily reminder time, and starts or stops the Pellmark
 * task on this computer. Form_Load fills the boxes from the stored settings, and cmdSave_Click
 * checks the time and the address before writing them back. Two things have to agree: the task in
 * this computer's scheduler and the stored state that other stations read. Starting therefore
 * creates the task and then claims the reminder, taking the task back if another station was
 * first; stopping deletes the task and then records it as stopped.
 */
#include "frmScheduler.h"

#include "formcontrols.h"
#include "frmSchTasksLogin.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modGetSystemInfo.h"
#include "modMessages.h"
#include "modPellmarkSetup.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "smtpmail.h"
#include "translateform.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both companion tasks begin with midnight, and PellmarkTask then overwrites the time. The values
// follow the member order of DailyTask, with the third left empty.
taskscheduler::DailyTask CompanionTask(const QString& name, const QString& program)
{
    return { name, programfolder::Executable(program), {}, QTime(0, 0) };
}

} // namespace

taskscheduler::DailyTask HarklineTask()
{
    return CompanionTask(QStringLiteral("Harkline"), QStringLiteral("harkline"));
}

taskscheduler::DailyTask PellmarkTask(const QTime& at)
{
    taskscheduler::DailyTask task
        = CompanionTask(QStringLiteral("Pellmark"), QStringLiteral("pellmark"));
    task.at = at;
    return task;
}

std::optional<QTime> ReminderTimeOf(const QString& text)
{
    // Case and outer blanks are evened out first. The 24-hour form is tried before the others:
    // 19:30 matches at once, while 7:30 pm becomes 7:30 PM, fails the first form and gives 19:30
    // from the second. A text such as 25:00 fits none and gives nullopt.
    const QString typed = vb::Trim(text).toUpper();
    for (const char* form : { "H:mm", "h:mm AP", "h:mmAP" }) {
        const QTime time = QTime::fromString(typed, QLatin1String(form));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QString ReminderFrequencyText(const QString& text)
{
    // For example, -3 and abc give 0, and 30 gives 24. A number in range comes back as typed, so
    // 7.5 is not rounded and 24 itself stays.
    const auto number = vb::CDbl(text);
    if (!number || *number < 0)
        return QStringLiteral("0");
    if (*number > 24)
        return QStringLiteral("24");
    return text;
}

frmScheduler::frmScheduler(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScheduler"));
    setWindowTitle(QStringLiteral("Pellmark Setup"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);

    auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    txtDefaultEmail = new QLineEdit(QStringLiteral("[Default email address]"), this);
    named(txtDefaultEmail, "txtDefaultEmail");
    // Room for a whole address.
    txtDefaultEmail->setMinimumWidth(txtDefaultEmail->fontMetrics().horizontalAdvance(
        QStringLiteral("dispatch.desk@example-limousines.com")));
    txtReminderFrequency = new QLineEdit(QStringLiteral("12"), this);
    named(txtReminderFrequency, "txtReminderFrequency");
    lblReminderFrequency = new QLabel(QStringLiteral("Reminder Frequency (Hours)"), this);
    named(lblReminderFrequency, "lblReminderFrequency");
    txtReminderTime = new QLineEdit(this);
    named(txtReminderTime, "txtReminderTime");
    lblMaximumValue = new QLabel(QStringLiteral("Maximum Value = 24"), this);
    named(lblMaximumValue, "lblMaximumValue");
    chkReceiveDriverAck
        = new QCheckBox(QStringLiteral("Receive Emails for Each Driver Dispatch Response"), this);
    named(chkReceiveDriverAck, "chkReceiveDriverAck");
    txtPellmarkPC = new QLineEdit(this);
    named(txtPellmarkPC, "txtPellmarkPC");
    // Shown, never typed in: it names the computer whose task sends the reminder.
    txtPellmarkPC->setReadOnly(true);
    txtPellmarkPC->setFocusPolicy(Qt::NoFocus);
    {
        // The base colour is set to the window colour, so that the box looks like part of the
        // background and not like a field to fill in.
        QPalette palette = txtPellmarkPC->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        txtPellmarkPC->setPalette(palette);
    }
    lblSchedulerStatus = new QLabel(this);
    named(lblSchedulerStatus, "lblSchedulerStatus");
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    named(cmdSave, "cmdSave");
    cmdStart = new QPushButton(QStringLiteral("S&tart Reminder"), this);
    named(cmdStart, "cmdStart");
    cmdStop = new QPushButton(QStringLiteral("Sto&p Reminder"), this);
    named(cmdStop, "cmdStop");
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    named(cmdClose, "cmdClose");
    // Buttons in a QDialog are auto-default, so Enter in a line edit would press one of them; with
    // this off, Enter in a box does not save, start or stop anything.
    for (QPushButton* button : { cmdSave, cmdStart, cmdStop, cmdClose })
        button->setAutoDefault(false);

    auto* form = new QFormLayout;
    auto* addressLabel = new QLabel(
        QStringLiteral("Default Driver Address (if no driver assigned to order)"), this);
    addressLabel->setObjectName(QStringLiteral("lblDefaultEmail"));
    form->addRow(addressLabel, txtDefaultEmail);
    form->addRow(lblReminderFrequency, txtReminderFrequency);
    auto* timeLabel = new QLabel(QStringLiteral("Daily Reminder Time"), this);
    timeLabel->setObjectName(QStringLiteral("lblReminderTime"));
    form->addRow(timeLabel, txtReminderTime);
    form->addRow(lblMaximumValue);
    form->addRow(chkReceiveDriverAck);
    auto* computerLabel = new QLabel(QStringLiteral("Reminder Started On Computer"), this);
    computerLabel->setObjectName(QStringLiteral("lblPellmarkPC"));
    computerLabel->setBuddy(txtPellmarkPC);
    form->addRow(computerLabel, txtPellmarkPC);
    form->addRow(lblSchedulerStatus);
    // The frequency is kept for Pellmark but not offered for editing.
    for (QWidget* hidden : std::initializer_list<QWidget*> {
             txtReminderFrequency, lblReminderFrequency, lblMaximumValue })
        hidden->hide();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { cmdSave, cmdStart, cmdStop, cmdClose })
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmScheduler::cmdSave_Click);
    connect(cmdStart, &QPushButton::clicked, this, &frmScheduler::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmScheduler::cmdStop_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmScheduler::cmdClose_Click);
    txtReminderFrequency->installEventFilter(this);

    Form_Load();
}

void frmScheduler::Form_Load()
{
    DispatchSettings settings;
    // A failed load is remembered because the boxes then show defaults: cmdSave_Click refuses
    // while this is set, or it would write them over stored settings nobody has seen.
    m_settingsUnread = !LoadDispatchSettings(settings);
    txtDefaultEmail->setText(settings.recipient);
    txtReminderFrequency->setText(settings.delay);
    // A missing or unreadable time becomes 00:00. It is passed on in 24-hour form, and the box
    // shows what ConvertDBTimeToStandard makes of it.
    const std::optional<QTime> stored
        = ReminderTimeOf(GetStoredSetting(ProgramKeyPath(), QStringLiteral("Pellmark_Time")));
    txtReminderTime->setText(
        ConvertDBTimeToStandard(stored.value_or(QTime(0, 0)).toString(QStringLiteral("HH:mm"))));
    // A state that is not a whole number from 0 to 2 leaves the box as it was.
    if (const auto state = vb::CInt(settings.responseEmails); state && *state >= 0 && *state <= 2)
        chkReceiveDriverAck->setCheckState(static_cast<Qt::CheckState>(*state));
    TranslateForm(this, gstrLanguage);
    // Comes after the translation, so the status text it sets is not yet in the label when
    // TranslateForm runs.
    ShowPellmarkState(ReadPellmarkState());
}

void frmScheduler::ShowPellmarkState(const PellmarkState& state)
{
    // A running reminder without a recorded computer is not counted as elsewhere, so it can still
    // be stopped from here. Seen from PC1, a reminder on PC2 disables both buttons, one on PC1
    // leaves Stop, and none running leaves both enabled.
    const bool elsewhere = state.running && !state.computer.isEmpty()
        && state.computer != GetMachineName();
    // Started here or not at all: this computer may start or stop it; started on another
    // computer: only that one stops it, and none starts a second.
    cmdStart->setEnabled(!state.running);
    cmdStop->setEnabled(!elsewhere);
    txtPellmarkPC->setText(state.running ? state.computer : QString());
    // Tested first, because the other branches rely on a state that was really read.
    if (!state.known)
        ShowStatus(QStringLiteral("Whether the reminder runs could not be read: %1")
                       .arg(OnlineFailureReason()),
            QColor(255, 0, 0));
    else if (elsewhere)
        ShowStatus(QStringLiteral("The reminder runs on %1; to stop it, stop it there.").arg(state.computer),
            QColor(0, 160, 0));
    else if (state.running)
        ShowStatus(MessageText(266), QColor(0, 255, 0));
    else
        lblSchedulerStatus->clear();
}

void frmScheduler::ShowStatus(const QString& text, const QColor& colour)
{
    lblSchedulerStatus->setText(text);
    QPalette palette = lblSchedulerStatus->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblSchedulerStatus->setPalette(palette);
}

void frmScheduler::cmdSave_Click()
{
    if (m_settingsUnread) {
        MsgBox(QStringLiteral("The dispatch settings were not saved: the stored ones could not be "
                              "read (%1). Close the window and open it again.")
                   .arg(OnlineFailureReason()),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // Both checks come before the first write, so a bad entry leaves the stored settings
    // untouched. The test stops at the first failure, so the user sees one message at a time.
    const std::optional<QTime> time = TypedReminderTime();
    if (!time || !TypedDefaultAddress())
        return;
    ShowStatus(MessageText(265), QColor(100, 100, 255));
    // Stored in 24-hour form whichever way it was typed: 7:30 PM is kept as 19:30, which
    // ReminderTimeOf reads back with its first form.
    const WriteTold timeSaved = SaveStoredSetting(
        ProgramKeyPath(), QStringLiteral("Pellmark_Time"), time->toString(QStringLiteral("HH:mm")));
    const WriteTold saved
        = SaveDispatchSettings({ txtDefaultEmail->text(), txtReminderFrequency->text(),
            chkReceiveDriverAck->isChecked() ? QStringLiteral("1") : QStringLiteral("0") });
    // Both writes have been tried by now, and one message covers them: the time's failure if there
    // is one, otherwise that of the settings.
    if (const WriteTold& failed = timeSaved.written() ? saved : timeSaved; !failed.written())
        MsgBox(failed.told, vbOKOnly | vbExclamation, MessageText(21));
}

std::optional<QTime> frmScheduler::TypedReminderTime()
{
    const std::optional<QTime> time = ReminderTimeOf(txtReminderTime->text());
    // Set in both cases, so that the red mark of an earlier try goes away once the time is right.
    SetBackColor(txtReminderTime, time ? QColor(255, 255, 255) : QColor(255, 0, 0));
    if (!time) {
        txtReminderTime->setFocus();
        MsgBox(QStringLiteral("The Daily Reminder Time must be a time of day such as 07:30, "
                              "19:30 or 07:30 PM: \"%1\" is not one. Nothing was saved.")
                   .arg(txtReminderTime->text()),
            vbOKOnly | vbExclamation, windowTitle());
    }
    return time;
}

// The jobs without a driver go to this address: one that is no e-mail address would lose
// them at every run.
bool frmScheduler::TypedDefaultAddress()
{
    // The result is the offending entry itself, which the message quotes; empty means the text
    // passed.
    const QString entry = smtpmail::FirstNonAddress(txtDefaultEmail->text());
    SetBackColor(txtDefaultEmail, entry.isEmpty() ? QColor(255, 255, 255) : QColor(255, 0, 0));
    if (entry.isEmpty())
        return true;
    txtDefaultEmail->setFocus();
    MsgBox(QStringLiteral("The Default Driver Address must be an e-mail address such as "
                          "dispatch@example.com: \"%1\" is not one. Nothing was saved.")
               .arg(entry),
        vbOKOnly | vbExclamation, windowTitle());
    return false;
}

void frmScheduler::cmdStart_Click()
{
    // Checked here because cmdSave_Click reports a bad entry to the user but not to its caller.
    if (!TypedReminderTime() || !TypedDefaultAddress())
        return;
    // Read again: another station may have started it since this window opened.
    const PellmarkState state = ReadPellmarkState();
    // A reminder recorded for this computer, or with no computer named, does not block: its task
    // is created again.
    if (state.running && !state.computer.isEmpty() && state.computer != GetMachineName()) {
        ShowPellmarkState(state);
        MsgBox(QStringLiteral("The reminder was not started: it already runs on %1, where it was "
                              "started and where it can be stopped. A second one would send the "
                              "drivers every reminder twice.")
                   .arg(state.computer),
            vbOKOnly | vbExclamation, windowTitle());
        return;
    }
    cmdSave_Click();
    if (!CreatePellmarkTask())
        return;
    cmdStart->setEnabled(false);
    cmdStop->setEnabled(true);
    ShowStatus(MessageText(266), QColor(0, 255, 0));
}

void frmScheduler::cmdStop_Click()
{
    // The task goes first: a reminder that still runs must not be recorded as stopped.
    if (!DeletePellmarkTask())
        return;
    cmdStart->setEnabled(true);
    cmdStop->setEnabled(false);
    // Set before the save, because cmdSave_Click takes the frequency to store from this hidden
    // box.
    txtReminderFrequency->setText(QStringLiteral("0"));
    cmdSave_Click();
    ShowStatus(MessageText(267), QColor(255, 0, 0));
}

void frmScheduler::cmdClose_Click()
{
    close();
}

void frmScheduler::RecordPellmarkStopped()
{
    // Every station shows where the reminder runs by these: one not recorded is told, or a
    // second station could start a reminder of its own and the drivers get two.
    WriteTold told = SaveStoredSetting(
        ProgramKeyPath(), QStringLiteral("Pellmark_Status"), QStringLiteral("OFF"));
    // The computer is cleared once OFF has been written and not otherwise; a failure of the first
    // write thus stays in told and is the one reported.
    if (told.written())
        told = SaveStoredSetting(ProgramKeyPath(), QStringLiteral("Pellmark_PC"), QString());
    if (!told.written())
        MsgBox(QStringLiteral("The reminder was stopped on this computer, but the other stations "
                              "may not show it: %1")
                   .arg(told.told),
            vbOKOnly | vbExclamation, windowTitle());
}

bool frmScheduler::CreatePellmarkTask()
{
    if (IsPreVistaWindows())
        ShowSchTasksLogin(this);
    // cmdStart_Click has checked the box before it calls this; midnight covers a direct call with
    // an unreadable time.
    const taskscheduler::Outcome created = taskscheduler::CreateDailyTask(
        PellmarkTask(ReminderTimeOf(txtReminderTime->text()).value_or(QTime(0, 0))));
    // Nothing has been claimed yet, so a refusal leaves the shared record as it was.
    if (!created) {
        MsgBox(QStringLiteral("The Pellmark reminder could not be started: ") + created.error,
            vbOKOnly | vbExclamation, windowTitle());
        return false;
    }
    // Two stations started at once: the one whose record came second takes its task back.
    if (const WriteTold claimed = ClaimPellmarkReminder(GetMachineName()); claimed.changedElsewhere()) {
        // Just the task on this computer is removed; the record belongs to the other station and
        // is read again to show its name.
        const taskscheduler::Outcome deleted = taskscheduler::DeleteTask(QStringLiteral("Pellmark"));
        const PellmarkState state = ReadPellmarkState();
        ShowPellmarkState(state);
        // Both values go in through one arg call, so a %2 within the computer name would not be
        // replaced by the second.
        MsgBox(QStringLiteral("The reminder was not started: another station started it on %1 "
                              "meanwhile.%2")
                   .arg(state.computer.isEmpty() ? QStringLiteral("its computer") : state.computer,
                       deleted ? QString()
                               : QStringLiteral(" This computer's task could not be taken back "
                                                "(%1): stop it here.")
                                     .arg(deleted.error)),
            vbOKOnly | vbExclamation, windowTitle());
        return false;
    } else if (!claimed.written()) {
        // The task exists although the claim was not recorded, so this warns and the method still
        // ends in true.
        MsgBox(QStringLiteral("The reminder was started on this computer, but the other stations "
                              "may not show it: %1")
                   .arg(claimed.told),
            vbOKOnly | vbExclamation, windowTitle());
    }
    txtPellmarkPC->setText(GetMachineName());
    return true;
}

bool frmScheduler::DeletePellmarkTask()
{
    // The name has to match the one PellmarkTask gives, or the deletion would not concern that
    // task.
    const taskscheduler::Outcome deleted = taskscheduler::DeleteTask(QStringLiteral("Pellmark"));
    if (!deleted) {
        MsgBox(QStringLiteral("The Pellmark reminder could not be stopped: ") + deleted.error,
            vbOKOnly | vbExclamation, windowTitle());
        return false;
    }
    RecordPellmarkStopped();
    txtPellmarkPC->clear();
    // True even when the record could not be written: the task is gone, and RecordPellmarkStopped
    // has told the user.
    return true;
}

bool frmScheduler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtReminderFrequency && event->type() == QEvent::FocusOut) {
        const QString text = ReminderFrequencyText(txtReminderFrequency->text());
        // setText moves the cursor and drops the undo history, so an unchanged text is left alone.
        if (text != txtReminderFrequency->text())
            txtReminderFrequency->setText(text);
    }
    return QDialog::eventFilter(watched, event);
}

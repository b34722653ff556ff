#pragma once
// "Download Schedule": when the unattended download runs, every day or once a week, kept as
// four keys of Inboxer.db and one job of the task scheduler that starts inboxer without
// arguments. The main program's own schedule window is frmScheduler.
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

inline constexpr auto kScheduleWindowName = "frmInboxerScheduler";

// The sentence over the time boxes: how often the download runs, and on which day.
QString ScheduleSentence(bool daily, const QString& day);

class frmInboxerScheduler : public QWidget {
    Q_OBJECT
public:
    explicit frmInboxerScheduler(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* optDaily = nullptr;
    QRadioButton* optWeekly = nullptr;
    QComboBox* cboDayOfWeek = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblSchedulerStatus = nullptr;

    void Text1_LostFocus();
    void Text2_LostFocus();
    void cmdSave_Click();
    void cmdStart_Click();
    void cmdStop_Click();
    void cmdClose_Click();

private:
    void Form_Load();
    void ShowFrequency();
    bool CheckScheduleTime();
    bool SaveSchedule();
    void ShowStatus(const QString& text, const QColor& colour);
};

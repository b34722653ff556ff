#pragma once
// "Dispatch Log": Scheduler.log shown in a window of Pellmark's own, its last lines in view,
// so that reading it needs no text editor or terminal on the machine.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmSchedulerLog : public QWidget {
    Q_OBJECT
public:
    explicit frmSchedulerLog(QWidget* parent = nullptr);

    QLabel* lblPath = nullptr;
    QPlainTextEdit* txtLog = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdClose = nullptr;

    // Reads the log again; false (and a note in the window) when there is none yet.
    bool LoadLog();
};

// The log window over the parent, one at a time, read afresh; a log not yet written is said.
void ShowSchedulerLog(QWidget* parent);

#pragma once
// The update window: checks the maker's version list, downloads the newer installers
// with their signatures, and hands over to a script that runs them after the program has
// ended. It has no buttons and closes itself.
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class frmCheckUpdates : public QDialog {
    Q_OBJECT

public:
    explicit frmCheckUpdates(QWidget* parent = nullptr);

    // Set while the user's menu command opens the window: that check says when the update
    // server cannot be reached; the unattended check at start-up stays silent.
    static inline bool blnAskedByUser = false;

    QLabel* lblStatus;
    QProgressBar* ProgressBar1;
    QTimer* Timer1;
    QTimer* Timer2;

    void CheckForUpdates();
    void Timer1_Timer();

    // "Temp Files" of the program folder: TQUpg<n>.exe, TQUpg<n>.exe.sig, TQUpg.sh.
    static QString InstallerPath(int number);
    static QString ScriptPath();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Finish();
    void TellUnreachable(const QString& address);
    int m_step = 10;
    bool m_askedByUser = false;
};

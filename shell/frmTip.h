#pragma once
// The tip of the day: one tip at a time from TipoftheDay.txt, continuing across runs.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmTip : public QDialog {
    Q_OBJECT

public:
    explicit frmTip(QWidget* parent = nullptr);

    // False when the file is missing; otherwise reads the tips and shows the next one.
    bool LoadTips(const QString& sFile);
    void DisplayCurrentTip();
    void NextTip();
    void PreviousTip();
    // False when the tips file could not be read: the window is not to be shown.
    bool loaded() const { return m_loaded; }

    QStringList tips;
    int currentTip = 1;

    QLabel* lblTipCaption = nullptr;
    QPlainTextEdit* txtTipContent = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* chkDontShowAgain = nullptr;

    void showEvent(QShowEvent* event) override;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void saveLastTip();
    bool m_loaded = false;
};

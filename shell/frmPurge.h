#pragma once
// The purge window: deletes the trips and reservations up to and including a cut-off day,
// of every account or of one (modPurge writes them).
#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The question asked before a purge (messages 259 to 261).
QString PurgeQuestion(const QString& cutoffText, const QString& accountId);

// The day a cut-off text names in the application date format; invalid when it names none.
QDate PurgeCutoffDay(const QString& cutoffText);

class frmPurge : public QDialog {
    Q_OBJECT

public:
    explicit frmPurge(QWidget* parent = nullptr);

    QLabel* lblCutoffDate;
    QLabel* lblAccountFilter;
    QLabel* lblInstructions;
    QLabel* lblWarning;
    QLineEdit* txtCutoffDate;
    QLineEdit* txtAccountFilter;
    QPushButton* cmdCalendar;
    QPushButton* cmdAccounts;
    QPushButton* cmdPurge;
    QPushButton* cmdCancel;

    void cmdCalendar_Click();
    void cmdAccounts_Click();
    void cmdPurge_Click();
    void txtCutoffDate_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
};

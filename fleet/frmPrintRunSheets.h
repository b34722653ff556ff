#pragma once
// Drivers' run sheets (one driver, all, or the unassigned jobs; summary or detail) and, in
// history mode (gstrReportMode not empty), the reservation history of a date range,
// staged into the local report file and shown in the window's viewer.
#include <QDialog>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class ReportViewer;

class frmPrintRunSheets : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintRunSheets(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* cboDrivers;
    QPushButton* cmdSelectVendor;
    QCheckBox* chkSelectAll;
    QCheckBox* chkSummaryMode;
    QGroupBox* Frame2;
    QLabel* Label3;
    QLineEdit* txtDateFrom;
    QPushButton* cmdDateFrom;
    QLabel* Label4;
    QLineEdit* txtDateTo;
    QPushButton* cmdDateTo;
    QLabel* Label5;
    QLineEdit* txtAccountID;
    QPushButton* cmdViewAccounts;
    QLabel* lblProcessing;
    QToolBar* Toolbar1;
    QList<QAction*> toolbarButtons;
    ReportViewer* crViewer;

    bool HistoryMode() const { return m_history; }

    // Selects, stages and shows the report of the window's mode; false when nothing new
    // is shown (too many rows, no answer, staging failed).
    bool PrintRunSheets();
    void Toolbar1_ButtonClick(int index);
    void cmdSelectVendor_Click();
    void cmdViewAccounts_Click();
    void cmdDateFrom_Click();
    void cmdDateTo_Click();
    void chkSummaryMode_Click();

private:
    void Form_Load();
    // The box's date, or the default (shown in the box) when it holds none.
    QString DateOrDefault(QLineEdit* box, const QString& fallback);

    bool m_history = false;
};

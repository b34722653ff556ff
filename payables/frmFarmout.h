#pragma once
// "Farm-Out Report By Vendor": one driver's trips of a date range with their commissions
// (DriverServices.rpt over the trips staged into Invoice.db), and the start of the driver's
// commission payable.
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class ReportViewer;

class frmFarmout : public QWidget {
    Q_OBJECT
public:
    explicit frmFarmout(QWidget* parent = nullptr);

    QComboBox* cboVendor = nullptr;
    QPushButton* cmdSelectVendor = nullptr;
    QLabel* lblDriverCompany = nullptr;
    QLineEdit* txtDriverAddress = nullptr;
    QLineEdit* txtDriverCityZipPostal = nullptr;
    QLineEdit* txtDriverTelephone = nullptr;
    QLineEdit* txtDriverEmail = nullptr;
    QLineEdit* txtDateFrom = nullptr;
    QPushButton* cmdDateFrom = nullptr;
    QLineEdit* txtDateTo = nullptr;
    QPushButton* cmdDateTo = nullptr;
    QLineEdit* txtCommissionAmt = nullptr;
    ReportViewer* CRViewer1 = nullptr;
    QLabel* lblProcessing = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons; // Run Report, Print, Create A/P, Close

    // Stages the driver's trips and shows the report; false (the user told) when nothing
    // was staged.
    bool RunDriverServicesReport();
    // Whether From and To are empty or days of the calendar; else the window says which not.
    bool DatesAreDates();
    void PrintDriverServicesReport();
    void CreateCommissionPayable();
    void ShowDriverDetails();
    void cmdSelectVendor_Click();
    void Toolbar1_ButtonClick(int index);

private:
    void Form_Load();
    enum class Staged { Trips, NoTrips, Failed };
    Staged StageTrips(const QString& driver, int fromNumber, int toNumber);
    // The box shows what Create A/P would pay now; empty when the service did not answer.
    void ShowUnpaidCommission();
    void ShowReport(const QString& driver, int fromNumber, int toNumber);
};

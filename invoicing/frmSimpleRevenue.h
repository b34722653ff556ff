#pragma once
// "Simple Revenue": takes a date range and shows the online revenue report for it in the
// general report window.
#include <QDialog>

class QLineEdit;
class QPushButton;

class frmSimpleRevenue : public QDialog {
    Q_OBJECT
public:
    explicit frmSimpleRevenue(QWidget* parent = nullptr);

    QLineEdit* txtDateFrom = nullptr;
    QLineEdit* txtDateTo = nullptr;
    QPushButton* cmdDateFrom = nullptr;
    QPushButton* cmdDateTo = nullptr;
    QPushButton* cmdRevenue2 = nullptr;
    QPushButton* cmdClose = nullptr;

    void cmdRevenue2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

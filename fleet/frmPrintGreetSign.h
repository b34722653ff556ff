#pragma once
// The meet-and-greet sign of the reservation the list selected
// (frmBrowseReservations::strGreetSignReservNo): a preview of whom it is for, the two
// choices, and the printed sign of custsign.rpt.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;

class frmPrintGreetSign : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintGreetSign(QWidget* parent = nullptr);

    QLabel* Label1;
    QCheckBox* chkShowCompanyInfo;
    QCheckBox* chkShowAccountName;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    void ShowSignPreview();
    // Stages the reservation and prints the sign on the printer; false with the reason.
    bool PrintSign(QPrinter& printer, QString* error);
    void cmdPrint_Click();
    void cmdClose_Click();
};

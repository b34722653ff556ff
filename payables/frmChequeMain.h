#pragma once
// "Payables - Main Menu": the payments to drivers and vendors by payment number, payee and
// printed state, the entry to a new payment (Add), to a listed one (double-click) and the
// delete of one. The hand-over to the payment details window lives in statics, so a
// payable created elsewhere needs no open list.
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class Tessalin;

class frmChequeMain : public QWidget {
    Q_OBJECT
public:
    explicit frmChequeMain(QWidget* parent = nullptr);

    // "ADD" or "UPDATE", and the payment the details window shows in "UPDATE".
    static QString strAPFormMode;
    static int lngAPPaymentID;
    static int lngMouseRow;

    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons; // Add, Delete, Find, Close
    QLineEdit* txtFilterPaymentID = nullptr;
    QComboBox* cboVendors = nullptr;
    QPushButton* cmdSelectVendor = nullptr;
    QCheckBox* chkShowPrintedPayments = nullptr;
    Tessalin* CustomGrid1 = nullptr;

    void RefreshPaymentGrid();
    void CustomGrid1_DblClick();
    void Toolbar1_ButtonClick(int index);
    void cmdSelectVendor_Click();

private:
    void Form_Load();
};

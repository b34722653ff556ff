#pragma once
// "Payment Details": one payment's header and lines, entered or corrected, saved, voided
// and its cheque printed. It reads frmChequeMain::strAPFormMode and lngAPPaymentID once,
// while it loads; a load that cannot give the payment a number, or cannot read it, has said
// why and the window does not open.
#include "modPaymentRecord.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;

class frmEndorse : public QWidget {
    Q_OBJECT
public:
    explicit frmEndorse(QWidget* parent = nullptr);
    bool Opened() const { return m_opened; }

    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons; // Save, Print, Find, Void, Close
    QLineEdit* txtPaymentID = nullptr;
    QLineEdit* txtChequeNumber = nullptr;
    QComboBox* cboVendors = nullptr;
    QPushButton* cmdSearchVendor = nullptr;
    QLabel* lblCurrency = nullptr;
    QLineEdit* txtChequeAmt = nullptr;
    QLineEdit* txtChequeDate = nullptr;
    QPushButton* cmdDate = nullptr;
    QLineEdit* txtChequeNotes = nullptr;
    QTableWidget* DataGrid1 = nullptr;
    QLabel* lblVoidConfirm = nullptr;
    QLabel* lblSaveHint = nullptr; // why Save is not offered
    bool blnVoidPayment = false;

    void LoadPaymentLines();
    double SumLineAmounts() const;
    // A print of the payment left not known on this station, asked about by its id and told;
    // false while still not known. reload: the payment is read again when its mark was taken
    // back, and false is given then too (what the window showed is gone).
    bool UnansweredPrintSettled(int paymentId, bool reload);
    // Writes the lines and the header in one unit; false (the user told, nothing written)
    // when the service refused it or did not answer, or when another station changed the
    // payment since this window loaded it, which shows it again as stored.
    bool SavePayment();
    // Saves and marks the payment printed in one unit, then prints the cheque; a payment
    // loaded printed asks first whether to print it again.
    void PrintPaymentCheque();
    void Toolbar1_ButtonClick(int index);

    // The lines as the grid holds them.
    QList<PaymentLine> Lines() const;

private:
    void RefreshPaymentsList();
    void Form_Load();
    bool LoadStoredPayment(int paymentId);
    // After another station changed the payment: shown again as stored, or the window closes
    // when it is gone.
    void ReloadPayment();
    // The payment as the boxes hold it, checked; false when the user was told why not.
    bool GatherPayment(PaymentRecord& payment);
    // Tells what a write did; true when it was written.
    bool Written(const PaymentWrite& outcome, const PaymentRecord& payment, const QString& title);
    void SetLines(const QList<PaymentLine>& lines);
    void DataGrid1_AfterColEdit(int row, int column);
    void txtChequeAmt_LostFocus();
    void txtChequeDate_LostFocus();
    void txtChequeNumber_Change();
    void cboVendors_Change();
    // Save is offered for a payment with a payee that is not void; the hint says why not.
    void ShowSaveState();
    int PaymentNumber() const;

    bool m_opened = false;
    bool m_filling = false;
    bool m_readOnly = false; // a voided payment
    bool m_stored = false; // the payment has rows as loaded
    PaymentRecord m_loaded;
};

#pragma once
// A/R Receipts: the receipts of the invoice frmReceivePayment hands over. A double-click
// chooses a standing receipt for a void (its number and amount go back to that window);
// PRINT RECEIPT prints a copy of the selected one.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class Tessalin;
class frmReceivePayment;

// The stored (sealed) card text as listed: "**** **** **** " and its last four digits,
// or the plain text when it groups to four characters or fewer (a cash receipt's blank).
QString MaskedReceiptCard(const QString& stored);

class frmARReceipts : public QDialog {
    Q_OBJECT
public:
    explicit frmARReceipts(QWidget* parent = nullptr);

    void LoadReceipts();

    QLabel* lblInvoiceNumber;
    QLabel* Label1;
    Tessalin* CustomGrid1;
    QCheckBox* chkViewOnScreen;
    QPushButton* cmdPrintReceipt;
    QPushButton* cmdClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool listEmpty() const;
    void CustomGrid1_DblClick();
    void cmdPrintReceipt_Click();
    frmReceivePayment* payments() const;
};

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

// What a listed row prints as its kind line and amount, from its Amount and Voided cells: a
// receipt as listed (a blank kind for one that stands); a row of money given back ("RETURN
// 1000", a negative amount) as a slip titled with the receipt it was given back on, the
// amount given back without its sign.
struct ListedReceiptPrint {
    QString kind;
    QString amount;
};
ListedReceiptPrint ListedReceiptPrintOf(const QString& amount, const QString& voided);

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

#pragma once
// The printed receipt: company block, transaction lines, kind and amount, in a fixed-pitch
// font. Shown, it prints itself on the default printer and closes, or stays on screen
// when viewOnScreen is set.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPrinter;
class QPushButton;

// The transaction lines of a receipt: five for a card, four for cash (approval equal to
// the cash word), dates and numbers as given.
QStringList ReceiptTransactionLines(const QString& receiptNum, const QString& approvalCd,
    const QString& cardNum, const QString& date);

class frmPrintARReceipt : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintARReceipt(QWidget* parent = nullptr);

    QString strPrintReceiptNum;
    QString strPrintApprovalCd;
    QString strPrintAmount;
    QString strPrintCCNum;
    QString strPurchaseOrVoid;
    QString strPrintDate;
    // Whose receipt it is: the invoice and the account ("ACC1 Name").
    QString strPrintInvoiceNum;
    QString strPrintAccount;
    // The receipts list's "View On Screen".
    bool viewOnScreen = false;

    // Fills the labels from the members.
    void Fill();
    // The filled receipt as text lines, top to bottom, as printed.
    QStringList PrintedLines() const;
    // The filled receipt on the printer, as text; false when it could not be printed.
    bool PrintTo(QPrinter& printer);

    QLabel* lblCompanyDetails;
    QLabel* lblTransactionInfo;
    QLabel* lblInvoiceAccount;
    QLabel* lblPurchaseOrVoid;
    QLabel* lblAmount;
    QLabel* Label3;
    QPushButton* cmdClose;

protected:
    void showEvent(QShowEvent* event) override;
};

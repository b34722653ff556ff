#pragma once
// Receive Customer Payments: the invoices with an open amount (or all), and for the
// selected one a card sale, card void, cash payment, cash void or its receipts. The
// transaction itself happens in the payment terminal; its outcome comes back through the
// public payment members below and is then applied or voided on the invoice.
#include "modInvoicePayments.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class Tessalin;

// The saved invoice document of that number with extension (".pdf", ".xlsx").
QString SavedInvoicePath(const QString& invoiceNum, const QString& extension);

// A receipt taken in cash (no card, or the cash word as its reference), as the receipts
// list shows it.
bool IsCashReceipt(const QString& approvalCode, const QString& cardShown);

class frmReceivePayment : public QWidget {
    Q_OBJECT
public:
    explicit frmReceivePayment(QWidget* parent = nullptr);

    void GetInvoices();
    void ProcessPaymentAction(const QString& action);

    // Payment parameters, shared with the terminal and the receipts list.
    QString ApprovalCode;
    QString ApprovalCode2;
    double PaymentAmount = 0;
    qint32 lngARReceiptInvoiceNum = 0;
    qint32 lngARReceiptNum = 0;
    double dblARReceiptAmount = 0;
    qint64 lngARReceiptVersion = -1; // its change count as listed
    // The chosen receipt's reference and card text as listed: a void is of its own kind only.
    QString strARReceiptApprovalCd;
    QString strARReceiptCC;
    QString strCC;
    QString strCCExpiry;
    qint32 lngInvoiceNum = 0;
    // The selected row's account, id and name, for the printed receipt.
    QString strAccountShown;
    QString PartialApprovalAmount;
    qint32 PartialApprovalReceiptNumber = 0;
    QString PartialApprovalCCMasked;
    QString PartialApprovalCCExpiry;
    QString PartialApprovalCCType;
    // The open amount in cents the terminal showed the clerk at ACCEPT; -1: none.
    qint64 OpenAskedCents = -1;
    // A cash payment or void is booked at the terminal's ACCEPT, before a receipt can print:
    // false when it was not booked (why: what the terminal logs; the clerk was told).
    std::function<bool(QString& why)> bookCashAtAccept;
    // A card sale or void is booked as soon as the processor approved it, the terminal still
    // open: the company file does not wait for the clerk to close it. The amounts each card's
    // sale took (a void's are 0: it books what PaymentAmount gave back).
    std::function<void(double firstApproved, double secondApproved)> bookCardAtApproval;
    // Whether this window keeps a payment of the invoice whose booking got no answer (of that
    // receipt, when given): the terminal's next ACCEPT settles it before it measures anything.
    bool keepsUnanswered(qint32 invoice, qint32 receipt = 0) const;
    // The kept payments and voids of the chosen invoice, booked under their own numbers or
    // found booked, and told; false when none was kept.
    bool settleKept() { return bookKept(); }

    QLabel* Label1;
    QLineEdit* txtAccountFilter;
    QPushButton* cmdAccounts;
    QLabel* Label2;
    QLineEdit* txtInvoiceFilter;
    QCheckBox* chkShowPaid;
    QPushButton* cmdGetInvoices;
    QLabel* lblNumberOfInvoices;
    QLabel* lblNumberOfInvoicesB;
    QLabel* lblCardHint; // why the card buttons are greyed
    Tessalin* CustomGrid1;
    QToolBar* Toolbar1;
    QList<QAction*> buttons;
    QPushButton* cmdOK;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Toolbar1_ButtonClick(int index);
    void CustomGrid1_Click();
    void CustomGrid1_DblClick();
    void cmdAccounts_Click();
    // The card buttons; greyed ones carry the reason as their tip and in the hint line.
    void setCardButtons(bool enabled, const QString& whyNot = {});
    // The list again after a booking, the invoice still chosen while it is listed.
    void afterBooking();
    void showReceipts();
    void voidChosen(bool cash);
    // Books the payment, asking the clerk again where its surplus goes whenever another
    // station's payment changed what is open; false: a cash payment the clerk cancelled.
    // before: found booked already by an earlier send.
    bool bookAsked(PaymentRequest& request, bool charged, QStringList& told, bool* before = nullptr);
    // What this window did on the chosen invoice but could not book, booked first under its
    // own number or claim, or found booked; false when nothing was kept for the invoice.
    bool bookKept();
    // Payments whose unit got no answer, by invoice, as last sent; charged: a card sale.
    struct KeptPayment {
        PaymentRequest request;
        bool charged = false;
    };
    QHash<qint32, QList<KeptPayment>> m_unanswered;
    void keepUnanswered(const PaymentRequest& request, bool charged);
    void forgetUnanswered(qint32 invoice, qint32 receipt);
    // Card receipts given back by this window whose void was not booked: the claim and the
    // amount given back.
    struct Refund {
        qint32 invoiceNum = 0;
        QString claim;
        double amount = 0;
    };
    QHash<qint32, Refund> m_refunded;
    bool m_busy = false;
    bool m_followsActivation = false;
    bool m_sized = false;
};

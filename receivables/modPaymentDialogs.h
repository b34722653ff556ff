#pragma once
// The openers of the payment terminal ("frmChargeInput", opened by name), one per kind of
// transaction, and the two look-ups the terminal uses with the card software.
#include "modInvoicePayments.h"

#include <QString>

class QWidget;

// What the terminal leaves behind as it closes: whether the transaction went ahead, and
// the amounts approved on the first and on the second card of a card sale.
struct TerminalOutcome {
    bool sendPaymentReceipt = false;
    double firstApprovedAmount = 0;
    double secondApprovedAmount = 0;
    // The card processor's words when a void failed inside its call: it may have given the
    // card back all the same.
    QString processorFailure;
};

// Each sets the terminal's TransType, card texts and Amount, its caption, shows it modally
// and returns as it closes. A terminal that is not available says so and returns nothing.
TerminalOutcome OpenCardPurchaseDialog(const QString& cc, const QString& expiry, const QString& amount);
// receiptCard: the card the receipt was charged on, as its list shows it (the terminal shows
// it in place of the card on file).
TerminalOutcome OpenCardVoidDialog(const QString& cc, const QString& expiry, const QString& amount,
    const QString& receiptCard = {});
TerminalOutcome OpenCashPurchaseDialog(const QString& cc, const QString& expiry, const QString& amount);
TerminalOutcome OpenCashVoidDialog(const QString& cc, const QString& expiry, const QString& amount);

// "IP|address|port" of the card software (option txtXChargeLocalTran).
QString GetXChargeLocalTranPath();
// The card vault id of the invoice's account; "" for an unknown invoice.
QString GetInvoiceVaultID(qint32 invoiceNum);

// The card software's record, and the takeover time of the options, for finishing card work
// that a station left (FinishCardWork).
CardWorkCheck StationCardCheck();

// After the card processor failed in a call on the invoice: what it did is asked of its own
// record and booked, or given free, or kept when it cannot say (FinishCardWork). Gives what
// the window tells the clerk: the failure and what stands; nothing: the line when no card
// work was left.
QString FinishAfterProcessorFailure(
    qint32 invoiceNum, const QString& failure, const QString& nothing);

// The overpayment question's words: the payment, what is open, and the surplus, in figures.
QString OverpaymentText(qint32 invoiceNum, qint64 openCents, qint64 cents);

// Asks the clerk where the surplus of a payment of cents goes, now that invoiceNum has only
// openNow open (another station took a payment meanwhile); charged: the card was charged
// already (Cancel then leaves the surplus on the receipt). The answer is in gstrOverageReason;
// false when the clerk cancelled.
bool AskWhereSurplusGoes(QWidget* parent, qint32 invoiceNum, qint64 openNow, qint64 cents,
    bool charged);

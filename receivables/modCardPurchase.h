#pragma once
// A card purchase on an invoice: the sale on the invoice's card in the vault and, when that
// card takes only part, the remainder on a second card entered in the processor's own dialog,
// or else the first sale reversed. No window of ours: the payment terminal fills the input and
// shows the result and what the sale tells, and the tests call it with the processor's
// stand-in.
#include <QString>
#include <functional>
#include <memory>

class CardTransaction;

// The terminal's clerk number for every processor call, and the expiry as the processor
// takes it: MMYY as typed becomes YYMM.
inline const QString kTerminalClerk = QStringLiteral("001");
QString ExpiryYYMM(const QString& mmyy);

// One answer of the processor: approved or not, its result text, approval code, reference
// and the amount it took.
struct CardSale {
    bool approved = false;
    QString result, code, reference, amount;
};

struct CardPurchaseInput {
    std::shared_ptr<CardTransaction> processor;
    qint32 window = 0; // the terminal's handle, for the processor's dialogs
    QString connection; // the processor's connection (GetXChargeLocalTranPath)
    qint32 receiptNum = 0; // the receipt of the first sale
    QString vaultId; // the invoice's card in the vault
    QString expiryMMYY;
    QString cardText; // as the card box shows it, for the record of the sale
    QString amount; // as the amount box holds it
    QString merchantAccount;
    QString accountType; // empty: "RETAIL"
    QString currencySymbol;
    // A line for the terminal's log, as it happens.
    std::function<void(const QString&)> log;
    // What the clerk is told as the sale goes, for the terminal to show as a message box:
    // prompt, buttons and title. The split's remainder is told before the processor's dialog
    // for the second card opens.
    std::function<void(const QString&, int, const QString&)> tell;
    // Before each sale is asked of the processor: the receipt, amount, card text and expiry
    // MMYY of the sale. False: it could not be recorded, and the sale is not asked.
    std::function<bool(qint32, const QString&, const QString&, const QString&)> beforeSale;
};

struct CardPurchaseResult {
    CardSale first;
    CardSale second; // the remainder on the second card, when one was entered
    qint32 secondReceipt = 0;
    QString secondMasked, secondExpiry, secondType;
    QString reversalCode; // the first sale reversed, when the split did not go through
    // Each card's approved amount that still stands (0: declined, or reversed).
    double firstApproved = 0, secondApproved = 0;
    // The processor failed: with no approved sale, nothing is to be written back.
    bool failed = false;
    QString failure; // the processor's words when it failed (not when a sale was not recorded)
    // False when nothing, or not the whole amount, was paid: no receipt goes out.
    bool sendReceipt = true;
};

CardPurchaseResult RunCardPurchase(const CardPurchaseInput& input);

// The company's card set-up as the company file holds it now (another station may have
// changed it since this one read its Options); what cannot be read is the Options' own.
struct CardSetup {
    QString processor; // "X-Charge" runs the card sale
    QString connection; // "IP|address|port"
    QString merchantAccount;
    QString accountType;
};
CardSetup ReadCardSetup();

// How a receipt's card is given back, from the processor's record of its number (lookup)
// and the amounts in cents: to the card the sale was charged to (a second card of a split
// payment is not the card on file, onFile, which serves only when the record names none);
// a void (falling back to a return) only for the whole receipt of a sale nothing was given
// back of, else a return of just the amount, so the receipt keeps standing for the rest.
struct CardGiveBack {
    QString token;
    bool voidFirst = false;
};
CardGiveBack PlanCardGiveBack(CardTransaction& processor, const QString& connection,
    qint32 receiptNum, qint64 receiptCents, qint64 cents, const QString& onFile);

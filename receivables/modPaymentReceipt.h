#pragma once
// The payment receipt e-mail's template: its placeholders filled from one transaction.
#include <QString>
#include <optional>

struct PaymentReceiptAccount {
    QString name, address, city, phone, accountId;
};

struct PaymentReceiptInput {
    enum Kind { Other, TwoCard, Void } kind = Other;
    bool card = false; // a card sale or void: the card box joins the payment method
    QString description; // the message of the kind
    QString caption, cardText, secondType, secondMasked;
    QString invoiceNumber, receiptNumber, receiptDate;
    QString amount; // the amount box ("#.00")
    QString secondAmount; // PartialApprovalAmount of a two-card sale
    QString companyName, address, cityLine, phone, email;
    std::optional<PaymentReceiptAccount> account; // none: its placeholders stay
};

// Every occurrence of the 17 placeholders replaced (case-sensitive); every value put in is
// HTML-escaped, and only the "<br>" joins are markup.
QString FillPaymentReceipt(QString html, const PaymentReceiptInput& in);
// The receipt as plain text, for the mail's text part: lines where the markup breaks them,
// no tags, entities read back.
QString PaymentReceiptText(const QString& html);
// The lines of the template file joined with nothing between them; nullopt when missing.
std::optional<QString> ReadPaymentReceiptTemplate(const QString& path);

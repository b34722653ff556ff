/*
 * Runs a card sale through the processor, splits it over a second card when the first takes only
 * part, and plans how a receipt's money goes back. RunCardPurchase asks for the first sale,
 * compares the approved amount with the one wanted and, on a remainder, opens the processor's card
 * dialog for a second sale; if that is not approved, the first is reversed. Results gather in one
 * CardPurchaseResult, while the caller's callbacks record each sale beforehand and carry log lines
 * and messages. Amounts are compared as whole cents. ReadCardSetup and PlanCardGiveBack stand
 * apart from that path and charge nothing themselves.
 */
#include "modCardPurchase.h"

#include "cardprocessor.h"
#include "globals.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "queryresult.h"

namespace {

const QString kPurchaseCrLf = QStringLiteral("\r\n");

QString PurchaseMsg(int number)
{
    return MessageText(number);
}

// What a sale was for, as its status line tells it: the card by its last four digits only.
QString SaleOnCard(const QString& symbol, const QString& amount, const QString& card)
{
    // Keeps digits only, so masking signs and blanks drop out: "****-1234" ends in 1234. With
    // fewer than four digits the ending is left out of the text.
    QString digits;
    for (const QChar c : card)
        if (c.isDigit())
            digits.append(c);
    const QString money = symbol + money::FormattedWithZero(money::Amount(money::CentsOf(amount)));
    return digits.size() < 4
        ? QStringLiteral(" (%1 on the card)").arg(money)
        : QStringLiteral(" (%1 on the card ending %2)").arg(money, digits.right(4));
}

} // namespace

CardSetup ReadCardSetup()
{
    // Starts from the station's own Options, so a setting with no stored row, or a reply with no
    // rows at all, keeps its value.
    CardSetup setup { option::MerchantProcessor(), option::CardProcessorConnection(QStringLiteral("IP|127.0.0.1|26")),
        option::MerchantAccount(), option::MerchantAccountType() };
    QueryResult stored;
    GetOnlineRecords(gstrCompanyID, option::CompanyCardSetupSQL(), stored);
    if (!stored.HasRows())
        return setup;
    for (int row = 1; row <= stored.Rows(); ++row) {
        const QString code = stored.Value(row, 1).trimmed();
        const QString value = stored.Value(row, 2).trimmed();
        // A stored empty text replaces the processor, merchant account or account type, but not
        // the connection, which keeps the Options' value.
        if (code == u"cboMerchantProcessor")
            setup.processor = value;
        else if (code == u"txtXChargeLocalTran" && !value.isEmpty())
            setup.connection = value;
        else if (code == u"txtMerchantAccoun")
            setup.merchantAccount = value;
        else if (code == u"cboMerchantAccountType")
            setup.accountType = value;
    }
    return setup;
}

QString ExpiryYYMM(const QString& mmyy)
{
    // Takes the outer pairs of characters: "1227" gives "2712", and so does "12/27".
    return mmyy.right(2) + mmyy.left(2);
}

CardPurchaseResult RunCardPurchase(const CardPurchaseInput& in)
{
    CardPurchaseResult out;
    const QString accountType
        = in.accountType.trimmed().isEmpty() ? QStringLiteral("RETAIL") : in.accountType.trimmed();
    const auto log = [&in](const QString& line) {
        if (in.log)
            in.log(line);
    };
    const auto tell = [&in](const QString& prompt, int buttons, const QString& title) {
        if (in.tell)
            in.tell(prompt, buttons, title);
    };
    // in.processor is dereferenced unchecked, so the caller must set it; the log, tell and
    // beforeSale callbacks may be empty.
    CardTransaction& tran = *in.processor;
    const auto sale = [&](const QString& receipt, const QString& token, const QString& expiry,
                          const QString& cardData, const QString& amount) {
        CardSale a;
        QString u22, u23, u26;
        tran.XCSale(in.window, in.connection, PurchaseMsg(83), true, false, kTerminalClerk, receipt, token,
            expiry, cardData, amount, QString(), QString(), QString(), in.merchantAccount,
            accountType, 0, true, true, a.result, a.code, u22, u23, a.reference, a.amount, u26,
            a.approved);
        // A code is kept only with an approval, so a declined sale never hands one on.
        if (!a.approved)
            a.code.clear();
        return a;
    };

    const auto recorded = [&in](qint32 receipt, const QString& amount, const QString& card,
                              const QString& expiry) {
        // Without a beforeSale callback the sale counts as recorded and goes ahead.
        return !in.beforeSale || in.beforeSale(receipt, amount, card, expiry);
    };
    try {
        // Recording comes before the charge. A refusal ends here with failed set and failure
        // empty, which tells it from a processor error.
        if (!recorded(in.receiptNum, in.amount, in.cardText, in.expiryMMYY)) {
            out.sendReceipt = false;
            out.failed = true;
            return out;
        }
        out.first = sale(QString::number(in.receiptNum), in.vaultId, ExpiryYYMM(in.expiryMMYY),
            QString(), in.amount);
        if (!out.first.approved) {
            // Not reached is no decline: nothing was charged, and the words say what to do.
            if (cardprocessor::LastCallNotSent())
                log(QStringLiteral("Nothing was charged: ") + out.first.result);
            else
                log(PurchaseMsg(90) + u' ' + out.first.result
                    + SaleOnCard(in.currencySymbol, in.amount, in.cardText));
            // A decline leaves failed false: the processor did answer, or the call was never sent.
            out.sendReceipt = false;
            return out;
        }
        log(PurchaseMsg(79) + u' ' + out.first.code
            + SaleOnCard(in.currencySymbol, out.first.amount, in.cardText));
        // Set before the split begins, so an exception later on still returns the first card's
        // standing amount.
        out.firstApproved = money::Amount(money::CentsOf(out.first.amount));
        // For 50.00 asked and 30.00 approved: 5000 - 3000 = 2000 cents, so 20.00 goes to the
        // second card.
        const qint64 remainder = money::CentsOf(in.amount) - money::CentsOf(out.first.amount);
        if (remainder == 0)
            return out;
        const QString rest = in.currencySymbol + money::FormattedWithZero(money::Amount(remainder));
        tell(PurchaseMsg(80) + u' ' + in.currencySymbol
                + money::FormattedWithZero(money::Amount(money::CentsOf(out.first.amount)))
                + PurchaseMsg(81) + u' ' + rest + QStringLiteral(" ***"),
            vbInformation, PurchaseMsg(82));
        QString data, u11, u12, masked, type, month, year, u18, u19, u20;
        bool entered = false;
        // The dialog says what the second card is to be charged.
        tran.CardEntryDialog(in.window, PurchaseMsg(84) + QStringLiteral(": ") + rest + QStringLiteral(" to charge"),
            0, 0, 0, true, true, true, true, data, u11, u12,
            masked, type, month, year, QString(), u18, u19, u20, entered);
        if (entered) {
            // The second sale gets a receipt number of its own, drawn only once a card was
            // entered, so a cancelled dialog uses none up.
            out.secondReceipt = NextReceiptNum();
            out.secondMasked = masked;
            out.secondExpiry = month + year;
            out.secondType = type;
            // Month 12 and year 27 are recorded as "1227" but sent as "2712". When recording is
            // refused, out.second stays unapproved and the code goes on to the reversal.
            if (recorded(out.secondReceipt, money::PlainText(remainder), masked, month + year))
                out.second = sale(QString::number(out.secondReceipt), data, year + month, data,
                    money::PlainText(remainder));
            if (out.second.approved) {
                log(PurchaseMsg(79) + u' ' + out.second.code
                    + SaleOnCard(in.currencySymbol, out.second.amount, masked));
                out.secondApproved = money::Amount(money::CentsOf(out.second.amount));
                return out;
            }
            if (cardprocessor::LastCallNotSent())
                log(QStringLiteral("Nothing was charged on the second card: ") + out.second.result);
            tell(PurchaseMsg(85), vbInformation, PurchaseMsg(86));
        } else {
            tell(PurchaseMsg(89), vbInformation, PurchaseMsg(86));
        }
        // The split did not go through: only what the first card took is reversed.
        log(kPurchaseCrLf + PurchaseMsg(87) + u' ' + kPurchaseCrLf + u'\r');
        CardSale r;
        QString u17;
        // Names the first sale by its receipt and reference, with the amount it approved rather
        // than the amount asked for.
        tran.XCReversal(in.window, in.connection, PurchaseMsg(88), true, false, kTerminalClerk,
            QString::number(in.receiptNum), QString(), QString(), QString(), out.first.reference,
            out.first.amount, QString(), accountType, r.result, r.code, u17, r.approved);
        if (r.approved) {
            log(PurchaseMsg(79) + u' ' + r.code);
            out.reversalCode = r.code;
            out.firstApproved = 0;
        } else {
            // The first card keeps its charge: it stays on the books.
            log(PurchaseMsg(94) + u' ' + r.result);
            tell(PurchaseMsg(94) + u' ' + r.result, vbExclamation, PurchaseMsg(86));
        }
        // Holds whether or not the reversal worked, since the whole amount was not paid either
        // way.
        out.sendReceipt = false;
    } catch (const cardprocessor::ProcessorError& error) {
        // Catches a processor error from either sale, the dialog or the reversal; what out already
        // holds is kept, including firstApproved.
        out.failure = QString::fromUtf8(error.what());
        log(out.failure);
        out.sendReceipt = false;
        out.failed = true;
    }
    return out;
}

CardGiveBack PlanCardGiveBack(CardTransaction& processor, const QString& connection,
    qint32 receiptNum, qint64 receiptCents, qint64 cents, const QString& onFile)
{
    CardGiveBack plan;
    plan.token = onFile;
    // This first guess stands only when the lookup gets no answer; otherwise the record decides
    // below.
    plan.voidFirst = cents == receiptCents;
    const CardTransaction::Outcome record
        = processor.XCLookup(connection, QString::number(receiptNum));
    if (!record.answered)
        return plan; // unknown: a return of the amount is safe on any sale
    if (!record.saleToken.trimmed().isEmpty())
        plan.token = record.saleToken;
    // A sale given back in part before stands for less than it charged: only a return then.
    // With no sale on record a void is tried as ever, the return its fallback.
    plan.voidFirst = cents == receiptCents
        && (record.chargedCents == 0
            || (record.chargedCents == receiptCents && record.givenBackCents == 0));
    return plan;
}

/*
 * Runs the payment terminal, a window loaded by name, for card and cash sales and voids, passing
 * values in and reading the result back through named properties. The four openers choose the
 * transaction word, caption and card or cash form; OpenTerminal does the common work and waits
 * until the window closes. The other functions serve the bookings around it: finishing card work
 * left behind, telling the clerk of a processor failure, and asking where a surplus goes, with the
 * answer held in the global gstrOverageReason.
 */
#include "modPaymentDialogs.h"

#include "cardprocessor.h"
#include "frmOverageReason.h"
#include "globals.h"
#include "modCardPurchase.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "optionboxes.h"
#include "queryresult.h"
#include "vberror.h"
#include "windowregistry.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

namespace {

const QString kTerminal = QStringLiteral("frmChargeInput");

// The property names must match the terminal's letter for letter: one it does not have reads as
// false, 0 or an empty text, with no error.
TerminalOutcome ReadOutcome(const QObject* terminal)
{
    TerminalOutcome outcome;
    outcome.sendPaymentReceipt = terminal->property("bSendPaymentReceipt").toBool();
    outcome.firstApprovedAmount = terminal->property("FirstApprovedAmount").toDouble();
    outcome.secondApprovedAmount = terminal->property("SecondApprovedAmount").toDouble();
    outcome.processorFailure = terminal->property("ProcessorFailure").toString();
    return outcome;
}

// A name that is not found is passed over, so the terminal still opens.
void HideControl(QWidget* terminal, const char* name)
{
    if (auto* control = terminal->findChild<QWidget*>(QString::fromLatin1(name)))
        control->setVisible(false);
}

// With cash set, cc, expiry and cardShown are not handed over and the card fields are hidden. An
// empty outcome, with sendPaymentReceipt false, is what a caller gets when the terminal could not
// be loaded.
TerminalOutcome OpenTerminal(const QString& transType, const QString& cc, const QString& expiry,
    const QString& amount, int caption, bool cash, bool lockAmount, const QString& cardShown = {})
{
    // The QPointer turns null if the window is destroyed during the modal wait, which the test
    // after ShowWindow relies on.
    QPointer<QWidget> terminal = LoadWindow(kTerminal);
    if (!terminal) {
        // Not registered: the registry tells the user so.
        ShowWindow(kTerminal, ShowMode::Modal);
        return {};
    }
    terminal->setProperty("TransType", transType);
    if (!cash) {
        terminal->setProperty("CC", cc);
        terminal->setProperty("CCExpiry", expiry);
        terminal->setProperty("CardShown", cardShown);
    } else {
        for (const char* name : {"txtCC", "txtCCExpiry", "lblCC", "lblCCExpiry"})
            HideControl(terminal, name);
    }
    terminal->setProperty("Amount", amount);
    // Set at each opening: a terminal kept from a void is not locked for the next payment.
    if (auto* box = terminal->findChild<QLineEdit*>(QStringLiteral("txtAmount")))
        box->setReadOnly(lockAmount);
    terminal->setWindowTitle(MessageText(caption));
    // One size at every opening, cash or card: wide enough for a card's text and the status.
    terminal->resize(QSize(640, 480).expandedTo(terminal->minimumSizeHint()));

    // Read as it closes: a terminal deleted on close is gone once the wait ends.
    TerminalOutcome outcome;
    if (auto* dialog = qobject_cast<QDialog*>(terminal.data()))
        QObject::connect(dialog, &QDialog::finished, dialog,
            [&outcome, dialog] { outcome = ReadOutcome(dialog); });
    ShowWindow(kTerminal, ShowMode::Modal);
    // Covers a window that is no QDialog and so has no finished signal: if it still exists, its
    // properties are read here.
    if (terminal)
        outcome = ReadOutcome(terminal);
    return outcome;
}

} // namespace

TerminalOutcome OpenCardPurchaseDialog(const QString& cc, const QString& expiry, const QString& amount)
{
    return OpenTerminal(QStringLiteral("CCPURCHASE"), cc, expiry, amount, 318, false, false);
}

TerminalOutcome OpenCardVoidDialog(const QString& cc, const QString& expiry, const QString& amount,
    const QString& receiptCard)
{
    // The amount offered is the receipt's; less may be typed, to give back part of it.
    return OpenTerminal(
        QStringLiteral("CCVOID"), cc, expiry, amount, 319, false, false, receiptCard);
}

// cc and expiry go no further than OpenTerminal here, since a cash opening does not set them.
TerminalOutcome OpenCashPurchaseDialog(const QString& cc, const QString& expiry, const QString& amount)
{
    return OpenTerminal(QStringLiteral("CASHPURCHASE"), cc, expiry, amount, 320, true, false);
}

TerminalOutcome OpenCashVoidDialog(const QString& cc, const QString& expiry, const QString& amount)
{
    return OpenTerminal(QStringLiteral("CASHVOID"), cc, expiry, amount, 321, true, false);
}

QString GetXChargeLocalTranPath()
{
    // The company's address, as the sale reads it; this window's copy may be older.
    return ReadCardSetup().connection;
}

// An invoice whose AccountID matches no account gives no row either, just like an unknown invoice.
QString GetInvoiceVaultID(qint32 invoiceNum)
{
    QueryResult result;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT CCVaultAccountID FROM Invoices I, Accounts A WHERE I.AccountID = "
                       "A.AccountID and I.InvoiceNum = %1")
            .arg(invoiceNum),
        result);
    return result.Value(1, 1);
}

// Without card software the lookup stays empty, which CardWorkCheck takes as nothing to ask.
// Minutes become seconds, so 10 gives 600; silentSeconds keeps its default.
CardWorkCheck StationCardCheck()
{
    CardWorkCheck check;
    check.takeoverSeconds = qint64(option::CardTakeoverMinutes()) * 60;
    if (auto tran = CreateCardTransaction(QLatin1String(kXChargeProgId))) {
        // The company's address is read only when card work left is asked about, not at
        // every action that merely checks for it.
        auto connection = std::make_shared<std::optional<QString>>();
        // Copies of the lookup share one optional, so the address is read once per check, at the
        // first receipt asked about. An empty address counts as read; if the read raises, the
        // optional stays unset and the next receipt tries again.
        check.lookup = [tran, connection](qint32 receiptNum) {
            if (!*connection)
                *connection = GetXChargeLocalTranPath();
            return tran->XCLookup(**connection, QString::number(receiptNum));
        };
    }
    return check;
}

// A VbError from FinishCardWork becomes one of the lines shown instead of leaving this function,
// so the clerk still learns of the processor failure that came first.
QString FinishAfterProcessorFailure(
    qint32 invoiceNum, const QString& failure, const QString& nothing)
{
    QStringList stands;
    try {
        stands = FinishCardWork(invoiceNum, StationCardCheck());
    } catch (const VbError& error) {
        stands << error.displayText();
    }
    if (stands.isEmpty())
        stands << nothing;
    return QStringLiteral("The card processor failed: %1.").arg(failure) + QStringLiteral("\n\n")
        + stands.join(QStringLiteral("\n\n"));
}

// Expects cents above openCents. With 10000 open and 12550 paid, the surplus is 2550 cents, shown
// at both places of %2.
QString OverpaymentText(qint32 invoiceNum, qint64 openCents, qint64 cents)
{
    return QStringLiteral("This payment of %1 is %2 more than the %3 open on invoice %4. Choose "
                          "where the %2 goes, or Cancel to change the amount.")
        .arg(money::FormattedWithZero(money::Amount(cents)),
            money::FormattedWithZero(money::Amount(cents - openCents)),
            money::FormattedWithZero(money::Amount(openCents)))
        .arg(invoiceNum);
}

// The global is emptied before the question, so an answer left from an earlier payment cannot pass
// for this one.
bool AskWhereSurplusGoes(QWidget* parent, qint32 invoiceNum, qint64 openNow, qint64 cents,
    bool charged)
{
    gstrOverageReason.clear();
    frmOverageReason ask(parent);
    // Cash has no card to surcharge.
    if (!charged)
        ask.OfferCreditOnly();
    // The closing sentence is added after the figures are filled in, so a percent sign in the
    // message text is not taken for a placeholder.
    ask.lblOverageNotification->setText(
        QStringLiteral("Invoice %1 has %2 open now, and this payment of %3 is %4 more: a "
                       "payment was taken on it elsewhere meanwhile.\n\n")
            .arg(invoiceNum)
            .arg(money::FormattedWithZero(money::Amount(openNow)),
                money::FormattedWithZero(money::Amount(cents)),
                money::FormattedWithZero(money::Amount(cents - openNow)))
        + (charged ? QStringLiteral("The card was charged: choose where the surplus goes, or "
                                    "Cancel to leave it on the receipt only.")
                   : MessageText(99)));
    ask.exec();
    if (gstrOverageReason != QLatin1String("CANCEL"))
        return true;
    // CANCEL must not stay in the global, where the booking's surplus choice is read from; empty
    // means nothing was chosen.
    gstrOverageReason.clear();
    return false;
}

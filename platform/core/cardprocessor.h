#pragma once
// The card-processing component that the account and payment windows drive: its card vault
// and its card-entry dialog. The one processor here is a local one: it keeps its vault in
// CardVault.db of the program folder and never holds a full card number there. Numbers
// come back masked ("XXXX XXXX XXXX 1111"), so the windows only ever see and store the
// masked form. Approvals are deterministic (see LocalCardProcessor below), and every call
// is recorded with its arguments, card data masked, for tests.
//
// Windows create the component by its class name, as the card software registers it:
//     auto tran = CreateCardTransaction(kXChargeProgId);   // nullptr: not installed
// and call its methods with the arguments in the documented positions. "Out" arguments
// are texts that start empty and that the component fills; an empty error text means the
// call succeeded.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The class name of the card software's transaction object.
inline constexpr char kXChargeProgId[] = "XCTransaction2.XChargeTransaction";
// The "Merchant Processor" setting that enables the card software.
inline constexpr char kXChargeProcessorName[] = "X-Charge";

// Every blank, "-", "/", "\" and "." removed, then one blank after every fourth
// character, the last group included ("4111 1111 1111 1111 "). The digits are not checked.
QString FormatCardNumber(const QString& text);

class CardTransaction {
public:
    virtual ~CardTransaction() = default;

    // Removes the vault entry. True when the entry is gone (also when there was none).
    // 1 owner window, 2 connection text "IP|address|port", 3 progress text, 4 show
    // progress, 5 keep the progress open, 6 vault id, 7-10 not used.
    virtual bool XCArchiveVaultDelete(qint32 window, const QString& connection, QString& prompt,
        bool showProgress, bool keepOpen, QString& vaultId, QString& out7, QString& out8,
        QString& out9, QString& out10)
        = 0;
    // Changes the expiry of an existing entry. 6 vault id, 7 expiry YYMM, 8 today's date,
    // 9-11 not used, 12 error text (out).
    virtual void XCArchiveVaultUpdate(qint32 window, const QString& connection,
        const QString& title, bool showProgress, bool keepOpen, QString& vaultId,
        QString& expiryYYMM, const QString& today, QString& out9, QString& out10, QString& out11,
        QString& error)
        = 0;
    // Puts the card of the card data (what the card-entry dialog returned) into the vault.
    // 6 card data, 7 expiry YYMM (blank: the card data's own), 8 " ", 9 "USEEXISTING",
    // 10 the new vault id (out), 11 error text (out).
    virtual void XCArchiveVaultAdd(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& cardData, QString& expiryYYMM,
        const QString& arg8, const QString& arg9, QString& vaultId, QString& error)
        = 0;
    // Reads an entry: 9 the masked card number, 10 expiry YYMM, 11 card type, 13 error text
    // (all out); 4 shows the progress; 7 " "; 8 and 12 not used.
    virtual void XCArchiveVaultQuery(qint32& window, const QString& connection, QString& prompt,
        bool& showProgress, bool keepOpen, QString& vaultId, const QString& arg7, QString& out8,
        QString& cardNumber, QString& expiryYYMM, QString& cardType, QString& out12, QString& error)
        = 0;
    // The card-entry dialog: 1 owner window, 2 title, 3-9 fixed (0, 0, 0, -1 four times),
    // 10 card data for a later vault add (out), 13 the masked number (out), 14 card type
    // (in), 15 and 16 expiry month and two-digit year (out), 17 cardholder name (in),
    // 21 true when a card was entered. 11, 12, 18-20 not used.
    virtual void CardEntryDialog(qint32 window, const QString& title, int arg3, int arg4, int arg5,
        bool arg6, bool arg7, bool arg8, bool arg9, QString& cardData, QString& out11,
        QString& out12, QString& cardNumber, const QString& cardType, QString& expiryMonth,
        QString& expiryYear, const QString& cardName, QString& out18, QString& out19,
        QString& out20, bool& entered)
        = 0;
};

// The component registered under that class name; nullptr when none is.
std::shared_ptr<CardTransaction> CreateCardTransaction(const QString& progId);

namespace cardprocessor {

// A card as typed into the card-entry dialog. Only the dialog and the processor see the
// full number; it is never written to the vault file nor recorded.
struct EnteredCard {
    QString number;
    QString expiryMonth; // "01".."12"
    QString expiryYear; // two digits
    QString type;
    QString name;
};

struct CardEntryRequest {
    qint32 owner = 0;
    QString title;
    QString type;
    QString name;
};

// Shows the dialog; nullopt when the user cancels. platform_ui's InstallCardEntryDialog()
// installs the window; without one (and without a queued answer) the dialog answers as
// cancelled, so no test can block in it.
using CardEntryPresenter = std::function<std::optional<EnteredCard>(const CardEntryRequest&)>;
void SetCardEntryPresenter(CardEntryPresenter presenter);
// Tests: the next dialog takes this answer instead of showing (nullopt = cancelled).
void QueueCardEntry(const std::optional<EnteredCard>& answer);

// One recorded call: the method and its arguments in order, card numbers masked.
struct Call {
    QString method;
    QStringList arguments;
};
QList<Call> Calls();
void ClearCalls();

// The vault file, CardVault.db in the program folder.
QString VaultFile();

// The masked form of a card number: "XXXX " for each group before the last four digits,
// then those four ("XXXX XXXX XXXX 1111"). Fewer than five digits: all "X".
QString MaskCardNumber(const QString& number);
// Check digit (Luhn) of the digits of the text; false without digits.
bool HasValidCheckDigit(const QString& number);

// The local processor's test rules:
//  - the connection text must be "IP|<address>|<port>" with a numeric port, else every
//    call fails with "Cannot reach the card processor at <text>";
//  - a card entry is refused (not entered) when the number fails the check digit or has
//    fewer than 12 or more than 19 digits, or the expiry month is not 01-12;
//  - a vault add of a card whose number ends in 0002 is declined;
//  - an update or query of an id that is not in the vault fails;
//  - expiries are four digits YYMM with a month 01-12, else the call fails.
inline constexpr char kDeclinedCardEnding[] = "0002";

} // namespace cardprocessor

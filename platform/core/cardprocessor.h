#pragma once
// The card-processing component that the account and payment windows drive: its card vault
// and its card-entry dialog. The processor is the office's one, a service of its own
// (cardservice) at the connection text's address, which keeps the vault and the record of
// sales, voids and returns of every station (cardservice/cardprocessorbook.h); a station keeps no card
// data. The dialog runs on the station and hands the processor the masked card only: no
// full card number leaves it. Numbers come back masked ("XXXX XXXX XXXX 1111"), so the
// windows only ever see and store the masked form. Approvals are deterministic (the rules
// below), and every call is recorded with its arguments, card data masked, for tests.
//
// Windows create the component by its class name, as the card software registers it:
//     auto tran = CreateCardTransaction(kXChargeProgId);   // nullptr: not installed
// and call its methods with the arguments in the documented positions. "Out" arguments
// are texts that start empty and that the component fills; an empty error text means the
// call succeeded.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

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
    // 10 card data for a later vault add or a sale (out), 13 the masked number (out), 14 card
    // type (in: offered; out: the entered card's), 15 and 16 expiry month and two-digit year
    // (out), 17 cardholder name (in), 21 true when a card was entered. 11, 12, 18-20 not used.
    virtual void CardEntryDialog(qint32 window, const QString& title, int arg3, int arg4, int arg5,
        bool arg6, bool arg7, bool arg8, bool arg9, QString& cardData, QString& out11,
        QString& out12, QString& cardNumber, QString& cardType, QString& expiryMonth,
        QString& expiryYear, const QString& cardName, QString& out18, QString& out19,
        QString& out20, bool& entered)
        = 0;

    // A sale. 1 window, 2 connection, 3 title, 4 show progress, 5 keep open, 6 clerk,
    // 7 receipt number, 8 the card's token (vault id or card data), 9 expiry YYMM, 10 card
    // data (a token too), 11 amount text, 12-14 not used, 15 merchant account, 16 account
    // type, 17-19 fixed; out: 20 result message, 21 approval code, 24 transaction reference,
    // 25 approved amount ("30.00"), 27 approved. 22, 23, 26 not used.
    // Throws cardprocessor::ProcessorError for a run-time failure.
    virtual void XCSale(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& token, const QString& expiryYYMM, const QString& cardData,
        const QString& amount, const QString& arg12, const QString& arg13, const QString& arg14,
        const QString& merchantAccount, const QString& accountType, int arg17, bool arg18,
        bool arg19, QString& result, QString& approvalCode, QString& out22, QString& out23,
        QString& reference, QString& approvedAmount, QString& out26, bool& approved)
        = 0;
    // Reverses an approved sale. 1-7 as the sale, 8-10 not used, 11 the sale's transaction
    // reference, 12 amount text, 13 not used, 14 account type; out: 15 result message,
    // 16 approval code, 18 approved. 17 not used.
    virtual void XCReversal(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& arg8, const QString& arg9, const QString& arg10, const QString& reference,
        const QString& amount, const QString& arg13, const QString& accountType, QString& result,
        QString& approvalCode, QString& out17, bool& approved)
        = 0;
    // Voids the sale of a receipt number on a card. 1-7 as the sale, 8 the card's token,
    // 9 expiry YYMM, 10 not used, 11 amount text; out: 12 result message, 13 approval code,
    // 14 approved.
    virtual void XCVoid(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& token, const QString& expiryYYMM, const QString& arg10,
        const QString& amount, QString& result, QString& approvalCode, bool& approved)
        = 0;
    // The void's fallback: the amount credited back to the card. Arguments as the void; the
    // processor is sent a key of this call after them, by which it knows the call sent again.
    virtual void XCReturn(qint32 window, const QString& connection, const QString& title,
        bool showProgress, bool keepOpen, const QString& clerk, const QString& receiptNum,
        const QString& token, const QString& expiryYYMM, const QString& arg10,
        const QString& amount, QString& result, QString& approvalCode, bool& approved)
        = 0;

    // What the processor did under a receipt number, from its own record of sales, voids and
    // returns: for a station that stopped before it booked the outcome, and for one that
    // takes its work over. 2 the receipt number as the station gave it.
    struct Outcome {
        bool answered = false; // false: result says why the record could not be read
        bool seen = false; // any sale, void or return under the number
        qint64 chargedCents = 0; // approved sales that still stand
        qint64 givenBackCents = 0; // voids and returns
        QString saleCode; // the approval of the sale that stands
        QString saleToken; // the card that sale was charged to
        QString givenBackCode; // the approval of the last void or return
        QString result;
    };
    virtual Outcome XCLookup(const QString& connection, const QString& receiptNum);
};

// The component registered under that class name; nullptr when none is.
std::shared_ptr<CardTransaction> CreateCardTransaction(const QString& progId);

namespace cardprocessor {

// A run-time failure inside a card call (as opposed to a decline).
class ProcessorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tests: false makes CreateCardTransaction give nullptr, as with the software not installed.
void SetInstalled(bool installed);

// A card as typed into the card-entry dialog. Only the dialog and the processor see the
// full number; it is never written to the vault file nor recorded.
struct EnteredCard {
    QString number;
    QString expiryMonth; // "01".."12"
    QString expiryYear; // two digits
    QString type;
    QString name;
};

// A card typed at the terminal instead of the one on file: checked as the dialog checks an
// entered card and held for the processor, masked, under a new card data code (a token of the
// sale, as the dialog's); nullopt when it is no card (check digit, length, expiry).
std::optional<QString> KeepTypedCard(const EnteredCard& card);

// True when the last call could not be sent (nothing there, refused, no company): nothing
// was done, so a sale's "not approved" is no decline.
bool LastCallNotSent();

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

// Where a station kept its vault before the office had one processor: CardVault.db of the
// program folder. A station never hands its rows over (the office's operator does, with
// cardservice --adopt); it says so once. Also the file of a processor run in this process
// (UseLocalBook).
QString VaultFile();

// Tests: the processor's book kept in this process on that file (VaultFile() for the tests
// of one process) instead of the office's service; empty: the service again.
void UseLocalBook(const QString& file);

// The company the calls are made for, and its card key (CompanyCardKey, signature.h: derived
// from the office's secret and the company, never the request md5), the key of each request's
// sign (with its time and a nonce, refused when sent twice): the key never travels.
// A processor on another computer is spoken to over TLS, its certificate the one whose
// SHA-256 installation.ini's CardProcessorFingerprint names (also on this computer when set). The program sets the source once;
// without a company every call fails with a message.
struct Office {
    QString company;
    QString cardKey;
};
using OfficeSource = std::function<Office()>;
void SetOfficeSource(OfficeSource source);

// What one call of the processor gave back: the values of its out arguments by name, or
// (failure not empty) a run-time failure of the processor, which the station raises as
// ProcessorError; busy: nothing was done, the record was busy (failure says so).
struct Reply {
    QJsonObject values;
    QString failure;
    bool busy = false;
};

// Tests: the processor's book of this process (cardservice's cardprocessor::Book on the
// file UseLocalBook names), which the tests' support installs: platform/core holds the
// client only.
using LocalBook = std::function<Reply(const QString& file, const QString& method,
    const QStringList& arguments)>;
void SetLocalBook(LocalBook book);

// Every run of 12 to 19 digits, whatever separates them (up to three blanks, tabs, dots,
// dashes, slashes or other punctuation between two digits) and whatever digits they are
// written in (full-width too), in its masked form. Letters end a run.
QString MaskCardDigits(const QString& text);

// A new vault id ("V") or card data code ("CD"): the prefix and 15 random digits.
QString NewCardId(const QString& prefix);

// A request's sign: HMAC-SHA256 (hex) under the company's request signature of the company,
// method, time (seconds since 1970), nonce and arguments. The signature itself never travels.
QString RequestSign(const QString& signature, const QString& company, const QString& method,
    qint64 time, const QString& nonce, const QStringList& arguments);
// The two signs equal, compared in a time that does not tell how much of them is.
bool SameSign(const QString& a, const QString& b);

// A message as the office processor's connection carries it: four bytes of its length (big
// endian), then the message.
QByteArray Frame(const QByteArray& body);

// The masked form of a card number: "XXXX " for each group before the last four digits,
// then those four ("XXXX XXXX XXXX 1111"). Fewer than five digits: all "X".
QString MaskCardNumber(const QString& number);
// Check digit (Luhn) of the digits of the text; false without digits.
bool HasValidCheckDigit(const QString& number);

// The processor's rules (the stand-in's, for tests):
//  - the connection text must be "IP|<address>|<port>" with a numeric port, else every
//    call fails with "Cannot reach the card processor at <text>"; so does a call when
//    nothing answers there (with what to do). A sale, reversal, void or return sent whose
//    answer never came raises ProcessorError (the processor may have done it);
//  - a card entry is refused (not entered) when the number fails the check digit or has
//    fewer than 12 or more than 19 digits, or the expiry month is not 01-12;
//  - a vault add of a card whose number ends in 0002 is declined;
//  - an update or query of an id that is not in the vault fails;
//  - expiries are four digits YYMM with a month 01-12, else the call fails.
inline constexpr char kDeclinedCardEnding[] = "0002";
// Sales, voids and returns are decided by the last four digits of the masked number that
// the token's vault entry or card data holds: these decline, approve at most 30.00, or
// raise ProcessorError; every other card is approved in full. An unknown token declines.
// A void is approved only for the standing sale of the same receipt number, card and amount,
// a reversal only for the standing sale of its reference and its whole amount, and either
// only while nothing of that sale was given back; a return for at most what stands of the
// receipt's sales on the card (each return a request of its own); a receipt whose sale was
// voided or reversed takes no sale again. Approval codes and references count up ("A000001", "T000001"). Every
// approved sale, void and return is kept with its receipt number and approval for XCLookup.
inline constexpr char kSaleDeclinedEnding[] = "0036";
inline constexpr char kSalePartialEnding[] = "0051";
inline constexpr qint64 kSalePartialLimitCents = 3000;
inline constexpr char kSaleErrorEnding[] = "0077";

} // namespace cardprocessor

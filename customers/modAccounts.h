#pragma once
// Customer accounts: the Accounts row (existence, read, save, delete), the card on file in
// the card vault, and the small look-ups that windows all over the system call (card
// number check, card text of an account, map of an address, passengers by display name).
// Everything runs on gstrCompanyID through the data service client; look-ups that say so
// overwrite gastrQueryResult. Settings come from the live options window ("frmOptions"):
// cboMerchantProcessor, txtXChargeLocalTran, chkDeleteAcct, txtBaseCity.
#include "cardprocessor.h"
#include "keyedsave.h"
#include "queryresult.h"
#include "recordversion.h"
#include "seenrow.h"
#include "unitwords.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QLineEdit;

// --- The account row ---

// "LastName, FirstName", or FirstName alone when LastName is blank.
QString AccountDisplayName(const QString& lastName, const QString& firstName);
// "FirstName LastName", as the invoice and the aging print an account: either alone when
// the other is blank.
QString AccountPrintedName(const QString& firstName, const QString& lastName);

// True when the account exists (with activeOnly, only when ActiveYN is not 'N'); then
// displayName gets its display name, else it is left as it was. False also when the count
// did not come back: gastrQueryResult.IsNoAnswer() then tells.
bool AccountExists(const QString& accountId, QString& displayName, bool activeOnly);

// The whole row, columns 1 to 27 in stored order, into row 1 of result; (1,1) empty when
// there is no such account.
void GetAccount(QueryResult& result, const QString& accountId);

// What the account editor hands over when it saves. Texts arrive as typed; the four card
// values in clear (SaveAccount protects them with the card key).
struct AccountFields {
    QString accountId;
    QString lastName;
    QString firstName;
    QString address;
    QString city;
    QString province;
    QString postalCode;
    QString country;
    QString telephone;
    QString fax;
    float gratuityPC = 0;
    QString email;
    QString cardType;
    QString cardNumber;
    QString cardExpiryMMYY;
    QString cardName;
    QString autoSendInvoice; // "1" or "0"
    qint16 invoiceFormat = 0; // 0 PDF, 1 Excel
    QString suite;
    QString creditText; // its leading number is stored; 0 without one
    // An existing account: the credit box as it was loaded. Only the difference the user
    // made is added to the stored credit, so credit booked meanwhile elsewhere stays.
    QString loadedCreditText;
    QString attention;
    qint16 discountPC = 0;
    qint16 sendReceipts = 0;
    // A new account: inserted only while no row of the id is stored, never written over one.
    bool adding = false;
    // An edit with a version: AccountCells as the editor loaded them. A count raised only by
    // a credit booked elsewhere (payments, invoice runs) is no change of what the editor
    // writes: the save is sent again over it, the credit by the change typed.
    QStringList loadedCells;
};

// The card group of the open account editor, which the vault step reads.
struct AccountCardFields {
    QString vaultId; // txtCCVaultAccountID
    QString swipeCode; // txtSwipeCode: the card data of the last card-entry dialog
    QString expiryMMYY; // txtContactInfo(12)
    qint32 windowHandle = 0;
    std::shared_ptr<CardTransaction> xcTran; // XCTran; nullptr when no dialog was used
    QString vaultError; // after SaveAccount: a vault failure's text, for the editor to show
};

// The vault's failure as the editor tells it: message 314 after a processor's short word
// ("Card declined: ..."), before a reason that is already a sentence.
QString VaultFailureText(const QString& why);

// Inserts the account or updates it (an inactive one stays inactive), keeping the card
// vault in step when the options name "X-Charge": a number under 11 characters deletes the
// vault entry; an existing reference is updated, and on failure replaced by a new entry;
// otherwise a new entry is added. A vault failure leaves its text with message 314 in
// card.vaultError and the save goes on. card.vaultId gets the reference that was stored ("X" = no
// card in the vault). Written, refused (why), or not known: a write that went out and got no answer
// may have been carried out all the same (its credit change with it). Refused by another
// station, *lost says how: Taken, a row of the id was stored first (an add of an id that
// exists, or another station's row stored between this save's read and its insert);
// Changed, with version (an edit: the count the editor loaded, KeyedVersion of
// "Accounts"), the account was saved or deleted elsewhere since (AccountLostSave tells
// what changed). Nothing was written either way; after a save, version holds the count it
// left.
enum class AccountLost { None, Taken, Changed };
WriteTold SaveAccount(const AccountFields& account, AccountCardFields& card,
    AccountLost* lost = nullptr, KeyedVersion* version = nullptr);

// GetAccount's 27 columns, then the account's change count (column 28).
void GetAccountWithVersion(QueryResult& result, const QString& accountId);
// What the account editor compares of a row of GetAccount (its columns from first on): the
// fields it shows, the card on file as one unreadable cell (never shown, only named).
QStringList AccountCells(const QueryResult& row, int first = 1);
// After Changed: the account read again, told against the cells the editor loaded (none:
// not known, what changed is not named).
LostSave AccountLostSave(const QString& accountId, const QStringList& loaded);

// The AccountCredit stored now, as the service sends it ("" for Null or no such account);
// nothing when the service did not answer. version and cells, when given, get the account's
// count and its AccountCells as stored now.
std::optional<QString> StoredAccountCredit(
    const QString& accountId, qint64* version = nullptr, QStringList* cells = nullptr);

// The account list's question before DeleteAccount (message 316 + " " + id + "?" when
// permanent, else whether to make it inactive), and, after Referred, whether to make it
// inactive instead (then DeleteAccount with permanent false).
QString DeleteAccountQuestion(const QString& accountId, bool permanent);
QString StillReferredQuestion(const QString& accountId);
struct AccountDelete {
    enum Kind { Done, Referred, Failed } kind = Failed;
    QString message; // Failed: what to tell the clerk (changed since listed, refused, not known)
};
// Asks and shows nothing (the window asked). row: the account as the list showed it.
// permanent (the options' chkDeleteAcct): deletes the row, refused (Referred, nothing
// changed) while trips or reservations still name the account, as they would drop out of
// every list; otherwise sets ActiveYN 'N'. Changed since it was listed: Failed, nothing written.
AccountDelete DeleteAccount(const SeenRow& row, bool permanent);
// The list's Disable/Enable of the account as listed (ActiveYN), sent; after Done the row
// holds its count now, so the list's next action on it is guarded by this write.
WriteUnit SetAccountActive(SeenRow& row, bool active);

// A new account cancelled: the passengers and e-mail addresses its tabs wrote under its id
// (each row as the tabs list it) taken back in one unit, unless an account of that id is
// stored now (an add whose answer was lost, or another station's): then all are kept.
WriteTold TakeBackUnsavedAccountRows(const QString& accountId, const QList<SeenRow>& rows);

// Opens the account list as the picker and waits: the AccountID picked, or "" when the list
// was closed without a pick or is not available (which it says).
QString PickAccount();

// --- Card look-ups ---

// Blank is valid; otherwise the check digit (Luhn) of at most 20 digits, separators " ",
// "-" and "/" allowed, and the rest must read as a number.
bool IsValidCardNumber(const QString& cardNumber);

// What an invoice prints for the account's card: the vault's masked number when the
// reference has 6 or more characters, else "####" when a card type is stored, else " ";
// "" for an account that does not exist or when the vault does not answer.
QString GetAccountCardDisplay(const QString& accountId);
// The same from the account's CCVaultAccountID and CreditCardType as read already.
QString AccountCardDisplayOf(const QString& vaultId, const QString& cardType);

// Only with "X-Charge" and a reference of more than 10 characters: asks the vault and, when
// it answers, sets cardNumber (masked), expiryMMYY and cardType; otherwise they keep their
// values. mode 1 asks without the vault's progress window.
void QueryCardVault(const QString& vaultId, QString& cardNumber, QString& expiryMMYY,
    QString& cardType, qint32& windowHandle, int mode);

// --- Maps ---

// The map page of an address: the MapSite setting, "default.aspx?where1=" and address,
// city, province and country joined by "," with "#" and ";" removed, every part encoded.
QUrl MapPageUrl(
    const QString& address, const QString& city, const QString& province, const QString& country);
// Opens the map page in the browser; nothing for a blank address or the airport word
// (message 134 here, "Airport" for ShowAccountMap). The postal code is not used. True when
// a page was opened.
bool ShowMap(const QString& address, const QString& city, const QString& province,
    const QString& postalCode, const QString& country);
bool ShowAccountMap(const QString& accountId);

// "street, city": the parts before and after the first comma, trimmed; without a comma
// the whole text and the options' base city.
void SplitCityProvince(const QString& text, QString& first, QString& second);

// --- Passengers and vendors ---

// Whole PassPickupLocation / VendorMaster rows of that id into result.
void GetPassenger(QueryResult& result, const QString& passengerId);
void GetVendor(QueryResult& result, const QString& vendorId);

// "Last,First" -> "Last, First"; without a comma the trimmed text and ", ".
QString NormalizePassengerName(const QString& name);
// Rewrites name to the display-name form, then: is there a passenger of that name (case
// aside), of that account unless the account is empty or "N/A"? False also when the
// count did not come back: gastrQueryResult.IsNoAnswer() then tells.
bool PassengerExists(QString& name, const QString& account);

// "<name>: <notes>; " for a passenger with notes, else "".
QString GetPassengerNotes(const QString& passengerName);

// The passenger's phone, employee id, cost centre, default rate and default toll into the
// boxes (any may be null); without such a passenger the boxes keep their texts.
void FillPassengerDetails(const QString& name, QLineEdit* employeeId, QLineEdit* costCentre,
    QLineEdit* phone, QLineEdit* rate, QLineEdit* toll);

/*
 * Looks up, saves and deletes accounts, reads passengers and vendors, and handles the card
 * reference kept with an account. A save looks the account up where needed, brings the card vault
 * into line, builds one UPDATE or INSERT and runs it through SaveKeyedRow against the change count
 * the editor loaded; the outcome is then put into words for the caller. Many lookups answer
 * through the shared gastrQueryResult, so its cells must be read before the next such lookup.
 * Column numbers follow the table order of Accounts, on which the INSERT, AccountCells and the
 * lost-save check rely.
 */
#include "modAccounts.h"

#include "cardonfileframe.h"
#include "frmAccounts.h"
#include "globals.h"
#include "installation.h"
#include "keyedsave.h"
#include "launcher.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "sqltext.h"
#include "writeunit.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QUrlQuery>
#include <optional>

namespace {

// One processor name switches on both the vault step of a save and QueryCardVault; with another
// processor neither touches the component.
bool CardSoftwareEnabled()
{
    return option::MerchantProcessor() == QLatin1String(kXChargeProcessorName);
}

// A count, or nothing when the service did not answer it.
std::optional<double> Count(const QString& sql)
{
    GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
    // COUNT(*) gives a row even when nothing matches, so an answer without rows is a missing
    // count, not a zero.
    if (LastOnlineStatus() != OnlineStatus::Done || gastrQueryResult.IsNoRows())
        return std::nullopt;
    return vb::Val(gastrQueryResult.Value(1, 1));
}

QString WhereAccount(const QString& accountId)
{
    return QStringLiteral(" WHERE AccountID = ") + SqlText(accountId);
}

QString DisplayNameExpression()
{
    return QStringLiteral("LastName & ', ' & FirstName");
}

// The existence count; nothing when the service did not answer, so a save never inserts
// a second row for an account it could not look up.
std::optional<bool> AccountRowExists(const QString& accountId, bool activeOnly)
{
    QString sql = QStringLiteral("SELECT COUNT(*) AS Cnt FROM Accounts") + WhereAccount(accountId);
    // In SQL a Null compared with 'N' is neither true nor false; without the second test an
    // account whose ActiveYN is Null would count as missing.
    if (activeOnly)
        sql += QStringLiteral(" AND (ActiveYN <> 'N' OR ActiveYN IS NULL)");
    const auto count = Count(sql);
    if (!count)
        return std::nullopt;
    return *count != 0;
}

// Takes clear text, seals it and quotes the sealed form; a value that is already sealed must not
// be passed in, or it would be sealed twice.
QString Protect(const QString& clear)
{
    return SqlText(ProtectCardText(clear));
}

// A single-precision value as it was typed, not its binary neighbour.
QString SingleNumber(float value)
{
    // 17.35 held as a float widens to about 17.35000038; seven significant digits bring back
    // "17.35".
    return QString::number(static_cast<double>(value), 'g', 7);
}

QString CardSoftwareMissing()
{
    return QStringLiteral("The card-processing software is not available");
}

// The vault step of a save: the reference to store (maybe empty).
QString SyncCardVault(const AccountFields& account, AccountCardFields& card, bool exists)
{
    // May be null, which each branch below tests for before using it.
    const std::shared_ptr<CardTransaction> component = CreateCardTransaction(kXChargeProgId);
    QString vaultId = card.vaultId;
    // The editor's box is MMYY; the vault takes the year first.
    QString vaultExpiry = vb::Right(card.expiryMMYY, 2) + vb::Left(card.expiryMMYY, 2);
    const QString connection = option::CardProcessorConnection();
    const QString saving = QStringLiteral("Saving Credit Card Info...");
    QString error;

    // Fewer than 11 characters counts as no card: the vault entry is deleted and its reference
    // cleared. When the delete fails, or there is no component, the reference is kept, so the
    // entry can still be found later. This path sets no vaultError.
    if (account.cardNumber.size() < 11) {
        if (component) {
            QString prompt = MessageText(315);
            QString unused7, unused8, unused9, unused10;
            if (component->XCArchiveVaultDelete(card.windowHandle, connection, prompt, true, false,
                    vaultId, unused7, unused8, unused9, unused10))
                vaultId.clear();
        }
        return vaultId;
    }

    // Only an existing account with a reference is updated in place. The "X" that SaveAccount
    // stores for no reference is not blank, so a card.vaultId of "X" comes this way too and gets
    // its entry from the add below once the update reports an error.
    if (exists && !vb::Trim(vaultId).isEmpty()) {
        if (!component)
            error = CardSoftwareMissing();
        else {
            QString unused9, unused10, unused11;
            component->XCArchiveVaultUpdate(card.windowHandle, connection, saving, true, false,
                vaultId, vaultExpiry, Today().toString(QStringLiteral("MM/dd/yyyy")), unused9,
                unused10, unused11, error);
            if (!error.isEmpty()) {
                // A new entry takes the place of the one that could not be updated.
                QString newId;
                // From here only the outcome of the add counts: if it succeeds, no vaultError is
                // set although the update failed. If it fails too, the old reference is kept and
                // the add's error is the one reported.
                error.clear();
                component->XCArchiveVaultAdd(card.windowHandle, connection,
                    QStringLiteral("Saving New Credit Card Info..."), true, false, card.swipeCode,
                    vaultExpiry, QStringLiteral(" "), QStringLiteral("USEEXISTING"), newId, error);
                vaultId = error.isEmpty() ? newId : card.vaultId;
            }
        }
    } else {
        // The add fills in the new reference, so none from the caller may be left over here.
        vaultId.clear();
        // A number typed without the card-entry dialog has no component of its own.
        const std::shared_ptr<CardTransaction> tran = card.xcTran ? card.xcTran : component;
        if (!tran)
            error = CardSoftwareMissing();
        else
            tran->XCArchiveVaultAdd(card.windowHandle, connection, saving, true, false,
                card.swipeCode, vaultExpiry, QStringLiteral(" "), QStringLiteral("USEEXISTING"),
                vaultId, error);
    }

    // A vault failure does not stop the save: SaveAccount still writes the row, and the caller
    // finds the reason in card.vaultError.
    if (!error.isEmpty())
        card.vaultError = VaultFailureText(error);
    return vaultId;
}

} // namespace

// The final full stop alone decides the order, so a reason meant to lead, such as the one from
// CardSoftwareMissing, must not end in one.
QString VaultFailureText(const QString& why)
{
    // A processor's word ("Card declined") leads; a reason told in sentences follows.
    if (why.trimmed().endsWith(u'.'))
        return MessageText(314) + u' ' + why.trimmed();
    return why + QStringLiteral(": ") + MessageText(314);
}

// A blank last name gives the first name alone, without a comma; a blank first name leaves the
// comma, as in "Smith, ".
QString AccountDisplayName(const QString& lastName, const QString& firstName)
{
    if (vb::LTrim(lastName).isEmpty())
        return firstName;
    return lastName + QStringLiteral(", ") + firstName;
}

// The outer trim removes the joining space when one of the names is blank.
QString AccountPrintedName(const QString& firstName, const QString& lastName)
{
    return (vb::Trim(firstName) + u' ' + vb::Trim(lastName)).trimmed();
}

// An unanswered count reads as "does not exist" here, and displayName is then left as it was.
// SaveAccount asks AccountRowExists directly because it has to tell the two apart.
bool AccountExists(const QString& accountId, QString& displayName, bool activeOnly)
{
    if (!AccountRowExists(accountId, activeOnly).value_or(false))
        return false;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT LastName, FirstName FROM Accounts") + WhereAccount(accountId),
        gastrQueryResult);
    displayName = AccountDisplayName(gastrQueryResult.Value(1, 1), gastrQueryResult.Value(1, 2));
    return true;
}

void GetAccount(QueryResult& result, const QString& accountId)
{
    GetOnlineRecords(
        gstrCompanyID, QStringLiteral("SELECT * FROM Accounts") + WhereAccount(accountId), result);
}

// The change count follows the 27 columns of the table and so is column 28, the number
// AccountLostSave and SaveAccount read. A column added to Accounts would move it.
void GetAccountWithVersion(QueryResult& result, const QString& accountId)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT *, ")
            + RecordVersionSql(QStringLiteral("Accounts"), RecordKey(accountId))
            + QStringLiteral(" FROM Accounts") + WhereAccount(accountId),
        result);
}

namespace {

// One caption for each cell of AccountCells, in the same order: 20 of each. A cell added there
// needs its caption at the same place here.
const QStringList& AccountCaptions()
{
    static const QStringList captions = { QStringLiteral("Last name"),
        QStringLiteral("First name"), QStringLiteral("Address"), QStringLiteral("City"),
        QStringLiteral("State/Prov"), QStringLiteral("Zip/Postal"), QStringLiteral("Country"),
        QStringLiteral("Telephone"), QStringLiteral("Fax"), QStringLiteral("Gratuity %"),
        QStringLiteral("Active"), QStringLiteral("E-mail"), QStringLiteral("Discount %"),
        QStringLiteral("Send receipts"), QStringLiteral("Suite"), QStringLiteral("Attention"),
        QStringLiteral("Auto-send invoice"), QStringLiteral("Invoice format"),
        QStringLiteral("Credit"), QStringLiteral("Card on file") };
    return captions;
}

} // namespace

// The argument first is the column where AccountID stands. It is 1 for a plain SELECT *;
// StoredAccountCredit puts three columns in front and passes 4, so cell(2), the last name, reads
// column 5.
QStringList AccountCells(const QueryResult& row, int first)
{
    const auto cell = [&](int c) { return row.Value(1, c + first - 1); };
    QStringList cells;
    // Columns 18 and 21 are left out: the INSERT fills them with constants and the UPDATE does not
    // set them, so an account save has nothing to compare there.
    for (const int c : { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19, 20, 22, 23, 24, 25 })
        cells << cell(c);
    // This is index 18, which SaveAccount takes out by number; a cell added before it shifts
    // kCreditCell. Formatting makes "5" and "5.00" the same cell, so only a different amount shows
    // as a change.
    cells << money::FormattedWithZero(vb::Val(cell(26)));
    // The card's cells as a digest: long, so a change is named, its value never shown. Of
    // the card as read, since each save seals it afresh.
    QString card;
    // The bar marks where each value ends; without it "12" and "3" would give the same digest as
    // "1" and "23".
    for (const int c : { 14, 15, 16, 17 })
        card += UnprotectCardText(cell(c)) + QLatin1Char('|');
    card += cell(27);
    cells << QString::fromLatin1(
        QCryptographicHash::hash(card.toUtf8(), QCryptographicHash::Sha256).toHex());
    return cells;
}

LostSave AccountLostSave(const QString& accountId, const QStringList& loaded)
{
    QueryResult row;
    GetAccountWithVersion(row, accountId);
    // When no loaded cells were kept, the stored row stands in for them, so there is no difference
    // to name.
    return LostSaveOfRow(QStringLiteral("Account %1").arg(accountId), AccountCaptions(),
        loaded.isEmpty() ? AccountCells(row) : loaded, row,
        [](const QueryResult& r) { return AccountCells(r); }, 28);
}

namespace {

// A keyed save of the account as its caller is told it: written, refused (why), or not known.
WriteTold AccountSaveTold(
    KeyedSave saved, const QString& accountId, const KeyedVersion* version, AccountLost* lost)
{
    const QString what = QStringLiteral("Account %1").arg(accountId);
    // Taken and Changed both come out as GuardFailed; the value put in lost is what tells the
    // caller which of the two it was. The other outcomes leave lost at the None that SaveAccount
    // set.
    switch (saved) {
    case KeyedSave::Saved:
        return { WriteUnit::Outcome::Done, {} };
    case KeyedSave::Taken:
        if (lost)
            *lost = AccountLost::Taken;
        return { WriteUnit::Outcome::GuardFailed,
            TakenElsewhereText(QStringLiteral("The account"), accountId, QString()).trimmed() };
    case KeyedSave::Changed:
        if (lost)
            *lost = AccountLost::Changed;
        return { WriteUnit::Outcome::GuardFailed,
            what
                + QStringLiteral(" was not saved: it was saved or deleted on another station "
                                 "since it was opened. Nothing was written.") };
    case KeyedSave::NotKnown:
        return { WriteUnit::Outcome::NoAnswer, KeyedSaveFailureText(what, version, saved) };
    case KeyedSave::Failed:
        break;
    }
    // Nothing went out; while an earlier save is unanswered, whether that one was written
    // is still not known.
    if (version && version->unanswered)
        return { WriteUnit::Outcome::NoAnswer, KeyedSaveFailureText(what, version, saved) };
    return { WriteUnit::Outcome::Refused, KeyedSaveFailureText(what, nullptr, saved) };
}

} // namespace

WriteTold SaveAccount(
    const AccountFields& a, AccountCardFields& card, AccountLost* lost, KeyedVersion* version)
{
    // Both outputs start empty, so nothing left by an earlier attempt can be read as the result of
    // this one.
    if (lost)
        *lost = AccountLost::None;
    card.vaultError.clear();
    // A new account is only ever inserted, never written over a row of its id: its insert
    // is the test. The card software's vault step needs to know first, so it is not left
    // with an entry of an id another account holds.
    std::optional<bool> exists = false;
    // Without the card software an added account skips the lookup and keeps exists at false; an id
    // already in use then comes back from SaveKeyedRow as Taken.
    if (!a.adding || CardSoftwareEnabled())
        exists = AccountRowExists(a.accountId, false);
    // No answer to the lookup: stop here, before either the vault or the table is touched.
    if (!exists)
        return AccountSaveTold(KeyedSave::Failed, a.accountId, version, lost);
    if (a.adding && *exists)
        return AccountSaveTold(KeyedSave::Taken, a.accountId, version, lost);

    QString vaultId;
    // Has to run before the statement is built, since the reference it returns is one of the
    // stored values.
    if (CardSoftwareEnabled())
        vaultId = SyncCardVault(a, card, *exists);
    // The reference is also blank when the card software is off, so such a save stores "X" as
    // well. The caller gets the stored value back in card.vaultId.
    if (vb::Trim(vaultId).isEmpty())
        vaultId = QStringLiteral("X");
    card.vaultId = vaultId;

    // Only the INSERT uses the whole amount, as a new row has no earlier credit to add to.
    const QString credit = SqlNumber(vb::Val(a.creditText));
    // The credit is money that payments and invoice runs change too: an update adds only
    // the change typed here, and leaves the column alone when nothing was changed.
    const qint64 creditChange = money::CentsOf(a.creditText) - money::CentsOf(a.loadedCreditText);
    // Loaded as 10.00 and typed as 12.50, the change is 250 cents. If a payment has meanwhile
    // brought the stored credit to 15.00, the update makes it 17.50, where writing 12.50 would
    // lose the payment. A Null credit counts as 0, because Null plus an amount stays Null.
    const QString creditUpdate = creditChange == 0
        ? QString()
        : QStringLiteral(
            ", AccountCredit = ROUND(IIf(AccountCredit Is Null, 0, AccountCredit) + %1, 2)")
              .arg(money::SqlLiteral(creditChange));
    QString sql;
    if (*exists) {
        // ActiveYN is not in this list, so saving an inactive account leaves it inactive;
        // SetAccountActive changes that flag. The four card values go through Protect, the other
        // texts through SqlText.
        sql = QStringLiteral("UPDATE Accounts SET LastName = ") + SqlText(a.lastName)
            + QStringLiteral(", FirstName = ") + SqlText(a.firstName)
            + QStringLiteral(", Address = ") + SqlText(a.address) + QStringLiteral(", City = ")
            + SqlText(a.city) + QStringLiteral(", Province = ") + SqlText(a.province)
            + QStringLiteral(", PostalCode = ") + SqlText(a.postalCode)
            + QStringLiteral(", Country = ") + SqlText(a.country) + QStringLiteral(", Telephone = ")
            + SqlText(a.telephone) + QStringLiteral(", Fax = ") + SqlText(a.fax)
            + QStringLiteral(", GratuityPC = ") + SingleNumber(a.gratuityPC)
            + QStringLiteral(", Email = ") + SqlText(a.email)
            + QStringLiteral(", CreditCardType = ") + Protect(a.cardType)
            + QStringLiteral(", CreditCardNumber = ") + Protect(a.cardNumber)
            + QStringLiteral(", CreditCardExpiryMMYY = ") + Protect(a.cardExpiryMMYY)
            + QStringLiteral(", CreditCardName = ") + Protect(a.cardName)
            + QStringLiteral(", AutoSendInvoice = ") + SqlText(a.autoSendInvoice)
            + QStringLiteral(", InvoiceFormat = ") + QString::number(a.invoiceFormat) + creditUpdate
            + QStringLiteral(", UserDefinedRef2 = ") + SqlText(a.suite)
            + QStringLiteral(", UserDefinedRef3 = ") + SqlText(a.attention)
            + QStringLiteral(", UserDefinedAmount2 = ") + QString::number(a.discountPC)
            + QStringLiteral(", UserDefinedAmount3 = ") + QString::number(a.sendReceipts)
            + QStringLiteral(", CCVaultAccountID = ") + SqlText(vaultId)
            + WhereAccount(a.accountId);
    } else {
        // The INSERT names no columns, so these 27 values must stand in table order: last name
        // 2nd, active flag 12th, credit 26th, vault reference 27th. AccountCells reads by the same
        // numbers, so a column added or moved means changing both places, and column 28 for the
        // change count.
        const QStringList values { SqlText(a.accountId), SqlText(a.lastName), SqlText(a.firstName),
            SqlText(a.address), SqlText(a.city), SqlText(a.province), SqlText(a.postalCode),
            SqlText(a.country), SqlText(a.telephone), SqlText(a.fax), SingleNumber(a.gratuityPC),
            QStringLiteral("'Y'"), SqlText(a.email), Protect(a.cardType), Protect(a.cardNumber),
            Protect(a.cardExpiryMMYY), Protect(a.cardName), QStringLiteral("0"),
            QString::number(a.discountPC), QString::number(a.sendReceipts), QStringLiteral("'N/A'"),
            SqlText(a.suite), SqlText(a.attention), SqlText(a.autoSendInvoice),
            QString::number(a.invoiceFormat), credit, SqlText(vaultId) };
        sql = QStringLiteral("INSERT INTO Accounts VALUES (") + values.join(QStringLiteral(", "))
            + QStringLiteral(")");
    }
    const QString where = QStringLiteral("AccountID = ") + SqlText(a.accountId);
    // Only the statement for the case in exists was built, so it is passed for both the update and
    // the insert.
    KeyedSave saved = SaveKeyedRow(*exists, sql, sql, QStringLiteral("Accounts"), where, version);
    // The credit may be all that changed elsewhere, and the update only adds to it. So a refused
    // save is looked at again: when every other cell still equals what the editor loaded, it is
    // tried once more. A difference in any other cell leaves the result at Changed.
    if (saved == KeyedSave::Changed && *exists && version && !a.loadedCells.isEmpty()) {
        QueryResult row;
        GetAccountWithVersion(row, a.accountId);
        // No row gives an empty list, which fails the size test below, so a deleted account stays
        // Changed.
        QStringList stored = row.HasRows() ? AccountCells(row) : QStringList {};
        QStringList loaded = a.loadedCells;
        constexpr int kCreditCell = 18;
        if (stored.size() == loaded.size() && stored.size() > kCreditCell) {
            // The same index goes from both lists, so the remaining cells still line up for the
            // comparison.
            stored.removeAt(kCreditCell);
            loaded.removeAt(kCreditCell);
            if (stored == loaded) {
                // The second try is held to the count that came with the row just compared, so a
                // save from another station after that read is still refused.
                version->loaded = ReadRecordVersion(row.Value(1, 28));
                saved = SaveKeyedRow(true, sql, sql, QStringLiteral("Accounts"), where, version);
            }
        }
    }
    return AccountSaveTold(saved, a.accountId, version, lost);
}

std::optional<QString> StoredAccountCredit(
    const QString& accountId, qint64* version, QStringList* cells)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT AccountID, AccountCredit, ")
            + RecordVersionSql(QStringLiteral("Accounts"), RecordKey(accountId))
            + QStringLiteral(", * FROM Accounts") + WhereAccount(accountId),
        row);
    // Nothing is returned only when the service gave no answer; an account that was not found is
    // not reported that way. The version and cells outputs are then left untouched.
    if (row.IsNoAnswer())
        return std::nullopt;
    if (version)
        *version = ReadRecordVersion(row.Value(1, 3));
    if (cells && row.HasRows())
        *cells = AccountCells(row, 4);
    return row.Value(1, 2);
}

QString StillReferredQuestion(const QString& accountId)
{
    return QStringLiteral("Account ") + accountId
        + QStringLiteral(" still has trips or reservations, so it cannot be deleted. Make it "
                         "inactive instead?");
}

QString DeleteAccountQuestion(const QString& accountId, bool permanent)
{
    // The question says what Yes will do: without the delete option it only inactivates.
    return permanent ? MessageText(316) + QStringLiteral(" ") + accountId + QStringLiteral("?")
                     : QStringLiteral("Make account %1 inactive?").arg(accountId);
}

namespace {

// The delete of the account as listed, in one unit with the guards that no trip or
// reservation names it: one added on another station after the count keeps the account.
AccountDelete DeleteUnreferredAccount(const SeenRow& row)
{
    const QString where = QStringLiteral("AccountID = ") + SqlText(row.keyParts.value(0));
    // Both guards use the key of the listed row, so they test the very account the delete is about
    // to remove.
    const WriteUnit unit = DeleteUnreferred(row,
        { { QStringLiteral("Invoices"), where }, { QStringLiteral("Reservations"), where } });
    if (unit.outcome() == WriteUnit::Outcome::Done)
        return { AccountDelete::Done, {} };
    // A failed guard has two possible causes: the listed row changed, or a trip or reservation
    // names the account. Only the second is told as Referred; the first goes on to the refusal
    // text below.
    if (unit.outcome() == WriteUnit::Outcome::GuardFailed && !unit.seenRowChanged())
        return { AccountDelete::Referred, {} };
    // Changed since it was listed, refused, or not known: in the clerk's words.
    return { AccountDelete::Failed, SeenRowRefusal(unit, row, QStringLiteral("deleted")) };
}

} // namespace

AccountDelete DeleteAccount(const SeenRow& row, bool permanent)
{
    const QString accountId = row.keyParts.value(0);
    if (permanent) {
        // Trips and reservations keep the account's id; deleting the row would hide them,
        // unpaid ones included, from every list that joins the account. Counted first to
        // answer at once; the delete's own guards hold it against one added since.
        const auto trips = Count(
            QStringLiteral("SELECT COUNT(*) AS Cnt FROM Invoices") + WhereAccount(accountId));
        const auto reservations = Count(
            QStringLiteral("SELECT COUNT(*) AS Cnt FROM Reservations") + WhereAccount(accountId));
        // A missing count must not pass for zero, so one unanswered question is enough to stop the
        // delete.
        if (!trips || !reservations)
            return { AccountDelete::Failed,
                OnlineFailureMessage(QStringLiteral("Account %1 was not deleted.").arg(accountId)) };
        if (*trips + *reservations > 0)
            return { AccountDelete::Referred, {} };
        return DeleteUnreferredAccount(row);
    }
    // SetAccountActive takes a row it may write to; working on a copy keeps the listed row as it
    // was for the refusal text.
    SeenRow inactive = row;
    const WriteUnit unit = SetAccountActive(inactive, false);
    if (unit.outcome() == WriteUnit::Outcome::Done)
        return { AccountDelete::Done, {} };
    return { AccountDelete::Failed, SeenRowRefusal(unit, row, QStringLiteral("made inactive")) };
}

// Applies the Luhn check: from the right, every second digit is doubled, 9 is taken off a product
// above 9, and the sum must divide by 10. For "59" that is 9, then 5 x 2 = 10 less 9 = 1, together
// 10, so it passes; "58" gives 9 and fails. Card type and a minimum length are not tested.
bool IsValidCardNumber(const QString& cardNumber)
{
    // Blank passes, so an account without a card can be accepted.
    if (vb::Trim(cardNumber).isEmpty())
        return true;
    QString rest = cardNumber;
    rest.remove(u' ').remove(u'-').remove(u'/');
    if (!vb::IsNumeric(rest) || vb::Trim(rest).isEmpty())
        return false;
    QList<int> digits;
    for (const QChar c : rest)
        if (c >= u'0' && c <= u'9')
            digits.append(c.unicode() - u'0');
    if (digits.isEmpty() || digits.size() > 20)
        return false;
    int sum = digits.last();
    int factor = 2;
    for (qsizetype i = digits.size() - 2; i >= 0; --i) {
        const int product = digits.at(i) * factor;
        sum += product > 9 ? product - 9 : product;
        factor = factor == 2 ? 1 : 2;
    }
    return sum % 10 == 0;
}

QString GetAccountCardDisplay(const QString& accountId)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT AccountID, CCVaultAccountID, CreditCardType FROM Accounts")
            + WhereAccount(accountId),
        gastrQueryResult);
    // An account without a row gives an empty text, which differs from the single space
    // AccountCardDisplayOf returns for no card.
    if (gastrQueryResult.IsNoRows())
        return {};
    return AccountCardDisplayOf(gastrQueryResult.Value(1, 2), gastrQueryResult.Value(1, 3));
}

QString AccountCardDisplayOf(const QString& vaultId, const QString& cardType)
{
    // A reference under 6 characters, such as "X", is not looked up: "####" then tells that a card
    // type of more than 3 characters is stored, and a single space that none is. Longer references
    // go to QueryCardVault, which turns away those of 10 characters or fewer, so the text is empty
    // for lengths 6 to 10.
    if (vaultId.size() < 6)
        return vb::Trim(UnprotectCardText(cardType)).size() > 3 ? QStringLiteral("####")
                                                                : QStringLiteral(" ");
    QString number, expiry, type;
    qint32 handle = 0;
    QueryCardVault(vaultId, number, expiry, type, handle, 1);
    return number;
}

void QueryCardVault(const QString& vaultId, QString& cardNumber, QString& expiryMMYY,
    QString& cardType, qint32& windowHandle, int mode)
{
    if (!CardSoftwareEnabled())
        return;
    const std::shared_ptr<CardTransaction> component = CreateCardTransaction(kXChargeProgId);
    // The local processor's references are longer; shorter ones are not vault entries.
    if (!component || vaultId.size() <= 10)
        return;
    QString prompt = MessageText(317);
    // Mode 1, which AccountCardDisplayOf passes, asks the component not to show progress; other
    // modes do show it.
    bool showProgress = mode != 1;
    QString id = vaultId;
    QString unused8, number, expiryYYMM, type, unused12, error;
    component->XCArchiveVaultQuery(windowHandle, option::CardProcessorConnection(), prompt,
        showProgress, false, id, QStringLiteral(" "), unused8, number, expiryYYMM, type, unused12,
        error);
    // On an error, as on the early returns above, the number, expiry and type keep the caller's
    // values; they are set together or not at all.
    if (!error.isEmpty())
        return;
    // The vault answers with the year first: "2709" becomes "0927", the order SyncCardVault
    // expects in card.expiryMMYY.
    expiryMMYY = vb::Right(expiryYYMM, 2) + vb::Left(expiryYYMM, 2);
    cardNumber = number;
    cardType = type;
}

QUrl MapPageUrl(
    const QString& address, const QString& city, const QString& province, const QString& country)
{
    QString where = address + u',' + city + u',' + province + u',' + country;
    where.remove(u'#').remove(u';');
    QUrl url(installation::Setting(QStringLiteral("MapSite")) + QStringLiteral("default.aspx"));
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a plus sign as it is, and a web server commonly
    // reads that as a space; here it goes out as %2B.
    query.addQueryItem(
        QStringLiteral("where1"), QString::fromLatin1(QUrl::toPercentEncoding(where)));
    url.setQuery(query);
    return url;
}

namespace {

bool OpenMap(const QString& address, const QString& city, const QString& province,
    const QString& country, const QString& airportWord)
{
    // A blank address, or one that is just the airport word in any case, names no street to look
    // up, so no page is opened. ShowMap passes message 134 as that word, ShowAccountMap the fixed
    // "Airport".
    const QString trimmed = vb::Trim(address);
    if (trimmed.isEmpty() || trimmed.compare(airportWord, Qt::CaseInsensitive) == 0)
        return false;
    return launcher::OpenUrl(MapPageUrl(address, city, province, country));
}

} // namespace

bool ShowMap(const QString& address, const QString& city, const QString& province, const QString&,
    const QString& country)
{
    return OpenMap(address, city, province, country, MessageText(134));
}

bool ShowAccountMap(const QString& accountId)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT AccountID, Address, City, Province, PostalCode, Country "
                       "FROM Accounts")
            + WhereAccount(accountId),
        gastrQueryResult);
    // This is a reference to the shared result, not a copy, so no other lookup into it may come
    // before the cells are read.
    const QueryResult& row = gastrQueryResult;
    // No map of nowhere when the address did not come.
    if (row.IsNoAnswer())
        return false;
    return OpenMap(row.Value(1, 2), row.Value(1, 3), row.Value(1, 4), row.Value(1, 6),
        QStringLiteral("Airport"));
}

void SplitCityProvince(const QString& text, QString& first, QString& second)
{
    // Only the first comma splits: "A, B, C" gives "A" and "B, C". Without a comma the whole text
    // is the first part and the second is the base city from the options.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) {
        first = text;
        second = option::BaseCity();
    } else {
        first = text.left(comma);
        second = text.mid(comma + 1);
    }
    first = vb::Trim(first);
    second = vb::Trim(second);
}

void GetPassenger(QueryResult& result, const QString& passengerId)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT * FROM PassPickupLocation WHERE PassengerID = ")
            + SqlText(passengerId),
        result);
}

void GetVendor(QueryResult& result, const QString& vendorId)
{
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT *, ") + RecordVersionSql(QStringLiteral("VendorMaster"), vendorId)
            + QStringLiteral(" FROM VendorMaster WHERE VendorID = ") + SqlText(vendorId),
        result);
}

// Brings a typed name into the form DisplayNameExpression builds in SQL: "Smith,John" becomes
// "Smith, John", and "Smith" becomes "Smith, ", which matches a row with a blank first name.
QString NormalizePassengerName(const QString& name)
{
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0)
        return vb::Trim(name) + QStringLiteral(", ");
    return name.left(comma) + QStringLiteral(", ") + vb::LTrim(name.mid(comma + 1));
}

bool PassengerExists(QString& name, const QString& account)
{
    // The caller's own text is changed as well, found or not, so it can go on to lookups that
    // compare the name exactly as given.
    name = NormalizePassengerName(name);
    QString sql = QStringLiteral("SELECT COUNT(*) AS CNT FROM PassPickupLocation WHERE UCase(")
        + DisplayNameExpression() + QStringLiteral(") = ") + SqlText(name.toUpper());
    const QString trimmedAccount = vb::LTrim(account);
    // A blank account or "N/A" means no particular company, so the passenger is searched for under
    // all of them.
    if (!trimmedAccount.isEmpty() && trimmedAccount != QLatin1String("N/A"))
        sql += QStringLiteral(" AND Company = ") + SqlText(account);
    // An unanswered count reads as "not found" here.
    return Count(sql).value_or(0) > 0;
}

QString GetPassengerNotes(const QString& passengerName)
{
    // The name must already be in the "Last, First" form; unlike PassengerExists, this lookup does
    // not normalise it.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Notes FROM PassPickupLocation WHERE ") + DisplayNameExpression()
            + QStringLiteral(" = ") + SqlText(passengerName)
            + QStringLiteral(" AND Trim(Notes) <> ''"),
        gastrQueryResult);
    const QString notes = gastrQueryResult.Value(1, 1);
    if (vb::Trim(notes).isEmpty())
        return {};
    return passengerName + QStringLiteral(": ") + notes + QStringLiteral("; ");
}

void FillPassengerDetails(const QString& name, QLineEdit* employeeId, QLineEdit* costCentre,
    QLineEdit* phone, QLineEdit* rate, QLineEdit* toll)
{
    // PassengerID first: a passenger without a phone is still a row.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT PassengerID, Telephone, UserDefinedRef7, UserDefinedRef8, "
                       "UserDefinedRef1, UserDefinedRef2 FROM PassPickupLocation WHERE ")
            + DisplayNameExpression() + QStringLiteral(" = ") + SqlText(name),
        gastrQueryResult);
    if (gastrQueryResult.IsNoRows())
        return;
    // A null box is skipped, so a form can leave out fields it lacks. Equal text is not set again,
    // since setText would move the cursor and clear the undo history.
    const auto fill = [](QLineEdit* box, const QString& text) {
        if (box && box->text() != text)
            box->setText(text);
    };
    fill(phone, gastrQueryResult.Value(1, 2));
    fill(employeeId, gastrQueryResult.Value(1, 3));
    fill(costCentre, gastrQueryResult.Value(1, 4));
    fill(rate, gastrQueryResult.Value(1, 5));
    fill(toll, gastrQueryResult.Value(1, 6));
}

QString PickAccount()
{
    // The list never empties the hand-over: an earlier pick must not count as this one.
    gstrAccountID.clear();
    // The list hands its choice over through gstrAccountID, so an empty return means that nothing
    // was picked.
    ShowWindow(QStringLiteral("frmAccounts"), ShowMode::Modal);
    return gstrAccountID;
}

WriteTold TakeBackUnsavedAccountRows(const QString& accountId, const QList<SeenRow>& rows)
{
    // The guard expects 0 rows: once an account of that id is stored, the added rows belong to it
    // and must stay. Guard and deletes share one unit, so the check covers every row in the list.
    WriteUnit unit;
    unit.guard(QStringLiteral("SELECT AccountID FROM Accounts WHERE AccountID = %1")
                   .arg(SqlText(accountId)),
        0, QStringLiteral("an account %1 is stored now").arg(accountId));
    for (const SeenRow& row : rows)
        unit.deleteSeen(row);
    unit.commitOrAsk();
    QStringList names;
    for (const SeenRow& row : rows)
        names << row.what;
    return TellWrite(unit,
        QStringLiteral("what was added for the unsaved account %1 (%2)")
            .arg(accountId, names.join(QStringLiteral(", "))),
        QStringLiteral("taken back"));
}

// Changes the flag and no other field of the account. The result is in the returned unit, which
// DeleteAccount checks for Done before it reports success.
WriteUnit SetAccountActive(SeenRow& row, bool active)
{
    return UpdateListedRow(
        row, QStringLiteral("ActiveYN = '%1'").arg(active ? QLatin1Char('Y') : QLatin1Char('N')));
}

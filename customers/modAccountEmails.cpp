/*
 * Builds the SQL for an account's e-mail recipients and runs the save, delete and lost-save steps
 * on them. A save counts the rows of the account and address, then hands SaveKeyedRow an update
 * and an insert to choose from. The count, the update and the keyed save share one key condition,
 * so the row that was counted is the row that is written. The load and list statements add the
 * row's change count, which later saves and deletes compare.
 */
#include "modAccountEmails.h"

#include "globals.h"
#include "keyedsave.h"
#include "modTQOnline.h"
#include "sqltext.h"
#include "vbruntime.h"
#include "writeunit.h"

namespace {

// Both sides are upper-cased, so an address retyped in another case finds its row and leads to an
// update, not a second row. There is no WHERE here, since SaveKeyedRow is given the bare
// condition.
QString SameKey(const QString& accountId, const QString& address)
{
    return QStringLiteral("AccountID = ") + SqlText(accountId)
        + QStringLiteral(" AND UCASE(EmailAddress) = ") + SqlText(vb::UCase(address));
}

QString SameRow(const QString& accountId, const QString& address)
{
    return QStringLiteral(" WHERE ") + SameKey(accountId, address);
}

} // namespace

// The change count must stay column 4: AccountEmailLostSave reads it by that number.
QString AccountEmailLoadSQL(const QString& accountId, const QString& address)
{
    return QStringLiteral("SELECT EmailAddress, Name, AccountID, ")
        + RecordVersionOfSql(QStringLiteral("AccountEmails"),
            QStringLiteral("AccountEmails.AccountID & '|' & AccountEmails.EmailAddress"))
        + QStringLiteral(" FROM AccountEmails WHERE EmailAddress = ") + SqlText(address)
        + QStringLiteral(" AND AccountID = ") + SqlText(accountId);
}

QString AccountEmailCountSQL(const QString& accountId, const QString& address)
{
    return QStringLiteral("SELECT COUNT(*) FROM AccountEmails") + SameRow(accountId, address);
}

// Sets the address as well as the name, so a change of case alone is stored.
QString AccountEmailUpdateSQL(const QString& accountId, const QString& address, const QString& name)
{
    return QStringLiteral("UPDATE AccountEmails SET EmailAddress = ") + SqlText(address)
        + QStringLiteral(", Name = ") + SqlText(name) + SameRow(accountId, address);
}

QString AccountEmailInsertSQL(const QString& accountId, const QString& address, const QString& name)
{
    return QStringLiteral("INSERT INTO AccountEmails (AccountID, EmailAddress, Name, "
                          "UserDefinedRef1, UserDefinedRef2, UserDefinedRef3) VALUES (")
        + SqlText(accountId) + QStringLiteral(", ") + SqlText(address) + QStringLiteral(", ")
        + SqlText(name) + QStringLiteral(", ' ', ' ', ' ')");
}

// Keep AccountID and the change count at columns 3 and 4; deleting a listed row relies on them.
QString AccountEmailsListSQL(const QString& accountId)
{
    return QStringLiteral("SELECT EmailAddress as [Email], Name as Recipient, AccountID, ")
        + RecordVersionOfSql(QStringLiteral("AccountEmails"),
            QStringLiteral("AccountEmails.AccountID & '|' & AccountEmails.EmailAddress"))
        + QStringLiteral(" FROM AccountEmails WHERE EmailAddress > '_' AND AccountID = ")
        + SqlText(vb::LTrim(accountId)) + QStringLiteral(" ORDER BY Name");
}

LostSave AccountEmailLostSave(
    const QString& accountId, const QString& loadedAddress, const QString& loadedName)
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID, AccountEmailLoadSQL(accountId, loadedAddress), row);
    // The captions, the loaded values and the lambda's columns 1 and 2 must keep the same order.
    return LostSaveOfRow(QStringLiteral("The recipient %1").arg(loadedAddress),
        { QStringLiteral("E-mail"), QStringLiteral("Name") }, { loadedAddress, loadedName }, row,
        [](const QueryResult& r) { return QStringList { r.Value(1, 1), r.Value(1, 2) }; }, 4);
}

KeyedSave SaveAccountEmail(
    const QString& accountId, const QString& address, const QString& name, KeyedVersion* version)
{
    QueryResult count;
    GetOnlineRecords(gstrCompanyID, AccountEmailCountSQL(accountId, address), count);
    // Without an answer the row may well exist; an insert could double it.
    if (LastOnlineStatus() != OnlineStatus::Done || count.IsNoRows())
        return KeyedSave::Failed;
    return SaveKeyedRow(vb::Val(count.Value(1, 1)) != 0,
        AccountEmailUpdateSQL(accountId, address, name),
        AccountEmailInsertSQL(accountId, address, name), QStringLiteral("AccountEmails"),
        SameKey(accountId, address), version);
}

SeenRowAction DeleteAccountEmail(const SeenRow& row)
{
    return DeleteListedRow(row);
}

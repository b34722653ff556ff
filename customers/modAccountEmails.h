#pragma once
// The further e-mail recipients of an account (AccountEmails): one row per account and
// address, the address compared without regard to case. Texts go in as typed; the
// statements quote them.
#include "keyedsave.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "seenrow.h"

#include <QString>

// The row of that account with that address, for the recipient editor: EmailAddress, Name,
// AccountID and the row's change count.
QString AccountEmailLoadSQL(const QString& accountId, const QString& address);
QString AccountEmailCountSQL(const QString& accountId, const QString& address);
QString AccountEmailUpdateSQL(
    const QString& accountId, const QString& address, const QString& name);
QString AccountEmailInsertSQL(
    const QString& accountId, const QString& address, const QString& name);
// The account editor's list: Email and Recipient by name, blank addresses left out.
QString AccountEmailsListSQL(const QString& accountId);

// Updates the account's row of that address (case aside) with the address as typed and
// the name, or inserts one. Failed, writing nothing, when the count was not answered, and
// when the write was not answered OK; Taken when another station stored the address between
// the count and the insert (nothing written).
// With version (the count the editor loaded, KeyedVersion of "AccountEmails"): Changed when
// the recipient was saved or deleted on another station since.
KeyedSave SaveAccountEmail(const QString& accountId, const QString& address, const QString& name,
    KeyedVersion* version = nullptr);
// After Changed: the recipient read again, told against the address and name loaded.
LostSave AccountEmailLostSave(
    const QString& accountId, const QString& loadedAddress, const QString& loadedName);
// Deletes the recipient as the account's list showed it (AccountEmailsListSQL's columns 3
// and 4: its account and count): saved or deleted elsewhere since, nothing is deleted.
SeenRowAction DeleteAccountEmail(const SeenRow& row);

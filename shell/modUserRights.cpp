/*
 * Turns the rows of Menus and UserSecurity into a set of denied entry keys, and writes users and
 * their rights back. At login ApplyUserRights reads the user's flags through UserPairs, matches
 * their captions against two fixed tables and adds the denied keys to one process-wide set, which
 * UserMayOpen then consults. The same keys are the object names of the main window's actions, so a
 * denied command can also be disabled there. The writing functions each fill one WriteUnit, whose
 * guards state how many rows a statement must find or change before the rest may stand.
 */
#include "modUserRights.h"

#include "commandregistry.h"
#include "frmAddUser.h"
#include "frmMenus.h"
#include "frmModifyNN.h"
#include "globals.h"
#include "modLogin.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "sqltext.h"
#include "vbruntime.h"
#include "unitwords.h"
#include "windowregistry.h"
#include "writeunit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMap>
#include <QMenu>
#include <optional>

namespace {

// Holds the installed runner for the whole process. As a local static it is built at the first
// call, so it does not depend on the order in which source files are initialised.
ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
}

// The one set of denied keys shared by ApplyUserRights, UserMayOpen and ClearUserRights. Empty
// means that nothing is denied.
QSet<QString>& Denied()
{
    static QSet<QString> denied;
    return denied;
}

// Ties an action's object name to the caption stored in the catalogue. The caption is compared
// exactly, case and dashes included, so changing either text here breaks the match, and a denial
// for that entry no longer takes effect.
struct CatalogueEntry {
    const char* key;
    const char* caption; // the English caption: the catalogue's name of the entry
};

// Top-level entries, matched against MenuLevel1: the toolbar's buttons (placeholders have
// nothing to open) and the two top-level menus that the catalogue names.
const CatalogueEntry kTopLevel[] = {
    { "Toolbar1_1", "Reservations" },
    { "Toolbar1_2", "Trip History" },
    { "Toolbar1_3", "Print Invoice" },
    { "Toolbar1_5", "Customers" },
    { "Toolbar1_6", "Drivers/Vend" },
    { "Toolbar1_7", "Address Bk" },
    { "Toolbar1_8", "Misc Maint" },
    { "Toolbar1_9", "Fleet" },
    { "Toolbar1_10", "Availability" },
    { "Toolbar1_12", "A/R" },
    { "Toolbar1_13", "A/P" },
    { "Toolbar1_14", "Reports" },
    { "Toolbar1_16", "Exit" },
    { "mnuLanguage", "Language" },
    { "mnuGPS", "Track Drivers by GPS" },
};

// Item entries, matched against MenuLevel2: the drop-down entries of "A/R", "Misc Maint"
// and "Reports" (those of "Address Bk" and "A/P" are never restricted), then the menu items.
const CatalogueEntry kItems[] = {
    { "Toolbar1_12_1", "Process Customer Payment" },
    { "Toolbar1_12_2", "Create Payments" },
    { "Toolbar1_12_3", "Cancel Invoice" },
    { "Toolbar1_12_4", "Re-Print Invoice" },
    { "Toolbar1_12_5", "Re-Send Invoice" },
    { "Toolbar1_12_6", "View Invoice" },
    { "Toolbar1_8_1", "Rates" },
    { "Toolbar1_8_2", "Fleet" },
    { "Toolbar1_8_3", "Airlines" },
    { "Toolbar1_8_4", "Vehicle Classes" },
    { "Toolbar1_14_1", "--- General ---" },
    { "Toolbar1_14_2", "Revenue" },
    { "Toolbar1_14_3", "Farm-out / Driver Services" },
    { "Toolbar1_14_4", "Reservations History" },
    { "Toolbar1_14_6", "--- Accounts Receivable ---" },
    { "Toolbar1_14_7", "AR Aging By Customer" },
    { "Toolbar1_14_9", "--- Miscellaneous --" },
    { "Toolbar1_14_10", "Review Failed Emails" },
    { "Toolbar1_14_11", "System Messages" },
    { "Toolbar1_14_12", "Vehicle and Service Info" },
    { "Toolbar1_14_13", "Vehicle Expenses" },
    { "Toolbar1_14_14", "Driver / Vendor Info" },
    { "mnuOptionsPreferences", "Preferences" },
    { "mnuOptionsEInvoiceSetup", "e-Invoice Server Setup" },
    { "mnuOptionsPellmark", "Pellmark Setup" },
    { "mnuOptionsConfigWiz", "Run Configuration Wizard" },
    { "mnuOptionsRemote", "Launch Remote Support" },
    { "mnuOptionsCheckupdates", "Check For Updates" },
    { "mnuOptionsInboxer", "Web Reservation Integration Setup" },
    { "mnuOptionsSecurity", "User Security" },
    { "mnuOptionsPassword", "Change Password" },
    { "mnuDatabaseBackup", "Database Backup" },
    { "mnuDatabaseRestore", "Database Restore" },
    { "mnuDatabasePurge", "Purge Historical Data" },
    { "mnuDatabaseModifyInvoice", "Modify Next Invoice Number" },
    { "mnuDatabaseModifyAccountID", "Modify Next Account ID Number" },
    { "mnuSupportSendfiles", "Send Support Files" },
    { "mnuOptionsGPS", "Assign GPS Devices to Drivers" },
    { "mnuLanguage", "Language" },
    { "mnuGPS", "Track Drivers by GPS" },
};

// Adds to out the key of each entry whose caption a pair denies. N is deduced from the table, so
// both tables fit without a length being passed. The search goes on after a match, so entries
// sharing a caption would all be denied; a caption in no entry is ignored. Top-level names and
// items need separate calls because "Fleet" stands in both tables with different keys.
template <std::size_t N>
void Deny(const CatalogueEntry (&entries)[N], const QList<RightsPair>& pairs, QSet<QString>& out)
{
    for (const RightsPair& pair : pairs) {
        if (pair.flag != u"N")
            continue;
        for (const CatalogueEntry& entry : entries) {
            if (pair.name.trimmed() == QLatin1String(entry.caption))
                out.insert(QString::fromLatin1(entry.key));
        }
    }
}

// The user's flag for every catalogue entry of one level: the user's row, or the entry's
// default while the user has none.
// Every entry of one level, for rights that could not be read.
template <std::size_t N> void DenyAll(const CatalogueEntry (&entries)[N], QSet<QString>& out)
{
    for (const CatalogueEntry& entry : entries)
        out.insert(QString::fromLatin1(entry.key));
}

// Nothing when the service did not answer.
std::optional<QList<RightsPair>> UserPairs(
    const QString& user, const QString& levelCondition, bool topLevel)
{
    QueryResult rows;
    // The user's condition sits in the join and not in WHERE, so a catalogue entry without a row
    // for this user is still returned, with a null AccessYN that IIf replaces by DefaultAccessYN.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Menus.MenuLevel1, Menus.MenuLevel2, "
                       "IIf(IsNull(UserSecurity.AccessYN), Menus.DefaultAccessYN, "
                       "UserSecurity.AccessYN) AS Flag FROM Menus LEFT JOIN UserSecurity ON "
                       "(Menus.MenuID = UserSecurity.MenuID AND UserSecurity.UserID = %1) "
                       "WHERE %2 ORDER BY Menus.MenuID")
            .arg(SqlText(user), levelCondition),
        rows);
    QList<RightsPair> pairs;
    // No answer and no rows must stay apart: the caller denies everything on nullopt, but nothing
    // on an empty list.
    if (rows.IsNoAnswer())
        return std::nullopt;
    if (!rows.HasRows())
        return pairs;
    // Rows and columns count from 1: column 1 is MenuLevel1, 2 is MenuLevel2 and 3 the flag.
    for (int row = 1; row <= rows.Rows(); ++row)
        pairs.append({ rows.Value(row, topLevel ? 1 : 2), rows.Value(row, 3) });
    return pairs;
}

} // namespace

void SetModalRunner(ModalRunner runner)
{
    Runner() = std::move(runner);
}

// An installed runner takes precedence over the platform check, so an offscreen run with a runner
// still handles the dialog and returns true. True says that the dialog was shown or handed over,
// not that it was accepted; the caller reads the result from the dialog itself.
bool RunModal(QDialog& dialog)
{
    if (Runner()) {
        Runner()(dialog);
        return true;
    }
    if (QGuiApplication::platformName() == u"offscreen")
        return false;
    dialog.exec();
    return true;
}

void checkADMIN()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT count(*) as CNT FROM UserMaster WHERE UserID = 'ADMIN'"), rows);
    // Any count other than 0 means that the administrator exists, and the login can go on without
    // a question.
    if (rows.IsNoRows() || rows.IsRowLimit() || vb::Val(rows.Value(1, 1)) != 0)
        return;
    MsgBox(MessageText(239), vbOKOnly);
    frmAddUser dialog(QApplication::activeWindow());
    dialog.SetUser(QStringLiteral("ADMIN"), true);
    RunModal(dialog);
}

// Must give the same text as the keys in kTopLevel: button 12 gives "Toolbar1_12", the entry for
// "A/R".
QString ToolbarKey(int button)
{
    return QStringLiteral("Toolbar1_%1").arg(button);
}

// Must give the same text as the keys in kItems: button 8 and entry 3 give "Toolbar1_8_3", the
// entry for "Airlines".
QString DropDownKey(int button, int entry)
{
    return QStringLiteral("Toolbar1_%1_%2").arg(button).arg(entry);
}

// Works on the pairs alone, without a query or a window. "Language" and "Track Drivers by GPS"
// stand in both tables under the same key, so a denial at either level is enough for them.
QSet<QString> DeniedEntries(const QList<RightsPair>& topLevel, const QList<RightsPair>& items)
{
    QSet<QString> denied;
    Deny(kTopLevel, topLevel, denied);
    Deny(kItems, items, denied);
    return denied;
}

// Reads both levels before deciding anything, records the denied keys and only then touches the
// window. Without a main window the denials are still recorded, so UserMayOpen already answers by
// them.
void ApplyUserRights(QWidget* mainWindow)
{
    const auto topLevel = UserPairs(gstrUserID, QStringLiteral("Menus.MenuLevel2 <= '_'"), true);
    const auto items = UserPairs(gstrUserID, QStringLiteral("Menus.MenuLevel2 > '_'"), false);
    QSet<QString> denied;
    // Both reads must succeed. If just one fails, the flags of the other are dropped too and every
    // key of both tables is denied.
    if (topLevel && items) {
        denied = DeniedEntries(*topLevel, *items);
    } else {
        // Rights that could not be read are not granted.
        DenyAll(kTopLevel, denied);
        DenyAll(kItems, denied);
        MsgBox(QStringLiteral("The rights of %1 could not be read: %2. Every restricted entry "
                              "stays closed until the next start.")
                   .arg(gstrUserID, OnlineFailureReason()),
            vbOKOnly | vbExclamation, MessageText(21));
    }
    // The keys are added to those already there and replace nothing. Applying rights for a second
    // user therefore keeps the first user's denials unless ClearUserRights runs in between.
    Denied().unite(denied);
    if (!mainWindow)
        return;
    for (const QString& key : denied) {
        // A key without an action in the window is skipped here but stays in the shared set, so
        // UserMayOpen still refuses it.
        if (auto* action = mainWindow->findChild<QAction*>(key))
            action->setEnabled(false);
    }
}

bool UserMayOpen(const QString& entryKey)
{
    return !Denied().contains(entryKey);
}

// Empties the shared set only; actions that ApplyUserRights disabled stay disabled.
void ClearUserRights()
{
    Denied().clear();
}

// Finds the window by its object name, so renaming "mdiMainMenu" would leave every caller with a
// null pointer.
QWidget* ProgramMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"mdiMainMenu")
            return widget;
    }
    return nullptr;
}

// Follows a catalogue row to its key and from there to the action. A blank level2 marks a
// top-level row, whose caption is level1; otherwise level2 is the caption and level1 plays no
// part.
bool RightsEntryOffered(const QString& level1, const QString& level2, const QWidget* mainWindow)
{
    if (!mainWindow)
        return true;
    const bool topLevel = level2.trimmed().isEmpty();
    const QString caption = (topLevel ? level1 : level2).trimmed();
    // The return type is written out because entry.key and nullptr would otherwise be deduced as
    // different types. The generic parameter keeps the length of each table.
    const auto find = [&](const auto& entries) -> const char* {
        for (const CatalogueEntry& entry : entries) {
            if (caption == QLatin1String(entry.caption))
                return entry.key;
        }
        return nullptr;
    };
    const char* key = topLevel ? find(kTopLevel) : find(kItems);
    const QAction* action
        = key ? mainWindow->findChild<QAction*>(QString::fromLatin1(key)) : nullptr;
    if (!action)
        return true;
    // An action can be visible itself while the menu holding it is hidden, so both are checked.
    // When the parent is not a QMenu, the action's own visibility decides.
    const auto* menu = qobject_cast<const QMenu*>(action->parent());
    return action->isVisible() && !(menu && !menu->menuAction()->isVisible());
}

// Queues three guards, then the delete, then one insert for each entry, and commits them together.
// Only a failure of the two guards on the rights gives Changed; a deleted user or any other
// failure gives NotSaved. error may be null and is left untouched on Saved.
RightsSave SaveUserRightRows(const QString& user, const UserRightsAsRead& read,
    const QList<qint16>& menuIds, const QList<bool>& marked, QString* error)
{
    WriteUnit unit;
    unit.guard(QStringLiteral("SELECT UserID FROM UserMaster WHERE UserID = ") + SqlText(user), 1,
        QStringLiteral("user %1 was deleted on another station").arg(user));
    // The rows as read: as many, and none of the catalogue's other than read.
    const QString rights = QStringLiteral("the rights of user %1 as read").arg(user);
    // Catches rows added or removed since the read, including rows of menus that are no longer in
    // the catalogue. The number returned is compared with failedGuard() after the commit.
    const int countGuard = unit.guard(
        QStringLiteral("SELECT MenuID FROM UserSecurity WHERE UserID = ") + SqlText(user),
        read.rows, rights);
    // Grouping by flag keeps the statement short: 3 and 7 stored as Y and 5 as N give two
    // conditions, one for N with (5) and one for Y with (3, 7).
    QMap<QString, QStringList> byFlag;
    for (auto it = read.stored.cbegin(); it != read.stored.cend(); ++it)
        byFlag[it.value()] << QString::number(it.key());
    QStringList asRead;
    // Nz turns a null flag into a comparable value. A plain comparison with null would be neither
    // true nor false, and NOT would then pass over the row.
    for (auto it = byFlag.cbegin(); it != byFlag.cend(); ++it)
        asRead << QStringLiteral("(Nz(AccessYN) = %1 AND MenuID IN (%2))")
                      .arg(SqlText(it.key()), it.value().join(QStringLiteral(", ")));
    // Looks for catalogue rows that differ from what was read and expects none. If menu 3 was read
    // as Y and is now N, the row fits no condition, is found and fails the guard. With nothing
    // read the NOT part is left out, so any catalogue row of the user counts as a change. The
    // count guard alone would miss a changed flag, since the number of rows stays the same.
    const int rowsGuard = unit.guard(
        QStringLiteral("SELECT MenuID FROM UserSecurity WHERE UserID = ") + SqlText(user)
            + QStringLiteral(" AND MenuID IN (SELECT MenuID FROM Menus)")
            + (asRead.isEmpty() ? QString()
                                : QStringLiteral(" AND NOT (") + asRead.join(QStringLiteral(" OR "))
                        + QLatin1Char(')')),
        0, rights);
    // Only the entries the window offered are written: a right of a command this program
    // hides stays as stored; a row of a menu the catalogue no longer has goes.
    QStringList offered;
    for (const qint16 id : menuIds)
        offered << QString::number(id);
    // Must come before the inserts, or the new rows would be deleted with the old. With no offered
    // entries the IN part is left out, as an empty list is not valid SQL.
    unit.add(QStringLiteral("DELETE FROM UserSecurity WHERE UserID = ") + SqlText(user)
        + QStringLiteral(" AND (MenuID NOT IN (SELECT MenuID FROM Menus)")
        + (offered.isEmpty() ? QString()
                             : QStringLiteral(" OR MenuID IN (") + offered.join(QStringLiteral(", "))
                    + QLatin1Char(')'))
        + QLatin1Char(')'));
    // The mark at an index belongs to the menu id at the same index, so both lists must have the
    // same length: the delete above covers every id, but only an id with a mark gets a new row.
    // The insert names no columns and relies on the order UserID, MenuID, AccessYN.
    for (qsizetype i = 0; i < menuIds.size() && i < marked.size(); ++i)
        unit.add(QStringLiteral("INSERT INTO UserSecurity VALUES (%1, %2, %3)")
                     .arg(SqlText(user))
                     .arg(menuIds[i])
                     .arg(marked[i] ? QStringLiteral("'Y'") : QStringLiteral("'N'")));
    const QString what = QStringLiteral("the change to the rights of user %1").arg(user);
    const WriteUnit::Outcome outcome = unit.commitOrAsk();
    if (outcome == WriteUnit::Outcome::Done)
        return RightsSave::Saved;
    const bool changed = outcome == WriteUnit::Outcome::GuardFailed
        && (unit.failedGuard() == countGuard || unit.failedGuard() == rowsGuard);
    if (error)
        *error = changed
            ? QStringLiteral("The rights of user %1 were not saved: another station changed them "
                             "since this window read them. Nothing was written.")
                  .arg(user)
            : UnitOutcomeText(unit, what, QStringLiteral("saved"));
    return changed ? RightsSave::Changed : RightsSave::NotSaved;
}

WriteTold DeleteUserWithRights(const QString& user, const QString& listedPassword)
{
    // The delete of the user is itself the guard: it must remove exactly one row. If the id or the
    // password no longer matches, it removes none, and the rights are not deleted either.
    WriteUnit unit;
    unit.guard(QStringLiteral("DELETE FROM UserMaster WHERE UserID = %1 AND Password = %2")
                   .arg(SqlText(user), SqlText(listedPassword)),
        1, QStringLiteral("deleted, made again or given another password since the list was read"));
    unit.add(QStringLiteral("DELETE FROM UserSecurity WHERE UserID = ") + SqlText(user));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("user %1").arg(user), QStringLiteral("deleted"));
}

WriteTold AddUserWithoutRights(const QString& user, const QString& storedPassword)
{
    WriteUnit unit;
    // The insert runs only where the id is missing, so an existing user gives 0 rows instead of 1
    // and fails the guard.
    unit.guard(SqlInsertIfMissing(QStringLiteral("INSERT INTO UserMaster VALUES (%1, %2, ' ', ' ', ' ')")
                                      .arg(SqlText(user), SqlText(storedPassword)),
                   QStringLiteral("UserMaster"), QStringLiteral("UserID = ") + SqlText(user)),
        1, QStringLiteral("another station added a user %1 first").arg(user));
    // Rights left under the same id, from a user stored earlier, would otherwise pass to the new
    // one or stand beside the new rows.
    unit.add(QStringLiteral("DELETE FROM UserSecurity WHERE UserID = ") + SqlText(user));
    // The administrator keeps every right.
    if (user != u"ADMIN")
        unit.add(QStringLiteral("INSERT INTO UserSecurity (UserID, MenuID, AccessYN) SELECT %1, "
                                "MenuID, 'N' FROM Menus")
                     .arg(SqlText(user)));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("user %1").arg(user), QStringLiteral("added"));
}

WriteTold ChangeUserPassword(const QString& user, const QString& storedPassword)
{
    WriteUnit unit;
    // The update doubles as the check that the user exists: without a row to change, the count is
    // 0 and the guard fails.
    unit.guard(QStringLiteral("UPDATE UserMaster SET Password = %1 WHERE UserID = %2")
                   .arg(SqlText(storedPassword), SqlText(user)),
        1, QStringLiteral("user %1 was deleted on another station").arg(user));
    unit.commitOrAsk();
    return TellWrite(
        unit, QStringLiteral("the password of user %1").arg(user), QStringLiteral("changed"));
}

// Other code compares ids exactly, as with "ADMIN" in AddUserWithoutRights, so " admin " has to
// become "ADMIN" before it gets there.
QString NormalizedUserId(const QString& typed)
{
    return typed.trimmed().toUpper();
}

// Each window name gets a factory that creates a new window per call. The commands ignore their
// arguments, and "checkADMIN" and "ApplyUserRights" return an empty QVariant.
void RegisterUserWindows()
{
    RegisterWindow(QStringLiteral("frmMenus"), [] { return new frmMenus; });
    RegisterWindow(QStringLiteral("frmAddUser"), [] { return new frmAddUser; });
    RegisterWindow(QStringLiteral("frmModifyNN"), [] { return new frmModifyNN; });
    RegisterCommand(QStringLiteral("checkADMIN"), [](const QVariantList&) {
        checkADMIN();
        return QVariant();
    });
    RegisterCommand(
        QStringLiteral("LoginUser"), [](const QVariantList&) { return QVariant(LoginUser()); });
    // The main window is looked up when the command runs, so it need not exist yet at
    // registration.
    RegisterCommand(QStringLiteral("ApplyUserRights"), [](const QVariantList&) {
        ApplyUserRights(ProgramMainWindow());
        return QVariant();
    });
}

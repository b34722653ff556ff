#pragma once
#include "unitwords.h"
// Users and their menu rights: the administrator check before every login, the rights of
// the logged-in user applied to the main window, and the one check that every way of
// opening a window asks (menu, toolbar, overview, start window).
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// The modal windows of the login and the users window are shown through here: exec() in
// the program. A test installs a runner that fills in the dialog and closes it; without one
// an offscreen run has nobody to answer, so the window counts as closed unanswered and no
// run ever waits on a modal loop. An empty function restores exec().
using ModalRunner = std::function<void(QDialog& dialog)>;
void SetModalRunner(ModalRunner runner);
// False when nobody could answer the window (offscreen without a runner).
bool RunModal(QDialog& dialog);

// Asks for the administrator to be created when UserMaster has no ADMIN row.
void checkADMIN();

// Entry keys are the object names of the main window's commands, the same in every
// language: "Toolbar1_<button>", "Toolbar1_<button>_<entry>", and menu items such as
// "mnuOptionsPreferences", "mnuLanguage", "mnuGPS".
QString ToolbarKey(int button);
QString DropDownKey(int button, int entry);

// One catalogue row of a user: its English caption (MenuLevel1 for a top-level entry,
// MenuLevel2 for an item) and the user's flag.
struct RightsPair {
    QString name;
    QString flag;
};
// The entry keys that the pairs deny ('N' only; every other flag leaves an entry alone).
QSet<QString> DeniedEntries(const QList<RightsPair>& topLevel, const QList<RightsPair>& items);

// Reads gstrUserID's rights and disables the denied commands of the main window. Only
// disables; a user without rights rows gets the catalogue's defaults.
void ApplyUserRights(QWidget* mainWindow);
// False when the rights applied at login deny the entry; true before any were applied.
bool UserMayOpen(const QString& entryKey);
// Forgets the applied rights (a test's next login).
void ClearUserRights();

// The main window of the program (found by name), or none.
QWidget* ProgramMainWindow();
// Whether the users window offers the catalogue row: not when it names a command the main
// window hides (the command or its menu hidden). Rows of no known command are offered, and
// all without a main window.
bool RightsEntryOffered(const QString& level1, const QString& level2, const QWidget* mainWindow);

// A user's rights as the users window read them: the stored flag of each catalogue entry
// that has a row of the user (an entry without one shows its default), and how many rows
// the user had in all.
struct UserRightsAsRead {
    QHash<qint16, QString> stored; // MenuID -> AccessYN as stored
    int rows = 0;
};

enum class RightsSave {
    Saved,
    Changed, // another station changed the user's rights since they were read: nothing written
    NotSaved, // refused or not known (error says which)
};

// The users window's writes, each one unit: a user's rights (one row per menu id, the
// flag of the same index) replace the rows before, only while the user is still there and
// its rights are as read, so a right given meanwhile on another station is never taken back
// unseen; a user deleted goes with its rights. Other than Saved, the clerk's words in error.
RightsSave SaveUserRightRows(const QString& user, const UserRightsAsRead& read,
    const QList<qint16>& menuIds, const QList<bool>& marked, QString* error);
// The user as the list read it (its stored password, never shown, tells the row: a user
// deleted and made again, or given another password, since is another row): deleted with its
// rights, else nothing written and told.
WriteTold DeleteUserWithRights(const QString& user, const QString& listedPassword);
// A new user with its stored password and a row 'N' for every catalogue entry, so that
// nobody has a right before the administrator gives it (ADMIN gets no rows: every right).
// Only where no user of the id is stored: one added meanwhile on another station is told.
WriteTold AddUserWithoutRights(const QString& user, const QString& storedPassword);
// Sets the stored password of a user who exists (guarded: one row).
WriteTold ChangeUserPassword(const QString& user, const QString& storedPassword);

// A user id as typed, as it is stored and looked up: without the blanks around it, in
// capitals. The login and the users window both read typed ids through it.
QString NormalizedUserId(const QString& typed);

// The windows frmMenus, frmAddUser and frmModifyNN and the commands "checkADMIN",
// "LoginUser" and "ApplyUserRights" (which finds the main window by name), by name.
void RegisterUserWindows();

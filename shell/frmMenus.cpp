#include "frmMenus.h"

#include "frmAddUser.h"
#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "msgbox.h"
#include "sqltext.h"
#include "translateform.h"
#include "vbruntime.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <utility>

namespace {

void ShowNotSaved(const QString& why)
{
    MsgBox(why, vbOKOnly | vbCritical, MessageText(21));
}

} // namespace

QString RightsEntryText(const QString& level1, const QString& level2)
{
    QString rest = level2;
    while (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    if (rest.isEmpty())
        return level1;
    return level1 + QStringLiteral(" | ") + level2;
}

frmMenus::frmMenus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMenus"));
    setWindowTitle(QStringLiteral("User Security"));
    auto* grid = new QGridLayout(this);
    auto* userLabel = new QLabel(QStringLiteral("User ID"), this);
    userLabel->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    auto* rightsLabel = new QLabel(QStringLiteral("Access Rights"), this);
    rightsLabel->setObjectName(QStringLiteral("Label2"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(rightsLabel, 1, 0, 1, 2);
    grid->addWidget(List1, 2, 0, 1, 2);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdAccept = button("cmdAccept", QStringLiteral("Accept"));
    cmdAddUser = button("cmdAddUser", QStringLiteral("Add User"));
    Command1 = button("Command1", QStringLiteral("Edit User"));
    cmdDeleteUser = button("cmdDeleteUser", QStringLiteral("Delete User"));
    cmdCancel = button("cmdCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { cmdAccept, cmdAddUser, Command1, cmdDeleteUser, cmdCancel })
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(Combo1, &QComboBox::activated, this, &frmMenus::SelectUser);
    connect(cmdAccept, &QPushButton::clicked, this, &frmMenus::cmdAccept_Click);
    connect(cmdAddUser, &QPushButton::clicked, this, &frmMenus::cmdAddUser_Click);
    connect(Command1, &QPushButton::clicked, this, &frmMenus::Command1_Click);
    connect(cmdDeleteUser, &QPushButton::clicked, this, &frmMenus::cmdDeleteUser_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmMenus::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void frmMenus::Form_Load()
{
    checkADMIN();
    ShowUsers(QString());
    cmdCancel->setEnabled(true);
    TranslateForm(this, gstrLanguage);
}

void frmMenus::FillUsers()
{
    Combo1->clear();
    m_listedPasswords.clear();
    // The stored password (never shown) tells the user as listed from one made again since.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT UserID, Password FROM UserMaster ORDER BY UserID"), gastrQueryResult);
    if (!gastrQueryResult.IsNoRows() && !gastrQueryResult.IsRowLimit()) {
        for (int row = 1; row <= gastrQueryResult.Rows(); ++row) {
            Combo1->addItem(gastrQueryResult.Value(row, 1));
            m_listedPasswords.insert(gastrQueryResult.Value(row, 1), gastrQueryResult.Value(row, 2));
        }
    }
    Combo1->setCurrentIndex(-1);
}

void frmMenus::ShowUsers(const QString& user)
{
    List1->clear();
    menuIds.clear();
    FillUsers();
    // A user's rights show at once, never an empty list: the user named, else the first.
    const int index = Combo1->findText(user, Qt::MatchExactly);
    if (Combo1->count() > 0)
        SelectUser(std::max(index, 0));
}

QString frmMenus::SelectedUser() const
{
    return Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
}

void frmMenus::SelectUser(int index)
{
    if (index < 0)
        return;
    Combo1->setCurrentIndex(index);
    LoadRights();
    cmdDeleteUser->setEnabled(SelectedUser() != u"ADMIN");
}

void frmMenus::LoadRights()
{
    List1->clear();
    menuIds.clear();
    const QString user = SelectedUser();
    const bool admin = user == u"ADMIN";
    m_asRead = {};
    m_shownMarked.clear();
    QueryResult rows;
    // With the rows as stored and their number: the save is guarded by them.
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Menus.MenuID, Menus.MenuLevel1, Menus.MenuLevel2, "
                       "IIf(IsNull(UserSecurity.AccessYN), Menus.DefaultAccessYN, "
                       "UserSecurity.AccessYN) AS Flag, UserSecurity.MenuID AS StoredMenu, "
                       "UserSecurity.AccessYN AS StoredFlag, (SELECT Count(*) FROM UserSecurity "
                       "WHERE UserID = %1) AS StoredRows FROM Menus LEFT JOIN UserSecurity ON "
                       "(Menus.MenuID = UserSecurity.MenuID AND UserSecurity.UserID = %1) "
                       "ORDER BY Menus.MenuID")
            .arg(SqlText(user)),
        rows);
    if (rows.IsNoRows() && !rows.IsNoAnswer())
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT MenuID, MenuLevel1, MenuLevel2, DefaultAccessYN FROM Menus "
                           "ORDER BY MenuID"),
            rows);
    if (rows.IsNoAnswer()) {
        // Accepted, the empty list would delete every right of the user.
        cmdAccept->setEnabled(false);
        List1->setEnabled(false);
        MsgBox(QStringLiteral("The rights of %1 could not be read: %2")
                   .arg(user, OnlineFailureReason()),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    if (rows.HasRows()) {
        const QWidget* mainWindow = ProgramMainWindow();
        for (int row = 1; row <= rows.Rows(); ++row) {
            if (!rows.Value(row, 5).isEmpty())
                m_asRead.stored.insert(
                    static_cast<qint16>(vb::Val(rows.Value(row, 1))), rows.Value(row, 6));
            m_asRead.rows = static_cast<int>(vb::Val(rows.Value(row, 7)));
            if (!RightsEntryOffered(rows.Value(row, 2), rows.Value(row, 3), mainWindow))
                continue;
            auto* item = new QListWidgetItem(
                RightsEntryText(rows.Value(row, 2), rows.Value(row, 3)), List1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const bool marked = rows.Value(row, 4) == u"Y" || admin;
            item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
            menuIds.append(static_cast<qint16>(vb::Val(rows.Value(row, 1))));
            m_shownMarked.append(marked);
        }
    }
    cmdAccept->setEnabled(!admin);
    List1->setEnabled(!admin);
}

void frmMenus::cmdAccept_Click()
{
    const QString user = SelectedUser();
    if (user.isEmpty() || user == u"ADMIN")
        return;
    QList<bool> marked;
    for (int i = 0; i < List1->count(); ++i)
        marked << (List1->item(i)->checkState() == Qt::Checked);
    QString why;
    const RightsSave saved = SaveUserRightRows(user, m_asRead, menuIds, marked, &why);
    if (saved == RightsSave::Changed) {
        ShowNotSaved(why + u' ' + TakeStoredRights(marked));
        return;
    }
    if (saved != RightsSave::Saved) {
        ShowNotSaved(why);
        return;
    }
    MsgBox(MessageText(236) + QStringLiteral(": ") + user, vbOKOnly, MessageText(218));
    accept();
}

QString frmMenus::TakeStoredRights(const QList<bool>& marked)
{
    QHash<qint16, bool> shown, mine;
    for (qsizetype i = 0; i < menuIds.size(); ++i) {
        shown.insert(menuIds[i], m_shownMarked.value(i));
        mine.insert(menuIds[i], marked.value(i));
    }
    LoadRights();
    if (!List1->isEnabled())
        return QStringLiteral("They could not be read again.");
    QStringList there;
    for (int i = 0; i < List1->count(); ++i) {
        QListWidgetItem* item = List1->item(i);
        const qint16 id = menuIds.value(i);
        const bool now = item->checkState() == Qt::Checked;
        if (!shown.contains(id) || shown.value(id) != now)
            there << item->text() + (now ? QStringLiteral(" given") : QStringLiteral(" taken"));
        // The clerk's own changes stay marked on the rights as stored now.
        if (shown.contains(id) && mine.value(id) != shown.value(id))
            item->setCheckState(mine.value(id) ? Qt::Checked : Qt::Unchecked);
    }
    return (there.isEmpty() ? QString()
                            : QStringLiteral("Changed there: ") + there.join(QStringLiteral(", "))
                    + QStringLiteral(". "))
        + QStringLiteral("The list now shows the rights as stored, with your own changes marked "
                         "on them; Accept to save them.");
}

void frmMenus::cmdAddUser_Click()
{
    {
        frmAddUser dialog(this);
        dialog.SetUser(QString(), false);
        RunModal(dialog);
    }
    const QString added = std::exchange(strNewUser, QString());
    ShowUsers(added.isEmpty() ? SelectedUser() : added);
}

void frmMenus::Command1_Click()
{
    const QString user = SelectedUser();
    if (user.isEmpty())
        return;
    frmAddUser dialog(this);
    dialog.SetUser(user, true);
    RunModal(dialog);
}

void frmMenus::cmdDeleteUser_Click()
{
    const QString user = SelectedUser();
    if (user.isEmpty() || user == u"ADMIN")
        return;
    if (MsgBox(MessageText(26), vbYesNo, MessageText(27)) != vbYes)
        return;
    const WriteTold deleted = DeleteUserWithRights(user, m_listedPasswords.value(user));
    if (!deleted.written()) {
        ShowNotSaved(deleted.told);
        // Changed since it was listed: the list as it is now.
        if (deleted.changedElsewhere())
            ShowUsers(user);
        return;
    }
    MsgBox(MessageText(237) + QLatin1Char(' ') + user + QLatin1Char(' ') + MessageText(238),
        vbOKOnly, MessageText(27));
    ShowUsers(QString());
}

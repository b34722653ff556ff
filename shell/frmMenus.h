#pragma once
// The users window: lists users, marks each user's rights, adds, edits and deletes users.
#include "modUserRights.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class QComboBox;
class QListWidget;
class QPushButton;

// The text of a rights entry: MenuLevel1, or "MenuLevel1 | MenuLevel2" for an item.
QString RightsEntryText(const QString& level1, const QString& level2);

class frmMenus : public QDialog {
    Q_OBJECT

public:
    explicit frmMenus(QWidget* parent = nullptr);

    // The administrator check, the user list and the translation; at every showing.
    void Form_Load();
    void LoadRights();
    void cmdAccept_Click();
    void cmdAddUser_Click();
    void Command1_Click();
    void cmdDeleteUser_Click();

    QComboBox* Combo1 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdAddUser = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdDeleteUser = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The MenuID of each rights entry, in list order.
    QList<qint16> menuIds;

private:
    UserRightsAsRead m_asRead; // the selected user's rights as LoadRights read them
    QList<bool> m_shownMarked; // each entry's mark as read, in list order
    // After a save refused for a change on another station: the rights read again, the
    // clerk's own changes (marked, against what was read) put on them; what changed there.
    QString TakeStoredRights(const QList<bool>& marked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillUsers();
    void ShowUsers(const QString& user);
    void SelectUser(int index);
    QString SelectedUser() const;
    QHash<QString, QString> m_listedPasswords; // each listed user's stored password
};

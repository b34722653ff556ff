/*
 * Asks for a user id and a password typed twice, then adds the user or changes the password of an
 * existing one. SetUser picks the mode through m_adding, and AskInPlaceOfShipped builds on it with
 * a notice and its own title. cmdOK_Click checks the input, looks the id up in the online database
 * and writes; only a write that succeeded fills strNewUser and accepts the dialog.
 */
#include "frmAddUser.h"

#include "discardguard.h"
#include "globals.h"
#include "modLogin.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "passwordhash.h"
#include "sqltext.h"
#include "translateform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool AdminExists()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT count(*) as CNT FROM UserMaster WHERE UserID = 'ADMIN'"), rows);
    // An answer without rows counts as an existing administrator, so the ADMIN rule in cmdOK_Click
    // stays in force; only a count of "0" lifts it.
    return rows.IsNoRows() || rows.Value(1, 1) != QLatin1String("0");
}

} // namespace

int PasswordPairMessage(const QString& newPassword, const QString& confirmation)
{
    // The trimmed password against the confirmation as typed: blanks typed in both are
    // refused, so nobody saves a password other than the one they believe they typed.
    const QString trimmed = newPassword.trimmed();
    if (trimmed != confirmation)
        return 33;
    // Both texts are equal by now, so both are empty: two blanks against an empty confirmation end
    // in 34, while two blanks typed in both boxes were already stopped with 33.
    if (trimmed.isEmpty())
        return 34;
    return 0;
}

frmAddUser::frmAddUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddUser"));
    setWindowTitle(QStringLiteral("Edit User Login"));
    auto* grid = new QGridLayout(this);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    lblNotice->hide();
    grid->addWidget(lblNotice, 0, 0, 1, 2);
    // Makes one caption and its box in the given grid row and returns the box. Row 0 belongs to
    // the notice and row 4 to the buttons.
    auto field
        = [this, grid](const char* name, const char* labelName, const QString& label, int row) {
              auto* caption = new QLabel(label, this);
              caption->setObjectName(QString::fromLatin1(labelName));
              auto* box = new QLineEdit(this);
              box->setObjectName(QString::fromLatin1(name));
              grid->addWidget(caption, row, 0);
              grid->addWidget(box, row, 1);
              return box;
          };
    txtUserID = field("txtUserID", "lblUserID", QStringLiteral("UserID"), 1);
    txtNewPassword = field("txtNewPassword", "lblNewPassword", QStringLiteral("New Password"), 2);
    txtNewPassword->setEchoMode(QLineEdit::Password);
    txtConfirmPassword
        = field("txtConfirmPassword", "lblConfirmPassword", QStringLiteral("Confirm Password"), 3);
    txtConfirmPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(txtUserID, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        // setText fires textChanged again from inside this handler. The test ends that: "ab"
        // becomes "AB", and the second pass finds nothing left to change.
        if (upper != text) {
            txtUserID->setText(upper);
            txtUserID->setCursorPosition(upper.size());
        }
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmAddUser::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, gstrLanguage);
    // Goes with m_adding, which starts as true; SetUser switches title and flag together.
    setWindowTitle(QStringLiteral("Add User"));
    new DiscardGuard(this);
}

void frmAddUser::SetUser(const QString& userId, bool locked)
{
    // Passes through the textChanged handler too, so "desk1" is shown as "DESK1".
    txtUserID->setText(userId);
    txtUserID->setEnabled(!locked);
    // Makes cmdOK_Click refuse an id that is already stored. The reverse is not refused: a locked
    // id without a stored row is added.
    m_adding = !locked;
    setWindowTitle(locked ? QStringLiteral("Edit User Login") : QStringLiteral("Add User"));
}

void frmAddUser::AskInPlaceOfShipped(const QString& userId)
{
    SetUser(userId, true);
    // Has to follow SetUser, which sets a title of its own. cmdOK_Click reuses this title for its
    // success message.
    setWindowTitle(QStringLiteral("Change Password"));
    lblNotice->setText(ShippedPasswordNoticeText(userId));
    lblNotice->show();
    // The notice is a paragraph: wide enough that it reads as one, not a column of words.
    lblNotice->setMinimumWidth(360);
    txtNewPassword->setFocus();
}

// Each refusal returns with the dialog still open, so the user can correct the entry and press OK
// again.
void frmAddUser::cmdOK_Click()
{
    const int refusal = PasswordPairMessage(txtNewPassword->text(), txtConfirmPassword->text());
    if (refusal != 0) {
        MsgBox(MessageText(refusal), vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // A shipped password is known to everyone: never set again, whoever sets it.
    if (IsShippedPassword(txtNewPassword->text().trimmed())) {
        MsgBox(ShippedPasswordRefusedText(), vbOKOnly | vbExclamation, MessageText(21));
        txtNewPassword->clear();
        txtConfirmPassword->clear();
        txtNewPassword->setFocus();
        return;
    }
    // "ADMIN " is ADMIN, as the login reads it: never a second user beside it.
    const QString user = NormalizedUserId(txtUserID->text());
    if (user.isEmpty()) {
        MsgBox(QStringLiteral("Type the user's id."), vbOKOnly | vbExclamation, MessageText(21));
        txtUserID->setFocus();
        return;
    }
    // Only the administrator changes the administrator's password, once one exists.
    if (user == u"ADMIN" && gstrUserID != u"ADMIN" && AdminExists()) {
        MsgBox(QStringLiteral("Only the administrator may change the ADMIN user."),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // Trimmed like the text that PasswordPairMessage and IsShippedPassword judged; hashing the box
    // as typed would store something neither of them had seen.
    const QString hashed = HashPassword(txtNewPassword->text().trimmed());
    // Compared as the login compares: the same look-up of the stored ids.
    const QStringList count = GetOnlineValue(
        QStringLiteral("SELECT count(*) FROM UserMaster WHERE UserID = %1").arg(SqlText(user)));
    // Must come before count is read: value(0) of an empty list is an empty string, which is not
    // "0", so the id would pass for a known one.
    if (!OnlineRequestDone(QStringLiteral("The password was not saved.")))
        return;
    const bool known = count.value(0) != u"0";
    if (known && m_adding) {
        MsgBox(QStringLiteral("The user %1 already exists. Choose the user in the list and click "
                              "Edit User to change the password.")
                   .arg(user),
            vbOKOnly | vbExclamation, MessageText(21));
        txtUserID->setFocus();
        txtUserID->selectAll();
        return;
    }
    const WriteTold saved
        = known ? ChangeUserPassword(user, hashed) : AddUserWithoutRights(user, hashed);
    if (!saved.written()) {
        MsgBox(saved.told, vbOKOnly | vbCritical, MessageText(21));
        return;
    }
    if (known)
        MsgBox(QStringLiteral("The password of %1 was changed.").arg(user),
            vbOKOnly | vbInformation, windowTitle());
    // Set before accept, so that whoever waits for the dialog finds the id. A cancelled dialog
    // leaves the earlier value alone.
    strNewUser = user;
    accept();
}

// QDialog's accept and reject both end here, so this one override covers OK, Cancel and Escape.
void frmAddUser::done(int result)
{
    txtNewPassword->clear();
    txtConfirmPassword->clear();
    QDialog::done(result);
}

#include "modLogin.h"

#include "ansi.h"
#include "frmAddUser.h"
#include "frmLogin.h"
#include "globals.h"
#include "installation.h"
#include "modCreditCardPayment.h"
#include "modMessages.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "msgbox.h"
#include "programfolder.h"
#include "sqltext.h"
#include "windowregistry.h"
#include "writeunit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>

namespace {

// The options window holds the live settings; touching it loads it hidden.
QCheckBox* OptionsLoginSecurity()
{
    QWidget* options = LoadWindow(QStringLiteral("frmOptions"));
    return options ? options->findChild<QCheckBox*>(QStringLiteral("chkEnableLoginSecurity"))
                   : nullptr;
}

// The user logged in with a shipped password: the new one is set before anything opens.
// False when the window was cancelled (or nobody could answer it).
bool ReplaceShippedPassword(const QString& user)
{
    frmAddUser change(QApplication::activeWindow());
    change.AskInPlaceOfShipped(user);
    return RunModal(change) && change.result() == QDialog::Accepted;
}

} // namespace

QString FirstDelimitedField(const QString& line)
{
    QString field = line.section(QLatin1Char('\n'), 0, 0);
    field.remove(QLatin1Char('\r'));
    field = field.section(QLatin1Char(','), 0, 0).trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2);
    return field;
}

QString DecipherSoftwareID(const QString& field)
{
    const QByteArray hex = field.trimmed().toLatin1();
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return {};
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return UnscrambleText(ansi::Decode(QByteArray::fromHex(hex)), CardScrambleKey());
}

QString EncipherSoftwareID(const QString& plain)
{
    return QString::fromLatin1(ansi::Encode(ScrambleText(plain, CardScrambleKey())).toHex());
}

QString SecurityNoticeText(const QString& password)
{
    return QStringLiteral("IMPORTANT! A new user security system has been added.  Your temporary "
                          "administrator login credentials are: \r\n\r\n"
                          "Username: ADMIN     Password: ")
        + password
        + QStringLiteral("\r\n\r\nPlease change the administrator password as soon as possible.");
}

QString JoinedSecurityNoticeText()
{
    return QStringLiteral("This company already has its administrator ADMIN. Log in with the "
                          "user name and password that your administrator gave you.");
}

bool ProvisionFirstRun()
{
    const QString path = programfolder::Path(QStringLiteral("softwareID.id"));
    QFile file(path);
    if (!file.exists())
        return false;
    QString field;
    if (file.open(QIODevice::ReadOnly)) {
        field = FirstDelimitedField(ansi::Decode(file.readLine()));
        file.close();
    }
    const QString plain = DecipherSoftwareID(field);
    const QString marker = installation::Setting(QStringLiteral("FirstRunMarker"));
    const bool security = marker.isEmpty() || plain != marker;
    const QString adminPassword = security
        ? installation::Setting(QStringLiteral("InitialAdminPassword"))
        : plain;
    // Every station that joins the company brings its own first-run file: only the one that
    // made the administrator tells its password and sets the company's login security.
    WriteUnit unit;
    unit.add(QStringLiteral("INSERT INTO UserMaster SELECT 'ADMIN', %1, ' ', ' ', ' ' WHERE NOT "
                            "EXISTS (SELECT UserID FROM UserMaster WHERE UserID = 'ADMIN')")
                 .arg(SqlText(HashPassword(adminPassword))));
    // Not written, or not known whether: the file stays, and the next start tries again (the
    // insert is harmless twice).
    if (unit.commitOrAsk() != WriteUnit::Outcome::Done)
        return false;
    const int made = unit.rows(1);
    if (made == 1) {
        if (security)
            MsgBox(SecurityNoticeText(adminPassword), vbOKOnly | vbInformation,
                QStringLiteral("TAVELLE QUORVIK SECURITY NOTICE"));
        if (QCheckBox* box = OptionsLoginSecurity())
            box->setChecked(security);
        SaveStoredSetting(QString(), QStringLiteral("chkEnableLoginSecurity"),
            security ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (security) {
        MsgBox(JoinedSecurityNoticeText(), vbOKOnly | vbInformation,
            QStringLiteral("TAVELLE QUORVIK SECURITY NOTICE"));
    }
    QFile::remove(path);
    return true;
}

QString WrongLoginText()
{
    return QStringLiteral("The user name or the password is not correct. Please try again.");
}

QString ShippedPasswordNoticeText(const QString& user)
{
    return QStringLiteral("The password you logged in with is the one every installation of "
                          "Tavelle Quorvik is shipped with: anyone who has read its README can "
                          "log in as %1 with it. Choose a new password for %1 before you go "
                          "on; Cancel logs nobody in.")
        .arg(user);
}

QString ShippedPasswordRefusedText()
{
    return QStringLiteral("That password is the one every installation is shipped with, so "
                          "anyone could log in with it. Choose another password.");
}

bool LoginUser()
{
    // Loads the options window, which sets up the company database when there is none yet.
    OptionsLoginSecurity();
    ProvisionFirstRun();
    gstrUserID.clear();
    checkADMIN();
    QString lastUser;
    for (;;) {
        QString typed;
        {
            frmLogin login;
            // A wrong password keeps the user name typed: only the password is typed again.
            if (!lastUser.isEmpty()) {
                login.txtUserName->setText(lastUser);
                login.txtPassword->setFocus();
            }
            const bool answered = RunModal(login);
            // Nobody to answer counts as Cancel: the loop would otherwise never end.
            if (!answered && !login.cancelled())
                login.cmdCancel_Click();
            if (login.cancelled())
                return false;
            if (!login.accepted())
                continue;
            typed = login.password();
        }
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            QStringLiteral("SELECT Password FROM UserMaster WHERE UserID = %1")
                .arg(SqlText(gstrUserID)),
            rows);
        if (VerifyPassword(typed, rows.Value(1, 1))) {
            if (!IsShippedPassword(typed) || ReplaceShippedPassword(gstrUserID))
                return true;
            lastUser = gstrUserID;
            gstrUserID.clear();
            continue;
        }
        lastUser = gstrUserID;
        gstrUserID.clear();
        // Which of the two was wrong is not told.
        MsgBox(NoOnlineAnswer() ? ServiceUnreachableText() : WrongLoginText(),
            vbOKOnly | vbExclamation, MessageText(21));
    }
}

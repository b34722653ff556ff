#include "modLogin.h"

#include "ansi.h"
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

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

constexpr int kHashBytes = 32;
constexpr int kSaltBytes = 16;

int Iterations()
{
    const int iterations = installation::Value(
        QStringLiteral("Installation"), QStringLiteral("PasswordIterations"), 20000)
                               .toInt();
    return qMax(1, iterations);
}

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kHashBytes);
}

// The options window holds the live settings; touching it loads it hidden.
QCheckBox* OptionsLoginSecurity()
{
    QWidget* options = LoadWindow(QStringLiteral("frmOptions"));
    return options ? options->findChild<QCheckBox*>(QStringLiteral("chkEnableLoginSecurity"))
                   : nullptr;
}

} // namespace

QString HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const int iterations = Iterations();
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()),
            QString::fromLatin1(Derive(password, salt, iterations).toHex()));
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    if (password.isEmpty())
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray hash = QByteArray::fromHex(parts[3].toLatin1());
    if (salt.isEmpty() || hash.size() != kHashBytes)
        return false;
    const QByteArray typed = Derive(password, salt, iterations);
    // Constant time, so the comparison tells nothing about how much matched.
    unsigned char diff = 0;
    for (int i = 0; i < kHashBytes; ++i)
        diff |= static_cast<unsigned char>(typed[i] ^ hash[i]);
    return diff == 0;
}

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
    QString adminPassword;
    bool security = false;
    if (!marker.isEmpty() && plain == marker) {
        adminPassword = plain;
    } else {
        security = true;
        adminPassword = installation::Setting(QStringLiteral("InitialAdminPassword"));
        MsgBox(SecurityNoticeText(adminPassword), vbOKOnly | vbInformation,
            QStringLiteral("TAVELLE QUORVIK SECURITY NOTICE"));
    }
    if (QCheckBox* box = OptionsLoginSecurity())
        box->setChecked(security);
    SaveStoredSetting(QString(), QStringLiteral("chkEnableLoginSecurity"),
        security ? QStringLiteral("1") : QStringLiteral("0"));
    // An existing ADMIN row keeps its password: the insert then fails, and that is fine.
    ExecuteOnlineSQL(gstrCompanyID,
        QStringLiteral("INSERT INTO UserMaster VALUES ('ADMIN', %1, ' ', ' ', ' ')")
            .arg(SqlText(HashPassword(adminPassword))));
    QFile::remove(path);
    return true;
}

QString WrongLoginText()
{
    return QStringLiteral("The user name or the password is not correct. Please try again.");
}

bool LoginUser()
{
    // Loads the options window, which sets up the company database when there is none yet.
    OptionsLoginSecurity();
    ProvisionFirstRun();
    gstrUserID.clear();
    checkADMIN();
    for (;;) {
        QString typed;
        {
            frmLogin login;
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
        if (VerifyPassword(typed, rows.Value(1, 1)))
            return true;
        gstrUserID.clear();
        // Which of the two was wrong is not told.
        MsgBox(NoOnlineAnswer() ? ServiceUnreachableText() : WrongLoginText(),
            vbOKOnly | vbExclamation, MessageText(21));
    }
}

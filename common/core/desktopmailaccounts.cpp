#include "desktopmailaccounts.h"

#include "registry.h"

namespace {

const QString kProfiles = QStringLiteral(
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles");
const QString kProfileAccounts = QStringLiteral("9375CFF0413111d3B88A00104B2A6676");
const QString kOlderAccounts
    = QStringLiteral("Software\\Microsoft\\Internet Account Manager\\Accounts\\");

// The profile store keeps its texts as UTF-16 bytes ending in a null.
QString ProfileText(const QString& key, const QString& name)
{
    const auto value = registry::ReadTypedValue(registry::Root::CurrentUser, key, name);
    if (!value)
        return {};
    QString text;
    if (value->kind == registry::ValueKind::Bytes) {
        const QByteArray& bytes = value->bytes;
        text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    } else if (value->kind == registry::ValueKind::Text) {
        text = value->text;
    }
    text = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    return text.isEmpty() ? QStringLiteral("(not defined for this account)") : text;
}

quint32 ProfileNumber(const QString& key, const QString& name)
{
    const auto value = registry::ReadTypedValue(registry::Root::CurrentUser, key, name);
    return value && value->kind == registry::ValueKind::Number ? value->number : 0;
}

// A value of the older store as text, whatever its kind; missing gives fallback.
QString OlderText(const QString& key, const QString& name, const QString& fallback = {})
{
    const auto value = registry::ReadTypedValue(registry::Root::CurrentUser, key, name);
    if (!value)
        return fallback;
    switch (value->kind) {
    case registry::ValueKind::Number:
        return QString::number(value->number);
    case registry::ValueKind::Bytes:
        return QString::fromLatin1(value->bytes).section(QChar(0), 0, 0);
    default:
        return value->text;
    }
}

} // namespace

QList<DesktopMailAccount> DesktopMailAccounts()
{
    QList<DesktopMailAccount> accounts;
    const auto profile
        = registry::ReadValue(registry::Root::CurrentUser, kProfiles, QStringLiteral("DefaultProfile"));
    if (!profile || profile->isEmpty())
        return accounts;

    const QString store = kProfiles + u'\\' + *profile + u'\\' + kProfileAccounts;
    if (const auto subKeys = registry::SubKeys(registry::Root::CurrentUser, store)) {
        for (const QString& subKey : *subKeys) {
            const QString key = store + u'\\' + subKey;
            if (!ProfileText(key, QStringLiteral("Service Name")).isEmpty())
                continue;
            const quint32 port = ProfileNumber(key, QStringLiteral("SMTP Port"));
            accounts.append({ ProfileText(key, QStringLiteral("Account Name")),
                ProfileText(key, QStringLiteral("Display Name")),
                ProfileText(key, QStringLiteral("Email")),
                ProfileText(key, QStringLiteral("SMTP Server")),
                QString::number(ProfileNumber(key, QStringLiteral("SMTP Use Auth"))),
                ProfileText(key, QStringLiteral("POP3 User")),
                port == 0 ? QStringLiteral("25") : QString::number(port),
                QString::number(ProfileNumber(key, QStringLiteral("SMTP Use SSL"))) });
        }
        return accounts;
    }

    for (int n = 1;; ++n) {
        const QString key = kOlderAccounts + QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
        const auto name = registry::ReadTypedValue(
            registry::Root::CurrentUser, key, QStringLiteral("Account Name"));
        if (!name)
            break;
        bool numeric = false;
        const QString port = OlderText(key, QStringLiteral("SMTP Port"));
        port.trimmed().toInt(&numeric);
        accounts.append({ OlderText(key, QStringLiteral("Account Name")),
            OlderText(key, QStringLiteral("SMTP Display Name")),
            OlderText(key, QStringLiteral("SMTP Email Address")),
            OlderText(key, QStringLiteral("SMTP Server")),
            OlderText(key, QStringLiteral("SMTP Secure Connection")),
            OlderText(key, QStringLiteral("POP3 User Name")),
            numeric ? port : QStringLiteral("25"),
            OlderText(key, QStringLiteral("SMTP Use SSL"), QStringLiteral("0")) });
    }
    return accounts;
}

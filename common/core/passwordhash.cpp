/*
 * Turns passwords into self-describing strings and checks typed ones against them. HashPassword
 * writes the iteration count and salt into its result and VerifyPassword derives again with those,
 * so a changed PasswordIterations setting affects new hashes only and older ones still verify. The
 * shipped-password checks differ: a stored hash is tested by deriving each known password with its
 * salt, while a typed password is compared as plain text.
 */
#include "passwordhash.h"

#include "installation.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int kHashBytes = 32;
constexpr int kSaltBytes = 16;
// The settings an administrator's first password comes from.
constexpr const char* kFirstPasswordKeys[] = { "InitialAdminPassword", "FirstRunMarker" };

int Iterations()
{
    const int iterations = installation::Value(
        QStringLiteral("Installation"), QStringLiteral("PasswordIterations"), 20000)
                               .toInt();
    // A setting that is not a number converts to 0 and is raised to 1, the lowest count
    // VerifyPassword accepts.
    return qMax(1, iterations);
}

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kHashBytes);
}

} // namespace

QString HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const int iterations = Iterations();
    // Neither the count nor the hex digits hold a "$", so VerifyPassword's split finds exactly
    // four parts.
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
    // The length must match exactly, as the loop below reads kHashBytes from both arrays.
    if (salt.isEmpty() || hash.size() != kHashBytes)
        return false;
    const QByteArray typed = Derive(password, salt, iterations);
    // Constant time, so the comparison tells nothing about how much matched.
    unsigned char diff = 0;
    for (int i = 0; i < kHashBytes; ++i)
        diff |= static_cast<unsigned char>(typed[i] ^ hash[i]);
    return diff == 0;
}

QStringList ShippedAdminPasswords()
{
    QStringList passwords;
    for (const char* name : kFirstPasswordKeys) {
        const QString key = QString::fromLatin1(name);
        // Shipped value first, then the configured one; equal values are kept once, which spares
        // HoldsShippedPassword a repeated derivation.
        for (const QString& value : { installation::ShippedSetting(key), installation::Setting(key) })
            if (!value.isEmpty() && !passwords.contains(value))
                passwords.append(value);
    }
    return passwords;
}

bool HoldsShippedPassword(const QString& stored)
{
    const QStringList shipped = ShippedAdminPasswords();
    return std::any_of(shipped.begin(), shipped.end(),
        [&](const QString& password) { return VerifyPassword(password, stored); });
}

bool IsShippedPassword(const QString& password)
{
    // A shipped setting that reads as empty would otherwise equal an empty password.
    if (password.isEmpty())
        return false;
    return std::any_of(std::begin(kFirstPasswordKeys), std::end(kFirstPasswordKeys),
        [&](const char* key) {
            return password == installation::ShippedSetting(QString::fromLatin1(key));
        });
}

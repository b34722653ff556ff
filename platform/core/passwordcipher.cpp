/*
 * Turns text into a base64 stored form and back, sealed by aesgcm under one key kept in a file.
 * Encipher makes the key file when there is none; Decipher only reads it. Both answer a failure
 * with an empty string, Encipher giving the reason in its error text and Decipher in a logged
 * warning.
 */
#include "passwordcipher.h"

#include "aesgcm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>
#include <memory>
#include <openssl/rand.h>
#include <optional>

namespace {

constexpr int kKeyBytes = aesgcm::kKeyBytes;

std::optional<QByteArray> ReadKey(QString* error)
{
    QFile file(CipherKeyFile());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("the cipher key %1 cannot be read").arg(file.fileName());
        return std::nullopt;
    }
    const QByteArray key = file.readAll();
    if (key.size() != kKeyBytes) {
        if (error)
            *error = QStringLiteral("the cipher key %1 is damaged").arg(file.fileName());
        return std::nullopt;
    }
    return key;
}

// The installation's key; made when there is none yet, readable by its owner only.
std::optional<QByteArray> KeyForWriting(QString* error)
{
    const QString path = CipherKeyFile();
    // A file that exists is kept even when its size is wrong: a new key could not open what was
    // sealed under the old one.
    if (!QFile::exists(path)) {
        QByteArray key(kKeyBytes, Qt::Uninitialized);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1) {
            if (error)
                *error = QStringLiteral("no random key could be made");
            return std::nullopt;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // NewOnly: another program that made the key first wins, and its key is read below.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            // QFile buffers, so a full disk may show only at the flush. A partly written file is
            // removed, or later calls would find it and ReadKey would refuse it for its size.
            const bool written = file.write(key) == kKeyBytes && file.flush();
            file.close();
            if (!written) {
                file.remove();
                if (error)
                    *error = QStringLiteral("the cipher key %1 cannot be written").arg(path);
                return std::nullopt;
            }
        }
    }
    // The key is read back even when it was just made, so programs racing to make it end up with
    // the same one; a failed open above is reported here too.
    return ReadKey(error);
}

} // namespace

QString CipherKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tavelle/cipher.key");
}

QString Encipher(const QString& text, QString* error)
{
    const std::optional<QByteArray> key = KeyForWriting(error);
    if (!key)
        return {};
    const std::optional<QByteArray> sealed = aesgcm::Seal(*key, text.toUtf8());
    if (!sealed) {
        if (error)
            *error = QStringLiteral("the text could not be enciphered");
        return {};
    }
    return QString::fromLatin1(sealed->toBase64());
}

QString Decipher(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    const auto fail = [](const QString& why) {
        qWarning().noquote() << "A stored password could not be deciphered:" << why;
        return QString();
    };
    // Without the abort option Qt skips characters outside the base64 alphabet and decodes what is
    // left.
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("it is not a stored form"));
    QString error;
    // ReadKey, not KeyForWriting: a key made now could not open text sealed earlier.
    const std::optional<QByteArray> key = ReadKey(&error);
    if (!key)
        return fail(error);
    const std::optional<QByteArray> clear = aesgcm::Open(*key, decoded.decoded);
    if (!clear)
        return fail(QStringLiteral("it was changed or made under another key"));
    return QString::fromUtf8(*clear);
}

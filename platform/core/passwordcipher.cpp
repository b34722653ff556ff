#include "passwordcipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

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
    return ReadKey(error);
}

const unsigned char* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

unsigned char* Bytes(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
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
    const QByteArray clear = text.toUtf8();
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    QByteArray sealed(clear.size(), Qt::Uninitialized);
    QByteArray tag(kTagBytes, Qt::Uninitialized);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok = context && RAND_bytes(Bytes(nonce), kNonceBytes) == 1
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Bytes(*key), Bytes(nonce)) == 1
        && EVP_EncryptUpdate(context.get(), Bytes(sealed), &length, Bytes(clear), int(clear.size()))
            == 1
        && EVP_EncryptFinal_ex(context.get(), Bytes(sealed) + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
    if (!ok) {
        if (error)
            *error = QStringLiteral("the text could not be enciphered");
        return {};
    }
    return QString::fromLatin1((nonce + sealed + tag).toBase64());
}

QString Decipher(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    const auto fail = [](const QString& why) {
        qWarning().noquote() << "A stored password could not be deciphered:" << why;
        return QString();
    };
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes)
        return fail(QStringLiteral("it is not a stored form"));
    QString error;
    const std::optional<QByteArray> key = ReadKey(&error);
    if (!key)
        return fail(error);
    const QByteArray& bytes = decoded.decoded;
    const QByteArray nonce = bytes.left(kNonceBytes);
    const QByteArray sealed = bytes.mid(kNonceBytes, bytes.size() - kNonceBytes - kTagBytes);
    QByteArray tag = bytes.right(kTagBytes);
    QByteArray clear(sealed.size(), Qt::Uninitialized);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Bytes(*key), Bytes(nonce)) == 1
        && EVP_DecryptUpdate(
               context.get(), Bytes(clear), &length, Bytes(sealed), int(sealed.size()))
            == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), Bytes(clear) + length, &finalLength) == 1;
    if (!ok)
        return fail(QStringLiteral("it was changed or made under another key"));
    return QString::fromUtf8(clear.left(length + finalLength));
}

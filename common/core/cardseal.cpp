#include "cardseal.h"

#include <QByteArray>
#include <memory>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace {

constexpr int kSealKeyBytes = 32;
constexpr int kSealNonceBytes = 12;
constexpr int kSealTagBytes = 16;

using SealContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using DeriveContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

const unsigned char* Raw(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

unsigned char* Raw(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

// HKDF-SHA256 of the key's upper-case form (the form the scrambler counts too), one output
// per use; empty on failure.
QByteArray Derived(const QString& officeKey, const QByteArray& use, int length)
{
    const QByteArray secret = officeKey.toUpper().toUtf8();
    if (secret.isEmpty())
        return {};
    static const QByteArray salt = QByteArrayLiteral("Tavelle office card key");
    QByteArray out(length, Qt::Uninitialized);
    size_t outLength = size_t(length);
    DeriveContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), &EVP_PKEY_CTX_free);
    const bool ok = context && EVP_PKEY_derive_init(context.get()) == 1
        && EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1
        && EVP_PKEY_CTX_set1_hkdf_salt(context.get(), Raw(salt), int(salt.size())) == 1
        && EVP_PKEY_CTX_set1_hkdf_key(context.get(), Raw(secret), int(secret.size())) == 1
        && EVP_PKEY_CTX_add1_hkdf_info(context.get(), Raw(use), int(use.size())) == 1
        && EVP_PKEY_derive(context.get(), Raw(out), &outLength) == 1
        && outLength == size_t(length);
    return ok ? out : QByteArray();
}

QByteArray SealKey(const QString& officeKey)
{
    return Derived(officeKey, QByteArrayLiteral("card seal 1"), kSealKeyBytes);
}

} // namespace

namespace cardseal {

bool IsSealed(QStringView stored)
{
    return stored.startsWith(kSealPrefix);
}

QString Seal(const QString& clear, const QString& officeKey)
{
    const QByteArray key = SealKey(officeKey);
    if (key.isEmpty())
        return {};
    const QByteArray plain = clear.toUtf8();
    QByteArray nonce(kSealNonceBytes, Qt::Uninitialized);
    QByteArray sealed(plain.size(), Qt::Uninitialized);
    QByteArray tag(kSealTagBytes, Qt::Uninitialized);
    SealContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok = context && RAND_bytes(Raw(nonce), kSealNonceBytes) == 1
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceBytes, nullptr)
            == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Raw(key), Raw(nonce)) == 1
        && EVP_EncryptUpdate(context.get(), Raw(sealed), &length, Raw(plain), int(plain.size()))
            == 1
        && EVP_EncryptFinal_ex(context.get(), Raw(sealed) + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kSealTagBytes, tag.data())
            == 1;
    if (!ok)
        return {};
    return SealedStart(officeKey) + QString::fromLatin1((nonce + sealed + tag).toBase64());
}

QString SealedStart(const QString& officeKey)
{
    return kSealPrefix + KeyMark(officeKey);
}

std::optional<QString> Open(const QString& stored, const QString& officeKey)
{
    const QString start = SealedStart(officeKey);
    if (!IsSealed(stored) || !stored.startsWith(start))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        QStringView(stored).mid(start.size()).toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kSealNonceBytes + kSealTagBytes)
        return std::nullopt;
    const QByteArray key = SealKey(officeKey);
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray& bytes = decoded.decoded;
    const QByteArray nonce = bytes.left(kSealNonceBytes);
    const QByteArray sealed
        = bytes.mid(kSealNonceBytes, bytes.size() - kSealNonceBytes - kSealTagBytes);
    QByteArray tag = bytes.right(kSealTagBytes);
    QByteArray plain(sealed.size(), Qt::Uninitialized);
    SealContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceBytes, nullptr)
            == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Raw(key), Raw(nonce)) == 1
        && EVP_DecryptUpdate(context.get(), Raw(plain), &length, Raw(sealed), int(sealed.size()))
            == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kSealTagBytes, tag.data())
            == 1
        && EVP_DecryptFinal_ex(context.get(), Raw(plain) + length, &finalLength) == 1;
    if (!ok)
        return std::nullopt;
    return QString::fromUtf8(plain.left(length + finalLength));
}

QString KeyMark(const QString& officeKey)
{
    return QString::fromLatin1(Derived(officeKey, QByteArrayLiteral("key mark 1"), 4).toHex());
}

} // namespace cardseal

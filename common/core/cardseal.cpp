/*
 * Turns card text into a stored string and back, with all key material coming from one HKDF
 * helper. Seal and Open derive the same encryption key on each call, while SealedStart puts the
 * key's mark behind the prefix so that Open can turn away another key's text before decrypting.
 * Nothing is kept between calls but the constant salt.
 */
#include "cardseal.h"

#include "aesgcm.h"

#include <QByteArray>
#include <memory>
#include <openssl/evp.h>
#include <openssl/kdf.h>

namespace {

constexpr int kSealKeyBytes = aesgcm::kKeyBytes;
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
    // The salt and the use labels are part of the stored format: with either changed, rows already
    // sealed no longer open.
    static const QByteArray salt = QByteArrayLiteral("Tavelle office card key");
    QByteArray out(length, Qt::Uninitialized);
    // Holds the buffer's size going in and the bytes written coming out, hence the last check
    // below.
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
    const std::optional<QByteArray> sealed = aesgcm::Seal(SealKey(officeKey), clear.toUtf8());
    if (!sealed)
        return {};
    return SealedStart(officeKey) + QString::fromLatin1(sealed->toBase64());
}

QString SealedStart(const QString& officeKey)
{
    // An empty key has an empty mark, which leaves the bare prefix.
    return kSealPrefix + KeyMark(officeKey);
}

std::optional<QString> Open(const QString& stored, const QString& officeKey)
{
    const QString start = SealedStart(officeKey);
    if (!IsSealed(stored) || !stored.startsWith(start))
        return std::nullopt;
    // The text starts after the two-character prefix and eight-digit mark, at index 10. Without
    // the abort option Qt skips invalid characters instead of failing.
    const auto decoded = QByteArray::fromBase64Encoding(
        QStringView(stored).mid(start.size()).toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const std::optional<QByteArray> clear = aesgcm::Open(SealKey(officeKey), decoded.decoded);
    if (!clear)
        return std::nullopt;
    return QString::fromUtf8(*clear);
}

QString KeyMark(const QString& officeKey)
{
    // Four bytes give eight digits; the separate label keeps the mark from showing any of the
    // sealing key's bytes.
    return QString::fromLatin1(Derived(officeKey, QByteArrayLiteral("key mark 1"), 4).toHex());
}

} // namespace cardseal

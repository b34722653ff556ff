/*
 * Checks Ed25519 signatures of files and derives a company's card key from two office texts.
 * VerifyFileSignature answers a plain false whether a file cannot be read, a length is wrong or
 * the signature does not match. The card key takes two steps: a SHA-256 makes the office secret,
 * and an HMAC under it covers the company id.
 */
#include "signature.h"

#include "installation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <memory>
#include <openssl/evp.h>

bool VerifyFileSignature(
    const QString& file, const QString& signatureFile, const QString& publicKeyHex)
{
    const QByteArray key = QByteArray::fromHex(publicKeyHex.trimmed().toLatin1());
    if (key.size() != 32)
        return false;
    QFile data(file);
    QFile signature(signatureFile);
    if (!data.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = data.readAll();
    const QByteArray sig = signature.readAll();
    if (sig.size() != 64)
        return false;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char*>(key.constData()), key.size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!pkey || !ctx)
        return false;
    // No digest is named because Ed25519 does its own hashing. It also takes the message in one
    // call, hence the whole file in memory.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // A mismatch gives 0 and some errors a negative number, so only 1 counts as valid.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()),
               sig.size(), reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size())
        == 1;
}

QString CompanyCardKey(const QString& prefix, const QString& suffix, const QString& company)
{
    // Each part with its length, so that no other split of the same bytes gives the secret.
    const QByteArray p = prefix.toUtf8();
    const QByteArray s = suffix.toUtf8();
    // Prefix "ab" with suffix "c" gives 2:ab1:c, while "a" with "bc" gives 1:a2:bc. Sizes count
    // UTF-8 bytes.
    const QByteArray secret = QCryptographicHash::hash(QByteArray("tavelle office card secret\n")
            + QByteArray::number(p.size()) + ':' + p + QByteArray::number(s.size()) + ':' + s,
        QCryptographicHash::Sha256);
    // The company id is used as it stands, so A1 and a1 get different keys.
    return QString::fromLatin1(QMessageAuthenticationCode::hash(
        QByteArray("card key\n") + company.toUtf8(), secret, QCryptographicHash::Sha256)
            .toHex());
}

QString CompanyCardKey(const QString& company)
{
    return CompanyCardKey(installation::Setting(QStringLiteral("SignaturePrefix")),
        installation::Setting(QStringLiteral("SignatureSuffix")), company);
}

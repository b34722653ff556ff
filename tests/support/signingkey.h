/*
 * Makes a fresh Ed25519 key pair with OpenSSL for each object, signs with its private half and
 * gives out the public half as hex.
 */
#pragma once
// An Ed25519 key pair of a test, standing in for the maker's.
#include <QByteArray>
#include <QString>
#include <openssl/evp.h>

class SigningKey {
public:
    SigningKey() { m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~SigningKey() { EVP_PKEY_free(m_key); }
    // The object owns m_key; a copy would free it a second time.
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;
    QString publicHex() const
    {
        // A raw public key is 32 bytes, so the result has 64 hex digits.
        unsigned char raw[32];
        size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(m_key, raw, &size);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(raw), int(size)).toHex());
    }
    QByteArray sign(const QByteArray& data) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        unsigned char sig[64];
        size_t size = sizeof sig;
        // No digest is named, because Ed25519 hashes the message itself.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(
            ctx, sig, &size, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
        EVP_MD_CTX_free(ctx);
        return QByteArray(reinterpret_cast<const char*>(sig), int(size));
    }

private:
    EVP_PKEY* m_key = nullptr;
};

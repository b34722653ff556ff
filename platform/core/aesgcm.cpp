/*
 * Seals and opens byte strings through OpenSSL's EVP interface. Seal puts its three parts one
 * after another and Open cuts them apart by the two fixed sizes below, so the two functions must
 * change together. Each chains its OpenSSL calls with &&, so the first failure skips the rest and
 * the caller gets nullopt.
 */
#include "aesgcm.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// Part of the sealed form: with another size here or for the tag, Open would cut what was sealed
// before at the wrong places.
constexpr int kGcmNonceBytes = 12;
constexpr int kGcmTagBytes = 16;

using GcmContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* GcmBytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

unsigned char* GcmBytes(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

} // namespace

namespace aesgcm {

std::optional<QByteArray> Seal(const QByteArray& key, const QByteArray& clear)
{
    if (key.size() != kKeyBytes)
        return std::nullopt;
    QByteArray nonce(kGcmNonceBytes, Qt::Uninitialized);
    QByteArray sealed(clear.size(), Qt::Uninitialized);
    QByteArray tag(kGcmTagBytes, Qt::Uninitialized);
    GcmContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The nonce length must be set before the nonce is given, hence two init calls; the tag exists
    // only after the final call.
    const bool ok = context && RAND_bytes(GcmBytes(nonce), kGcmNonceBytes) == 1
        && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceBytes, nullptr) == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, GcmBytes(key), GcmBytes(nonce)) == 1
        && EVP_EncryptUpdate(
               context.get(), GcmBytes(sealed), &length, GcmBytes(clear), int(clear.size()))
            == 1
        && EVP_EncryptFinal_ex(context.get(), GcmBytes(sealed) + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagBytes, tag.data()) == 1;
    if (!ok)
        return std::nullopt;
    return nonce + sealed + tag;
}

std::optional<QByteArray> Open(const QByteArray& key, const QByteArray& sealed)
{
    // Exactly 28 bytes pass: that is the sealed form of an empty text.
    if (key.size() != kKeyBytes || sealed.size() < kGcmNonceBytes + kGcmTagBytes)
        return std::nullopt;
    const QByteArray nonce = sealed.left(kGcmNonceBytes);
    const QByteArray text = sealed.mid(kGcmNonceBytes, sealed.size() - kGcmNonceBytes - kGcmTagBytes);
    QByteArray tag = sealed.right(kGcmTagBytes);
    QByteArray clear(text.size(), Qt::Uninitialized);
    GcmContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The final call compares the tag, so clear holds unproven bytes until it succeeds and is
    // given out only after that.
    const bool ok = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceBytes, nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, GcmBytes(key), GcmBytes(nonce)) == 1
        && EVP_DecryptUpdate(context.get(), GcmBytes(clear), &length, GcmBytes(text), int(text.size()))
            == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagBytes, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), GcmBytes(clear) + length, &finalLength) == 1;
    if (!ok)
        return std::nullopt;
    clear.truncate(length + finalLength);
    return clear;
}

} // namespace aesgcm

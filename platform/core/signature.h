#pragma once
// Detached signatures of downloaded files (installers, patches): Ed25519 over the file's
// bytes, the signature file holding the 64 raw signature bytes.
#include <QString>

// True only when signatureFile holds a valid signature of file's bytes under the public
// key, given as 64 hexadecimal digits of the raw 32-byte key.
bool VerifyFileSignature(
    const QString& file, const QString& signatureFile, const QString& publicKeyHex);

// The card processor's key of a company, which signs its card calls: HMAC-SHA256 of the
// company id under the office's card secret (itself derived from the office's signing parts
// under a label of its own), as 64 lowercase hexadecimal digits. It is not the request md5
// that travels in every data service address, so an md5 read on the wire signs no card call.
QString CompanyCardKey(const QString& prefix, const QString& suffix, const QString& company);
// The same under the installation's SignaturePrefix and SignatureSuffix.
QString CompanyCardKey(const QString& company);

#pragma once
// Detached signatures of downloaded files (installers, patches): Ed25519 over the file's
// bytes, the signature file holding the 64 raw signature bytes.
#include <QString>

// True only when signatureFile holds a valid signature of file's bytes under the public
// key, given as 64 hexadecimal digits of the raw 32-byte key.
bool VerifyFileSignature(
    const QString& file, const QString& signatureFile, const QString& publicKeyHex);

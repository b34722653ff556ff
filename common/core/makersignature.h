#pragma once
// The maker's signature on what is downloaded from the maker (installers, SQL patches):
// a detached Ed25519 signature in "<file>.sig" under the installation's UpdatePublicKey.
#include <QString>

// The public key downloads must be signed with: UpdatePublicKey, 64 hexadecimal digits.
QString UpdatePublicKey();
// True only when "<file>.sig" holds a valid signature of file's bytes under that key;
// a missing signature file or key is not valid.
bool VerifyInstallerSignature(const QString& file);

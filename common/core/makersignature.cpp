/*
 * Pairs a download with the signature file at its own path plus ".sig", under the configured key.
 */
#include "makersignature.h"

#include "installation.h"
#include "signature.h"

QString UpdatePublicKey()
{
    return installation::Setting(QStringLiteral("UpdatePublicKey"));
}

bool VerifyInstallerSignature(const QString& file)
{
    return VerifyFileSignature(file, file + QStringLiteral(".sig"), UpdatePublicKey());
}

#pragma once
// The MD5 digest (RFC 1321) and the signature that every request to the maker's
// pages carries. The message is the Windows-1252 bytes of the text.
#include <QByteArrayView>
#include <QString>

// Lowercase hexadecimal MD5 of the text's Windows-1252 bytes.
QString GetMD5Hex(const QString& text);
// The same over raw bytes.
QString Md5HexOfBytes(QByteArrayView bytes);

// GetMD5Hex(prefix + companyId + suffix).
QString RequestSignatureWith(const QString& prefix, const QString& companyId, const QString& suffix);
// The signature under the installation's SignaturePrefix and SignatureSuffix.
QString RequestSignature(const QString& companyId);

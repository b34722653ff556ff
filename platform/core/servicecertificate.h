#pragma once
// A service's own TLS certificate (the data service's, the card processor's): made at its
// first start in its data folder (a P-256 key, self-signed, ten years), read at every later
// one. The stations pin it: the card processor by the certificate's SHA-256
// (CardProcessorFingerprint), the data service by its public key's (DataServicePin, as
// libcurl's CURLOPT_PINNEDPUBLICKEY takes it).
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

struct ServiceCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QString certificateFile;
    QString keyFile;
};

// dir/<name>.crt and dir/<name>.key (0600), made when missing with commonName as subject;
// false with error.
bool LoadOrMakeCertificate(const QString& dir, const QString& name, const QString& commonName,
    ServiceCertificate& out, QString& error);
// The SHA-256 of the certificate, "AB:CD:..." (32 pairs).
QString CertificateFingerprint(const QSslCertificate& certificate);
// The pin of the certificate's public key: "sha256//" and the base64 of the SHA-256 of its
// SubjectPublicKeyInfo; empty when it cannot be read.
QString PublicKeyPin(const QSslCertificate& certificate);

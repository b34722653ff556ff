#pragma once
// The processor's own TLS certificate: made at its first start in its data folder (a P-256
// key, self-signed, ten years), read at every later one. The stations pin its fingerprint.
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

struct ProcessorCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

// dataDir/processor.crt and processor.key (0600), made when missing; false with error.
bool LoadOrMakeCertificate(const QString& dataDir, ProcessorCertificate& out, QString& error);
// The SHA-256 of the certificate, as the stations' CardProcessorFingerprint names it
// ("AB:CD:...", 32 pairs).
QString CertificateFingerprint(const QSslCertificate& certificate);

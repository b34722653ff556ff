/*
 * Makes, stores and reads back a service's key and self-signed certificate, and derives the two
 * texts by which others can pin it. LoadOrMakeCertificate makes a fresh pair when a file is
 * missing, writes both as PEM and then reads them from disk, so first and later starts end in the
 * same load and checks. CertificateFingerprint covers the whole certificate and PublicKeyPin its
 * public key alone, so a certificate reissued on the same key changes the first and keeps the
 * second. The small deleters let unique_ptr free the OpenSSL objects on early returns.
 */
#include "servicecertificate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};

QByteArray BioText(BIO* bio)
{
    // The BIO owns this memory, so the bytes are copied out before it is freed.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

bool WritePrivate(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Comes before the write, so that the key is not first written under wider default
    // permissions.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(text) == text.size() && file.flush();
}

// A new key and its self-signed certificate, as PEM texts; false when OpenSSL fails.
bool MakeCertificate(const QByteArray& commonName, QByteArray& keyPem, QByteArray& certificatePem)
{
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, X509Free> certificate(X509_new());
    if (!key || !certificate)
        return false;
    X509* x = certificate.get();
    // X.509 counts versions from zero: 2 means version 3.
    X509_set_version(x, 2);
    // From 1 to 2^30 - 1, so the serial is positive and fits a 32-bit long.
    ASN1_INTEGER_set(X509_get_serialNumber(x), long(QRandomGenerator::system()->bounded(1, 1 << 30)));
    // An hour back, so a peer whose clock runs slightly behind does not find the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 60L * 60 * 24 * 3650);
    X509_set_pubkey(x, key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>(commonName.constData()), -1, -1, 0);
    // An issuer equal to the subject makes it self-signed. The signature covers the fields set
    // above, so signing comes last.
    X509_set_issuer_name(x, name);
    if (X509_sign(x, key.get(), EVP_sha256()) <= 0)
        return false;
    std::unique_ptr<BIO, BioFree> keyBio(BIO_new(BIO_s_mem()));
    std::unique_ptr<BIO, BioFree> certificateBio(BIO_new(BIO_s_mem()));
    if (!keyBio || !certificateBio
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(certificateBio.get(), x) != 1)
        return false;
    keyPem = BioText(keyBio.get());
    certificatePem = BioText(certificateBio.get());
    return true;
}

} // namespace

bool LoadOrMakeCertificate(const QString& dir, const QString& name, const QString& commonName,
    ServiceCertificate& out, QString& error)
{
    const QString keyPath = dir + QLatin1Char('/') + name + QStringLiteral(".key");
    const QString certificatePath = dir + QLatin1Char('/') + name + QStringLiteral(".crt");
    // One missing file remakes both, since a key and a certificate only work as a pair. The
    // surviving file is overwritten, and pins taken from the earlier pair stop matching.
    if (!QFile::exists(keyPath) || !QFile::exists(certificatePath)) {
        QByteArray keyPem, certificatePem;
        if (!MakeCertificate(commonName.toUtf8(), keyPem, certificatePem)) {
            error = QStringLiteral("the certificate cannot be made");
            return false;
        }
        if (!WritePrivate(keyPath, keyPem) || !WritePrivate(certificatePath, certificatePem)) {
            error = QStringLiteral("the certificate cannot be written to ") + dir;
            return false;
        }
    }
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the certificate in %1 cannot be read").arg(dir);
        return false;
    }
    // Repeated at each load, so a key file that was already there gets the narrow mode too.
    keyFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.key = QSslKey(keyFile.readAll(), QSsl::Ec);
    out.certificate = QSslCertificate(certificateFile.readAll());
    out.certificateFile = certificatePath;
    out.keyFile = keyPath;
    if (out.key.isNull() || out.certificate.isNull()) {
        error = QStringLiteral("the certificate in %1 is not one (remove %2.key and %2.crt for "
                               "a new one, and pin it again)")
                    .arg(dir, name);
        return false;
    }
    return true;
}

QString CertificateFingerprint(const QSslCertificate& certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString PublicKeyPin(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<X509, X509Free> x(d2i_X509(nullptr, &bytes, der.size()));
    if (!x)
        return {};
    unsigned char* info = nullptr;
    // With info null, i2d_X509_PUBKEY allocates the buffer itself; it is hashed first and then
    // released with OPENSSL_free.
    const int size = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x.get()), &info);
    if (size <= 0)
        return {};
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(info), size), QCryptographicHash::Sha256);
    OPENSSL_free(info);
    return QStringLiteral("sha256//") + QString::fromLatin1(digest.toBase64());
}

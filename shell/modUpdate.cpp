#include "modUpdate.h"

#include "httpclient.h"
#include "installation.h"
#include "modCreditCardPayment.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <openssl/evp.h>

QString OwnVersionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.00.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 2, 10, QLatin1Char('0'));
}

QString OwnVersionText(const QString& buildVersion)
{
    const QStringList parts = buildVersion.split(QLatin1Char('.'));
    const auto part = [&parts](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return OwnVersionText(part(0), part(1), parts.size() > 2 ? parts.last().toInt() : 0);
}

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qlonglong l = i < left.size() ? left[i].trimmed().toLongLong() : 0;
        const qlonglong r = i < right.size() ? right[i].trimmed().toLongLong() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

VersionListCheck ReadVersionList(const QStringList& lines, const QString& ownVersion)
{
    QStringList pairs = lines;
    while (!pairs.isEmpty() && pairs.last().trimmed().isEmpty())
        pairs.removeLast();
    VersionListCheck check;
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const QString version = pairs[i].trimmed();
        const QString file = i + 1 < pairs.size() ? pairs[i + 1].trimmed() : QString();
        check.latest = version;
        if (CompareVersions(version, ownVersion) > 0 && !file.isEmpty())
            check.installers << file;
    }
    return check;
}

QString ShellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QStringList UpdateScriptLines(const QStringList& installerPaths, const QString& programPath)
{
    QStringList lines { QStringLiteral("sleep 3") };
    for (const QString& installer : installerPaths)
        lines << ShellQuote(installer);
    lines << ShellQuote(programPath);
    return lines;
}

QString LastAutoUpdateText(const QDate& day)
{
    return QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year());
}

bool VerifyInstallerSignature(
    const QString& file, const QString& signatureFile, const QString& publicKeyHex)
{
    const QByteArray key = QByteArray::fromHex(publicKeyHex.trimmed().toLatin1());
    if (key.size() != 32)
        return false;
    QFile data(file);
    QFile signature(signatureFile);
    if (!data.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = data.readAll();
    const QByteArray sig = signature.readAll();
    if (sig.size() != 64)
        return false;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char*>(key.constData()), key.size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!pkey || !ctx)
        return false;
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()),
               sig.size(), reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size())
        == 1;
}

FtpAccount UpdateFtpAccount()
{
    FtpAccount account;
    account.host = installation::Setting(QStringLiteral("UpdateFtpHost")).trimmed();
    account.user = installation::Setting(QStringLiteral("UpdateFtpUser"));
    account.password = UnscrambleText(
        installation::Setting(QStringLiteral("UpdateFtpPassword")), MailScrambleKey());
    return account;
}

QString UpdateWebBase()
{
    QString host = installation::Setting(QStringLiteral("UpdateWebHost")).trimmed();
    if (host.isEmpty())
        return installation::ServiceBase();
    QString scheme = installation::Setting(QStringLiteral("ServiceScheme")).trimmed();
    if (scheme.isEmpty())
        scheme = QStringLiteral("http");
    return scheme + QStringLiteral("://") + host;
}

QString UpdatePublicKey()
{
    return installation::Setting(QStringLiteral("UpdatePublicKey"));
}

namespace {

size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    const qint64 bytes = static_cast<qint64>(size * count);
    return static_cast<QFile*>(file)->write(data, bytes) == bytes ? size * count : 0;
}

} // namespace

FtpSession::~FtpSession()
{
    Close();
}

QByteArray FtpSession::address(const QString& remotePath) const
{
    QByteArray path;
    for (const QString& segment : remotePath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += '/' + QUrl::toPercentEncoding(segment);
    return "ftp://" + m_account.host.toUtf8() + (path.isEmpty() ? QByteArray("/") : path);
}

bool FtpSession::Connect(const FtpAccount& account)
{
    Close();
    if (account.host.isEmpty())
        return false;
    m_account = account;
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(
        curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(httpclient::ConnectTimeoutMs()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(httpclient::TotalTimeoutMs()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A listing-free login: the session stays open for the downloads that follow.
    const QByteArray root = address(QString());
    curl_easy_setopt(curl, CURLOPT_URL, root.constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (curl_easy_perform(curl) != CURLE_OK) {
        curl_easy_cleanup(curl);
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    m_curl = curl;
    return true;
}

bool FtpSession::GetFile(const QString& remotePath, const QString& localPath)
{
    if (!m_curl)
        return false;
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    CURL* curl = static_cast<CURL*>(m_curl);
    const QByteArray url = address(remotePath);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    file.close();
    if (result != CURLE_OK) {
        file.remove();
        return false;
    }
    return true;
}

void FtpSession::Close()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_curl = nullptr;
}

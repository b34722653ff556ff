/*
 * Keeps one libcurl handle as a logged-in FTP session and runs downloads, uploads and single
 * server commands over it. Connect must succeed first: it stores the handle only after the login
 * works, and the other operations return false while there is none. They share that handle, so
 * each sets the options it needs and then puts back those that would mislead the next one.
 * Failures come back as false, without a reason.
 */
#include "ftpsession.h"

#include "httpclient.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>

namespace {

// libcurl takes a returned count other than the one it passed as a write error, so a short write
// returns 0 and ends the transfer.
size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    const qint64 bytes = static_cast<qint64>(size * count);
    return static_cast<QSaveFile*>(file)->write(data, bytes) == bytes ? size * count : 0;
}

// A return of 0 tells libcurl the file has ended, so a read error (-1) needs the separate abort
// code, or a cut-off upload would pass as complete.
size_t ReadFromFile(char* data, size_t size, size_t count, void* file)
{
    const qint64 read = static_cast<QFile*>(file)->read(data, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// A path goes into a command line as it stands: a line break would start another command.
bool SafePath(const QString& path)
{
    return !path.isEmpty() && !path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\n'))
        && !path.contains(QChar(0));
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
    // "-" selects active mode with the machine's default address: the server opens the data
    // connection back to this side.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(
        curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(httpclient::ConnectTimeoutMs()));
    // This limit covers each perform as a whole, so a long transfer is cut off when it runs out,
    // even while data still flows.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(httpclient::TotalTimeoutMs()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A listing-free login: the session stays open for the transfers that follow.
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
    if (!m_curl || !SafePath(remotePath))
        return false;
    // The bytes go to a file beside the target, which takes its place only when whole.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    CURL* curl = static_cast<CURL*>(m_curl);
    const QByteArray url = address(remotePath);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    const CURLcode result = curl_easy_perform(curl);
    // The handle outlives the local file object, so it must not keep a pointer to it.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    if (result != CURLE_OK) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FtpSession::PutFile(const QString& localPath, const QString& remotePath)
{
    if (!m_curl || !SafePath(remotePath))
        return false;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    CURL* curl = static_cast<CURL*>(m_curl);
    const QByteArray url = address(remotePath);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    const CURLcode result = curl_easy_perform(curl);
    // Left on, the upload mode would turn the next GetFile into an upload. The size goes back to
    // -1, which libcurl reads as unknown.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    return result == CURLE_OK;
}

bool FtpSession::DeleteFile(const QString& remotePath)
{
    return SafePath(remotePath) && command("DELE " + remotePath.toUtf8());
}

bool FtpSession::MakeDirectory(const QString& remotePath)
{
    return SafePath(remotePath) && command("MKD " + remotePath.toUtf8());
}

// Sends one raw command after the login, with no body transfer. The line goes out unencoded,
// unlike the paths in address, so callers check it with SafePath first.
bool FtpSession::command(const QByteArray& line)
{
    if (!m_curl)
        return false;
    CURL* curl = static_cast<CURL*>(m_curl);
    curl_slist* commands = curl_slist_append(nullptr, line.constData());
    const QByteArray root = address(QString());
    curl_easy_setopt(curl, CURLOPT_URL, root.constData());
    curl_easy_setopt(curl, CURLOPT_QUOTE, commands);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const CURLcode result = curl_easy_perform(curl);
    // The handle refers to the list without copying it, so the list is detached before it is
    // freed.
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_slist_free_all(commands);
    return result == CURLE_OK;
}

// Clearing the pointer makes a second call harmless, as when the destructor follows an explicit
// Close, and makes later operations return false until Connect succeeds again.
void FtpSession::Close()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_curl = nullptr;
}

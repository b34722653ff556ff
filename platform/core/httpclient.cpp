#include "httpclient.h"

#include "ansi.h"
#include "installation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <QEventLoop>
#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace httpclient {
namespace {

constexpr double kDefaultConnectSeconds = 10;
constexpr double kDefaultTotalSeconds = 60;

thread_local bool tBusy = false;

int SecondsSetting(const char* key, double fallback)
{
    bool ok = false;
    const double seconds
        = installation::Value(QStringLiteral("Installation"), QLatin1String(key)).toDouble(&ok);
    return int((ok && seconds > 0 ? seconds : fallback) * 1000);
}

void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A body is reserved once at its announced length: a reply of many megabytes in pieces of
// the receive buffer would be copied again at every growth. A length past this is trusted
// no further than this.
constexpr curl_off_t kMostReserved = 256 * 1024 * 1024;
// The receive buffer: a long reply on this machine's loopback comes in pieces this size.
constexpr long kReceiveBufferBytes = 256 * 1024;

struct Body {
    CURL* curl = nullptr;
    QByteArray* bytes = nullptr;
    bool reserved = false;
};

size_t AppendBody(char* data, size_t size, size_t count, void* to)
{
    auto* body = static_cast<Body*>(to);
    if (!body->reserved) {
        body->reserved = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(body->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK
            && length > 0)
            body->bytes->reserve(qsizetype(std::min(length, kMostReserved)));
    }
    body->bytes->append(data, qsizetype(size * count));
    return size * count;
}

struct Request {
    QByteArray url;
    QByteArray userAgent;
    int connectMs = 0;
    int totalMs = 0;
    bool connectOnly = false;
};

// Runs on the worker thread: touches nothing of Qt's but the byte arrays it owns.
Response Perform(const Request& request)
{
    Response response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = QStringLiteral("curl_easy_init failed");
        return response;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Body body { curl, &response.body };
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectMs));
    if (request.connectOnly) {
        curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.totalMs));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.constData());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    }
    const CURLcode code = curl_easy_perform(curl);
    long requestBytes = 0;
    response.sent = curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes) == CURLE_OK
        && requestBytes > 0;
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.outcome = Outcome::Ok;
        response.status = int(status);
        const char* type = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            response.contentType = type;
    } else {
        response.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        // A body cut off by the time-out is not a reply.
        response.body.clear();
    }
    curl_easy_cleanup(curl);
    return response;
}

// Runs the transfer on a worker thread while this thread keeps painting; user input
// waits in the queue until the reply is in.
Response Wait(const Request& request)
{
    if (tBusy) {
        Response busy;
        busy.outcome = Outcome::Busy;
        busy.error = QStringLiteral("busy");
        return busy;
    }
    InitCurl();
    tBusy = true;
    Response response;
    if (!QCoreApplication::instance()) {
        response = Perform(request);
    } else {
        QEventLoop loop;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            response = Perform(request);
            done = true;
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    }
    tBusy = false;
    return response;
}

bool MayStandInAddress(unsigned char b)
{
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
        return true;
    return QByteArrayView("-._~!$&'()*+,;=:@/?#%").contains(char(b));
}

} // namespace

int ConnectTimeoutMs()
{
    return SecondsSetting("ServiceConnectTimeout", kDefaultConnectSeconds);
}

int TotalTimeoutMs()
{
    return SecondsSetting("ServiceTimeout", kDefaultTotalSeconds);
}

QByteArray TransportAddress(const QString& address, AddressText text)
{
    const QByteArray bytes
        = text == AddressText::Utf8 ? address.toUtf8() : ansi::Encode(address);
    // The host part stays as written: an IPv6 host is in brackets.
    qsizetype from = bytes.indexOf("://");
    from = from < 0 ? 0 : from + 3;
    while (from < bytes.size() && !QByteArrayView("/?#").contains(bytes[from]))
        ++from;
    QByteArray out = bytes.left(from);
    out.reserve(bytes.size() + bytes.size() / 4);
    static const char kHex[] = "0123456789ABCDEF";
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (MayStandInAddress(b)) {
            out.append(char(b));
        } else {
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 15]);
        }
    }
    return out;
}

Response Get(const QString& address)
{
    return Get(address, TotalTimeoutMs());
}

Response Get(const QString& address, int totalMs, AddressText text)
{
    Request request;
    request.url = TransportAddress(address, text);
    request.userAgent = ansi::Encode(installation::Setting(QStringLiteral("ServiceUserAgent")));
    request.connectMs = std::min(ConnectTimeoutMs(), totalMs);
    request.totalMs = totalMs;
    return Wait(request);
}

bool IsUtf8Body(const Response& response)
{
    const QByteArray type = response.contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at < 0)
        return false;
    QByteArray charset = type.mid(at + 8);
    if (const qsizetype end = charset.indexOf(';'); end >= 0)
        charset.truncate(end);
    charset = charset.trimmed();
    return charset == "utf-8" || charset == "\"utf-8\"";
}

QString BodyText(const Response& response)
{
    return IsUtf8Body(response) ? QString::fromUtf8(response.body) : ansi::Decode(response.body);
}

bool IsBusy()
{
    return tBusy;
}

void WaitWhileBusy(QEventLoop::ProcessEventsFlags flags)
{
    QDeadlineTimer deadline(TotalTimeoutMs());
    while (tBusy && !deadline.hasExpired())
        QCoreApplication::processEvents(flags, 50);
}

bool CheckConnection(const QString& address)
{
    Request request;
    request.url = TransportAddress(address);
    request.connectMs = ConnectTimeoutMs();
    request.connectOnly = true;
    return Wait(request).outcome == Outcome::Ok;
}

} // namespace httpclient

#include "httpclient.h"

#include "ansi.h"
#include "installation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <algorithm>
#include <QEventLoop>
#include <atomic>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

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
    // The data service over https: its public key must be this one (sha256//...), and the
    // connection is kept for the next request.
    QByteArray pin;
    bool kept = false;
    // Why the request may not leave; empty when it may.
    QString refused;
    // A long request to the data service: url is its scheme and host alone, and this its
    // path and query as they go in the request line.
    QByteArray target;
};

// The kept TLS connections to the data service and their sessions, shared by the requests'
// threads: a one-row read on a kept connection costs no handshake.
std::mutex gShareLocks[CURL_LOCK_DATA_LAST];

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*)
{
    gShareLocks[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*)
{
    gShareLocks[data].unlock();
}

CURLSH* KeptConnections()
{
    static CURLSH* share = [] {
        CURLSH* made = curl_share_init();
        curl_share_setopt(made, CURLSHOPT_LOCKFUNC, LockShare);
        curl_share_setopt(made, CURLSHOPT_UNLOCKFUNC, UnlockShare);
        curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        return made;
    }();
    return share;
}

bool IsLoopbackHost(QString host)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A unit of a batch goes as an address of some hundred kilobytes: curl parses it, puts it
// together again and writes the request line, each by its own printf a byte at a time (more
// of the station's time than building the unit). The data service's long addresses go as
// the host and, apart, the request line's target, which curl writes as it is given; not
// through a proxy, which would need the whole address there, and not where a redirect would
// send the same target on.
constexpr qsizetype kSplitTargetBytes = 4096;

bool ProxyInEnvironment()
{
    for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
             "ALL_PROXY" })
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

void SplitLongTarget(Request& request)
{
    const QByteArray& url = request.url;
    if (url.size() < kSplitTargetBytes || url.contains('#') || ProxyInEnvironment())
        return;
    const qsizetype scheme = url.indexOf("://");
    const qsizetype path = scheme < 0 ? -1 : url.indexOf('/', scheme + 3);
    if (path < 0 || url.indexOf('?', scheme + 3) < path)
        return;
    request.target = url.mid(path);
    request.url.truncate(path + 1);
}

// The rules of a request to the office's data service (the host of ServiceHost): plain
// HTTP to loopback only, HTTPS to the public key pinned in DataServicePin. Other addresses
// (the maker's pages, the gateways) are left as they are.
void ApplyServiceRules(const QString& address, Request& request)
{
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0)
        return;
    const QString scheme = address.left(schemeEnd).toLower();
    qsizetype end = schemeEnd + 3;
    while (end < address.size() && !QStringView(u"/?#").contains(address[end]))
        ++end;
    const QString authority = address.mid(schemeEnd + 3, end - schemeEnd - 3);
    const QString serviceHost = installation::Setting(QStringLiteral("ServiceHost")).trimmed();
    if (serviceHost.isEmpty() || authority.compare(serviceHost, Qt::CaseInsensitive) != 0)
        return;
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    const QString host
        = colon > authority.lastIndexOf(QLatin1Char(']')) ? authority.left(colon) : authority;
    const bool loopback = IsLoopbackHost(host);
    SplitLongTarget(request);
    const QByteArray pin = installation::Setting(QStringLiteral("DataServicePin")).trimmed().toLatin1();
    if (scheme == QLatin1String("http") && !loopback) {
        request.refused = QStringLiteral(
            "The data service at %1 is on another computer, and this station speaks to another "
            "computer's service only over TLS: set ServiceScheme=https and DataServicePin (the "
            "\"certificate pin\" line the data service printed at its start, from the office's "
            "first computer) in installation.ini. Nothing was sent.")
                              .arg(authority);
        return;
    }
    if (scheme != QLatin1String("https"))
        return;
    if (pin.isEmpty() && !loopback) {
        request.refused = QStringLiteral(
            "The data service at %1 is not pinned: set DataServicePin in installation.ini to the "
            "\"certificate pin\" line the data service printed at its start (from the office's "
            "first computer). Nothing was sent.")
                              .arg(authority);
        return;
    }
    request.pin = pin;
    request.kept = true;
}

// Runs on the worker thread: touches nothing of Qt's but the byte arrays it owns.
Response Perform(const Request& request)
{
    Response response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = QStringLiteral("curl_easy_init failed");
        return response;
    }
    if (!request.refused.isEmpty()) {
        curl_easy_cleanup(curl);
        response.error = request.refused;
        response.refusedHere = true;
        return response;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Body body { curl, &response.body };
    if (request.kept)
        curl_easy_setopt(curl, CURLOPT_SHARE, KeptConnections());
    if (!request.pin.isEmpty()) {
        // The pin is the check: the service's certificate is its own, signed by no authority.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, request.pin.constData());
    }
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    if (!request.target.isEmpty())
        curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, request.target.constData());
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
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.target.isEmpty() ? 1L : 0L);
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
        response.refusedHere = code == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
        response.cutShort = code == CURLE_PARTIAL_FILE;
        if (code == CURLE_SSL_PINNEDPUBKEYNOTMATCH)
            response.error = QStringLiteral(
                "The data service's certificate is not the one pinned in DataServicePin: this is "
                "not the office's data service, or it made a new certificate (pin the \"certificate "
                "pin\" line it printed at its start). Nothing was sent.");
        // A body cut off by the time-out is not a reply.
        response.body.clear();
    }
    curl_easy_cleanup(curl);
    return response;
}

// Runs the transfers on worker threads, one each, while this thread keeps painting; user
// input waits in the queue until every reply is in.
std::vector<Response> WaitAll(const std::vector<Request>& requests)
{
    if (tBusy) {
        Response busy;
        busy.outcome = Outcome::Busy;
        busy.error = QStringLiteral("busy");
        return std::vector<Response>(requests.size(), busy);
    }
    InitCurl();
    tBusy = true;
    std::vector<Response> responses(requests.size());
    if (!QCoreApplication::instance() && requests.size() == 1) {
        responses[0] = Perform(requests[0]);
    } else {
        // Without an application there is nothing to keep painting: the threads are joined.
        std::optional<QEventLoop> loop;
        if (QCoreApplication::instance())
            loop.emplace();
        std::atomic<std::size_t> left = requests.size();
        std::vector<std::thread> workers;
        workers.reserve(requests.size());
        const auto perform = [&](std::size_t k) {
            responses[k] = Perform(requests[k]);
            if (--left == 0 && loop)
                QMetaObject::invokeMethod(&*loop, [&loop] { loop->quit(); }, Qt::QueuedConnection);
        };
        for (std::size_t k = 0; k < requests.size(); ++k) {
            // Out of threads: this one waits here, without painting, rather than leave the
            // others' threads unjoined.
            try {
                workers.emplace_back(perform, k);
            } catch (const std::system_error&) {
                perform(k);
            }
        }
        if (left != 0 && loop)
            loop->exec(QEventLoop::ExcludeUserInputEvents);
        for (std::thread& worker : workers)
            worker.join();
    }
    tBusy = false;
    return responses;
}

Response Wait(const Request& request)
{
    return WaitAll({ request }).front();
}

// A table of the bytes that may stand in an address: a unit's address is some hundred
// kilobytes, each byte looked up.
struct AddressBytes {
    bool may[256] = {};
    constexpr AddressBytes()
    {
        for (int b = 'A'; b <= 'Z'; ++b)
            may[b] = may[b + 'a' - 'A'] = true;
        for (int b = '0'; b <= '9'; ++b)
            may[b] = true;
        for (const char* p = "-._~!$&'()*+,;=:@/?#%"; *p; ++p)
            may[static_cast<unsigned char>(*p)] = true;
    }
};
constexpr AddressBytes kAddressBytes;

bool MayStandInAddress(unsigned char b)
{
    return kAddressBytes.may[b];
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
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype escaped = 0;
    for (qsizetype i = from; i < bytes.size(); ++i)
        escaped += !MayStandInAddress(data[i]);
    if (escaped == 0)
        return bytes;
    QByteArray out(bytes.size() + 2 * escaped, Qt::Uninitialized);
    std::memcpy(out.data(), data, std::size_t(from));
    char* to = out.data() + from;
    static const char kHex[] = "0123456789ABCDEF";
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const unsigned char b = data[i];
        if (MayStandInAddress(b)) {
            *to++ = char(b);
        } else {
            *to++ = '%';
            *to++ = kHex[b >> 4];
            *to++ = kHex[b & 15];
        }
    }
    return out;
}

Response Get(const QString& address)
{
    return Get(address, TotalTimeoutMs());
}

namespace {

Request RequestOf(const QString& address, int totalMs, AddressText text)
{
    Request request;
    request.url = TransportAddress(address, text);
    request.userAgent = ansi::Encode(installation::Setting(QStringLiteral("ServiceUserAgent")));
    request.connectMs = std::min(ConnectTimeoutMs(), totalMs);
    request.totalMs = totalMs;
    ApplyServiceRules(address, request);
    return request;
}

} // namespace

Response Get(const QString& address, int totalMs, AddressText text)
{
    return Wait(RequestOf(address, totalMs, text));
}

std::vector<Response> GetTogether(const QStringList& addresses, int totalMs, AddressText text)
{
    std::vector<Request> requests;
    requests.reserve(std::size_t(addresses.size()));
    for (const QString& address : addresses)
        requests.push_back(RequestOf(address, totalMs, text));
    return WaitAll(requests);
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
    ApplyServiceRules(address, request);
    // A connection opened only to see that it opens is not one to keep.
    request.kept = false;
    return Wait(request).outcome == Outcome::Ok;
}

} // namespace httpclient

#include "pop3session.h"

#include "httpclient.h"
#include "mailtls.h"

#include <QRegularExpression>
#include <QStringList>
#include <curl/curl.h>
#include <mutex>

namespace {

constexpr int kImplicitTlsPort = 995;

bool ValidServerName(const QString& host)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$|^\\[[0-9A-Fa-f:.]+\\]$"));
    return name.match(host).hasMatch();
}

// The client's line as the status shows it: the command alone where it carries a secret.
QString ShownCommand(const QString& line)
{
    static const QStringList plain { "STAT", "LIST", "RETR", "DELE", "QUIT", "CAPA", "STLS", "NOOP",
        "RSET", "UIDL", "TOP", "USER" };
    const QString word = line.section(QLatin1Char(' '), 0, 0).toUpper();
    if (plain.contains(word))
        return line;
    if (word == QLatin1String("AUTH"))
        return line.section(QLatin1Char(' '), 0, 1);
    if (word == QLatin1String("PASS") || word == QLatin1String("APOP"))
        return word + QLatin1String(" ****");
    return QStringLiteral("****");
}

size_t Collect(char* data, size_t size, size_t count, void* userData)
{
    static_cast<QByteArray*>(userData)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

struct Pop3Session::Reply {
    QByteArray body;
};

namespace {

int Trace(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    auto* session = static_cast<std::function<void(const QString&, int)>*>(userData);
    const QString text = QString::fromUtf8(data, qsizetype(size));
    for (const QString& line :
        text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        (*session)(line, type == CURLINFO_HEADER_IN ? Pop3Session::StatusReceived
                                                    : Pop3Session::StatusSent);
    return 0;
}

} // namespace

Pop3Session::~Pop3Session()
{
    Close();
}

void Pop3Session::status(const QString& text, int type)
{
    if (onStatusChanged)
        onStatusChanged(text, type);
}

void Pop3Session::fail(int number, const QString& description)
{
    status(description, StatusError);
    if (onError)
        onError(number, description);
}

bool Pop3Session::perform(const QByteArray& path, const char* command, Reply& reply)
{
    CURL* curl = static_cast<CURL*>(m_curl);
    const QByteArray url = m_base + "/" + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
    curl_easy_setopt(curl, CURLOPT_NOBODY, command ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    if (code != CURLE_OK) {
        m_lastLine.clear();
        const QString description
            = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
        reply.body = description.toUtf8();
        return false;
    }
    return true;
}

bool Pop3Session::Open(const QString& server, int port, const QString& user, const QString& password)
{
    Close();
    const QString host = server.trimmed();
    if (!ValidServerName(host) || port <= 0 || port > 65535) {
        fail(kErrorConnectFailed, QStringLiteral("Invalid POP3 server: %1:%2").arg(host).arg(port));
        return false;
    }
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        fail(kErrorConnectFailed, QStringLiteral("curl_easy_init failed"));
        return false;
    }
    m_curl = curl;
    const bool implicitTls = port == kImplicitTlsPort;
    m_base = QStringLiteral("%1://%2:%3")
                 .arg(implicitTls ? QStringLiteral("pop3s") : QStringLiteral("pop3"), host)
                 .arg(port)
                 .toUtf8();
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_deletions = false;

    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(httpclient::ConnectTimeoutMs()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout > 0 ? timeout : 60000));
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    if (ssl || implicitTls)
        RequireMailTls(curl);
    m_trace = [this](const QString& line, int type) {
        if (type == StatusReceived) {
            m_lastLine = line;
            status(line, type);
        } else {
            status(ShownCommand(line), type);
        }
    };
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &m_trace);

    status(QStringLiteral("Connecting to %1:%2").arg(host).arg(port), StatusInfo);
    Reply reply;
    if (!perform({}, "NOOP", reply)) {
        curl_easy_cleanup(curl);
        m_curl = nullptr;
        fail(kErrorConnectFailed, QString::fromUtf8(reply.body));
        return false;
    }
    status(QStringLiteral("Connected"), StatusInfo);
    if (onConnected)
        onConnected();
    return true;
}

int Pop3Session::MessageCount()
{
    if (!m_curl) {
        fail(kErrorConnectFailed, QStringLiteral("Not connected"));
        return -1;
    }
    Reply reply;
    if (!perform({}, "STAT", reply)) {
        fail(CURLE_RECV_ERROR, QString::fromUtf8(reply.body));
        return -1;
    }
    long connects = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_NUM_CONNECTS, &connects);
    bool ok = false;
    const int count = m_lastLine.section(QLatin1Char(' '), 1, 1).toInt(&ok);
    if (connects > 0 || !m_lastLine.startsWith(QLatin1String("+OK")) || !ok || count < 0) {
        fail(CURLE_RECV_ERROR,
            connects > 0 ? QStringLiteral("The connection to the mailbox was lost")
                         : QStringLiteral("Unexpected reply to STAT: ") + m_lastLine);
        return -1;
    }
    return count;
}

std::optional<MailMessage> Pop3Session::Message(int number)
{
    if (!m_curl || number < 1) {
        fail(CURLE_RECV_ERROR, QStringLiteral("No message %1").arg(number));
        return std::nullopt;
    }
    Reply reply;
    const bool ok = perform(QByteArray::number(number), nullptr, reply);
    long connects = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_NUM_CONNECTS, &connects);
    if (!ok || connects > 0) {
        fail(CURLE_RECV_ERROR,
            ok ? QStringLiteral("The connection to the mailbox was lost")
               : QStringLiteral("Message %1: %2").arg(number).arg(QString::fromUtf8(reply.body)));
        return std::nullopt;
    }
    return ParseMailMessage(reply.body);
}

bool Pop3Session::Delete(int number)
{
    if (!m_curl || number < 1) {
        fail(CURLE_RECV_ERROR, QStringLiteral("No message %1").arg(number));
        return false;
    }
    Reply reply;
    const bool ok = perform(QByteArray::number(number), "DELE", reply);
    long connects = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_NUM_CONNECTS, &connects);
    if (!ok || connects > 0) {
        fail(CURLE_RECV_ERROR,
            ok ? QStringLiteral("The connection to the mailbox was lost")
               : QStringLiteral("Message %1 not deleted: %2").arg(number).arg(QString::fromUtf8(reply.body)));
        return false;
    }
    m_deletions = true;
    return true;
}

bool Pop3Session::Close()
{
    if (!m_curl)
        return true;
    CURL* curl = static_cast<CURL*>(m_curl);
    // The QUIT goes as a command of its own, so its acknowledgement is seen: the cleanup
    // would send it through a handle without the trace.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    Reply reply;
    const bool acknowledged = perform({}, "QUIT", reply) && m_lastLine.startsWith(QLatin1String("+OK"));
    curl_easy_cleanup(curl);
    m_curl = nullptr;
    const bool committed = !m_deletions || acknowledged;
    status(QStringLiteral("Closed"), StatusInfo);
    if (!committed)
        fail(CURLE_RECV_ERROR, QStringLiteral("The mailbox did not acknowledge the deletions"));
    if (onClosed)
        onClosed();
    return committed;
}

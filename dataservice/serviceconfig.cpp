#include "serviceconfig.h"

#include "ansi.h"
#include "installation.h"
#include "responselinks.h"

#include <charconv>

namespace {

std::string Bytes(const QString& text)
{
    const QByteArray bytes = ansi::Encode(text);
    return std::string(bytes.constData(), bytes.size());
}

int IntValue(const char* key, int fallback)
{
    bool ok = false;
    const int value
        = installation::Value(QStringLiteral("DataService"), QLatin1String(key), fallback)
              .toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

ServiceConfig LoadServiceConfig()
{
    ServiceConfig c;
    c.signaturePrefix = Bytes(installation::Setting(QStringLiteral("SignaturePrefix")));
    c.signatureSuffix = Bytes(installation::Setting(QStringLiteral("SignatureSuffix")));
    c.responseLinkKey = ResponseLinkKey();
    const QString shipped = installation::ShippedSetting(QStringLiteral("ResponseLinkKey"));
    if (!c.responseLinkKey.isEmpty() && c.responseLinkKey == shipped) {
        c.responseLinkKey.clear();
        c.responseLinkKeyShipped = true;
    }
    c.rowLimit = IntValue("RowLimit", c.rowLimit);
    c.statementDeadlineMs = IntValue("StatementDeadlineMs", c.statementDeadlineMs);
    c.maxRequestBytes = static_cast<std::size_t>(
        IntValue("MaxRequestBytes", static_cast<int>(c.maxRequestBytes)));
    c.maxReplyBytes
        = static_cast<std::size_t>(IntValue("MaxReplyBytes", static_cast<int>(c.maxReplyBytes)));
    c.threads = IntValue("Threads", c.threads);
    c.connectionsPerCompany = IntValue("ConnectionsPerCompany", c.connectionsPerCompany);
    c.busyTimeoutMs = IntValue("BusyTimeoutMs", c.busyTimeoutMs);
    c.headerTimeoutMs = IntValue("HeaderTimeoutMs", c.headerTimeoutMs);
    c.newIdsPerMinute = IntValue("NewIdsPerMinute", c.newIdsPerMinute);
    const QString listen
        = installation::Value(QStringLiteral("DataService"), QStringLiteral("Listen")).toString();
    if (!listen.isEmpty())
        ParseListen(listen.toStdString(), c);
    c.tlsCertificate
        = installation::Value(QStringLiteral("DataService"), QStringLiteral("TlsCertificate"))
              .toString()
              .toStdString();
    c.tlsKey = installation::Value(QStringLiteral("DataService"), QStringLiteral("TlsKey"))
                   .toString()
                   .toStdString();
    return c;
}

bool ParseListen(const std::string& text, ServiceConfig& config)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, port);
    if (ec != std::errc() || end != last || first == last || port > 65535)
        return false;
    config.listenHost = text.substr(0, colon);
    config.listenPort = static_cast<unsigned short>(port);
    return true;
}

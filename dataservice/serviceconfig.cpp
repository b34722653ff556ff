/*
 * Fills a ServiceConfig from the installation settings and works out how many processors the
 * process may use. Number settings pass through IntValue(), which keeps the struct's own default
 * when a value is unusable, and the address goes through ParseListen(), which changes the config
 * only on success. UsableProcessors() starts from the affinity mask and lowers the count by the
 * control group's quota; threadCount() falls back on it when no thread number is set.
 */
#include "serviceconfig.h"

#include "ansi.h"
#include "installation.h"
#include "responselinks.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <thread>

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
    // Zero and negative values fall back as well, so no limit can be switched off with 0:
    // RowLimit=0 leaves 32767.
    return ok && value > 0 ? value : fallback;
}

// The first line of a small file of the kernel's; empty when it cannot be read.
std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The processors the quota of this process's control group allows; 0 when none is set.
int ControlGroupProcessors()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        // "0::/path" (v2) or "N:cpu,cpuacct:/path" (v1).
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        // The controllers stand between the first two colons: "4:cpu,cpuacct:/a" gives
        // "cpu,cpuacct" and the path "/a". In "0::/a" the colons touch, and the empty name marks
        // version 2.
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (controllers.empty()) {
            // An unreadable cpu.max leaves the stream empty and the extraction fails. Then, as
            // with "max", the search goes on, since a version 1 cpu line may still follow.
            std::istringstream max(FirstLine("/sys/fs/cgroup" + path + "/cpu.max"));
            std::string quota;
            long long period = 0;
            if (max >> quota >> period && quota != "max")
                return QuotaProcessors(std::atoll(quota.c_str()), period);
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');) {
            if (name != "cpu")
                continue;
            // The cpu controller may be mounted alone or together with cpuacct. The first
            // directory where both files can be read decides, even when its quota of -1 means no
            // limit and the result is 0.
            for (const std::string mount : { "/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct" }) {
                const std::string quota = FirstLine(mount + path + "/cpu.cfs_quota_us");
                const std::string period = FirstLine(mount + path + "/cpu.cfs_period_us");
                if (!quota.empty() && !period.empty())
                    return QuotaProcessors(std::atoll(quota.c_str()), std::atoll(period.c_str()));
            }
        }
    }
    return 0;
}

} // namespace

int QuotaProcessors(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    // Rounds up, so part of a processor counts as a whole one: 150000 of 100000 gives 249999 /
    // 100000, which is 2.
    return static_cast<int>((quota + period - 1) / period);
}

int UsableProcessors()
{
    int count = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask does not fit in cpu_set_t; count then stays 0 and the
    // hardware's number is used.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        count = CPU_COUNT(&set);
    if (count <= 0)
        count = static_cast<int>(std::thread::hardware_concurrency());
    if (const int quota = ControlGroupProcessors(); quota > 0)
        count = std::min(count, quota);
    // hardware_concurrency() may return 0 when it cannot tell, and the callers need at least one
    // thread.
    return std::max(1, count);
}

int ServiceConfig::threadCount() const
{
    // Asked at start by each part; the answer stays for the process's life.
    static const int usable = UsableProcessors();
    return threads > 0 ? threads : usable;
}

ServiceConfig LoadServiceConfig()
{
    ServiceConfig c;
    c.signaturePrefix = Bytes(installation::Setting(QStringLiteral("SignaturePrefix")));
    c.signatureSuffix = Bytes(installation::Setting(QStringLiteral("SignatureSuffix")));
    c.responseLinkKey = ResponseLinkKey();
    const QString shipped = installation::ShippedSetting(QStringLiteral("ResponseLinkKey"));
    // The test for an empty key comes first, so a key that is not set is not reported as the
    // shipped one.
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
    c.companyFileMegabytes = IntValue("CompanyFileMegabytes", c.companyFileMegabytes);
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
    // A certificate alone turns TLS on, whatever the scheme says. Without one the scheme decides,
    // with case and outer spaces ignored, so " HTTPS " counts.
    c.tls = !c.tlsCertificate.empty()
        || installation::Setting(QStringLiteral("ServiceScheme")).trimmed().compare(
               QLatin1String("https"), Qt::CaseInsensitive)
            == 0;
    return c;
}

bool ParseListen(const std::string& text, ServiceConfig& config)
{
    // The last colon separates the port, so an IPv6 address keeps its own: "::1:8080" gives host
    // "::1" and port 8080.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, port);
    // from_chars stops at the first character that is not a digit, so the end must be compared
    // too, or "80x" would pass as 80. Port 65536 is refused before the cast could turn it into 0;
    // a written 0 passes, and the system picks a port at bind.
    if (ec != std::errc() || end != last || first == last || port > 65535)
        return false;
    // Both fields are set only after every check, so a refused text leaves the earlier host and
    // port as they were.
    config.listenHost = text.substr(0, colon);
    config.listenPort = static_cast<unsigned short>(port);
    return true;
}

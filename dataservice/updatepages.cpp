#include "updatepages.h"

#include "reportpages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kDownloadsPrefix = "/Kp/Downloads/";
constexpr std::string_view kVersionLogPage = "/Kp/getversionlog.asp";
constexpr std::string_view kVersionList = "TavelleQuorvikOnlineCurrentVersion.txt";
// An installer larger than this is not one of the maker's.
constexpr std::uintmax_t kMaxDownloadBytes = 512u * 1024 * 1024;

std::filesystem::path DownloadsFolder(const ServiceConfig& config)
{
    return std::filesystem::path(config.dataDir) / "Downloads";
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()
            && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string QueryValue(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && SameNoCase(pair.substr(0, eq), name))
            return PercentDecoded(pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

std::vector<long long> VersionFields(const std::string& version)
{
    std::vector<long long> fields;
    std::stringstream in(version);
    std::string field;
    while (std::getline(in, field, '.')) {
        long long value = 0;
        for (char c : field)
            if (std::isdigit(static_cast<unsigned char>(c)))
                value = value * 10 + (c - '0');
        fields.push_back(value);
    }
    return fields;
}

int CompareVersionText(const std::string& a, const std::string& b)
{
    const auto left = VersionFields(a);
    const auto right = VersionFields(b);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const long long l = i < left.size() ? left[i] : 0;
        const long long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

ServiceReply VersionLog(const ServiceConfig& config, std::string_view query)
{
    ServiceReply reply;
    reply.page = "version log";
    const std::string from = QueryValue(query, "VersionFrom");
    const std::string to = QueryValue(query, "VersionTo");
    std::string list;
    ReadServedFile(DownloadsFolder(config), kVersionList, kMaxDownloadBytes, list);
    std::string rows;
    std::stringstream in(list);
    std::string version;
    std::string file;
    while (std::getline(in, version)) {
        std::getline(in, file);
        if (!version.empty() && version.back() == '\r')
            version.pop_back();
        if (version.empty())
            continue;
        if (CompareVersionText(version, from) > 0 && CompareVersionText(version, to) <= 0)
            rows += "<li>" + HtmlEscape(version) + "</li>";
    }
    reply.body = "<html><head><title>Version history</title></head><body><h1>Version history</h1>"
                 "<p>From "
        + HtmlEscape(from) + " to " + HtmlEscape(to) + "</p><ul>" + rows + "</ul></body></html>";
    return reply;
}

// A descriptor, closed when it is replaced or goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

ServedFile OpenFailure(int error)
{
    return error == ENOENT ? ServedFile::Missing : ServedFile::Refused;
}

} // namespace

namespace {

// Opens the file below folder as ReadServedFile says; fd and st are the file's on Read.
ServedFile OpenServedFile(const std::filesystem::path& folder, std::string_view relative,
    std::uintmax_t maxBytes, Descriptor& fd, struct stat& st)
{
    // The folder itself is the operator's choice and may be a link; below it every part is
    // opened beside the one before without following a link, so nothing planted in the
    // folder leads out of it.
    fd.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return OpenFailure(errno);
    while (true) {
        const auto slash = relative.find('/');
        const std::string part(relative.substr(0, slash));
        if (part.empty() || part == "." || part == "..")
            return ServedFile::Refused;
        const bool last = slash == std::string_view::npos;
        // Not blocking: a pipe planted under a served name must not hold the thread.
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
        const int next = ::openat(fd.get(), part.c_str(), flags);
        const int error = errno;
        fd.reset(next);
        if (next < 0)
            return OpenFailure(error);
        if (!last) {
            relative.remove_prefix(slash + 1);
            continue;
        }
        // A second link may be a company's database, or another file of the service.
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
            return ServedFile::Refused;
        if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
            return ServedFile::TooLarge;
        return ServedFile::Read;
    }
}

ServedFile ReadOpenFile(const Descriptor& fd, const struct stat& st, std::string& bytes)
{
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return ServedFile::Refused;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // A file cut short while it was read is served as far as it went.
    bytes.resize(done);
    return ServedFile::Read;
}

// The served files held by replies, by file and version: replies of the same file share one
// copy, so clients that do not read their downloads hold no copy each.
class SharedFiles {
public:
    std::shared_ptr<const std::string> find(const struct stat& st)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_files.find(KeyOf(st));
        return it == m_files.end() ? nullptr : it->second.lock();
    }
    void keep(const struct stat& st, const std::shared_ptr<const std::string>& bytes)
    {
        std::lock_guard lock(m_mutex);
        if (m_files.size() >= 2 * m_swept + 64) {
            std::erase_if(m_files, [](const auto& each) { return each.second.expired(); });
            m_swept = m_files.size();
        }
        m_files[KeyOf(st)] = bytes;
    }

private:
    using Key = std::tuple<dev_t, ino_t, off_t, long long, long long>;
    static Key KeyOf(const struct stat& st)
    {
        return { st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec) };
    }
    std::mutex m_mutex;
    std::map<Key, std::weak_ptr<const std::string>> m_files;
    std::size_t m_swept = 0;
};

} // namespace

ServedFile ReadServedFile(const std::filesystem::path& folder, std::string_view relative,
    std::uintmax_t maxBytes, std::string& bytes)
{
    bytes.clear();
    Descriptor fd(-1);
    struct stat st;
    const ServedFile opened = OpenServedFile(folder, relative, maxBytes, fd, st);
    return opened == ServedFile::Read ? ReadOpenFile(fd, st, bytes) : opened;
}

ServedFile ReadSharedServedFile(const std::filesystem::path& folder, std::string_view relative,
    std::uintmax_t maxBytes, std::shared_ptr<const std::string>& bytes)
{
    static SharedFiles shared;
    bytes.reset();
    Descriptor fd(-1);
    struct stat st;
    const ServedFile opened = OpenServedFile(folder, relative, maxBytes, fd, st);
    if (opened != ServedFile::Read)
        return opened;
    bytes = shared.find(st);
    if (bytes)
        return ServedFile::Read;
    auto read = std::make_shared<std::string>();
    const ServedFile result = ReadOpenFile(fd, st, *read);
    if (result != ServedFile::Read)
        return result;
    // Kept for the others only when it was read whole as it is.
    if (read->size() == static_cast<std::size_t>(st.st_size))
        shared.keep(st, read);
    bytes = std::move(read);
    return ServedFile::Read;
}

bool SafeDownloadName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.size() > 255)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

bool SafeDownloadPath(std::string_view path)
{
    // Sub-folders (SQL_Repository/) are served; each part must be a plain name, so no
    // part can be "..", empty or hidden.
    while (true) {
        const auto slash = path.find('/');
        if (!SafeDownloadName(path.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        path.remove_prefix(slash + 1);
    }
}

bool IsUpdatePage(std::string_view path)
{
    return StartsWithNoCase(path, kDownloadsPrefix) || SameNoCase(path, kVersionLogPage);
}

ServiceReply UpdatePage(const ServiceConfig& config, std::string_view path, std::string_view query)
{
    if (SameNoCase(path, kVersionLogPage))
        return VersionLog(config, query);
    ServiceReply reply;
    reply.page = "download";
    const std::string name = PercentDecoded(path.substr(kDownloadsPrefix.size()));
    std::shared_ptr<const std::string> bytes;
    if (!SafeDownloadPath(name)
        || ReadSharedServedFile(DownloadsFolder(config), name, kMaxDownloadBytes, bytes)
            != ServedFile::Read) {
        reply.status = 404;
        reply.outcome = "not found";
    } else {
        reply.body = ReplyChain(std::move(bytes));
    }
    return reply;
}

#pragma once
// The real dataservice for a benchmark: started on a fresh folder with the given
// [DataService] settings, stopped and removed with the object. The program is the one
// beside bench/ (build/<dir>/bin), or in $TAVELLE_BIN_DIR.
#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace benchservice {

inline const std::string kPrefix = "12345678";
inline const std::string kSuffix = "BenchSignature";

inline std::string ProgramPath()
{
    if (const char* dir = std::getenv("TAVELLE_BIN_DIR"))
        return std::string(dir) + "/dataservice";
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin"
        / "dataservice")
        .string();
}

// Every byte but letters, digits and "*_." percent-escaped, as a statement travels.
inline std::string Escape(const std::string& sql)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : sql) {
        if (std::isalnum(c) || c == '*' || c == '_' || c == '.')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The statement page's target for a company up to "&axn=", signed with the bench's parts.
inline std::string StatementBase(const std::string& id)
{
    const std::string signedText = kPrefix + id + kSuffix;
    const QByteArray md5 = QCryptographicHash::hash(
        QByteArray(signedText.data(), static_cast<qsizetype>(signedText.size())),
        QCryptographicHash::Md5)
                               .toHex();
    return "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp?id=" + id
        + "&md5=" + md5.toStdString();
}

// The installation notice of a new id, which makes its database (as a station's does).
inline std::string NoticeTarget(const std::string& id)
{
    std::string target = StatementBase(id);
    target.replace(target.find("t4v3113qu0rv1k0n11n3_5q1.asp"),
        std::string_view("t4v3113qu0rv1k0n11n3_5q1.asp").size(), "InitializeInstall.asp");
    return target;
}

// A socket connected to the service's port on this machine.
inline int ConnectLoopback(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        std::abort();
    return fd;
}

// The bytes of a plain loopback connection. With BENCH_CLIENT_SPIN set the client waits
// without sleeping, so its processor is awake when the reply comes (a sleeping one of a
// virtual machine takes long to wake).
class PlainConnection {
public:
    explicit PlainConnection(unsigned short port)
    {
        m_fd = ConnectLoopback(port);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~PlainConnection() { ::close(m_fd); }
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    std::size_t send(const char* data, std::size_t size)
    {
        const ssize_t n = ::send(m_fd, data, size, 0);
        if (n <= 0)
            std::abort();
        return static_cast<std::size_t>(n);
    }
    std::size_t receive(char* into, std::size_t room)
    {
        static const bool spin = std::getenv("BENCH_CLIENT_SPIN") != nullptr;
        for (;;) {
            const ssize_t n = ::recv(m_fd, into, room, spin ? MSG_DONTWAIT : 0);
            if (n > 0)
                return static_cast<std::size_t>(n);
            if (n < 0 && spin && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            std::abort();
        }
    }

private:
    int m_fd = -1;
};

// One keep-alive connection (PlainConnection, or another with the same send and receive),
// read straight into a buffer it keeps: the client's own part of a large reply stays small
// beside the service's.
template <class Connection>
class BasicClient {
public:
    explicit BasicClient(unsigned short port)
        : m_connection(port)
    {
    }

    // The body of GET target; the view lives until the next request.
    std::string_view get(const std::string& target)
    {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (std::size_t sent = 0; sent < request.size();)
            sent += m_connection.send(request.data() + sent, request.size() - sent);
        std::size_t headEnd;
        std::size_t filled = 0;
        char head[4096];
        std::string_view seen;
        while ((headEnd = seen.find("\r\n\r\n")) == std::string_view::npos) {
            filled += m_connection.receive(head + filled, sizeof head - filled);
            seen = std::string_view(head, filled);
        }
        const std::string_view early = seen.substr(headEnd + 4);
        // A long read's reply comes in chunks, sent while it is made.
        if (seen.substr(0, headEnd).find("Transfer-Encoding: chunked") != std::string_view::npos)
            return chunked(early);
        const std::size_t lengthAt = seen.find("Content-Length: ");
        const std::size_t length = std::stoul(std::string(seen.substr(lengthAt + 16, 20)));
        // Grown only, so a large reply's room is made once and not written twice.
        if (m_body.size() < length)
            m_body.resize(length);
        std::copy(early.begin(), early.end(), m_body.begin());
        // Keep-alive replies come one at a time, so nothing past a reply is read.
        for (std::size_t got = early.size(); got < length;)
            got += m_connection.receive(m_body.data() + got, length - got);
        return std::string_view(m_body.data(), length);
    }

private:
    // The chunks' data read straight into the body, each size line read apart.
    std::string_view chunked(std::string_view early)
    {
        std::size_t got = 0;
        const auto more = [&](std::size_t room) {
            if (m_body.size() < got + room)
                m_body.resize(std::max(2 * m_body.size(), got + room));
        };
        std::string pending(early);
        for (;;) {
            std::size_t line;
            while ((line = pending.find("\r\n")) == std::string::npos) {
                char part[256];
                pending.append(part, m_connection.receive(part, sizeof part));
            }
            const std::size_t size = std::stoul(pending.substr(0, line), nullptr, 16);
            pending.erase(0, line + 2);
            // The chunk's data and its ending CRLF (the last chunk: the empty line).
            std::size_t need = size + 2;
            const std::size_t here = std::min(need, pending.size());
            more(need);
            std::copy(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(here),
                m_body.begin() + static_cast<std::ptrdiff_t>(got));
            pending.erase(0, here);
            for (std::size_t n = here; n < need;)
                n += m_connection.receive(m_body.data() + got + n, need - n);
            if (size == 0)
                return std::string_view(m_body.data(), got);
            got += size;
        }
    }

    Connection m_connection;
    std::string m_body;
};

using Client = BasicClient<PlainConnection>;

struct ServiceProcess {
    std::string dir;
    pid_t pid = 0;
    unsigned short port = 0;

    // name: of the temporary folder; settings: lines of [DataService], each ended by "\n".
    ServiceProcess(const std::string& name, const std::string& settings)
    {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        dir = mkdtemp(pattern.data());
        start(settings);
    }
    ~ServiceProcess()
    {
        stop();
        std::filesystem::remove_all(dir);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // The same folder served again under other settings (on another port): what ran is
    // ended with the process.
    void restart(const std::string& settings)
    {
        stop();
        start(settings);
    }

    // The CPU time the service's threads have used in all, in ms (those gone included).
    double cpuMs() const
    {
        clockid_t clock;
        timespec ts {};
        if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0)
            std::abort();
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }

private:
    void stop()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    void start(const std::string& settings)
    {
        const std::string ini = dir + "/installation.ini";
        FILE* f = std::fopen(ini.c_str(), "w");
        std::fprintf(f, "[Installation]\nSignaturePrefix=%s\nSignatureSuffix=%s\n[DataService]\n%s",
            kPrefix.c_str(), kSuffix.c_str(), settings.c_str());
        std::fclose(f);
        int out[2];
        if (pipe(out) != 0)
            std::abort();
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            const int log
                = ::open((dir + "/service.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(log, 2);
            const std::string program = ProgramPath();
            const std::string data = dir + "/data";
            execl(program.c_str(), "dataservice", "--data", data.c_str(), "--listen", "127.0.0.1:0",
                "--settings", ini.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        // Left open: the service's standard output must not meet a closed pipe.
        if (line.rfind("listening on ", 0) != 0) {
            std::fprintf(stderr, "dataservice did not start (%s)\n", ProgramPath().c_str());
            std::abort();
        }
        port = static_cast<unsigned short>(std::stoi(line.substr(line.rfind(':') + 1)));
    }
};

} // namespace benchservice

#pragma once
// The real dataservice for a benchmark: started on a fresh folder with the given
// [DataService] settings, stopped and removed with the object. The program is the one
// beside bench/ (build/<dir>/bin), or in $TAVELLE_BIN_DIR.
#include <QByteArray>
#include <QCryptographicHash>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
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

struct ServiceProcess {
    std::string dir;
    pid_t pid = 0;
    unsigned short port = 0;

    // name: of the temporary folder; settings: lines of [DataService], each ended by "\n".
    ServiceProcess(const std::string& name, const std::string& settings)
    {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        dir = mkdtemp(pattern.data());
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
            const int log = ::open((dir + "/service.log").c_str(), O_WRONLY | O_CREAT, 0644);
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
        if (line.rfind("listening on ", 0) != 0) {
            std::fprintf(stderr, "dataservice did not start (%s)\n", ProgramPath().c_str());
            std::abort();
        }
        port = static_cast<unsigned short>(std::stoi(line.substr(line.rfind(':') + 1)));
    }
    ~ServiceProcess()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(dir);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;
};

} // namespace benchservice

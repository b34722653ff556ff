// The data service's request rate beside its floor, in one run:
//   Floor:      a constant body from a minimal server on the same HTTP library;
//   SelectOne:  a one-row SEL through the real dataservice;
//   Select10k:  a 10,000-row SEL through the real dataservice;
//   Direct10k:  the same rows read from SQLite in-process with the same reply formatting.
// Each at 1 and 8 concurrent clients (keep-alive connections). Needs the dataservice
// program beside bench/ (build/<dir>/bin) or in $TAVELLE_BIN_DIR.
#include "companystore.h"
#include "serviceconfig.h"
#include "serviceprotocol.h"

#include <QCryptographicHash>
#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

const std::string kPrefix = "12345678";
const std::string kSuffix = "BenchSignature";

// The floor: read a request, answer a constant body, keep the connection.
class FloorServer {
public:
    FloorServer() : m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
    {
        port = m_acceptor.local_endpoint().port();
        std::thread([this] { acceptLoop(); }).detach();
    }
    unsigned short port = 0;

private:
    void acceptLoop()
    {
        for (;;) {
            tcp::socket socket(m_io);
            beast::error_code ec;
            m_acceptor.accept(socket, ec);
            if (ec)
                return;
            std::thread([s = std::move(socket)]() mutable {
                beast::flat_buffer buffer;
                for (;;) {
                    http::request<http::string_body> request;
                    beast::error_code rec;
                    http::read(s, buffer, request, rec);
                    if (rec)
                        return;
                    http::response<http::string_body> response(http::status::ok, request.version());
                    response.body() = "<xml><Rec><NN>||1001</NN></Rec></xml>";
                    response.keep_alive(true);
                    response.prepare_payload();
                    http::write(s, response, rec);
                    if (rec)
                        return;
                }
            }).detach();
        }
    }
    asio::io_context m_io;
    tcp::acceptor m_acceptor;
};

std::string ProgramPath()
{
    if (const char* dir = std::getenv("TAVELLE_BIN_DIR"))
        return std::string(dir) + "/dataservice";
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin"
        / "dataservice")
        .string();
}

std::string Escape(const std::string& sql)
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

class Client {
public:
    explicit Client(unsigned short port) : m_stream(m_io)
    {
        m_stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        m_stream.socket().set_option(tcp::no_delay(true));
    }
    std::string get(const std::string& target)
    {
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        http::write(m_stream, request);
        http::response_parser<http::string_body> parser;
        parser.body_limit(256 * 1024 * 1024);
        http::read(m_stream, m_buffer, parser);
        return std::move(parser.get().body());
    }

private:
    asio::io_context m_io;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
};

// The real service on a fresh folder, with one company of 10,000 airlines.
struct Service {
    std::string dir;
    pid_t pid = 0;
    unsigned short port = 0;
    std::string id;
    std::string base;

    Service()
    {
        char pattern[] = "/tmp/bench-service-XXXXXX";
        dir = mkdtemp(pattern);
        const std::string ini = dir + "/installation.ini";
        FILE* f = std::fopen(ini.c_str(), "w");
        std::fprintf(f,
            "[Installation]\nSignaturePrefix=%s\nSignatureSuffix=%s\n[DataService]\nRowLimit="
            "20000\nThreads=%s\n",
            kPrefix.c_str(), kSuffix.c_str(),
            std::getenv("BENCH_SERVICE_THREADS") ? std::getenv("BENCH_SERVICE_THREADS") : "0");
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
        Client client(port);
        id = client.get("/Kp/GtUnqCmpHsh.asp");
        const std::string signedText = kPrefix + id + kSuffix;
        const QByteArray md5 = QCryptographicHash::hash(
            QByteArray(signedText.data(), static_cast<qsizetype>(signedText.size())),
            QCryptographicHash::Md5)
                                   .toHex();
        base = "/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp?id=" + id
            + "&md5=" + md5.toStdString();
        client.get(base + "&axn=EXE&q="
            + Escape("UPDATE NextNumber SET NextNum = 1001 WHERE Type = 'InvoiceNum'"));
        // One statement per request: 10,000 rows in 100 requests of 100 rows.
        for (int batch = 0; batch < 100; ++batch) {
            std::string sql = "INSERT INTO AirlineMaster (Airline, Code) VALUES ";
            for (int i = 0; i < 100; ++i)
                sql += (i ? ", " : "") + std::string("('Airline number ")
                    + std::to_string(batch * 100 + i) + "', 'C" + std::to_string(i) + "')";
            client.get(base + "&axn=EXE&q=" + Escape(sql));
        }
    }
    ~Service()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(dir);
    }
};

Service& TheService()
{
    static Service service;
    return service;
}

FloorServer& TheFloor()
{
    static FloorServer floor;
    return floor;
}

const std::string kOneRow = "SELECT NextNum AS NN FROM NextNumber WHERE Type = 'InvoiceNum'";
const std::string kManyRows = "SELECT Airline, Code FROM AirlineMaster";

void Floor(benchmark::State& state)
{
    Client client(TheFloor().port);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.get("/floor"));
    state.counters["req/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void SelectOne(benchmark::State& state)
{
    Client client(TheService().port);
    const std::string target = TheService().base + "&axn=SEL&q=" + Escape(kOneRow);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.get(target));
    state.counters["req/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Select10k(benchmark::State& state)
{
    Client client(TheService().port);
    const std::string target = TheService().base + "&axn=SEL&q=" + Escape(kManyRows);
    if (client.get(target).find("<LIMIT>") != std::string::npos)
        state.SkipWithError("row limit");
    for (auto _ : state)
        benchmark::DoNotOptimize(client.get(target));
    state.counters["req/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows/s"]
        = benchmark::Counter(state.iterations() * 10000.0, benchmark::Counter::kIsRate);
}

// The same read and formatting without HTTP: what the service cannot beat.
void Direct10k(benchmark::State& state)
{
    ServiceConfig config;
    config.rowLimit = 20000;
    std::string error;
    auto conn = OpenServiceConnection(
        TheService().dir + "/data/" + TheService().id + ".db", 10000, true, &error);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSelect(config, *conn, kManyRows));
    state.counters["rows/s"]
        = benchmark::Counter(state.iterations() * 10000.0, benchmark::Counter::kIsRate);
}

// The page itself, without HTTP: signature, store, translation, statement, reply.
void HandleOne(benchmark::State& state)
{
    static ServiceConfig config = [] {
        ServiceConfig c;
        c.dataDir = TheService().dir + "/data";
        c.signaturePrefix = kPrefix;
        c.signatureSuffix = kSuffix;
        return c;
    }();
    static CompanyStore store(config);
    const std::string target = TheService().base + "&axn=SEL&q=" + Escape(kOneRow);
    for (auto _ : state)
        benchmark::DoNotOptimize(HandleServiceRequest(config, store, target));
    state.counters["req/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(HandleOne)->Threads(1)->UseRealTime();
BENCHMARK(Floor)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(SelectOne)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Select10k)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Direct10k)->Threads(1)->Threads(8)->UseRealTime();

int main(int argc, char** argv)
{
    // The allocator and SQLite settings of the service, so the in-process figure is a fair ceiling.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    ConfigureSqliteForService();
    TheService();
    TheFloor();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

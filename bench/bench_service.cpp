// The data service's request rate beside its floor, in one run:
//   Floor:      a constant body from a minimal server on the same HTTP library;
//   SelectOne:  a one-row SEL through the real dataservice;
//   Select10k:  a 10,000-row SEL through the real dataservice;
//   Direct10k:  the same rows read from SQLite in-process with the same reply formatting;
//   SelectCount, HandleCountInline, DirectCount: a count of every row, through HTTP, as
//               an I/O thread runs the page, and the statement alone;
//   SelectOneTls: the one-row SEL over TLS on a kept connection, as a station on another
//               computer reads (the service's TlsCertificate, one the bench makes).
// Each at 1 and 8 concurrent clients (keep-alive connections). Needs the dataservice
// program beside bench/ (build/<dir>/bin) or in $TAVELLE_BIN_DIR.
#include "benchservice.h"
#include "companystore.h"
#include "serviceconfig.h"
#include "serviceprotocol.h"

#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <openssl/ssl.h>
#include <string>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using benchservice::Client;
using benchservice::Escape;

namespace {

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

// The real service on a fresh folder, with one company of 10,000 airlines.
struct Service : benchservice::ServiceProcess {
    std::string id;
    std::string base;

    Service()
        : ServiceProcess("bench-service",
            std::string("RowLimit=20000\nThreads=")
                + (std::getenv("BENCH_SERVICE_THREADS") ? std::getenv("BENCH_SERVICE_THREADS")
                                                        : "0")
                + "\n")
    {
        Client client(port);
        id = std::string(client.get("/Kp/GtUnqCmpHsh.asp"));
        client.get(benchservice::NoticeTarget(id));
        base = benchservice::StatementBase(id);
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
};

// A TLS connection on loopback, for benchservice::BasicClient; the handshake is made once.
class TlsConnection {
public:
    explicit TlsConnection(unsigned short port)
        : m_plain(benchservice::ConnectLoopback(port))
    {
        const int one = 1;
        ::setsockopt(m_plain, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_context = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(m_context, SSL_VERIFY_NONE, nullptr); // the bench's own certificate
        m_ssl = SSL_new(m_context);
        SSL_set_fd(m_ssl, m_plain);
        if (SSL_connect(m_ssl) != 1)
            std::abort();
    }
    ~TlsConnection()
    {
        SSL_free(m_ssl);
        SSL_CTX_free(m_context);
        ::close(m_plain);
    }
    TlsConnection(const TlsConnection&) = delete;
    TlsConnection& operator=(const TlsConnection&) = delete;
    std::size_t send(const char* data, std::size_t size)
    {
        const int n = SSL_write(m_ssl, data, static_cast<int>(size));
        if (n <= 0)
            std::abort();
        return static_cast<std::size_t>(n);
    }
    std::size_t receive(char* into, std::size_t room)
    {
        const int n = SSL_read(m_ssl, into, static_cast<int>(room));
        if (n <= 0)
            std::abort();
        return static_cast<std::size_t>(n);
    }

private:
    int m_plain = -1;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
};
using TlsClient = benchservice::BasicClient<TlsConnection>;

// A certificate for the TLS service, made once with openssl: its [DataService] lines.
std::string TlsSettings()
{
    static const std::string lines = [] {
        std::string pattern = "/tmp/bench-tls-certificate-XXXXXX";
        const std::string dir = mkdtemp(pattern.data());
        const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                                 "-nodes -days 2 -subj /CN=localhost -keyout "
            + dir + "/key.pem -out " + dir + "/certificate.pem 2>/dev/null";
        if (std::system(make.c_str()) != 0)
            std::abort();
        return "TlsCertificate=" + dir + "/certificate.pem\nTlsKey=" + dir + "/key.pem\n";
    }();
    return lines;
}

// The service again over TLS, on a folder of its own with one company.
struct TlsService : benchservice::ServiceProcess {
    std::string base;
    TlsService()
        : ServiceProcess("bench-service-tls", "RowLimit=20000\n" + TlsSettings())
    {
        TlsClient client(port);
        const std::string id(client.get("/Kp/GtUnqCmpHsh.asp"));
        client.get(benchservice::NoticeTarget(id));
        base = benchservice::StatementBase(id);
        client.get(base + "&axn=EXE&q="
            + Escape("UPDATE NextNumber SET NextNum = 1001 WHERE Type = 'InvoiceNum'"));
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
// A count that reads every row and answers one: what a request costs beside a statement
// that is all engine work (the main window's counts at its start).
const std::string kCount = "SELECT COUNT(*) AS N FROM AirlineMaster WHERE Code = 'C7'";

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

void SelectOneTls(benchmark::State& state)
{
    static TlsService service;
    TlsClient client(service.port);
    const std::string target = service.base + "&axn=SEL&q=" + Escape(kOneRow);
    if (client.get(target).find("1001") == std::string_view::npos)
        state.SkipWithError("no row");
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

// An in-process store on the service's folder, with the bench's signature.
CompanyStore& TheStore(const ServiceConfig*& config)
{
    static ServiceConfig c = [] {
        ServiceConfig settings;
        settings.dataDir = TheService().dir + "/data";
        settings.signaturePrefix = benchservice::kPrefix;
        settings.signatureSuffix = benchservice::kSuffix;
        return settings;
    }();
    static CompanyStore store(c);
    config = &c;
    return store;
}

// The page itself, without HTTP: signature, store, translation, statement, reply.
void HandleOne(benchmark::State& state)
{
    const ServiceConfig* config = nullptr;
    CompanyStore& store = TheStore(config);
    const std::string target = TheService().base + "&axn=SEL&q=" + Escape(kOneRow);
    for (auto _ : state)
        benchmark::DoNotOptimize(HandleServiceRequest(*config, store, target));
    state.counters["req/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The count three ways: through HTTP; the page in process as an I/O thread runs it (with
// the inline budget); the statement alone on a connection as the service opens it.
void SelectCount(benchmark::State& state)
{
    Client client(TheService().port);
    const std::string target = TheService().base + "&axn=SEL&q=" + Escape(kCount);
    if (client.get(target).find("<N>") == std::string_view::npos)
        state.SkipWithError("no count");
    for (auto _ : state)
        benchmark::DoNotOptimize(client.get(target));
}

void HandleCountInline(benchmark::State& state)
{
    const ServiceConfig* config = nullptr;
    CompanyStore& store = TheStore(config);
    const std::string target = TheService().base + "&axn=SEL&q=" + Escape(kCount);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            HandleServiceRequest(*config, store, target, std::chrono::microseconds(2000)));
}

void DirectCount(benchmark::State& state)
{
    ServiceConfig config;
    std::string error;
    auto conn = OpenServiceConnection(
        TheService().dir + "/data/" + TheService().id + ".db", 10000, true, &error);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSelect(config, *conn, kCount));
}

} // namespace

BENCHMARK(HandleOne)->Threads(1)->UseRealTime();
BENCHMARK(Floor)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(SelectOne)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(SelectOneTls)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Select10k)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Direct10k)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(SelectCount)->Threads(1)->UseRealTime();
BENCHMARK(HandleCountInline)->Threads(1)->UseRealTime();
BENCHMARK(DirectCount)->Threads(1)->UseRealTime();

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

#include "servicehttp.h"

#include "serviceprotocol.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

void LogRequest(
    const std::string& remote, const ServiceReply& reply, std::chrono::steady_clock::duration took)
{
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm {};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%s %s %s id=%s %s %.200s %zu bytes %.1f ms\n",
        stamp, remote.c_str(), reply.page.c_str(), reply.id.c_str(), reply.action.c_str(),
        reply.outcome.c_str(), reply.body.size(), ms);
    // One write per line: lines of parallel requests never interleave, and no lock is held.
    if (n > 0)
        (void)!::write(
            2, line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1));
}

template <class Stream> class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(Stream stream, const ServiceConfig& config, CompanyStore& store)
        : m_stream(std::move(stream)), m_config(config), m_store(store)
    {
    }

    void start()
    {
        try {
            m_remote = beast::get_lowest_layer(m_stream)
                           .socket()
                           .remote_endpoint()
                           .address()
                           .to_string();
        } catch (const std::exception&) {
            m_remote = "?";
        }
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            read();
        } else {
            beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(30));
            m_stream.async_handshake(asio::ssl::stream_base::server,
                [self = this->shared_from_this()](beast::error_code ec) {
                    if (!ec)
                        self->read();
                });
        }
    }

private:
    void read()
    {
        m_parser.emplace();
        // Whole statements travel in the request line; Beast's 8 KiB default is far too small.
        m_parser->header_limit(static_cast<std::uint32_t>(m_config.maxRequestBytes));
        m_parser->body_limit(m_config.maxRequestBytes);
        beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(60));
        http::async_read(m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](
                beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec)
    {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout
            || ec == asio::error::operation_aborted) {
            shutdown();
            return;
        }
        if (ec == http::error::header_limit || ec == http::error::body_limit
            || ec == http::error::buffer_overflow) {
            ServiceReply reply;
            reply.page = "request";
            reply.outcome = "too large";
            reply.body = "ERROR||the request is larger than "
                + std::to_string(m_config.maxRequestBytes) + " bytes";
            LogRequest(m_remote, reply, {});
            respond(std::move(reply), 11, false);
            return;
        }
        if (ec) {
            shutdown();
            return;
        }
        const auto& request = m_parser->get();
        const auto started = std::chrono::steady_clock::now();
        ServiceReply reply;
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            reply.status = 405;
            reply.page = "method";
            reply.outcome = "not allowed";
        } else {
            const auto target = request.target();
            reply = HandleServiceRequest(
                m_config, m_store, std::string_view(target.data(), target.size()));
        }
        LogRequest(m_remote, reply, std::chrono::steady_clock::now() - started);
        respond(std::move(reply), request.version(), request.keep_alive());
    }

    void respond(ServiceReply reply, unsigned version, bool keepAlive)
    {
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), version);
        response->set(http::field::server, "dataservice");
        response->set(http::field::content_type, reply.contentType);
        response->keep_alive(keepAlive);
        response->body() = std::move(reply.body);
        response->prepare_payload();
        m_response = response;
        http::async_write(m_stream, *response,
            [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                self->m_response.reset();
                if (!ec && keepAlive)
                    self->read();
                else
                    self->shutdown();
            });
    }

    void shutdown()
    {
        beast::error_code ec;
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        } else {
            beast::get_lowest_layer(m_stream).socket().shutdown(tcp::socket::shutdown_send, ec);
        }
    }

    Stream m_stream;
    const ServiceConfig& m_config;
    CompanyStore& m_store;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::shared_ptr<void> m_response;
    std::string m_remote;
};

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(std::vector<std::unique_ptr<asio::io_context>>& ios, tcp::acceptor acceptor,
        const ServiceConfig& config, CompanyStore& store, asio::ssl::context* tls)
        : m_ios(ios), m_acceptor(std::move(acceptor)), m_config(config), m_store(store), m_tls(tls)
    {
    }

    void accept()
    {
        // Each connection stays on one thread's io_context: a hand-over between pool threads
        // costs more than a small request itself.
        m_acceptor.async_accept(*m_ios[m_next++ % m_ios.size()],
            [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                if (ec == asio::error::operation_aborted)
                    return;
                if (!ec) {
                    socket.set_option(tcp::no_delay(true), ec);
                    if (self->m_tls)
                        std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                            beast::ssl_stream<beast::tcp_stream>(
                                beast::tcp_stream(std::move(socket)), *self->m_tls),
                            self->m_config, self->m_store)
                            ->start();
                    else
                        std::make_shared<Session<beast::tcp_stream>>(
                            beast::tcp_stream(std::move(socket)), self->m_config, self->m_store)
                            ->start();
                }
                self->accept();
            });
    }

    void stop()
    {
        beast::error_code ec;
        m_acceptor.close(ec);
    }

private:
    std::vector<std::unique_ptr<asio::io_context>>& m_ios;
    std::size_t m_next = 0;
    tcp::acceptor m_acceptor;
    const ServiceConfig& m_config;
    CompanyStore& m_store;
    asio::ssl::context* m_tls;
};

} // namespace

int RunHttpService(const ServiceConfig& config, CompanyStore& store)
{
    const int threads = std::max(1, config.threads);
    std::vector<std::unique_ptr<asio::io_context>> ios;
    for (int i = 0; i < threads; ++i)
        ios.push_back(std::make_unique<asio::io_context>(1));
    asio::io_context& io = *ios.front();

    std::optional<asio::ssl::context> tls;
    if (!config.tlsCertificate.empty()) {
        tls.emplace(asio::ssl::context::tls_server);
        tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2
            | asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1
            | asio::ssl::context::no_tlsv1_1);
        try {
            tls->use_certificate_chain_file(config.tlsCertificate);
            tls->use_private_key_file(config.tlsKey.empty() ? config.tlsCertificate : config.tlsKey,
                asio::ssl::context::pem);
        } catch (const std::exception& e) {
            std::fprintf(
                stderr, "dataservice: cannot load the TLS certificate or key: %s\n", e.what());
            return 1;
        }
    }

    beast::error_code ec;
    const auto address = asio::ip::make_address(config.listenHost, ec);
    if (ec) {
        std::fprintf(
            stderr, "dataservice: %s is not an address to listen on\n", config.listenHost.c_str());
        return 1;
    }
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(address, config.listenPort);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::fprintf(stderr, "dataservice: cannot listen on %s:%u: %s\n", config.listenHost.c_str(),
            config.listenPort, ec.message().c_str());
        return 1;
    }
    const auto bound = acceptor.local_endpoint();
    std::printf("listening on %s:%u\n", bound.address().to_string().c_str(), bound.port());
    std::fflush(stdout);

    auto listener = std::make_shared<Listener>(
        ios, std::move(acceptor), config, store, tls ? &*tls : nullptr);
    listener->accept();

    asio::signal_set stopSignals(io, SIGINT, SIGTERM);
    stopSignals.async_wait([&](beast::error_code, int) {
        listener->stop();
        for (auto& each : ios)
            each->stop();
    });

    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    for (auto& each : ios)
        work.push_back(asio::make_work_guard(*each));
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back([&ios, i] { ios[i]->run(); });
    io.run();
    for (auto& t : pool)
        t.join();
    std::fprintf(stderr, "dataservice: stopped\n");
    return 0;
}

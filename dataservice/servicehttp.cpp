#include "servicehttp.h"

#include "requestlog.h"
#include "serviceprotocol.h"
#include "servicework.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <iostream>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A request's line of the log, made while its reply is at hand and queued before the reply
// leaves, so a test that saw the reply finds the line ahead of any later request's; it is
// written once the reply has left (the log's thread is woken then, not before the
// client's answer).
struct RequestLine {
    char text[512];
    std::size_t size = 0;
};

RequestLine LineOf(
    const std::string& remote, const ServiceReply& reply, std::chrono::steady_clock::duration took)
{
    // The time stamp is made once a second per thread, the duration without floating point:
    // both were a good part of a small request's own time.
    thread_local std::time_t stampSecond = -1;
    thread_local char stamp[32];
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (now != stampSecond) {
        std::tm tm {};
        gmtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        stampSecond = now;
    }
    const auto tenthsOf = [](std::chrono::nanoseconds d) {
        return (std::chrono::duration_cast<std::chrono::microseconds>(d).count() + 50) / 100;
    };
    const long long tenths = tenthsOf(took);
    // A statement past its first moments: the slots it held, its wait for them and the
    // turns it was given after a wait.
    char gate[96] = "";
    if (reply.gateTurns > 0 || reply.gateHeld.count() > 0) {
        const long long held = tenthsOf(reply.gateHeld);
        const long long waited = tenthsOf(reply.gateWaited);
        std::snprintf(gate, sizeof gate, " slot %lld.%lld ms wait %lld.%lld ms turns %d",
            held / 10, held % 10, waited / 10, waited % 10, reply.gateTurns);
    }
    RequestLine out;
    char* line = out.text;
    const int n = std::snprintf(line, sizeof out.text - 1,
        "%s %s %s id=%s %s %.200s %zu bytes%s %lld.%lld ms", stamp, remote.c_str(),
        reply.page.c_str(), reply.id.c_str(), reply.action.c_str(), reply.outcome.c_str(),
        reply.body.size(), gate, tenths / 10, tenths % 10);
    if (n <= 0)
        return out;
    // One line whatever the request held: a company id or action that is not checked yet
    // (a refused signature) may carry control characters, or be long enough to cut the line.
    const std::size_t size
        = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof out.text - 2);
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7f)
            line[i] = '?';
    line[size] = '\n';
    out.size = size + 1;
    return out;
}

// The request's line in its place in the log, before the reply leaves.
void QueueLine(
    const std::string& remote, const ServiceReply& reply, std::chrono::steady_clock::duration took)
{
    const RequestLine line = LineOf(remote, reply, took);
    RequestLog::standardError().add(std::string_view(line.text, line.size));
}

// The status line and headers of a reply, written into out (whose room is kept for the
// next reply of the connection): what Beast's serializer wrote, without its per-field nodes.
// chunked: the body follows in chunks (a long read's reply sent while it is made), its
// length unknown yet.
void WriteHead(std::string& out, int status, std::string_view contentType, unsigned version,
    bool keepAlive, std::size_t bodySize, bool chunked = false)
{
    const auto reason = http::obsolete_reason(static_cast<http::status>(status));
    char number[24];
    out.assign(version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ");
    out.append(number, std::to_chars(number, number + sizeof number, status).ptr);
    out += ' ';
    out.append(reason.data(), reason.size());
    out += "\r\nServer: dataservice\r\nContent-Type: ";
    out += contentType;
    out += "\r\n";
    if (version == 10 && keepAlive)
        out += "Connection: keep-alive\r\n";
    else if (version != 10 && !keepAlive)
        out += "Connection: close\r\n";
    if (chunked) {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        return;
    }
    out += "Content-Length: ";
    out.append(number, std::to_chars(number, number + sizeof number, bodySize).ptr);
    out += "\r\n\r\n";
}

// A chunk's size line.
void WriteChunkSize(std::string& out, std::size_t size)
{
    char number[24];
    out.assign(number, std::to_chars(number, number + sizeof number, size, 16).ptr);
    out += "\r\n";
}

constexpr std::string_view kChunkEnd = "\r\n";
constexpr std::string_view kLastChunk = "\r\n0\r\n\r\n"; // the end of a chunk and the last

constexpr auto kInlineBudget = std::chrono::microseconds(2000);
constexpr auto kInlinePause = std::chrono::milliseconds(20);

LongReads& LongReadsOfThisThread()
{
    thread_local LongReads texts(kInlineBudget);
    return texts;
}

// Drops what of the buffers went out.
void Consume(std::vector<asio::const_buffer>& buffers, std::size_t sent)
{
    std::size_t whole = 0;
    while (whole < buffers.size() && sent >= buffers[whole].size())
        sent -= buffers[whole++].size();
    buffers.erase(buffers.begin(), buffers.begin() + static_cast<std::ptrdiff_t>(whole));
    if (!buffers.empty())
        buffers.front() += sent;
}

// The request as the pages need it: method, target and version. The header fields are
// looked at and dropped (keep-alive is the parser's own), each one bounded; a body is read
// past. Beast's own parser throws on a field past 64 KiB, which nothing could catch.
class RequestParser : public http::basic_parser<true> {
public:
    enum class Refusal { None, Field, Target, Framing, Host };
    static constexpr std::size_t kMaxFieldBytes = 8 * 1024;
    // The pages other than the statement page take a few short values.
    static constexpr std::size_t kMaxPageTargetBytes = 32 * 1024;

    explicit RequestParser(std::size_t maxRequestBytes)
    {
        header_limit(static_cast<std::uint32_t>(maxRequestBytes));
        body_limit(maxRequestBytes);
    }

    http::verb method = http::verb::unknown;
    std::string target;
    unsigned version = 11;
    Refusal refusal = Refusal::None;
    bool startLine = false; // the request line came whole

private:
    void on_request_impl(http::verb verb, beast::string_view, beast::string_view text,
        int httpVersion, beast::error_code& ec) override
    {
        startLine = true;
        method = verb;
        version = static_cast<unsigned>(httpVersion);
        const std::string_view path(text.data(), std::min(text.size(), text.find('?')));
        if (text.size() > kMaxPageTargetBytes && !IsStatementPage(path)) {
            refusal = Refusal::Target;
            ec = http::error::header_limit;
            return;
        }
        target.assign(text.data(), text.size());
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code&) override { }
    void on_field_impl(http::field field, beast::string_view name, beast::string_view value,
        beast::error_code& ec) override
    {
        if (name.size() + value.size() > kMaxFieldBytes) {
            refusal = Refusal::Field;
            ec = http::error::header_limit;
            return;
        }
        if (field == http::field::transfer_encoding) {
            ++m_codingFields;
            m_chunkedAlone = beast::iequals(Trimmed(value), "chunked");
        } else if (field == http::field::content_length) {
            m_length = true;
        } else if (field == http::field::host) {
            ++m_hosts;
        }
    }
    // Where the body ends must be beyond doubt, or what follows it would be read as the next
    // request: a transfer coding is "chunked" alone (the service decodes no other), without a
    // length beside it. HTTP/1.1 names its host once.
    void on_header_impl(beast::error_code& ec) override
    {
        if (m_codingFields > 0 && (m_codingFields > 1 || !m_chunkedAlone || m_length)) {
            refusal = Refusal::Framing;
            ec = http::error::bad_transfer_encoding;
        } else if (m_hosts > 1 || (version >= 11 && m_hosts == 0)) {
            refusal = Refusal::Host;
            ec = http::error::bad_field;
        }
    }
    static beast::string_view Trimmed(beast::string_view v)
    {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
            v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
            v.remove_suffix(1);
        return v;
    }
    void on_body_init_impl(const boost::optional<std::uint64_t>&, beast::error_code&) override { }
    std::size_t on_body_impl(beast::string_view body, beast::error_code&) override
    {
        return body.size();
    }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override { }
    std::size_t on_chunk_body_impl(
        std::uint64_t, beast::string_view body, beast::error_code&) override
    {
        return body.size();
    }
    void on_finish_impl(beast::error_code&) override { }

    int m_codingFields = 0;
    bool m_chunkedAlone = false;
    bool m_length = false;
    int m_hosts = 0;
};

std::int64_t SteadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// The open connections, so that the listener can close those waiting for a request when
// descriptors run short. Each closes itself on its own thread; the list only holds weak
// references.
class OpenConnections {
public:
    class Member {
    public:
        virtual ~Member() = default;
        // Closes the connection when it still waits for a request; closing counts it down
        // once that is decided.
        virtual void closeIfWaiting(std::atomic<int>& closing) = 0;

        enum Waiting : std::uint8_t {
            Silent, // nothing yet of the connection's first request
            KeptAlive, // a reply went out, nothing yet of the next request
            Partial, // part of a request came
        };
        // When the connection began to wait for its request (steady ticks), 0 while a request
        // is at work or its reply is being written; written on the connection's thread.
        std::atomic<std::int64_t> waitingSince { 0 };
        std::atomic<std::uint8_t> waiting { Silent };
    };

    void add(const std::shared_ptr<Member>& member)
    {
        std::lock_guard lock(m_mutex);
        // Closed connections are dropped whenever the list has doubled since the last sweep.
        if (m_members.size() >= 2 * m_swept + 64) {
            std::erase_if(m_members, [](const std::weak_ptr<Member>& m) { return m.expired(); });
            m_swept = m_members.size();
        }
        m_members.push_back(member);
    }

    struct Shed {
        int closing = 0; // told to close now or before, not closed yet
        int young = 0; // waiting, but only just begun to
    };
    // Closes up to count of the connections waiting for a request (less those still
    // closing from before): those that have sent nothing first, then those kept alive for
    // nothing, then those halfway through one; the longest waiting first in each. One that
    // began to wait only a moment ago is kept: a station's request is on its way.
    Shed shed(std::size_t count)
    {
        static constexpr auto kGrace = std::chrono::milliseconds(20);
        struct Candidate {
            int rank;
            std::int64_t since;
            std::shared_ptr<Member> member;
        };
        Shed result;
        const int before = m_closing.load();
        if (static_cast<std::size_t>(before) >= count) {
            result.closing = before;
            return result;
        }
        count -= static_cast<std::size_t>(before);
        std::vector<Candidate> waiting;
        const std::int64_t youngest = SteadyNow()
            - std::chrono::duration_cast<std::chrono::steady_clock::duration>(kGrace).count();
        {
            std::lock_guard lock(m_mutex);
            for (const auto& weak : m_members) {
                auto member = weak.lock();
                if (!member)
                    continue;
                const std::int64_t since = member->waitingSince.load(std::memory_order_relaxed);
                if (since == 0)
                    continue;
                if (since > youngest) {
                    ++result.young;
                    continue;
                }
                const int rank = member->waiting.load(std::memory_order_relaxed);
                waiting.push_back({ rank, since, std::move(member) });
            }
        }
        count = std::min(count, waiting.size());
        std::partial_sort(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count),
            waiting.end(), [](const Candidate& a, const Candidate& b) {
                return a.rank != b.rank ? a.rank < b.rank : a.since < b.since;
            });
        m_closing += static_cast<int>(count);
        for (std::size_t i = 0; i < count; ++i)
            waiting[i].member->closeIfWaiting(m_closing);
        result.closing = before + static_cast<int>(count);
        return result;
    }

private:
    std::mutex m_mutex;
    std::vector<std::weak_ptr<Member>> m_members;
    std::size_t m_swept = 0;
    std::atomic<int> m_closing { 0 };
};

// New company ids a client address may take: a bucket per address (an IPv6 client per /64),
// refilled over a minute. The addresses counted are bounded; past the bound the one
// counted longest ago is given up (a bucket untouched for a minute is full anyway), so
// no address is ever refused for what other addresses took.
class NewIdAllowance {
public:
    explicit NewIdAllowance(int perMinute) : m_perMinute(std::max(1, perMinute)) { }

    bool take(const std::string& address)
    {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(m_mutex);
        auto found = m_index.find(address);
        if (found == m_index.end()) {
            if (m_order.size() >= kMaxAddresses) {
                m_index.erase(m_order.back().address);
                m_order.pop_back();
            }
            m_order.push_front({ address, double(m_perMinute), now });
            found = m_index.emplace(address, m_order.begin()).first;
        } else {
            m_order.splice(m_order.begin(), m_order, found->second);
        }
        Bucket& bucket = *found->second;
        bucket.tokens = level(bucket, now);
        bucket.at = now;
        if (bucket.tokens < 1)
            return false;
        bucket.tokens -= 1;
        return true;
    }

private:
    static constexpr std::size_t kMaxAddresses = 4096;
    struct Bucket {
        std::string address;
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double level(const Bucket& b, std::chrono::steady_clock::time_point now) const
    {
        const double minutes = std::chrono::duration<double>(now - b.at).count() / 60;
        return std::min(double(m_perMinute), b.tokens + minutes * m_perMinute);
    }

    const int m_perMinute;
    std::mutex m_mutex;
    std::list<Bucket> m_order; // the address touched last first
    std::unordered_map<std::string, std::list<Bucket>::iterator> m_index;
};

// What every connection shares with the listener.
struct ServiceShared {
    const ServiceConfig& config;
    ServiceWork& work;
    NewIdAllowance newIds;
};

// A reply the connection makes itself, before or instead of a page's.
ServiceReply RefusalReply(int status, const char* outcome, std::string body)
{
    ServiceReply reply;
    reply.status = status;
    reply.page = "request";
    reply.outcome = outcome;
    reply.body = std::move(body);
    return reply;
}

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>>,
                public OpenConnections::Member,
                public ReplySink {
public:
    static constexpr bool kPlain = std::is_same_v<Stream, beast::tcp_stream>;
    static constexpr auto kIdle = std::chrono::seconds(60);
    // A connection's read buffer is kept between requests up to this size (a large request
    // gives its room back).
    static constexpr std::size_t kKeptBufferBytes = 64 * 1024;

    Session(Stream stream, ServiceShared& shared)
        : m_stream(std::move(stream)), m_shared(shared), m_config(shared.config),
          m_work(shared.work), m_idle(m_stream.get_executor()),
          m_headerTime(std::chrono::milliseconds(std::max(1, shared.config.headerTimeoutMs)))
    {
        waitingSince.store(SteadyNow(), std::memory_order_relaxed);
    }

    void start()
    {
        try {
            const auto address
                = beast::get_lowest_layer(m_stream).socket().remote_endpoint().address();
            m_remote = address.to_string();
            m_client = m_remote;
            // One IPv6 client holds a whole /64: it is counted as one.
            if (address.is_v6() && !address.to_v6().is_v4_mapped()) {
                auto bytes = address.to_v6().to_bytes();
                std::fill(bytes.begin() + 8, bytes.end(), 0);
                m_client = asio::ip::address_v6(bytes).to_string() + "/64";
            }
        } catch (const std::exception&) {
            m_remote = "?";
            m_client = m_remote;
        }
        if constexpr (kPlain) {
            // Replies are written at once where the socket takes them (see respond).
            beast::error_code ec;
            m_stream.socket().non_blocking(true, ec);
            begin();
        } else {
            beast::get_lowest_layer(m_stream).expires_after(std::chrono::seconds(30));
            m_stream.async_handshake(asio::ssl::stream_base::server,
                [self = this->shared_from_this()](beast::error_code ec) {
                    beast::get_lowest_layer(self->m_stream).expires_never();
                    if (!ec)
                        self->begin();
                });
        }
    }

    // On the worker: a long read's full blocks, written at once where the socket takes them,
    // as one chunk. What it does not take goes on from the I/O thread (pump), and so do the
    // blocks that come while that one writes. Handing every block to the I/O thread woke it
    // on the worker's processor, which then waited for it at every block.
    bool send(std::vector<std::unique_ptr<char[]>> blocks, std::string_view contentType) override
    {
        if (m_streamGone.load(std::memory_order_relaxed))
            return false;
        if constexpr (kPlain) {
            {
                std::lock_guard lock(m_streamMutex);
                if (m_ioWrites) {
                    for (auto& block : blocks)
                        m_ready.push_back(std::move(block));
                    return true;
                }
            }
            // The socket is the worker's until it hands it over (m_ioWrites).
            m_workerBuffers.clear();
            if (!m_streamed) {
                m_streamed = true;
                WriteHead(m_head, 200, contentType, 11, m_askedKeepAlive, 0, true);
                m_workerBuffers.push_back(asio::buffer(m_head));
            }
            AddChunk(m_workerBuffers, blocks);
            beast::error_code ec;
            const std::size_t sent = m_stream.socket().write_some(m_workerBuffers, ec);
            if (ec && ec != asio::error::would_block) {
                m_streamGone.store(true, std::memory_order_relaxed);
                return false;
            }
            if (!ec)
                Consume(m_workerBuffers, sent);
            if (m_workerBuffers.empty())
                return true;
            {
                std::lock_guard lock(m_streamMutex);
                m_ioWrites = true;
                m_buffers = std::move(m_workerBuffers);
                m_inFlight = std::move(blocks);
            }
            asio::post(m_stream.get_executor(), [self = this->shared_from_this()] { self->pump(); });
            return true;
        } else {
            (void)blocks;
            (void)contentType;
            return false; // never handed to a TLS connection
        }
    }

    void closeIfWaiting(std::atomic<int>& closing) override
    {
        asio::post(m_stream.get_executor(), [self = this->shared_from_this(), &closing] {
            if (self->waitingSince.load(std::memory_order_relaxed) != 0) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->m_stream).socket().close(ignored);
            }
            --closing;
        });
    }

private:
    void begin()
    {
        m_lastActive = std::chrono::steady_clock::now();
        watchIdle();
        read();
    }

    // How long the connection may now go without a request: its first must come whole
    // within the header time, a kept-alive one may wait a minute for its next.
    std::chrono::steady_clock::duration quietLimit() const
    {
        return m_requests == 0 ? std::chrono::steady_clock::duration(m_headerTime)
                               : std::chrono::steady_clock::duration(kIdle);
    }

    // A connection quiet for too long is closed. One timer per connection and period, not one
    // armed and cancelled around every read: each of those reprogrammed the reactor's timer.
    // One whose request is still at work is not quiet (and its socket is the worker's), but
    // for a long read's reply whose rest waits only for its client to take it: that is
    // closed as any reply left unread. One at work past its limit is looked at again each
    // second (the limit itself would fire at once, again and again).
    void watchIdle()
    {
        m_idle.expires_at(m_atWork
                ? std::max(m_lastActive + quietLimit(),
                      std::chrono::steady_clock::now() + std::chrono::seconds(1))
                : m_lastActive + quietLimit());
        m_idle.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
            const auto self = weak.lock();
            if (ec || !self)
                return;
            if ((self->m_atWork && !self->streamLeftToClient())
                || std::chrono::steady_clock::now() - self->m_lastActive < self->quietLimit()) {
                self->watchIdle();
                return;
            }
            beast::error_code ignored;
            beast::get_lowest_layer(self->m_stream).socket().close(ignored);
        });
    }

    void read()
    {
        // Whole statements travel in the request line; Beast's 8 KiB default is far too small.
        m_parser.emplace(m_config.maxRequestBytes);
        waiting.store(m_requests == 0 ? Silent : KeptAlive, std::memory_order_relaxed);
        waitingSince.store(
            m_lastActive.time_since_epoch().count(), std::memory_order_relaxed);
        readSome();
    }

    void readSome()
    {
        http::async_read_some(m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                if (!ec && !self->m_parser->is_done()) {
                    if (self->m_parser->got_some())
                        self->waiting.store(Partial, std::memory_order_relaxed);
                    self->readSome();
                    return;
                }
                self->onRead(ec);
            });
    }

    void onRead(beast::error_code ec)
    {
        waitingSince.store(0, std::memory_order_relaxed);
        if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted) {
            shutdown();
            return;
        }
        if (ec == http::error::header_limit || ec == http::error::body_limit
            || ec == http::error::buffer_overflow) {
            refuse(ec);
            return;
        }
        if (ec == http::error::bad_transfer_encoding
            || m_parser->refusal == RequestParser::Refusal::Framing) {
            refuseWith(RefusalReply(400, "bad request",
                "ERROR||a request's transfer coding must be chunked alone"));
            return;
        }
        if (m_parser->refusal == RequestParser::Refusal::Host) {
            refuseWith(
                RefusalReply(400, "bad request", "ERROR||a request of version 1.1 names its Host once"));
            return;
        }
        if (ec && ec.category() == http::make_error_code(http::error::bad_method).category()
            && ec != http::error::partial_message) {
            // Not HTTP as the pages take it.
            refuseWith(RefusalReply(400, "bad request", "ERROR||not an HTTP request"));
            return;
        }
        if (ec) {
            shutdown();
            return;
        }
        ++m_requests;
        const auto started = std::chrono::steady_clock::now();
        m_lastActive = started;
        const unsigned version = m_parser->version;
        const bool keepAlive = m_parser->keep_alive();
        m_headOnly = m_parser->method == http::verb::head;
        if (m_parser->method != http::verb::get && !m_headOnly) {
            ServiceReply reply;
            reply.status = 405;
            reply.page = "method";
            reply.outcome = "not allowed";
            QueueLine(m_remote, reply, {});
            respond(std::move(reply), version, keepAlive);
            return;
        }
        std::string target = std::move(m_parser->target);
        // A large request gives its room back before it is at work.
        if (m_buffer.size() == 0 && m_buffer.capacity() > kKeptBufferBytes)
            m_buffer.shrink_to_fit();
        try {
            serve(std::move(target), started, version, keepAlive);
        } catch (const std::exception& e) {
            // Nothing a request does ends the service: it is answered, and the connection
            // ends with the answer.
            ServiceReply reply = RefusalReply(
                500, "failed", std::string("ERROR||the request failed: ") + e.what());
            QueueLine(m_remote, reply, {});
            m_atWork = false;
            respond(std::move(reply), version, false);
        }
    }

    // The page's answer, from here or from a worker.
    void serve(std::string target, std::chrono::steady_clock::time_point started,
        unsigned version, bool keepAlive)
    {
        const std::string_view path = std::string_view(target).substr(0, target.find('?'));
        // Each new id may become a company file: a client address gets only so many.
        if (IsNewIdPage(path) && !m_shared.newIds.take(m_client)) {
            ServiceReply reply = RefusalReply(429, "too many new ids from this address", {});
            reply.page = "new id";
            QueueLine(m_remote, reply, {});
            respond(std::move(reply), version, keepAlive);
            return;
        }
        RequestRoute route = RouteOf(target);
        // A short read is answered here: handing it to a worker costs more than the read.
        // One that runs past its budget is stopped and goes to a worker, as does any read
        // of a text that cost more than the budget there before, and the first of a company
        // (its file is opened and perhaps upgraded). What a read costs on the worker is
        // learned for the next time, except for a company's first.
        std::optional<std::size_t> learnText;
        if (route.statementRead && m_work.store().opened(route.company)) {
            const std::size_t text = std::hash<std::string>()(target);
            learnText = text;
            // Right after a read ran out of its budget here, other companies' reads go to a
            // worker for a moment: a burst of long reads of many companies would otherwise
            // hold this thread one budget each. The same company's stay here, where they do
            // not queue behind its own long one.
            thread_local std::chrono::steady_clock::time_point lastHandOver;
            thread_local std::string lastHandedOver;
            const bool pausing = started - lastHandOver < kInlinePause
                && route.company != lastHandedOver;
            if (!pausing && !LongReadsOfThisThread().contains(text)) {
                ServiceReply reply
                    = HandleServiceRequest(m_config, m_work.store(), target, kInlineBudget);
                if (reply.handedOver) {
                    lastHandOver = std::chrono::steady_clock::now();
                    lastHandedOver = route.company;
                    // The same text goes to a worker at once until its run there tells
                    // otherwise: a company's many copies of one long read, sent together,
                    // each held this thread a whole budget before (the worker's run is
                    // learned only when it ends).
                    LongReadsOfThisThread().learn(text, kInlineBudget);
                }
                if (!reply.handedOver) {
                    QueueLine(m_remote, reply, std::chrono::steady_clock::now() - started);
                    respond(std::move(reply), version, keepAlive);
                    return;
                }
            }
        }
        // A worker runs the statement and answers from there; the connection waits for it
        // without holding up the others of this thread.
        m_atWork = true;
        // A long read's reply may leave while it is made, in chunks: over HTTP/1.1 (1.0 knows
        // no chunks) and plain TCP (a TLS stream is written from its I/O thread only, and
        // this writes beside the worker), never for HEAD (the head tells the length).
        std::shared_ptr<ReplySink> sink;
        if constexpr (kPlain)
            if (version >= 11 && !m_headOnly)
                sink = this->shared_from_this();
        m_askedKeepAlive = keepAlive; // the worker's head says it (submit orders the two)
        m_work.submit(std::move(target), std::move(route),
            [self = this->shared_from_this(), started, version, keepAlive, learnText](
                ServiceReply reply) {
                try {
                    if (learnText)
                        self->m_learned = std::make_pair(*learnText, reply.workerCpu);
                    QueueLine(
                        self->m_remote, reply, std::chrono::steady_clock::now() - started);
                    self->respond(std::move(reply), version, keepAlive, true);
                } catch (const std::exception&) {
                    // Out of memory on the worker: the connection ends without its answer.
                    asio::post(self->m_stream.get_executor(), [self] {
                        self->m_atWork = false;
                        self->shutdown();
                    });
                }
            },
            std::move(sink));
    }

    void refuse(beast::error_code ec)
    {
        const RequestParser& parser = *m_parser;
        if (parser.refusal == RequestParser::Refusal::Field)
            refuseWith(RefusalReply(431, "header too large",
                "ERROR||a header field is larger than "
                    + std::to_string(RequestParser::kMaxFieldBytes) + " bytes"));
        else if (ec == http::error::header_limit && parser.startLine
            && parser.refusal == RequestParser::Refusal::None)
            // The request line was taken: the fields after it are too many.
            refuseWith(RefusalReply(431, "header too large",
                "ERROR||the request is larger than " + std::to_string(m_config.maxRequestBytes)
                    + " bytes"));
        else if (parser.refusal == RequestParser::Refusal::Target)
            refuseWith(RefusalReply(414, "too large",
                "ERROR||the request is larger than "
                    + std::to_string(RequestParser::kMaxPageTargetBytes) + " bytes"));
        else if (ec == http::error::body_limit)
            refuseWith(RefusalReply(413, "too large",
                "ERROR||the request's body is larger than "
                    + std::to_string(m_config.maxRequestBytes) + " bytes"));
        else
            refuseWith(RefusalReply(200, "too large",
                "ERROR||the request is larger than " + std::to_string(m_config.maxRequestBytes)
                    + " bytes"));
    }

    // Answered and closed; what came of the request is given back at once, since the
    // connection may linger until its client closes it.
    void refuseWith(ServiceReply reply)
    {
        const unsigned version = m_parser && m_parser->startLine ? m_parser->version : 11;
        m_parser.reset();
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_headOnly = false;
        QueueLine(m_remote, reply, {});
        respond(std::move(reply), version, false);
    }

    // On the I/O thread or on the worker that has the reply. Head and body blocks leave in
    // one gather write where the socket takes them at once; the rest goes on from the I/O
    // thread, which also reads the next request (not before the reply has left: a client
    // that does not read its replies is given no more work).
    void respond(ServiceReply reply, unsigned version, bool keepAlive, bool fromWorker = false)
    {
        if (fromWorker && m_streamed) {
            // Blocks of it are on their way: the rest follows them from the I/O thread.
            bool post;
            {
                std::lock_guard lock(m_streamMutex);
                m_final = std::move(reply);
                m_finalCame = true;
                m_streamKeepAlive = keepAlive;
                post = !m_ioWrites;
                m_ioWrites = true;
            }
            if (post)
                asio::post(
                    m_stream.get_executor(), [self = this->shared_from_this()] { self->pump(); });
            return;
        }
        m_body = std::move(reply.body);
        WriteHead(m_head, reply.status, reply.contentType, version, keepAlive, m_body.size());
        m_buffers.clear();
        m_buffers.push_back(asio::buffer(m_head));
        // A HEAD reply is the head alone, with the length the body would have.
        if (!m_headOnly)
            for (std::string_view piece : m_body.pieces())
                m_buffers.push_back(asio::buffer(piece.data(), piece.size()));
        m_failed = false;
        if constexpr (kPlain) {
            beast::error_code ec;
            const std::size_t sent = m_stream.socket().write_some(m_buffers, ec);
            if (ec && ec != asio::error::would_block)
                m_failed = true;
            else
                Consume(m_buffers, sent);
        }
        if (!fromWorker)
            sendRest(keepAlive);
        else
            asio::post(m_stream.get_executor(),
                [self = this->shared_from_this(), keepAlive] { self->sendRest(keepAlive); });
    }
    // A long read's reply whose worker is done: what is left of it is the I/O thread's alone.
    bool streamLeftToClient()
    {
        std::lock_guard lock(m_streamMutex);
        return m_finalCame;
    }

    // On the I/O thread: what the worker handed over is written, one chunk a write; once
    // all of it is out and the reply's rest has come, the rest and the last chunk follow.
    void pump()
    {
        std::vector<std::unique_ptr<char[]>> next;
        bool finalCame;
        {
            std::lock_guard lock(m_streamMutex);
            next.swap(m_ready);
            finalCame = m_finalCame;
            if (m_streamGone.load(std::memory_order_relaxed)) {
                m_buffers.clear();
                next.clear();
            }
            if (m_buffers.empty() && next.empty() && !finalCame) {
                m_ioWrites = false; // the worker writes its next blocks itself
                return;
            }
        }
        if (!next.empty()) {
            AddChunk(m_buffers, next);
            for (auto& block : next)
                m_inFlight.push_back(std::move(block));
        }
        if (m_buffers.empty()) {
            if (finalCame)
                finishStream();
            return;
        }
        asio::async_write(m_stream, m_buffers, BlocksACall,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                // Kept to the reply's end: freed here, beside the worker's allocation of the
                // next blocks, they had each wait for the allocator's lock.
                for (auto& block : self->m_inFlight)
                    self->m_sent.push_back(std::move(block));
                self->m_inFlight.clear();
                self->m_buffers.clear();
                if (ec) {
                    // The client is gone: the worker stops at its next block.
                    self->m_streamGone.store(true, std::memory_order_relaxed);
                    self->shutdown();
                }
                self->pump();
            });
    }

    // One chunk of whole blocks, its size line kept to the reply's end.
    void AddChunk(
        std::vector<asio::const_buffer>& buffers, const std::vector<std::unique_ptr<char[]>>& blocks)
    {
        WriteChunkSize(m_chunkSizes.emplace_back(), blocks.size() * ReplyChain::kBlockBytes);
        buffers.push_back(asio::buffer(m_chunkSizes.back()));
        for (const auto& block : blocks)
            buffers.push_back(asio::buffer(block.get(), ReplyChain::kBlockBytes));
        buffers.push_back(asio::buffer(kChunkEnd.data(), kChunkEnd.size()));
    }

    // The reply's rest after its blocks: the last chunks when it is their continuation;
    // anything else (an error found after the first block, the worker's failure) cannot
    // follow what left, and the reply is broken off without its last chunk, so the client
    // reports no answer instead of reading fewer rows.
    void finishStream()
    {
        ServiceReply reply;
        bool keepAlive;
        {
            std::lock_guard lock(m_streamMutex);
            reply = std::move(m_final);
            m_final = ServiceReply();
            m_finalCame = false;
            keepAlive = m_streamKeepAlive;
            m_ioWrites = false;
        }
        m_streamed = false;
        m_sent.clear();
        m_chunkSizes.clear();
        m_atWork = false;
        learnCost();
        if (m_streamGone.exchange(false, std::memory_order_relaxed) || reply.body.taken() == 0) {
            shutdown();
            return;
        }
        m_body = std::move(reply.body);
        m_buffers.clear();
        const std::vector<std::string_view> pieces = m_body.pieces();
        std::size_t size = 0;
        for (std::string_view piece : pieces)
            size += piece.size();
        if (size > 0) {
            WriteChunkSize(m_chunkSizes.emplace_back(), size);
            m_buffers.push_back(asio::buffer(m_chunkSizes.back()));
            for (std::string_view piece : pieces)
                m_buffers.push_back(asio::buffer(piece.data(), piece.size()));
            m_buffers.push_back(asio::buffer(kLastChunk.data(), kLastChunk.size()));
        } else {
            m_buffers.push_back(asio::buffer(kLastChunk.data() + 2, kLastChunk.size() - 2));
        }
        sendRest(keepAlive);
    }

    void learnCost()
    {
        if (m_learned) {
            LongReadsOfThisThread().learn(m_learned->first, m_learned->second);
            m_learned.reset();
        }
    }

    // Asio's own condition sends 64 KiB a call; a call may take 64 blocks.
    static std::size_t BlocksACall(beast::error_code ec, std::size_t)
    {
        return ec ? 0 : 64 * ReplyChain::kBlockBytes;
    }

    void sendRest(bool keepAlive)
    {
        m_atWork = false;
        learnCost();
        if (m_failed) {
            shutdown();
            return;
        }
        if (m_buffers.empty()) {
            written(keepAlive);
            return;
        }
        if constexpr (kPlain) {
            asio::async_write(m_stream, m_buffers, BlocksACall,
                [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                    if (!ec)
                        self->written(keepAlive);
                    else
                        self->shutdown();
                });
        } else {
            writeEach(keepAlive);
        }
    }

    // Beast's TLS stream writes only the head when several buffers pass 16 KiB together:
    // one buffer at a time.
    void writeEach(bool keepAlive)
    {
        if (m_buffers.empty()) {
            written(keepAlive);
            return;
        }
        const asio::const_buffer next = m_buffers.front();
        m_buffers.erase(m_buffers.begin());
        asio::async_write(m_stream, next,
            [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                if (!ec)
                    self->writeEach(keepAlive);
                else
                    self->shutdown();
            });
    }

    void written(bool keepAlive)
    {
        // A connection waiting for its next request keeps no reply of the last.
        m_body.clear();
        m_buffers.clear();
        m_lastActive = std::chrono::steady_clock::now();
        if (keepAlive)
            read();
        else
            shutdown();
    }

    void shutdown()
    {
        beast::error_code ec;
        beast::get_lowest_layer(m_stream).socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    Stream m_stream;
    ServiceShared& m_shared;
    const ServiceConfig& m_config;
    ServiceWork& m_work;
    asio::steady_timer m_idle;
    const std::chrono::milliseconds m_headerTime;
    std::chrono::steady_clock::time_point m_lastActive;
    bool m_atWork = false; // a worker has the request (and the socket)
    // What a read's text cost on the worker that answered it, learned on this I/O thread.
    std::optional<std::pair<std::size_t, std::chrono::nanoseconds>> m_learned;
    beast::flat_buffer m_buffer;
    std::optional<RequestParser> m_parser;
    bool m_headOnly = false; // the request is a HEAD
    std::string m_head;
    ReplyChain m_body;
    std::vector<asio::const_buffer> m_buffers; // what of head and body is still to send
    bool m_failed = false;
    // A long read's reply sent while it is made (send, pump, finishStream). The socket is
    // the worker's while m_ioWrites is false (it writes at once, m_workerBuffers), else the
    // I/O thread's (m_buffers, m_inFlight), handed over under m_streamMutex.
    bool m_streamed = false; // the head and blocks of this request's reply began to leave
    bool m_askedKeepAlive = true; // whether the request at work keeps the connection
    std::vector<asio::const_buffer> m_workerBuffers;
    std::mutex m_streamMutex;
    bool m_ioWrites = false;
    std::vector<std::unique_ptr<char[]>> m_ready; // handed over while the I/O thread wrote
    bool m_finalCame = false; // the reply's rest is in m_final
    ServiceReply m_final;
    bool m_streamKeepAlive = false;
    std::atomic<bool> m_streamGone { false }; // a write failed: the client is gone
    std::vector<std::unique_ptr<char[]>> m_inFlight; // being written by the I/O thread
    std::vector<std::unique_ptr<char[]>> m_sent; // written, freed once the reply has left
    std::deque<std::string> m_chunkSizes; // the chunks' size lines, to the reply's end
    std::string m_remote;
    std::string m_client; // the address as the new-id page counts it
    std::size_t m_requests = 0; // read whole
};

// Accepting cannot go on without a free descriptor, and the listening socket stays readable
// meanwhile: retried at once, the accept fails again and again and spins a core.
bool OutOfDescriptors(const beast::error_code& ec)
{
    return ec == asio::error::no_descriptors || ec == beast::errc::too_many_files_open_in_system
        || ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

// The descriptors the process may hold (its soft limit), bounded for the arithmetic.
long DescriptorLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > (1u << 20))
        return 1 << 20;
    return static_cast<long>(limit.rlim_cur);
}

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(std::vector<std::unique_ptr<asio::io_context>>& ios, tcp::acceptor acceptor,
        const ServiceConfig& config, ServiceWork& work, asio::ssl::context* tls)
        : m_ios(ios), m_acceptor(std::move(acceptor)),
          m_shared { config, work, NewIdAllowance(config.newIdsPerMinute) }, m_tls(tls)
    {
        // The last sixteenth of the descriptors is a reserve (the databases' files, a
        // station's next connection): a connection accepted into it makes those that wait
        // for a request give theirs back, until a further sixteenth is free.
        const long limit = DescriptorLimit();
        const long reserve = std::max(8L, limit / 16);
        m_reserveFrom = std::max(16L, limit - reserve);
        m_freeTo = std::max(8L, m_reserveFrom - reserve);
        m_limit = limit;
    }

    void accept()
    {
        // Each connection stays on one thread's io_context: a hand-over between pool threads
        // costs more than a small request itself.
        m_acceptor.async_accept(*m_ios[m_next++ % m_ios.size()],
            [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                if (ec == asio::error::operation_aborted)
                    return;
                if (OutOfDescriptors(ec)) {
                    self->backOff(ec);
                    return;
                }
                if (!ec) {
                    const long descriptor = socket.native_handle();
                    socket.set_option(tcp::no_delay(true), ec);
                    if (self->m_tls)
                        self->serve(std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                            beast::ssl_stream<beast::tcp_stream>(
                                beast::tcp_stream(std::move(socket)), *self->m_tls),
                            self->m_shared));
                    else
                        self->serve(std::make_shared<Session<beast::tcp_stream>>(
                            beast::tcp_stream(std::move(socket)), self->m_shared));
                    // The lowest free descriptor is the one taken: its number counts those
                    // in use.
                    if (descriptor >= self->m_reserveFrom)
                        self->shed(descriptor + 1 - self->m_freeTo, descriptor);
                }
                self->accept();
            });
    }

    void stop()
    {
        beast::error_code ec;
        m_acceptor.close(ec);
        m_retry.cancel();
    }

private:
    template <class S> void serve(const std::shared_ptr<S>& session)
    {
        m_connections.add(session);
        session->start();
    }

    // A shortage is logged once: when descriptors were short half a second ago, this is the
    // same one still.
    bool newShortage()
    {
        const auto now = std::chrono::steady_clock::now();
        const bool fresh = now - m_lastShortage > std::chrono::milliseconds(500);
        m_lastShortage = now;
        return fresh;
    }

    // Connections that wait for a request give their descriptors back, those that have sent
    // nothing first.
    OpenConnections::Shed shed(long count, long inUse)
    {
        const OpenConnections::Shed shed
            = m_connections.shed(static_cast<std::size_t>(std::max(1L, count)));
        if (newShortage()) {
            std::fprintf(stderr,
                "dataservice: %ld of %ld descriptors in use: closing connections waiting for a "
                "request\n",
                inUse, m_limit);
        }
        return shed;
    }

    // Out of descriptors: connections waiting for a request give theirs back first, and the
    // next accept waits a moment for them (a long moment when there are none: the listening
    // socket stays readable, and accepting again at once would spin). Logged once until
    // descriptors are plenty again.
    void backOff(const beast::error_code& ec)
    {
        static constexpr auto kPause = std::chrono::milliseconds(100);
        static constexpr auto kShortPause = std::chrono::milliseconds(2);
        if (newShortage())
            std::fprintf(stderr,
                "dataservice: cannot accept a connection (%s): closing connections waiting "
                "for a request, accepting again every %lld ms\n",
                ec.message().c_str(), static_cast<long long>(kPause.count()));
        const OpenConnections::Shed freed = shed(m_limit - m_freeTo, m_limit);
        m_retry.expires_after(freed.closing > 0 ? kShortPause
                : freed.young > 0               ? std::chrono::milliseconds(20)
                                                : kPause);
        m_retry.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited && self->m_acceptor.is_open())
                self->accept();
        });
    }

    std::vector<std::unique_ptr<asio::io_context>>& m_ios;
    std::size_t m_next = 0;
    tcp::acceptor m_acceptor;
    ServiceShared m_shared;
    asio::ssl::context* m_tls;
    OpenConnections m_connections;
    asio::steady_timer m_retry { m_acceptor.get_executor() };
    std::chrono::steady_clock::time_point m_lastShortage;
    long m_limit = 0;
    long m_reserveFrom = 0;
    long m_freeTo = 0;
};

// A handler that throws ends its connection (whose last reference it held), never the
// thread or the service.
void RunCatching(asio::io_context& io)
{
    while (true) {
        try {
            io.run();
            return;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "dataservice: a connection ended on an error: %s\n", e.what());
        }
    }
}

} // namespace

int RunHttpService(const ServiceConfig& config, CompanyStore& store)
{
    const int threads = config.threadCount();
    std::vector<std::unique_ptr<asio::io_context>> ios;
    for (int i = 0; i < threads; ++i)
        ios.push_back(std::make_unique<asio::io_context>(1));
    asio::io_context& io = *ios.front();

    std::optional<asio::ssl::context> tls;
    if (config.tls) {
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
    // Every request carries its company's signature in its address: off this computer it
    // travels only inside TLS.
    if (!tls && !address.is_loopback()) {
        std::fprintf(stderr,
            "dataservice: %s is not this computer's loopback, and plain HTTP would show every "
            "request's signature and rows to the network: set ServiceScheme=https in the "
            "settings (the service then serves its own certificate, which the stations pin with "
            "DataServicePin); it does not start\n",
            config.listenHost.c_str());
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
    // The stations' DataServicePin; the log has it too.
    if (!config.certificatePin.empty())
        std::printf("certificate pin %s\n", config.certificatePin.c_str());
    std::fflush(stdout);
    if (!config.certificatePin.empty())
        std::fprintf(stderr, "dataservice: certificate pin %s (DataServicePin of the stations)\n",
            config.certificatePin.c_str());

    // Destroyed before the I/O contexts, whose sockets its waiting requests hold.
    ServiceWork statements(config, store);
    auto listener = std::make_shared<Listener>(
        ios, std::move(acceptor), config, statements, tls ? &*tls : nullptr);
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
        pool.emplace_back([&ios, i] { RunCatching(*ios[i]); });
    RunCatching(io);
    for (auto& t : pool)
        t.join();
    std::fprintf(stderr, "dataservice: stopped\n");
    return 0;
}

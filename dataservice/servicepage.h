#pragma once
// What every page of the service shares: the reply, the request's percent escapes, the
// Windows-1252 codec of statements and replies, the page names' comparison and the request
// signature. The router (serviceprotocol) and the pages include this, not each other.
#include "replychain.h"
#include "serviceconfig.h"

#include <chrono>
#include <string>
#include <string_view>

// The Content-Type of the pages written in Windows-1252, the statement page's unless asked.
inline constexpr const char* kAnsiPage = "text/html; charset=windows-1252";

struct ServiceReply {
    int status = 200;
    ReplyChain body;
    // One of the pages' constants.
    std::string_view contentType = kAnsiPage;
    // For the request log; never holds the signature or the statement.
    std::string page;
    std::string id;
    std::string action;
    std::string outcome = "ok";
    // A read that ran past its budget and was stopped, unanswered, to run again elsewhere.
    bool handedOver = false;
    // The CPU time a read took on the worker that answered it (zero elsewhere).
    std::chrono::nanoseconds workerCpu {};
    // A statement's use of the store's gate: slots held, time waited, turns after a wait.
    std::chrono::nanoseconds gateHeld {};
    std::chrono::nanoseconds gateWaited {};
    int gateTurns = 0;
};

// The Content-Type of a page written in UTF-8 (the pages a driver or the office opens).
inline constexpr const char* kUtf8Page = "text/html; charset=utf-8";

// Percent escapes only; "+" stays "+", a "%" without two hex digits stays as it is.
std::string PercentDecode(std::string_view text);
// Windows-1252 bytes to UTF-8 and back (a character outside the code page becomes "?").
std::string AnsiToUtf8(std::string_view bytes);
std::string Utf8ToAnsi(std::string_view utf8);

// How the text of a statement request travels. Stations mark their requests "cs=utf-8"
// and get their replies so; a request without the mark (an older station) is read, and
// answered, as Windows-1252.
enum class WireText { Windows1252, Utf8 };
WireText WireTextOf(const std::string* mark);
// A request's text as UTF-8, the form the databases hold.
std::string RequestText(std::string_view bytes, WireText wire);
// The same for a text of its own, kept as it is where it is UTF-8 already.
std::string RequestText(std::string&& bytes, WireText wire);
// The reply values of this thread's request are written in wire while the scope lives
// (Windows-1252 outside any scope).
// The text of this thread's replies now (ReplyTextScope).
WireText CurrentReplyText();

class ReplyTextScope {
public:
    explicit ReplyTextScope(WireText wire);
    ~ReplyTextScope();
    ReplyTextScope(const ReplyTextScope&) = delete;
    ReplyTextScope& operator=(const ReplyTextScope&) = delete;

private:
    WireText m_before;
};

// A value as the reply carries it: Windows-1252 (or UTF-8 in a ReplyTextScope), with TAB, CR and "|" as &#9;, &#13;
// and &#124; (and "<", ">" as &lt;, &gt; when brackets is set). The bytes form escapes a
// value that is already bytes (a blob) without reading it as UTF-8.
void AppendReplyText(std::string& out, std::string_view utf8, bool brackets);
void AppendReplyText(ReplyChain& out, std::string_view utf8, bool brackets);
void AppendReplyBytes(std::string& out, std::string_view bytes, bool brackets);
void AppendReplyBytes(ReplyChain& out, std::string_view bytes, bool brackets);
// Page names and languages compare without regard to case, as the web server does.
bool SameNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The request signature of a signed page: md5 is the digest of SignaturePrefix, the id and
// SignatureSuffix.
bool RequestSignatureOk(const ServiceConfig& config, std::string_view id, std::string_view md5);

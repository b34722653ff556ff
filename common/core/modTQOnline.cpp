#include "modTQOnline.h"

#include "ansi.h"
#include "directwrite.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "modMD5.h"
#include "programfolder.h"
#include "textfile.h"
#include "vbruntime.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace {

const QString kServicePath
    = QStringLiteral("/Kp/t4v3113qu0rv1k0n11n3/t4v3113qu0rv1k0n11n3_5q1.asp");
constexpr qsizetype kBatchLimit = 1500;

// Per thread: a station's card-work beat sends from a thread of its own, and its outcome
// must not stand for the window's last request.
thread_local OnlineStatus gStatus = OnlineStatus::Done;
thread_local QString gError;
thread_local int gHttpStatus = 0;
thread_local bool gSent = false;
bool gRequestLog = false;

void SetStatus(OnlineStatus status, const QString& error = {})
{
    gStatus = status;
    gError = error;
}

QString DataServiceUnreachableText()
{
    return QStringLiteral("The data service at %1 cannot be reached.")
        .arg(installation::ServiceBase());
}

QString DataServiceBrokeOffText()
{
    return QStringLiteral("The data service at %1 broke off its reply before its end: nothing of "
                          "it was read. Its log says why.")
        .arg(installation::ServiceBase());
}

struct Escape {
    char ch;
    const char* escape;
};

// The table's replacements in one pass: no escape put in holds a character that a later
// replacement would touch, so this equals replacing one character after the other. The runs
// between two escaped characters go across whole (a statement has few), and a text with none
// is given back as it is.
template <size_t N> QString EscapeWith(const QString& text, const Escape (&set)[N])
{
    const auto escapeOf = [&](char16_t ch) -> const char* {
        if (ch < 0x80)
            for (const Escape& e : set)
                if (ch == char16_t(e.ch))
                    return e.escape;
        return nullptr;
    };
    const auto* const begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = begin + text.size();
    const char16_t* at = begin;
    while (at < end && !escapeOf(*at))
        ++at;
    if (at == end)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const char16_t* run = begin;
    for (; at < end; ++at) {
        if (const char* escape = escapeOf(*at)) {
            out.append(QStringView(run, at));
            out.append(QLatin1String(escape));
            run = at + 1;
        }
    }
    out.append(QStringView(run, end));
    return out;
}

// The address up to and with "axn=<action>&cs=utf-8&"; the action's own pairs follow. The
// text travels as UTF-8, so what the office types is stored as typed (the service reads a
// request without the mark as Windows-1252).
QString SignedStart(const QString& databaseId, const QString& signature, const QString& action)
{
    return OnlineServiceAddress() + QStringLiteral("id=") + databaseId + QStringLiteral("&md5=")
        + signature + QStringLiteral("&axn=") + action + QStringLiteral("&cs=utf-8&");
}

QString AddressWith(const QString& databaseId, const QString& signature, const QString& action,
    const QString& query)
{
    return SignedStart(databaseId, signature, action) + QStringLiteral("q=") + query;
}

// The log line of a "DEBUG" run. The signature is masked: it opens the company's
// database to anyone who reads the file.
void LogRequest(const QString& databaseId, const QString& action, const QString& pairs)
{
    if (!gRequestLog)
        return;
    QFile log(programfolder::Path(QStringLiteral("SMSURL.txt")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString address = SignedStart(databaseId, QString(32, QLatin1Char('*')), action) + pairs;
    log.write(textfile::Encode(QLatin1Char('"') + address + QStringLiteral("\"\r\n")));
}

// The reply as text; when none came, the status says why. A row reply in UTF-8 is kept
// as its bytes (asBytes, text empty): the parser decodes it a value at a time.
struct Fetched {
    bool replied = false;
    int httpStatus = 0;
    QString text;
    bool asBytes = false;
    QByteArray bytes;
};

enum class Body { Text, BytesWhenUtf8 };

Fetched FetchedOf(httpclient::Response response, Body keep)
{
    Fetched fetched;
    gHttpStatus = response.status;
    gSent = response.sent;
    if (response.outcome == httpclient::Outcome::Busy) {
        SetStatus(OnlineStatus::Busy, response.error);
        return fetched;
    }
    if (response.outcome == httpclient::Outcome::Failed) {
        // The user gets a sentence; the client's own text, with its error number, is for
        // whoever reads the log.
        qWarning("data service request failed: %s", qPrintable(response.error));
        // A long reply leaves while its rows are read: one broken off met an error or a stop
        // at the service after its first rows, not a service out of reach.
        SetStatus(OnlineStatus::Unreachable,
            response.cutShort ? DataServiceBrokeOffText() : DataServiceUnreachableText());
        return fetched;
    }
    fetched.replied = true;
    fetched.httpStatus = response.status;
    if (keep == Body::BytesWhenUtf8 && httpclient::IsUtf8Body(response)
        && IsWholeUtf8(response.body)) {
        fetched.asBytes = true;
        fetched.bytes = std::move(response.body);
    } else {
        fetched.text = httpclient::BodyText(response);
    }
    return fetched;
}

Fetched Fetch(const QString& address, Body keep = Body::Text)
{
    return FetchedOf(
        httpclient::Get(address, httpclient::TotalTimeoutMs(), httpclient::AddressText::Utf8), keep);
}

bool IsHttpSuccess(int status)
{
    return status >= 200 && status < 300;
}

// What the status of a reply without rows is: the service's refusal, its error text, or
// a page of the web server in place of the service. An error under a failure status is
// no answer: the service could not tell what it did (a unit's resend that met it before
// its id was looked up may have been applied the first time).
void SetReplyStatus(const Fetched& fetched, const QString& text, bool okMeansDone)
{
    static const QString kError = QStringLiteral("ERROR||");
    if (text.contains(QLatin1String("Invalid MD5")))
        SetStatus(OnlineStatus::SignatureRefused, SignatureRefusedText());
    else if (!IsHttpSuccess(fetched.httpStatus))
        SetStatus(OnlineStatus::Unreachable, QStringLiteral("HTTP %1").arg(fetched.httpStatus));
    else if (text.startsWith(kError))
        SetStatus(OnlineStatus::SqlError, DecodeOnlineValue(QStringView(text).mid(kError.size())));
    else if (okMeansDone && !text.startsWith(QLatin1String("OK||")))
        SetStatus(OnlineStatus::Unreachable, QStringLiteral("unexpected reply"));
    else
        SetStatus(OnlineStatus::Done);
}

QString WithoutXmlAndBreaks(QString text)
{
    text.remove(QStringLiteral("<xml>"));
    text.remove(QStringLiteral("</xml>"));
    text.remove(QStringLiteral("\r\n"));
    text.remove(QLatin1Char('\t'));
    return text;
}

// The status of a row reply: records, the row limit, the service's "<xml></xml>" without
// rows, its refusal, or a page that is not the service's (which is no answer, not "no rows").
// A reply kept as bytes is decoded here when it holds no record: the checks that follow
// read its text.
void SetRowReplyStatus(Fetched& fetched)
{
    const bool limit = fetched.asBytes ? FindInReply(fetched.bytes, "<LIMIT>") >= 0
                                       : FindInReply(fetched.text, u"<LIMIT>") >= 0;
    if (limit) {
        SetStatus(OnlineStatus::RowLimit, QStringLiteral("too many rows"));
        return;
    }
    const bool records = fetched.asBytes ? FindInReply(fetched.bytes, "<Rec>") >= 0
                                         : FindInReply(fetched.text, u"<Rec>") >= 0;
    if (records) {
        SetStatus(OnlineStatus::Done);
        return;
    }
    if (fetched.asBytes) {
        fetched.text = QString::fromUtf8(fetched.bytes);
        fetched.asBytes = false;
        fetched.bytes.clear();
    }
    const QString text = WithoutXmlAndBreaks(fetched.text).trimmed();
    SetReplyStatus(fetched, text, false);
    if (gStatus == OnlineStatus::Done
        && (!text.isEmpty() || !fetched.text.contains(QLatin1String("<xml>"))))
        SetStatus(OnlineStatus::Unreachable, QStringLiteral("unexpected reply"));
}

// The table of a row reply, its status set.
QueryResult RowsOf(Fetched fetched)
{
    if (!fetched.replied)
        return QueryResult::NoAnswer();
    SetRowReplyStatus(fetched);
    switch (gStatus) {
    case OnlineStatus::Done:
        return fetched.asBytes ? ParseOnlineReplyUtf8(std::move(fetched.bytes))
                               : ParseOnlineReply(std::move(fetched.text));
    case OnlineStatus::RowLimit:
        return QueryResult::RowLimit();
    default:
        return QueryResult::NoAnswer();
    }
}

// The address of a row read ("SEL"), the request logged.
QString RowsAddress(const QString& databaseId, const QString& sql)
{
    const QString query = EncodeSQLForRecords(sql);
    LogRequest(databaseId, QStringLiteral("SEL"), QStringLiteral("q=") + query);
    return OnlineRequestAddress(databaseId, QStringLiteral("SEL"), query);
}

// The worst outcome of a series of requests: a later success must not hide a failure.
void KeepFirstFailure(OnlineStatus& status, QString& error)
{
    if (status == OnlineStatus::Done && gStatus != OnlineStatus::Done) {
        status = gStatus;
        error = gError;
    }
}

} // namespace

OnlineStatus LastOnlineStatus()
{
    return gStatus;
}

QString LastOnlineError()
{
    return gError;
}

int LastOnlineHttpStatus()
{
    return gHttpStatus;
}

bool LastOnlineRequestSent()
{
    return gSent;
}

QString EncodeSQLForValue(const QString& sql)
{
    static const Escape kSetS[] = { { '&', "%26" }, { '#', "%23" } };
    return EscapeWith(sql, kSetS);
}

QString EncodeSQLForRecords(const QString& sql)
{
    static const Escape kSetA[] = {
        { '%', "%25" },
        { '/', "%2F" },
        { '+', "%2B" },
        { '&', "%26" },
        { '#', "%23" },
        { '<', "%3C" },
        { '>', "%3E" },
        { '[', "%5B" },
        { ']', "%5D" },
    };
    return EscapeWith(sql, kSetA);
}

QString EncodeSQLForUrl(const QString& text)
{
    static const Escape kSetB[] = {
        { '%', "%25" },
        { '/', "%2F" },
        { '+', "%2B" },
        { '&', "%26" },
        { '#', "%23" },
        { '<', "%3C" },
        { '>', "%3E" },
        { '\x7f', "%7F" },
    };
    return EscapeWith(text, kSetB);
}

QString OnlineServiceAddress()
{
    return installation::ServiceBase() + kServicePath + QLatin1Char('?');
}

QString OnlineRequestAddress(
    const QString& databaseId, const QString& action, const QString& escapedStatement)
{
    return AddressWith(databaseId, RequestSignature(databaseId), action, escapedStatement);
}

bool NoOnlineAnswer()
{
    return gStatus == OnlineStatus::Unreachable || gStatus == OnlineStatus::Busy
        || gStatus == OnlineStatus::SignatureRefused;
}

QString OnlineFailureReason()
{
    const QString reason = LastOnlineError();
    return reason.isEmpty() ? QStringLiteral("the data service did not answer") : reason;
}

QString OnlineFailureSentence()
{
    // The service's and the client's own texts stand as they were written.
    return LastOnlineError().isEmpty() ? QStringLiteral("The data service did not answer.")
                                       : OnlineFailureReason();
}

QString OnlineFailureMessage(const QString& notDone)
{
    return notDone + QStringLiteral("\n\n") + OnlineFailureSentence();
}

QString ServiceUnreachableText()
{
    // A refused signature is no answer too, and says what to do.
    return gStatus == OnlineStatus::SignatureRefused ? SignatureRefusedText() : DataServiceUnreachableText();
}

QString SignatureRefusedText()
{
    return QStringLiteral("The data service at %1 refused this computer's signature: this "
                          "computer does not hold the office's key. Copy the lines "
                          "SignaturePrefix and SignatureSuffix from installation.ini in the "
                          "program folder of the office's first computer into %2 on this one, "
                          "as the README's \"A second computer\" says (the key is never mailed), "
                          "then start the program again.")
        .arg(installation::ServiceBase(), installation::File());
}

QString GetServiceReply(const QString& address)
{
    Fetched fetched = Fetch(address);
    if (fetched.replied)
        SetRowReplyStatus(fetched);
    return fetched.text;
}

QString GetUrlText(const QString& address, int* httpStatus)
{
    const httpclient::Response response = httpclient::Get(address);
    if (httpStatus)
        *httpStatus = response.status;
    return ansi::Decode(response.body);
}

QStringList GetOnlineValue(const QString& sql)
{
    const Fetched fetched
        = Fetch(OnlineRequestAddress(gstrCompanyID, QStringLiteral("SIN"), EncodeSQLForValue(sql)));
    if (!fetched.replied)
        return {};
    const QString text = WithoutXmlAndBreaks(fetched.text);
    SetReplyStatus(fetched, text, false);
    if (text.isEmpty())
        return {};
    // Scrambled secrets hold TAB, CR and "|": the service sends them escaped.
    QStringList parts;
    for (QStringView part : QStringView(text).split(QStringLiteral("||")))
        parts.append(DecodeOnlineValue(part, false));
    return parts;
}

void GetOnlineRecords(const QString& databaseId, const QString& sql, QueryResult& result)
{
    // Refused while another request waits (see modTQOnline.h): the rows that one's caller
    // may still be reading stay, marked as no answer for this caller.
    if (httpclient::IsBusy()) {
        SetStatus(OnlineStatus::Busy, QStringLiteral("busy"));
        if (&result == &gastrQueryResult)
            result.MarkNoAnswer();
        else
            result = QueryResult::NoAnswer();
        return;
    }
    gastrQueryResult = QueryResult();
    result = RowsOf(Fetch(RowsAddress(databaseId, sql), Body::BytesWhenUtf8));
}

QList<QueryResult> GetOnlineRecordsTogether(const QString& databaseId, const QStringList& sqls)
{
    gHttpStatus = 0;
    gSent = false;
    if (httpclient::IsBusy()) {
        SetStatus(OnlineStatus::Busy, QStringLiteral("busy"));
        return QList<QueryResult>(sqls.size(), QueryResult::NoAnswer());
    }
    SetStatus(OnlineStatus::Done);
    QStringList addresses;
    for (const QString& sql : sqls)
        addresses << RowsAddress(databaseId, sql);
    std::vector<httpclient::Response> responses = httpclient::GetTogether(
        addresses, httpclient::TotalTimeoutMs(), httpclient::AddressText::Utf8);
    QList<QueryResult> tables;
    tables.reserve(sqls.size());
    OnlineStatus status = OnlineStatus::Done;
    QString error;
    int httpStatus = 0;
    bool sent = false;
    for (httpclient::Response& response : responses) {
        tables << RowsOf(FetchedOf(std::move(response), Body::BytesWhenUtf8));
        if (status == OnlineStatus::Done && gStatus != OnlineStatus::Done) {
            httpStatus = gHttpStatus;
            sent = gSent;
        }
        KeepFirstFailure(status, error);
    }
    if (status != OnlineStatus::Done) {
        SetStatus(status, error);
        gHttpStatus = httpStatus;
        gSent = sent;
    }
    return tables;
}

QString ExecuteOnlineSQL(const QString& databaseId, const QString& sql)
{
    const Fetched fetched
        = Fetch(OnlineRequestAddress(databaseId, QStringLiteral("EXE"), EncodeSQLForUrl(sql)));
    if (fetched.replied)
        SetReplyStatus(fetched, fetched.text.trimmed(), true);
    return fetched.text;
}

bool ExecuteOnlineSQLOK(const QString& databaseId, const QString& sql)
{
    const QString reply = ExecuteOnlineSQL(databaseId, sql);
    return LastOnlineStatus() == OnlineStatus::Done && reply.startsWith(QLatin1String("OK||"));
}

int ExecuteOnlineSQLCount(const QString& databaseId, const QString& sql)
{
    static const QLatin1String kOk("OK||");
    const QString reply = ExecuteOnlineSQL(databaseId, sql).trimmed();
    if (LastOnlineStatus() != OnlineStatus::Done || !reply.startsWith(kOk))
        return -1;
    bool number = false;
    const int changed = QStringView(reply).mid(kOk.size()).toInt(&number);
    return number && changed >= 0 ? changed : -1;
}

QString SendOnlineRequest(const QString& databaseId, const QString& action, const QString& pairs,
    const QStringList& answers)
{
    LogRequest(databaseId, action, pairs);
    const Fetched fetched = Fetch(SignedStart(databaseId, RequestSignature(databaseId), action) + pairs);
    if (!fetched.replied)
        return {};
    // Not trimmed: a value may end in blanks.
    const QString& text = fetched.text;
    SetReplyStatus(fetched, text, false);
    const bool known = std::any_of(answers.begin(), answers.end(),
        [&](const QString& answer) { return text.startsWith(answer); });
    if (gStatus == OnlineStatus::Done && !known)
        SetStatus(OnlineStatus::Unreachable, QStringLiteral("unexpected reply"));
    return text;
}

std::optional<QString> SettingValueStored(const OnlineSetting& control)
{
    if (control.tag == QLatin1String("RegistryText")) {
        // The company database id stays in the registry only.
        if (control.name == QLatin1String("txtLocationDB"))
            return std::nullopt;
        return vb::Trim(control.value);
    }
    if (control.tag == QLatin1String("RegistryCheckbox")
        || control.tag == QLatin1String("RegistryOption"))
        return control.value;
    return std::nullopt;
}

QStringList BuildSettingsBatches(const QList<OnlineSetting>& controls)
{
    QStringList batches;
    QString pairs;
    int n = 0;
    const auto close = [&] {
        batches.append(pairs + QStringLiteral("CNT=") + QString::number(n));
        pairs.clear();
        n = 0;
    };
    for (const OnlineSetting& control : controls) {
        const std::optional<QString> stored = SettingValueStored(control);
        if (!stored)
            continue;
        const QString value = EncodeSQLForUrl(*stored);
        ++n;
        const QString number = QString::number(n);
        pairs += number + QStringLiteral("a=") + EncodeSQLForUrl(vb::Trim(control.name))
            + QLatin1Char('&') + number + QStringLiteral("b=") + value + QLatin1Char('&');
        if (pairs.size() > kBatchLimit)
            close();
    }
    close();
    return batches;
}

void SaveOnlineSettings(const QList<OnlineSetting>& controls, const QString& databaseId)
{
    const QString start = SignedStart(databaseId, RequestSignature(databaseId), QStringLiteral("OPT"))
        + QStringLiteral("q=NOQUERY&");
    OnlineStatus status = OnlineStatus::Done;
    QString error;
    for (const QString& batch : BuildSettingsBatches(controls)) {
        const Fetched fetched = Fetch(start + batch);
        if (fetched.replied)
            SetReplyStatus(fetched, fetched.text.trimmed(), true);
        KeepFirstFailure(status, error);
    }
    SetStatus(status, error);
}

bool IsDebugCommandLine(const QStringList& arguments)
{
    return arguments == QStringList { QStringLiteral("DEBUG") };
}

void SetOnlineRequestLog(bool on)
{
    gRequestLog = on;
}

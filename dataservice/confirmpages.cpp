#include "confirmpages.h"

#include "dispatchmark.h"
#include "linkkeys.h"
#include "reportpages.h"
#include "responselinks.h"

#include <QDateTime>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <cctype>
#include <cmath>
#include <map>
#include <sqlite3.h>
#include <utility>

namespace {

constexpr std::string_view kAnswerPage = "/kp/Confirm_Status.asp";
constexpr std::string_view kFetchPage = "/kp/Confirm_Status_Get.asp";
constexpr std::string_view kSignPage = "/kp/Confirm_Sign.asp";
// The short link of a text message: the token alone, the values kept by the service.
constexpr std::string_view kShortPage = "/kp/A.asp";
// Links one signing request may ask for; the station sends more in further requests.
constexpr int kMostSignedLinks = 64;
constexpr const char* kAnswerFile = "/ConfirmStatus.sqlite";
// Longer than any status text of the dispatch e-mails; a link cannot fill the store.
constexpr qsizetype kMaxText = 100;

// The actions of the response links, as the answer records them.
constexpr std::string_view kActions[]
    = { "Accept", "Decline", "OnRoute", "JobCompleted", "NoShow", "AcknowledgeCancellation" };

// Names without regard to case and "+" as a blank, as the web server reads a link.
std::map<std::string, std::string> ParseLink(std::string_view query)
{
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const auto amp = query.find('&');
        std::string pair(query.substr(0, amp));
        for (char& c : pair)
            if (c == '+')
                c = ' ';
        const auto eq = pair.find('=');
        std::string name = PercentDecode(std::string_view(pair).substr(0, eq));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty() && !values.count(name))
            values[name] = eq == std::string::npos
                ? std::string()
                : PercentDecode(std::string_view(pair).substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return values;
}

// A link typed or forwarded by a mail program is UTF-8; the dispatch program's own
// links carry Windows-1252 bytes.
std::string LinkTextToUtf8(const std::string& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text
        = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!decoder.hasError())
        return text.toStdString();
    return AnsiToUtf8(bytes);
}

// The page the driver's phone or browser shows: UTF-8, as its charset says, so a status or
// name in any script reads as the office wrote it.
void ShowPage(ServiceReply& reply, std::string_view title, std::string_view message)
{
    reply.contentType = kUtf8Page;
    reply.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title)
        + "</title></head><body><h2>" + HtmlEscape(title) + "</h2><p>" + HtmlEscape(message)
        + "</p></body></html>\n";
}

ServiceReply Refused(ServiceReply reply, int status, std::string outcome, std::string_view message)
{
    reply.status = status;
    reply.outcome = std::move(outcome);
    ShowPage(reply, "Response not recorded", message);
    return reply;
}

struct AnswerStore {
    sqlite3* db = nullptr;
    ~AnswerStore() { sqlite3_close(db); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
    void bind(int k, const std::string& text)
    {
        sqlite3_bind_text(stmt, k, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int k, sqlite3_int64 value) { sqlite3_bind_int64(stmt, k, value); }
    std::string text(int k) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, k));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, k)))
                 : std::string();
    }
};

// The dispatch an answer belongs to; a file of answers made before dispatches were
// marked gains the column.
bool AnswersKeepMarks(sqlite3* db)
{
    if (Statement(db, "SELECT DispatchMark FROM Answers LIMIT 0"))
        return true;
    return sqlite3_exec(db, "ALTER TABLE Answers ADD COLUMN DispatchMark TEXT", nullptr, nullptr,
               nullptr)
        == SQLITE_OK;
}

bool OpenAnswers(const ServiceConfig& config, AnswerStore& store)
{
    const std::string path = config.dataDir + kAnswerFile;
    if (!CreatePrivateFile(path) || sqlite3_open_v2(
            path.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(store.db, config.busyTimeoutMs);
    // HandedOut marks what a fetch gave out: only those rows go on the delete request.
    return sqlite3_exec(store.db,
               "PRAGMA journal_mode=WAL;"
               "CREATE TABLE IF NOT EXISTS Answers (Seq INTEGER PRIMARY KEY AUTOINCREMENT,"
               " Instance TEXT NOT NULL, ReservationID INTEGER NOT NULL, Action TEXT NOT NULL,"
               " Status TEXT NOT NULL, Driver TEXT, DispatcherEmail TEXT, Received TEXT,"
               " HandedOut INTEGER NOT NULL DEFAULT 0);"
               "CREATE INDEX IF NOT EXISTS AnswersByInstance ON Answers (Instance, Seq);"
               // The signatures of the links that recorded an answer: one followed again
               // records nothing new, also after its answer was fetched and deleted.
               "CREATE TABLE IF NOT EXISTS Followed (Sig TEXT PRIMARY KEY) WITHOUT ROWID;",
               nullptr, nullptr, nullptr)
        == SQLITE_OK
        && AnswersKeepMarks(store.db);
}

bool KnownCompany(CompanyStore& store, const std::string& id)
{
    return ValidCompanyId(id) && id != kTranslationId && store.exists(id);
}

// 1 .. 2147483647 written in digits only.
sqlite3_int64 ReservationNumber(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return 0;
    sqlite3_int64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value <= 2147483647 ? value : 0;
}

std::string KnownAction(const std::string& text)
{
    for (std::string_view action : kActions)
        if (SameNoCase(text, action))
            return std::string(action);
    return {};
}

// What the service knows of the answered job: its dispatch mark and whether the job is
// still as that dispatch sent it.
struct AnsweredJob {
    enum { Missing, Found, Unreadable } state = Unreadable;
    std::string mark;
    bool asDispatched = false;
};

AnsweredJob ReadAnsweredJob(CompanyStore& store, const std::string& id, sqlite3_int64 reservation)
{
    AnsweredJob job;
    auto lease = store.acquire(id);
    if (!lease)
        return job;
    const QStringList& parts = DispatchedPartColumns();
    const std::string sql = "SELECT DispatchMark, EventDate, "
        + parts.join(QStringLiteral(", ")).toStdString() + " FROM Reservations WHERE ID = ?";
    Statement row(lease->db, sql.c_str());
    if (!row)
        return job;
    row.bind(1, reservation);
    const int step = sqlite3_step(row.stmt);
    if (step == SQLITE_DONE)
        job.state = AnsweredJob::Missing;
    if (step != SQLITE_ROW)
        return job;
    job.state = AnsweredJob::Found;
    job.mark = row.text(0);
    // The stations read the date as its day; a time of day in the serial is no change.
    const int dateType = sqlite3_column_type(row.stmt, 1);
    const qint64 day = dateType == SQLITE_INTEGER || dateType == SQLITE_FLOAT
        ? static_cast<qint64>(std::floor(sqlite3_column_double(row.stmt, 1)))
        : -1;
    QStringList values;
    for (int k = 0; k < parts.size(); ++k)
        values << QString::fromStdString(row.text(k + 2));
    job.asDispatched = DispatchMarkHolds(
        QString::fromStdString(job.mark), DispatchPartsDigest(day, values));
    return job;
}

// The values a link carries, as the service reads them.
LinkValues ValuesOfLink(const std::map<std::string, std::string>& link, std::string_view suffix = {})
{
    auto value = [&](const char* name) {
        auto it = link.find(std::string(name) + std::string(suffix));
        return it == link.end() ? std::string() : LinkTextToUtf8(it->second);
    };
    return { {}, ReservationNumber(value("r")), value("em"), value("dr"), KnownAction(value("a")),
        value("st"), value("dm") };
}

bool CompleteLink(const LinkValues& v)
{
    return v.reservation && !v.action.empty() && !CleanAnswerText(v.status).empty();
}

ResponseLinkValues SignedValuesOf(const LinkValues& v)
{
    return { QString::fromStdString(v.company), static_cast<qint64>(v.reservation),
        QString::fromStdString(v.dispatcherEmail), QString::fromStdString(v.driver),
        QString::fromStdString(v.action), QString::fromStdString(v.status),
        QString::fromStdString(v.dispatchMark) };
}

// A link holds under the company's key, or under the service's own ResponseLinkKey, with
// which the links of the stations that shared it were signed before the company had one.
bool LinkSignatureHolds(const ServiceConfig& config, const LinkValues& v, const std::string& sig)
{
    const ResponseLinkValues values = SignedValuesOf(v);
    const QString signature = QString::fromStdString(sig);
    const QString companyKey = QString::fromStdString(LinkKeys(config).companyKey(v.company, false));
    return ResponseLinkSignatureHolds(companyKey, values, signature)
        || ResponseLinkSignatureHolds(config.responseLinkKey, values, signature);
}

// A link whose values hold (its signature, or its token): the answer recorded once for the
// job's current dispatch. followed names the link in the record of links followed.
ServiceReply RecordAnswer(CompanyStore& store, const ServiceConfig& config, const LinkValues& v,
    const std::string& followed, ServiceReply reply)
{
    const sqlite3_int64 reservation = v.reservation;
    const std::string status = CleanAnswerText(v.status);
    const std::string& mark = v.dispatchMark;
    const AnsweredJob job = ReadAnsweredJob(store, reply.id, reservation);
    switch (job.state) {
    case AnsweredJob::Missing:
        return Refused(std::move(reply), 404, "no reservation",
            "The reservation of this response link could not be found.");
    case AnsweredJob::Unreadable:
        return Refused(std::move(reply), 500, "company database unreadable",
            "The response could not be recorded. Please try again later.");
    case AnsweredJob::Found:
        break;
    }
    // The answer holds only for the job's current dispatch, and only while the job is as
    // that dispatch sent it. A link without a mark (made before dispatches were marked)
    // still answers a job that was never dispatched with one.
    const bool current = mark.empty() ? job.mark.empty() : mark == job.mark && job.asDispatched;
    if (!current)
        return Refused(std::move(reply), 409, "earlier dispatch",
            "Reservation #" + std::to_string(reservation)
                + " has changed since this message was sent, so this response was not "
                  "recorded. Please wait for the new dispatch message of the job and answer "
                  "through it.");
    AnswerStore answers;
    bool stored = OpenAnswers(config, answers)
        && sqlite3_exec(answers.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    bool again = false;
    if (stored) {
        Statement follow(answers.db, "INSERT OR IGNORE INTO Followed (Sig) VALUES (?)");
        if (follow)
            follow.bind(1, followed);
        stored = follow && sqlite3_step(follow.stmt) == SQLITE_DONE;
        again = stored && sqlite3_changes(answers.db) == 0;
    }
    if (stored && !again) {
        Statement insert(answers.db,
            "INSERT INTO Answers (Instance, ReservationID, Action, Status, Driver,"
            " DispatcherEmail, Received, DispatchMark) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        if (insert) {
            insert.bind(1, reply.id);
            insert.bind(2, reservation);
            insert.bind(3, v.action);
            insert.bind(4, status);
            insert.bind(5, CleanAnswerText(v.driver));
            insert.bind(6, CleanAnswerText(v.dispatcherEmail));
            insert.bind(7, QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString());
            insert.bind(8, CleanAnswerText(mark));
        }
        stored = insert && sqlite3_step(insert.stmt) == SQLITE_DONE;
    }
    if (answers.db)
        stored = sqlite3_exec(answers.db, stored ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr)
                == SQLITE_OK
            && stored;
    if (!stored)
        return Refused(std::move(reply), 500, "not stored",
            "The response could not be recorded. Please try again later.");
    reply.outcome = again ? "recorded before" : "recorded";
    const int dispatch = DispatchMarkNumber(QString::fromStdString(mark));
    ShowPage(reply, "Thank you",
        "Your response \"" + status + "\" to "
            + (dispatch ? "dispatch " + std::to_string(dispatch) + " of " : std::string())
            + "reservation #" + std::to_string(reservation) + " has been recorded.");
    return reply;
}

ServiceReply AnswerThroughLink(const ServiceConfig& config, CompanyStore& store,
    const std::map<std::string, std::string>& link, ServiceReply reply)
{
    reply.action = "answer";
    LinkValues values = ValuesOfLink(link);
    values.company = reply.id;
    if (!CompleteLink(values))
        return Refused(std::move(reply), 400, "bad link", "This response link is not complete.");
    // Only a link as the service signed it records an answer.
    const auto sig = link.find("sig");
    if (sig == link.end() || !LinkSignatureHolds(config, values, sig->second))
        return Refused(std::move(reply), 403, "invalid link signature",
            "This response link is not valid. If it came with an earlier dispatch message, "
            "please ask the dispatcher to send the job again.");
    return RecordAnswer(store, config, values, sig->second, std::move(reply));
}

ServiceReply AnswerThroughShortLink(const ServiceConfig& config, CompanyStore& store,
    const std::map<std::string, std::string>& link, ServiceReply reply)
{
    reply.page = "confirm status";
    reply.action = "answer";
    const auto token = link.find("t");
    const std::optional<LinkValues> values
        = token == link.end() ? std::nullopt : LinkKeys(config).findShortLink(token->second);
    if (!values || !KnownCompany(store, values->company)) {
        reply.id = "(invalid)";
        return Refused(std::move(reply), 404, "unknown short link",
            "This response link is not valid. If it came with an earlier dispatch message, "
            "please ask the dispatcher to send the job again.");
    }
    reply.id = values->company;
    return RecordAnswer(store, config, *values, "t:" + token->second, std::move(reply));
}

// The company's signed request for the signatures of its links ("link") or short tokens
// ("short"): "OK|honoured|v1|...|vn", honoured "1" when the request's "was" is the probe
// of the service's own ResponseLinkKey (links a station signed with it still answer).
ServiceReply SignLinks(const ServiceConfig& config, const std::map<std::string, std::string>& link,
    ServiceReply reply)
{
    reply.action = "sign";
    reply.contentType = "text/plain; charset=utf-8";
    const auto count = link.find("n");
    const int n = count == link.end() ? 0 : static_cast<int>(ReservationNumber(count->second));
    if (n < 1 || n > kMostSignedLinks)
        return Refused(std::move(reply), 400, "bad request", "The links to sign are not given.");
    LinkKeys keys(config);
    const std::string key = keys.companyKey(reply.id, true);
    if (key.empty())
        return Refused(std::move(reply), 500, "no key", "The links could not be signed.");
    const auto was = link.find("was");
    const bool honoured = was != link.end() && !config.responseLinkKey.isEmpty()
        && RetiredKeyProbe(config.responseLinkKey, QString::fromStdString(reply.id))
            == QString::fromStdString(was->second);
    std::string body = std::string("OK|") + (honoured ? "1" : "0");
    for (int k = 1; k <= n; ++k) {
        const std::string suffix = std::to_string(k);
        LinkValues values = ValuesOfLink(link, suffix);
        values.company = reply.id;
        const auto kind = link.find("k" + suffix);
        const bool shortLink = kind != link.end() && kind->second == "short";
        if (!CompleteLink(values))
            return Refused(std::move(reply), 400, "bad link " + suffix,
                "Link " + suffix + " is not complete.");
        std::string made = shortLink ? keys.keepShortLink(values)
                                     : ResponseLinkSignature(QString::fromStdString(key),
                                         SignedValuesOf(values))
                                           .toStdString();
        if (made.empty())
            return Refused(std::move(reply), 500, "not kept", "The links could not be signed.");
        body += '|' + made;
    }
    reply.outcome = "signed " + std::to_string(n);
    reply.body = body;
    return reply;
}

ServiceReply DeleteHandedOut(const ServiceConfig& config, ServiceReply reply)
{
    reply.action = "delete";
    AnswerStore answers;
    if (!OpenAnswers(config, answers))
        return Refused(std::move(reply), 500, "store unreadable", "The answers could not be read.");
    Statement remove(answers.db, "DELETE FROM Answers WHERE Instance = ? AND HandedOut = 1");
    if (!remove)
        return Refused(std::move(reply), 500, "store unreadable", "The answers could not be read.");
    remove.bind(1, reply.id);
    if (sqlite3_step(remove.stmt) != SQLITE_DONE)
        return Refused(std::move(reply), 500, "not deleted", "The answers could not be deleted.");
    reply.outcome = "deleted " + std::to_string(sqlite3_changes(answers.db));
    reply.body = "OK";
    return reply;
}

// The answers for the company's station: UTF-8 where its request says so ("cs=utf-8"), else
// Windows-1252 as older stations read them.
ServiceReply HandOut(const ServiceConfig& config, WireText wire, ServiceReply reply)
{
    reply.action = "fetch";
    AnswerStore answers;
    bool ok = OpenAnswers(config, answers)
        && sqlite3_exec(answers.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string body;
    sqlite3_int64 last = 0;
    int count = 0;
    if (ok) {
        Statement rows(answers.db,
            "SELECT Seq, ReservationID, Status, Action, IFNULL(DispatchMark, ''),"
            " CASE HandedOut WHEN 0 THEN IFNULL(DispatcherEmail, '') ELSE '' END,"
            " IFNULL(Driver, '') FROM Answers WHERE Instance = ? ORDER BY Seq");
        ok = static_cast<bool>(rows);
        if (ok) {
            rows.bind(1, reply.id);
            int step;
            while ((step = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
                last = sqlite3_column_int64(rows.stmt, 0);
                body += std::to_string(last) + ','
                    + std::to_string(sqlite3_column_int64(rows.stmt, 1)) + ',' + rows.text(2) + ','
                    + rows.text(3) + ',' + rows.text(4);
                // The dispatcher's address goes out once, so that one station mails him.
                if (const std::string mailTo = rows.text(5); !mailTo.empty())
                    body += ',' + mailTo + ',' + rows.text(6);
                body += '|';
                ++count;
            }
            ok = step == SQLITE_DONE;
        }
    }
    if (ok && last) {
        Statement mark(answers.db,
            "UPDATE Answers SET HandedOut = 1 WHERE Instance = ? AND Seq <= ? AND HandedOut = 0");
        ok = static_cast<bool>(mark);
        if (ok) {
            mark.bind(1, reply.id);
            mark.bind(2, last);
            ok = sqlite3_step(mark.stmt) == SQLITE_DONE;
        }
    }
    if (ok)
        ok = sqlite3_exec(answers.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        if (answers.db)
            sqlite3_exec(answers.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Refused(std::move(reply), 500, "store unreadable", "The answers could not be read.");
    }
    reply.outcome = "handed out " + std::to_string(count);
    if (wire == WireText::Utf8) {
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = body;
    } else {
        reply.body = Utf8ToAnsi(body);
    }
    return reply;
}

} // namespace

bool IsConfirmPage(std::string_view path)
{
    return SameNoCase(path, kAnswerPage) || SameNoCase(path, kFetchPage)
        || SameNoCase(path, kSignPage) || SameNoCase(path, kShortPage);
}

std::string CleanAnswerText(std::string_view utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString kept;
    kept.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u',' || c == u'|' || c == u'<' || c == u'>' || c < 0x20 || c == 0x7f
            || (c >= 0x80 && c < 0xa0))
            continue;
        kept.append(ch);
    }
    while (kept.startsWith(QLatin1Char(' ')))
        kept.remove(0, 1);
    while (kept.endsWith(QLatin1Char(' ')))
        kept.chop(1);
    return kept.left(kMaxText).toStdString();
}

ServiceReply ConfirmPage(
    const ServiceConfig& config, CompanyStore& store, std::string_view path, std::string_view query)
{
    const auto link = ParseLink(query);
    ServiceReply reply;
    if (SameNoCase(path, kShortPage))
        return AnswerThroughShortLink(config, store, link, std::move(reply));
    const bool fetch = SameNoCase(path, kFetchPage);
    const bool sign = SameNoCase(path, kSignPage);
    reply.page = fetch ? "confirm status get" : sign ? "confirm sign" : "confirm status";
    auto it = link.find("i");
    const std::string id = it == link.end() ? std::string() : it->second;
    if (!KnownCompany(store, id)) {
        reply.id = ValidCompanyId(id) ? id : "(invalid)";
        return Refused(std::move(reply), 404, "unknown company",
            "This response link does not name a company of the service.");
    }
    reply.id = id;
    it = link.find("a");
    const bool remove = !fetch && !sign && it != link.end() && SameNoCase(it->second, "Delete");
    if (fetch || remove || sign) {
        // The answers and the links are the company's: only its own program, signing as
        // for its statements, signs links, reads or deletes answers.
        it = link.find("md5");
        if (!RequestSignatureOk(config, id, it == link.end() ? std::string() : it->second)) {
            reply.action = fetch ? "fetch" : sign ? "sign" : "delete";
            return Refused(std::move(reply), 403, "invalid signature",
                "This request is not signed for the company.");
        }
        if (sign)
            return SignLinks(config, link, std::move(reply));
        if (!fetch)
            return DeleteHandedOut(config, std::move(reply));
        const auto mark = link.find("cs");
        return HandOut(config, WireTextOf(mark == link.end() ? nullptr : &mark->second),
            std::move(reply));
    }
    return AnswerThroughLink(config, store, link, std::move(reply));
}

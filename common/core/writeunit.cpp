#include "writeunit.h"

#include "directwrite.h"
#include "globals.h"
#include "httpclient.h"
#include "modTQOnline.h"
#include "queryresult.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kUnitIdLength = 24;
// The waits before the second and third send of a unit that got no answer: a service
// restarting or a dropped connection, not a long outage (each send has its own time-out).
constexpr int kResendWaitsMs[] = { 250, 1000 };

QString NewUnitId()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(kUnitIdLength);
    for (int i = 0; i < kUnitIdLength; ++i)
        id += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]);
    return id;
}

// Waits as the client's requests do: timers and painting go on, user input waits.
void WaitBeforeResend(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

WriteUnit::WriteUnit(const QString& databaseId)
    : m_databaseId(databaseId.isEmpty() ? gstrCompanyID : databaseId), m_id(NewUnitId())
{
}

WriteUnit WriteUnit::Sent(const QString& id, const QString& databaseId)
{
    WriteUnit unit(databaseId);
    if (ValidId(id))
        unit.m_id = id;
    unit.m_sent = true;
    return unit;
}

int WriteUnit::add(const QString& sql)
{
    m_statements.append({ sql, -1, {} });
    return m_statements.size();
}

int WriteUnit::guard(const QString& sql, int rows, const QString& why)
{
    m_statements.append({ sql, rows, why });
    return m_statements.size();
}

QString WriteUnit::failedGuardWhy() const
{
    return m_failedGuard >= 1 && m_failedGuard <= m_statements.size()
        ? m_statements[m_failedGuard - 1].why
        : QString();
}

int WriteUnit::rows(int k) const
{
    return k >= 1 && k <= m_rows.size() ? m_rows[k - 1] : -1;
}

QString WriteUnit::value(int k) const
{
    return k >= 1 && k <= m_values.size() ? m_values[k - 1] : QString();
}

bool WriteUnit::ValidId(const QString& id)
{
    if (id.size() < 8 || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-')
            || c == QLatin1Char('_');
    });
}

WriteUnit WriteUnit::sendOne(const QString& sql, const QString& databaseId)
{
    WriteUnit unit(databaseId);
    unit.add(sql);
    unit.commit();
    return unit;
}

WriteUnit::Outcome WriteUnit::commit()
{
    m_outcome = send(QStringLiteral("UNI"));
    // No answer: sent again under the same id, which the service answers from its record
    // when the first send was applied. Busy sent nothing, and another request waits.
    for (const int ms : kResendWaitsMs) {
        if (m_outcome != Outcome::NoAnswer || LastOnlineStatus() == OnlineStatus::Busy)
            break;
        WaitBeforeResend(ms);
        m_outcome = send(QStringLiteral("UNI"));
    }
    return m_outcome;
}

WriteUnit::Outcome WriteUnit::ask()
{
    m_outcome = send(QStringLiteral("UNQ"));
    return m_outcome;
}

WriteUnit::Outcome WriteUnit::commitOrAsk()
{
    if (commit() != Outcome::NoAnswer)
        return m_outcome;
    // Refused at every connect: the service never saw the unit, so it is not written.
    if (!m_sent)
        return m_outcome = Outcome::NotApplied;
    return ask();
}

void WriteUnit::prepareSend()
{
    // Statements are only ever added: the same count is the same unit.
    if (m_unitPairsCount == m_statements.size())
        return;
    QString pairs = QStringLiteral("uid=") + m_id;
    // A unit of a batch is some hundred statements: one text grown once.
    qsizetype length = pairs.size() + 16;
    for (const Statement& s : m_statements)
        length += s.sql.size() + s.sql.size() / 16 + 24;
    pairs.reserve(length);
    pairs += QLatin1String("&n=");
    pairs += QString::number(m_statements.size());
    for (int k = 1; k <= m_statements.size(); ++k) {
        const Statement& s = m_statements[k - 1];
        pairs += QLatin1String("&s");
        pairs += QString::number(k);
        pairs += QLatin1Char('=');
        pairs += EncodeSQLForUrl(s.sql);
        if (s.rows >= 0) {
            pairs += QLatin1String("&g");
            pairs += QString::number(k);
            pairs += QLatin1Char('=');
            pairs += QString::number(s.rows);
        }
    }
    m_unitPairs = std::move(pairs);
    m_unitPairsCount = m_statements.size();
}

WriteUnit::Outcome WriteUnit::send(const QString& action)
{
    m_failedGuard = 0;
    m_failedGuardRows = -1;
    m_rows.clear();
    m_values.clear();
    m_error.clear();
    QString pairs;
    if (action == QLatin1String("UNI")) {
        prepareSend();
        pairs = m_unitPairs;
    } else {
        pairs = QStringLiteral("uid=") + m_id;
    }
    static const QLatin1String kOk("OK||");
    static const QLatin1String kGuard("GUARD||");
    static const QLatin1String kNone("NONE||");
    const QString reply = SendOnlineRequest(m_databaseId, action, pairs,
        action == QLatin1String("UNI") ? QStringList { kOk, kGuard } : QStringList { kOk, kNone });
    if (action == QLatin1String("UNI") && LastOnlineRequestSent())
        m_sent = true;
    switch (LastOnlineStatus()) {
    case OnlineStatus::Done:
        break;
    case OnlineStatus::SqlError:
    case OnlineStatus::SignatureRefused:
        // The service ran nothing of it.
        m_error = LastOnlineError();
        return Outcome::Refused;
    default:
        m_error = OnlineFailureReason();
        return Outcome::NoAnswer;
    }
    const QStringList parts = reply.split(QStringLiteral("||"));
    if (reply.startsWith(kGuard)) {
        m_failedGuard = parts.value(1).toInt();
        bool number = false;
        const int rows = parts.value(2).toInt(&number);
        m_failedGuardRows = number ? rows : -1;
        return Outcome::GuardFailed;
    }
    if (reply.startsWith(kNone))
        return Outcome::NotApplied;
    for (const QString& rows : parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int n = rows.toInt(&number);
        m_rows.append(number ? n : -1);
    }
    for (int i = 2; i < parts.size(); ++i)
        m_values.append(DecodeOnlineValue(parts[i], false));
    return Outcome::Done;
}

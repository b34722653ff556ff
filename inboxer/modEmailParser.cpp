#include "modEmailParser.h"

#include "modInboxerSettings.h"
#include "vberror.h"
#include "vbruntime.h"

namespace {

constexpr int kSubscriptOutOfRange = 9;
constexpr int kInvalidProcedureCall = 5;

[[noreturn]] void RaiseSubscript()
{
    throw VbError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

// TQField is unique, so it fixes the order of fields mapped to the same heading; the three
// lists then name the same row in each slot.
QStringList MappedRows(SqliteDb& db, const char* column)
{
    const std::string sql = std::string("SELECT ") + column
        + " FROM Mapping WHERE SequenceNumber > 0 ORDER BY SequenceNumber, TQField";
    const QStringList rows = ReadSettingsColumn(db, sql.c_str());
    // Slot 0 is unused, so a 38th row has no slot.
    if (rows.size() >= kMappedFieldSlots)
        RaiseSubscript();
    return rows;
}

QStringList InSlots(const QStringList& rows, qsizetype size)
{
    if (rows.isEmpty())
        return {};
    QStringList list = QStringList { QString() } + rows;
    list.resize(size);
    return list;
}

// An empty heading would be found at the start of every message and take all of it.
int Find(const QString& text, const QString& heading, int from = 0)
{
    if (heading.isEmpty())
        return -1;
    return int(text.indexOf(heading, from));
}

// The text from pos to end with every occurrence of heading taken out, trimmed.
QString ValueBetween(const QString& text, int pos, int end, const QString& heading)
{
    if (end < pos)
        throw VbError(kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    return vb::Trim(text.mid(pos, end - pos).remove(heading));
}

// The headings of a joined mapping: each piece followed by a "|", trimmed.
QStringList JoinedParts(const QString& mapping)
{
    QStringList parts = mapping.split(QLatin1Char('|'));
    parts.removeLast();
    QStringList headings;
    for (const QString& part : parts) {
        const QString heading = vb::Trim(part);
        if (!heading.isEmpty())
            headings << heading;
    }
    return headings;
}

} // namespace

QStringList LoadMappedFieldNames(SqliteDb& db)
{
    return InSlots(MappedRows(db, "TQField"), kMappedFieldSlots);
}

QStringList LoadMappedColumnNames(SqliteDb& db)
{
    return InSlots(MappedRows(db, "TQColName"), kMappedFieldSlots);
}

QStringList LoadMappedEmailFields(SqliteDb& db)
{
    const QStringList rows = MappedRows(db, "EmailField");
    return InSlots(rows, rows.size() + 1);
}

QStringList LoadClientHeadings(SqliteDb& db)
{
    const QStringList rows
        = ReadSettingsColumn(db, "SELECT EmailField FROM ClientHeadings ORDER BY ID");
    return InSlots(rows, rows.size() + 1);
}

QString CleanEmailText(const QString& text)
{
    QString cleaned = text;
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\''), QLatin1String("''"));
    return cleaned;
}

QString UndoubledEmailValue(QString value)
{
    return value.replace(QLatin1String("''"), QLatin1String("'"));
}

QString FindNextHeading(const QString& heading, const QString& text, const QStringList& headings)
{
    if (headings.isEmpty())
        RaiseSubscript();
    const qsizetype last = headings.size() - 1;
    // The last heading ends no value: it is not looked up.
    qsizetype at = -1;
    for (qsizetype j = 1; j < last; ++j) {
        if (headings[j] == heading) {
            at = j;
            break;
        }
    }
    if (at < 0)
        return {};
    for (qsizetype j = at + 1; j <= last; ++j) {
        if (text.contains(headings[j]))
            return headings[j];
    }
    return {};
}

QString ParseConcatenatedField(
    const QString& text, const QString& mapping, const QStringList& headings)
{
    const QStringList parts = JoinedParts(mapping);
    QString result;
    int localStart = 0;
    for (qsizetype j = 0; j < parts.size(); ++j) {
        const QString& part = parts[j];
        const int pos = Find(text, part);
        if (pos < 0)
            continue;
        // A part ends at the next part that the message holds; after the last one, as a
        // heading of its own.
        QString next;
        for (qsizetype later = j + 1; later < parts.size() && next.isEmpty(); ++later) {
            if (text.contains(parts[later]))
                next = parts[later];
        }
        if (next.isEmpty())
            next = FindNextHeading(part, text, headings);
        int end = Find(text, next, localStart);
        if (end < 0)
            end = int(text.size());
        result += ValueBetween(text, pos, end, part) + QLatin1Char(' ');
        localStart = end;
    }
    return result;
}

QStringList ParseEmailFields(const QStringList& emailFields, const QString& text,
    const QStringList& headings, QString* cleaned)
{
    const QString message = CleanEmailText(text);
    if (cleaned)
        *cleaned = message;
    if (emailFields.isEmpty() || emailFields.size() > kMappedFieldSlots)
        return {};
    QStringList values(kMappedFieldSlots);
    try {
        int start = 0;
        for (qsizetype k = 1; k < emailFields.size(); ++k) {
            const QString& heading = emailFields[k];
            if (heading.contains(QLatin1Char('|'))) {
                values[k] = ParseConcatenatedField(message, heading, headings);
                continue;
            }
            const int pos = Find(message, heading);
            if (pos < 0)
                continue;
            const QString next = FindNextHeading(heading, message, headings);
            int end = int(message.size());
            if (!next.isEmpty()) {
                end = Find(message, next, start);
                // The value's end lies before the point reached: it stays empty.
                if (end < 0)
                    continue;
            }
            values[k] = ValueBetween(message, pos, end, heading);
            start = end;
        }
    } catch (const VbError&) {
        return {};
    }
    return values;
}

void LoadParserLists(SqliteDb& db)
{
    gastrMappedFieldNames = LoadMappedFieldNames(db);
    gastrMappedColumns = LoadMappedColumnNames(db);
    gastrMappedEmailFields = LoadMappedEmailFields(db);
    gastrClientHeadings = LoadClientHeadings(db);
}

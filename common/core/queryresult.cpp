#include "queryresult.h"

#include <algorithm>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QString kRecord = QStringLiteral("<Rec>");
const QString kSeparator = QStringLiteral("||");

} // namespace

qsizetype FindInReply(QStringView text, QStringView needle, qsizetype from)
{
    const qsizetype n = needle.size();
    if (n < 3 || from < 0)
        return text.indexOf(needle, std::max<qsizetype>(from, 0));
    // The needle's second and third characters looked for eight places at a time, and
    // the whole needle compared where both stand: in a reply's tags "/R", "Re" or "xm" are
    // rare, where "<" and ">" are everywhere.
    const char16_t* data = text.utf16();
    const char16_t* pattern = needle.utf16();
    const qsizetype last = text.size() - n; // the last place a match may begin
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i second = _mm_set1_epi16(short(pattern[1]));
    const __m128i third = _mm_set1_epi16(short(pattern[2]));
    // Places at to at + 7 read characters up to at + 9, within the text as n >= 3.
    for (; at + 7 <= last; at += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 2));
        auto both = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(x, second), _mm_cmpeq_epi16(y, third))));
        while (both != 0) {
            const int byte = __builtin_ctz(both);
            const qsizetype place = at + byte / 2;
            if (std::equal(pattern, pattern + n, data + place))
                return place;
            both &= ~(3u << byte);
        }
    }
#endif
    for (; at <= last; ++at)
        if (data[at + 1] == pattern[1] && data[at + 2] == pattern[2]
            && std::equal(pattern, pattern + n, data + at))
            return at;
    return -1;
}

namespace {

// Removes every occurrence of the needle in place, left to right; the text ahead of the
// write position is still the original, so it can be searched as it stands.
void RemoveInPlace(QString& text, QStringView needle)
{
    // Off the front (the reply's "<xml>") without moving the rest of a long reply: what
    // follows is the rest of the original, searched on as before.
    while (QStringView(text).startsWith(needle))
        text.remove(0, needle.size());
    qsizetype at = FindInReply(text, needle);
    if (at < 0)
        return;
    QChar* data = text.data();
    qsizetype write = at;
    qsizetype read = at + needle.size();
    for (;;) {
        at = FindInReply(QStringView(data, text.size()), needle, read);
        const qsizetype end = at < 0 ? text.size() : at;
        std::copy(data + read, data + end, data + write);
        write += end - read;
        if (at < 0)
            break;
        read = at + needle.size();
    }
    text.truncate(write);
}

// The reply is taken by value: a reply handed over (moved) is cleaned where it lies, with
// no second copy of a reply of many megabytes.
QString CleanReply(QString text)
{
    // One removal after the other, as the grammar defines the cleaning: a removal may join
    // the text around it into a tag that a later removal takes away.
    RemoveInPlace(text, u"</Rec>");
    RemoveInPlace(text, u"<xml>");
    RemoveInPlace(text, u"</xml>");
    // Dropping single characters cannot make another CR or TAB, so one pass does both; the
    // service's own replies hold neither (it escapes them), so the pass starts at the first,
    // found by the vector search of one character.
    const qsizetype cr = QStringView(text).indexOf(QLatin1Char('\r'));
    const qsizetype tab = QStringView(text).indexOf(QLatin1Char('\t'));
    if (cr < 0 && tab < 0)
        return text;
    QChar* begin = text.data();
    QChar* end = std::remove_if(begin + (cr < 0 ? tab : tab < 0 ? cr : std::min(cr, tab)),
        begin + text.size(), [](QChar ch) { return ch == QLatin1Char('\r') || ch == QLatin1Char('\t'); });
    text.truncate(end - begin);
    return text;
}

// The pieces of text cut at every separator, as views into it.
QList<QStringView> Cut(QStringView text, QStringView separator)
{
    QList<QStringView> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = FindInReply(text, separator, from);
        if (at < 0)
            break;
        pieces.append(text.mid(from, at - from));
        from = at + separator.size();
    }
    pieces.append(text.mid(from));
    return pieces;
}

struct Field {
    QStringView name;
    QStringView first;
    QStringView second;
};

// A field's pieces are a few characters: a plain walk beats a library call per search.
qsizetype CharAt(QStringView text, char16_t ch, qsizetype from = 0)
{
    const char16_t* data = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i)
        if (data[i] == ch)
            return i;
    return -1;
}

qsizetype SeparatorAt(QStringView text)
{
    const char16_t* data = text.utf16();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (data[i] == u'|' && data[i + 1] == u'|')
            return i;
    return -1;
}

Field ReadField(QStringView piece)
{
    Field field;
    const qsizetype close = CharAt(piece, u'>');
    if (close < 0) {
        field.name = piece;
        return field;
    }
    field.name = piece.left(close);
    QStringView text = piece.mid(close + 1);
    const qsizetype nextClose = CharAt(text, u'>');
    if (nextClose >= 0)
        text = text.left(nextClose);
    const qsizetype sep = SeparatorAt(text);
    if (sep < 0) {
        field.first = text;
        return field;
    }
    field.first = text.left(sep);
    QStringView second = text.mid(sep + kSeparator.size());
    const qsizetype nextSep = SeparatorAt(second);
    field.second = nextSep < 0 ? second : second.left(nextSep);
    return field;
}

// Calls f(field) for pieces 1, 3, 5 ... of the record cut at "<"; the pieces between
// are closing tags.
template <typename F> void ForEachField(QStringView record, F f)
{
    qsizetype from = CharAt(record, u'<');
    bool isField = true;
    while (from >= 0) {
        const qsizetype start = from + 1;
        const qsizetype next = CharAt(record, u'<', start);
        if (isField)
            f(ReadField(next < 0 ? record.mid(start) : record.mid(start, next - start)));
        isField = !isField;
        from = next;
    }
}

int FieldCount(QStringView record)
{
    int count = 0;
    ForEachField(record, [&count](const Field&) { ++count; });
    return count;
}

} // namespace

QueryResult::QueryResult(int rows, int columns)
    : mRows(qMax(rows, 0)), mColumns(qMax(columns, 0)),
      mOutcome(mRows > 0 ? QueryOutcome::Rows : QueryOutcome::NoRows),
      mCells(qsizetype(mRows + 1) * (mColumns + 1))
{
}

QueryResult QueryResult::NoRows()
{
    QueryResult table(1, 1);
    table.mOutcome = QueryOutcome::NoRows;
    return table;
}

QueryResult QueryResult::NoAnswer()
{
    QueryResult table(1, 1);
    table.mOutcome = QueryOutcome::NoAnswer;
    return table;
}

QueryResult QueryResult::RowLimit()
{
    QueryResult table = NoAnswer();
    table.mRowLimit = true;
    table.SetValue(1, 1, QStringLiteral("EXCEEDED"));
    return table;
}

void QueryResult::MarkNoAnswer()
{
    mOutcome = QueryOutcome::NoAnswer;
    mRowLimit = false;
}

QString QueryResult::Value(int row, int column) const
{
    if (row < 0 || row > mRows || column < 0 || column > mColumns)
        return {};
    return mCells.at(qsizetype(row) * (mColumns + 1) + column);
}

void QueryResult::SetValue(int row, int column, const QString& value)
{
    if (row < 0 || row > mRows || column < 0 || column > mColumns)
        return;
    mCells[qsizetype(row) * (mColumns + 1) + column] = value;
}

QString DecodeOnlineValue(QStringView value, bool brackets)
{
    if (!value.contains(QLatin1Char('&')))
        return value.toString();
    // A replacement is a single character that no entity contains, so one pass gives what
    // replacing the entities one after the other gives.
    static const struct {
        QLatin1String entity;
        QChar ch;
    } kEntities[] = {
        { QLatin1String("&lt;"), QLatin1Char('<') },
        { QLatin1String("&gt;"), QLatin1Char('>') },
        { QLatin1String("&#9;"), QLatin1Char('\t') },
        { QLatin1String("&#13;"), QLatin1Char('\r') },
        { QLatin1String("&#124;"), QLatin1Char('|') },
    };
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size();) {
        // The text up to the next "&" as it stands, in one piece.
        const qsizetype amp = CharAt(value, u'&', i);
        out.append(value.mid(i, (amp < 0 ? value.size() : amp) - i));
        if (amp < 0)
            break;
        i = amp;
        bool replaced = false;
        for (const auto& e : kEntities) {
            if (!brackets && (e.ch == QLatin1Char('<') || e.ch == QLatin1Char('>')))
                continue;
            if (value.mid(i).startsWith(e.entity)) {
                out.append(e.ch);
                i += e.entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.append(value[i++]);
    }
    return out;
}

QStringList SplitOnlineRecords(const QString& reply)
{
    const QString text = CleanReply(reply);
    QStringList pieces;
    for (QStringView piece : Cut(text, kRecord))
        pieces.append(piece.toString());
    return pieces;
}

OnlineFields SplitOnlineFields(QStringView record)
{
    OnlineFields fields;
    fields.values.append(QString());
    fields.names.append(QString());
    fields.firstValues.append(QString());
    ForEachField(record, [&fields](const Field& field) {
        fields.values.append(DecodeOnlineValue(field.second));
        fields.names.append(field.name.toString());
        fields.firstValues.append(field.first.toString());
    });
    return fields;
}

void ParseOnlineReply(
    QString reply, QueryResult& values, QStringList& names, QStringList& firstValues)
{
    values = QueryResult();
    names.clear();
    firstValues.clear();
    const QString text = CleanReply(std::move(reply));
    QList<QStringView> records = Cut(text, kRecord);
    records.removeFirst(); // the text before the first record
    // A reply without records (an empty reply, an error page, the service's "Invalid MD5")
    // is no rows. A note that merely contains "Invalid MD5" keeps its rows.
    if (records.isEmpty()) {
        values = QueryResult::NoRows();
        return;
    }
    const int rows = int(records.size());
    QueryResult table(rows, FieldCount(records.first()));
    for (int r = 1; r <= rows; ++r) {
        int k = 0;
        ForEachField(records.at(r - 1), [&](const Field& field) {
            // Fields beyond the first record's count have no column; they are dropped.
            if (++k <= table.Columns())
                table.SetValue(r, k, DecodeOnlineValue(field.second));
        });
    }
    const OnlineFields last = SplitOnlineFields(records.last());
    names = last.names;
    firstValues = last.firstValues;
    // The client's stand-ins for the row limit and for an empty reply: one record whose
    // one field is LIMIT.
    if (rows == 1 && table.Columns() == 1 && names.value(1) == QLatin1String("LIMIT")) {
        values = table.Value(1, 1) == QLatin1String("EXCEEDED") ? QueryResult::RowLimit()
                                                                : QueryResult::NoRows();
        return;
    }
    values = std::move(table);
}

QueryResult ParseOnlineReply(QString reply)
{
    QueryResult values;
    QStringList names;
    QStringList firstValues;
    ParseOnlineReply(std::move(reply), values, names, firstValues);
    return values;
}

#include "queryresult.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The parser reads a reply either as decoded text (char16_t, QChar's units) or as the
// UTF-8 bytes it came in (char): every mark of the grammar is ASCII, and in valid UTF-8 an
// ASCII byte is always that character, so the same walks find the same places in both.
template <typename Char> using View = std::basic_string_view<Char>;

View<char16_t> ViewOf(QStringView text)
{
    return { text.utf16(), size_t(text.size()) };
}

View<char> ViewOf(QByteArrayView bytes)
{
    return { bytes.data(), size_t(bytes.size()) };
}

char16_t* CharsOf(QString& text)
{
    return reinterpret_cast<char16_t*>(text.data());
}

char* CharsOf(QByteArray& bytes)
{
    return bytes.data();
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

QString TextOf(View<char16_t> text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

// QString::fromUtf8 drops a byte order mark at the front; a value's own mark is kept, as
// the whole reply decoded at once keeps it (only the reply's first one goes).
QString TextOf(View<char> bytes)
{
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (bytes.substr(0, kBom.size()) == kBom)
        text.prepend(QChar(0xFEFF));
    return text;
}

template <typename Char>
qsizetype Found(size_t at)
{
    return at == View<Char>::npos ? -1 : qsizetype(at);
}

#if defined(__SSE2__)
template <typename Char> struct Lanes;
template <> struct Lanes<char16_t> {
    static constexpr int kCount = 8;
    static __m128i Splat(char16_t ch) { return _mm_set1_epi16(short(ch)); }
    static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
};
template <> struct Lanes<char> {
    static constexpr int kCount = 16;
    static __m128i Splat(char ch) { return _mm_set1_epi8(ch); }
    static __m128i Equal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
};
#endif

// The needle's last two characters looked for many places at a time, and the whole needle
// compared where both stand: in a reply a tag's end ("c>", "l>") is rare, where "<", ">"
// and the letters of column names are everywhere. The needle has three characters or
// more; from is >= 0.
template <typename Char> qsizetype FindLong(View<Char> text, View<Char> needle, qsizetype from)
{
    const qsizetype n = qsizetype(needle.size());
    const Char* data = text.data();
    const Char* pattern = needle.data();
    const qsizetype last = qsizetype(text.size()) - n; // the last place a match may begin
    qsizetype at = from;
#if defined(__SSE2__)
    using L = Lanes<Char>;
    const __m128i second = L::Splat(pattern[n - 2]);
    const __m128i third = L::Splat(pattern[n - 1]);
    // The candidates among places block to block + kCount - 1 (reading characters up to
    // block + kCount + n - 2, within the text), and the first of them that matches.
    const auto candidates = [&](qsizetype block) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block + n - 2));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block + n - 1));
        return _mm_and_si128(L::Equal(x, second), L::Equal(y, third));
    };
    const auto matchIn = [&](qsizetype block) -> qsizetype {
        auto both = unsigned(_mm_movemask_epi8(candidates(block)));
        while (both != 0) {
            const int byte = __builtin_ctz(both);
            const qsizetype place = block + byte / qsizetype(sizeof(Char));
            if (std::equal(pattern, pattern + n, data + place))
                return place;
            both &= ~(((1u << sizeof(Char)) - 1) << byte);
        }
        return -1;
    };
    // Four blocks with one test while none holds a candidate, as most of a reply's blocks.
    for (; at + 4 * L::kCount - 1 <= last; at += 4 * L::kCount) {
        const __m128i any = _mm_or_si128(
            _mm_or_si128(candidates(at), candidates(at + L::kCount)),
            _mm_or_si128(candidates(at + 2 * L::kCount), candidates(at + 3 * L::kCount)));
        if (_mm_movemask_epi8(any) == 0)
            continue;
        for (qsizetype block = at; block < at + 4 * L::kCount; block += L::kCount)
            if (const qsizetype place = matchIn(block); place >= 0)
                return place;
    }
    for (; at + L::kCount - 1 <= last; at += L::kCount)
        if (const qsizetype place = matchIn(at); place >= 0)
            return place;
#endif
    for (; at <= last; ++at)
        if (data[at + n - 1] == pattern[n - 1] && data[at + n - 2] == pattern[n - 2]
            && std::equal(pattern, pattern + n, data + at))
            return at;
    return -1;
}

template <typename Char> qsizetype Find(View<Char> text, View<Char> needle, qsizetype from)
{
    if (needle.size() < 3)
        return Found<Char>(text.find(needle, size_t(from)));
    return FindLong(text, needle, from);
}

// One character from from: the library's vector searches (memchr, QStringView's).
qsizetype FindChar(View<char> text, char ch, qsizetype from = 0)
{
    if (from >= qsizetype(text.size()))
        return -1;
    const void* at = std::memchr(text.data() + from, ch, text.size() - size_t(from));
    return at ? static_cast<const char*>(at) - text.data() : -1;
}

qsizetype FindChar(View<char16_t> text, char16_t ch, qsizetype from = 0)
{
    return QStringView(text.data(), qsizetype(text.size())).indexOf(QChar(ch), from);
}

// Removes every occurrence of the needle in place, left to right; the text ahead of the
// write position is still the original, so it can be searched as it stands.
template <typename Text, typename Char> void RemoveInPlace(Text& text, View<Char> needle)
{
    const qsizetype n = qsizetype(needle.size());
    // Off the front (the reply's "<xml>") without moving the rest of a long reply: what
    // follows is the rest of the original, searched on as before.
    while (ViewOf(text).substr(0, needle.size()) == needle)
        text.remove(0, n);
    qsizetype at = Find(ViewOf(text), needle, 0);
    if (at < 0)
        return;
    Char* data = CharsOf(text);
    const View<Char> all(data, size_t(text.size()));
    qsizetype write = at;
    qsizetype read = at + n;
    for (;;) {
        at = Find(all, needle, read);
        const qsizetype end = at < 0 ? qsizetype(all.size()) : at;
        std::copy(data + read, data + end, data + write);
        write += end - read;
        if (at < 0)
            break;
        read = at + n;
    }
    text.truncate(write);
}

// The grammar's marks as the reply's characters.
template <typename Char> struct Marks;
template <> struct Marks<char16_t> {
    static constexpr View<char16_t> kEndRecord = u"</Rec>";
    static constexpr View<char16_t> kXml = u"<xml>";
    static constexpr View<char16_t> kEndXml = u"</xml>";
    static constexpr View<char16_t> kRecord = u"<Rec>";
    static constexpr View<char16_t> kSeparator = u"||";
};
template <> struct Marks<char> {
    static constexpr View<char> kEndRecord = "</Rec>";
    static constexpr View<char> kXml = "<xml>";
    static constexpr View<char> kEndXml = "</xml>";
    static constexpr View<char> kRecord = "<Rec>";
    static constexpr View<char> kSeparator = "||";
};

// The reply is taken by value: a reply handed over (moved) is cleaned where it lies, with
// no second copy of a reply of many megabytes.
// rawCrOrTab false: the caller knows the reply holds no raw CR or TAB.
template <typename Text> Text CleanReply(Text text, bool rawCrOrTab = true)
{
    using Char = typename decltype(ViewOf(text))::value_type;
    using M = Marks<Char>;
    // One removal after the other, as the grammar defines the cleaning: a removal may join
    // the text around it into a tag that a later removal takes away.
    RemoveInPlace(text, M::kEndRecord);
    RemoveInPlace(text, M::kXml);
    RemoveInPlace(text, M::kEndXml);
    if (!rawCrOrTab)
        return text;
    // Dropping single characters cannot make another CR or TAB, so one pass does both; the
    // service's own replies hold neither (it escapes them), so the pass starts at the first,
    // found by the vector search of one character.
    const qsizetype cr = FindChar(ViewOf(text), Char('\r'));
    const qsizetype tab = FindChar(ViewOf(text), Char('\t'));
    if (cr < 0 && tab < 0)
        return text;
    // The runs between them move whole, each found by the same search (a reply sent with
    // CR LF after its records would otherwise be walked a character at a time). What lies
    // ahead of the write position is still the original, so it is searched as it stands.
    Char* data = CharsOf(text);
    const View<Char> all(data, size_t(text.size()));
    const qsizetype size = text.size();
    qsizetype nextCr = cr < 0 ? size : cr;
    qsizetype nextTab = tab < 0 ? size : tab;
    qsizetype write = std::min(nextCr, nextTab);
    qsizetype read = write;
    for (;;) {
        const qsizetype at = std::min(nextCr, nextTab);
        std::copy(data + read, data + at, data + write);
        write += at - read;
        if (at == size)
            break;
        read = at + 1;
        if (at == nextCr) {
            const qsizetype next = FindChar(all, Char('\r'), read);
            nextCr = next < 0 ? size : next;
        } else {
            const qsizetype next = FindChar(all, Char('\t'), read);
            nextTab = next < 0 ? size : next;
        }
    }
    text.truncate(write);
    return text;
}

// The pieces of text cut at every separator, as views into it.
template <typename Char> QList<View<Char>> Cut(View<Char> text, View<Char> separator)
{
    QList<View<Char>> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Find(text, separator, from);
        if (at < 0)
            break;
        pieces.append(text.substr(size_t(from), size_t(at - from)));
        from = at + qsizetype(separator.size());
    }
    pieces.append(text.substr(size_t(from)));
    return pieces;
}

template <typename Char> struct Field {
    View<Char> name;
    View<Char> first;
    View<Char> second;
    bool escapes = true; // false when second is known to hold no "&"
};

// A field's pieces are a few characters: a plain walk beats a library call per search.
template <typename Char> qsizetype CharAt(View<Char> text, Char ch, qsizetype from = 0)
{
    const Char* data = text.data();
    for (qsizetype i = from; i < qsizetype(text.size()); ++i)
        if (data[i] == ch)
            return i;
    return -1;
}

// A reply's bytes: the library's memchr, quicker than the walk from a dozen bytes on and
// about as quick below (most of a record's walks go over whole values or the record).
qsizetype CharAt(View<char> text, char ch, qsizetype from = 0)
{
    return FindChar(text, ch, from);
}

template <typename Char> qsizetype SeparatorAt(View<Char> text)
{
    const Char* data = text.data();
    for (qsizetype i = 0; i + 1 < qsizetype(text.size()); ++i)
        if (data[i] == Char('|') && data[i + 1] == Char('|'))
            return i;
    return -1;
}

template <typename Char> Field<Char> ReadField(View<Char> piece)
{
    Field<Char> field;
    const qsizetype close = CharAt(piece, Char('>'));
    if (close < 0) {
        field.name = piece;
        return field;
    }
    field.name = piece.substr(0, size_t(close));
    View<Char> text = piece.substr(size_t(close + 1));
    const qsizetype nextClose = CharAt(text, Char('>'));
    if (nextClose >= 0)
        text = text.substr(0, size_t(nextClose));
    const qsizetype sep = SeparatorAt(text);
    if (sep < 0) {
        field.first = text;
        return field;
    }
    field.first = text.substr(0, size_t(sep));
    View<Char> second = text.substr(size_t(sep) + Marks<Char>::kSeparator.size());
    const qsizetype nextSep = SeparatorAt(second);
    field.second = nextSep < 0 ? second : second.substr(0, size_t(nextSep));
    return field;
}

// Calls f(field) for pieces 1, 3, 5 ... of the record cut at "<"; the pieces between
// are closing tags.
template <typename Char, typename F> void ForEachField(View<Char> record, F f)
{
    qsizetype from = CharAt(record, Char('<'));
    bool isField = true;
    while (from >= 0) {
        const size_t start = size_t(from + 1);
        const qsizetype next = CharAt(record, Char('<'), qsizetype(start));
        if (isField)
            f(ReadField(next < 0 ? record.substr(start) : record.substr(start, size_t(next) - start)));
        isField = !isField;
        from = next;
    }
}

// A reply's bytes, where most of the time goes: each field read in one walk over it instead
// of a search a mark (its "<", ">", "||" and the next "<" each a library call of its own,
// two million calls for a reply of half a million fields). The same fields as the walk
// above: the piece of a field ends at the next "<", so no search needs to look past it.

// The first "<", ">", "|" or "&" from from, -1 when none: a value's marks, sixteen bytes at
// a time.
qsizetype ValueMarkAt(View<char> text, qsizetype from)
{
    const char* data = text.data();
    const qsizetype size = qsizetype(text.size());
    qsizetype at = from;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i amp = _mm_set1_epi8('&');
    for (; at + 16 <= size; at += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const int hits = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, gt)),
                _mm_or_si128(_mm_cmpeq_epi8(x, bar), _mm_cmpeq_epi8(x, amp))));
        if (hits != 0)
            return at + __builtin_ctz(unsigned(hits));
    }
#endif
    for (; at < size; ++at)
        if (data[at] == '<' || data[at] == '>' || data[at] == '|' || data[at] == '&')
            return at;
    return -1;
}

// The first of two characters from from in a short stretch (a name, a closing tag), -1 when
// neither stands there.
qsizetype ShortCharAt(View<char> text, qsizetype from, char a, char b)
{
    const char* data = text.data();
    for (qsizetype at = from; at < qsizetype(text.size()); ++at)
        if (data[at] == a || data[at] == b)
            return at;
    return -1;
}

// One field from the piece that begins at start (after its "<"); next gets the "<" that
// ends the piece, -1 when it runs to the end.
Field<char> ReadFieldAt(View<char> record, qsizetype start, qsizetype& next)
{
    Field<char> field;
    const qsizetype size = qsizetype(record.size());
    const qsizetype close = ShortCharAt(record, start, '>', '<');
    if (close < 0 || record[size_t(close)] == '<') {
        next = close;
        field.name = record.substr(size_t(start), size_t((close < 0 ? size : close) - start));
        return field;
    }
    field.name = record.substr(size_t(start), size_t(close - start));
    const qsizetype text = close + 1;
    qsizetype sep = -1;
    qsizetype secondEnd = -1;
    qsizetype textEnd = size;
    bool amp = false; // an "&" after the first separator: the second value may hold escapes
    next = -1;
    for (qsizetype at = text;;) {
        const qsizetype k = ValueMarkAt(record, at);
        if (k < 0)
            break;
        if (record[size_t(k)] == '&') {
            amp = amp || (sep >= 0 && secondEnd < 0);
            at = k + 1;
            continue;
        }
        if (record[size_t(k)] == '|') {
            if (secondEnd < 0 && k + 1 < size && record[size_t(k + 1)] == '|') {
                (sep < 0 ? sep : secondEnd) = k;
                at = k + 2;
            } else {
                at = k + 1;
            }
            continue;
        }
        // The value's text ends at the piece's next ">" (the rest of the piece is not
        // read) or at the "<" that ends the piece.
        textEnd = k;
        next = record[size_t(k)] == '<' ? k : CharAt(record, '<', k + 1);
        break;
    }
    if (sep < 0) {
        field.first = record.substr(size_t(text), size_t(textEnd - text));
        return field;
    }
    field.first = record.substr(size_t(text), size_t(sep - text));
    const qsizetype second = sep + qsizetype(Marks<char>::kSeparator.size());
    field.second = record.substr(size_t(second), size_t((secondEnd < 0 ? textEnd : secondEnd) - second));
    field.escapes = amp;
    return field;
}

template <typename F> void ForEachField(View<char> record, F f)
{
    qsizetype from = CharAt(record, '<');
    while (from >= 0) {
        qsizetype next = -1;
        f(ReadFieldAt(record, from + 1, next));
        // The piece after a field's is its closing tag, a few bytes.
        from = next < 0 ? -1 : ShortCharAt(record, next + 1, '<', '<');
    }
}

template <typename Char> int FieldCount(View<Char> record)
{
    int count = 0;
    ForEachField(record, [&count](const Field<Char>&) { ++count; });
    return count;
}

template <typename Char> bool StartsWithAscii(View<Char> text, std::string_view ascii)
{
    return text.size() >= ascii.size() && std::equal(ascii.begin(), ascii.end(), text.begin(),
               [](char a, Char b) { return Char(a) == b; });
}

// See DecodeOnlineValue. The escapes are ASCII, so they are turned back before or after
// the bytes' decoding alike. False when the value has nothing to turn back: it stands as it
// is (out then unused).
template <typename Char> bool Unescaped(View<Char> value, bool brackets, std::basic_string<Char>& out)
{
    qsizetype amp = CharAt(value, Char('&'));
    if (amp < 0)
        return false;
    // A replacement is a single character that no entity contains, so one pass gives what
    // replacing the entities one after the other gives.
    static const struct {
        std::string_view entity;
        char ch;
    } kEntities[] = {
        { "&lt;", '<' },
        { "&gt;", '>' },
        { "&#9;", '\t' },
        { "&#13;", '\r' },
        { "&#124;", '|' },
    };
    out.clear();
    out.reserve(value.size());
    bool any = false;
    for (qsizetype i = 0;;) {
        // The text up to the next "&" as it stands, in one piece.
        out.append(value.substr(size_t(i), size_t((amp < 0 ? qsizetype(value.size()) : amp) - i)));
        if (amp < 0)
            break;
        i = amp;
        bool replaced = false;
        for (const auto& e : kEntities) {
            if (!brackets && (e.ch == '<' || e.ch == '>'))
                continue;
            if (StartsWithAscii(value.substr(size_t(i)), e.entity)) {
                out.push_back(Char(e.ch));
                i += qsizetype(e.entity.size());
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.push_back(value[size_t(i++)]);
        any = any || replaced;
        amp = CharAt(value, Char('&'), i);
    }
    return any;
}

template <typename Char> QString DecodeValue(View<Char> value, bool brackets)
{
    std::basic_string<Char> out;
    return Unescaped(value, brackets, out) ? TextOf(View<Char>(out)) : TextOf(value);
}

// The table of a reply's bytes as places in them (QueryResult::OfUtf8): each value where it
// stands in the cleaned reply, or, when it held escapes, its own bytes after the reply's.
// False for a reply too long for the places' 32 bits, which is then parsed into texts.
bool TableOfPlaces(
    QByteArray& text, const QList<View<char>>& records, int columns, QueryResult& table)
{
    if (text.size() >= (qsizetype(1) << 31))
        return false;
    const int rows = int(records.size());
    const qsizetype width = qsizetype(columns) + 1;
    QList<QueryResult::Span> spans((rows + 1) * width);
    const char* const base = text.constData();
    std::string decoded; // the escaped values' own bytes, after the reply's
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        QueryResult::Span* row = spans.data() + r * width;
        int k = 0;
        ForEachField(records.at(r - 1), [&](const Field<char>& field) {
            // Fields beyond the first record's count have no column; they are dropped.
            if (++k > columns || field.second.data() == nullptr)
                return;
            if (field.escapes && Unescaped(field.second, true, out)) {
                row[k] = { quint32(text.size() + qsizetype(decoded.size())), qint32(out.size()) };
                decoded += out;
            } else {
                row[k] = { quint32(field.second.data() - base), qint32(field.second.size()) };
            }
        });
    }
    // The records' views are not read past here: the reply may grow (into its own room,
    // mostly, as the cleaning left it shorter).
    text.append(decoded.data(), qsizetype(decoded.size()));
    table = QueryResult::OfUtf8(rows, columns, std::move(text), std::move(spans));
    return true;
}

template <typename Char> OnlineFields SplitFields(View<Char> record)
{
    OnlineFields fields;
    fields.values.append(QString());
    fields.names.append(QString());
    fields.firstValues.append(QString());
    ForEachField(record, [&fields](const Field<Char>& field) {
        fields.values.append(DecodeValue(field.second, true));
        fields.names.append(TextOf(field.name));
        fields.firstValues.append(TextOf(field.first));
    });
    return fields;
}

// The parse's end: the names and first values of the last record, and the client's
// stand-ins for the row limit and for an empty reply, one record whose one field is LIMIT.
void Finish(QueryResult table, const OnlineFields& last, QueryResult& values, QStringList& names,
    QStringList& firstValues)
{
    names = last.names;
    firstValues = last.firstValues;
    if (table.Rows() == 1 && table.Columns() == 1 && names.value(1) == QLatin1String("LIMIT")) {
        values = table.Value(1, 1) == QLatin1String("EXCEEDED") ? QueryResult::RowLimit()
                                                                : QueryResult::NoRows();
        return;
    }
    values = std::move(table);
}

template <typename Text>
void Parse(Text reply, QueryResult& values, QStringList& names, QStringList& firstValues,
    bool rawCrOrTab = true)
{
    using Char = typename decltype(ViewOf(reply))::value_type;
    values = QueryResult();
    names.clear();
    firstValues.clear();
    Text text = CleanReply(std::move(reply), rawCrOrTab);
    QList<View<Char>> records = Cut(ViewOf(text), Marks<Char>::kRecord);
    records.removeFirst(); // the text before the first record
    // A reply without records (an empty reply, an error page, the service's "Invalid MD5")
    // is no rows. A note that merely contains "Invalid MD5" keeps its rows.
    if (records.isEmpty()) {
        values = QueryResult::NoRows();
        return;
    }
    const int rows = int(records.size());
    const int columns = FieldCount(records.first());
    // Read first: the table of places lets the reply grow under the records' views.
    const OnlineFields last = SplitFields(records.last());
    if constexpr (std::is_same_v<Char, char>) {
        QueryResult table;
        if (TableOfPlaces(text, records, columns, table)) {
            Finish(std::move(table), last, values, names, firstValues);
            return;
        }
    }
    QueryResult table(rows, columns);
    for (int r = 1; r <= rows; ++r) {
        int k = 0;
        ForEachField(records.at(r - 1), [&](const Field<Char>& field) {
            // Fields beyond the first record's count have no column; they are dropped.
            if (++k <= table.Columns())
                table.SetValue(r, k, DecodeValue(field.second, true));
        });
    }
    Finish(std::move(table), last, values, names, firstValues);
}

// The table alone, for the callers that want no names.
template <typename Reply>
QueryResult TableOf(Reply reply, void (*parse)(Reply, QueryResult&, QStringList&, QStringList&))
{
    QueryResult values;
    QStringList names;
    QStringList firstValues;
    parse(std::move(reply), values, names, firstValues);
    return values;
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

namespace {
constexpr qint32 kSetCell = -2; // a parsed table's cell set since: its text is in mSet
}

QueryResult QueryResult::OfUtf8(
    int rows, int columns, QByteArray utf8, QList<Span> spans, QByteArray decoded)
{
    QueryResult table;
    table.mRows = qMax(rows, 0);
    table.mColumns = qMax(columns, 0);
    table.mOutcome = table.mRows > 0 ? QueryOutcome::Rows : QueryOutcome::NoRows;
    table.mCells.clear();
    table.mUtf8 = std::move(utf8);
    table.mDecoded = std::move(decoded);
    table.mSpans = std::move(spans);
    table.mSpans.resize(qsizetype(table.mRows + 1) * (table.mColumns + 1));
    return table;
}

qsizetype QueryResult::Index(int row, int column) const
{
    if (row < 0 || row > mRows || column < 0 || column > mColumns)
        return -1;
    return qsizetype(row) * (mColumns + 1) + column;
}

const char* QueryResult::BytesOf(Span span) const
{
    return span.at < quint32(mUtf8.size()) ? mUtf8.constData() + span.at
                                           : mDecoded.constData() + (span.at - quint32(mUtf8.size()));
}

QString QueryResult::Value(int row, int column) const
{
    const qsizetype i = Index(row, column);
    if (i < 0)
        return {};
    if (mSpans.isEmpty())
        return mCells.at(i);
    const Span span = mSpans.at(i);
    if (span.size == kSetCell)
        return mSet.value(i);
    if (span.size < 0)
        return {};
    return TextOf(View<char>(BytesOf(span), size_t(span.size)));
}

bool QueryResult::Utf8(int row, int column, QByteArrayView& utf8) const
{
    utf8 = {};
    const qsizetype i = Index(row, column);
    if (i < 0 || mSpans.isEmpty())
        return false;
    const Span span = mSpans.at(i);
    if (span.size == kSetCell)
        return false;
    if (span.size > 0)
        utf8 = QByteArrayView(BytesOf(span), span.size);
    return true;
}

void QueryResult::SetValue(int row, int column, const QString& value)
{
    SetValue(row, column, QString(value));
}

void QueryResult::SetValue(int row, int column, QString&& value)
{
    const qsizetype i = Index(row, column);
    if (i < 0)
        return;
    if (mSpans.isEmpty()) {
        mCells[i] = std::move(value);
        return;
    }
    mSet.insert(i, std::move(value));
    mSpans[i].size = kSetCell;
}

bool QueryResult::operator==(const QueryResult& other) const
{
    if (mRows != other.mRows || mColumns != other.mColumns || mOutcome != other.mOutcome
        || mRowLimit != other.mRowLimit)
        return false;
    if (mSpans.isEmpty() && other.mSpans.isEmpty())
        return mCells == other.mCells;
    for (int r = 0; r <= mRows; ++r)
        for (int c = 0; c <= mColumns; ++c)
            if (Value(r, c) != other.Value(r, c))
                return false;
    return true;
}

namespace {
// The length of the UTF-8 sequence whose lead (not ASCII) stands at p; 0 when it is broken,
// cut short, overlong, a surrogate or past the last code point.
int SequenceAt(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    int more = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (end - p <= more)
        return 0;
    for (int k = 1; k <= more; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and what lies past the last code point.
    if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        || (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    return more + 1;
}

// See IsWholeUtf8; *crOrTab also learns whether a raw CR or TAB stands in the bytes, in the
// same pass (when they are whole: a broken reply is decoded whole and cleaned as text).
bool WholeUtf8(QByteArrayView bytes, bool* crOrTab)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    bool controls = false;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    __m128i seen = _mm_setzero_si128();
#endif
    while (p < end) {
#if defined(__SSE2__)
        // ASCII, the most of any reply, sixteen bytes at a time.
        while (end - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(x) != 0)
                break;
            seen = _mm_or_si128(seen, _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, tab)));
            p += 16;
        }
        if (p == end)
            break;
#endif
        const unsigned char lead = *p;
        if (lead < 0x80) {
            controls = controls || lead == '\r' || lead == '\t';
            ++p;
            continue;
        }
        const int length = SequenceAt(p, end);
        if (length == 0)
            return false;
        p += length;
    }
#if defined(__SSE2__)
    controls = controls || _mm_movemask_epi8(seen) != 0;
#endif
    if (crOrTab)
        *crOrTab = controls;
    return true;
}

// The service's own replies are "<xml>", records "<Rec>" fields "</Rec>", "</xml>" at the
// very end, with nothing between them but blanks (space, CR, LF, TAB, mostly none), and no
// tag of the cleaning and no CR or TAB inside a record. Such a reply's cleaning takes those
// tags away and joins nothing into a new one: every tag it removes is followed by a "<" or
// by blanks (or by nothing), and no tag holds a "<" or a blank past its first character. So
// each record is the bytes between its "<Rec>" and its "</Rec>", and the walk below reads
// them where they stand, with nothing moved: one pass over the reply, which also checks its
// UTF-8. A reply of any other shape is left, untouched, to the cleaning.

// The sequences that begin in the block at block (high: its bytes not ASCII), the bytes
// before valid known to be whole sequences: where the last ends, -1 when one is not whole.
// Apart from the walk, which then keeps its place in registers.
[[gnu::noinline]] qsizetype CheckedUpTo(
    const char* data, qsizetype size, qsizetype block, qsizetype valid, quint64 high)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    valid = std::max(valid, block);
    for (; high != 0; high &= high - 1) {
        const qsizetype at = block + __builtin_ctzll(high);
        if (at < valid)
            continue;
        const int length = SequenceAt(bytes + at, bytes + size);
        if (length == 0)
            return -1;
        valid = at + length;
    }
    return valid;
}

// A block's marks ("<", ">", "|", "&", CR, TAB) and its bytes not ASCII, a bit a byte.
struct BlockBits {
    quint64 marks = 0;
    quint64 high = 0;
};

// The sixty-four bytes from p, or the n before the reply's end (n < 64). Out of the walk's
// line, which then keeps its place in registers.
[[gnu::noinline]] BlockBits BitsOf(const char* p, qsizetype n)
{
    char tail[64];
    if (n < 64) {
        std::memset(tail, 0, sizeof tail);
        std::memcpy(tail, p, size_t(n));
        p = tail;
    }
    BlockBits bits;
#if defined(__SSE2__)
    // "<" and ">" differ in one bit, and so do TAB and CR.
    const __m128i angle = _mm_set1_epi8(0x02);
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i control = _mm_set1_epi8(0x04);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i amp = _mm_set1_epi8('&');
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i found = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, angle), gt),
                _mm_cmpeq_epi8(_mm_or_si128(x, control), cr)),
            _mm_or_si128(_mm_cmpeq_epi8(x, bar), _mm_cmpeq_epi8(x, amp)));
        bits.marks |= quint64(unsigned(_mm_movemask_epi8(found))) << (16 * i);
        bits.high |= quint64(unsigned(_mm_movemask_epi8(x))) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const char c = p[i];
        if (c == '<' || c == '>' || c == '|' || c == '&' || c == '\r' || c == '\t')
            bits.marks |= quint64(1) << i;
        if (static_cast<unsigned char>(c) >= 0x80)
            bits.high |= quint64(1) << i;
    }
#endif
    return bits;
}

// The reply's marks from the start on, a block of sixty-four bytes at a time; the blocks
// read are checked as UTF-8 on the way.
class ReplyMarks {
public:
    ReplyMarks(const char* data, qsizetype size) : mData(data), mSize(size)
    {
        if (size > 0)
            Load(0);
    }
    // The next mark from where the walk stands, mSize when there is none.
    [[gnu::always_inline]] qsizetype Next()
    {
        while (mMarks == 0) {
            if (mBlock + kBlock >= mSize)
                return mSize;
            Load(mBlock + kBlock);
        }
        const qsizetype at = mBlock + __builtin_ctzll(mMarks);
        mMarks &= mMarks - 1;
        return at;
    }
    // The next "<" (a field's piece begins there, or a closing tag's), passing the other
    // marks; -1 at the end or at a CR or TAB.
    [[gnu::always_inline]] qsizetype NextTag()
    {
        for (;;) {
            const qsizetype at = Next();
            if (at >= mSize || mData[at] == '\r' || mData[at] == '\t')
                return -1;
            if (mData[at] == '<')
                return at;
        }
    }
    // Passes over every mark before at; the bytes passed whole are the walk's to check (a
    // record's frame, ASCII; whole: bytes known to be whole sequences, a first record's).
    [[gnu::always_inline]] void SkipTo(qsizetype at, bool whole = false)
    {
        if (at >= mBlock + kBlock) {
            if (at >= mSize) {
                mBlock = mSize;
                mMarks = 0;
                return;
            }
            if (whole && mValid >= 0)
                mValid = std::max(mValid, at);
            Load(at & ~qsizetype(kBlock - 1));
        }
        mMarks &= ~quint64(0) << (at - mBlock);
    }
    // Back to at, behind where the walk stands: its marks are found again.
    void Rewind(qsizetype at)
    {
        Load(at & ~qsizetype(kBlock - 1));
        mMarks &= ~quint64(0) << (at - mBlock);
    }
    // False once a block read was not UTF-8 throughout.
    bool Whole() const { return mValid >= 0; }

private:
    static constexpr qsizetype kBlock = 64;

    [[gnu::always_inline]] void Load(qsizetype block)
    {
        mBlock = block;
        const BlockBits bits = BitsOf(mData + block, std::min(kBlock, mSize - block));
        mMarks = bits.marks;
        if (bits.high != 0 && mValid >= 0)
            mValid = CheckedUpTo(mData, mSize, block, mValid, bits.high);
    }

    const char* mData;
    qsizetype mSize;
    qsizetype mBlock = 0;
    quint64 mMarks = 0;
    qsizetype mValid = 0; // the bytes before it are whole sequences; -1 once one is not
};

enum class ReplyTag {
    None, // a field's or a closing tag's "<"
    EndRecord, // the record's "</Rec>"
    Other, // a tag that no record of the service's shape holds
};

// What the "<" at at begins, inside a record. One too near the end for "</Rec></xml>" to
// follow is not of the shape either.
[[gnu::always_inline]] inline ReplyTag TagAt(const char* data, qsizetype size, qsizetype at)
{
    if (size - at < 12)
        return ReplyTag::Other;
    const char* p = data + at + 1;
    if (p[0] == '/') {
        if (std::memcmp(p + 1, "Rec>", 4) == 0)
            return ReplyTag::EndRecord;
        if (std::memcmp(p + 1, "xml>", 4) == 0)
            return ReplyTag::Other;
    } else if ((p[0] == 'R' && std::memcmp(p + 1, "ec>", 3) == 0)
        || (p[0] == 'x' && std::memcmp(p + 1, "ml>", 3) == 0)) {
        return ReplyTag::Other;
    }
    return ReplyTag::None;
}

// Past the blanks from at; kept learns whether one stays after the cleaning (not CR or TAB).
qsizetype PastBlanks(View<char> text, qsizetype at, bool& kept)
{
    for (; at < qsizetype(text.size()); ++at) {
        const char c = text[size_t(at)];
        if (c == ' ' || c == '\n')
            kept = true;
        else if (c != '\r' && c != '\t')
            break;
    }
    return at;
}

// One record's fields from its first byte on, as ForEachField and ReadFieldAt read the
// record alone: cell(second, end, escapes) for each, second -1 for a field without a second
// value. The "</Rec>" that ends the record, -1 when the reply is not of the shape. open: the
// record ends inside a field's piece, which the blanks after it would then join.
template <typename Cell>
qsizetype WalkRecord(ReplyMarks& marks, const char* data, qsizetype size, Cell cell, bool& open)
{
    open = false;
    qsizetype tag = marks.NextTag();
    for (;;) {
        if (tag < 0)
            return -1;
        ReplyTag kind = TagAt(data, size, tag);
        if (kind != ReplyTag::None)
            return kind == ReplyTag::EndRecord ? tag : -1;
        // The field's name, up to its ">"; a "<" first ends a field of a name alone.
        qsizetype at;
        for (;;) {
            at = marks.Next();
            if (at >= size || data[at] == '\r' || data[at] == '\t')
                return -1;
            if (data[at] == '>' || data[at] == '<')
                break;
        }
        if (data[at] == '<') {
            cell(-1, -1, false);
            open = true;
            tag = at;
        } else {
            // Its text: the first value up to "||", the second up to the next "||", the text
            // ending at the piece's next ">" or at the "<" that ends the piece.
            qsizetype sep = -1;
            qsizetype secondEnd = -1;
            bool amp = false;
            for (;;) {
                at = marks.Next();
                if (at >= size)
                    return -1;
                const char c = data[at];
                if (c == '&') {
                    amp = amp || (sep >= 0 && secondEnd < 0);
                } else if (c == '|') {
                    if (secondEnd < 0 && at + 1 < size && data[at + 1] == '|') {
                        (sep < 0 ? sep : secondEnd) = at;
                        marks.SkipTo(at + 2);
                    }
                } else if (c == '<' || c == '>') {
                    break;
                } else {
                    return -1; // CR or TAB
                }
            }
            if (sep >= 0)
                cell(sep + 2, secondEnd < 0 ? at : secondEnd, amp);
            else
                cell(-1, -1, false);
            open = data[at] == '<';
            tag = open ? at : marks.NextTag();
            if (tag < 0)
                return -1;
        }
        kind = TagAt(data, size, tag);
        if (kind != ReplyTag::None)
            return kind == ReplyTag::EndRecord ? tag : -1;
        // A closing tag's piece, up to the next "<".
        open = false;
        tag = marks.NextTag();
    }
}

// Whether the bytes from at are those of joint.
[[gnu::always_inline]] inline bool SameBytesAt(
    const char* data, qsizetype size, qsizetype at, View<char> joint)
{
    const qsizetype n = qsizetype(joint.size());
    if (size - at < n)
        return false;
    const char* p = data + at;
#if defined(__SSE2__)
    if (n >= 16) {
        const auto same = [&](qsizetype i) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(joint.data() + i));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xFFFF;
        };
        for (qsizetype i = 0; i + 16 < n; i += 16)
            if (!same(i))
                return false;
        return same(n - 16);
    }
#endif
    return std::memcmp(p, joint.data(), size_t(n)) == 0;
}

// A record after the first read by the first one's joints: the bytes from the record's start
// to its first value, from each value's end to the next value, and from the last value's end
// to the "</Rec>". A record whose bytes there are the first record's is walked over them as
// the first was, by ForEachField's rules: the walk's way through bytes depends on them alone
// (a tag's "<" is told by the bytes up to its ">", and a joint ends in "||", which no tag
// holds). So only each value is looked at: its end is its first "<", with "&" before it (an
// escape) and no other mark. The "</Rec>" that ends the record, -1 where the record strays
// from the joints (cell may have been called for some fields): it is then walked whole.
template <typename Cell>
qsizetype FollowJoints(ReplyMarks& marks, const char* data, qsizetype size, qsizetype start,
    const std::vector<View<char>>& joints, Cell cell)
{
    qsizetype at = start;
    for (size_t k = 0; k + 1 < joints.size(); ++k) {
        if (!SameBytesAt(data, size, at, joints[k]))
            return -1;
        const qsizetype value = at + qsizetype(joints[k].size());
        marks.SkipTo(value, true);
        bool amp = false;
        for (;;) {
            at = marks.Next();
            if (at >= size)
                return -1;
            if (data[at] == '<')
                break;
            if (data[at] != '&')
                return -1;
            amp = true;
        }
        cell(value, at, amp);
    }
    if (!SameBytesAt(data, size, at, joints.back()))
        return -1;
    return at + qsizetype(joints.back().size() - Marks<char>::kEndRecord.size());
}

// The table, names and first values of a reply of the service's shape, valid UTF-8; false,
// with the reply and the rest untouched, for any other, which the cleaning then reads.
bool ParseServiceShape(
    QByteArray& reply, QueryResult& values, QStringList& names, QStringList& firstValues)
{
    const qsizetype size = reply.size();
    if (size >= (qsizetype(1) << 31))
        return false;
    const char* const data = reply.constData();
    const View<char> all(data, size_t(size));
    using M = Marks<char>;
    // The reply's first byte order mark is not text (see ParseOnlineReplyUtf8).
    qsizetype at = all.substr(0, kBom.size()) == kBom ? qsizetype(kBom.size()) : 0;
    if (all.substr(size_t(at), M::kXml.size()) != M::kXml)
        return false;
    bool kept = false;
    at = PastBlanks(all, at + qsizetype(M::kXml.size()), kept);
    if (all.substr(size_t(at), M::kRecord.size()) != M::kRecord)
        return false; // no records: the cleaning's, as quick
    ReplyMarks marks(data, size);
    QList<QueryResult::Span> spans;
    std::vector<QueryResult::Span> firstRow; // until the columns are known
    std::string decoded; // the escaped values' own bytes, their places after the reply's
    std::string out;
    int columns = -1;
    int rows = 0;
    View<char> last;
    // The first record's values (second, end) and its joints (FollowJoints), none when a
    // field of it has no second value or one not ended by a "<".
    std::vector<std::pair<qsizetype, qsizetype>> firstValuesAt;
    std::vector<View<char>> joints;
    bool jointsOpen = false;
    for (;;) {
        const qsizetype start = at + qsizetype(M::kRecord.size());
        marks.SkipTo(start);
        ++rows;
        const qsizetype width = qsizetype(columns) + 1;
        QueryResult::Span* row = nullptr;
        if (columns >= 0) {
            if ((rows + 1) * width > spans.size())
                spans.resize(2 * spans.size());
            row = spans.data() + qsizetype(rows) * width;
        }
        int k = 0;
        const auto cell = [&](qsizetype second, qsizetype end, bool escapes) {
            ++k;
            if (second < 0 || (columns >= 0 && k > columns))
                return; // no value, or beyond the first record's count: no column
            const View<char> value(data + second, size_t(end - second));
            QueryResult::Span span { quint32(second), qint32(value.size()) };
            if (escapes && Unescaped(value, true, out)) {
                span = { quint32(size + qsizetype(decoded.size())), qint32(out.size()) };
                decoded += out;
            }
            if (columns >= 0) {
                row[k] = span;
            } else {
                firstRow.resize(size_t(k));
                firstRow[size_t(k - 1)] = span;
            }
        };
        bool open = false;
        qsizetype end = -1;
        if (!joints.empty()) {
            const size_t decodedBefore = decoded.size();
            end = FollowJoints(marks, data, size, start, joints, [&](qsizetype second,
                qsizetype valueEnd, bool escapes) { cell(second, valueEnd, escapes); });
            open = jointsOpen;
            if (end < 0) {
                k = 0;
                std::fill(row + 1, row + width, QueryResult::Span());
                decoded.resize(decodedBefore);
                marks.Rewind(start);
            }
        }
        if (end < 0) {
            const auto first = [&](qsizetype second, qsizetype valueEnd, bool escapes) {
                if (columns < 0)
                    firstValuesAt.emplace_back(second, valueEnd);
                cell(second, valueEnd, escapes);
            };
            end = WalkRecord(marks, data, size, first, open);
        }
        if (end < 0)
            return false;
        last = all.substr(size_t(start), size_t(end - start));
        if (columns < 0) {
            // The rows' room for as many records as the first one's length gives, and some.
            columns = k;
            firstRow.resize(size_t(k));
            const qsizetype estimate = (size - at) / (end + 6 - at) + 1;
            spans.resize((estimate + estimate / 8 + 2) * (columns + 1));
            std::copy(firstRow.begin(), firstRow.end(), spans.data() + columns + 2);
            qsizetype from = start;
            for (const auto& [second, valueEnd] : firstValuesAt) {
                if (second < 0 || data[valueEnd] != '<') {
                    joints.clear();
                    break;
                }
                joints.push_back(all.substr(size_t(from), size_t(second - from)));
                from = valueEnd;
            }
            if (!joints.empty()) {
                joints.push_back(all.substr(size_t(from), size_t(end + qsizetype(M::kEndRecord.size()) - from)));
                jointsOpen = open;
            }
        }
        kept = false;
        at = PastBlanks(all, end + qsizetype(M::kEndRecord.size()), kept);
        if (kept && open)
            return false; // the blanks would join the record's last value
        if (all.substr(size_t(at), M::kRecord.size()) == M::kRecord)
            continue;
        if (all.substr(size_t(at)) == M::kEndXml)
            break;
        return false;
    }
    if (!marks.Whole())
        return false;
    const OnlineFields lastFields = SplitFields(last);
    spans.resize((rows + 1) * (qsizetype(columns) + 1));
    QueryResult table = QueryResult::OfUtf8(rows, columns, std::move(reply), std::move(spans),
        QByteArray(decoded.data(), qsizetype(decoded.size())));
    Finish(std::move(table), lastFields, values, names, firstValues);
    return true;
}
} // namespace

bool IsWholeUtf8(QByteArrayView bytes)
{
    return WholeUtf8(bytes, nullptr);
}

qsizetype FindInReply(QStringView text, QStringView needle, qsizetype from)
{
    if (needle.size() < 3 || from < 0)
        return text.indexOf(needle, std::max<qsizetype>(from, 0));
    return FindLong(ViewOf(text), ViewOf(needle), from);
}

qsizetype FindInReply(QByteArrayView text, QByteArrayView needle, qsizetype from)
{
    if (needle.size() < 3 || from < 0)
        return text.indexOf(needle, std::max<qsizetype>(from, 0));
    return FindLong(ViewOf(text), ViewOf(needle), from);
}

QString DecodeOnlineValue(QStringView value, bool brackets)
{
    return DecodeValue(ViewOf(value), brackets);
}

QStringList SplitOnlineRecords(const QString& reply)
{
    const QString text = CleanReply(reply);
    QStringList pieces;
    for (View<char16_t> piece : Cut(ViewOf(text), Marks<char16_t>::kRecord))
        pieces.append(TextOf(piece));
    return pieces;
}

OnlineFields SplitOnlineFields(QStringView record)
{
    return SplitFields(ViewOf(record));
}

void ParseOnlineReply(
    QString reply, QueryResult& values, QStringList& names, QStringList& firstValues)
{
    Parse(std::move(reply), values, names, firstValues);
}

QueryResult ParseOnlineReply(QString reply)
{
    return TableOf<QString>(std::move(reply), ParseOnlineReply);
}

void ParseOnlineReplyUtf8(
    QByteArray reply, QueryResult& values, QStringList& names, QStringList& firstValues)
{
    if (ParseServiceShape(reply, values, names, firstValues))
        return;
    bool rawCrOrTab = true;
    if (!WholeUtf8(reply, &rawCrOrTab)) {
        // What the decoder makes of a broken sequence depends on the bytes around it, which
        // the cleaning may change: such a reply is decoded whole first.
        Parse(QString::fromUtf8(reply), values, names, firstValues);
        return;
    }
    // The reply's first byte order mark is not text, as the whole reply's decoding drops it.
    if (ViewOf(reply).substr(0, kBom.size()) == kBom)
        reply.remove(0, kBom.size());
    // Removing tags neither makes nor takes away a CR or TAB: the pass that looked for them
    // is the check's.
    Parse(std::move(reply), values, names, firstValues, rawCrOrTab);
}

QueryResult ParseOnlineReplyUtf8(QByteArray reply)
{
    return TableOf<QByteArray>(std::move(reply), ParseOnlineReplyUtf8);
}

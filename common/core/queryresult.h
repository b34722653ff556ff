#pragma once
// The query result of a row request and the parser of the data service's tagged reply.
// The table is indexed (row, column) from 0; row 0 and column 0 stay empty, rows 1..R
// are the records in reply order, columns 1..C the fields by position (C = the fields
// of the first record).
//
// A table also knows which of three outcomes it holds, from what the client saw, never
// from its cells:
//   rows       the service answered with records; any cell may be empty, the first too;
//   no rows    the service answered: no record matched;
//   no answer  nothing to go by: the client was busy with another request, the service
//              could not be reached, refused the signature or the statement, or would
//              have sent more rows than it may (the row limit).
// Test HasRows() before reading rows and IsNoAnswer() before taking "nothing" for an
// empty table: a caller that got no answer keeps what it shows, says so
// (OnlineFailureReason()) or retries, and never clears, unticks, deletes or writes.
// IsNoRows() is the old question "is there no row to read?": true for no rows and for
// no answer other than the row limit, so a caller whose first column is a key may keep
// using it to skip the rows, but never to decide that nothing exists.
// A request made while another waits for its reply is refused at once (modTQOnline.h):
// nothing is sent, and its table is no answer.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

enum class QueryOutcome {
    Rows,
    NoRows,
    NoAnswer,
};

class QueryResult {
public:
    // A single empty cell (0,0), no rows: the state every row request starts from.
    QueryResult() = default;
    // Rows 0..rows and columns 0..columns, every cell empty; rows when rows > 0.
    QueryResult(int rows, int columns);

    // The tables of one row and one column, its cell (1,1) empty: a reply without rows, and
    // no answer. The row limit's holds "EXCEEDED" in (1,1), as callers of old read it.
    static QueryResult NoRows();
    static QueryResult NoAnswer();
    static QueryResult RowLimit();

    // Upper bounds: R and C. 0 only for a table never filled (the default); no rows, no
    // answer and the row limit are 1 and 1, so test HasRows() before counting rows.
    int Rows() const { return mRows; }
    int Columns() const { return mColumns; }

    // A cell; "" outside the table, so callers that test (1,1) after a reset never crash.
    QString Value(int row, int column) const;
    // A cell as the UTF-8 of the reply it was parsed from, without decoding it: true with the
    // bytes in utf8, false (utf8 empty) for a cell that is held only as text (set, or parsed
    // from a decoded reply), which Value() then gives. Valid while the table is.
    bool Utf8(int row, int column, QByteArrayView& utf8) const;
    QString operator()(int row, int column) const { return Value(row, column); }
    // Writes a cell inside the table; a cell outside it is ignored.
    void SetValue(int row, int column, const QString& value);
    void SetValue(int row, int column, QString&& value);

    QueryOutcome Outcome() const { return mOutcome; }
    bool HasRows() const { return mOutcome == QueryOutcome::Rows; }
    bool IsNoAnswer() const { return mOutcome == QueryOutcome::NoAnswer; }
    // No answer because of the service's row limit.
    bool IsRowLimit() const { return mRowLimit; }
    // No row to read: no rows, or no answer other than the row limit (see above).
    bool IsNoRows() const { return !HasRows() && !mRowLimit; }
    // Marks the table as no answer and keeps its cells: a request refused while another
    // waits must not wipe the rows that the other's caller may still be reading.
    void MarkNoAnswer();

    // The same outcome, size and cells (null and empty alike, as QString compares them).
    bool operator==(const QueryResult& other) const;

    // A table of parsed cells, each a place in the reply's bytes (its own bytes after them
    // when it held escapes: in utf8 past the reply, or in decoded, whose places count on from
    // utf8's end); size -1 is a null cell, -2 one set since. Filled by the reply's parser only.
    struct Span {
        quint32 at = 0;
        qint32 size = -1;
    };
    static QueryResult OfUtf8(
        int rows, int columns, QByteArray utf8, QList<Span> spans, QByteArray decoded = {});

private:
    qsizetype Index(int row, int column) const;
    const char* BytesOf(Span span) const;

    int mRows = 0;
    int mColumns = 0;
    QueryOutcome mOutcome = QueryOutcome::NoRows;
    bool mRowLimit = false;
    // Row-major, (mRows + 1) x (mColumns + 1), one of the two: the cells as text, or (a
    // parsed reply) their places in mUtf8, a cell decoded each time it is read; mSet holds
    // the cells set since (their places marked, so the others are read without a look-up).
    // One buffer in place of an allocation a cell: a reply of half a million cells is parsed
    // without as many texts made and freed.
    QList<QString> mCells = QList<QString>(1);
    QByteArray mUtf8;
    QByteArray mDecoded;
    QList<Span> mSpans;
    QHash<qsizetype, QString> mSet;
};

// The decoded values, column names and first values of one record's fields; index k is
// field k (index 0 stays empty).
struct OnlineFields {
    QStringList values;
    QStringList names;
    QStringList firstValues;
};

// The reply cleaned ("</Rec>", "<xml>", "</xml>", CR and TAB removed) and cut at every
// "<Rec>"; piece 0 is the text before the first record.
QStringList SplitOnlineRecords(const QString& reply);
// The fields of one record piece.
OnlineFields SplitOnlineFields(QStringView record);

// Builds the table from a row reply: rows, or the no-rows table for a reply without
// records. Whether that reply was the service's answer is the client's to say. The client's
// stand-ins, one record whose one field is LIMIT, give the row-limit table ("EXCEEDED")
// and the no-rows table (empty).
// A reply handed over with std::move is cleaned in place: no second copy of a long reply.
QueryResult ParseOnlineReply(QString reply);
// The same, also handing back the names and first values of the last record parsed.
void ParseOnlineReply(
    QString reply, QueryResult& values, QStringList& names, QStringList& firstValues);

// The same from the reply's bytes as they came, UTF-8: each value is decoded on its own and
// the whole reply never is, so no text of twice its size is made. The table, names and
// first values are always ParseOnlineReply(QString::fromUtf8(reply))'s; bytes that are not
// UTF-8 throughout are decoded whole first, as that is what gives them.
QueryResult ParseOnlineReplyUtf8(QByteArray reply);
void ParseOnlineReplyUtf8(
    QByteArray reply, QueryResult& values, QStringList& names, QStringList& firstValues);
// Whether the bytes are UTF-8 throughout: no broken, overlong or surrogate sequence.
bool IsWholeUtf8(QByteArrayView bytes);

// Where needle stands in a reply's text from from, -1 when nowhere: as indexOf, several
// times quicker over a reply of megabytes for a tag of three characters or more.
qsizetype FindInReply(QStringView text, QStringView needle, qsizetype from = 0);
qsizetype FindInReply(QByteArrayView text, QByteArrayView needle, qsizetype from = 0);

// A second value as the table holds it: "&lt;", "&gt;" (when brackets), then the
// service's escapes of TAB, CR and "|", which a reply cannot carry raw, turned back into
// characters. Other entities stay as written.
QString DecodeOnlineValue(QStringView value, bool brackets = true);

#pragma once
// The query result of a row request and the parser of the data service's tagged reply.
// The table is indexed (row, column) from 0; row 0 and column 0 stay empty, rows 1..R
// are the records in reply order, columns 1..C the fields by position (C = the fields
// of the first record). Cell (1,1) empty means no row, "EXCEEDED" the row limit.
#include <QList>
#include <QString>
#include <QStringList>

class QueryResult {
public:
    // A single empty cell (0,0): the state every row request starts from.
    QueryResult() = default;
    // Rows 0..rows and columns 0..columns, every cell empty.
    QueryResult(int rows, int columns);

    // The table of a reply without rows, and the one of the service's row limit.
    static QueryResult NoRows();
    static QueryResult RowLimit();

    // Upper bounds: R and C (0 for the single empty cell).
    int Rows() const { return mRows; }
    int Columns() const { return mColumns; }

    // A cell; "" outside the table, so callers that test (1,1) after a reset never crash.
    QString Value(int row, int column) const;
    QString operator()(int row, int column) const { return Value(row, column); }
    // Writes a cell inside the table; a cell outside it is ignored.
    void SetValue(int row, int column, const QString& value);

    bool IsNoRows() const { return Value(1, 1).isEmpty(); }
    bool IsRowLimit() const { return Value(1, 1) == QLatin1String("EXCEEDED"); }

    bool operator==(const QueryResult& other) const = default;

private:
    int mRows = 0;
    int mColumns = 0;
    QList<QString> mCells = QList<QString>(1); // row-major, (mRows + 1) x (mColumns + 1)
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

// Builds the table from a row reply. A reply without records gives the no-rows table.
QueryResult ParseOnlineReply(const QString& reply);
// The same, also handing back the names and first values of the last record parsed.
void ParseOnlineReply(
    const QString& reply, QueryResult& values, QStringList& names, QStringList& firstValues);

// A second value as the table holds it: "&lt;", "&gt;" (when brackets), then the
// service's escapes of TAB, CR and "|", which a reply cannot carry raw, turned back into
// characters. Other entities stay as written.
QString DecodeOnlineValue(QStringView value, bool brackets = true);

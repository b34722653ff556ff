#include "Tessalin.h"

#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "selectlist.h"
#include "sqlitedb.h"

#include <QHeaderView>

namespace {

// The rows of a query on a local SQLite file, read-only; no rows when it cannot be read.
void ReadLocalFile(const QString& path, const QString& sql, QueryResult& result, QStringList& names)
{
    SqliteDb db;
    if (!db.open(path, SQLITE_OPEN_READONLY))
        return;
    SqliteStatement statement(db.handle(), sql.toStdString());
    if (!statement.isValid())
        return;
    std::vector<QStringList> rows;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < statement.columnCount(); ++c)
            row << statement.text(c);
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
        return;
    names = QStringList { QString() };
    for (int c = 0; c < statement.columnCount(); ++c)
        names << statement.columnName(c);
    result = QueryResult(int(rows.size()), statement.columnCount());
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            result.SetValue(r + 1, c + 1, rows[r][c]);
}

} // namespace

Tessalin::Tessalin(QWidget* parent) : GridView(parent)
{
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Tessalin::headingClicked);
}

void Tessalin::InitGrid()
{
    // The rows shown stay until a load brings new ones: a list that gets no answer must
    // not look as if its records were gone.
    if (m_loaded)
        return;
    resetLayoutState();
    QStringList heading = m_headings.isEmpty() ? SelectListNames(m_sql) : m_headings;
    if (heading.size() < 2)
        heading = QStringList { QString(), QString() };
    gridModel()->setTable(heading, {});
    m_sortColumn = -1;
    m_sortDescending = false;
}

bool Tessalin::LoadGrid()
{
    if (IsLocalFile()) {
        QueryResult result;
        QStringList names;
        ReadLocalFile(m_databaseId, m_sql, result, names);
        LoadTable(result, names);
        return true;
    }
    // The grid fetches on its own, so the program-wide result that the calling window may
    // still be reading stays untouched, and the reply's column names are kept.
    const QString reply = GetServiceReply(
        OnlineRequestAddress(m_databaseId, QStringLiteral("SEL"), EncodeSQLForRecords(m_sql)));
    const bool failedBefore = !m_loadError.isEmpty();
    m_loadError.clear();
    m_newFailure = false;
    const OnlineStatus status = LastOnlineStatus();
    if (status != OnlineStatus::Done && status != OnlineStatus::RowLimit) {
        m_loadError = OnlineFailureReason();
        m_newFailure = !failedBefore;
        return false;
    }
    QueryResult result;
    QStringList names;
    if (status == OnlineStatus::RowLimit) {
        // The service's marker is no row: the list shows its headings and says why.
        LoadTable(QueryResult::NoRows(), {});
        m_loadError = MessageText(343).isEmpty()
            ? QStringLiteral("Too many records retrieved. Please filter results or narrow the date range")
            : MessageText(343);
        m_newFailure = !failedBefore;
        return false;
    }
    QStringList firstValues;
    ParseOnlineReply(reply, result, names, firstValues);
    LoadTable(result, names);
    return true;
}

void Tessalin::LoadTable(const QueryResult& result, const QStringList& names)
{
    resetLayoutState();
    m_loaded = true;
    // A reply without rows brings no column names: the window's own headings stand in, so
    // an empty list still says what it would list.
    const QStringList headings = names.size() > 1 ? names
        : m_headings.isEmpty()                    ? SelectListNames(m_sql)
                                                  : m_headings;
    const int cols
        = std::max<int>(std::max<int>(result.Columns(), int(headings.size()) - 1), 1) + 1;
    QStringList heading;
    heading.reserve(cols);
    for (int c = 0; c < cols; ++c)
        heading.append(c == 0 ? QString() : headings.value(c));

    std::vector<QStringList> records;
    // A first row whose first column is empty (a driver without a company) still shows; the
    // row limit's marker does not.
    if (result.HasRows()) {
        records.reserve(result.Rows());
        for (int r = 1; r <= result.Rows(); ++r) {
            QStringList record;
            record.reserve(cols);
            for (int c = 0; c < cols; ++c)
                record.append(c == 0 ? QString() : result.Value(r, c));
            records.push_back(std::move(record));
        }
    }
    gridModel()->setTable(std::move(heading), std::move(records));
    m_sortColumn = -1;
    m_sortDescending = false;
    updateRowColours();
}

void TellLoadFailure(const Tessalin& grid)
{
    // Windows that load on activation would otherwise ask again when the box closes.
    if (grid.LoadFailureIsNew())
        MsgBox(grid.LoadError(), vbOKOnly | vbExclamation, MessageText(21));
}

void Tessalin::setStatusColumn(int col)
{
    m_statusColumn = col;
    updateRowColours();
}

void Tessalin::setStatusColours(const QString& list)
{
    m_statusNumbers.clear();
    for (const QString& pair : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype comma = pair.lastIndexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        bool ok = false;
        const int number = pair.mid(comma + 1).trimmed().toInt(&ok);
        if (ok && !m_statusNumbers.contains(pair.left(comma)))
            m_statusNumbers.insert(pair.left(comma), number);
    }
    updateRowColours();
}

QColor Tessalin::StatusColour(int number)
{
    // Light tints, so that the row text stays readable on every status.
    static const QColor palette[] = {
        QColor(255, 255, 255),
        QColor(255, 255, 204),
        QColor(204, 255, 204),
        QColor(204, 229, 255),
        QColor(255, 204, 204),
        QColor(229, 204, 255),
        QColor(255, 229, 204),
        QColor(204, 255, 255),
        QColor(255, 204, 229),
        QColor(224, 224, 224),
        QColor(229, 255, 204),
        QColor(255, 242, 204),
        QColor(204, 204, 255),
        QColor(242, 229, 217),
        QColor(217, 242, 229),
        QColor(242, 217, 242),
    };
    constexpr int size = int(sizeof(palette) / sizeof(palette[0]));
    return palette[((number % size) + size) % size];
}

void Tessalin::updateRowColours()
{
    if (m_statusColumn < 0 || m_statusNumbers.isEmpty()) {
        gridModel()->setRowColourFunction({});
        return;
    }
    gridModel()->setRowColourFunction([this](int row) {
        const auto found = m_statusNumbers.constFind(TextMatrix(row, m_statusColumn));
        return found == m_statusNumbers.constEnd() ? QColor() : StatusColour(*found);
    });
}

void Tessalin::Sort(int col, bool descending)
{
    gridModel()->sortByColumn(col, descending);
    m_sortColumn = col;
    m_sortDescending = descending;
}

void Tessalin::headingClicked(int col)
{
    Sort(col, col == m_sortColumn && !m_sortDescending);
}

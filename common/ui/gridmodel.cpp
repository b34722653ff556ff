/*
 * Stores a grid's texts and looks for Qt's views, converting between grid rows, where 0 is the
 * heading, and model rows, where 0 is the first record. Rows are found through m_order, a list of
 * indexes into m_records: sorting, inserting and removing a row rearrange that list and leave
 * stored records in place, so colours keyed by record index stay with their record. Structural
 * changes are bracketed by Qt's begin and end calls, and the views rely on that order. A removed
 * row's record stays in storage until the table is replaced or emptied.
 */
#include "gridmodel.h"

#include <QFont>

#include <algorithm>
#include <numeric>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) { }

void GridModel::setTable(QStringList heading, std::vector<QStringList> records)
{
    beginResetModel();
    m_heading = std::move(heading);
    m_records = std::move(records);
    // Keeps the rule that a record has at least as many cells as the heading, which lets text and
    // sortByColumn use at(col) after checking only the column count.
    for (QStringList& record : m_records) {
        while (record.size() < m_heading.size())
            record.append(QString());
    }
    // Starts in the order given: m_order is 0, 1, 2 and so on, so grid row 1 shows record 0.
    m_order.resize(m_records.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    // Colours are keyed by record index, so old ones would otherwise appear on the new records.
    m_cellBack.clear();
    endResetModel();
}

void GridModel::setRows(int rows)
{
    // The count includes the heading: setRows(5) asks for four records, and zero or less is taken
    // as 1, the heading alone.
    const int wanted = std::max(rows, 1) - 1;
    const int have = static_cast<int>(m_order.size());
    if (wanted < have) {
        beginRemoveRows({}, wanted, have - 1);
        // Drops the last rows as currently sorted. Only the order shrinks, as erasing records
        // would shift the indexes held by the remaining rows.
        m_order.resize(wanted);
        endRemoveRows();
        // With no row left nothing refers to a record, so the storage can go. The colours go with
        // it, because record indexes start at 0 again.
        if (wanted == 0) {
            m_records.clear();
            m_cellBack.clear();
        }
    } else if (wanted > have) {
        beginInsertRows({}, have, wanted - 1);
        for (int i = have; i < wanted; ++i) {
            // The new index is the storage size, not the row number: with five records stored and
            // three rows shown, the next row refers to record 5. It is read before the record is
            // appended.
            m_order.push_back(static_cast<int>(m_records.size()));
            QStringList record;
            for (int c = 0; c < m_heading.size(); ++c)
                record.append(QString());
            m_records.push_back(std::move(record));
        }
        endInsertRows();
    }
}

void GridModel::setCols(int cols)
{
    cols = std::max(cols, 0);
    const int have = static_cast<int>(m_heading.size());
    if (cols == have)
        return;
    if (cols < have)
        beginRemoveColumns({}, cols, have - 1);
    else
        beginInsertColumns({}, have, cols - 1);
    // Cells cut off here are lost; widening the grid again gives blanks.
    auto fit = [cols](QStringList& list) {
        while (list.size() < cols)
            list.append(QString());
        while (list.size() > cols)
            list.removeLast();
    };
    fit(m_heading);
    // Fits the records of removed rows too, as the whole storage is walked and not the order.
    for (QStringList& record : m_records)
        fit(record);
    if (cols < have)
        endRemoveColumns();
    else
        endInsertColumns();
}

QStringList* GridModel::record(int row)
{
    // The one range check for record rows. The heading and rows outside the grid give null, which
    // callers use as their test; the pointer holds only until m_records grows or is replaced.
    if (row < 1 || row > static_cast<int>(m_order.size()))
        return nullptr;
    return &m_records[m_order[row - 1]];
}

const QStringList* GridModel::record(int row) const
{
    return const_cast<GridModel*>(this)->record(row);
}

QString GridModel::text(int row, int col) const
{
    if (col < 0 || col >= m_heading.size())
        return {};
    if (row == 0)
        return m_heading.at(col);
    const QStringList* cells = record(row);
    return cells ? cells->at(col) : QString();
}

void GridModel::setText(int row, int col, const QString& text)
{
    if (col < 0 || col >= m_heading.size())
        return;
    if (row == 0) {
        // The heading is drawn by the view's header, so it needs the header's change signal and
        // has no model index.
        m_heading[col] = text;
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    QStringList* cells = record(row);
    if (!cells)
        return;
    (*cells)[col] = text;
    const QModelIndex at = index(row - 1, col);
    emit dataChanged(at, at);
}

void GridModel::removeRow(int row)
{
    // Row 0 has no record, so the heading cannot be removed.
    if (!record(row))
        return;
    beginRemoveRows({}, row - 1, row - 1);
    m_order.erase(m_order.begin() + (row - 1));
    endRemoveRows();
}

void GridModel::insertRecord(int row, const QString& tabbedCells)
{
    // rows() is one past the last row. With three records it is 4, so a row of 9 becomes 4 and the
    // record goes to the end; zero or less becomes the first row.
    row = std::clamp(row, 1, rows());
    // In a grid of four columns "A", a tab and "B" fill the first two cells and leave two blank;
    // surplus cells are dropped.
    QStringList record = tabbedCells.split(QLatin1Char('\t'));
    while (record.size() < m_heading.size())
        record.append(QString());
    while (record.size() > m_heading.size())
        record.removeLast();
    beginInsertRows({}, row - 1, row - 1);
    m_order.insert(m_order.begin() + (row - 1), static_cast<int>(m_records.size()));
    m_records.push_back(std::move(record));
    endInsertRows();
}

GridSortKey GridKeyOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    double number = trimmed.toDouble(&ok);
    if (!ok && trimmed.contains(QLatin1Char(','))) {
        QString plain = trimmed;
        plain.remove(QLatin1Char(','));
        number = plain.toDouble(&ok);
    }
    return ok ? GridSortKey { 1, number } : GridSortKey { 2, 0 };
}

void GridModel::sortByColumn(int col, bool descending)
{
    if (col < 0 || col >= m_heading.size() || m_order.size() < 2)
        return;
    // Keys are worked out once per record, not in each comparison. They are indexed like
    // m_records, so entries of removed rows stay blank and are not read.
    std::vector<GridSortKey> keys(m_records.size());
    for (int i : m_order)
        keys[i] = GridKeyOf(m_records[i].at(col));
    // The kind decides before the value, giving "", "9", "10", "abc" in ascending order. Two
    // blanks compare as equal, which the sort needs for a consistent order.
    auto less = [&](int a, int b) {
        const GridSortKey& ka = keys[a];
        const GridSortKey& kb = keys[b];
        if (ka.kind != kb.kind)
            return ka.kind < kb.kind;
        if (ka.kind == 1)
            return ka.number < kb.number;
        if (ka.kind == 2)
            return m_records[a].at(col).compare(m_records[b].at(col), Qt::CaseInsensitive) < 0;
        return false;
    };

    // Has to be sent before the persistent indexes are collected, as views may create some in
    // response to save their state.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const std::vector<int> oldOrder = m_order;

    // Descending swaps the arguments instead of reversing the result, so equal cells keep their
    // previous order both ways. Blanks then come last.
    if (descending)
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(m_order.begin(), m_order.end(), less);

    if (!before.isEmpty()) {
        // Maps a record to its new row. If the order goes from 0, 1, 2 to 2, 0, 1, record 0 has
        // newRow 1, so an index on model row 0 moves to row 1 and a selection follows its record.
        std::vector<int> newRow(m_records.size(), -1);
        for (size_t r = 0; r < m_order.size(); ++r)
            newRow[m_order[r]] = static_cast<int>(r);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before)
            after.append(index(newRow[oldOrder[old.row()]], old.column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::setAlignment(int col, Qt::Alignment alignment)
{
    // Kept even for a column that does not exist yet; it applies once the column is added.
    m_alignment.insert(col, alignment);
    if (rowCount() > 0 && col >= 0 && col < cols())
        emit dataChanged(index(0, col), index(rowCount() - 1, col), { Qt::TextAlignmentRole });
}

Qt::Alignment GridModel::alignment(int col) const
{
    return m_alignment.value(col, Qt::AlignLeft | Qt::AlignVCenter);
}

void GridModel::setFixedColours(const QColor& back, const QColor& fore)
{
    m_fixedBack = back;
    m_fixedFore = fore;
    if (rowCount() > 0 && cols() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void GridModel::setFixedCols(int fixed)
{
    m_fixedCols = std::max(fixed, 0);
    // The whole grid is announced, since a column may gain or lose the fixed colours.
    if (rowCount() > 0 && cols() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, cols() - 1));
}

// The function is called with a grid row, counted from 1, each time a view asks for a background,
// so it should be quick. An empty one turns row colours off.
void GridModel::setRowColourFunction(std::function<QColor(int)> colour)
{
    m_rowColour = std::move(colour);
    if (rowCount() > 0 && cols() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, cols() - 1), { Qt::BackgroundRole });
}

void GridModel::setCellBackColour(int row, int col, const QColor& colour)
{
    if (!record(row) || col < 0 || col >= cols())
        return;
    // The record index sits above the low 16 bits, which hold the column: record 3, column 2 gives
    // 196610. Columns therefore have to stay below 65536.
    m_cellBack.insert((qint64(m_order[row - 1]) << 16) | col, colour);
    const QModelIndex at = index(row - 1, col);
    emit dataChanged(at, at, { Qt::BackgroundRole });
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows; Qt expects this of a table model.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_heading.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, col);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(col));
    case Qt::BackgroundRole: {
        // The first match wins: the fixed columns' colour, then the cell's own, then the row's.
        // Without any, the view uses its default.
        if (col < m_fixedCols && m_fixedBack.isValid())
            return m_fixedBack;
        const auto cell = m_cellBack.constFind((qint64(m_order[index.row()]) << 16) | col);
        if (cell != m_cellBack.constEnd())
            return *cell;
        if (m_rowColour) {
            const QColor colour = m_rowColour(row);
            // An invalid colour from the function means the row has none.
            if (colour.isValid())
                return colour;
        }
        return {};
    }
    case Qt::ForegroundRole:
        if (col < m_fixedCols && m_fixedFore.isValid())
            return m_fixedFore;
        return {};
    default:
        return {};
    }
}

void GridModel::setHeadingAlignment(int col, Qt::Alignment alignment)
{
    m_headingAlignment.insert(col, alignment);
    if (col >= 0 && col < cols())
        emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridModel::setHeadingStyle(int col, const QColor& back, const QColor& fore, bool bold)
{
    m_headingStyle.insert(col, { back, fore, bold });
    if (col >= 0 && col < cols())
        emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridModel::clearHeadingStyles()
{
    m_headingStyle.clear();
    m_headingAlignment.clear();
    if (cols() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, cols() - 1);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return text(0, section);
    // A heading without an alignment of its own follows its column's cells.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_headingAlignment.value(section, alignment(section)));
    if (orientation == Qt::Horizontal && m_headingStyle.contains(section)) {
        // In this const method the lookup returns a copy, which the reference keeps alive;
        // contains has already ruled out columns without a style.
        const HeadingStyle& style = m_headingStyle[section];
        if (role == Qt::BackgroundRole)
            return style.back;
        if (role == Qt::ForegroundRole)
            return style.fore;
        if (role == Qt::FontRole && style.bold) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    }
    // An empty text replaces the row numbers that the base class would supply.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return {};
}

#include "Tessalin.h"

#include <QHeaderView>

Tessalin::Tessalin(QWidget* parent) : GridView(parent)
{
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Tessalin::headingClicked);
}

void Tessalin::InitGrid()
{
    resetLayoutState();
    gridModel()->setTable(QStringList { QString(), QString() }, {});
    m_sortColumn = -1;
    m_sortDescending = false;
}

void Tessalin::LoadGrid()
{
    // Wired to the data service client.
}

void Tessalin::LoadTable(const QList<QStringList>& result, const QStringList& names)
{
    resetLayoutState();
    const int fields = result.size() > 1 ? int(result.at(1).size()) - 1 : 0;
    const int cols = std::max<int>(std::max<int>(fields, int(names.size())), 1) + 1;
    QStringList heading;
    heading.reserve(cols);
    heading.append(QString());
    for (int c = 1; c < cols; ++c)
        heading.append(names.value(c - 1));

    std::vector<QStringList> records;
    // An empty first cell is how the service says "no rows".
    const bool noRows = result.size() < 2 || result.at(1).value(1).isEmpty();
    if (!noRows) {
        records.reserve(result.size() - 1);
        for (qsizetype r = 1; r < result.size(); ++r) {
            QStringList record = result.at(r);
            if (record.isEmpty())
                record.append(QString());
            record[0] = QString();
            records.push_back(std::move(record));
        }
    }
    gridModel()->setTable(std::move(heading), std::move(records));
    m_sortColumn = -1;
    m_sortDescending = false;
    updateRowColours();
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

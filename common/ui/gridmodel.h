#pragma once
// The cells of a grid as a table of texts: row 0 is the heading row (shown as the
// view's header), column 0 the fixed leading column, rows 1.. the records. Sorting
// reorders a permutation of the records, never the texts themselves, so 10,000 rows
// sort at once and a view's row states follow their records.
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Replaces every cell. records[i] becomes grid row i + 1; a short record is padded.
    void setTable(QStringList heading, std::vector<QStringList> records);
    // Grid rows and columns, the heading row and the fixed column included.
    int rows() const { return static_cast<int>(m_order.size()) + 1; }
    int cols() const { return static_cast<int>(m_heading.size()); }
    void setRows(int rows);
    void setCols(int cols);

    // "" outside the grid: callers probe cells freely.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    void removeRow(int row);
    // Inserts a record at a grid row (rows() appends); cells from a tab-separated text.
    void insertRecord(int row, const QString& tabbedCells);

    // Generic order: numbers by value, other text by text, blanks first.
    void sortByColumn(int col, bool descending);

    void setAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment alignment(int col) const;
    void setFixedColours(const QColor& back, const QColor& fore);
    // The leading columns drawn in the fixed colours (1 unless set).
    void setFixedCols(int fixed);
    int fixedCols() const { return m_fixedCols; }
    // Back colour of the record at a grid row, by its text in the status column.
    void setRowColourFunction(std::function<QColor(int row)> colour);
    void setCellBackColour(int row, int col, const QColor& colour);
    // The heading cell of a column: its own alignment, colours and bold type (the cells
    // below keep theirs). Cleared all at once, for a grid set up afresh.
    void setHeadingAlignment(int col, Qt::Alignment alignment);
    void setHeadingStyle(int col, const QColor& back, const QColor& fore, bool bold);
    void clearHeadingStyles();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList* record(int row);
    const QStringList* record(int row) const;

    QStringList m_heading;
    std::vector<QStringList> m_records;
    std::vector<int> m_order; // grid row r shows m_records[m_order[r - 1]]
    QHash<int, Qt::Alignment> m_alignment;
    QHash<qint64, QColor> m_cellBack; // keyed by record index and column
    struct HeadingStyle {
        QColor back, fore;
        bool bold = false;
    };
    QHash<int, HeadingStyle> m_headingStyle;
    QHash<int, Qt::Alignment> m_headingAlignment;
    QColor m_fixedBack, m_fixedFore;
    int m_fixedCols = 1;
    std::function<QColor(int)> m_rowColour;
};

// Sort key of one cell under the generic order.
struct GridSortKey {
    int kind = 0; // 0 blank, 1 number, 2 text
    double number = 0;
};
GridSortKey GridKeyOf(const QString& text);

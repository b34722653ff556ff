#pragma once
// The list grid: given the company database id and one SELECT, it fetches its own rows
// through the data service client; given the path of a local SQLite file in place of the
// id, it reads the rows from that file. Row 0 holds the reply's column names, column 0 is
// the fixed leading column, the statement's columns are 1 onward. A heading click sorts
// by that column, ascending first, then alternating.
#include "gridview.h"
#include "queryresult.h"

class Tessalin : public GridView {
    Q_OBJECT
public:
    explicit Tessalin(QWidget* parent = nullptr);

    void setDatabaseID(const QString& id) { m_databaseId = id; }
    QString DatabaseID() const { return m_databaseId; }
    // A path (ids never hold a "/") names a local file.
    bool IsLocalFile() const { return m_databaseId.contains(QLatin1Char('/')); }
    void setSQL(const QString& sql) { m_sql = sql; }
    QString SQL() const { return m_sql; }

    // The two load calls: InitGrid readies an empty grid before its first load, LoadGrid
    // fetches and shows the rows. When the service gives no answer LoadGrid keeps what the
    // grid showed and returns false; LoadError() then says why.
    void InitGrid();
    bool LoadGrid();
    QString LoadError() const { return m_loadError; }
    // The last load failed after one that did not (or after the first load).
    bool LoadFailureIsNew() const { return m_newFailure; }
    // The column names shown when a reply brings none (no rows): headings[c] heads column c.
    void setHeadings(const QStringList& headings) { m_headings = headings; }
    // Shows a query result under its column names (names[c] heads column c); what
    // LoadGrid does with the reply.
    void LoadTable(const QueryResult& result, const QStringList& names);

    // The band argument of the original control; this grid has one band.
    using GridView::Cols;
    int Cols(int /*band*/) const { return Cols(); }
    using GridView::ColWidth;
    using GridView::setColWidth;
    int ColWidth(int col, int /*band*/) const { return ColWidth(col); }
    void setColWidth(int col, int twips, int /*band*/) { setColWidth(col, twips); }

    // A row whose cell in this column equals a status text of the list is coloured.
    void setStatusColumn(int col);
    int StatusColumn() const { return m_statusColumn; }
    // Pairs "text,number" joined by "|".
    void setStatusColours(const QString& list);
    // The colour of a status number.
    static QColor StatusColour(int number);

    // The column and direction of the last heading-click sort (-1 before any).
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_sortDescending; }
    void Sort(int col, bool descending);

private:
    void headingClicked(int col);
    void updateRowColours();

    QString m_databaseId;
    QString m_sql;
    QString m_loadError;
    QStringList m_headings;
    bool m_loaded = false;
    bool m_newFailure = false;
    int m_statusColumn = -1;
    QHash<QString, int> m_statusNumbers;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

// Tells the user once why the grid could not load, until a load succeeds again.
void TellLoadFailure(const Tessalin& grid);

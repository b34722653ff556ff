/*
 * Turns a template's tables into the values a report prints, held in one ReportRows. LoadRows
 * resolves the tables' locations to SQLite files, reads the first row of each single table into
 * singles, then opens the first data table's file, attaches the others and runs the query into
 * columns, tables and rows. Layout code then asks by name: knows tells whether a name is bound,
 * value fetches it, and both look in singles before going through columnIndex.
 */
#include "reportdata.h"

#include "programfolder.h"
#include "sqlitedb.h"

#include <QDir>
#include <QFileInfo>

namespace report {

int IndexOf(const QStringList& list, const QString& name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ReportRows::columnIndex(const QString& name) const
{
    // The full name is tried first, so a column whose own name holds a dot is found as it stands.
    const int whole = IndexOf(columns, name);
    if (whole >= 0 || !name.contains(u'.'))
        return whole;
    // A joined query can hold the same column name from two tables.
    const QString table = name.section(u'.', 0, -2);
    const QString column = name.section(u'.', -1);
    int bare = -1;
    int named = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (tables.value(i).compare(table, Qt::CaseInsensitive) == 0)
            return i;
        bare = i;
        ++named;
    }
    // With no table match, a sole column of that name is taken, as for a computed column; two or
    // more leave the choice open, so the name counts as absent.
    return named == 1 ? bare : -1;
}

bool ReportRows::knows(const QString& name) const
{
    return singles.contains(name.toLower()) || columnIndex(name) >= 0;
}

QVariant ReportRows::value(int row, const QString& name) const
{
    // A single hides a query column of the same dotted name, and it reads the same for whatever
    // row is passed, even -1.
    const auto single = singles.constFind(name.toLower());
    if (single != singles.constEnd())
        return *single;
    const int c = columnIndex(name);
    // Layout passes row -1 or 0 for a report without rows, which reads as null here.
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows[row][c];
}

QString ResolveLocalFile(const QString& location)
{
    QString path = location.trimmed();
    path.replace(u'\\', u'/');
    if (path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        path = path.chopped(4) + QStringLiteral(".db");
    if (QFileInfo(path).isRelative())
        path = programfolder::Path(path.startsWith(u'/') ? path.mid(1) : path);
    QFileInfo info(path);
    if (info.exists())
        return info.absoluteFilePath();
    // Reached when the exact spelling is missing, as on a case-sensitive file system: INVOICE.db
    // is found for Invoice.db.
    const QDir dir = info.absoluteDir();
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // A missing file still gets its path back, so callers test for existence themselves.
    return info.absoluteFilePath();
}

namespace {

QString Quoted(const QString& name)
{
    // Inside a quoted SQL name a quote is doubled: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The kind is asked of the value in the current row, as a SQLite column may mix them; text and
// blobs both come back as text.
QVariant ValueOf(const SqliteStatement& st, int i)
{
    switch (st.columnType(i)) {
    case SQLITE_INTEGER:
        return st.integer(i);
    case SQLITE_FLOAT:
        return st.real(i);
    case SQLITE_NULL:
        return {};
    default:
        return st.text(i);
    }
}

bool OpenTableFile(SqliteDb& db, const DataTable& table, QString* error)
{
    const QString file = ResolveLocalFile(table.location);
    if (table.location.trimmed().isEmpty() || !QFileInfo::exists(file)) {
        *error = QStringLiteral("The report table \"%1\" reads \"%2\", which is not a local file.")
                     .arg(table.name, table.location);
        return false;
    }
    if (!db.open(file, SQLITE_OPEN_READONLY)) {
        *error = QStringLiteral("The report table \"%1\" cannot be read: %2")
                     .arg(table.name, db.errorText());
        return false;
    }
    return true;
}

} // namespace

bool LoadRows(const ReportTemplate& report, ReportRows* rows, QString* error)
{
    *rows = {};
    QList<const DataTable*> data;
    for (const DataTable& t : report.tables)
        if (!t.single)
            data.append(&t);
    for (const DataTable& t : report.tables) {
        if (!t.single)
            continue;
        SqliteDb db;
        if (!OpenTableFile(db, t, error))
            return false;
        SqliteStatement st(db.handle(),
            (QStringLiteral("SELECT * FROM ") + Quoted(t.name) + " LIMIT 1").toStdString());
        if (!st.isValid()) {
            *error = QStringLiteral("The report table \"%1\" cannot be read: %2")
                         .arg(t.name, db.errorText());
            return false;
        }
        const bool found = st.step() == SQLITE_ROW;
        // An empty table still enters its column names, with null values, so knows accepts them
        // and plain fields print blank.
        for (int i = 0; i < st.columnCount(); ++i)
            rows->singles.insert(
                (t.name + u'.' + st.columnName(i)).toLower(), found ? ValueOf(st, i) : QVariant());
    }
    if (data.isEmpty()) {
        if (report.sql.isEmpty())
            return true;
        *error = QStringLiteral("The report \"%1\" has a query but no table to run it on.")
                     .arg(report.name);
        return false;
    }
    SqliteDb db;
    if (!OpenTableFile(db, *data.first(), error))
        return false;
    // Tables in other files are attached, so the query names them as if they were one file.
    QStringList attached { ResolveLocalFile(data.first()->location) };
    for (const DataTable* t : data) {
        const QString file = ResolveLocalFile(t->location);
        if (attached.contains(file))
            continue;
        if (!QFileInfo::exists(file)) {
            *error
                = QStringLiteral("The report table \"%1\" reads \"%2\", which is not a local file.")
                      .arg(t->name, t->location);
            return false;
        }
        SqliteStatement attach(db.handle(), "ATTACH DATABASE ?1 AS ?2");
        attach.bind(1, file);
        // The list already holds the main file, so the first attached one is file1, the next
        // file2.
        attach.bind(2, QStringLiteral("file%1").arg(attached.size()));
        if (attach.step() != SQLITE_DONE) {
            *error = QStringLiteral("The report table \"%1\" cannot be read: %2")
                         .arg(t->name, db.errorText());
            return false;
        }
        attached.append(file);
    }
    const QString sql = report.sql.isEmpty()
        ? QStringLiteral("SELECT * FROM ") + Quoted(data.first()->name)
        : report.sql;
    SqliteStatement st(db.handle(), sql.toStdString());
    if (!st.isValid()) {
        *error = QStringLiteral("The report query failed: %1").arg(db.errorText());
        return false;
    }
    for (int i = 0; i < st.columnCount(); ++i) {
        rows->columns.append(st.columnName(i));
        // SQLite gives the origin table's name, not its alias, and null for a computed column,
        // which fromUtf8 turns into an empty text.
        rows->tables.append(QString::fromUtf8(sqlite3_column_table_name(st.handle(), i)));
    }
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(rows->columns.size());
        for (int i = 0; i < rows->columns.size(); ++i)
            row.append(ValueOf(st, i));
        rows->rows.append(std::move(row));
    }
    // The loop also ends on an error between rows; such a partial result fails the load.
    if (rc != SQLITE_DONE) {
        *error = QStringLiteral("The report query failed: %1").arg(db.errorText());
        return false;
    }
    return true;
}

} // namespace report

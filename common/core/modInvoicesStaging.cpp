#include "modInvoicesStaging.h"

#include "installation.h"
#include "queryresult.h"
#include "sqlitedb.h"
#include "vberror.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

enum class Kind { Text, NumberText, Number, Single, Whole, Byte };

struct Staged {
    int column; // in the trip row, from 1
    const char* name;
    Kind kind;
};

// The trip row layout: which row column fills which local column, and how it is read.
const QList<Staged>& InvoiceMap()
{
    static const QList<Staged> map = [] {
        QList<Staged> m = {
            { 1, "Date", Kind::NumberText },
            { 2, "PickupTime", Kind::Text },
            { 3, "DismissTime", Kind::Text },
            { 4, "LocationFrom", Kind::Text },
            { 5, "LocationTo", Kind::Text },
            { 6, "AmtPaid", Kind::Number },
            { 7, "AmtOutstanding", Kind::Number },
            { 8, "PaidYN", Kind::Text },
            { 9, "InvoiceNum", Kind::Whole },
            { 10, "OrderStatus", Kind::Text },
            { 14, "AccountID", Kind::Text },
            { 15, "Amount", Kind::Single },
            { 16, "Stop", Kind::Single },
            { 17, "Waiting", Kind::Single },
            { 18, "Toll", Kind::Single },
            { 19, "PhoneUse", Kind::Single },
            { 20, "Gratuity", Kind::Single },
            { 21, "MiscAmount", Kind::Single },
            { 22, "TotalAmount", Kind::Single },
            { 23, "Passenger", Kind::Text },
            { 24, "OrderNum", Kind::Whole },
            { 25, "Region", Kind::Text },
            { 26, "GratuityPC", Kind::Number },
            { 27, "RegionRate", Kind::Number },
            { 28, "FlatRateYN", Kind::Byte },
            { 29, "Notes", Kind::Text },
            { 30, "VehicleID", Kind::Text },
            { 31, "DriverID", Kind::Text },
            { 32, "DriverCommission", Kind::Number },
            { 33, "AmtEndorsed", Kind::Whole },
        };
        static const char* amounts[] = { "UserDefinedAmount1", "UserDefinedAmount2",
            "UserDefinedAmount3", "UserDefinedAmount4", "UserDefinedAmount5" };
        for (int i = 0; i < 5; ++i)
            m.append({ 34 + i, amounts[i], Kind::Whole });
        static QList<QByteArray> refs;
        for (int i = 1; i <= 15; ++i)
            refs.append("UserDefinedRef" + QByteArray::number(i));
        for (int i = 0; i < 15; ++i)
            m.append({ 39 + i, refs[i].constData(), Kind::Text });
        m += { { 54, "OrderedBy", Kind::Text }, { 55, "TaxAmount", Kind::Number },
            { 57, "OtherAmount1", Kind::Number }, { 58, "OtherAmount2", Kind::Number } };
        return m;
    }();
    return map;
}

const QStringList kAccountColumns = { "AccountID", "LastName", "FirstName", "Address", "City",
    "Province", "PostalCode", "Country", "Telephone", "Fax", "GratuityPC", "ActiveYN", "Email",
    "CreditCardType", "CreditCardNumber", "CreditCardExpiryMMYY", "CreditCardName",
    "UserDefinedAmount1", "UserDefinedAmount2", "UserDefinedAmount3", "UserDefinedRef1",
    "UserDefinedRef2", "UserDefinedRef3", "AutoSendInvoice", "InvoiceFormat", "AccountBalance",
    "AccountCredit" };
// Account positions staged as numbers; the others are texts.
const QList<int> kAccountNumbers = { 11, 18, 19, 20, 25, 26 };

// Reservation columns and the row column each takes; 0 for the constant ''.
const QList<std::pair<QString, int>>& ReservationMap()
{
    static const QList<std::pair<QString, int>> map = [] {
        QList<std::pair<QString, int>> m { { "ID", 1 } };
        const QStringList texts = { "txtCompany", "txtFirstName", "txtLastName", "txtBillToAddress",
            "txtBillToCity", "txtBillToProvince", "txtBillToZip", "txtBillToPhone", "txtBillToFax",
            "txtBillToEmail", "txtPassenger1", "txtPassenger2", "txtPassenger3", "txtPassenger4",
            "cboVehicleType", "txtPickupTime1", "txtAddressFrom1", "txtAddressTo1",
            "txtPickupTime2", "txtAddressFrom2", "txtAddressTo2", "txtPickupTime3",
            "txtAddressFrom3", "txtAddressTo3", "txtPickupTime4", "txtAddressFrom4",
            "txtAddressTo4", "txtAirportName", "cboAirline", "cboTerminal", "txtFlightNo",
            "txtSpecialInstructions" };
        for (int i = 0; i < texts.size(); ++i)
            m.append({ texts[i], 2 + i });
        m += { { "EventDate", 34 }, { "ConvertedToOrderYN", 35 }, { "AccountID", 36 },
            { "RelatedOrderNum", 37 }, { "DriverID", 38 }, { "FinalDismiss", 39 } };
        for (int i = 1; i <= 5; ++i)
            m.append({ QStringLiteral("UserDefinedRef%1").arg(i), 44 + i });
        m.append({ "UserDefinedRef6", 0 });
        for (int i = 7; i <= 15; ++i)
            m.append({ QStringLiteral("UserDefinedRef%1").arg(i), 44 + i });
        m += { { "OrderedBy", 60 }, { "UserDefinedAmount1", 40 } };
        for (int i = 1; i <= 4; ++i)
            m.append({ QStringLiteral("WaitHours%1").arg(i), 60 + i });
        for (int i = 1; i <= 4; ++i)
            m.append({ QStringLiteral("Stops%1").arg(i), 64 + i });
        for (int i = 1; i <= 4; ++i)
            m.append({ QStringLiteral("TollDistance%1").arg(i), 78 + i });
        return m;
    }();
    return map;
}

bool IsReservationNumber(const QString& column)
{
    return column == u"ID" || column == u"RelatedOrderNum" || column == u"UserDefinedAmount1"
        || column.startsWith(u"WaitHours") || column.startsWith(u"Stops")
        || column.startsWith(u"TollDistance");
}

[[noreturn]] void RaiseSql(SqliteDb& db)
{
    throw VbError(kStagingSqlError, db.errorText());
}

void Exec(SqliteDb& db, const char* sql)
{
    if (!db.exec(sql))
        RaiseSql(db);
}

// The rows of one action in one commit: a commit a row waited on the disk once per row. A
// row that fails ends the action with the rows before it kept, as their own commits kept
// them.
template <typename Work> void InOneCommit(SqliteDb& db, Work work)
{
    SqliteSavepoint action(db);
    try {
        work();
    } catch (...) {
        action.commit();
        throw;
    }
    if (!action.commit())
        RaiseSql(db);
}

// Runs one prepared insert; a row that the table refuses is passed over.
void StepSkippingRefused(SqliteDb& db, SqliteStatement& st)
{
    const int rc = st.step();
    if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT)
        RaiseSql(db);
    st.reset();
}

qint32 Whole(double value)
{
    if (!std::isfinite(value) || value >= 2147483647.5 || value < -2147483648.5)
        throw VbError(VbError::Overflow, QStringLiteral("Overflow"));
    return qint32(std::nearbyint(value)); // the default rounding mode: halves to even
}

QVariant Read(const QString& cell, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return cell;
    case Kind::NumberText: {
        const double v = LeadingNumber(cell);
        return QString::number(v, 'g', 15);
    }
    case Kind::Number:
        return LeadingNumber(cell);
    case Kind::Single:
        return double(float(LeadingNumber(cell)));
    case Kind::Whole:
        return Whole(LeadingNumber(cell));
    case Kind::Byte: {
        const qint32 v = Whole(LeadingNumber(cell));
        if (v < 0 || v > 255)
            throw VbError(VbError::Overflow, QStringLiteral("Overflow"));
        return v;
    }
    }
    return {};
}

void Bind(SqliteStatement& st, int index, const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        st.bind(index, v.toDouble());
    else if (v.typeId() == QMetaType::Int)
        st.bind(index, v.toInt());
    else
        st.bind(index, v.toString());
}

void RequireColumns(const QueryResult& rows, int needed)
{
    if (rows.Columns() < needed)
        throw VbError(9, QStringLiteral("Subscript out of range"));
}

QString Doubled(const QString& text)
{
    return QString(text).replace(u'\'', QStringLiteral("''"));
}

// The event date arrives month/day/year, perhaps with a time after the year; the
// local file keeps it as an ISO date, which reads back the same in every locale.
QString EventDate(const QString& text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() < 3)
        throw VbError(VbError::TypeMismatch, QStringLiteral("Type mismatch"));
    const int month = Whole(LeadingNumber(parts[0]));
    const int day = Whole(LeadingNumber(parts[1]));
    const int year = Whole(LeadingNumber(parts[2]));
    // Months and days outside their range carry over, as a date built from its parts does.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!date.isValid())
        throw VbError(VbError::TypeMismatch, QStringLiteral("Type mismatch"));
    return date.toString(Qt::ISODate);
}

QString Placeholders(int n)
{
    QStringList marks;
    for (int i = 1; i <= n; ++i)
        marks.append(QStringLiteral("?%1").arg(i));
    return marks.join(QStringLiteral(", "));
}

} // namespace

namespace {
// The number's characters are ASCII, so a text's UTF-8 is read as its characters are.
template <typename Text> double LeadingNumberOf(Text text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool point = false, digits = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    return text.sliced(start, i - start).toDouble();
}
} // namespace

double LeadingNumber(QStringView text)
{
    return LeadingNumberOf(text);
}

double LeadingNumber(QByteArrayView utf8)
{
    return LeadingNumberOf(utf8);
}

const QStringList& LocalInvoiceColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const Staged& s : InvoiceMap())
            c.append(QString::fromLatin1(s.name));
        return c;
    }();
    return columns;
}

const QStringList& LocalReservationColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const auto& [name, column] : ReservationMap())
            c.append(name);
        return c;
    }();
    return columns;
}

void CreateStagingTables(SqliteDb& db)
{
    auto ddl = [](const QString& table, const QStringList& columns, auto typeOf) {
        QStringList defs;
        for (const QString& c : columns)
            defs.append(c + u' ' + typeOf(c));
        return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);")
            .arg(table, defs.join(QStringLiteral(", ")));
    };
    QString sql = ddl(QStringLiteral("Invoices"), LocalInvoiceColumns(), [](const QString& c) {
        const auto& map = InvoiceMap();
        const auto it = std::find_if(
            map.begin(), map.end(), [&](const Staged& s) { return c == QLatin1String(s.name); });
        return it->kind == Kind::Text ? QStringLiteral("TEXT") : QStringLiteral("NUMERIC");
    });
    sql += ddl(QStringLiteral("Accounts"), kAccountColumns, [](const QString& c) {
        return kAccountNumbers.contains(kAccountColumns.indexOf(c) + 1) ? QStringLiteral("NUMERIC")
                                                                        : QStringLiteral("TEXT");
    });
    sql += ddl(QStringLiteral("RESERVATIONS"), LocalReservationColumns(), [](const QString& c) {
        return IsReservationNumber(c) ? QStringLiteral("NUMERIC") : QStringLiteral("TEXT");
    });
    if (!db.exec(sql.toStdString()))
        RaiseSql(db);
}

namespace {
// The insert of one local Invoices row, every column a parameter in staging order.
void PrepareInvoiceInsert(SqliteDb& db, SqliteStatement& st)
{
    const QStringList& columns = LocalInvoiceColumns();
    st.prepare(db.handle(),
        QStringLiteral("INSERT INTO Invoices (%1) VALUES (%2)")
            .arg(columns.join(QStringLiteral(", ")), Placeholders(columns.size()))
            .toStdString());
    if (!st.isValid())
        RaiseSql(db);
}
} // namespace

void InsertLocalInvoiceRow(SqliteDb& db, const QVariantList& values)
{
    const QStringList& columns = LocalInvoiceColumns();
    SqliteStatement st;
    PrepareInvoiceInsert(db, st);
    for (int i = 0; i < columns.size(); ++i)
        Bind(st, i + 1, values.value(i));
    if (st.step() != SQLITE_DONE)
        RaiseSql(db);
}

void MirrorInvoiceRows(const QueryResult& rows, SqliteDb& db)
{
    if (rows.IsNoRows() || rows.IsRowLimit())
        return;
    InOneCommit(db, [&] {
        CreateStagingTables(db);
        Exec(db, "DELETE FROM Invoices");
        AppendInvoiceRows(rows, db);
    });
}

void AppendInvoiceRows(const QueryResult& rows, SqliteDb& db)
{
    if (!rows.HasRows())
        return;
    SqliteStatement st;
    PrepareInvoiceInsert(db, st);
    for (int r = 1; r <= rows.Rows(); ++r) {
        int i = 0;
        for (const Staged& s : InvoiceMap())
            Bind(st, ++i, Read(rows.Value(r, s.column), s.kind));
        if (st.step() != SQLITE_DONE)
            RaiseSql(db);
        st.reset();
    }
}

void ClearInvoiceRows(SqliteDb& db)
{
    CreateStagingTables(db);
    Exec(db, "DELETE FROM Invoices");
}

void SetStagedReservationCompany(SqliteDb& db, const QString& company)
{
    SqliteStatement update(db.handle(), "UPDATE RESERVATIONS SET txtCompany = ?1");
    if (!update.isValid())
        RaiseSql(db);
    update.bind(1, company);
    if (update.step() != SQLITE_DONE)
        RaiseSql(db);
}

namespace {
// Accounts go in blocks of this many rows a step (a step costs SQLite about what a row's
// values cost); a block an older file's table refuses is undone whole and its rows tried
// again one at a time, so that only the refused row is passed over.
constexpr int kAccountBlock = 32;

// One account row's cells as the staging binds them: a parsed reply's cells as their bytes,
// any other as its text; read once, before its quotes are doubled in the caller's table.
struct AccountCells {
    QString cell[28];
    QByteArrayView bytes[28];
    bool asBytes[28] = {};
    qsizetype units = 0;
};

void ReadAccountCells(QueryResult& rows, int r, AccountCells& a)
{
    a.units = 0;
    for (int c = 1; c <= 27; ++c) {
        // A number is read from its bytes too, no text of it made.
        a.asBytes[c] = rows.Utf8(r, c, a.bytes[c]);
        if (a.asBytes[c]) {
            if (!a.bytes[c].isEmpty() && std::memchr(a.bytes[c].data(), '\'', size_t(a.bytes[c].size())))
                rows.SetValue(r, c, Doubled(rows.Value(r, c)));
            continue;
        }
        a.cell[c] = rows.Value(r, c);
        a.units += a.cell[c].size();
        if (a.cell[c].contains(u'\''))
            rows.SetValue(r, c, Doubled(a.cell[c]));
    }
}

// Binds a row's 27 values from parameter first on; the texts bound are the cells as they
// came, the doubled quotes only kept.
void BindAccountCells(SqliteStatement& st, SqliteRowTexts& texts, int first, const AccountCells& a)
{
    static const std::array<bool, 28> kNumber = [] {
        std::array<bool, 28> number {};
        for (int c : kAccountNumbers)
            number[c] = true;
        return number;
    }();
    const auto bindCell = [&](int p, int c) {
        if (a.asBytes[c])
            texts.bindUtf8(first + p - 1, std::string_view(a.bytes[c].data(), size_t(a.bytes[c].size())));
        else
            texts.bind(first + p - 1, a.cell[c]);
    };
    for (int p = 1; p <= 27; ++p) {
        if (p == 12)
            texts.bind(first + p - 1, u"Y");
        else if (p == 21)
            texts.bind(first + p - 1, u"N/A");
        else if (p == 26)
            st.bind(first + p - 1, 0.0);
        else if (p == 27)
            bindCell(p, 26);
        else if (kNumber[p])
            st.bind(first + p - 1, a.asBytes[p] ? LeadingNumber(a.bytes[p]) : LeadingNumber(a.cell[p]));
        else
            bindCell(p, p);
    }
}

void StageAccountRows(QueryResult& rows, SqliteDb& db, bool replace = true)
{
    CreateStagingTables(db);
    if (replace)
        Exec(db, "DELETE FROM Accounts");
    if (rows.IsNoRows())
        return;
    RequireColumns(rows, 27);
    SqliteStatement one(db.handle(),
        QStringLiteral("INSERT INTO Accounts VALUES (%1)").arg(Placeholders(27)).toStdString());
    if (!one.isValid())
        RaiseSql(db);
    SqliteRowTexts oneTexts(one);
    const auto stageOne = [&](const AccountCells& a) {
        oneTexts.start(a.units + 4);
        BindAccountCells(one, oneTexts, 1, a);
        StepSkippingRefused(db, one);
    };
    SqliteStatement block;
    std::optional<SqliteRowTexts> blockTexts;
    if (rows.Rows() >= kAccountBlock) {
        QString values = QStringLiteral("(%1)").arg(QStringList(27, QStringLiteral("?")).join(u','));
        values = QStringList(kAccountBlock, values).join(u',');
        block.prepare(db.handle(), QStringLiteral("INSERT INTO Accounts VALUES %1").arg(values).toStdString());
        if (!block.isValid())
            RaiseSql(db);
        blockTexts.emplace(block);
    }
    std::vector<AccountCells> cells(kAccountBlock);
    int r = 1;
    for (; r + kAccountBlock - 1 <= rows.Rows(); r += kAccountBlock) {
        qsizetype units = 0;
        for (int k = 0; k < kAccountBlock; ++k) {
            ReadAccountCells(rows, r + k, cells[k]);
            units += cells[k].units + 4;
        }
        blockTexts->start(units);
        for (int k = 0; k < kAccountBlock; ++k)
            BindAccountCells(block, *blockTexts, 1 + 27 * k, cells[k]);
        const int rc = block.step();
        // A block that fails while the transaction holds is tried again a row at a time:
        // the refused row passed over, any other error raised at its own row with the rows
        // before it kept, as when every row went alone.
        if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT && sqlite3_get_autocommit(db.handle()))
            RaiseSql(db);
        block.reset();
        if (rc == SQLITE_DONE)
            continue;
        for (const AccountCells& a : cells)
            stageOne(a);
    }
    for (; r <= rows.Rows(); ++r) {
        ReadAccountCells(rows, r, cells[0]);
        stageOne(cells[0]);
    }
}
} // namespace

void MirrorAccountRows(QueryResult& rows, SqliteDb& db)
{
    InOneCommit(db, [&] { StageAccountRows(rows, db); });
}

void AppendAccountRows(QueryResult& rows, SqliteDb& db)
{
    StageAccountRows(rows, db, false);
}

namespace {
void StageReservationRows(QueryResult& rows, SqliteDb& db)
{
    CreateStagingTables(db);
    Exec(db, "DELETE FROM RESERVATIONS");
    if (rows.IsNoRows())
        return;
    RequireColumns(rows, 82);
    const auto& map = ReservationMap();
    SqliteStatement st(db.handle(),
        QStringLiteral("INSERT INTO RESERVATIONS (%1) VALUES(%2)")
            .arg(LocalReservationColumns().join(u','), Placeholders(map.size()))
            .toStdString());
    if (!st.isValid())
        RaiseSql(db);
    for (int r = 1; r <= rows.Rows(); ++r) {
        QStringList cell { QString() };
        for (int c = 1; c <= 82; ++c) {
            cell.append(rows.Value(r, c));
            rows.SetValue(r, c, Doubled(cell[c]));
        }
        cell[34] = EventDate(cell[34]);
        rows.SetValue(r, 34, cell[34]);
        for (int i = 0; i < map.size(); ++i) {
            const auto& [name, column] = map[i];
            if (column == 0)
                st.bind(i + 1, QString());
            else if (IsReservationNumber(name))
                st.bind(i + 1, LeadingNumber(cell[column]));
            else
                st.bind(i + 1, cell[column]);
        }
        StepSkippingRefused(db, st);
    }
}
} // namespace

void MirrorReservationRows(QueryResult& rows, SqliteDb& db)
{
    InOneCommit(db, [&] { StageReservationRows(rows, db); });
}

bool WaitForStagedRows(SqliteDb& db, int expected, int timeoutMs)
{
    if (timeoutMs < 0)
        timeoutMs = installation::Value(
                        QStringLiteral("Reports"), QStringLiteral("StagingWaitSeconds"), 10)
                        .toInt()
            * 1000;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        SqliteStatement st(db.handle(), "SELECT COUNT(*) as CNT FROM INVOICES");
        if (st.isValid() && st.step() == SQLITE_ROW && st.integer(0) >= expected)
            return true;
        if (clock.elapsed() >= timeoutMs)
            return false;
        // Counted again each second, window events running in between.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 1000 && clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
    }
}

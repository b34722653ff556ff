#include "modARAging.h"

#include "globals.h"
#include "modDateFunctions.h"
#include "modPaymentSpread.h"
#include "modTQOnline.h"
#include "money.h"
#include "queryresult.h"
#include "sqltext.h"
#include "tripcolumns.h"
#include "vbruntime.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <type_traits>
#include <QHash>

namespace {

QString AccountName(const AgingRow& row)
{
    return row.firstName + u' ' + row.lastName;
}

// Equal texts, the same characters in the same place known equal at once.
bool SameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Runs of digits compare as numbers, the rest letter by letter, case aside.
int CompareAccountIds(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
            while (x.size() > 1 && x.front() == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    return (a.size() - i > 0) - (b.size() - j > 0);
}

// Amounts whose cents are exact in 15 significant digits, as the general formatting and
// reading round them: a shorter way gives the same texts and cents.
constexpr qint64 kPlainCents = 10'000'000'000'000;

// The date text and age of one stored invoice date, worked out once for the run of rows
// that share it.
struct AgingDateOf {
    QString stored;
    QString text;
    QString age;
    bool known = false;
    void of(const QString& date, const QDate& today, const QString& appDateFormat)
    {
        if (known && SameText(date, stored))
            return;
        known = true;
        stored = date;
        text = AgingDateText(date, appDateFormat);
        age = QString::number(AgingAge(date, today));
    }
};

// The texts of the amounts met before, a few hundred at most: the trips at one fare share
// their text, not one made and freed each (a text made is an allocation).
class AgingAmountTexts {
public:
    const QString& of(qint64 cents)
    {
        Slot& slot = m_slots[(quint64(cents) * 0x9E3779B97F4A7C15ULL) >> 56];
        if (!slot.known || slot.cents != cents) {
            slot.known = true;
            slot.cents = cents;
            slot.text = AgingAmountText(cents);
        }
        return slot.text;
    }

private:
    struct Slot {
        bool known = false;
        qint64 cents = 0;
        QString text;
    };
    std::array<Slot, 256> m_slots;
};

} // namespace

QString AgingSQL(AgingView view, const QString& accountBox, const AgingRow* after, int top)
{
    // The summary and the invoice view are added up by the service: one row per account and
    // invoice date, or per invoice, not one per open trip. The summary's buckets go by the
    // date, so its sums per date age exactly as the trips would.
    const QString gross = QStringLiteral("Sum(") + TripGrossSql(u"I.") + QStringLiteral(") as [SubTotal], ");
    QString sql = QStringLiteral("SELECT ");
    if (top > 0)
        sql += QStringLiteral("TOP ") + QString::number(top) + u' ';
    switch (view) {
    case AgingView::Summary:
        sql += QStringLiteral("I.AccountID, Max(A.FirstName) as FirstName, Max(A.LastName) as "
                              "LastName, I.UserDefinedAmount2, ")
            + gross + QStringLiteral("Sum(I.AmtPaid) as AmtPaid");
        break;
    case AgingView::ByInvoice:
        sql += QStringLiteral("I.AccountID, Max(A.FirstName) as FirstName, Max(A.LastName) as "
                              "LastName, Max(I.UserDefinedAmount2) as InvoiceDate, ")
            + gross + QStringLiteral("Sum(I.AmtPaid) as AmtPaid, I.InvoiceNum");
        break;
    case AgingView::ByOrder:
        // The trips alone: their accounts' names are read once an account (AgingNamesSQL),
        // not looked up for each trip.
        sql += QStringLiteral("I.AccountID, I.UserDefinedAmount2, ") + TripGrossSql(u"I.")
            + QStringLiteral(" as [SubTotal], I.AmtPaid, I.InvoiceNum, I.OrderNum");
        break;
    }
    sql += view == AgingView::ByOrder ? QStringLiteral(" FROM Invoices as I WHERE ")
                                      : QStringLiteral(" FROM Invoices as I, Accounts as A WHERE ");

    const bool oneAccount = !accountBox.trimmed().isEmpty();
    const QString account = oneAccount
        ? QStringLiteral("I.AccountID = ") + SqlText(accountBox) + QStringLiteral(" AND ")
        : QString();
    const QString notAging = QStringLiteral("A.FirstName <> '~ARAGING~'");
    // The page after the last row read, by the statement's own order; the open trips'
    // index (AmtOutstanding <> 0) holds the negative amounts too.
    QString next;
    if (after) {
        const QString id = SqlText(after->accountID);
        const auto number = [](const QString& text) {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            return ok ? QString::number(value, 'f', 0) : QString();
        };
        const auto beyond = [&](const QString& column, const QString& value) {
            // An empty cell is a null, which sorts first: every value comes after it.
            return value.isEmpty() ? column + QStringLiteral(" IS NOT NULL")
                                   : column + QStringLiteral(" > ") + value;
        };
        const QString sameAccount = QStringLiteral("I.AccountID = ") + id + QStringLiteral(" AND ");
        QString within;
        switch (view) {
        case AgingView::Summary:
            within = beyond(QStringLiteral("I.UserDefinedAmount2"), number(after->invoiceDate));
            break;
        case AgingView::ByInvoice:
            within = beyond(QStringLiteral("I.InvoiceNum"), number(after->invoiceNum));
            break;
        case AgingView::ByOrder: {
            const QString invoice = number(after->invoiceNum);
            within = beyond(QStringLiteral("I.InvoiceNum"), invoice);
            if (!invoice.isEmpty())
                within = u'(' + within + QStringLiteral(" OR (I.InvoiceNum = ") + invoice
                    + QStringLiteral(" AND ") + beyond(QStringLiteral("I.OrderNum"), number(after->orderNum))
                    + QStringLiteral("))");
            break;
        }
        }
        next = QStringLiteral(" AND (I.AccountID > ") + id + QStringLiteral(" OR (") + sameAccount
            + within + QStringLiteral("))");
    }
    switch (view) {
    case AgingView::Summary:
        return sql + QStringLiteral("amtoutstanding <> 0 AND I.AccountID = A.AccountID AND ") + account
            + QStringLiteral("I.InvoiceNum > 0 AND ") + notAging + next
            + QStringLiteral(" GROUP BY I.AccountID, I.UserDefinedAmount2"
                             " ORDER BY I.AccountID, I.UserDefinedAmount2");
    case AgingView::ByInvoice:
        return sql + QStringLiteral("I.AccountID = A.AccountID AND ") + account
            + QStringLiteral("I.InvoiceNum > 0 AND I.AmtOutstanding <> 0 AND ") + notAging + next
            + QStringLiteral(" GROUP BY I.AccountID, I.InvoiceNum ORDER BY I.AccountID, I.InvoiceNum");
    case AgingView::ByOrder:
        // One account also shows its trips whose outstanding column says 0 but whose
        // gross and paid amounts differ.
        return sql + account + QStringLiteral("I.InvoiceNum > 0")
            + (oneAccount ? QString() : QStringLiteral(" AND I.AmtOutstanding <> 0")) + next
            + QStringLiteral(" ORDER BY I.AccountID, I.InvoiceNum, I.OrderNum");
    }
    return sql;
}

QString AgingNamesSQL(const QString& accountBox, const QString& afterAccount, int top)
{
    QString sql = QStringLiteral("SELECT ");
    if (top > 0)
        sql += QStringLiteral("TOP ") + QString::number(top) + u' ';
    sql += QStringLiteral("A.AccountID, A.FirstName, A.LastName FROM Accounts as A WHERE "
                          "A.FirstName <> '~ARAGING~' AND ");
    if (!accountBox.trimmed().isEmpty())
        sql += QStringLiteral("A.AccountID = ") + SqlText(accountBox);
    else
        // The accounts of the open trips, by the open trips' own index: its first column
        // bounded, so that the plan takes it and not the walk of every invoiced trip.
        sql += QStringLiteral("A.AccountID IN (SELECT I.AccountID FROM Invoices as I WHERE I.AccountID > ")
            + SqlText(afterAccount) + QStringLiteral(" AND I.InvoiceNum > 0 AND I.AmtOutstanding <> 0)");
    if (!afterAccount.isNull())
        sql += QStringLiteral(" AND A.AccountID > ") + SqlText(afterAccount);
    return sql + QStringLiteral(" ORDER BY A.AccountID");
}

qint64 AgingCents(const QString& text)
{
    if (const auto cents = money::PlainCents(text.utf16(), text.size()))
        return *cents;
    return money::CentsOf(text);
}

namespace {
// A reply's columns of the invoice date, the gross (the paid amount next) and the invoice:
// the order view's trips have no names.
std::array<int, 3> AgingColumns(AgingView view)
{
    return view == AgingView::ByOrder ? std::array { 2, 3, 5 } : std::array { 4, 5, 7 };
}

// A reply's cell as read, and an amount cell in cents from its bytes: a cell equal to the one
// above it in its column shares that one's text, not decoded again (an account's trips, a
// run of one invoice date).
class AgingCells {
public:
    explicit AgingCells(const QueryResult& table) : m_table(table) {}
    QString text(int row, int column)
    {
        Last& last = m_last[std::size_t(column) % m_last.size()];
        QByteArrayView bytes;
        if (!m_table.Utf8(row, column, bytes))
            return m_table(row, column);
        if (last.column != column || last.bytes != bytes) {
            last.column = column;
            last.bytes = bytes;
            last.text = m_table(row, column);
        }
        return last.text;
    }
    qint64 cents(int row, int column)
    {
        QByteArrayView bytes;
        if (m_table.Utf8(row, column, bytes))
            if (const auto cents = money::PlainCents(bytes.data(), bytes.size()))
                return *cents;
        return AgingCents(m_table(row, column));
    }

private:
    struct Last {
        int column = -1;
        QByteArrayView bytes;
        QString text;
    };
    const QueryResult& m_table;
    std::array<Last, 8> m_last;
};
} // namespace

void AgingNames::add(const QString& account, const QString& firstName, const QString& lastName)
{
    if (m_rising && !m_named.empty() && !(m_named.back().account < account)) {
        m_rising = false;
        for (qsizetype at = 0; at < size(); ++at)
            m_at.insert(m_named[std::size_t(at)].account, at);
    }
    if (!m_rising)
        m_at.insert(account, size());
    m_named.push_back({ account, { firstName, lastName } });
}

void AgingNames::append(const QueryResult& table)
{
    m_named.reserve(m_named.size() + std::size_t(std::max(0, table.Rows())));
    for (int r = 1; r <= table.Rows(); ++r)
        add(table(r, 1), table(r, 2), table(r, 3));
}

const std::pair<QString, QString>* AgingNames::find(const QString& account, qsizetype& next) const
{
    qsizetype at = -1;
    if (m_rising) {
        // The next account, or the same again (its run going on in the next page); else
        // searched, the accounts being in order.
        if (next >= 0 && next < size() && m_named[std::size_t(next)].account == account)
            at = next;
        else if (next > 0 && next <= size() && m_named[std::size_t(next - 1)].account == account)
            at = next - 1;
        else {
            const auto found = std::lower_bound(m_named.cbegin(), m_named.cend(), account,
                [](const Named& named, const QString& id) { return named.account < id; });
            if (found != m_named.cend() && found->account == account)
                at = found - m_named.cbegin();
        }
    } else if (const auto found = m_at.constFind(account); found != m_at.cend()) {
        at = *found;
    }
    if (at < 0)
        return nullptr;
    next = at + 1;
    return &m_named[std::size_t(at)].names;
}

void AppendAgingRows(
    AgingView view, const QueryResult& table, const AgingNames& names, QList<AgingRow>& rows)
{
    const bool byOrder = view == AgingView::ByOrder;
    const auto [date, gross, invoice] = AgingColumns(view);
    AgingCells cells(table);
    // An account's trips come one after the other: its names looked up once for them all.
    QString looked;
    qsizetype next = 0;
    const std::pair<QString, QString>* name = nullptr;
    for (int r = 1; r <= table.Rows(); ++r) {
        // Made in its place: a row moved in is six texts moved and a husk freed, a trip each.
        AgingRow& row = rows.emplace_back();
        row.accountID = cells.text(r, 1);
        if (byOrder) {
            if (r == 1 || !row.accountID.isSharedWith(looked)) {
                looked = row.accountID;
                name = names.find(row.accountID, next);
            }
            if (!name) {
                rows.removeLast();
                continue;
            }
            row.firstName = QString(name->first); // copied in place, as a line's cells
            row.lastName = QString(name->second);
            row.orderNum = table(r, 6);
        } else {
            row.firstName = cells.text(r, 2);
            row.lastName = cells.text(r, 3);
        }
        row.invoiceDate = cells.text(r, date);
        row.gross = cells.cents(r, gross);
        row.paid = cells.cents(r, gross + 1);
        if (view != AgingView::Summary)
            row.invoiceNum = cells.text(r, invoice);
    }
}

namespace {

// Reads the pages statement(rows a page) asks for until one holds fewer rows than asked,
// smaller pages where the service takes fewer rows a reply. take reads a page's rows (and
// makes the next statement start after its last).
// first: the first page's table when it was read already (asked beside another read); one
// that got no answer is asked again here, so the status read after is this read's own (the
// row limit's shrinks the page as a page read here does).
AgingRead ReadAgingPages(int pageRows, const std::function<QString(int)>& statement,
    const std::function<void(const QueryResult&)>& take, std::optional<QueryResult> first = {})
{
    int page = std::max(1, pageRows);
    if (first && first->IsNoAnswer() && !first->IsRowLimit())
        first.reset();
    for (;;) {
        QueryResult table;
        OnlineStatus status = OnlineStatus::Done;
        if (first) {
            table = std::move(*first);
            first.reset();
        } else {
            GetOnlineRecords(gstrCompanyID, statement(page), table);
            status = LastOnlineStatus();
        }
        if (status == OnlineStatus::RowLimit || table.IsRowLimit()) {
            if (page == 1)
                return AgingRead::RowLimit;
            page = std::max(1, page / 4);
            continue;
        }
        if (status != OnlineStatus::Done)
            return AgingRead::Failed;
        if (table.IsNoRows())
            return AgingRead::Done;
        take(table);
        if (table.Rows() < page)
            return AgingRead::Done;
    }
}

} // namespace

AgingRead ReadAgingRows(AgingView view, const QString& accountBox, QList<AgingRow>& rows, int pageRows)
{
    rows.clear();
    // The order view's trips carry no names: an account without a name on file (or the
    // aging's own marker) is left out, as a join with the accounts leaves it.
    AgingNames names;
    const auto [date, gross, invoice] = AgingColumns(view);
    std::optional<QueryResult> firstTrips;
    if (view == AgingView::ByOrder) {
        // The names' first page and the trips' do not depend on each other: asked side by
        // side, the service reads both at once.
        QList<QueryResult> first = GetOnlineRecordsTogether(gstrCompanyID,
            { AgingNamesSQL(accountBox, {}, std::max(1, pageRows)),
                AgingSQL(view, accountBox, nullptr, std::max(1, pageRows)) });
        firstTrips = std::move(first[1]);
        QString after;
        const AgingRead named = ReadAgingPages(
            pageRows, [&](int page) { return AgingNamesSQL(accountBox, after, page); },
            [&](const QueryResult& table) {
                names.append(table);
                after = table(table.Rows(), 1);
            },
            std::move(first[0]));
        if (named != AgingRead::Done)
            return named;
    }
    const bool byOrder = view == AgingView::ByOrder;
    QList<AgingRow> read;
    // Each page starts after the last row of the one before as the service sent it (the
    // order view's rows of an account left out included).
    std::optional<AgingRow> pageEnd;
    const AgingRead done = ReadAgingPages(
        pageRows,
        [&](int page) { return AgingSQL(view, accountBox, pageEnd ? &*pageEnd : nullptr, page); },
        [&](const QueryResult& table) {
            AppendAgingRows(view, table, names, read);
            const int r = table.Rows();
            pageEnd = AgingRow { table(r, 1), {}, {}, table(r, date), 0, 0,
                view == AgingView::Summary ? QString() : table(r, invoice),
                byOrder ? table(r, 6) : QString() };
        },
        std::move(firstTrips));
    if (done != AgingRead::Done)
        return done;
    SortAgingRowsByAccount(read);
    rows = std::move(read);
    return AgingRead::Done;
}

void SortAgingRowsByAccount(QList<AgingRow>& rows)
{
    // The service sorts the IDs as text (1, 10, 2); a clerk looks for 2 before 10. The rows
    // come by account: the runs of one account are sorted, as a stable sort of the rows
    // would order them, and the rows moved once.
    struct Run {
        qsizetype begin, end;
    };
    // Read through a constant list: no check for a copy at each row. The rows of a run
    // share their account's text, as a page's rows are read.
    const QList<AgingRow>& read = rows;
    std::vector<Run> runs;
    for (qsizetype i = 0; i < read.size();) {
        const QString& id = read[i].accountID;
        qsizetype j = i + 1;
        while (j < read.size() && SameText(read[j].accountID, id))
            ++j;
        runs.push_back({ i, j });
        i = j;
    }
    const auto before = [&read](const Run& a, const Run& b) {
        return CompareAccountIds(read[a.begin].accountID, read[b.begin].accountID) < 0;
    };
    if (std::is_sorted(runs.begin(), runs.end(), before))
        return;
    std::stable_sort(runs.begin(), runs.end(), before);
    QList<AgingRow> sorted;
    sorted.reserve(rows.size());
    for (const Run& run : runs)
        for (qsizetype k = run.begin; k < run.end; ++k)
            sorted.push_back(std::move(rows[k]));
    rows = std::move(sorted);
}

QDate AgingDate(const QString& storedDate)
{
    const QString digits = storedDate.trimmed();
    if (digits.size() != 8)
        return {};
    for (QChar c : digits)
        if (!c.isDigit())
            return {};
    return QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

qint32 AgingAge(const QString& storedDate, const QDate& today)
{
    const QDate date = AgingDate(storedDate);
    // Four-digit years keep the difference well inside 32 bits.
    return date.isValid() ? static_cast<qint32>(date.daysTo(today)) : 0;
}

QString AgingDateText(const QString& storedDate, const QString& appDateFormat)
{
    const QDate date = AgingDate(storedDate);
    if (!date.isValid())
        return {};
    return NormalizeDate(DateNumberToText(storedDate.trimmed().toInt()), appDateFormat);
}

int AgingBucket(qint32 age)
{
    if (age < 0 || age > 9999)
        return -1;
    if (age > 120)
        return 4;
    return age == 0 ? 0 : (age - 1) / 30;
}

QString AgingAmountText(qint64 cents)
{
    // "0.00", not ".00": a column of money reads with its zero.
    if (cents <= -kPlainCents || cents >= kPlainCents)
        return money::FormattedWithZero(money::Amount(cents));
    char text[24];
    char* end = text + sizeof text;
    char* at = end;
    qint64 left = cents < 0 ? -cents : cents;
    *--at = char('0' + left % 10);
    left /= 10;
    *--at = char('0' + left % 10);
    left /= 10;
    *--at = '.';
    do {
        *--at = char('0' + left % 10);
        left /= 10;
    } while (left > 0);
    if (cents < 0)
        *--at = '-';
    return QString::fromLatin1(at, end - at);
}

QStringList AgingHeadings(AgingView view)
{
    switch (view) {
    case AgingView::Summary:
        return { "Account ID", "Name", "Gross Amt", "0 - 30 days", "31 - 60 days", "61 - 90 days",
            "91 - 120 days", "Over 120 days", "Amount Open" };
    case AgingView::ByInvoice:
        return { "Account ID", "Name", "Invoice #", "Invoice Date", "Gross Amt", "Amount Open",
            "Days Elapsed", QString() };
    case AgingView::ByOrder:
        return { "Account ID", "Name", "Invoice #", "Trip #", "Invoice Date", "Gross Amt",
            "Amount Open", "Days Elapsed" };
    }
    return {};
}

QList<QStringList> AgingSummaryLines(const QList<AgingRow>& rows, const QDate& today)
{
    QList<QStringList> lines;
    qint64 gross = 0;
    qint64 open = 0;
    std::array<qint64, 5> buckets {};
    bool lastWritten = false;
    auto close = [&](const AgingRow& account) {
        lastWritten = open != 0;
        if (lastWritten) {
            QStringList line { account.accountID, AccountName(account), AgingAmountText(gross) };
            for (qint64 b : buckets)
                line << AgingAmountText(b);
            line << AgingAmountText(open);
            lines << line;
        }
        gross = open = 0;
        buckets.fill(0);
    };
    for (int i = 0; i < rows.size(); ++i) {
        const AgingRow& row = rows[i];
        if (i > 0 && !rows[i - 1].accountID.isEmpty() && rows[i - 1].accountID != row.accountID) {
            close(rows[i - 1]);
        }
        const qint64 rowOpen = row.gross - row.paid;
        gross += row.gross;
        open += rowOpen;
        const int bucket = AgingBucket(AgingAge(row.invoiceDate, today));
        if (bucket >= 0)
            buckets[bucket] += rowOpen;
    }
    if (!rows.isEmpty())
        close(rows.last());
    // The grid appends an empty row after each line but the last account's.
    if (!lastWritten)
        lines << QStringList();
    return lines;
}

QList<QStringList> AgingInvoiceLines(
    const QList<AgingRow>& rows, const QDate& today, const QString& appDateFormat)
{
    QList<QStringList> lines;
    if (rows.isEmpty())
        return { QStringList() };
    qint64 gross = 0;
    qint64 open = 0;
    QString hiddenAbove; // the heading row's hidden column is empty
    AgingDateOf date;
    auto write = [&](const AgingRow& last) {
        date.of(last.invoiceDate, today, appDateFormat);
        QStringList line { last.accountID, AccountName(last), last.invoiceNum, date.text,
            AgingAmountText(gross), AgingAmountText(open), date.age, last.accountID };
        if (last.accountID == hiddenAbove)
            line[0].clear(), line[1].clear();
        hiddenAbove = last.accountID;
        lines << line;
    };
    for (int i = 0; i < rows.size(); ++i) {
        const AgingRow& row = rows[i];
        if (i > 0
            && (row.invoiceNum != rows[i - 1].invoiceNum || row.accountID != rows[i - 1].accountID)) {
            write(rows[i - 1]);
            gross = open = 0;
        }
        gross += row.gross;
        open += row.gross - row.paid;
    }
    // The grid appends no empty row after the last invoice's line.
    write(rows.last());
    return lines;
}

namespace {
// The order view's lines of rows; with Rows non-const, each row's own texts are moved into
// its line (the trip's invoice and order, the account on its first line), not shared.
template <typename Rows>
QList<QStringList> OrderLinesOf(Rows& rows, const QDate& today, const QString& appDateFormat)
{
    constexpr bool take = !std::is_const_v<Rows>;
    const auto given = [](auto& text) -> QString {
        if constexpr (take)
            return std::move(text);
        else
            return text;
    };
    QList<QStringList> lines;
    lines.reserve(rows.size() + 1);
    AgingDateOf date;
    AgingAmountTexts amounts;
    QString above; // the account of the row before, whether it has a line or not
    bool first = true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto& row = rows[i];
        const bool sameAccount = i > 0 && SameText(row.accountID, above);
        if (!row.accountID.isSharedWith(above))
            above = row.accountID;
        const qint64 open = row.gross - row.paid;
        if (open == 0)
            continue;
        const bool blanked = !first && sameAccount;
        first = false;
        date.of(row.invoiceDate, today, appDateFormat);
        // The eight texts put in their places in one list made to size (a list made from
        // braces copies every text again, one appended at a time checks its room each);
        // a trip with nothing paid shows its gross as its open amount: one text for both.
        QStringList& line = lines.emplace_back(8);
        QString* cell = line.data();
        if (!blanked) {
            cell[1] = AccountName(row);
            cell[0] = given(row.accountID);
        }
        cell[2] = given(row.invoiceNum);
        cell[3] = given(row.orderNum);
        // A shared text copied into its place and moved there: Qt's own copy assignment is a
        // call of its library, a line's cells are a quarter of a million.
        cell[4] = QString(date.text);
        cell[5] = QString(amounts.of(row.gross));
        cell[6] = QString(open == row.gross ? cell[5] : amounts.of(open));
        cell[7] = QString(date.age);
    }
    lines << QStringList();
    return lines;
}
} // namespace

QList<QStringList> AgingOrderLines(
    const QList<AgingRow>& rows, const QDate& today, const QString& appDateFormat)
{
    return OrderLinesOf(rows, today, appDateFormat);
}

QList<QStringList> AgingOrderLines(QList<AgingRow>&& rows, const QDate& today, const QString& appDateFormat)
{
    QList<QStringList> lines = OrderLinesOf(rows, today, appDateFormat);
    rows.clear();
    return lines;
}

#pragma once
// The receivables aging report's three views as plain computations over the invoiced
// trips: what each grid row below the headings shows, in whole cents.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QueryResult;

enum class AgingView { Summary, ByInvoice, ByOrder };

// One invoiced trip as the report reads it; in the summary the trips of an account and
// invoice date added up, in the invoice view those of an invoice.
struct AgingRow {
    QString accountID;
    QString firstName;
    QString lastName;
    QString invoiceDate; // the stored yyyymmdd number as text
    qint64 gross = 0; // cents
    qint64 paid = 0; // cents
    QString invoiceNum;
    QString orderNum;
};
// Texts and numbers only: a list of rows grows by moving its bytes, not row by row.
Q_DECLARE_TYPEINFO(AgingRow, Q_RELOCATABLE_TYPE);

// The view's statement; accountBox (the account box's text) restricts it to that account,
// sent as typed, unless it holds only blanks. The summary is added up per account and
// invoice date, the invoice view per invoice; the order view has a row per trip, the trip
// alone (account, invoice date, gross, paid, invoice, order: the names are AgingNamesSQL's).
// With after, the rows that follow that row in the statement's order; top > 0 takes that
// many at most.
QString AgingSQL(
    AgingView view, const QString& accountBox, const AgingRow* after = nullptr, int top = 0);

// The names of the accounts whose trips the order view lists (accountBox: that account
// only), by account; after a non-null afterAccount, those that follow it; top > 0 takes that
// many at most.
QString AgingNamesSQL(const QString& accountBox, const QString& afterAccount = QString(), int top = 0);

// The rows a page of the aging asks for: well below the service's row limit.
inline constexpr int kAgingPageRows = 10000;

// Puts the rows in the natural order of their account IDs (2 before 10, case aside), each
// account's rows in the order read.
void SortAgingRowsByAccount(QList<AgingRow>& rows);

// Reads the view's rows page by page (smaller pages where the service takes fewer rows a
// reply), sorted by SortAgingRowsByAccount; rows stays empty unless every page came.
enum class AgingRead { Done, RowLimit, Failed };
AgingRead ReadAgingRows(AgingView view, const QString& accountBox, QList<AgingRow>& rows,
    int pageRows = kAgingPageRows);

// The names of the accounts the order view's trips take (account: first, last name), as
// AgingNamesSQL's pages read them. The trips come by account in the same order: each run of
// an account finds its names at the next entry, the rest by a search. An account given twice
// takes the names given last.
class AgingNames {
public:
    void add(const QString& account, const QString& firstName, const QString& lastName);
    // Rows 1.. of a page of AgingNamesSQL's reply.
    void append(const QueryResult& table);
    // The names of account, null when it has none; next: where to look first, kept by the
    // caller from one account to the next (0 at the start).
    const std::pair<QString, QString>* find(const QString& account, qsizetype& next) const;
    qsizetype size() const { return qsizetype(m_named.size()); }

private:
    struct Named {
        QString account;
        std::pair<QString, QString> names;
    };
    std::vector<Named> m_named;
    bool m_rising = true; // each account after the one before: none given twice
    QHash<QString, qsizetype> m_at; // every entry, once they are not rising
};

// Appends the rows of one page of the view's reply (rows 1.. of table) to rows, as
// ReadAgingRows reads them; the order view's trips take their account's names from names,
// a trip without any left out.
void AppendAgingRows(
    AgingView view, const QueryResult& table, const AgingNames& names, QList<AgingRow>& rows);

// A reply's amount text in cents, as money::CentsOf reads it ("12.5": 1250).
qint64 AgingCents(const QString& text);

// The invoice date of a stored yyyymmdd text; invalid when it is no real date.
QDate AgingDate(const QString& storedDate);
// Days from the invoice date to today (negative for a later date); 0 without a valid date.
qint32 AgingAge(const QString& storedDate, const QDate& today);
// The invoice date in the application's format; "" without a valid date.
QString AgingDateText(const QString& storedDate, const QString& appDateFormat);
// The summary's bucket of an age: 0 to 4, -1 for none (negative or above 9999 days).
int AgingBucket(qint32 age);
// "#0.00": "0.00", "0.50", "-12.30".
QString AgingAmountText(qint64 cents);

// The heading row, grid columns 1 on (the invoice view's hidden column 8 included, empty).
QStringList AgingHeadings(AgingView view);

// The grid rows below the headings, columns 1 on; an empty list is the empty last row the
// grid keeps after a line (not after the summary's last account nor the last invoice) and
// when no line is written.
QList<QStringList> AgingSummaryLines(const QList<AgingRow>& rows, const QDate& today);
QList<QStringList> AgingInvoiceLines(
    const QList<AgingRow>& rows, const QDate& today, const QString& appDateFormat);
QList<QStringList> AgingOrderLines(
    const QList<AgingRow>& rows, const QDate& today, const QString& appDateFormat);
// The same, the rows' texts moved into the lines rather than shared: rows are left empty.
QList<QStringList> AgingOrderLines(
    QList<AgingRow>&& rows, const QDate& today, const QString& appDateFormat);

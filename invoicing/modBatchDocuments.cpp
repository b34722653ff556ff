/*
 * Writes the documents of a batch of invoices on a thread pool while the window's thread collects
 * them in order. For each unit, start reads the trips of its invoices in as few requests as fit,
 * stages them in one SQLite file, then queues one render job per invoice. takeNext hands the
 * results back in queue order, waiting in an event loop when the next one is not finished. The
 * queue, the counts and the loop pointer belong to the window's thread; a job fills only its own
 * item and posts a wake-up. A staging file lives until its unit's last document is taken.
 */
#include "modBatchDocuments.h"

#include "globals.h"
#include "modAccounts.h"
#include "modBatchInvoices.h"
#include "modInvoiceRender.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <atomic>

namespace {

// A row of the batch read holds the report columns in 1 to 59 and the account's in 60 to 86. Both
// counts must match the statement and the Accounts table, or the account cells shift.
constexpr int kReportColumnCount = 59;
constexpr int kAccountColumnCount = 27;

// The cells of the given rows of a read, columns from..from + count - 1.
QueryResult RowsOf(const QueryResult& read, const QList<int>& rows, int from, int count)
{
    if (rows.isEmpty())
        return QueryResult::NoRows();
    QueryResult part(int(rows.size()), count);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < count; ++c)
            part.SetValue(r + 1, c + 1, read.Value(rows[r], from + c));
    return part;
}

// What each invoice's staged trips still owe, the Balance Due it prints, in cents: the same
// statement the single run reads its staging with, run on the unit's own connection while it
// is open (opened again for each invoice, its schema read each time, it took most of the
// window's thread's share of the documents).
QHash<qint64, qint64> StagedBalancesDue(SqliteDb& db, const QList<BatchInvoiceMade>& invoices)
{
    // An invoice without staged rows gets an entry of 0; one with no positive number gets none. If
    // the statement cannot be prepared the result is empty, and start then leaves the balance due
    // unset.
    QHash<qint64, qint64> due;
    SqliteStatement read(db.handle(), "SELECT AmtOutstanding FROM Invoices WHERE InvoiceNum = ?1");
    if (!read.isValid())
        return due;
    for (const BatchInvoiceMade& m : invoices) {
        if (m.number <= 0)
            continue;
        read.bind(1, qint64(m.number));
        qint64 cents = 0;
        while (read.step() == SQLITE_ROW)
            cents += money::Cents(vb::Val(read.text(0)));
        // The one prepared statement serves each invoice in turn, and SQLite refuses a new binding
        // until it is reset.
        read.reset();
        due.insert(qint64(m.number), cents);
    }
    return due;
}

// The rows of invoices first to last, the numbers halved until each read fits in one reply
// (an invoice alone fits as the single run's read of it does).
bool ReadDocumentRows(InvoiceNumber first, InvoiceNumber last, const DateRange& range,
    QList<QueryResult>& parts, QString* error)
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, BatchDocumentRowsSQL(first, last, range), rows);
    if (LastOnlineStatus() == OnlineStatus::Done && !rows.IsRowLimit()) {
        parts << rows;
        return true;
    }
    if (rows.IsRowLimit() && first < last) {
        // Invoices 100 to 107 split into 100 to 103 and 104 to 107. The lower half is read first,
        // so the parts stay in ascending order. After a failure parts may hold some rows already;
        // start then drops them.
        const InvoiceNumber middle = first + (last - first) / 2;
        return ReadDocumentRows(first, middle, range, parts, error)
            && ReadDocumentRows(middle + 1, last, range, parts, error);
    }
    *error = QStringLiteral("The trips of invoices %1 to %2 could not be read: ")
                 .arg(first)
                 .arg(last)
        + (rows.IsRowLimit() ? MessageText(343) : OnlineFailureReason());
    return false;
}

// The reads' rows one after the other, as one read.
QueryResult Joined(const QList<QueryResult>& parts)
{
    int rows = 0, columns = 0;
    // Parts without rows are passed over both here and in the copy below, so the row count matches
    // what is filled in.
    for (const QueryResult& part : parts)
        if (part.HasRows()) {
            rows += part.Rows();
            columns = std::max(columns, part.Columns());
        }
    if (rows == 0)
        return QueryResult::NoRows();
    if (parts.size() == 1)
        return parts.first();
    QueryResult all(rows, columns);
    int at = 0;
    for (const QueryResult& part : parts)
        for (int r = 1; part.HasRows() && r <= part.Rows(); ++r) {
            ++at;
            for (int c = 1; c <= part.Columns(); ++c)
                all.SetValue(at, c, part.Value(r, c));
        }
    return all;
}

} // namespace

QList<BatchInvoiceMade> InvoicesMadeBy(const QList<BatchAccount>& accounts, const BatchUnit& unit,
    const std::function<qint64(int)>& numberAt)
{
    QList<BatchInvoiceMade> made;
    for (int i = 0; i < unit.count; ++i) {
        // The unit covers a run of count accounts starting at first, while its numbers and lines
        // are counted from 0 within the unit.
        const BatchAccount& a = accounts[unit.first + i];
        // A number from numberAt is taken as it comes, 0 included; without numberAt, a missing or
        // zero number becomes -1 and the account is skipped.
        const qint64 number = numberAt ? numberAt(i)
            : unit.numbers.value(i) > 0 ? qint64(unit.numbers.value(i))
                                        : -1;
        if (!a.known || number < 0)
            continue;
        // An account without an entry in lines gets a default line, whose gross is 0.
        made << BatchInvoiceMade { a.accountId, InvoiceNumber(number), a.current, a.previous,
            unit.lines.value(i).line.gross, AccountCardDisplayOf(a.cardVault, a.cardType),
            a.autoSend };
    }
    return made;
}

QString BatchDocumentRowsSQL(InvoiceNumber first, InvoiceNumber last, const DateRange& range)
{
    // The single run's read (InvoiceSelectSQL) for several numbers at once, the account's
    // whole row beside each trip.
    QString sql = InvoiceSelectSQL(0, QString(), range, QStringLiteral("Statement"));
    // Only the column list of the single run's statement is kept, up to its FROM, so both reads
    // share the same report columns. The second search just confirms that the statement still has
    // the expected form.
    const qsizetype from = sql.indexOf(QStringLiteral(" FROM Invoices I, Accounts A WHERE "));
    const qsizetype where = sql.indexOf(QStringLiteral(" AND I.AccountID = A.AccountID"));
    if (from < 0 || where < 0)
        throw VbError(5, QStringLiteral("The document rows' statement changed."));
    // A.* follows the report columns, which is what the column counts at the top rely on. Every
    // invoice numbered between first and last is read, even one the unit did not make; trips that
    // owe nothing are left out.
    return sql.left(from) + QStringLiteral(", A.* FROM Invoices I, Accounts A WHERE ")
        + DateInRange(range)
        + QStringLiteral(" AND I.AccountID = A.AccountID AND I.AmtOutstanding <> 0 AND "
                         "I.InvoiceNum >= %1 AND I.InvoiceNum <= %2 ORDER BY I.InvoiceNum, Date, "
                         "PickupTime")
              .arg(first)
              .arg(last);
}

// done is atomic and is set last, so once the window's thread sees it true, path and error are
// complete and no lock is needed.
struct BatchDocuments::Item {
    BatchInvoiceMade made;
    InvoiceRunResult result;
    InvoiceRenderJob job;
    std::atomic<bool> done { false };
    QString path, error; // written by the job before done
    std::shared_ptr<Unit> unit;
};

// One staging file shared by the documents of one start call. left is changed only on the window's
// thread, so it is a plain int.
struct BatchDocuments::Unit {
    QString staging;
    int left = 0; // documents not taken yet
};

// What the pool's jobs tell the window's thread: a document is done.
struct BatchDocuments::Shared {
    QTemporaryDir folder { programfolder::Path(QStringLiteral("Temp Files/Batch-XXXXXX")) };
    QThreadPool pool;
    QObject wake; // lives on the window's thread
    QEventLoop* loop = nullptr;
    QList<std::shared_ptr<Item>> queue;
    int units = 0;
};

// The options are read once and shared, so the whole batch is printed with the same settings.
BatchDocuments::BatchDocuments(const InvoiceRunInput& run, const QString& dueText)
    : m_run(run)
    , m_dueText(dueText)
    , m_options(std::make_shared<const InvoiceOptions>(ReadInvoiceOptions()))
{
    // The folder of the staged files is made in Temp Files, which must be there first.
    QDir().mkpath(programfolder::Path(QStringLiteral("Temp Files")));
    m_shared = std::make_unique<Shared>();
    m_shared->pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

BatchDocuments::~BatchDocuments()
{
    // Jobs hold a plain pointer to Shared and post to its wake object, which is destroyed before
    // the pool member is. Waiting here keeps both alive until the last job ends. Staging files of
    // documents never taken go with the temporary folder.
    m_shared->pool.waitForDone();
}

// Counts documents not taken yet, whether or not they are already written.
int BatchDocuments::waiting() const
{
    return int(m_shared->queue.size());
}

QList<InvoiceNumber> BatchDocuments::waitingNumbers() const
{
    QList<InvoiceNumber> numbers;
    for (const auto& item : std::as_const(m_shared->queue))
        numbers << item->made.number;
    return numbers;
}

// Returns an empty text on success. On an error nothing has been queued, because the jobs are
// started only after the read and the staging went through.
QString BatchDocuments::start(const QList<BatchInvoiceMade>& invoices)
{
    if (invoices.isEmpty())
        return {};
    if (!m_shared->folder.isValid())
        return QStringLiteral("The folder for the documents' rows could not be made: ")
            + m_shared->folder.errorString();
    const auto period = m_run.period();
    const DateRange range = InvoiceDateRange(period.fromText, period.toText);
    InvoiceNumber first = invoices.first().number, last = first;
    // The invoices may come in any order, so the bounds of the read are searched for.
    for (const BatchInvoiceMade& m : invoices) {
        first = std::min(first, m.number);
        last = std::max(last, m.number);
    }
    QList<QueryResult> parts;
    QString error;
    if (!ReadDocumentRows(first, last, range, parts, &error))
        return error;
    const QueryResult read = Joined(parts);
    // Each invoice's rows, by its number; each account's row once.
    QHash<qint64, QList<int>> rowsOf;
    QList<int> accountRows;
    QSet<QString> accountsSeen;
    for (int r = 1; read.HasRows() && r <= read.Rows(); ++r) {
        // Column 9 is the invoice number and column 14 the account. The account is compared in
        // upper case, so spellings that differ only in case stage one account row.
        rowsOf[vb::CLng(read.Value(r, 9)).value_or(0)] << r;
        if (const QString id = read.Value(r, 14).toUpper(); !accountsSeen.contains(id)) {
            accountsSeen.insert(id);
            accountRows << r;
        }
    }
    QHash<qint64, qint64> balancesDue;
    auto unit = std::make_shared<Unit>();
    // The counter gives each start call its own file, since jobs of an earlier unit may still be
    // reading theirs.
    unit->staging = m_shared->folder.filePath(QStringLiteral("unit%1.db").arg(++m_shared->units));
    try {
        SqliteDb db;
        // The file is scratch data that is deleted when staging fails, so it goes without journal
        // and disk syncs, and one transaction takes the inserts.
        if (!db.open(unit->staging)
            || !db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN"))
            throw VbError(kStagingSqlError, db.errorText());
        CreateStagingTables(db);
        // The report columns come first in each row: staged as the single run stages them.
        AppendInvoiceRows(read, db);
        QueryResult accounts
            = RowsOf(read, accountRows, kReportColumnCount + 1, kAccountColumnCount);
        AppendAccountRows(accounts, db);
        if (!db.exec("COMMIT"))
            throw VbError(kStagingSqlError, db.errorText());
        // Read on the same connection after the commit; db is gone when the try block ends, before
        // a job opens the file.
        balancesDue = StagedBalancesDue(db, invoices);
    } catch (const VbError& e) {
        QFile::remove(unit->staging);
        return QStringLiteral("The trips could not be copied for the documents: ")
            + e.displayText();
    }

    QList<std::shared_ptr<Item>> items;
    for (const BatchInvoiceMade& m : invoices) {
        auto item = std::make_shared<Item>();
        item->made = m;
        item->unit = unit;
        InvoiceRunResult& result = item->result;
        result.number = m.number;
        result.rows = RowsOf(read, rowsOf.value(m.number), 1, kReportColumnCount);
        result.address = result.rows.IsNoRows() ? QString() : result.rows.Value(1, 12);
        result.format
            = result.rows.IsNoRows() ? 0 : vb::CInt(vb::Val(result.rows.Value(1, 13))).value_or(0);
        // The parameters as the single run gives them (RunInvoiceDocument).
        InvoiceValues values;
        values.kind = QStringLiteral("I");
        values.accountId = m.accountId;
        values.select = InvoiceSelectSQL(m.number, m.accountId, range, QStringLiteral("Invoice"));
        values.fromDate = period.fromNumber;
        values.toDate = period.toNumber;
        // lineCents is the credit line's negative gross: current charges of 200.00 with a line of
        // -5650 show 143.50.
        values.currentCharges = money::Amount(money::Cents(m.current) + m.lineCents);
        values.previousBalance = m.previous;
        values.comments = m_run.comments;
        values.simulate = QStringLiteral("0");
        values.invoiceNumber = m.number;
        values.format = result.format;
        values.dueText = m_dueText;
        values.options = m_options;
        values.cardText = m.cardText;
        // With no entry the field keeps its default rather than being set to 0.
        if (const auto due = balancesDue.constFind(qint64(m.number)); due != balancesDue.cend())
            values.balanceDueCents = *due;
        item->job = InvoiceRenderJobOf(values,
            programfolder::Path(InvoiceTemplateName(values.kind, m.accountId)),
            InvoiceDocumentPath(m.number), unit->staging);
        items << item;
    }
    // Set before the first document can be taken, because takeNext counts it down to decide when
    // the file may go.
    unit->left = int(items.size());
    for (const auto& item : std::as_const(items)) {
        m_shared->queue << item;
        // The job captures the item as a shared pointer, so the item outlives its place in the
        // queue; Shared is held by a plain pointer and relies on the destructor's wait.
        Shared* shared = m_shared.get();
        m_shared->pool.start([item, shared] {
            QString why;
            const QString path = RenderInvoiceJob(item->job, &why);
            item->path = path;
            item->error = why;
            item->done = true;
            // The window's thread is woken if it waits; it reads done, never the loop.
            QMetaObject::invokeMethod(
                &shared->wake,
                [shared] {
                    // Runs on the window's thread, where the pointer is also set and cleared. It
                    // may announce a different document than the one awaited, so takeNext tests
                    // done again.
                    if (shared->loop)
                        shared->loop->quit();
                },
                Qt::QueuedConnection);
        });
    }
    return {};
}

InvoiceRunResult BatchDocuments::takeNext(BatchInvoiceMade* made)
{
    // The queue must not be empty, so callers ask waiting first. Documents come back in the order
    // they were queued, even when a later one finishes earlier.
    const std::shared_ptr<Item> item = m_shared->queue.takeFirst();
    while (!item->done) {
        QEventLoop loop;
        // Set before done is tested again. A job that finishes after that test has its wake-up
        // delivered inside exec, so the wait cannot miss it.
        m_shared->loop = &loop;
        if (!item->done)
            loop.exec();
        // Cleared before the loop object is destroyed, so that a late wake-up finds no loop.
        m_shared->loop = nullptr;
    }
    if (made)
        *made = item->made;
    InvoiceRunResult result = item->result;
    // An empty path is how a render job reports failure. The invoice itself exists by then, so the
    // message keeps its number.
    if (item->path.isEmpty()) {
        result.failure = MadeButNoDocument(result.number,
            QStringLiteral("The document could not be written: ") + item->error);
        result.failureIcon = vbCritical;
    } else {
        result.written = true;
        result.documentPath = item->path;
    }
    // Other jobs of the unit may still be reading the file, so it is removed only with the last
    // document, failed ones included.
    if (--item->unit->left == 0)
        QFile::remove(item->unit->staging);
    return result;
}

/*
 * Builds the document of an existing invoice again and prints saved documents. A rebuild reads the
 * invoice's date span and account, then its balances and trips, copies the trips and the account
 * into the local report file, and renders from there; each step needs the results of earlier ones.
 * Printing looks for a saved file first and rebuilds only when there is none. Failures found here
 * leave as VbError through one helper.
 */
#include "modInvoiceRegenerate.h"

#include "documentformats.h"
#include "globals.h"
#include "modAccountBalances.h"
#include "modAccounts.h"
#include "modAutoSend.h"
#include "modInvoiceRender.h"
#include "modInvoiceRun.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modPrograms.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "printchoice.h"
#include "sqlitedb.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QFileInfo>

namespace {

constexpr int kRegenerateError = 10042;

// Never returns, so code after a failed check may rely on what was checked, such as dereferencing
// the optionals in ReadSpan.
[[noreturn]] void FailRegeneration(const QString& text)
{
    throw VbError(kRegenerateError, text);
}

// The invoice's first and last trip dates and its account.
struct InvoiceSpan {
    // Dates as the numbers the Invoices table holds, not as QDate; they go unchanged into the date
    // range and the report values.
    int first = 0, last = 0;
    QString account;
};

InvoiceSpan ReadSpan(InvoiceNumber invoiceNum)
{
    QueryResult span;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Min([Date]), Max([Date]), Max(AccountID) From Invoices WHERE "
                       "InvoiceNum = %1")
            .arg(invoiceNum),
        span);
    // The status is tested before any value is read, so a failed query is not mistaken for a
    // number that no trip carries.
    if (LastOnlineStatus() != OnlineStatus::Done || span.IsRowLimit())
        FailRegeneration(QStringLiteral("Invoice %1 could not be read: %2")
                             .arg(invoiceNum)
                             .arg(OnlineFailureReason()));
    const std::optional<qint32> first = vb::CLng(span.Value(1, 1));
    const std::optional<qint32> last = vb::CLng(span.Value(1, 2));
    // Min and Max without GROUP BY return one row even when nothing matches, so an unknown number
    // shows as empty values and not as a missing row.
    if (span.Value(1, 1).isEmpty() || !first || !last || span.Value(1, 3).isEmpty())
        FailRegeneration(QStringLiteral("No trip carries invoice number %1.").arg(invoiceNum));
    return { *first, *last, span.Value(1, 3) };
}

// The invoice's rows and the account into the local report copy. No rows (every trip
// paid) empties the local table, so no earlier document's trips show.
void StageRows(const QueryResult& rows, const QString& accountId)
{
    // The handle is shared with the renderer, which reads the staged trips through it; the rows
    // must therefore be staged before the document is rendered.
    if (!gdbInvoice || !gdbInvoice->isOpen())
        FailRegeneration(QStringLiteral("The local report file is not open."));
    SqliteDb& db = *gdbInvoice;
    if (rows.IsNoRows()) {
        CreateStagingTables(db);
        if (!db.exec("DELETE FROM Invoices"))
            FailRegeneration(db.errorText());
    } else {
        MirrorInvoiceRows(rows, db);
    }
    QueryResult account;
    // Replaces the status of the trips query, which the caller has already tested; from here on
    // the status speaks of the account.
    GetAccount(account, accountId);
    if (LastOnlineStatus() != OnlineStatus::Done || account.IsRowLimit() || account.IsNoRows())
        FailRegeneration(QStringLiteral("The account of the invoice could not be read: ")
            + OnlineFailureReason());
    MirrorAccountRows(account, db);
    // The render must not start on a half-filled table, so this waits for the number of rows that
    // were sent. With no rows there is nothing to wait for.
    if (!rows.IsNoRows() && !WaitForStagedRows(db, rows.Rows()))
        FailRegeneration(
            QStringLiteral("The local report file did not take the invoice's trips in time."));
}

// No trip carries a number below 1.
InvoiceNumber CheckedNumber(InvoiceNumber invoiceNum)
{
    if (invoiceNum < 1)
        FailRegeneration(QStringLiteral("%1 is not an invoice number.").arg(invoiceNum));
    return invoiceNum;
}

} // namespace

InvoiceNumber CommandInvoiceNumber(double passed)
{
    const auto number = TypedInvoiceNumber(passed);
    if (!number)
        FailRegeneration(QStringLiteral("%1 is not an invoice number.").arg(vb::CStr(passed)));
    return *number;
}

QString GenerateInvoiceDocument(
    const QString& kind, InvoiceNumber& invoiceNum, const QString& action)
{
    Q_UNUSED(action); // what the caller does next; nothing here depends on it
    if (kind != u"I")
        FailRegeneration(QStringLiteral("Only an invoice's document can be built again."));
    const InvoiceNumber number = CheckedNumber(invoiceNum);
    BusyCursor busy;

    const InvoiceSpan span = ReadSpan(number);
    // The amounts as they stood when the invoice was made: its own trips are its current
    // charges, and the previous balance is that of the account's other invoices.
    bool chargesRead = false, previousRead = false;
    // Success comes back in a separate flag because 0 is a valid amount: an invoice without
    // charges must not look like a failed read.
    const double current = GetInvoiceCharges(number, span.account, &chargesRead);
    const double previous = GetPrevARBeforeInvoice(number, span.last, span.account, &previousRead);
    if (!chargesRead || !previousRead)
        FailRegeneration(
            QStringLiteral("The account's balances could not be read: ") + OnlineFailureReason());
    // This global keeps the account after the function ends, also when a later step raises an
    // error.
    gstrMailAccountID = span.account;

    // The invoice's own trips only: a rebuild stamps nothing.
    QString select = InvoiceSelectSQL(
        number, span.account, DateRange { span.first, span.last }, QStringLiteral("Invoice"));
    // Narrows the run's own select: "WHERE x" becomes "WHERE InvoiceNum = 1234 and x". The
    // replacement applies to each "WHERE " in the text, with the capitals and the blank as
    // written.
    select.replace(
        QStringLiteral("WHERE "), QStringLiteral("WHERE InvoiceNum = %1 and ").arg(number));
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, select, rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit())
        FailRegeneration(rows.IsRowLimit()
                ? MessageText(343)
                : QStringLiteral("The invoice's trips could not be read: ")
                    + OnlineFailureReason());
    // Needed before the render, which also adds up the Balance Due from these staged rows.
    StageRows(rows, span.account);

    QString error;
    const auto report = OpenInvoiceTemplate(kind, span.account, &error);
    if (!report)
        FailRegeneration(error);
    const QString pdf = InvoiceDocumentPath(number);
    // Options, due text, card text and balance due are not set here; where they are empty, the
    // render code reads them from the options, the account and the staged trips.
    InvoiceValues values;
    values.kind = kind;
    values.accountId = span.account;
    values.select = select;
    values.fromDate = span.first;
    values.toDate = span.last;
    values.currentCharges = current;
    values.previousBalance = previous;
    values.comments = QStringLiteral(" ");
    values.simulate = QStringLiteral("0");
    values.invoiceNumber = number;
    // Column 13 of the first trip chooses the output: 1 makes a workbook, other values a PDF.
    // Without rows the format is 0, so a fully paid invoice comes out as a PDF.
    values.format = rows.IsNoRows() ? 0 : vb::CInt(vb::Val(rows.Value(1, 13))).value_or(0);
    // The export lays the workbook out; showing and printing it is the caller's.
    const QString path = RenderInvoiceDocument(*report, values, pdf, &error);
    // An empty path means that the export failed and error holds the reason. A returned path is
    // thus one that the export reported as written.
    if (path.isEmpty())
        FailRegeneration(QStringLiteral("The document of invoice %1 could not be written: %2")
                             .arg(number)
                             .arg(error));
    return path;
}

void PrintSavedInvoice(InvoiceNumber invoiceNum)
{
    const InvoiceNumber number = CheckedNumber(invoiceNum);
    bool answered = false;
    // False has two meanings, told apart by answered: the query failed, or no trip has the number.
    if (!InvoiceNumberExists(number, &answered)) {
        if (!answered)
            FailRegeneration(QStringLiteral("Invoice %1 could not be read: %2")
                                 .arg(number)
                                 .arg(OnlineFailureReason()));
        FailRegeneration(QStringLiteral("No trip carries invoice number %1.").arg(number));
    }
    // Returns true once a file was found and handed to the printer, false when neither file
    // exists; a print failure raises an error. The workbook is looked for first, so it wins when
    // both exist.
    const auto printExisting = [number] {
        const QString pdf = InvoiceDocumentPath(number);
        const QString book = DocumentPathForFormat(pdf, 1);
        if (QFileInfo::exists(book)) {
            const QString why = PrintWorkbook(book, PrintCopies());
            if (!why.isEmpty())
                FailRegeneration(why);
            MsgBox(MessageText(325), vbOKOnly);
            return true;
        }
        if (QFileInfo::exists(pdf)) {
            if (const PdfPrint print = PrintPdfFile(pdf, 1); !print.why.isEmpty())
                FailRegeneration(print.why);
            return true;
        }
        return false;
    };
    if (printExisting())
        return;
    // GenerateInvoiceDocument takes the number by non-const reference, so it gets a copy.
    InvoiceNumber rebuilt = number;
    GenerateInvoiceDocument(QStringLiteral("I"), rebuilt, QStringLiteral("PRINT"));
    // Looks for both files again, because the rebuild may have written either form.
    printExisting();
}

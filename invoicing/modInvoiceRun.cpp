/*
 * Makes one account's invoice or statement and reports the outcome in an InvoiceRunResult instead
 * of showing anything. A real invoice first gets its number, credit line and trip stamp in one
 * write unit; a statement or simulation goes on without a number. RunInvoiceDocument then reads
 * the trips back, copies them and the account into the local report database, and renders the
 * template to a file. It can also be entered directly when number, balances and credit are already
 * known. Runs share gdbInvoice, whose rows are replaced for each document, so staging and
 * rendering of one document must end before the next begins.
 */
#include "modInvoiceRun.h"

#include "documentformats.h"
#include "globals.h"
#include "modAccountBalances.h"
#include "modAccountCredit.h"
#include "modAccounts.h"
#include "modAutoSend.h"
#include "modDateFunctions.h"
#include "modInvoiceFiles.h"
#include "modInvoiceRender.h"
#include "modInvoiceUnit.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "printchoice.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "unitwords.h"
#include "vberror.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The folder is created as a side effect of asking for a path, so it appears even when no document
// is written afterwards. mkpath also succeeds when the folder already exists.
QString InFolder(const char* folder, const QString& name)
{
    const QString dir = programfolder::Path(QLatin1String(folder));
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

// The rows of the document and its account into the local report copy; an empty result
// empties it, so no earlier run's trips show. The reason when it could not be done.
QString StageDocument(const QueryResult& rows, const QString& accountId)
{
    // Must come first: gdbInvoice is dereferenced in both branches below.
    if (!gdbInvoice || !gdbInvoice->isOpen())
        return QStringLiteral("The local report file is not open.");
    try {
        // The tables are created before the DELETE so that it has something to work on even in a
        // new report file.
        if (rows.IsNoRows()) {
            CreateStagingTables(*gdbInvoice);
            if (!gdbInvoice->exec("DELETE FROM Invoices"))
                return gdbInvoice->errorText();
        } else {
            MirrorInvoiceRows(rows, *gdbInvoice);
        }
        QueryResult account;
        // The online status describes the latest request, so it is tested directly after this
        // read. An answer cut off by the row limit counts as a failure too.
        GetAccount(account, accountId);
        if (LastOnlineStatus() != OnlineStatus::Done || account.IsRowLimit())
            return QStringLiteral("The account could not be read for the document: ")
                + OnlineFailureReason();
        MirrorAccountRows(account, *gdbInvoice);
    } catch (const VbError& e) {
        return QStringLiteral("The trips could not be copied for the document: ") + e.displayText();
    }
    return {};
}

// The result is taken by value and handed back, so whatever the run had learned (number, flags,
// rows) survives the failure. written is still false, because it is set only at the very end of a
// successful run.
InvoiceRunResult RunFailed(InvoiceRunResult result, const QString& why, int icon = vbExclamation)
{
    result.failure = why;
    result.failureIcon = icon;
    return result;
}

// The account's current and previous balances of the period; false when either got no answer.
bool ReadBalances(int from, int to, const QString& account, double& current, double& previous)
{
    // The two flags tell a missing answer from a balance that really is zero. The amounts may be
    // used only when this function returns true.
    bool currentRead = false, previousRead = false;
    current = GetCurrAR(from, to, account, &currentRead);
    previous = GetPrevAR(from, to, account, &previousRead);
    return currentRead && previousRead;
}

QString BalancesNotRead()
{
    return QStringLiteral("The account's balances could not be read: ") + OnlineFailureReason();
}

// A default-constructed value means success, which is why MakeInvoice can return {} at its end;
// the number and flags travel in the result it is given.
struct InvoiceMade {
    QString failure; // empty: written
    int icon = vbExclamation;
};

// The number, the credit line and the stamp in one unit, guarded by what was read before it
// (the credit, the open total, the trips counted) and ending with the books' guards: the
// line is never larger than what the invoice holds open, and a failed number leaves no
// line. Another station first: read and measured again, a few times at most. The balances
// are read before it.
InvoiceMade MakeInvoice(const InvoiceRunInput& in, InvoiceRunResult& result, double& current,
    double& previous, CreditResult& credit)
{
    const QString& account = in.accountId;
    const auto [fromText, toText, fromNumber, toNumber] = in.period();
    const DateRange range = InvoiceDateRange(fromText, toText);
    const auto failed = [](const QString& why) { return InvoiceMade { why }; };
    // Each pass measures everything anew and builds a new unit, since the guards compare against
    // what was just read. Passes 0, 1 and 2 may repeat, so at most four units are sent; a guard
    // failing on the fourth falls through to the closing failure text.
    for (int attempt = 0;; ++attempt) {
        credit = MeasureAccountCredit(0, account, fromText, toText);
        if (credit.outcome == CreditOutcome::Failed)
            return failed(credit.error);
        if (!ReadBalances(range.from, range.to, account, current, previous))
            return failed(BalancesNotRead());
        // No number for an invoice without trips: another station may have invoiced them a
        // moment ago.
        const int open = TripsToStamp(account, fromText, toText);
        // Set on every pass, so a retry that finds the trips gone turns it on. A negative count
        // means no answer, and is kept apart from zero.
        result.nothingToInvoice = open == 0;
        if (open < 0)
            return failed(QStringLiteral("The trips to invoice could not be counted: ")
                + OnlineFailureReason());
        if (open == 0)
            return failed(QStringLiteral("Account %1 has no open trip to invoice in this period: "
                                         "no invoice was made.")
                              .arg(account));
        InvoicePlan plan { account, range, open, credit, {} };
        WriteUnit unit;
        QString numberSql;
        int raise = 0;
        if (in.pastNumber) {
            // A past number is written as a literal and the invoice counter is left alone; raise
            // stays 0, which the tests further down rely on.
            numberSql = QString::number(*in.pastNumber);
        } else {
            raise = unit.guard(InvoiceCounterRaiseSQL(1), 1, QStringLiteral("the invoice counter"));
            // The new number is not known until the unit runs, so later statements refer to the
            // counter's result by its index: with raise = 1 the text is "{{1}}". unit.value(raise)
            // reads the same value after the commit.
            numberSql = QStringLiteral("{{%1}}").arg(raise);
        }
        int orderRaise = 0;
        // The trip counter is raised only when there is a credit line to write, so an invoice
        // without credit uses up no order number.
        if (credit.line.gross != 0) {
            orderRaise = unit.guard(TripCounterRaiseSQL(1), 1, QStringLiteral("the trip counter"));
            plan.lineOrderNumSql = QStringLiteral("{{%1}}").arg(orderRaise);
        }
        // The index is kept so that a failure of this very guard can be recognised below as a
        // possible clash over a past number.
        const int stamp
            = AddInvoiceStatements(unit, plan, numberSql, MessageText(228), InvoiceDateNumber());
        const WriteUnit::Outcome outcome = unit.commitOrAsk();
        if (outcome == WriteUnit::Outcome::Done) {
            result.pastNumberUsed = in.pastNumber.has_value();
            // A counter value that is not a whole number gives an empty optional and so 0, which
            // the next test reports.
            const std::optional<qint32> taken
                = in.pastNumber ? std::optional<qint32>(*in.pastNumber) : vb::CLng(unit.value(raise));
            result.number = taken.value_or(0);
            // The unit is already committed here, so this must not lead to a retry: that would
            // make a second invoice.
            if (result.number <= 0)
                return failed(QStringLiteral("The invoice was made, but the service gave back no "
                                             "number for it (\"%1\"). Look at account %2's trips.")
                                  .arg(unit.value(raise), account));
            // Measured credit becomes applied credit only after the commit. Without a line the
            // order number is 0.
            credit.outcome = credit.line.gross != 0 ? CreditOutcome::Applied : CreditOutcome::Nothing;
            credit.orderNum = orderRaise > 0 ? vb::CLng(unit.value(orderRaise)).value_or(0) : 0;
            return {};
        }
        const QString what = in.pastNumber
            ? QStringLiteral("invoice %1 of account %2").arg(*in.pastNumber).arg(account)
            : QStringLiteral("the invoice of account %1").arg(account);
        if (outcome == WriteUnit::Outcome::GuardFailed) {
            // Reading again cannot bring back a missing counter, so this stops at once. The "> 0"
            // tests keep an index of 0, meaning no such statement was added, from being matched.
            if ((raise > 0 && unit.failedGuard() == raise)
                || (orderRaise > 0 && unit.failedGuard() == orderRaise))
                return failed(CounterMissingText(unit.failedGuard() == raise)
                    + QStringLiteral(" No invoice was made and nothing was written."));
            if (in.pastNumber && unit.failedGuard() == stamp) {
                bool answered = false;
                // Both conditions are needed: a question that got no answer must not pass for
                // "taken", and goes on to the retry instead.
                if (InvoiceNumberOnOtherAccount(*in.pastNumber, account, &answered) && answered) {
                    // The number is filled in although nothing was written, to tell which one was
                    // refused. Callers must look at numberReleased before treating it as this
                    // invoice's.
                    result.number = *in.pastNumber;
                    result.pastNumberTaken = true;
                    result.numberReleased = true;
                    return failed(
                        QStringLiteral("Invoice number %1 is on another account's invoice already "
                                       "(taken on another station a moment ago): no invoice was "
                                       "made. Choose another past number, or none.")
                            .arg(*in.pastNumber));
                }
            }
            // Another station changed what was read: read and measure again.
            if (attempt < 3)
                continue;
        }
        // Whether the invoice exists is unknown here, so there is no retry, which could invoice
        // the trips twice; the clerk is told how to find out.
        if (outcome == WriteUnit::Outcome::NoAnswer)
            return { UnitOutcomeText(unit, what, QStringLiteral("made"),
                         QStringLiteral("Once the service answers, look at account %1's trips: if "
                                        "they carry an invoice number, make its document with "
                                        "Re-print Invoice; if not, create the invoice again.")
                             .arg(account)),
                vbCritical };
        return failed(UnitOutcomeText(unit, what, QStringLiteral("made")));
    }
}

} // namespace

QString MadeButNoDocument(InvoiceNumber number, const QString& why)
{
    if (number <= 0)
        return why;
    // why is inserted last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Invoice %1 was made (its trips carry the number), but its document "
                          "was not: %2\n\nMake the document again with Re-print Invoice.")
        .arg(number)
        .arg(why);
}

// The name depends on the number alone, so a re-print of invoice 1042 goes to the same file,
// ending in " #1042.pdf".
QString InvoiceDocumentPath(InvoiceNumber invoiceNum)
{
    return InFolder("Saved Invoices",
        MessageText(231) + QStringLiteral(" #") + QString::number(invoiceNum)
            + QStringLiteral(".pdf"));
}

QString StatementDocumentPath(const QString& accountId, const QDate& today, quint32 ticks)
{
    // Month and day are not padded: 5 March 2024 with ticks 81234 ends in " 2024-3-5-81234.pdf".
    // The ticks keep statements made on the same day apart.
    return InFolder("Saved Statements",
        MessageText(232) + QStringLiteral(" #") + SafeAccountPart(accountId)
            + QStringLiteral(" %1-%2-%3-%4.pdf")
                  .arg(today.year())
                  .arg(today.month())
                  .arg(today.day())
                  .arg(ticks));
}

QString SimulationDocumentPath(const QDateTime& now, quint32 ticks)
{
    QString stamp = QLocale::system().toString(now.date(), QLocale::ShortFormat) + u' '
        + now.time().toString(QStringLiteral("HH:mm:ss"));
    // Slashes would be read as folders and colons are not allowed in Windows file names. "3/5/24
    // 14:07:09" becomes "3524 140709".
    stamp.remove(u'/');
    stamp.remove(u':');
    return InFolder("Temp Files", QStringLiteral("TMP") + stamp + QString::number(ticks) + ".pdf");
}

QString UploadDocumentName(InvoiceNumber number, int format)
{
    // mid(1) drops the extension's own dot, since one has just been added.
    return MessageText(231) + QStringLiteral(" #") + QString::number(number) + u'.'
        + (format == 1 ? QString::fromLatin1(kSpreadsheetExtension).mid(1) : QStringLiteral("pdf"));
}

int PrintCopies()
{
    // Halves go to the even number: "2.5" gives 2 and "3.5" gives 4. A value that CInt cannot hold
    // gives 0, for which PrintWorkbook prints nothing.
    return vb::CInt(vb::RoundHalfEven(vb::Val(option::NumPagesPrint()))).value_or(0);
}

quint32 TickCount()
{
    QElapsedTimer clock;
    clock.start();
    // The cast wraps after 2^32 milliseconds, about 49.7 days, so the count suits telling file
    // names apart, not measuring long spans.
    return quint32(clock.msecsSinceReference());
}

QString PrintWorkbook(const QString& path, int copies, const PrintTarget* target)
{
    // No copies is a success with nothing to do, decided before LibreOffice is looked for.
    if (copies <= 0)
        return {};
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return QStringLiteral("LibreOffice (soffice) is not installed: the workbook cannot be "
                              "printed.");
    // The folder and the PDF in it are deleted when this function returns, so printing must no
    // longer need the file by then.
    QTemporaryDir out;
    QProcess convert;
    convert.start(office,
        { QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
            QStringLiteral("--outdir"), out.path(), path });
    // Blocks the calling thread for up to two minutes. A program that could not be started ends
    // here as well.
    if (!convert.waitForFinished(120000) || convert.exitCode() != 0) {
        convert.kill();
        return QStringLiteral("LibreOffice could not make a PDF of %1.").arg(path);
    }
    // LibreOffice names its output after the input file; completeBaseName removes only the last
    // suffix, so "a.b.xlsx" is looked for as "a.b.pdf".
    const QString pdf = out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf))
        return QStringLiteral("LibreOffice could not make a PDF of %1.").arg(path);
    return (target ? PrintPdfFileTo(pdf, copies, *target) : PrintPdfFile(pdf, copies)).why;
}

// The numbers are made from the texts after the defaults are filled in, so both forms describe the
// same period. Texts are month/day/year.
InvoiceRunInput::Period InvoiceRunInput::period() const
{
    Period p;
    p.fromText = fromText.isEmpty() ? QStringLiteral("01/01/1900") : fromText;
    p.toText = toText.isEmpty() ? QStringLiteral("12/31/9999") : toText;
    p.fromNumber = DateTextToNumber(p.fromText);
    p.toNumber = DateTextToNumber(p.toText);
    return p;
}

InvoiceRunResult RunInvoiceOrStatement(const InvoiceRunInput& in)
{
    InvoiceRunResult result;
    const bool invoice = in.kind == u"I";
    const QString& account = in.accountId;

    // 3. The period.
    const auto [fromText, toText, fromNumber, toNumber] = in.period();

    // 4. Balances, credit and the number.
    double current = 0, previous = 0;
    CreditResult credit;
    if (invoice) {
        if (in.simulate) {
            // A simulation takes no number and stamps no trips; its credit line exists only in
            // this result until it is staged for the document.
            credit = ApplyAccountCredit(0, account, fromText, toText, true);
            if (credit.outcome == CreditOutcome::Failed)
                return RunFailed(result, credit.error);
            if (!ReadBalances(fromNumber, toNumber, account, current, previous))
                return RunFailed(result, BalancesNotRead());
        } else {
            // The only path that takes a number. Balances and credit come back through the
            // references, as read in the pass that was committed.
            const InvoiceMade made = MakeInvoice(in, result, current, previous, credit);
            if (!made.failure.isEmpty())
                return RunFailed(result, made.failure, made.icon);
        }
    }
    return RunInvoiceDocument(in, std::move(result), current, previous, credit);
}

// The credit line is added in whole cents to avoid rounding drift: charges of 120.00 and a line of
// -2000 cents give 10000, that is 100.00. Callers must therefore not add it beforehand.
InvoiceRunResult RunInvoiceDocument(const InvoiceRunInput& in, InvoiceRunResult result,
    double current, double previous, const CreditResult& credit)
{
    // The total includes the line the document lists.
    current = money::Amount(money::Cents(current) + credit.line.gross);
    const bool invoice = in.kind == u"I";
    const QString& account = in.accountId;
    const auto [fromText, toText, fromNumber, toNumber] = in.period();
    const InvoiceNumber number = result.number;

    // 5, 6.
    gstrMailAccountID = account;

    // 7, 8. The document's rows as the database now holds them.
    const QString select = InvoiceSelectSQL(number, account, InvoiceDateRange(fromText, toText),
        invoice ? QStringLiteral("Invoice") : QStringLiteral("Statement"));
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, select, rows);
    // A result cut off at the row limit would give a document with trips missing, so it stops the
    // run with its own message.
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit())
        return RunFailed(result,
            MadeButNoDocument(number,
                rows.IsRowLimit()
                    ? MessageText(343)
                    : QStringLiteral("The trips could not be read: ") + OnlineFailureReason()));
    // Kept before staging, so a run that fails later still hands its trips to the caller.
    result.rows = rows;
    if (const QString why = StageDocument(rows, account); !why.isEmpty())
        return RunFailed(result, MadeButNoDocument(number, why));
    // A simulated line is not in the database and so not among the rows read. It has to be added
    // after StageDocument, which replaces the staged trips.
    if (credit.outcome == CreditOutcome::Simulated) {
        try {
            StageCreditLine(*gdbInvoice, credit.row);
        } catch (const VbError& e) {
            return RunFailed(result, e.displayText());
        }
    }
    QString path = invoice ? InvoiceDocumentPath(number)
                           : StatementDocumentPath(account, Today(), TickCount());
    // 9. A simulation writes a throw-away file.
    if (in.simulate)
        path = SimulationDocumentPath(Now(), TickCount());

    // 10. The account's e-mail and document format.
    result.address = rows.IsNoRows() ? QString() : rows.Value(1, 12);
    // Address and format are taken from the first trip's row; without trips there is no address
    // and the format is PDF.
    result.format = rows.IsNoRows() ? 0 : vb::CInt(vb::Val(rows.Value(1, 13))).value_or(0);

    // 11. Render. A simulation prints the number the window shows.
    QString error;
    const auto report = OpenInvoiceTemplate(in.kind, account, &error);
    if (!report)
        return RunFailed(result, MadeButNoDocument(number, error), vbCritical);
    // The values a batch reads beforehand stay unset here, so due date, card text and options are
    // read while rendering, and Balance Due falls back to the current charges.
    InvoiceValues values;
    values.kind = in.kind;
    values.accountId = account;
    values.select = select;
    values.fromDate = fromNumber;
    values.toDate = toNumber;
    values.currentCharges = current;
    values.previousBalance = previous;
    values.comments = in.comments;
    values.simulate = in.simulate ? QStringLiteral("1") : QStringLiteral("0");
    values.invoiceNumber = number > 0 ? number : in.shownNumber;
    values.format = result.format;
    // The returned path replaces the requested one, because a spreadsheet is written under another
    // extension.
    path = RenderInvoiceDocument(*report, values, path, &error);
    if (path.isEmpty())
        return RunFailed(result,
            MadeButNoDocument(number, QStringLiteral("The document could not be written: ") + error),
            vbCritical);
    result.written = true;
    result.documentPath = path;
    return result;
}

// A server setting of spaces alone counts as none. A failed upload changes nothing in the result:
// the document stays written and only the reason is returned.
QString UploadRunDocument(const InvoiceRunInput& in, const InvoiceRunResult& result)
{
    // 16.
    if (!result.written || in.simulate || vb::LTrim(option::FtpServer()).isEmpty())
        return {};
    // A statement keeps its own name: under an invoice's number every statement of the
    // account would replace the last one as "Invoice #.pdf".
    const QString remote = in.kind == u"I" ? UploadDocumentName(result.number, result.format)
                                           : QFileInfo(result.documentPath).fileName();
    const QString why = FtpUploadInvoice(result.documentPath, remote, in.accountId);
    return why.isEmpty() ? QString() : QStringLiteral("The document was not uploaded: ") + why;
}

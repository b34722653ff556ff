#include "modInvoiceBatch.h"

#include "TextFileViewer.h"
#include "frmSendToPrinter.h"
#include "globals.h"
#include "modAccounts.h"
#include "modBatchDocuments.h"
#include "modBatchInvoices.h"
#include "modBatchLostUnit.h"
#include "modInvoiceRender.h"
#include "printchoice.h"
#include "modInvoiceRun.h"
#include "modInvoicing.h"
#include "modMailLog.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "programfolder.h"
#include "textfile.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProgressDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kBatchError = 10043;

[[noreturn]] void FailBatch(const QString& text)
{
    throw VbError(kBatchError, text);
}

// "Group" for the life of a batch, whatever ends it.
struct GroupMode {
    GroupMode() { gstrGroupMode = QStringLiteral("Group"); }
    ~GroupMode() { gstrGroupMode.clear(); }
    GroupMode(const GroupMode&) = delete;
    GroupMode& operator=(const GroupMode&) = delete;
};

// The log, written line by line so that it holds what was done when a batch stops.
class BatchLog {
public:
    explicit BatchLog(const QString& name) : m_file(programfolder::Path(name))
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            FailBatch(
                QStringLiteral("%1 could not be written: %2").arg(name, m_file.errorString()));
    }
    void Line(const QString& text = {})
    {
        m_file.write(textfile::Encode(text + QStringLiteral("\r\n")));
        m_file.flush();
    }
    void Close() { m_file.close(); }
    QString path() const { return m_file.fileName(); }

private:
    QFile m_file;
};

void WriteHeading(BatchLog& log, const QString& fromText, const QString& toText)
{
    log.Line();
    log.Line(BatchPeriodLine(fromText, toText));
    log.Line();
}

QueryResult ReadBatchRows(const QString& sql, const QString& what)
{
    QueryResult table;
    if (QString error; !ReadBatchInto(sql, table, what, &error))
        FailBatch(error);
    return table;
}

QueryResult ReadAccount(const QString& accountId)
{
    QueryResult account;
    GetAccount(account, accountId);
    if (LastOnlineStatus() != OnlineStatus::Done || account.IsRowLimit())
        FailBatch(QStringLiteral("Account %1 could not be read: %2")
                      .arg(accountId, OnlineFailureReason()));
    return account;
}

using RunHandled = std::function<void(const QString&, bool, const InvoiceRunResult&)>;

QString AccountLineOf(const BatchAccount& a)
{
    return a.accountId + QStringLiteral(" - ") + AccountPrintedName(a.firstName, a.lastName);
}

// The progress of the month's batch, with Stop; shown once the batch passes a second.
class BatchProgress {
public:
    BatchProgress(int total, QWidget* parent)
        : m_dialog(QStringLiteral("Creating the invoices of %1 accounts...").arg(total),
            QStringLiteral("Stop"), 0, total, parent)
    {
        m_dialog.setObjectName(QStringLiteral("batchProgress"));
        m_dialog.setWindowTitle(MessageText(218));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(1000);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    void advance()
    {
        m_dialog.setValue(++m_done);
        QCoreApplication::processEvents();
    }
    // A Stop: no unit is sent after it; the documents of the invoices made are finished.
    bool stopped()
    {
        if (m_dialog.wasCanceled() && !m_told) {
            m_told = true;
            m_dialog.setLabelText(QStringLiteral("Stopping: the documents of the invoices made "
                                                 "are being finished..."));
            // Taken: nothing is left to stop.
            m_dialog.setCancelButton(nullptr);
        }
        return m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    int m_done = 0;
    bool m_told = false;
};

// What one document of the batch leaves to the batch: shown, logged, delivered.
using DocumentHandled = std::function<void(const BatchInvoiceMade&, const InvoiceRunResult&)>;

// Takes the next count documents (all by default) from docs in order and hands them on;
// waits for each. A failure of one: the invoices after it not delivered yet are named.
void TakeDocuments(
    BatchDocuments& docs, const DocumentHandled& handled, BatchProgress* progress, int count = -1)
{
    for (; docs.waiting() > 0 && count != 0; --count) {
        BatchInvoiceMade made;
        const InvoiceRunResult result = docs.takeNext(&made);
        try {
            handled(made, result);
        } catch (const VbError& e) {
            QStringList left;
            for (const InvoiceNumber number : docs.waitingNumbers())
                left << QString::number(number);
            if (left.isEmpty())
                throw;
            FailBatch(e.description()
                + QStringLiteral(" Invoices %1 were made with it, without their documents "
                                 "printed, mailed or uploaded: Re-print Invoice makes them.")
                      .arg(left.join(QStringLiteral(", "))));
        }
        if (progress) {
            progress->advance();
            progress->stopped();
        }
    }
}

// The unit whose answer was lost, kept so that the next batch asks about it: each invoice
// by its place after the first number, with the credit line as planned.
void RememberUnanswered(const QList<BatchAccount>& accounts, const BatchUnit& unit,
    const InvoiceRunInput& run)
{
    const LostBatchUnit lost { gstrCompanyID, unit.unitId, unit.raiseStatement, run.fromText,
        run.toText, run.comments,
        InvoicesMadeBy(accounts, unit, [&unit](int i) { return qint64(unit.offsets.value(i, -1)); }) };
    if (!RememberLostBatchUnit(lost))
        FailBatch(unit.failure
            + QStringLiteral(" (What to ask the service could not be kept in %1.)")
                  .arg(LostBatchUnitPath(gstrCompanyID)));
}

// The invoices of every open account of the period, their reads gathered for the batch and
// written several invoices a unit. Each unit's documents are made from the rows read once
// for the unit, on every core, while the next unit is written, and taken back in account
// order as they come. A Stop is taken between documents: no unit is sent after it (the one
// sent already is finished), and every invoice made gets its document. Another station's change met by a unit: its accounts are run one by one,
// each measured again. A unit without an answer is kept to be asked about (the next batch
// does). False when no account has open trips.
bool RunGatheredInvoices(InvoiceRunInput& run, const QString& dueText, BatchLog& log,
    const RunHandled& handled, bool& stopped, bool& autoEmail, const InvoiceBatchInput& input,
    QWidget* parent)
{
    const InvoiceRunInput::Period period = run.period();
    const DateRange range = InvoiceDateRange(period.fromText, period.toText);
    QString error;
    const QList<BatchAccount> accounts = ReadBatchAccounts(range, &error);
    if (!error.isEmpty())
        FailBatch(error);
    if (accounts.isEmpty())
        return false;
    QHash<QString, const BatchAccount*> byId;
    for (const BatchAccount& a : accounts)
        byId.insert(a.accountId, &a);
    BatchProgress progress(int(accounts.size()), parent);
    // An account's line in the log and its run set up; trips of an account that no longer
    // exists are told in the log, not run.
    const auto startAccount = [&](const BatchAccount& a) {
        if (!a.known) {
            log.Line(a.accountId + QStringLiteral(" - (no such account; not done)"));
            return false;
        }
        autoEmail = input.delivery.email || a.autoSend;
        log.Line(AccountLineOf(a));
        run.accountId = a.accountId;
        return true;
    };
    const DocumentHandled document = [&](const BatchInvoiceMade& made,
                                         const InvoiceRunResult& result) {
        startAccount(*byId.value(made.accountId));
        handled(made.accountId, autoEmail, result);
    };
    BatchDocuments docs(run, dueText);
    // A unit's accounts in order: each invoice's document as it comes, the accounts without
    // one (nothing left to stamp, or no such account) in their place.
    const auto finish = [&](const BatchUnit& unit) {
        for (int i = 0; i < unit.count; ++i) {
            const BatchAccount& a = accounts[unit.first + i];
            if (a.known && unit.numbers[i] > 0) {
                TakeDocuments(docs, document, &progress, 1);
                continue;
            }
            if (startAccount(a)) {
                InvoiceRunResult nothing;
                nothing.nothingToInvoice = true;
                handled(a.accountId, autoEmail, nothing);
            }
            progress.advance();
        }
    };
    // The unit whose documents are being made while the next one is written.
    std::optional<BatchUnit> making;
    const auto finishMaking = [&] {
        if (making)
            finish(*std::exchange(making, std::nullopt));
    };
    BatchUnitWriter writer(accounts, range);
    for (int at = 0; at < accounts.size();) {
        if (progress.stopped()) {
            stopped = true;
            break;
        }
        const BatchUnit unit = writer.write(at);
        if (unit.outcome == WriteUnit::Outcome::GuardFailed && unit.count > 0
            && !unit.counterMissing) {
            finishMaking();
            for (int i = at; i < at + unit.count; ++i) {
                const BatchAccount& a = accounts[i];
                if (startAccount(a))
                    handled(a.accountId, autoEmail, RunInvoiceOrStatement(run));
                progress.advance();
            }
            at += unit.count;
            continue;
        }
        if (unit.outcome != WriteUnit::Outcome::Done) {
            finishMaking();
            if (unit.outcome == WriteUnit::Outcome::NoAnswer)
                RememberUnanswered(accounts, unit, run);
            FailBatch(unit.failure);
        }
        const QList<BatchInvoiceMade> made = InvoicesMadeBy(accounts, unit);
        if (const QString why = docs.start(made); !why.isEmpty()) {
            finishMaking();
            QStringList numbers;
            for (const BatchInvoiceMade& m : made)
                numbers << QString::number(m.number);
            FailBatch(why
                + QStringLiteral(" Invoices %1 were made, without their documents: Re-print "
                                 "Invoice makes them.")
                      .arg(numbers.join(QStringLiteral(", "))));
        }
        finishMaking();
        making = unit;
        at += unit.count;
    }
    finishMaking();
    return true;
}

// The invoices of a unit whose answer an earlier batch lost, once the service answers:
// named and given their documents before anything else; a unit that was not written is
// forgotten (its accounts are still open). The numbers handed on, in order.
QStringList FinishUnansweredUnit(const QString& dueText, const RunHandled& handled,
    const InvoiceBatchInput& input, BatchLog& log)
{
    std::optional<LostBatchUnit> lost = LostBatchUnitOf(gstrCompanyID);
    if (!lost)
        return {};
    switch (AskLostBatchUnit(*lost)) {
    case WriteUnit::Outcome::Done:
        break;
    case WriteUnit::Outcome::NotApplied:
        ForgetLostBatchUnit(gstrCompanyID);
        return {};
    default:
        FailBatch(QStringLiteral("The data service does not answer yet about the invoices an "
                                 "earlier batch sent without an answer (%1): nothing was done. "
                                 "Run the batch again once the service answers.")
                      .arg(OnlineFailureReason()));
    }
    InvoiceRunInput run = input.run;
    run.kind = QStringLiteral("I");
    run.fromText = lost->fromText;
    run.toText = lost->toText;
    run.comments = lost->comments;
    log.Line(QStringLiteral("Made by an earlier batch whose answer was lost (period %1 to %2), "
                            "their documents made now:")
                 .arg(lost->fromText, lost->toText));
    QStringList numbers;
    BatchDocuments docs(run, dueText);
    if (const QString why = docs.start(lost->invoices); !why.isEmpty())
        FailBatch(why);
    TakeDocuments(docs,
        [&](const BatchInvoiceMade& made, const InvoiceRunResult& result) {
            log.Line(made.accountId);
            numbers << QString::number(made.number);
            handled(made.accountId, input.delivery.email || made.autoSend, result);
        },
        nullptr);
    ForgetLostBatchUnit(gstrCompanyID);
    log.Line();
    return numbers;
}

} // namespace

QString BatchPeriodLine(const QString& fromText, const QString& toText)
{
    return MessageText(216) + u' ' + fromText + QStringLiteral("  ") + MessageText(171)
        + QStringLiteral("  ") + toText;
}

QString BatchAccountLine(const QueryResult& account)
{
    return account.Value(1, 1) + QStringLiteral(" - ")
        + AccountPrintedName(account.Value(1, 3), account.Value(1, 2));
}

void RunInvoiceBatch(const QString& kind, const InvoiceBatchInput& input, QWidget* parent,
    const BatchRunShown& shown)
{
    const bool invoices = kind == u"I";
    InvoiceRunInput run = input.run;
    run.kind = kind;
    // The closing box follows Auto Email as the last account handled left it.
    bool autoEmail = input.delivery.email;
    QStringList done, skipped, notMailed;
    QString viewerPath;
    bool stopped = false;
    try {
        GroupMode group;
        const QString sql = invoices ? AccountsWithOpenOrdersSQL(run.fromText, run.toText)
                                     : AccountsWithActivitySQL(run.fromText, run.toText);
        QFile::remove(programfolder::Path(kUserSmtpLog));
        BatchLog log(invoices ? kOpenOrdersLog : kActivityLog);
        WriteHeading(log, run.fromText, run.toText);
        QString error;
        if (!PrepareReportLabels(gstrLanguage,
                invoices ? QStringLiteral("RPT_Invoice") : QStringLiteral("RPT_Statement"), &error))
            FailBatch(error);
        // The printer is chosen once for the whole batch; none chosen, the documents are
        // saved only.
        InvoiceDelivery batchDelivery = input.delivery;
        if (batchDelivery.print) {
            batchDelivery.printer = ChoosePrintTarget(parent);
            switch (batchDelivery.printer->choice) {
            case PrinterChoice::NoDialog:
                MsgBox(NoPrinterText()
                        + QStringLiteral(" The documents of this batch are saved, not printed."),
                    vbOKOnly | vbExclamation, MessageText(21));
                [[fallthrough]];
            case PrinterChoice::Cancelled:
                batchDelivery.print = false;
                log.Line(QStringLiteral("(No printer chosen: the documents are saved, not "
                                        "printed.)"));
                log.Line();
                break;
            case PrinterChoice::Default:
            case PrinterChoice::Chosen:
                break;
            }
        }
        // What came of one account's run: shown, logged, delivered and uploaded; false when
        // the batch must stop there.
        const auto handled = [&](const QString& id, bool mail, const InvoiceRunResult& result) {
            if (shown)
                shown(id, mail, result);
            if (!input.pastNumberMissing && !result.written && result.nothingToInvoice) {
                // Invoiced on another station a moment ago: nothing is lost by going on.
                log.Line(QStringLiteral("    (nothing left to invoice; skipped)"));
                skipped << id;
                return;
            }
            if (input.pastNumberMissing)
                MsgBox(MessageText(227), vbOKOnly | vbCritical, MessageText(21));
            else if (!result.written)
                MsgBox(result.failure, vbOKOnly | result.failureIcon, MessageText(21));
            if (!result.written)
                FailBatch(QStringLiteral("The document of account %1 was not made.").arg(id));
            // The past number is one invoice's: the accounts after take new ones.
            if (result.pastNumberUsed)
                run.pastNumber.reset();
            InvoiceDelivery delivery = batchDelivery;
            delivery.email = mail;
            if (invoices)
                log.Line(QStringLiteral("    invoice %1").arg(result.number));
            const MailDelivery sent = DeliverRunDocument(run, result, delivery, parent);
            if (!sent.note.isEmpty()) {
                log.Line(QStringLiteral("    ") + sent.note);
                if (!sent.note.startsWith(QLatin1String("e-mailed")))
                    notMailed << id + QStringLiteral(": ") + sent.note;
            }
            if (const QString why = UploadRunDocument(run, result); !why.isEmpty())
                log.Line(QStringLiteral("    ") + why);
            done << id;
        };
        bool none = false;
        QStringList recovered;
        if (invoices && !run.simulate && !run.pastNumber && !input.pastNumberMissing) {
            // The terms' due date, once for the batch.
            const QString dueText = InvoiceDueText();
            recovered = FinishUnansweredUnit(dueText, handled, input, log);
            none = !RunGatheredInvoices(
                       run, dueText, log, handled, stopped, autoEmail, input, parent)
                && recovered.isEmpty();
        } else {
            const QueryResult list = ReadBatchRows(sql, QStringLiteral("The accounts of the period"));
            none = list.IsNoRows();
            for (int r = 1; !none && r <= list.Rows(); ++r) {
                const QString id = list.Value(r, 1);
                if (invoices && id.isEmpty())
                    continue;
                const QueryResult account = ReadAccount(id);
                if (account.IsNoRows()) {
                    // Trips of an account that no longer exists: told in the log, not run.
                    log.Line(id + QStringLiteral(" - (no such account; not done)"));
                    continue;
                }
                // Ticked in the window, Auto Email mails every account's document; unticked,
                // those of the accounts set to receive them.
                autoEmail = input.delivery.email
                    || vb::CInt(vb::Val(account.Value(1, 24))).value_or(0) == 1;
                log.Line(BatchAccountLine(account));
                run.accountId = id;
                InvoiceRunResult result;
                if (!input.pastNumberMissing)
                    result = RunInvoiceOrStatement(run);
                handled(id, autoEmail, result);
            }
        }
        if (none) {
            const QString text = MessageText(invoices ? 226 : 220);
            log.Line(text);
            MsgBox(text, vbOKOnly | vbInformation);
        } else {
            QString summary;
            if (stopped) {
                const QString line = QStringLiteral("Stopped: %1 invoices were made, each whole "
                                                    "with its document; the accounts after them "
                                                    "are still open.")
                                         .arg(done.size() - recovered.size());
                log.Line(line);
                summary += QStringLiteral("\n\n") + line;
            }
            if (!recovered.isEmpty()) {
                const QString line = QStringLiteral("Made by an earlier batch whose answer was "
                                                    "lost, their documents made now: invoices %1.")
                                         .arg(recovered.join(QStringLiteral(", ")));
                log.Line(line);
                summary += QStringLiteral("\n\n") + line;
            }
            if (!skipped.isEmpty()) {
                const QString line = QStringLiteral("Skipped, nothing left to invoice (invoiced "
                                                    "on another station meanwhile): %1")
                                         .arg(skipped.join(QStringLiteral(", ")));
                log.Line();
                log.Line(line);
                summary += QStringLiteral("\n\n") + line;
            }
            if (!notMailed.isEmpty()) {
                log.Line();
                log.Line(QStringLiteral("Not e-mailed:"));
                for (const QString& line : std::as_const(notMailed))
                    log.Line(QStringLiteral("    ") + line);
                summary += QStringLiteral("\n\nNot e-mailed:\n") + notMailed.join(u'\n');
            }
            // A batch stopped is not done: its box opens with the Stop.
            const int doneMessage = invoices ? (autoEmail ? 224 : 225) : (autoEmail ? 217 : 219);
            MsgBox(stopped ? summary.mid(2) : MessageText(doneMessage) + summary,
                vbOKOnly | vbInformation, MessageText(218));
            if (autoEmail)
                ShowWindow(QStringLiteral("frmUserSMTPLog"), ShowMode::Modal);
        }
        log.Close();
        viewerPath = log.path();
    } catch (const std::exception& e) {
        const auto* vb = dynamic_cast<const VbError*>(&e);
        const QString reason = vb ? vb->description() : QString::fromUtf8(e.what());
        const QString before = done.isEmpty() ? QStringLiteral("no account")
            : done.size() <= 10
            ? done.join(QStringLiteral(", "))
            : QStringLiteral("%1 accounts, %2 to %3").arg(done.size()).arg(done.first(), done.last());
        MsgBox(QStringLiteral("The batch stopped: %1\n\nDone before it: %2").arg(reason, before),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    TextFileViewer::Open(viewerPath, parent)->setWindowTitle(
        (invoices ? QStringLiteral("Invoices made: ") : QStringLiteral("Statements made: "))
        + QFileInfo(viewerPath).fileName());
}

void ListAccountsWithOpenOrders(const QString& fromText, const QString& toText, QWidget* parent)
{
    const QString from = fromText.isEmpty() ? QStringLiteral("01/01/1900") : fromText;
    const QString to = toText.isEmpty() ? QStringLiteral("01/01/9999") : toText;
    QString viewerPath;
    {
        GroupMode group;
        const QString sql = AccountsWithOpenOrdersSQL(from, to);
        BatchLog log(kOpenOrdersLog);
        WriteHeading(log, fromText, toText);
        const QueryResult list = ReadBatchRows(sql, QStringLiteral("The accounts of the period"));
        if (list.IsNoRows()) {
            log.Line(MessageText(226));
        } else {
            for (int r = 1; r <= list.Rows(); ++r) {
                const QueryResult account = ReadAccount(list.Value(r, 1));
                if (!account.IsNoRows())
                    log.Line(BatchAccountLine(account));
            }
        }
        log.Close();
        viewerPath = log.path();
    }
    TextFileViewer::Open(viewerPath, parent);
}

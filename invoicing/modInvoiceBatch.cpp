#include "modInvoiceBatch.h"

#include "TextFileViewer.h"
#include "frmSendToPrinter.h"
#include "globals.h"
#include "modAccounts.h"
#include "modBatchInvoices.h"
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
#include <QProgressDialog>
#include <QStringList>
#include <functional>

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

// The invoices of every open account of the period, their reads gathered for the batch and
// written several invoices a unit; each unit's documents follow it. A progress with Stop
// shows once the batch passes a second; a Stop ends it after the documents of the invoices
// already made. Another station's change met by a unit: its accounts are run one by one,
// each measured again. False when no account has open trips.
bool RunGatheredInvoices(InvoiceRunInput& run, const InvoiceBatchInput& input, BatchLog& log,
    const RunHandled& handled, bool& stopped, bool& autoEmail, QWidget* parent)
{
    const InvoiceRunInput::Period period = run.period();
    const DateRange range = InvoiceDateRange(period.fromText, period.toText);
    QString error;
    const QList<BatchAccount> accounts = ReadBatchAccounts(range, &error);
    if (!error.isEmpty())
        FailBatch(error);
    if (accounts.isEmpty())
        return false;
    const int total = int(accounts.size());
    QProgressDialog progress(QStringLiteral("Creating the invoices of %1 accounts...").arg(total),
        QStringLiteral("Stop"), 0, total, parent);
    progress.setObjectName(QStringLiteral("batchProgress"));
    progress.setWindowTitle(MessageText(218));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const auto advanced = [&progress](int value) {
        progress.setValue(value);
        QCoreApplication::processEvents();
    };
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
    for (int at = 0; at < total;) {
        if (progress.wasCanceled()) {
            stopped = true;
            break;
        }
        const BatchUnit unit = WriteBatchUnit(accounts, at, range);
        if (unit.outcome == WriteUnit::Outcome::GuardFailed && unit.count > 0
            && !unit.counterMissing) {
            for (int i = at; i < at + unit.count; ++i) {
                const BatchAccount& a = accounts[i];
                if (!startAccount(a))
                    continue;
                handled(a.accountId, autoEmail, RunInvoiceOrStatement(run));
                advanced(i + 1);
            }
            at += unit.count;
            continue;
        }
        if (unit.outcome != WriteUnit::Outcome::Done)
            FailBatch(unit.failure);
        for (int i = 0; i < unit.count; ++i) {
            const BatchAccount& a = accounts[at + i];
            if (!startAccount(a))
                continue;
            InvoiceRunResult result;
            if (unit.numbers[i] == 0) {
                result.nothingToInvoice = true;
            } else {
                result.number = unit.numbers[i];
                result = RunInvoiceDocument(run, result, a.current, a.previous, unit.lines[i]);
            }
            try {
                handled(a.accountId, autoEmail, result);
            } catch (const VbError& e) {
                QStringList left;
                for (int k = i + 1; k < unit.count; ++k)
                    if (unit.numbers[k] > 0)
                        left << QString::number(unit.numbers[k]);
                if (left.isEmpty())
                    throw;
                FailBatch(e.description()
                    + QStringLiteral(" Invoices %1 were made with it, without their documents: "
                                     "Re-print Invoice makes them.")
                          .arg(left.join(QStringLiteral(", "))));
            }
            advanced(at + i + 1);
        }
        at += unit.count;
    }
    return true;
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
    if (MsgBox(MessageText(215), vbYesNo | vbQuestion, MessageText(202)) != vbYes)
        return;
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
            InvoiceDelivery delivery = input.delivery;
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
        if (invoices && !run.simulate && !run.pastNumber && !input.pastNumberMissing) {
            none = !RunGatheredInvoices(run, input, log, handled, stopped, autoEmail, parent);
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
            if (stopped)
                summary = QStringLiteral("\n\nStopped: %1 invoices were made, each whole; the "
                                         "accounts after them are still open.")
                              .arg(done.size());
            if (stopped)
                log.Line(summary.trimmed());
            if (!skipped.isEmpty()) {
                const QString line = QStringLiteral("Skipped, nothing left to invoice (invoiced "
                                                    "on another station meanwhile): %1")
                                         .arg(skipped.join(QStringLiteral(", ")));
                log.Line();
                log.Line(line);
                summary = QStringLiteral("\n\n") + line;
            }
            if (!notMailed.isEmpty()) {
                log.Line();
                log.Line(QStringLiteral("Not e-mailed:"));
                for (const QString& line : std::as_const(notMailed))
                    log.Line(QStringLiteral("    ") + line);
                summary += QStringLiteral("\n\nNot e-mailed:\n") + notMailed.join(u'\n');
            }
            if (autoEmail) {
                MsgBox(MessageText(invoices ? 224 : 217) + summary, vbOKOnly | vbInformation,
                    MessageText(218));
                ShowWindow(QStringLiteral("frmUserSMTPLog"), ShowMode::Modal);
            } else {
                MsgBox(MessageText(invoices ? 225 : 219) + summary, vbOKOnly | vbInformation,
                    MessageText(218));
            }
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

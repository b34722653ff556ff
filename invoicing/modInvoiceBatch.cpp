#include "modInvoiceBatch.h"

#include "TextFileViewer.h"
#include "frmSendToPrinter.h"
#include "globals.h"
#include "modAccounts.h"
#include "modInvoiceRun.h"
#include "modInvoicing.h"
#include "modMailLog.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "textfile.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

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
    GetOnlineRecords(gstrCompanyID, sql, table);
    if (LastOnlineStatus() != OnlineStatus::Done || table.IsRowLimit())
        FailBatch(what + QStringLiteral(" could not be read: ")
            + (table.IsRowLimit() ? MessageText(343) : OnlineFailureReason()));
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

} // namespace

QString BatchPeriodLine(const QString& fromText, const QString& toText)
{
    return MessageText(216) + u' ' + fromText + QStringLiteral("  ") + MessageText(171)
        + QStringLiteral("  ") + toText;
}

QString BatchAccountLine(const QueryResult& account)
{
    return account.Value(1, 1) + QStringLiteral(" - ") + account.Value(1, 2) + u' '
        + account.Value(1, 3);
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
        const QueryResult list = ReadBatchRows(sql, QStringLiteral("The accounts of the period"));
        if (list.IsNoRows()) {
            const QString none = MessageText(invoices ? 226 : 220);
            log.Line(none);
            MsgBox(none, vbOKOnly | vbInformation);
        } else {
            for (int r = 1; r <= list.Rows(); ++r) {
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
                if (shown)
                    shown(id, autoEmail, result);
                if (!input.pastNumberMissing && !result.written && result.nothingToInvoice) {
                    // Invoiced on another station a moment ago: nothing is lost by going on.
                    log.Line(QStringLiteral("    (nothing left to invoice; skipped)"));
                    skipped << id;
                    continue;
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
                delivery.email = autoEmail;
                if (invoices)
                    log.Line(QStringLiteral("    invoice %1").arg(result.number));
                const MailDelivery mail = DeliverRunDocument(run, result, delivery, parent);
                if (!mail.note.isEmpty()) {
                    log.Line(QStringLiteral("    ") + mail.note);
                    if (!mail.note.startsWith(QLatin1String("e-mailed")))
                        notMailed << id + QStringLiteral(": ") + mail.note;
                }
                if (const QString why = UploadRunDocument(run, result); !why.isEmpty())
                    log.Line(QStringLiteral("    ") + why);
                done << id;
            }
            QString summary;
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
        MsgBox(QStringLiteral("The batch stopped: %1\n\nDone before it: %2")
                   .arg(reason,
                       done.isEmpty() ? QStringLiteral("no account")
                                      : done.join(QStringLiteral(", "))),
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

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
#include "vberror.h"
#include "vbruntime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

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
    if (!gdbInvoice || !gdbInvoice->isOpen())
        return QStringLiteral("The local report file is not open.");
    try {
        if (rows.IsNoRows()) {
            CreateStagingTables(*gdbInvoice);
            if (!gdbInvoice->exec("DELETE FROM Invoices"))
                return gdbInvoice->errorText();
        } else {
            MirrorInvoiceRows(rows, *gdbInvoice);
        }
        QueryResult account;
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

InvoiceRunResult RunFailed(InvoiceRunResult result, const QString& why, int icon = vbExclamation)
{
    result.failure = why;
    result.failureIcon = icon;
    return result;
}

} // namespace

QString InvoiceDocumentPath(InvoiceNumber invoiceNum)
{
    return InFolder("Saved Invoices",
        MessageText(231) + QStringLiteral(" #") + QString::number(invoiceNum)
            + QStringLiteral(".pdf"));
}

QString StatementDocumentPath(const QString& accountId, const QDate& today, quint32 ticks)
{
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
    stamp.remove(u'/');
    stamp.remove(u':');
    return InFolder("Temp Files", QStringLiteral("TMP") + stamp + QString::number(ticks) + ".pdf");
}

QString UploadDocumentName(InvoiceNumber number, int format)
{
    return MessageText(231) + QStringLiteral(" #") + QString::number(number) + u'.'
        + (format == 1 ? QString::fromLatin1(kSpreadsheetExtension).mid(1) : QStringLiteral("pdf"));
}

int PrintCopies()
{
    return vb::CInt(vb::RoundHalfEven(vb::Val(option::NumPagesPrint()))).value_or(0);
}

quint32 TickCount()
{
    QElapsedTimer clock;
    clock.start();
    return quint32(clock.msecsSinceReference());
}

QString PrintWorkbook(const QString& path, int copies)
{
    if (copies <= 0)
        return {};
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return QStringLiteral("LibreOffice (soffice) is not installed: the workbook cannot be "
                              "printed.");
    QTemporaryDir out;
    QProcess convert;
    convert.start(office,
        { QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
            QStringLiteral("--outdir"), out.path(), path });
    if (!convert.waitForFinished(120000) || convert.exitCode() != 0) {
        convert.kill();
        return QStringLiteral("LibreOffice could not make a PDF of %1.").arg(path);
    }
    const QString pdf = out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf))
        return QStringLiteral("LibreOffice could not make a PDF of %1.").arg(path);
    return PrintPdfFile(pdf, copies).why;
}

InvoiceRunResult RunInvoiceOrStatement(const InvoiceRunInput& in)
{
    InvoiceRunResult result;
    const bool invoice = in.kind == u"I";
    const QString& account = in.accountId;

    // 3. The period.
    const QString fromText = in.fromText.isEmpty() ? QStringLiteral("01/01/1900") : in.fromText;
    const QString toText = in.toText.isEmpty() ? QStringLiteral("12/31/9999") : in.toText;
    const int fromNumber = DateTextToNumber(fromText);
    const int toNumber = DateTextToNumber(toText);

    // 4. Credit, balances and the number.
    double current = 0, previous = 0;
    CreditResult credit;
    if (invoice) {
        credit = ApplyAccountCredit(0, account, fromText, toText, in.simulate);
        if (credit.outcome == CreditOutcome::Failed)
            return RunFailed(result, credit.error);
        // Taken after the credit line, so the total includes the line the document lists.
        bool currentRead = false, previousRead = false;
        current = GetCurrAR(fromNumber, toNumber, account, &currentRead);
        previous = GetPrevAR(fromNumber, toNumber, account, &previousRead);
        if (!currentRead || !previousRead)
            return RunFailed(result,
                QStringLiteral("The account's balances could not be read: ")
                    + OnlineFailureReason());
        if (credit.outcome == CreditOutcome::Simulated)
            current = money::Amount(money::Cents(current) + credit.line.gross);
        if (!in.simulate) {
            // No number for an invoice without trips: another station may have invoiced
            // them a moment ago.
            const int open = TripsToStamp(account, fromText, toText);
            result.nothingToInvoice = open == 0;
            if (open <= 0)
                return RunFailed(result,
                    open < 0 ? QStringLiteral("The trips to invoice could not be counted: ")
                            + OnlineFailureReason()
                             : QStringLiteral("Account %1 has no open trip to invoice in this "
                                              "period: no invoice was made.")
                                   .arg(account));
            result.pastNumberUsed = in.pastNumber.has_value();
            result.number = in.pastNumber ? *in.pastNumber : NextInvoiceNum();
        }
    }
    const InvoiceNumber number = result.number;

    // 5, 6.
    gstrMailAccountID = account;

    // 7, 8. Stamp, then the document's rows as the database now holds them.
    QString stampError;
    int stamped = 0;
    const QString select = PrepareInvoiceOrders(number, account, fromText, toText, MessageText(228),
        invoice ? QStringLiteral("Invoice") : QStringLiteral("Statement"), &stampError, &stamped);
    if (!stampError.isEmpty())
        return RunFailed(result,
            QStringLiteral("Invoice %1 was not stamped on the trips: %2")
                .arg(number)
                .arg(stampError));
    if (number > 0 && stamped == 0) {
        // Another station stamped the trips between the count and the stamp: no document
        // under a number that no trip carries.
        result.numberReleased = true;
        if (result.pastNumberUsed) {
            bool answered = false;
            const bool elsewhere = InvoiceNumberOnOtherAccount(number, account, &answered);
            if (answered && elsewhere) {
                result.pastNumberUsed = false;
                result.pastNumberTaken = true;
                return RunFailed(result,
                    QStringLiteral("Invoice number %1 is on another account's invoice already "
                                   "(taken on another station a moment ago): no invoice was made. "
                                   "Choose another past number, or none.")
                        .arg(number));
            }
        }
        result.nothingToInvoice = true;
        QString fate;
        if (result.pastNumberUsed)
            fate = QStringLiteral("number %1 stays free").arg(number);
        else if (GiveBackInvoiceNum(number))
            fate = QStringLiteral("number %1 was given back").arg(number);
        else
            fate = QStringLiteral("number %1 stays unused and is offered as a past invoice number")
                       .arg(number);
        return RunFailed(result,
            QStringLiteral("The open trips of account %1 were invoiced on another station at the "
                           "same moment: no invoice was made, and %2.")
                .arg(account, fate));
    }
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, select, rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit())
        return RunFailed(result,
            rows.IsRowLimit()
                ? MessageText(343)
                : QStringLiteral("The trips could not be read: ") + OnlineFailureReason());
    result.rows = rows;
    if (const QString why = StageDocument(rows, account); !why.isEmpty())
        return RunFailed(result, why);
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
    result.format = rows.IsNoRows() ? 0 : vb::CInt(vb::Val(rows.Value(1, 13))).value_or(0);

    // 11. Render. A simulation prints the number the window shows.
    QString error;
    const auto report = OpenInvoiceTemplate(in.kind, account, &error);
    if (!report)
        return RunFailed(result, error, vbCritical);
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
    path = RenderInvoiceDocument(*report, values, path, &error);
    if (path.isEmpty())
        return RunFailed(
            result, QStringLiteral("The document could not be written: ") + error, vbCritical);
    result.written = true;
    result.documentPath = path;
    return result;
}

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

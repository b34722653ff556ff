#include "modInvoiceRun.h"

#include "documentformats.h"
#include "formcontrols.h"
#include "frmInvoice.h"
#include "globals.h"
#include "launcher.h"
#include "modAccountBalances.h"
#include "modAccountCredit.h"
#include "modDateFunctions.h"
#include "modInvoiceFiles.h"
#include "modInvoiceRender.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modPrograms.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

namespace {

void TellRun(const QString& text, int icon = vbExclamation)
{
    MsgBox(text, vbOKOnly | icon, MessageText(21));
}

QString InFolder(const char* folder, const QString& name)
{
    const QString dir = programfolder::Path(QLatin1String(folder));
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

// The rows of the document into the local report copy; an empty result empties it, so no
// earlier run's trips show.
bool StageDocumentRows(const QueryResult& rows)
{
    if (!gdbInvoice || !gdbInvoice->isOpen()) {
        TellRun(QStringLiteral("The local report file is not open."));
        return false;
    }
    try {
        if (rows.IsNoRows()) {
            CreateStagingTables(*gdbInvoice);
            if (!gdbInvoice->exec("DELETE FROM Invoices")) {
                TellRun(gdbInvoice->errorText());
                return false;
            }
        } else {
            MirrorInvoiceRows(rows, *gdbInvoice);
        }
    } catch (const VbError& e) {
        TellRun(
            QStringLiteral("The trips could not be copied for the document: ") + e.displayText());
        return false;
    }
    return true;
}

void ShowPdf(const QString& path)
{
    const QString reader = GetPdfReaderPath();
    if (vb::Trim(reader).isEmpty()
        || vb::Trim(reader).compare(u"Error", Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("The PDF reader is not installed. Please download the latest "
                              "version from the reader maker's web site, install it, and then "
                              "restart the program."),
            vbOKOnly | vbInformation, QStringLiteral("WARNING! ADOBE READER NOT FOUND"));
        MsgBox(MessageText(229), vbOKOnly | vbExclamation, MessageText(230));
        return;
    }
    launcher::Start(reader, { path });
}

} // namespace

QString InvoiceDocumentPath(qint32 invoiceNum)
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

QString UploadDocumentName(const QString& invoiceNumberText, int format)
{
    return MessageText(231) + QStringLiteral(" #") + vb::LTrim(invoiceNumberText) + u'.'
        + (format == 1 ? QString::fromLatin1(kSpreadsheetExtension).mid(1) : QStringLiteral("pdf"));
}

int PrintCopies()
{
    return vb::CInt(vb::RoundHalfEven(vb::Val(OptionValue(QStringLiteral("txtNumPagesPrint")))))
        .value_or(0);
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
    out.setAutoRemove(false); // lp reads the file after this returns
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
    if (!launcher::Start(QStringLiteral("lp"),
            { QStringLiteral("-n"), QString::number(copies), QStringLiteral("--"), pdf }))
        return QStringLiteral("The workbook could not be sent to the printer.");
    return {};
}

QString CreateInvoiceOrStatement(frmInvoice& w, const QString& kind, bool* written)
{
    if (written)
        *written = false;
    const bool invoice = kind == u"I";
    // 1. A past number must be chosen to be used.
    if (w.chkUsePastInvoiceNo->isChecked()
        && vb::Trim(w.cboPastInvoiceNumbers->currentText()).isEmpty()) {
        MsgBox(MessageText(227), vbOKOnly | vbCritical, MessageText(21));
        return {};
    }
    // 2. The search refreshes the list and stages the trips and the account.
    const bool suppressPrint = w.chkSuppressPrint->isChecked();
    const bool display = w.chkDisplay->isChecked();
    const bool simulate = w.chkSimulateOnly->isChecked();
    const bool email = w.chkAutoEmailInvoice->isChecked();
    w.blnCopyForReport = true;
    w.cmdFetch_Click();
    w.chkSuppressPrint->setChecked(suppressPrint);
    w.chkDisplay->setChecked(display);
    w.chkSimulateOnly->setChecked(simulate);
    w.chkAutoEmailInvoice->setChecked(email);
    // No such account (nothing staged) or an incomplete list: no document.
    if (w.blnSearchFailed || w.blnCopyForReport) {
        w.blnCopyForReport = false;
        return {};
    }

    // 3. The period.
    const QString account = w.txtAccountID->text();
    const QString fromText
        = w.txtDateFrom->text().isEmpty() ? QStringLiteral("01/01/1900") : w.txtDateFrom->text();
    const QString toText
        = w.txtDateTo->text().isEmpty() ? QStringLiteral("12/31/9999") : w.txtDateTo->text();
    const int fromNumber = DateTextToNumber(fromText);
    const int toNumber = DateTextToNumber(toText);

    // 4. Credit, balances and the number.
    qint32 number = 0;
    bool pastNumber = false;
    double current = 0, previous = 0;
    CreditResult credit;
    if (invoice) {
        credit = ApplyAccountCredit(0, account, fromText, toText, simulate);
        if (credit.outcome == CreditOutcome::Failed) {
            TellRun(credit.error);
            return {};
        }
        // Taken after the credit line, so the total includes the line the document lists.
        bool currentRead = false, previousRead = false;
        current = GetCurrAR(fromNumber, toNumber, account, &currentRead);
        previous = GetPrevAR(fromNumber, toNumber, account, &previousRead);
        if (!currentRead || !previousRead) {
            TellRun(QStringLiteral("The account's balances could not be read: ")
                + OnlineFailureReason());
            return {};
        }
        if (credit.outcome == CreditOutcome::Simulated)
            current = double(std::llround(current * 100) + credit.line.gross) / 100;
        if (!simulate) {
            // No number for an invoice without trips: another station may have invoiced
            // them a moment ago.
            const int open = TripsToStamp(account, fromText, toText);
            if (open <= 0) {
                TellRun(open < 0
                        ? QStringLiteral("The trips to invoice could not be counted: ")
                            + OnlineFailureReason()
                        : QStringLiteral("Account %1 has no open trip to invoice in this period: "
                                         "no invoice was made.")
                              .arg(account));
                return {};
            }
            pastNumber = w.chkUsePastInvoiceNo->isChecked();
            if (pastNumber) {
                number = qint32(vb::Val(w.cboPastInvoiceNumbers->currentText()));
                w.chkUsePastInvoiceNo->setChecked(false);
            } else {
                number = NextInvoiceNum();
            }
            w.txtNewInvoiceNum->setText(QString::number(number));
        }
    }

    // 5, 6.
    gstrMailAccountID = account;

    // 7, 8. Stamp, then the document's rows as the database now holds them.
    QString stampError;
    int stamped = 0;
    const QString select = PrepareInvoiceOrders(number, account, fromText, toText, MessageText(228),
        invoice ? QStringLiteral("Invoice") : QStringLiteral("Statement"), &stampError, &stamped);
    if (!stampError.isEmpty()) {
        TellRun(QStringLiteral("Invoice %1 was not stamped on the trips: %2")
                    .arg(number)
                    .arg(stampError));
        return {};
    }
    if (number > 0 && stamped == 0) {
        // Another station stamped the trips between the count and the stamp: no document
        // under a number that no trip carries.
        w.txtNewInvoiceNum->clear();
        QString fate;
        if (pastNumber)
            fate = QStringLiteral("number %1 stays free").arg(number);
        else if (GiveBackInvoiceNum(number))
            fate = QStringLiteral("number %1 was given back").arg(number);
        else
            fate = QStringLiteral("number %1 stays unused and is offered as a past invoice number")
                       .arg(number);
        TellRun(QStringLiteral(
            "The open trips of account %1 were invoiced on another station at the same "
            "moment: no invoice was made, and %2.")
                    .arg(account, fate));
        return {};
    }
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, select, rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit()) {
        TellRun(rows.IsRowLimit()
                ? MessageText(343)
                : QStringLiteral("The trips could not be read: ") + OnlineFailureReason());
        return {};
    }
    if (!StageDocumentRows(rows))
        return {};
    if (credit.outcome == CreditOutcome::Simulated) {
        try {
            StageCreditLine(*gdbInvoice, credit.row);
        } catch (const VbError& e) {
            TellRun(e.displayText());
            return {};
        }
    }
    QString path = invoice ? InvoiceDocumentPath(number)
                           : StatementDocumentPath(account, Today(), TickCount());
    // 9. A simulation writes a throw-away file.
    if (simulate)
        path = SimulationDocumentPath(Now(), TickCount());

    // 10. The account's e-mail and document format.
    const QString address = rows.IsNoRows() ? QString() : rows.Value(1, 12);
    const int format = rows.IsNoRows() ? 0 : vb::CInt(vb::Val(rows.Value(1, 13))).value_or(0);

    // 11. Render.
    QString error;
    const auto report = OpenInvoiceTemplate(kind, account, &error);
    if (!report) {
        TellRun(error, vbCritical);
        return {};
    }
    InvoiceValues values;
    values.kind = kind;
    values.accountId = account;
    values.select = select;
    values.fromDate = fromNumber;
    values.toDate = toNumber;
    values.currentCharges = current;
    values.previousBalance = previous;
    values.comments = w.txtAdditionalComments->toPlainText();
    values.simulate = simulate ? QStringLiteral("1") : QStringLiteral("0");
    values.invoiceNumber = w.txtNewInvoiceNum->text();
    values.format = format;
    path = RenderInvoiceDocument(*report, values, path, &error);
    if (path.isEmpty()) {
        TellRun(QStringLiteral("The document could not be written: ") + error, vbCritical);
        return {};
    }
    if (written)
        *written = true;

    // 12-14. Show and print.
    if (format == 1) {
        w.ReformatExcelFile(path, kind);
    } else {
        if (display)
            ShowPdf(path);
        if (!suppressPrint)
            for (int c = 0; c < PrintCopies(); ++c)
                OpenDocument(path, &w, QStringLiteral("print"));
    }

    // 15. E-mail.
    if (email && !address.isEmpty() && !simulate) {
        gstrMailAttachment = address + u'|' + path;
        ShowWindow(QStringLiteral("frmAutoSendMain"), ShowMode::Modal);
    }

    // 16. Upload.
    if (!simulate && !vb::LTrim(OptionValue(QStringLiteral("txtFTPServer"))).isEmpty()) {
        // A statement keeps its own name: under the invoice box's (empty) number every
        // statement of the account would replace the last one as "Invoice #.pdf".
        const QString remote = invoice ? UploadDocumentName(w.txtNewInvoiceNum->text(), format)
                                       : QFileInfo(path).fileName();
        const QString why = FtpUploadInvoice(path, remote, account);
        if (!why.isEmpty()) {
            const QString text = QStringLiteral("The document was not uploaded: ") + why;
            // A batch logs it instead of stopping at a box.
            if (gstrGroupMode != u"Group")
                TellRun(text);
            return text;
        }
    }
    return {};
}

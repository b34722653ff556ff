/*
 * Carries out one action on one invoice number: cancel, print again, e-mail again or view. Each of
 * the four runs its work inside Telling, which turns a thrown failure into a message box. A saved
 * document may be a spreadsheet or a PDF, so the path helpers settle which one is meant; when no
 * file is found, resend and view have it made by the registered command GenerateInvoiceDocument.
 * Resend hands its account and attachment to the mail window through globals, which must be set
 * before that window opens.
 */
#include "modInvoiceTools.h"

#include "commandregistry.h"
#include "documentformats.h"
#include "frmResendInvoice.h"
#include "globals.h"
#include "launcher.h"
#include "modAutoSend.h"
#include "modInvoiceFiles.h"
#include "modInvoiceRender.h"
#include "modInvoiceRun.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modPrograms.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "queryresult.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// The number as the file names write it: rounded, halves to even, as re-print and resend
// take a typed number.
std::optional<InvoiceNumber> WholeNumber(double number)
{
    // 12.5 becomes 12 and 13.5 becomes 14. A number that cannot be converted comes back empty, and
    // the callers then do nothing.
    return vb::CLng(number);
}

QString RegeneratedDocument(InvoiceNumber invoiceNum, const QString& action)
{
    return RunCommand(QStringLiteral("GenerateInvoiceDocument"),
        { QStringLiteral("I"), invoiceNum, action })
        .toString();
}

// A run-time failure ends a tool, told to the clerk with what was not done: an invoice
// cancelled on another station, a document that cannot be read or written.
template <class Body> void Telling(const QString& notDone, Body body)
{
    // VbError is caught first so that its own description is shown; a type that is neither of the
    // two passes on to the caller.
    try {
        body();
    } catch (const VbError& error) {
        MsgBox(notDone + QStringLiteral(": ") + error.description(), vbOKOnly | vbExclamation,
            MessageText(21));
    } catch (const std::exception& error) {
        MsgBox(notDone + QStringLiteral(": ") + QString::fromLocal8Bit(error.what()),
            vbOKOnly | vbExclamation, MessageText(21));
    }
}

} // namespace

QString SavedInvoiceDocument(InvoiceNumber invoiceNum)
{
    const QString pdf = InvoiceDocumentPath(invoiceNum);
    // The PDF path is returned without a look at the disk, so a caller must test the file before
    // using it.
    const QString sheet = DocumentPathForFormat(pdf, 1);
    return QFileInfo(sheet).isFile() ? sheet : pdf;
}

InvoiceNumber InvoiceNumberOfDocument(const QString& path)
{
    // "Acme #1001.pdf" loses its extension, the last " #" is found, and "1001" is read from two
    // characters after it. Backslashes are turned first, so a Windows path is split at its folders
    // too.
    const QString name = QFileInfo(QString(path).replace(u'\\', u'/')).completeBaseName();
    const qsizetype at = name.lastIndexOf(QStringLiteral(" #"));
    if (at < 0)
        return 0;
    return vb::CLng(name.mid(at + 2)).value_or(0);
}

QString ResendAccountSQL(InvoiceNumber invoiceNum)
{
    // The join gives one row for each trip of the invoice, so the same account can come back
    // several times; ResendInvoice reads only the first row.
    return QStringLiteral("SELECT A.AccountID, Email FROM Accounts A, Invoices I where "
                          "A.AccountID = I.AccountID  AND I.InvoiceNum = ")
        + QString::number(invoiceNum);
}

void CancelInvoiceByNumber(InvoiceNumber invoiceNum)
{
    Telling(QStringLiteral("The invoice was not cancelled"), [invoiceNum] {
        // Asked while the trips still carry the number.
        const QString account = GetInvoiceAccountID(invoiceNum);
        // Reads the shared result left by the account lookup, so it has to come before
        // CancelInvoiceNumber, which overwrites that global with its own count.
        if (gastrQueryResult.IsNoAnswer()) {
            // Cancelled now, its online copy could no longer be found to delete.
            MsgBox(QStringLiteral("The invoice was not cancelled: ") + OnlineFailureReason(),
                vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
        if (CancelInvoiceNumber(invoiceNum) != CancelOutcome::Cancelled)
            return;
        const QString document = SavedInvoiceDocument(invoiceNum);
        if (QFileInfo(document).isFile())
            QFile::remove(document);
        // The name comes from the path alone, so the uploaded copy is asked for even when the
        // local file was already gone.
        if (!option::FtpServer().isEmpty() && !account.isEmpty())
            FtpDeleteInvoice(QFileInfo(document).fileName(), account);
    });
}

void ReprintInvoice(double typed)
{
    Telling(QStringLiteral("The invoice was not printed again"), [typed] {
        if (const auto whole = WholeNumber(typed))
            RunCommand(QStringLiteral("PrintSavedInvoice"), { *whole });
    });
}

void ResendInvoice(double typed)
{
    if (typed <= 0)
        return;
    // Declared outside the body so that the hide at the end is reached after an early return and
    // after a told failure alike.
    frmResendInvoice wait;
    Telling(QStringLiteral("The invoice was not sent again"), [&wait, typed] {
        // The fraction is cut before the conversion: 1001.7 resends invoice 1001, while re-print
        // would round it to 1002.
        const auto whole = WholeNumber(std::trunc(typed));
        if (!whole)
            return;
        wait.show();
        // Painted at once, because the reads below run before control returns to the event loop.
        wait.repaint();

        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, ResendAccountSQL(*whole), rows);
        QString recipient;
        if (rows.IsNoRows() || rows.IsRowLimit()) {
            // Without the invoice's account no other customer's salutation may be used.
            gstrMailAccountID.clear();
        } else {
            gstrMailAccountID = rows.Value(1, 1);
            recipient = rows.Value(1, 2);
        }

        QString attachment = SavedInvoiceDocument(*whole);
        if (!QFileInfo(attachment).isFile())
            attachment = RegeneratedDocument(*whole, QStringLiteral("EMAIL"));
        if (attachment.isEmpty()) {
            // Unregistered, the command has said so already.
            if (HasCommand(QStringLiteral("GenerateInvoiceDocument")))
                MsgBox(QStringLiteral("The invoice document could not be made."), vbOKOnly,
                    QStringLiteral("Error"));
            return;
        }
        // Recipient and path travel in one text, split by a bar; with no account row found it
        // begins with the bar.
        gstrMailAttachment = recipient + u'|' + attachment;
        ShowWindow(QStringLiteral("frmAutoSendMain"), ShowMode::Modal);
    });
    wait.hide();
}

void ViewInvoice(double typed)
{
    Telling(QStringLiteral("The invoice was not shown"), [typed] {
        if (typed <= 0)
            return;
        bool answered = false;
        // Viewing does not round: 1001.5 gives no number and is answered with message 324.
        const auto whole = TypedInvoiceNumber(typed);
        if (!whole || !InvoiceNumberExists(*whole, &answered)) {
            // When the count did not come back, message 324 is held back, since nothing is known
            // about the number.
            if (!whole || answered)
                MsgBox(MessageText(324), vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
        const QString pdf = InvoiceDocumentPath(*whole);
        // Regenerated once; a document that still is no PDF is a spreadsheet or none.
        if (!QFileInfo(pdf).isFile()) {
            RegeneratedDocument(*whole, QStringLiteral("DISPLAY"));
            if (!QFileInfo(pdf).isFile()) {
                const QString sheet = DocumentPathForFormat(pdf, 1);
                if (QFileInfo(sheet).isFile())
                    OpenDocument(sheet, nullptr, QStringLiteral("open"));
                return;
            }
        }
        // Looked up only once the PDF is there, so a spreadsheet opens on a station without a
        // reader.
        const QString reader = GetPdfReaderPath();
        if (reader.trimmed().toUpper() == u"ERROR" || reader.trimmed().isEmpty()) {
            MsgBox(MessageText(229), vbOKOnly | vbExclamation, MessageText(230));
            return;
        }
        launcher::Start(reader, { pdf });
    });
}

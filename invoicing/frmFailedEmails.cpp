/*
 * Shows the stored failed mails in a grid and lets a clerk correct, delete or resend the selected
 * one. RefreshGrid loads the list and empties the edit boxes; a click copies a row into them, and
 * leaving the address box copies them back into the grid. Delete and Resend work from the grid's
 * cells, so a correction has to reach the grid before it counts. Resend branches on the stored
 * message type: an invoice goes to the automatic mail window through two globals, a reservation to
 * its editor. Both actions end in a fresh load, which drops unsaved edits.
 */
#include "frmFailedEmails.h"

#include "Tessalin.h"
#include "commandregistry.h"
#include "formcontrols.h"
#include "globals.h"
#include "modAutoSend.h"
#include "modFailedEmail.h"
#include "modGrid.h"
#include "modInvoiceFiles.h"
#include "modInvoiceTools.h"
#include "modMessages.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "translateform.h"
#include "vbruntime.h"
#include "vberror.h"
#include "windowregistry.h"

#include <QEvent>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The order of the selected columns has to stay in step with the Column values and with the
// headings set in the constructor, because cells are read by position.
const QString kQueueSQL = QStringLiteral(
    "SELECT AttemptDate as [Date], MessageType as [Type], EmailAddress as [Email], "
    "AttachmentFile as [Attachment File] FROM FailedEmail ORDER BY AttemptDate, MessageType, "
    "AttachmentFile");
// Numbering starts at 1 because column 0 carries no data; its heading is left empty.
enum Column { kDate = 1, kType = 2, kEmail = 3, kAttachment = 4 };

} // namespace

frmFailedEmails::frmFailedEmails(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFailedEmails"));
    setWindowTitle(QStringLiteral("Failed Emails"));
    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    CustomGrid1->setHeadings(
        { {}, QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Email"),
            QStringLiteral("Attachment File") });
    txtEmailEdit = NewBox(this, "txtEmailEdit");
    txtAttachmentEdit = NewBox(this, "txtAttachmentEdit");
    cmdResend = NewButton(this, "cmdResend", QStringLiteral("Resend"));
    cmdDelete = NewButton(this, "cmdDelete", QStringLiteral("Delete"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* frame = new QGroupBox(QStringLiteral("Edit"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* edits = new QFormLayout(frame);
    edits->addRow(QStringLiteral("Email"), txtEmailEdit);
    edits->addRow(QStringLiteral("Attachment File"), txtAttachmentEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CustomGrid1, 1);
    layout->addWidget(frame);
    layout->addLayout(ButtonRow({ cmdResend, cmdDelete, cmdCancel }));
    layout->addWidget(StatusBar1);
    resize(1000, 560);

    connect(CustomGrid1, &GridView::Click, this, &frmFailedEmails::CustomGrid1_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmFailedEmails::cmdDelete_Click);
    connect(cmdResend, &QPushButton::clicked, this, &frmFailedEmails::cmdResend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtEmailEdit->installEventFilter(this);

    // Translation and the first load come last, since they work on the widgets built above.
    TranslateForm(this, gstrLanguage);
    RefreshGrid();
}

// The event is passed on after the write-back, so the address box still handles its own loss of
// focus.
bool frmFailedEmails::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEmailEdit && event->type() == QEvent::FocusOut)
        txtEmailEdit_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frmFailedEmails::RefreshGrid()
{
    ApplyGridColours(CustomGrid1);
    CustomGrid1->setDatabaseID(gstrCompanyID);
    CustomGrid1->setSQL(kQueueSQL);
    CustomGrid1->LoadGrid();
    const int widths[] = { 350, 1200, 2300, 2700, 7000 };
    // The second condition keeps the loop inside the grid if it holds fewer than five columns.
    for (int col = 0; col < 5 && col < CustomGrid1->Cols(); ++col)
        CustomGrid1->setColWidth(col, widths[col]);
    txtEmailEdit->clear();
    txtAttachmentEdit->clear();
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

// Row 0 is the heading, and a row without a date is a blank one. Both give 0, which callers test
// as "nothing selected".
int frmFailedEmails::UsableRow() const
{
    const int row = CustomGrid1->Row();
    return row > 0 && !CustomGrid1->TextMatrix(row, kDate).isEmpty() ? row : 0;
}

void frmFailedEmails::CustomGrid1_Click()
{
    if (const int row = UsableRow()) {
        txtEmailEdit->setText(CustomGrid1->TextMatrix(row, kEmail));
        txtAttachmentEdit->setText(CustomGrid1->TextMatrix(row, kAttachment));
    }
}

// Writes to the grid cells and not to the database, so the next RefreshGrid discards the change.
// Both boxes are copied, although it is the address box that triggers it.
void frmFailedEmails::txtEmailEdit_LostFocus()
{
    if (const int row = UsableRow()) {
        CustomGrid1->setTextMatrix(row, kEmail, txtEmailEdit->text());
        CustomGrid1->setTextMatrix(row, kAttachment, txtAttachmentEdit->text());
    }
}

void frmFailedEmails::cmdDelete_Click()
{
    const int row = UsableRow();
    if (!row)
        return;
    // The cells as shown, edits included: an edited address matches no stored row.
    if (const WriteTold deleted = DeleteFailedEmail(CustomGrid1->TextMatrix(row, kType),
            CustomGrid1->TextMatrix(row, kEmail), CustomGrid1->TextMatrix(row, kAttachment));
        !deleted.written())
        MsgBox(deleted.told, vbOKOnly | vbExclamation, MessageText(21));
    // Runs after a refused deletion too, so the grid shows what is really stored.
    RefreshGrid();
}

void frmFailedEmails::cmdResend_Click()
{
    const int row = UsableRow();
    if (!row)
        return;
    // A disabled window takes no clicks, so a second Resend or a Delete cannot start while this
    // one is running.
    setEnabled(false);
    // Whatever the resend meets, the window is usable again after it and the row stays.
    const auto usable = qScopeGuard([this] {
        StatusBar1->clearMessage(); // "Sending..." only while it sends
        // The reload waits until the function is left, by return or by exception, because the
        // reservation branch still reads the address box that RefreshGrid empties.
        RefreshGrid();
        setEnabled(true);
    });
    // Read into locals first, so the rest works on the row as it was at the click.
    const QString type = CustomGrid1->TextMatrix(row, kType);
    const QString email = CustomGrid1->TextMatrix(row, kEmail);
    const QString attachment = CustomGrid1->TextMatrix(row, kAttachment);
    StatusBar1->showMessage(MessageText(207));

    // Rows are recognised by the types their writers store, in any language.
    if (type == kEInvoiceMessageType) {
        // The greeting is the invoice's own account's, or the neutral one.
        const InvoiceNumber invoiceNum = InvoiceNumberOfDocument(attachment);
        gstrMailAccountID = invoiceNum > 0 ? GetInvoiceAccountID(invoiceNum) : QString();
        // A document deleted meanwhile is made once more; the sender reports one still missing.
        QString document = attachment;
        // A new document is made just when three things hold: no file is at the stored path, the
        // attachment yields an invoice number, and the command is registered. Otherwise the stored
        // path goes on unchanged.
        if (!QFileInfo(document).isFile() && invoiceNum > 0
            && HasCommand(QStringLiteral("GenerateInvoiceDocument"))) {
            try {
                const QString made = RunCommand(QStringLiteral("GenerateInvoiceDocument"),
                    { QStringLiteral("I"), invoiceNum, QStringLiteral("EMAIL") })
                                         .toString();
                if (!made.isEmpty())
                    document = made;
            } catch (const VbError&) {
                // Not made (the invoice cancelled since, say): the sender tells the clerk the
                // document no longer exists, in its own words.
            }
        }
        // Address and document path travel in one string with a bar between them. This and the
        // account global have to be filled before the window is shown.
        gstrMailAttachment = email + u'|' + document;
        ShowWindow(QStringLiteral("frmAutoSendMain"), ShowMode::Modal);
    } else if (type == MessageText(187)) {
        // The reservation number is what remains once the label text is cut out of the attachment:
        // a rest of "1234" gives 1234, and a rest that does not begin with a number gives 0.
        QString rest = attachment;
        rest.remove(MessageText(153));
        const qint32 reservation = vb::CLng(vb::Val(rest)).value_or(0);
        // The editor opens on the address typed; one not stored is told first.
        if (const WriteTold told = StoreReservationBillToEmail(reservation, txtEmailEdit->text());
            !told.written())
            MsgBox(told.told, vbOKOnly | vbExclamation, MessageText(21));
        // The editor opens even if the address could not be stored, so the clerk can go on there
        // after the message.
        RunCommand(QStringLiteral("EditReservation"), { reservation });
    }
}

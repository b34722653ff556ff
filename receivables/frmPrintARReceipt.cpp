/*
 * Lays out a payment receipt in labels, then either leaves it on screen or prints it and closes.
 * The strPrint strings, strPurchaseOrVoid and viewOnScreen must be set before the dialog is shown,
 * because showing it is what fills the labels. Printing reads its text back from those labels, so
 * screen and paper carry the same wording.
 */
#include "frmPrintARReceipt.h"

#include "formcontrols.h"
#include "globals.h"
#include "modMessages.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "printchoice.h"
#include "translateform.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Spaces go first so that grouping does not count: "12 34" gives "1234". A text of fewer than four
// characters comes back whole.
QString LastFour(const QString& text)
{
    return QString(text).remove(QLatin1Char(' ')).right(4);
}
const QString kReceiptCrLf = QStringLiteral("\r\n");
} // namespace

QStringList ReceiptTransactionLines(const QString& receiptNum, const QString& approvalCd,
    const QString& cardNum, const QString& date)
{
    QStringList lines { MessageText(249) + QStringLiteral(": \t\t") + date, QString() };
    // An approval code equal to this message text marks a payment without card digits: the code
    // itself stands as the payment type, and the lines number four instead of five.
    if (approvalCd == MessageText(95)) {
        lines << MessageText(250) + QStringLiteral(":      ") + approvalCd
              << MessageText(251) + QStringLiteral(":   ") + receiptNum;
    } else {
        lines << MessageText(250) + QStringLiteral(":      **** **** **** ") + LastFour(cardNum)
              << MessageText(251) + QStringLiteral(":      ") + approvalCd
              << MessageText(252) + QStringLiteral(":   ") + receiptNum;
    }
    return lines;
}

frmPrintARReceipt::frmPrintARReceipt(QWidget* parent)
    : QDialog(parent), lblCompanyDetails(NewLabel(this, "lblCompanyDetails")),
      lblTransactionInfo(NewLabel(this, "lblTransactionInfo")),
      lblInvoiceAccount(NewLabel(this, "lblInvoiceAccount")),
      lblPurchaseOrVoid(NewLabel(this, "lblPurchaseOrVoid")),
      lblAmount(NewLabel(this, "lblAmount")),
      Label3(NewLabel(this, "Label3", QStringLiteral("-- Thank You --"))),
      cmdClose(NewButton(this, "cmdClose", QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("frmPrintARReceipt"));
    // The child labels inherit the fixed pitch, which keeps the space-padded values aligned as
    // they are in PrintTo.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*> {
             lblCompanyDetails, line, lblTransactionInfo, lblInvoiceAccount, lblPurchaseOrVoid, lblAmount, Label3 })
        layout->addWidget(w);
    Label3->setAlignment(Qt::AlignHCenter);
    layout->addLayout(ButtonRow({ cmdClose }));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    TranslateForm(this, gstrLanguage);
}

void frmPrintARReceipt::Fill()
{
    lblCompanyDetails->setText(
        QStringList { option::Title(), option::Address(), option::City(), option::Phone() }.join(
            kReceiptCrLf));
    lblTransactionInfo->setText(
        ReceiptTransactionLines(strPrintReceiptNum, strPrintApprovalCd, strPrintCCNum, strPrintDate)
            .join(kReceiptCrLf));
    // Either number may be blank. With both blank the label is hidden and its text is empty, which
    // PrintedLines checks for.
    QStringList whose;
    if (!strPrintInvoiceNum.trimmed().isEmpty())
        whose << QStringLiteral("Invoice #: ") + strPrintInvoiceNum.trimmed();
    if (!strPrintAccount.trimmed().isEmpty())
        whose << QStringLiteral("Account:   ") + strPrintAccount.trimmed();
    lblInvoiceAccount->setText(whose.join(kReceiptCrLf));
    lblInvoiceAccount->setVisible(!whose.isEmpty());
    // The default is written back to the member, not just shown, so it stays for whoever reads
    // strPurchaseOrVoid afterwards.
    if (strPurchaseOrVoid.trimmed().isEmpty())
        strPurchaseOrVoid = MessageText(253);
    lblPurchaseOrVoid->setText(strPurchaseOrVoid);
    lblAmount->setText(MessageText(254) + QStringLiteral(": ")
        + option::CurrencySymbol(QStringLiteral("$")) + strPrintAmount);
}

// Fill must have run, since the labels are the only source. Their texts are split at the same
// separator that joined them, giving one entry for each printed row.
QStringList frmPrintARReceipt::PrintedLines() const
{
    QStringList lines;
    for (const QLabel* label : {lblCompanyDetails, lblTransactionInfo, lblInvoiceAccount,
             lblPurchaseOrVoid, lblAmount, Label3}) {
        if (label == lblTransactionInfo)
            lines << QString(40, QLatin1Char('-'));
        // Splitting an empty text still gives one empty entry, which would print as a blank row.
        if (label == lblInvoiceAccount && label->text().isEmpty())
            continue;
        if (label == Label3)
            lines << QString();
        lines << label->text().split(kReceiptCrLf);
    }
    return lines;
}

bool frmPrintARReceipt::PrintTo(QPrinter& printer)
{
    // Printed as text in the fixed-pitch font: a picture of the window would print its
    // frame and buttons, and scale the letters with the window.
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(10);
    painter.setFont(font);
    // Measured against the printer, whose resolution differs from the screen's; screen metrics
    // would give the wrong row height on paper.
    const QFontMetrics metrics(font, &printer);
    // The painter's origin is already the corner of the printable area, so the rectangle is moved
    // to (0, 0): one starting at (100, 100) would otherwise count the margin twice.
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect().translated(
        -printer.pageRect(QPrinter::DevicePixel).toRect().topLeft());
    int y = 0;
    for (const QString& line : PrintedLines()) {
        const QRect box(0, y, page.width(), metrics.height());
        painter.drawText(box, Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
    // Ending the job can fail too, so false here leads to the same message as a printer that would
    // not start.
    return painter.end();
}

void frmPrintARReceipt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Fill();
    if (viewOnScreen) {
        cmdClose->show();
        return;
    }
    // Printed once shown, then closed; a printer that fails says so.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop, after showEvent has returned; with the dialog as context, it
        // is dropped if the dialog is destroyed first.
        QPrinter printer;
        const PrinterChoice choice = ChoosePrinter(printer, this);
        // The order matters: a cancelled choice stops before PrintTo is called, and so closes
        // without a message.
        if (choice == PrinterChoice::NoDialog)
            MsgBox(NoPrinterText(), vbInformation, MessageText(21));
        else if (choice != PrinterChoice::Cancelled && !PrintTo(printer))
            MsgBox(MessageText(255), vbInformation, MessageText(21));
        accept();
    });
}

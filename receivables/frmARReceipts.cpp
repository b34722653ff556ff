#include "frmARReceipts.h"

#include "Tessalin.h"
#include "cardprocessor.h"
#include "formcontrols.h"
#include "frmPrintARReceipt.h"
#include "frmReceivePayment.h"
#include "globals.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modGrid.h"
#include "modPaymentStatements.h"
#include "money.h"
#include "msgbox.h"
#include "recordversion.h"
#include "translateform.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

QString MaskedReceiptCard(const QString& stored)
{
    const QString card = ReadCardText(stored);
    const QString grouped = FormatCardNumber(card);
    // A cash receipt's blank: shown as the blank it is, not as its scrambled form.
    if (grouped.size() <= 4)
        return card;
    return QStringLiteral("**** **** **** ") + QString(grouped).remove(QLatin1Char(' ')).right(4);
}

ListedReceiptPrint ListedReceiptPrintOf(const QString& amount, const QString& voided)
{
    if (!IsGiveBackMark(voided))
        return { voided, amount };
    // Money paid out: the slip says of which receipt, and how much went back.
    return { QStringLiteral("GIVEN BACK ON RECEIPT %1").arg(voided.trimmed().section(u' ', 1)),
        money::FormattedWithZero(std::abs(vb::Val(amount))) };
}

frmARReceipts::frmARReceipts(QWidget* parent)
    : QDialog(parent), lblInvoiceNumber(NewLabel(this, "lblInvoiceNumber")),
      Label1(NewLabel(this, "Label1", QStringLiteral("Double-Click to Select"))),
      CustomGrid1(new Tessalin(this)),
      chkViewOnScreen(NewCheck(this, "chkViewOnScreen", QStringLiteral("View On Screen"))),
      cmdPrintReceipt(NewButton(this, "cmdPrintReceipt", QStringLiteral("PRINT RECEIPT"))),
      cmdClose(NewButton(this, "cmdClose", QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("frmARReceipts"));
    setWindowTitle(QStringLiteral("A/R Receipts"));
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    auto* top = new QHBoxLayout;
    top->addWidget(lblInvoiceNumber);
    top->addStretch();
    top->addWidget(Label1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkViewOnScreen);
    bottom->addStretch();
    bottom->addWidget(cmdPrintReceipt);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CustomGrid1, 1);
    layout->addLayout(bottom);
    resize(1000, 380);
    connect(CustomGrid1, &GridView::DblClick, this, &frmARReceipts::CustomGrid1_DblClick);
    connect(cmdPrintReceipt, &QPushButton::clicked, this, &frmARReceipts::cmdPrintReceipt_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, gstrLanguage);
}

frmReceivePayment* frmARReceipts::payments() const
{
    return qobject_cast<frmReceivePayment*>(LoadedWindow(QStringLiteral("frmReceivePayment")));
}

void frmARReceipts::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const frmReceivePayment* window = payments();
    lblInvoiceNumber->setText(
        QStringLiteral("Invoice #") + QString::number(window ? window->lngARReceiptInvoiceNum : 0));
    LoadReceipts();
}

void frmARReceipts::LoadReceipts()
{
    const frmReceivePayment* window = payments();
    const qint32 invoice = window ? window->lngARReceiptInvoiceNum : 0;
    ApplyGridColours(CustomGrid1);
    CustomGrid1->setDatabaseID(gstrCompanyID);
    // A card sale under way is no receipt yet; a payment taken on a trip before its invoice
    // is one of the invoice's.
    // The last column, hidden: the change count a void is checked against.
    CustomGrid1->setSQL(QStringLiteral(
        "SELECT InvoiceNum as [Inv #], ReceiptNum as [Receipt #], ReceiptDate as [Date], Amount, "
        "ApprovalCode as [Approv Cd], Voided, CreditCardNumber as [CC Number], "
        "CreditCardExpiryMMYY as [Exp], ")
        + RecordVersionOfSql(QStringLiteral("ARReceipts"),
            QStringLiteral("CStr(ARReceipts.ReceiptNum)"))
        + QStringLiteral(" FROM ARReceipts WHERE ") + ReceiptOwnersSql(invoice)
        + QStringLiteral(" AND (PendingBooking IS NULL OR PendingBooking NOT LIKE 'SALE:%')"));
    CustomGrid1->InitGrid();
    if (!CustomGrid1->LoadGrid())
        TellLoadFailure(*CustomGrid1);
    if (CustomGrid1->Cols() > 8) {
        CustomGrid1->setColWidth(1, 0);
        CustomGrid1->setColAlignment(4, 7); // the amount at the right, as money stands
        CustomGrid1->setColWidth(7, 2000);
        CustomGrid1->setColWidth(8, 700);
        if (CustomGrid1->Cols() > 9)
            CustomGrid1->setColWidth(9, 0);
    }
    for (int r = 1; r < CustomGrid1->Rows(); ++r) {
        if (CustomGrid1->TextMatrix(r, 1).trimmed().isEmpty())
            continue;
        CustomGrid1->setTextMatrix(r, 7, MaskedReceiptCard(CustomGrid1->TextMatrix(r, 7)));
        CustomGrid1->setTextMatrix(r, 8, ReadCardText(CustomGrid1->TextMatrix(r, 8)));
        // The service answers "M/D/YYYY", perhaps with a time.
        CustomGrid1->setTextMatrix(r, 3, NormalizeDate(CustomGrid1->TextMatrix(r, 3).section(' ', 0, 0)));
        // The service answers the shortest number ("30", "126.5"); money shows its cents.
        CustomGrid1->setTextMatrix(r, 4, money::FormattedWithZero(vb::Val(CustomGrid1->TextMatrix(r, 4))));
    }
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

bool frmARReceipts::listEmpty() const
{
    return CustomGrid1->Rows() < 2 || CustomGrid1->TextMatrix(1, 1).trimmed().isEmpty();
}

void frmARReceipts::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    if (listEmpty() || row < 1)
        return;
    // The stored mark, whatever the language's word for it.
    if (CustomGrid1->TextMatrix(row, 6).trimmed().compare(QLatin1String("VOIDED"), Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("Receipt %1 is voided already: nothing of it is left to give back. "
                              "Choose a receipt that stands.")
                   .arg(CustomGrid1->TextMatrix(row, 2).trimmed()),
            vbInformation, QStringLiteral("A/R Receipts"));
        return;
    }
    if (IsGiveBackMark(CustomGrid1->TextMatrix(row, 6))) {
        MsgBox(QStringLiteral("Row %1 is money given back of receipt %2, not a receipt: there is "
                              "nothing of it to give back. Choose the receipt itself.")
                   .arg(CustomGrid1->TextMatrix(row, 2).trimmed(),
                       CustomGrid1->TextMatrix(row, 6).trimmed().section(' ', 1)),
            vbInformation, QStringLiteral("A/R Receipts"));
        return;
    }
    if (frmReceivePayment* window = payments()) {
        const qint32 receipt = qint32(vb::Val(CustomGrid1->TextMatrix(row, 2)));
        // The receipt keeps its amount: what it stands for is that less its give-back rows.
        qint64 standing = money::Cents(vb::Val(CustomGrid1->TextMatrix(row, 4)));
        const QString mark = GiveBackMark(receipt);
        for (int r = 1; r < CustomGrid1->Rows(); ++r)
            if (CustomGrid1->TextMatrix(r, 6).trimmed() == mark)
                standing += money::Cents(vb::Val(CustomGrid1->TextMatrix(r, 4)));
        window->lngARReceiptNum = receipt;
        window->dblARReceiptAmount = money::Amount(standing);
        window->strARReceiptApprovalCd = CustomGrid1->TextMatrix(row, 5);
        window->strARReceiptCC = CustomGrid1->TextMatrix(row, 7);
        window->lngARReceiptVersion = CustomGrid1->Cols() > 9
            ? ReadRecordVersion(CustomGrid1->TextMatrix(row, 9))
            : -1;
    }
    accept();
}

void frmARReceipts::cmdPrintReceipt_Click()
{
    const int row = CustomGrid1->Row();
    if (listEmpty() || row < 1)
        return;
    frmPrintARReceipt receipt(this);
    receipt.strPrintReceiptNum = CustomGrid1->TextMatrix(row, 2);
    const ListedReceiptPrint printed
        = ListedReceiptPrintOf(CustomGrid1->TextMatrix(row, 4), CustomGrid1->TextMatrix(row, 6));
    receipt.strPrintAmount = printed.amount;
    receipt.strPrintCCNum = CustomGrid1->TextMatrix(row, 7);
    receipt.strPrintApprovalCd = CustomGrid1->TextMatrix(row, 5);
    receipt.strPurchaseOrVoid = printed.kind;
    receipt.strPrintDate = CustomGrid1->TextMatrix(row, 3);
    if (const frmReceivePayment* window = payments()) {
        receipt.strPrintInvoiceNum = QString::number(window->lngARReceiptInvoiceNum);
        receipt.strPrintAccount = window->strAccountShown;
    }
    receipt.viewOnScreen = chkViewOnScreen->isChecked();
    receipt.exec();
}

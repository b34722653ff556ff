#include "frmReceivePayment.h"

#include "Tessalin.h"
#include "cardprocessor.h"
#include "commandregistry.h"
#include "documentformats.h"
#include "formcontrols.h"
#include "frmConfirmConverted.h"
#include "frmOverageReason.h"
#include "globals.h"
#include "launcher.h"
#include "listlimit.h"
#include "modAccounts.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modGrid.h"
#include "modInvoicePayments.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modPaymentDialogs.h"
#include "modPaymentSpread.h"
#include "modPrograms.h"
#include "modReceivePaymentList.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "sqltext.h"
#include "translateform.h"
#include "tripcolumns.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

namespace {
const QSize kPaymentsSize(1000, 560);
// What a booking tells is no warning: it is titled as the window is.
const QString kToldTitle = QStringLiteral("Receive Customer Payments");
const int kRowTwips = 320;
const int kMarkerTwips = 240;
const int kWidths[] = {1100, 1300, 1400, 1400, 1000, 4000, 0, 0};
const int kAlignments[] = {7, 1, 1, 1, 4, 1, 1, 7};
// Actions of toolbar buttons 4 to 9 (0: separator).
const char* const kActions[] = {"CCPURCH", "CCVOID", "CASHPURCH", "CASHVOID", nullptr, "RECEIPTS"};

// What the user must know of the bookings: any failure as a warning, with the notes of
// the bookings that finished; notes alone as information.
void tell(const QStringList& told, const QStringList& failed)
{
    if (!failed.isEmpty())
        MsgBox((failed + told).join(QStringLiteral("\n\n")), vbExclamation, MessageText(21));
    else if (!told.isEmpty())
        MsgBox(told.join(QStringLiteral("\n\n")), vbInformation, kToldTitle);
}

// Told with a booking whose unit got no answer.
QString KeptText(qint32 invoice, qint32 receipt)
{
    return QStringLiteral("This window keeps the booking: the next action on invoice %1 here "
                          "books it under receipt %2, or finds it booked; it is never booked "
                          "twice.")
        .arg(invoice)
        .arg(receipt);
}
} // namespace

bool IsCashReceipt(const QString& approvalCode, const QString& cardShown)
{
    return cardShown.trimmed().isEmpty()
        || approvalCode.trimmed().compare(MessageText(95).trimmed(), Qt::CaseInsensitive) == 0;
}

QString SavedInvoicePath(const QString& invoiceNum, const QString& extension)
{
    return programfolder::Path(QStringLiteral("Saved Invoices/") + MessageText(231) + QStringLiteral(" #")
        + invoiceNum.trimmed() + extension);
}

frmReceivePayment::frmReceivePayment(QWidget* parent)
    : QWidget(parent), Label1(NewLabel(this, "Label1", QStringLiteral("Account ID"))),
      txtAccountFilter(NewBox(this, "txtAccountFilter")),
      cmdAccounts(NewButton(this, "cmdAccounts", QStringLiteral("..."))),
      Label2(NewLabel(this, "Label2", QStringLiteral("Skip to Invoice #"))),
      txtInvoiceFilter(NewBox(this, "txtInvoiceFilter")),
      chkShowPaid(NewCheck(this, "chkShowPaid", QStringLiteral("Show Paid Invoices"))),
      cmdGetInvoices(NewButton(this, "cmdGetInvoices", QStringLiteral("GET INVOICES"))),
      lblNumberOfInvoices(NewLabel(this, "lblNumberOfInvoices",
          QStringLiteral("Number of Invoices (double-click to view invoice document):"))),
      lblNumberOfInvoicesB(NewLabel(this, "lblNumberOfInvoicesB")),
      lblCardHint(NewLabel(this, "lblCardHint")), CustomGrid1(new Tessalin(this)),
      cmdOK(NewButton(this, "cmdOK", QStringLiteral("OK")))
{
    setObjectName(QStringLiteral("frmReceivePayment"));
    setWindowTitle(QStringLiteral("Receive Customer Payments"));
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    Toolbar1 = NewToolbar(this,
        {{"Find", 49}, {"   Close   ", 60}, {nullptr, 0}, {"CC Purch", 56}, {"CC Void", 55},
            {"Cash Purch", 53}, {"Cash Void", 52}, {nullptr, 0}, {"Receipts", 33}},
        [this](int index) { Toolbar1_ButtonClick(index); }, buttons);
    const char* tips[] = {"", "", "", "Credit Card Purchase", "Credit Card Void", "Cash Purchase",
        "Cash Void", "", "Show Receipts"};
    for (int i = 0; i < buttons.size() && i < 9; ++i)
        if (*tips[i])
            buttons[i]->setToolTip(QString::fromLatin1(tips[i]));

    auto* filters = new QGridLayout;
    filters->addWidget(Label1, 0, 0);
    filters->addWidget(txtAccountFilter, 0, 1);
    filters->addWidget(cmdAccounts, 0, 2);
    filters->addWidget(Label2, 0, 3);
    filters->addWidget(txtInvoiceFilter, 0, 4);
    filters->addWidget(chkShowPaid, 0, 5);
    filters->addWidget(cmdGetInvoices, 0, 6);
    filters->setColumnStretch(7, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(lblNumberOfInvoices);
    count->addWidget(lblNumberOfInvoicesB);
    count->addStretch();
    count->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addWidget(lblCardHint);
    layout->addLayout(filters);
    layout->addLayout(count);
    layout->addWidget(CustomGrid1, 1);
    resize(kPaymentsSize);

    connect(cmdGetInvoices, &QPushButton::clicked, this, &frmReceivePayment::GetInvoices);
    connect(cmdAccounts, &QPushButton::clicked, this, &frmReceivePayment::cmdAccounts_Click);
    connect(CustomGrid1, &GridView::Click, this, &frmReceivePayment::CustomGrid1_Click);
    connect(CustomGrid1, &GridView::DblClick, this, &frmReceivePayment::CustomGrid1_DblClick);

    // Card buttons only with the card software chosen.
    setCardButtons(option::MerchantProcessor() == QLatin1String(kXChargeProcessorName),
        QStringLiteral("Card payments need the card software: choose %1 as the Merchant "
                       "Processor in Options, Preferences, Credit Card Processing.")
            .arg(QLatin1String(kXChargeProcessorName)));
    TranslateForm(this, gstrLanguage);
}

void frmReceivePayment::setCardButtons(bool enabled, const QString& whyNot)
{
    if (buttons.size() > 4) {
        buttons[3]->setEnabled(enabled);
        buttons[4]->setEnabled(enabled);
        buttons[3]->setToolTip(enabled ? QStringLiteral("Credit Card Purchase") : whyNot);
        buttons[4]->setToolTip(enabled ? QStringLiteral("Credit Card Void") : whyNot);
    }
    lblCardHint->setText(enabled ? QString() : whyNot);
    lblCardHint->setVisible(!enabled && !whyNot.isEmpty());
}

void frmReceivePayment::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_sized) {
        m_sized = true;
        FitChildToSize(this, kPaymentsSize);
        // What this station left of card sales and voids when it stopped is finished first.
        try {
            if (const QStringList left = FinishOwnCardWork(StationCardCheck()); !left.isEmpty())
                MsgBox(left.join(QStringLiteral("\n\n")), vbInformation, kToldTitle);
        } catch (const VbError& error) {
            MsgBox(error.displayText(), vbExclamation, MessageText(21));
        }
    }
    // Each activation among the main window's children reloads, as the first showing does.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && !m_followsActivation) {
        m_followsActivation = true;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] {
            if (isVisible() && !m_busy)
                GetInvoices();
        });
    }
    GetInvoices();
}

void frmReceivePayment::GetInvoices()
{
    frmConfirmConverted wait(this);
    wait.Label1->setText(MessageText(120));
    wait.show();
    auto hide = qScopeGuard([&wait] { wait.hide(); });

    ApplyGridColours(CustomGrid1);
    CustomGrid1->setDatabaseID(gstrCompanyID);
    const QString sql = ReceivePaymentQuery(txtAccountFilter->text(), txtInvoiceFilter->text(),
        chkShowPaid->isChecked());
    CustomGrid1->setSQL(sql);
    CustomGrid1->InitGrid();
    // The paid invoices grow with the years: counted first, so that a list longer than one
    // reply is never run whole only to be refused (it shows its headings and says how).
    const ListCount count = chkShowPaid->isChecked() ? CountListRows(gstrCompanyID, sql) : ListCount {};
    if (count.answered && !count.fits()) {
        CustomGrid1->LoadTable(QueryResult::NoRows(), {});
        MsgBox(TooManyRowsText(count.rows, QStringLiteral("invoices"),
                   QStringLiteral("Type an Account ID, or the invoice number to start from in Skip to "
                                  "Invoice #, then choose GET INVOICES again.")),
            vbOKOnly | vbExclamation, MessageText(21));
    } else if (!CustomGrid1->LoadGrid()) {
        TellLoadFailure(*CustomGrid1);
    }
    CustomGrid1->setRowHeightAll(kRowTwips);
    // The fixed column holds nothing but the row marker.
    CustomGrid1->setColWidth(0, kMarkerTwips);
    for (int c = 1; c <= 8 && c < CustomGrid1->Cols(); ++c)
        CustomGrid1->setColWidth(c, kWidths[c - 1]);
    CustomGrid1->WidenToHeadings();
    const bool empty = CustomGrid1->Rows() < 2 || CustomGrid1->TextMatrix(1, 1).trimmed().isEmpty();
    if (!empty)
        for (int c = 1; c <= 8 && c < CustomGrid1->Cols(); ++c)
            CustomGrid1->setColAlignment(c, kAlignments[c - 1]);
    if (empty) {
        CustomGrid1->setEnabled(false);
        lblNumberOfInvoicesB->setText(QStringLiteral("0"));
    } else {
        CustomGrid1->setEnabled(true);
        for (int r = 1; r < CustomGrid1->Rows(); ++r) {
            const QString date = CustomGrid1->TextMatrix(r, 2);
            if (date > QLatin1String("0"))
                CustomGrid1->setTextMatrix(r, 2, NormalizeDate(DateNumberToText(int(vb::Val(date)))));
            for (int c : {3, 4})
                CustomGrid1->setTextMatrix(r, c, money::FormattedWithZero(vb::Val(CustomGrid1->TextMatrix(r, c))));
            // The card on file's expiry is stored sealed.
            CustomGrid1->setTextMatrix(r, 8, ReadAccountCardText(CustomGrid1->TextMatrix(r, 8)));
        }
        lblNumberOfInvoicesB->setText(QString::number(CustomGrid1->Rows() - 1));
        TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
    }
    CustomGrid1->setVisible(true);
}

void frmReceivePayment::cmdAccounts_Click()
{
    const QString picked = PickAccount();
    if (!picked.isEmpty())
        txtAccountFilter->setText(picked);
}

void frmReceivePayment::CustomGrid1_Click()
{
    const int row = CustomGrid1->Row();
    if (row < 1)
        return;
    setCardButtons(CustomGrid1->TextMatrix(row, 7).trimmed().size() >= 2,
        QStringLiteral("Account %1 of invoice %2 has no card on file: add the card in its "
                       "account (Customers, Edit), then Find again, or take the payment as cash.")
            .arg(CustomGrid1->TextMatrix(row, 5).trimmed(),
                CustomGrid1->TextMatrix(row, 1).trimmed()));
}

void frmReceivePayment::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    if (row < 1 || CustomGrid1->TextMatrix(row, 1).trimmed().isEmpty())
        return;
    const QString invoice = CustomGrid1->TextMatrix(row, 1).trimmed();
    // One regeneration at most: a document that still does not exist is reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString pdf = SavedInvoicePath(invoice, QStringLiteral(".pdf"));
        if (QFileInfo::exists(pdf)) {
            const QString reader = GetPdfReaderPath();
            if (reader.isEmpty() || reader.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0
                || !launcher::Start(reader, {pdf}))
                MsgBox(MessageText(229), vbExclamation, MessageText(230));
            return;
        }
        const QString workbook = SavedInvoicePath(invoice, QLatin1String(kSpreadsheetExtension));
        if (QFileInfo::exists(workbook)) {
            launcher::OpenDocument(workbook);
            return;
        }
        try {
            if (attempt == 0 && !RunCommand(QStringLiteral("GenerateInvoiceDocument"),
                                    {QStringLiteral("I"), invoice.toInt(), QStringLiteral("DISPLAY")})
                                     .isValid())
                return; // not available: the registry has said so
        } catch (const VbError& error) {
            // Not made (the invoice cancelled on another station, say): said as the sender
            // says it, with why.
            MsgBox(QStringLiteral("<<%1>> no longer exists.  Action aborted.\n\n%2")
                       .arg(pdf, error.description()),
                vbOKOnly, QStringLiteral("Error"));
            return;
        }
    }
    MsgBox(QStringLiteral("The document of invoice %1 could not be made.").arg(invoice), vbExclamation,
        MessageText(21));
}

void frmReceivePayment::Toolbar1_ButtonClick(int index)
{
    if (index == 1)
        GetInvoices();
    else if (index == 2)
        close();
    else if (index >= 4 && index <= 9 && kActions[index - 4])
        ProcessPaymentAction(QString::fromLatin1(kActions[index - 4]));
}

void frmReceivePayment::afterBooking()
{
    // Reloaded, never a row dropped: a part payment leaves the invoice open with its new
    // amount, and a void may open it again.
    const QString invoice = QString::number(lngInvoiceNum);
    GetInvoices();
    for (int r = 1; r < CustomGrid1->Rows(); ++r)
        if (CustomGrid1->TextMatrix(r, 1).trimmed() == invoice) {
            CustomGrid1->setRow(r);
            CustomGrid1_Click();
            break;
        }
}

void frmReceivePayment::showReceipts()
{
    lngARReceiptInvoiceNum = lngInvoiceNum;
    ShowWindow(QStringLiteral("frmARReceipts"), ShowMode::Modal);
}

void frmReceivePayment::ProcessPaymentAction(const QString& action)
{
    // One action at a time: a second click while the terminal or a booking runs is ignored,
    // so a payment is never applied twice.
    if (m_busy)
        return;
    m_busy = true;
    auto done = qScopeGuard([this] { m_busy = false; });

    ApprovalCode.clear();
    PaymentAmount = 0;
    lngARReceiptNum = 0;
    lngARReceiptInvoiceNum = 0;
    dblARReceiptAmount = 0;
    lngARReceiptVersion = -1;
    strARReceiptApprovalCd.clear();
    strARReceiptCC.clear();

    const int row = CustomGrid1->Row();
    if (row < 1 || CustomGrid1->Rows() < 2 || CustomGrid1->TextMatrix(row, 1).trimmed().isEmpty()) {
        // A button that did nothing would look broken.
        MsgBox(QStringLiteral("Select the invoice in the list first, then choose the action."),
            vbInformation, MessageText(21));
        return;
    }
    QString openText = CustomGrid1->TextMatrix(row, 4);
    double open = vb::Val(openText);
    lngInvoiceNum = qint32(vb::Val(CustomGrid1->TextMatrix(row, 1)));
    if (bookKept())
        return;
    // A booking of the invoice that was cut off (or is under way on another station) is
    // finished and told first: what it booked changes the open amount, so nothing is
    // charged or given back on the figures the list showed.
    try {
        const QStringList finished = FinishUnbookedReceipts(lngInvoiceNum);
        if (!finished.isEmpty()) {
            MsgBox(finished.join(QStringLiteral("\n\n")), vbInformation, kToldTitle);
            GetInvoices();
            if (action != QLatin1String("RECEIPTS"))
                return;
        }
        // Card sales and voids that a station left are finished from the processor's record,
        // or told while their station may still be at them.
        QStringList underWay;
        if (const QStringList left = FinishCardWork(lngInvoiceNum, StationCardCheck(), &underWay);
            !left.isEmpty()) {
            MsgBox(left.join(QStringLiteral("\n\n")), vbInformation, kToldTitle);
            GetInvoices();
            if (action != QLatin1String("RECEIPTS"))
                return;
        }
        if (!underWay.isEmpty())
            MsgBox(underWay.join(QStringLiteral("\n\n")), vbInformation, kToldTitle);
    } catch (const VbError& error) {
        MsgBox(error.displayText(), vbExclamation, MessageText(21));
        return;
    }
    const bool purchase = action == QLatin1String("CCPURCH") || action == QLatin1String("CASHPURCH");
    strCC = CustomGrid1->TextMatrix(row, 7);
    strCCExpiry = CustomGrid1->TextMatrix(row, 8);
    strAccountShown = CustomGrid1->TextMatrix(row, 5).trimmed() + u' ' + CustomGrid1->TextMatrix(row, 6).trimmed();
    if (purchase) {
        // The terminal is offered what is open now, not what the list showed.
        qint64 openNow = 0;
        try {
            openNow = InvoiceOpenCents(lngInvoiceNum);
        } catch (const VbError& error) {
            MsgBox(error.displayText(), vbExclamation, MessageText(21));
            return;
        }
        if (openNow != money::Cents(open)) {
            open = money::Amount(openNow);
            openText = money::FormattedWithZero(open);
            CustomGrid1->setTextMatrix(row, 4, openText);
        }
        if (openNow == 0) {
            MsgBox(MessageText(263), vbExclamation, MessageText(21));
            GetInvoices();
            return;
        }
    }

    try {
        if (action == QLatin1String("CCPURCH")) {
            PartialApprovalAmount.clear();
            PartialApprovalReceiptNumber = 0;
            PartialApprovalCCMasked.clear();
            PartialApprovalCCExpiry.clear();
            PartialApprovalCCType.clear();
            lngARReceiptNum = NextReceiptNum();
            OpenAskedCents = -1;
            // Each card's own approved amount is booked under its own receipt, each on its
            // own: the second card was charged even when the first card's booking stopped.
            // Its sale held its amount from before the charge, so no other payment took it.
            QStringList told, failed;
            const auto book = [&](double approved, const QString& code, qint32& receipt,
                                  const QString& card, const QString& expiry) {
                if (approved <= 0)
                    return;
                // Its sale, if it no longer stands, leaves the charge to be measured now.
                PaymentRequest in { lngInvoiceNum, code, money::Cents(approved), receipt, card,
                    expiry, SurplusChoice(), money::Cents(approved) };
                const auto approvedButNot = [&](const VbError& error) {
                    return QStringLiteral("The card sale of %1 (approval %2) was approved: %3")
                        .arg(money::Formatted(approved), code, error.displayText());
                };
                try {
                    bookAsked(in, true, told);
                    receipt = in.receiptNum;
                } catch (const BookingNotKnown& error) {
                    keepUnanswered(in, true);
                    failed << approvedButNot(error) + u' ' + KeptText(in.invoiceNum, in.receiptNum);
                } catch (const VbError& error) {
                    failed << approvedButNot(error);
                }
            };
            bool booked = false;
            bookCardAtApproval = [&](double first, double second) {
                booked = true;
                book(first, ApprovalCode, lngARReceiptNum, strCC, strCCExpiry);
                book(second, ApprovalCode2, PartialApprovalReceiptNumber, PartialApprovalCCMasked,
                    PartialApprovalCCExpiry);
            };
            auto forget = qScopeGuard([this] { bookCardAtApproval = {}; });
            const TerminalOutcome outcome = OpenCardPurchaseDialog(strCC, strCCExpiry, openText);
            if (ApprovalCode.isEmpty())
                return;
            // A terminal that did not book its approval: booked now.
            if (!booked)
                bookCardAtApproval(outcome.firstApprovedAmount, outcome.secondApprovedAmount);
            tell(told, failed);
            if (outcome.firstApprovedAmount > 0 || outcome.secondApprovedAmount > 0)
                afterBooking();
        } else if (action == QLatin1String("CASHPURCH")) {
            // The number is taken before the terminal opens, so its receipt shows the one stored.
            lngARReceiptNum = NextReceiptNum();
            OpenAskedCents = -1;
            QStringList told;
            bool booked = false, attempted = false;
            bookCashAtAccept = [&](QString& why) {
                attempted = true;
                // Booked on the open amount the clerk was shown: another station's payment
                // meanwhile makes the booking ask again.
                PaymentRequest in { lngInvoiceNum, MessageText(95), money::Cents(PaymentAmount),
                    lngARReceiptNum, QStringLiteral(" "), QStringLiteral(" "), SurplusChoice(),
                    OpenAskedCents >= 0 ? OpenAskedCents : money::Cents(open) };
                // This window's own payment whose answer was lost is sent again as it was.
                const bool kept = keepsUnanswered(in.invoiceNum, in.receiptNum);
                if (kept)
                    for (const KeptPayment& earlier : m_unanswered.value(in.invoiceNum))
                        if (earlier.request.receiptNum == in.receiptNum)
                            in = earlier.request;
                try {
                    bool before = false;
                    booked = bookAsked(in, false, told, &before);
                    if (booked) {
                        forgetUnanswered(in.invoiceNum, in.receiptNum);
                        why = before ? QStringLiteral("Receipt %1 of %2 on invoice %3 stands: "
                                                      "it was written, although the data "
                                                      "service's answer was lost. Nothing more "
                                                      "was taken.")
                                           .arg(in.receiptNum)
                                           .arg(money::Formatted(money::Amount(in.cents)))
                                           .arg(in.invoiceNum)
                                     : QStringLiteral("The payment of %1 is booked as receipt "
                                                      "%2 on invoice %3.")
                                           .arg(money::Formatted(money::Amount(in.cents)))
                                           .arg(in.receiptNum)
                                           .arg(in.invoiceNum);
                    }
                } catch (const BookingNotKnown& error) {
                    if (kept)
                        forgetUnanswered(in.invoiceNum, in.receiptNum);
                    keepUnanswered(in, false);
                    why = error.displayText() + QStringLiteral("\n\n")
                        + KeptText(in.invoiceNum, in.receiptNum);
                } catch (const VbError& error) {
                    why = error.displayText();
                }
                if (!booked && why.isEmpty())
                    why = QStringLiteral("The cash payment of %1 was not booked on invoice %2: "
                                         "nothing was written.")
                              .arg(money::Formatted(PaymentAmount))
                              .arg(lngInvoiceNum);
                if (!booked)
                    MsgBox(why, vbExclamation, MessageText(21));
                return booked;
            };
            auto forget = qScopeGuard([this] { bookCashAtAccept = {}; });
            OpenCashPurchaseDialog(QString(), QString(), openText);
            // A terminal that took the cash without booking it at ACCEPT: booked now.
            if (!attempted && !ApprovalCode.isEmpty()) {
                QString why;
                bookCashAtAccept(why);
            }
            if (!booked) {
                GetInvoices();
                return;
            }
            tell(told, {});
            afterBooking();
        } else if (action == QLatin1String("CCVOID")) {
            showReceipts();
            voidChosen(false);
        } else if (action == QLatin1String("CASHVOID")) {
            showReceipts();
            voidChosen(true);
        } else if (action == QLatin1String("RECEIPTS")) {
            showReceipts();
        }
    } catch (const VbError& error) {
        MsgBox(error.displayText(), vbExclamation, MessageText(21));
    }
}

bool frmReceivePayment::bookAsked(PaymentRequest& in, bool charged, QStringList& told, bool* before)
{
    for (;;) {
        const PaymentBooking booking = BookInvoicePayment(in);
        if (booking.booked) {
            told << booking.notes;
            if (before)
                *before = booking.before;
            return true;
        }
        if (AskWhereSurplusGoes(this, in.invoiceNum, booking.openNow, in.cents, charged))
            in.surplus = SurplusChoice();
        else if (charged)
            in.surplus = 'N'; // charged already: the surplus stays on the receipt, told
        else
            return false;
        in.askedOpen = booking.openNow;
    }
}

bool frmReceivePayment::keepsUnanswered(qint32 invoice, qint32 receipt) const
{
    for (const KeptPayment& kept : m_unanswered.value(invoice))
        if (receipt == 0 || kept.request.receiptNum == receipt)
            return true;
    return false;
}

void frmReceivePayment::keepUnanswered(const PaymentRequest& request, bool charged)
{
    m_unanswered[request.invoiceNum] << KeptPayment { request, charged };
}

void frmReceivePayment::forgetUnanswered(qint32 invoice, qint32 receipt)
{
    QList<KeptPayment>& kept = m_unanswered[invoice];
    kept.removeIf([receipt](const KeptPayment& k) { return k.request.receiptNum == receipt; });
    if (kept.isEmpty())
        m_unanswered.remove(invoice);
}

bool frmReceivePayment::bookKept()
{
    const qint32 invoice = lngInvoiceNum;
    const QList<KeptPayment> payments = m_unanswered.take(invoice);
    QList<qint32> refunds;
    for (auto it = m_refunded.cbegin(); it != m_refunded.cend(); ++it)
        if (it->invoiceNum == invoice)
            refunds << it.key();
    if (payments.isEmpty() && refunds.isEmpty())
        return false;
    // Each under its own number: one whose send was written after all is found, not booked again.
    QStringList told, failed;
    for (KeptPayment kept : payments) {
        PaymentRequest& in = kept.request;
        const QString amount = money::Formatted(money::Amount(in.cents));
        try {
            bool before = false;
            QStringList notes;
            if (!bookAsked(in, kept.charged, notes, &before))
                told << QStringLiteral("The cash payment of %1 (receipt %2) was not booked on "
                                       "invoice %3: nothing was written.")
                            .arg(amount)
                            .arg(in.receiptNum)
                            .arg(invoice);
            else
                told << (before ? QStringLiteral("The payment of %1 on invoice %2 whose booking got "
                                                 "no answer had been booked as receipt %3; it is "
                                                 "not booked again.")
                                : QStringLiteral("The payment of %1 on invoice %2 whose booking got "
                                                 "no answer is booked now as receipt %3."))
                            .arg(amount)
                            .arg(invoice)
                            .arg(in.receiptNum)
                     << notes;
        } catch (const VbError& error) {
            m_unanswered[invoice] << kept;
            failed << error.displayText();
        }
    }
    // A receipt voided while this window held its claim was voided under that claim.
    for (const qint32 receipt : refunds) {
        const Refund refund = m_refunded.value(receipt);
        const QString amount = money::Formatted(refund.amount);
        try {
            if (ReceiptVoided(invoice, receipt))
                told << QStringLiteral("The card void of receipt %1 (%2 given back) had been "
                                       "booked; it is not booked again.")
                            .arg(receipt)
                            .arg(amount);
            else
                told << QStringLiteral("The card void of receipt %1 (%2 given back) is booked now.")
                            .arg(receipt)
                            .arg(amount)
                     << VoidInvoicePayment(invoice, QString(), refund.amount, receipt, refund.claim);
            m_refunded.remove(receipt);
        } catch (const VbError& error) {
            failed << error.displayText();
        }
    }
    tell(told, failed);
    afterBooking();
    return true;
}

void frmReceivePayment::voidChosen(bool cash)
{
    if (dblARReceiptAmount <= 0.005)
        return;
    // A card receipt given back as cash would leave the charge on the card and open the
    // invoice again; a cash receipt has no card to give back to.
    if (IsCashReceipt(strARReceiptApprovalCd, strARReceiptCC) != cash) {
        MsgBox(cash ? QStringLiteral("Receipt %1 is a card receipt (%2, approval %3): Cash Void "
                                     "gives back cash only. Give the card back with Credit Card "
                                     "Void; nothing was voided.")
                          .arg(lngARReceiptNum)
                          .arg(strARReceiptCC.trimmed(), strARReceiptApprovalCd.trimmed())
                    : QStringLiteral("Receipt %1 is a cash receipt: there is no card to give it "
                                     "back to. Give the cash back with Cash Void; nothing was "
                                     "voided.")
                          .arg(lngARReceiptNum),
            vbExclamation, MessageText(21));
        return;
    }
    const double receipt = dblARReceiptAmount;
    // The receipt's own amount, the most the void may give back.
    const QString amount = money::FormattedWithZero(receipt);
    // A card is given back only by the station that holds the receipt, taken before the
    // card software is called: a second station is told and calls nothing.
    // A receipt that another station is voiding, or a sale not yet booked, is told before
    // any terminal opens.
    // A card given back by this window whose void was not booked is booked at the invoice's
    // next action (bookKept), before this.
    if (const QString refused = VoidRefusal(lngInvoiceNum, lngARReceiptNum, lngARReceiptVersion); !refused.isEmpty()) {
        MsgBox(refused, vbExclamation, MessageText(21));
        return;
    }
    // Cash is claimed as a card is: two clerks never both pay out one receipt.
    const QString claim
        = ClaimReceiptForVoid(lngInvoiceNum, lngARReceiptNum, cash, lngARReceiptVersion);
    QStringList cashTold;
    bool cashBooked = false, cashAttempted = false;
    if (cash)
        bookCashAtAccept = [&](QString& why) {
            cashAttempted = true;
            try {
                cashTold = VoidInvoicePayment(lngInvoiceNum, ApprovalCode,
                    qMin(PaymentAmount, receipt), lngARReceiptNum, claim);
                cashBooked = true;
            } catch (const BookingNotKnown& error) {
                why = error.displayText();
                MsgBox(why + QStringLiteral("\n\nPay out no cash until the receipts list shows "
                                            "receipt %1 voided.")
                                 .arg(lngARReceiptNum),
                    vbExclamation, MessageText(21));
            } catch (const VbError& error) {
                why = error.displayText();
                MsgBox(QStringLiteral("No cash is to be paid out: %1").arg(why), vbExclamation,
                    MessageText(21));
            }
            return cashBooked;
        };
    // A card given back is booked as the processor answers, the terminal still open.
    QStringList cardTold;
    std::optional<QString> cardNotBooked; // why, when the void given back was not booked
    bool cardAttempted = false;
    if (!cash)
        bookCardAtApproval = [&](double, double) {
            cardAttempted = true;
            // A void never takes back more than its receipt brought in.
            const double givenBack = qMin(PaymentAmount, receipt);
            try {
                cardTold = VoidInvoicePayment(
                    lngInvoiceNum, ApprovalCode, givenBack, lngARReceiptNum, claim);
            } catch (const VbError& error) {
                cardNotBooked = error.displayText();
                if (!claim.isEmpty())
                    m_refunded.insert(lngARReceiptNum, { lngInvoiceNum, claim, givenBack });
            }
        };
    auto forget = qScopeGuard([this] {
        bookCashAtAccept = {};
        bookCardAtApproval = {};
    });
    const TerminalOutcome outcome = cash ? OpenCashVoidDialog(QString(), QString(), amount)
                                         // Shown with the card the receipt was charged
                                         // on, which need not be the one on file now.
                                         : OpenCardVoidDialog(strCC, strCCExpiry, amount,
                                             strARReceiptCC.trimmed());
    if (cash && !cashAttempted && !ApprovalCode.isEmpty()) {
        QString why;
        bookCashAtAccept(why);
    }
    if (cash) {
        // Not booked (closed, or refused): the claim is given back; an unanswered void keeps
        // its claim, and it is asked about by the claim at the next void of the receipt.
        if (cashBooked) {
            tell(cashTold, {});
            afterBooking();
        } else {
            try {
                if (!ReceiptVoided(lngInvoiceNum, lngARReceiptNum))
                    ReleaseReceiptClaim(lngInvoiceNum, lngARReceiptNum, claim);
            } catch (const VbError& error) {
                MsgBox(error.displayText(), vbExclamation, MessageText(21));
            }
            afterBooking();
        }
        return;
    }
    if (ApprovalCode.isEmpty()) {
        if (!outcome.processorFailure.isEmpty()) {
            // The card may have been given back before the processor failed: the claim goes
            // only as its record says (kept while it cannot say).
            MsgBox(FinishAfterProcessorFailure(lngInvoiceNum, outcome.processorFailure,
                       QStringLiteral("Receipt %1 stands as it was.").arg(lngARReceiptNum)),
                vbExclamation, MessageText(21));
            afterBooking();
        } else if (!claim.isEmpty()) {
            ReleaseReceiptClaim(lngInvoiceNum, lngARReceiptNum, claim);
        }
        return;
    }
    // A terminal that did not book the card given back: booked now.
    if (!cardAttempted)
        bookCardAtApproval(0, 0);
    if (!cardNotBooked) {
        tell(cardTold, {});
        afterBooking();
    } else if (claim.isEmpty()) {
        MsgBox(*cardNotBooked, vbExclamation, MessageText(21));
    } else {
        MsgBox(QStringLiteral("The card was given back (approval %1), but the void of receipt %2 "
                              "was not booked: %3\n\nChoose any action on the invoice again from "
                              "this window: it books the void without calling the card software "
                              "again.")
                   .arg(ApprovalCode)
                   .arg(lngARReceiptNum)
                   .arg(*cardNotBooked),
            vbExclamation, MessageText(21));
    }
}

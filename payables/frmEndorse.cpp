#include "frmEndorse.h"

#include "commandregistry.h"
#include "formcontrols.h"
#include "frmCalendar.h"
#include "frmChequeMain.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modGetSystemInfo.h"
#include "modInvoicesStaging.h"
#include "modMain.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modPayables.h"
#include "modPaymentRecord.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kDescriptionSize = 80;
constexpr int kVendorInvoiceSize = 20;
constexpr qint64 kLargestChequeNumber = 2147483647;

QString AmountText(const QString& stored)
{
    return stored.isEmpty() ? QString() : money::FormattedText(stored);
}

} // namespace

frmEndorse::frmEndorse(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEndorse"));
    setWindowTitle(QStringLiteral("Payment Details"));

    Toolbar1 = NewToolbar(
        this, { { "Save", 62 }, { "Print", 48 }, { "Find", 49 }, { "Void", 59 }, { "Close", 60 } },
        [this](int index) { Toolbar1_ButtonClick(index); }, toolbarButtons);
    toolbarButtons[0]->setEnabled(false);

    txtPaymentID = NewBox(this, "txtPaymentID");
    txtPaymentID->setReadOnly(true);
    txtChequeNumber = NewBox(this, "txtChequeNumber");
    cboVendors = NewCombo(this, "cboVendors", true);
    cboVendors->setMinimumWidth(240);
    {
        // The drivers and vendors to choose from, by the names their cheques carry.
        const QSignalBlocker quiet(cboVendors);
        FillPayees(cboVendors);
        cboVendors->setEditText(QString());
    }
    cmdSearchVendor = NewButton(this, "cmdSearchVendor", QStringLiteral("..."));
    cmdSearchVendor->setFixedWidth(32);
    lblCurrency = NewLabel(this, "lblCurrency");
    txtChequeAmt = NewBox(this, "txtChequeAmt");
    // Typed or picked; a typed text that is no date is marked and refused at the save.
    txtChequeDate = NewBox(this, "txtChequeDate", 10);
    cmdDate = NewButton(this, "cmdDate", QStringLiteral("..."));
    cmdDate->setFixedWidth(32);
    txtChequeNotes = NewBox(this, "txtChequeNotes");
    txtChequeNotes->setMinimumWidth(360);

    auto* fields = new QGridLayout;
    const auto add = [&](int row, const char* name, const char* caption, QWidget* box,
                         QWidget* extra = nullptr) {
        fields->addWidget(NewLabel(this, name, QString::fromLatin1(caption)), row, 0);
        if (extra) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(box);
            pair->addWidget(extra);
            pair->addStretch();
            fields->addLayout(pair, row, 1);
        } else {
            fields->addWidget(box, row, 1, Qt::AlignLeft);
        }
    };
    add(0, "Label1", "Payment ID", txtPaymentID);
    add(1, "Label2", "Cheque Number", txtChequeNumber);
    add(2, "Label3", "Payee", cboVendors, cmdSearchVendor);
    auto* amount = new QHBoxLayout;
    amount->addWidget(lblCurrency);
    amount->addWidget(txtChequeAmt);
    amount->addStretch();
    fields->addWidget(NewLabel(this, "Label4", QStringLiteral("Amount")), 3, 0);
    fields->addLayout(amount, 3, 1);
    add(4, "Label5", "Cheque Date", txtChequeDate, cmdDate);
    add(5, "Label6", "Memo", txtChequeNotes);
    fields->setColumnStretch(1, 1);

    DataGrid1 = new QTableWidget(0, 3, this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setHorizontalHeaderLabels({ QStringLiteral("Amount"), QStringLiteral("Description"),
        QStringLiteral("Vendor Invoice #") });
    DataGrid1->setColumnWidth(1, 4000 / 15);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    DataGrid1->setMinimumSize(620, 180);

    lblVoidConfirm
        = NewLabel(this, "lblVoidConfirm", QStringLiteral("Click SAVE to void this payment"));
    lblVoidConfirm->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblVoidConfirm->setVisible(false);

    lblSaveHint = NewLabel(this, "lblSaveHint");
    lblSaveHint->setStyleSheet(QStringLiteral("color: #A00000"));
    // The hint's line stays when it is hidden, so the boxes below never move while the user
    // types into them.
    QSizePolicy hintSpace = lblSaveHint->sizePolicy();
    hintSpace.setRetainSizeWhenHidden(true);
    lblSaveHint->setSizePolicy(hintSpace);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addWidget(lblSaveHint);
    layout->addLayout(fields);
    layout->addWidget(DataGrid1, 1);
    layout->addWidget(lblVoidConfirm);

    connect(cboVendors, &QComboBox::editTextChanged, this, &frmEndorse::cboVendors_Change);
    connect(cmdSearchVendor, &QPushButton::clicked, this, [this] {
        // The picker names the person; the box shows whom the cheque is made out to.
        if (PickVendorInto(QString(), cboVendors))
            if (const std::optional<Payee> payee = FindPayee(cboVendors->currentText()))
                cboVendors->setEditText(payee->name);
    });
    connect(cmdDate, &QPushButton::clicked, this, [this] {
        if (PickDateInto(txtChequeDate))
            SetBackColor(txtChequeDate, QColor(255, 255, 255));
    });
    connect(txtChequeAmt, &QLineEdit::editingFinished, this, &frmEndorse::txtChequeAmt_LostFocus);
    connect(txtChequeDate, &QLineEdit::editingFinished, this, &frmEndorse::txtChequeDate_LostFocus);
    connect(txtChequeNumber, &QLineEdit::textChanged, this, &frmEndorse::txtChequeNumber_Change);
    connect(DataGrid1, &QTableWidget::cellChanged, this, &frmEndorse::DataGrid1_AfterColEdit);
    Form_Load();
    ShowSaveState();
}

void frmEndorse::ShowSaveState()
{
    QString hint;
    if (m_readOnly)
        hint = QStringLiteral("This payment is void: it cannot be changed.");
    else if (vb::Trim(cboVendors->currentText()).isEmpty() && !blnVoidPayment)
        hint = QStringLiteral("Choose the payee (the \"...\" button beside Payee) or type the "
                              "name to save this payment.");
    toolbarButtons[0]->setEnabled(hint.isEmpty());
    toolbarButtons[0]->setToolTip(hint.isEmpty() ? QStringLiteral("Save") : hint);
    lblSaveHint->setText(hint);
    lblSaveHint->setVisible(!hint.isEmpty());
}

void frmEndorse::Form_Load()
{
    blnVoidPayment = false;
    lblCurrency->setText(option::CurrencySymbol(GetLocaleString(20)));
    SetLines({ PaymentLine {} });
    const QString mode = frmChequeMain::strAPFormMode;
    if (mode == QLatin1String("ADD")) {
        try {
            txtPaymentID->setText(QString::number(NextPaymentNum()));
        } catch (const VbError& e) {
            MsgBox(e.displayText(), vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
    } else if (mode == QLatin1String("UPDATE")) {
        if (!LoadStoredPayment(frmChequeMain::lngAPPaymentID))
            return;
    }
    TranslateForm(this, gstrLanguage);
    m_opened = true;
}

bool frmEndorse::LoadStoredPayment(int paymentId)
{
    // What is shown is what stands: a print of it left not known here is asked about first.
    if (!UnansweredPrintSettled(paymentId, false))
        return false;
    QueryResult header;
    GetOnlineRecords(gstrCompanyID, PaymentHeaderSQL(paymentId), header);
    if (LastOnlineStatus() != OnlineStatus::Done || header.IsRowLimit()) {
        MsgBox(QStringLiteral("Payment %1 could not be read.\n\n%2")
                   .arg(paymentId)
                   .arg(PaymentServiceReason()),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    m_stored = false;
    m_loaded = PaymentRecord {};
    if (!header.IsNoRows()) {
        m_stored = true;
        m_loaded.paymentId = int(vb::Val(header(1, 1)));
        m_loaded.payeeName = header(1, 2);
        m_loaded.chequeDate = header(1, 3);
        m_loaded.notes = header(1, 4);
        m_loaded.amount = header(1, 5);
        m_loaded.chequeNumber = header(1, 6);
        m_loaded.status = header(1, 7);
        m_loaded.payeeId = header(1, 8);
        m_loaded.changeCount = int(vb::Val(header(1, 13)));
        txtPaymentID->setText(header(1, 1).trimmed());
        // The payee's vendor row names the cheque, also on a payment written before it did.
        const bool vendorRow = !header(1, 9).isEmpty() || !header(1, 10).isEmpty()
            || !header(1, 11).isEmpty();
        const QString payee = vendorRow
            ? ChequePayeeName(header(1, 9), header(1, 10), header(1, 11), header(1, 12))
            : m_loaded.payeeName;
        if (!payee.isEmpty())
            cboVendors->setEditText(payee);
        // Stored month first; shown in the application's format.
        txtChequeDate->setText(NormalizeDate(m_loaded.chequeDate));
        txtChequeNotes->setText(m_loaded.notes);
        txtChequeNumber->setText(m_loaded.chequeNumber);
        txtChequeAmt->setText(AmountText(m_loaded.amount));
        if (m_loaded.status == QLatin1String(kPaymentVoided)) {
            lblVoidConfirm->setText(QStringLiteral("VOIDED"));
            lblVoidConfirm->setVisible(true);
            m_readOnly = true;
            for (int i = 0; i < 4; ++i)
                toolbarButtons[i]->setEnabled(false);
        }
    }
    LoadPaymentLines();
    if (m_stored && LastOnlineStatus() == OnlineStatus::Done) {
        m_loaded.lines = Lines();
        return true;
    }
    if (m_stored) {
        // Without its lines the window would save the payment without them.
        MsgBox(QStringLiteral("The lines of payment %1 could not be read.\n\n%2")
                   .arg(paymentId)
                   .arg(PaymentServiceReason()),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    return true;
}

void frmEndorse::ReloadPayment()
{
    const int n = PaymentNumber();
    blnVoidPayment = false;
    lblVoidConfirm->setVisible(false);
    SetLines({ PaymentLine {} });
    if (!LoadStoredPayment(n) || !m_stored) {
        if (!m_stored)
            MsgBox(QStringLiteral("Payment %1 is no longer stored: it was deleted on another "
                                  "station.")
                       .arg(n),
                vbOKOnly | vbExclamation, MessageText(21));
        close();
        return;
    }
    ShowSaveState();
}

int frmEndorse::PaymentNumber() const
{
    return int(LeadingNumber(txtPaymentID->text()));
}

void frmEndorse::SetLines(const QList<PaymentLine>& lines)
{
    m_filling = true;
    DataGrid1->setRowCount(0);
    DataGrid1->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        DataGrid1->setItem(r, 0, new QTableWidgetItem(AmountText(lines[r].amount)));
        DataGrid1->setItem(r, 1, new QTableWidgetItem(lines[r].description));
        DataGrid1->setItem(r, 2, new QTableWidgetItem(lines[r].vendorInvoice));
    }
    m_filling = false;
}

QList<PaymentLine> frmEndorse::Lines() const
{
    QList<PaymentLine> lines;
    const auto cell = [this](int r, int c) {
        const QTableWidgetItem* item = DataGrid1->item(r, c);
        return item ? item->text() : QString();
    };
    for (int r = 0; r < DataGrid1->rowCount(); ++r)
        lines.append({ cell(r, 0), cell(r, 1), cell(r, 2) });
    return lines;
}

void frmEndorse::LoadPaymentLines()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, PaymentLinesSQL(PaymentNumber()), rows);
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsNoRows() || rows.IsRowLimit())
        return;
    QList<PaymentLine> lines;
    for (int r = 1; r <= rows.Rows(); ++r)
        lines.append({ rows(r, 1), rows(r, 2), rows(r, 3) });
    SetLines(lines);
}

double frmEndorse::SumLineAmounts() const
{
    // In whole cents, so the box never shows the residue of a float sum.
    qint64 cents = 0;
    for (const PaymentLine& line : Lines())
        cents += money::Cents(LeadingNumber(line.amount));
    return money::Amount(cents);
}

void frmEndorse::DataGrid1_AfterColEdit(int row, int column)
{
    if (m_filling)
        return;
    QTableWidgetItem* item = DataGrid1->item(row, column);
    const int size = column == 1 ? kDescriptionSize : column == 2 ? kVendorInvoiceSize : 0;
    if (item && size > 0 && item->text().size() > size) {
        m_filling = true;
        item->setText(item->text().left(size));
        m_filling = false;
    }
    if (column == 0) {
        // A line amount that is no number is marked at once; the save refuses it.
        if (item)
            item->setBackground(IsNumberEntry(item->text()) ? QBrush() : QBrush(QColor(255, 0, 0)));
        txtChequeAmt->setText(money::FormattedWithZero(SumLineAmounts()));
    }
    // A filled last line makes room for the next one.
    if (row == DataGrid1->rowCount() - 1 && item && !item->text().trimmed().isEmpty()) {
        m_filling = true;
        DataGrid1->insertRow(DataGrid1->rowCount());
        m_filling = false;
    }
}

void frmEndorse::txtChequeAmt_LostFocus()
{
    // An amount that is no number stays as typed, marked; the save refuses it.
    const bool number = IsNumberEntry(txtChequeAmt->text());
    SetBackColor(txtChequeAmt, number ? QColor(255, 255, 255) : QColor(255, 0, 0));
    if (number && vb::IsNumeric(txtChequeAmt->text()))
        txtChequeAmt->setText(money::FormattedText(txtChequeAmt->text()));
}

void frmEndorse::txtChequeDate_LostFocus()
{
    // A date is shown in the application's format; anything else stays as typed, marked.
    const QString typed = txtChequeDate->text();
    const QString date = ParseDateInput(typed);
    if (!date.isEmpty() && date != typed)
        txtChequeDate->setText(date);
    SetBackColor(txtChequeDate, IsDateEntry(typed) ? QColor(255, 255, 255) : QColor(255, 0, 0));
}

void frmEndorse::txtChequeNumber_Change()
{
    // A text that is no cheque number stays as typed, marked; the save refuses it.
    SetBackColor(txtChequeNumber,
        IsWholeNumberEntry(txtChequeNumber->text(), 0, kLargestChequeNumber)
            ? QColor(255, 255, 255)
            : QColor(255, 0, 0));
}

void frmEndorse::cboVendors_Change()
{
    ShowSaveState();
}

bool frmEndorse::GatherPayment(PaymentRecord& payment)
{
    const int n = PaymentNumber();
    if (n <= 0) {
        MsgBox(QStringLiteral("There is no payment number to save this payment under."),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    // A delete that was cut off is finished from the list, never written over.
    if (m_stored && m_loaded.status == QLatin1String(kPaymentDeleting)) {
        MsgBox(QStringLiteral("Payment %1 is being deleted, or its delete was cut off: delete it "
                              "again from the payments list to finish it.")
                   .arg(n),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    // An amount that is no number would be paid as 0.
    const QList<PaymentLine> lines = Lines();
    for (int r = 0; r < lines.size(); ++r)
        if (!IsNumberEntry(lines[r].amount)) {
            DataGrid1->setCurrentCell(r, 0);
            MsgBox(QStringLiteral("The amount of line %1, \"%2\", is not a number.")
                       .arg(r + 1)
                       .arg(lines[r].amount),
                vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
            return false;
        }
    // A toolbar click leaves the focus in the box, so its leaving rule runs here too.
    txtChequeDate_LostFocus();
    if (!CheckNumberBox(txtChequeAmt, QStringLiteral("Amount"))
        || !CheckWholeNumberBox(
            txtChequeNumber, QStringLiteral("Cheque Number"), 0, kLargestChequeNumber)
        || !CheckDateBox(txtChequeDate, QStringLiteral("Cheque Date")))
        return false;
    // A cheque pays out: one below zero is no cheque (a credit note is no payment).
    if (LeadingNumber(txtChequeAmt->text()) < 0) {
        MsgBox(QStringLiteral("The amount of payment %1 is %2: a cheque cannot be for less than "
                              "zero. Mend the amount or its lines; nothing was saved or printed.")
                   .arg(n)
                   .arg(txtChequeAmt->text().trimmed()),
            vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
        txtChequeAmt->setFocus();
        return false;
    }
    if (txtChequeDate->text().isEmpty())
        txtChequeDate->setText(TodayInFormat(CurrentDisplayOptions().appDateFormat));
    const std::optional<Payee> payee = FindPayee(cboVendors->currentText());
    if (!payee) {
        // Saved now, the payment would lose its payee.
        MsgBox(QStringLiteral("Payment %1 was not saved.\n\n%2").arg(n).arg(PaymentServiceReason()),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    payment.paymentId = n;
    payment.payeeName = payee->name;
    payment.payeeId = payee->id;
    payment.amount = txtChequeAmt->text();
    payment.chequeDate = ReformatUserDateFormat(txtChequeDate->text());
    payment.notes = txtChequeNotes->text();
    payment.status
        = SavedPaymentStatus(m_stored ? &m_loaded : nullptr, blnVoidPayment, MessageText(204));
    payment.chequeNumber = txtChequeNumber->text();
    payment.lines = lines;
    return true;
}

bool frmEndorse::Written(const PaymentWrite& outcome, const PaymentRecord& payment,
    const QString& title)
{
    if (outcome.written) {
        m_stored = true;
        m_loaded = payment;
        cboVendors->setEditText(payment.payeeName);
        RefreshPaymentsList();
        return true;
    }
    MsgBox(outcome.told, vbOKOnly | vbExclamation, title);
    if (outcome.changed)
        ReloadPayment();
    return false;
}

bool frmEndorse::UnansweredPrintSettled(int paymentId, bool reload)
{
    const PrintSettled settled = SettleUnansweredPrint(paymentId);
    if (!settled.told.isEmpty())
        MsgBox(settled.told, vbOKOnly | vbExclamation, MessageText(21));
    // Read again, the window shows the payment as stored, not what was typed: the action
    // that asked stops, and the clerk takes it again on what is shown.
    if (settled.known && !settled.told.isEmpty() && reload) {
        ReloadPayment();
        return false;
    }
    return settled.known;
}

bool frmEndorse::SavePayment()
{
    if (!UnansweredPrintSettled(PaymentNumber(), true))
        return false;
    PaymentRecord payment;
    if (!GatherPayment(payment))
        return false;
    return Written(WritePayment(payment, m_stored ? &m_loaded : nullptr), payment, MessageText(21));
}

void frmEndorse::PrintPaymentCheque()
{
    if (blnVoidPayment) {
        MsgBox(QStringLiteral("This payment is to be voided: save it to void it, or close the "
                              "window to keep it."),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // A print of it left not known here is asked about first: its mark, standing with no
    // cheque, is taken back, so the question below reads only a cheque that is out.
    if (!UnansweredPrintSettled(PaymentNumber(), true))
        return;
    // Asked before the cheque number: a cheque to no one is no cheque.
    PaymentRecord named;
    named.paymentId = PaymentNumber();
    named.payeeName = cboVendors->currentText();
    if (const QString why = PayeeRefusal(named); !why.isEmpty()) {
        // A refusal, not a question: titled as the window's other refusals are.
        MsgBox(QStringLiteral("No cheque was printed. ") + why, vbOKOnly | vbExclamation,
            MessageText(21));
        cboVendors->setFocus();
        return;
    }
    // A cheque that is out is printed again only when the user says so.
    const bool printed = m_stored && m_loaded.status == QLatin1String(kPaymentPrinted);
    if (printed
        && MsgBox(QStringLiteral("The cheque of payment %1 was printed already, cheque number %2. "
                                 "Print it again?")
                      .arg(PaymentNumber())
                      .arg(m_loaded.chequeNumber),
               vbYesNo | vbQuestion, MessageText(202))
            != vbYes)
        return;
    QString number = txtChequeNumber->text();
    if (LeadingNumber(number) <= 0)
        number = InputBox(MessageText(205), MessageText(202)).trimmed();
    if (number.isEmpty())
        return;
    const double value = LeadingNumber(number);
    if (value <= 0 || value > kLargestChequeNumber || value != std::floor(value)) {
        MsgBox(QStringLiteral("\"%1\" is not a cheque number.").arg(number),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    lblVoidConfirm->setText(MessageText(206));
    lblVoidConfirm->setVisible(true);
    const auto done = [this] { lblVoidConfirm->setVisible(false); };
    PaymentRecord payment;
    if (!GatherPayment(payment))
        return done();
    const PaymentRecord before = m_loaded;
    const bool wasStored = m_stored;
    // Saved and marked printed in one unit before the cheque is printed: the cheque shows
    // what is stored, and a station whose unit finds the payment changed prints nothing.
    // No answer: the unit is asked about by its id, and again while the clerk says so, before
    // the window says anything; nothing prints until its mark is known to stand.
    const auto askAgain = [&payment, &value] {
        return MsgBox(QStringLiteral("The data service did not answer: it is not known whether "
                                     "payment %1 was marked printed with cheque number %2. No "
                                     "cheque was printed.\n\nAsk the data service again?")
                          .arg(payment.paymentId)
                          .arg(qint64(value)),
                   vbRetryCancel | vbExclamation, MessageText(202))
            == vbRetry;
    };
    if (!Written(WritePrintedPayment(payment, m_stored ? &m_loaded : nullptr, qint64(value),
                     wasStored ? before.status : MessageText(204), askAgain),
            payment, MessageText(21)))
        return done();
    if (RunCommand(QStringLiteral("PrintCheque"), { payment.paymentId }).toBool()) {
        txtChequeNumber->setText(payment.chequeNumber);
    } else {
        const QString status = wasStored ? before.status : MessageText(204);
        const QString chequeNumber = wasStored ? before.chequeNumber : QStringLiteral("0");
        if (const PaymentWrite unmarked = UnmarkPrintedPayment(m_loaded, status, chequeNumber);
            !unmarked.written)
            MsgBox(unmarked.told, vbOKOnly | vbExclamation, MessageText(21));
    }
    RefreshPaymentsList();
    done();
}

void frmEndorse::RefreshPaymentsList()
{
    // The payments list shows what was just saved or printed without a Find.
    if (auto* list = qobject_cast<frmChequeMain*>(LoadedWindow(QStringLiteral("frmChequeMain"))))
        list->RefreshPaymentGrid();
}

void frmEndorse::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        if (SavePayment())
            close();
        break;
    case 2:
        PrintPaymentCheque();
        break;
    case 3:
        LoadPaymentLines();
        break;
    case 4:
        blnVoidPayment = true;
        lblVoidConfirm->setText(QStringLiteral("Click SAVE to void this payment"));
        lblVoidConfirm->setVisible(true);
        ShowSaveState();
        break;
    case 5:
        close();
        break;
    default:
        break;
    }
}

#include "frmChargeInput.h"

#include "cardprocessor.h"
#include "formcontrols.h"
#include "frmOverageReason.h"
#include "frmPrintARReceipt.h"
#include "frmReceivePayment.h"
#include "globals.h"
#include "modAccounts.h"
#include "modAutoSend.h"
#include "modCardPurchase.h"
#include "modDateFunctions.h"
#include "modInvoicePayments.h"
#include "modMailLog.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modPaymentDialogs.h"
#include "modPaymentReceipt.h"
#include "modPrograms.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "queryresult.h"
#include "smtpmail.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Msg(int number)
{
    return MessageText(number);
}

using money::CentsOf;

frmReceivePayment* Payments()
{
    return qobject_cast<frmReceivePayment*>(LoadedWindow(QStringLiteral("frmReceivePayment")));
}

// The vault reference of the invoice of the selected grid row.
QString SelectedVaultId(frmReceivePayment& payments)
{
    return GetInvoiceVaultID(payments.lngInvoiceNum);
}

} // namespace

frmChargeInput::frmChargeInput(QWidget* parent)
    : QDialog(parent), txtAmount(NewBox(this, "txtAmount")),
      lblAmount(NewLabel(this, "lblAmount", QStringLiteral("Amount"))), txtCC(NewBox(this, "txtCC")),
      lblCC(NewLabel(this, "lblCC", QStringLiteral("Credit Card #"))),
      txtCCExpiry(NewBox(this, "txtCCExpiry", 4)),
      lblCCExpiry(NewLabel(this, "lblCCExpiry", QStringLiteral("Expiry Date MMYY"))),
      txtLog(new QPlainTextEdit(this)), lblStatus(NewLabel(this, "lblStatus", QStringLiteral("Status"))),
      chkSendPaymentReceipt(NewCheck(this, "chkSendPaymentReceipt", QStringLiteral("Send Payment Receipt"))),
      cmdAccept(NewButton(this, "cmdAccept", QStringLiteral("ACCEPT"))),
      cmdClose(NewButton(this, "cmdClose", QStringLiteral("CLOSE"))),
      cmdPrintReceipt(NewButton(this, "cmdPrintReceipt", QStringLiteral("Print Receipt")))
{
    setObjectName(QStringLiteral("frmChargeInput"));
    setWindowTitle(QStringLiteral("AR Receipts"));
    txtAmount->setText(QStringLiteral("0.00"));
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    cmdPrintReceipt->setEnabled(false);
    auto* form = new QFormLayout;
    form->addRow(lblAmount, txtAmount);
    form->addRow(lblCC, txtCC);
    form->addRow(lblCCExpiry, txtCCExpiry);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblStatus);
    layout->addWidget(txtLog);
    layout->addWidget(chkSendPaymentReceipt);
    layout->addLayout(ButtonRow({cmdAccept, cmdPrintReceipt, cmdClose}));
    for (QLineEdit* box : {txtAmount, txtCC, txtCCExpiry})
        box->installEventFilter(this);
    connect(cmdAccept, &QPushButton::clicked, this, &frmChargeInput::cmdAccept_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPrintReceipt, &QPushButton::clicked, this, &frmChargeInput::cmdPrintReceipt_Click);
    gstrOverageReason.clear();
}

bool frmChargeInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmChargeInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
}

void frmChargeInput::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Again after a window in front of it (the overpayment question) closes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        Activate();
}

qint32 frmChargeInput::Handle()
{
    return static_cast<qint32>(Window::HandleOf(this));
}

void frmChargeInput::Activate()
{
    frmReceivePayment* payments = Payments();
    const qint32 invoice = payments ? payments->lngInvoiceNum : 0;
    QueryResult result;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT A.UserDefinedAmount3 FROM Accounts A, Invoices I WHERE A.AccountID = "
                       "I.AccountID and I.InvoiceNum = %1")
            .arg(invoice),
        result);
    // Only an answered row sets the box: a refused re-read (the client busy with the
    // sale while a box closes) keeps the clerk's choice.
    if (result.HasRows())
        chkSendPaymentReceipt->setChecked(vb::Val(result.Value(1, 1)) == 1);
    // Told once in the log: the activation comes again after every box in front of it. A
    // re-read refused while another request waits says nothing of the service.
    if (NoOnlineAnswer() && LastOnlineStatus() != OnlineStatus::Busy && !m_toldUnanswered) {
        m_toldUnanswered = true;
        AppendLog(ServiceUnreachableText()
            + QStringLiteral(" Whether the account wants a payment receipt could not be read: "
                             "tick Send Payment Receipt yourself. The payment itself needs the "
                             "service too."));
    }
    // A void goes back to the card its receipt was charged on: that card is shown.
    const bool voidsShown = TransType == QLatin1String("CCVOID") && !CardShown.isEmpty();
    txtCC->setReadOnly(voidsShown);
    if (voidsShown) {
        txtCC->setText(CardShown);
    } else if (TransType.startsWith(QLatin1String("CC")) && CC.size() > 5
        && txtCC->text() == m_shownCard) {
        // Filled again at each activation, unless the clerk typed another card meanwhile.
        QString number, expiry, type;
        qint32 handle = Handle();
        QueryCardVault(CC, number, expiry, type, handle, 0);
        m_shownCard = type + QStringLiteral(" - ") + number;
        txtCC->setText(m_shownCard);
        txtCCExpiry->setText(expiry);
    }
    if (vb::Val(txtAmount->text()) == 0)
        txtAmount->setText(Amount);
    TranslateForm(this, gstrLanguage);
}

void frmChargeInput::AppendLog(const QString& entry)
{
    txtLog->moveCursor(QTextCursor::End);
    txtLog->insertPlainText(kCrLf + entry);
    txtLog->moveCursor(QTextCursor::End);
    txtLog->setFocus();
}

bool frmChargeInput::ValidateAmount()
{
    const QString text = txtAmount->text().trimmed();
    const auto value = vb::CDbl(text);
    if (!value) {
        // Typed text is no amount: it stays for mending, nothing is charged.
        MsgBox(QStringLiteral("\"%1\" is no amount: type the amount in figures, as 12.50.").arg(text),
            vbExclamation, Msg(21));
        txtAmount->setFocus();
        txtAmount->selectAll();
        return false;
    }
    txtAmount->setText(money::FormattedWithZero(*value));
    // Nothing is charged, voided or paid for an amount of 0 or below.
    if (CentsOf(txtAmount->text()) <= 0) {
        MsgBox(QStringLiteral("The amount must be above zero."), vbExclamation, Msg(21));
        return false;
    }
    const bool isVoid = TransType == QLatin1String("CCVOID") || TransType == QLatin1String("CASHVOID");
    // A purchase is judged on what is open now: another station may have taken a payment
    // since the list was read. Unread, the amount offered stands.
    qint64 limit = CentsOf(Amount);
    // This window's own payment whose answer was lost is no payment of another station: it
    // is sent again as it was, not measured against what it may have paid itself.
    frmReceivePayment* measured = Payments();
    if (measured && measured->keepsUnanswered(measured->lngInvoiceNum, measured->lngARReceiptNum))
        measured = nullptr;
    if (frmReceivePayment* payments = measured; payments && !isVoid) {
        try {
            limit = InvoiceOpenCents(payments->lngInvoiceNum);
            payments->OpenAskedCents = limit;
            if (limit != CentsOf(Amount))
                AppendLog(QStringLiteral("Invoice %1 has %2 open now: a payment was taken on it "
                                         "elsewhere since the list was read.")
                              .arg(payments->lngInvoiceNum)
                              .arg(money::FormattedWithZero(money::Amount(limit))));
        } catch (const VbError&) {
        }
    }
    if (CentsOf(txtAmount->text()) > limit) {
        if (isVoid) {
            // The typed amount stays, marked, for the clerk to mend: nothing is given back.
            MsgBox(Msg(101) + QStringLiteral("\n\nThe most this void can give back is %1.")
                                  .arg(money::FormattedWithZero(money::Amount(limit))),
                vbExclamation, QStringLiteral("Void Amount"));
            txtAmount->setFocus();
            txtAmount->selectAll();
            return false;
        }
        if (auto* ask = qobject_cast<frmOverageReason*>(LoadWindow(QStringLiteral("frmOverageReason")))) {
            if (TransType == QLatin1String("CASHPURCHASE"))
                ask->OfferCreditOnly();
            const frmReceivePayment* payments = Payments();
            ask->lblOverageNotification->setText(OverpaymentText(
                payments ? payments->lngInvoiceNum : 0, limit, CentsOf(txtAmount->text())));
        }
        ShowWindow(QStringLiteral("frmOverageReason"), ShowMode::Modal);
    }
    return true;
}

void frmChargeInput::cmdAccept_Click()
{
    frmReceivePayment* payments = Payments();
    // Each ACCEPT is an attempt of its own: the lines of the ones before go.
    txtLog->clear();
    // Each ACCEPT asks afresh: a question cancelled before must not stop this one.
    gstrOverageReason.clear();
    if (!payments || !ValidateAmount())
        return;
    if (gstrOverageReason == QLatin1String("CANCEL")) {
        AppendLog(QStringLiteral("Nothing was booked or charged: the overpayment question was "
                                 "cancelled."));
        return;
    }
    bSendPaymentReceipt = true;
    if (TransType == QLatin1String("CCPURCHASE"))
        ProcessCardPurchase(*payments);
    else if (TransType == QLatin1String("CASHPURCHASE"))
        ProcessCash(*payments, 97);
    else if (TransType == QLatin1String("CCVOID"))
        ProcessCardVoid(*payments);
    else if (TransType == QLatin1String("CASHVOID"))
        ProcessCash(*payments, 98);
    if (bSendPaymentReceipt && chkSendPaymentReceipt->isChecked())
        EmailPaymentReceipt(*payments);
}

void frmChargeInput::EmailPaymentReceipt(frmReceivePayment& payments)
{
    PaymentReceiptInput in;
    const bool isVoid = TransType.endsWith(QLatin1String("VOID"));
    in.card = TransType.startsWith(QLatin1String("CC"));
    if (isVoid)
        in.kind = PaymentReceiptInput::Void;
    else if (TransType == QLatin1String("CCPURCHASE") && !payments.PartialApprovalCCMasked.isEmpty())
        in.kind = PaymentReceiptInput::TwoCard;
    in.description = Msg(isVoid ? 103 : (in.kind == PaymentReceiptInput::TwoCard ? 104 : 105));
    in.caption = windowTitle();
    in.cardText = txtCC->text();
    in.secondType = payments.PartialApprovalCCType;
    in.secondMasked = payments.PartialApprovalCCMasked;
    in.invoiceNumber = QString::number(payments.lngInvoiceNum);
    in.receiptNumber = QString::number(payments.lngARReceiptNum);
    in.receiptDate = QLocale::system().toString(Today(), QLocale::ShortFormat);
    in.amount = txtAmount->text();
    in.secondAmount = payments.PartialApprovalAmount;
    in.companyName = option::Title();
    in.address = option::Address();
    in.cityLine = option::City();
    in.phone = option::Phone();
    in.email = option::Email();

    auto fail = [this](int number, const QString& description) {
        MsgBox(description + QStringLiteral(": ") + QString::number(number), vbOKOnly, Msg(21));
    };
    const auto html = ReadPaymentReceiptTemplate(
        programfolder::Path(gstrLanguage + QStringLiteral("-PaymentReceipt.htm")));
    if (!html) {
        fail(53, QStringLiteral("File not found"));
        return;
    }
    QueryResult account;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Email, FirstName & ' ' & LastName as [ACCOUNTNAME], Address, City, Province, "
                       "PostalCode, Telephone, A.AccountID FROM Accounts A, Invoices I WHERE A.AccountID = "
                       "I.AccountID and I.InvoiceNum = %1")
            .arg(payments.lngInvoiceNum),
        account);
    if (account.IsNoAnswer()) {
        // Without the account's row there is no address to send to.
        MsgBox(QStringLiteral("The receipt was not sent: ") + OnlineFailureReason(), vbOKOnly,
            Msg(21));
        return;
    }
    QString recipient;
    if (account.HasRows()) {
        recipient = account.Value(1, 1);
        in.account = PaymentReceiptAccount{account.Value(1, 2), account.Value(1, 3), account.Value(1, 4),
            account.Value(1, 7), account.Value(1, 8)};
    }
    const QString body = FillPaymentReceipt(*html, in);

    SmtpSettings settings;
    LoadSmtpSettings(settings);
    if (settings.port.trimmed().isEmpty())
        settings.port = QStringLiteral("25");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int errorNumber = 0;
    QString errorText;
    bool sent = false;
    try {
        SmtpMail mail;
        ApplySmtpSettings(settings, mail);
        mail.sendTo = recipient;
        mail.subject = in.companyName + u' ' + Msg(106);
        mail.htmlBody = body;
        mail.textBody = PaymentReceiptText(body);
        mail.onStatusChanged = [](const QString& status) {
            AppendStampedMailLog(kSmtpLog, {QStringLiteral(" -- ") + status});
        };
        mail.onError = [&](int number, const QString& description) {
            errorNumber = number;
            errorText = description;
        };
        sent = mail.Send() && errorText.isEmpty();
    } catch (const std::exception& error) {
        errorText = QString::fromLocal8Bit(error.what());
    }
    QApplication::restoreOverrideCursor();
    AppendStampedMailLog(kSmtpLog, {OutcomeLogLine(sent)});
    if (!sent)
        fail(errorNumber, errorText.isEmpty() ? QStringLiteral("The receipt was not sent") : errorText);
}

std::shared_ptr<CardTransaction> frmChargeInput::Create()
{
    auto tran = CreateCardTransaction(QLatin1String(kXChargeProgId));
    if (!tran)
        MsgBox(Msg(91), vbCritical, Msg(21));
    return tran;
}

std::optional<QString> frmChargeInput::ChosenCard(const QString& onFile)
{
    const QString text = txtCC->text().trimmed();
    if (text == m_shownCard.trimmed())
        return onFile;
    if (!m_typedShown.isEmpty() && text == m_typedShown)
        return m_typedToken;
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits.append(c);
    const QString expiry = txtCCExpiry->text().trimmed();
    const std::optional<QString> token = digits.size() >= 12 && expiry.size() == 4
        ? cardprocessor::KeepTypedCard({ digits, expiry.left(2), expiry.right(2), QString(), QString() })
        : std::nullopt;
    if (!token) {
        // Nothing is charged on a guess: the clerk mends the box.
        const QString why = QStringLiteral(
            "Nothing was charged: Credit Card # holds no card number that can be charged (the "
            "whole number, its check digit right, and Expiry Date MMYY). Type the card again, "
            "or close the terminal and open it again for the card on file.");
        AppendLog(why);
        MsgBox(why, vbExclamation, Msg(21));
        txtCC->setFocus();
        return std::nullopt;
    }
    // The box shows the typed card masked from here on: no full number is kept or booked.
    m_typedShown = cardprocessor::MaskCardNumber(digits);
    m_typedToken = *token;
    txtCC->setText(m_typedShown);
    return m_typedToken;
}

void frmChargeInput::ProcessCardPurchase(frmReceivePayment& payments)
{
    AppendLog(kCrLf + Msg(78) + kCrLf + u'\r');
    // The company's set-up as it stands now: another station may have changed it.
    const CardSetup setup = ReadCardSetup();
    if (setup.processor != QLatin1String(kXChargeProcessorName)) {
        // Nothing was charged, so no receipt goes out.
        bSendPaymentReceipt = false;
        payments.ApprovalCode.clear();
        return;
    }
    CardPurchaseInput in;
    in.processor = Create();
    if (!in.processor) {
        bSendPaymentReceipt = false;
        return;
    }
    const std::optional<QString> card = ChosenCard(SelectedVaultId(payments));
    if (!card) {
        bSendPaymentReceipt = false;
        return;
    }
    // A retry after a declined or failed attempt goes under a receipt number of its own.
    if (m_attempts++ > 0)
        payments.lngARReceiptNum = NextReceiptNum();
    in.window = Handle();
    in.connection = setup.connection;
    in.receiptNum = payments.lngARReceiptNum;
    in.vaultId = *card;
    in.expiryMMYY = txtCCExpiry->text();
    in.amount = txtAmount->text();
    in.merchantAccount = setup.merchantAccount;
    in.accountType = setup.accountType;
    in.currencySymbol = option::CurrencySymbol();
    in.log = [this](const QString& line) { AppendLog(line); };
    in.tell = [](const QString& prompt, int buttons, const QString& title) {
        MsgBox(prompt, buttons, title);
    };
    in.cardText = txtCC->text();
    // Each sale is on record before the card is charged, so that one approved and then cut
    // off is known to every station.
    const qint32 invoice = payments.lngInvoiceNum;
    // The first sale is held against the open amount the clerk was shown at ACCEPT: another
    // station's payment since makes it ask again before anything is charged.
    qint64 asked = payments.OpenAskedCents;
    in.beforeSale = [this, invoice, asked](qint32 receipt, const QString& amount,
                        const QString& card, const QString& expiry) mutable {
        try {
            PendingSaleRequest sale { invoice, receipt, CentsOf(amount), card, expiry,
                SurplusChoice(), std::exchange(asked, -1) };
            for (;;) {
                const PaymentBooking held = RecordPendingSale(sale);
                if (held.booked)
                    return true;
                if (!AskWhereSurplusGoes(this, invoice, held.openNow, sale.cents, false)) {
                    const QString why = QStringLiteral(
                        "The card was not charged: invoice %1 has %2 open now, and the sale was "
                        "cancelled.")
                                            .arg(invoice)
                                            .arg(money::FormattedWithZero(money::Amount(held.openNow)));
                    AppendLog(why);
                    MsgBox(why, vbInformation, Msg(21));
                    return false;
                }
                sale.surplus = SurplusChoice();
                sale.askedOpen = held.openNow;
            }
        } catch (const VbError& error) {
            AppendLog(error.displayText());
            MsgBox(error.displayText(), vbExclamation, Msg(21));
            return false;
        }
    };
    const CardPurchaseResult sale = RunCardPurchase(in);
    // A sale that took nothing (declined, or reversed) leaves no record; one whose outcome
    // the processor did not say stays on record, for a station to report.
    const auto ended = [invoice, this](qint32 receipt) {
        try {
            EndPendingSale(invoice, receipt);
        } catch (const VbError& error) {
            AppendLog(error.displayText());
        }
    };
    if (!sale.failed && sale.firstApproved <= 0)
        ended(in.receiptNum);
    if (sale.secondReceipt != 0 && sale.secondApproved <= 0 && !sale.failed)
        ended(sale.secondReceipt);

    // The processor failed: its own record says what stands, and the clerk is told.
    if (!sale.failure.isEmpty())
        MsgBox(FinishAfterProcessorFailure(
                   invoice, sale.failure, QStringLiteral("Nothing was charged.")),
            vbExclamation, MessageText(21));
    FirstApprovedAmount = sale.firstApproved;
    SecondApprovedAmount = sale.secondApproved;
    if (!sale.sendReceipt)
        bSendPaymentReceipt = false;
    if (sale.first.approved) {
        cmdAccept->setEnabled(false);
        cmdPrintReceipt->setEnabled(true);
    } else if (sale.failed) {
        return; // nothing went through: nothing is written back
    }
    // An approved sale is written back even when a later call failed.
    const bool split = sale.second.approved;
    payments.ApprovalCode = sale.first.code;
    payments.PaymentAmount = vb::Val(in.amount);
    payments.strCC = txtCC->text();
    payments.strCCExpiry = txtCCExpiry->text();
    payments.ApprovalCode2 = split ? sale.second.code : sale.reversalCode;
    payments.PartialApprovalAmount = split ? sale.second.amount : sale.first.amount;
    payments.PartialApprovalReceiptNumber = split ? sale.secondReceipt : 0;
    payments.PartialApprovalCCMasked = split ? sale.secondMasked : QString();
    payments.PartialApprovalCCExpiry = split ? sale.secondExpiry : QString();
    payments.PartialApprovalCCType = split ? sale.secondType : QString();
    // What the cards took is booked now, not when the clerk closes this window.
    if (payments.bookCardAtApproval && (FirstApprovedAmount > 0 || SecondApprovedAmount > 0))
        payments.bookCardAtApproval(FirstApprovedAmount, SecondApprovedAmount);
}

void frmChargeInput::ProcessCardVoid(frmReceivePayment& payments)
{
    AppendLog(kCrLf + QStringLiteral("----- VOID CUSTOMER PAYMENT ---") + kCrLf + u'\r');
    auto tran = Create();
    if (!tran) {
        bSendPaymentReceipt = false;
        return;
    }
    const QString path = ReadCardSetup().connection;
    const QString receipt = QString::number(payments.lngARReceiptNum);
    const QString expiry = ExpiryYYMM(txtCCExpiry->text());
    const QString amount = txtAmount->text();
    CardSale a;
    try {
        // Back to the card that was charged; part of a receipt only as a return.
        const CardGiveBack plan = PlanCardGiveBack(*tran, path, payments.lngARReceiptNum,
            money::Cents(payments.dblARReceiptAmount), CentsOf(amount), SelectedVaultId(payments));
        if (plan.voidFirst)
            tran->XCVoid(Handle(), path, Msg(92), true, false, kTerminalClerk, receipt, plan.token,
                expiry, QString(), amount, a.result, a.code, a.approved);
        if (a.approved) {
            AppendLog(Msg(79) + u' ' + a.code);
            cmdAccept->setEnabled(false);
            cmdPrintReceipt->setEnabled(true);
        } else {
            a = {};
            tran->XCReturn(Handle(), path, Msg(93), true, false, kTerminalClerk, receipt,
                plan.token, expiry, QString(), amount, a.result, a.code, a.approved);
            if (a.approved) {
                AppendLog(Msg(79) + u' ' + a.code);
                cmdAccept->setEnabled(false);
            } else {
                // Not reached is no decline: nothing was given back, and the words say why.
                AppendLog((cardprocessor::LastCallNotSent()
                                  ? QStringLiteral("Nothing was given back:")
                                  : Msg(94))
                    + u' ' + a.result);
                bSendPaymentReceipt = false;
            }
        }
    } catch (const cardprocessor::ProcessorError& error) {
        // The card may have been given back before the call failed: no second call from
        // here; the opener asks the processor what it did once this window closes.
        ProcessorFailure = QString::fromUtf8(error.what());
        AppendLog(ProcessorFailure
            + QStringLiteral(" Close this window: the card processor is asked what it did."));
        cmdAccept->setEnabled(false);
        bSendPaymentReceipt = false;
        return;
    }
    payments.ApprovalCode = a.approved ? a.code : QString();
    payments.PaymentAmount = vb::Val(amount);
    if (a.approved && payments.bookCardAtApproval)
        payments.bookCardAtApproval(0, 0);
}

void frmChargeInput::ProcessCash(frmReceivePayment& payments, int line)
{
    payments.ApprovalCode = Msg(95);
    payments.PaymentAmount = vb::Val(txtAmount->text());
    // The payment or void is booked here, so a receipt prints only for one that stands.
    QString why;
    if (payments.bookCashAtAccept && !payments.bookCashAtAccept(why)) {
        payments.ApprovalCode.clear();
        bSendPaymentReceipt = false;
        if (!why.isEmpty())
            AppendLog(why);
        return;
    }
    AppendLog(Msg(96) + kCrLf + u'\r');
    AppendLog(Msg(line));
    if (!why.isEmpty())
        AppendLog(why); // booked: under which receipt
    cmdAccept->setEnabled(false);
    cmdPrintReceipt->setEnabled(true);
}

void frmChargeInput::cmdPrintReceipt_Click()
{
    frmReceivePayment* payments = Payments();
    frmPrintARReceipt receipt(this);
    receipt.strPrintReceiptNum = QString::number(payments ? payments->lngARReceiptNum : 0);
    receipt.strPrintAmount = txtAmount->text();
    receipt.strPrintCCNum = txtCC->text();
    receipt.strPrintApprovalCd = payments ? payments->ApprovalCode : QString();
    // A void says so; a purchase takes the kind line of a standing receipt.
    receipt.strPurchaseOrVoid = TransType.endsWith(QLatin1String("VOID")) ? QStringLiteral("VOID") : QString();
    receipt.strPrintDate = QLocale::system().toString(Today(), QLocale::ShortFormat);
    if (payments) {
        receipt.strPrintInvoiceNum = QString::number(payments->lngInvoiceNum);
        receipt.strPrintAccount = payments->strAccountShown;
    }
    receipt.exec();
    accept();
}

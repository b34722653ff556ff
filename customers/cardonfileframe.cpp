/*
 * Builds the card group of the account editor and runs its checks, with boxes 10 to 13 of
 * txtContactInfo carrying type, number, expiry and name. The free functions hold the rules on
 * plain text and touch no widget; the frmAddAccount members apply them to the boxes.
 * BuildCardFrame has to run first, since the other members use the widgets it creates without
 * testing them. Whether the card software is the chosen merchant processor decides the rest: with
 * it LoadStoredCard shows what the vault answers, without it a placeholder stands in the number
 * box.
 */
#include "cardonfileframe.h"

#include "cardprocessor.h"
#include "formcontrols.h"
#include "frmAddAccount.h"
#include "modAccounts.h"
#include "modCreditCardPayment.h"
#include "modMessages.h"
#include "modPrograms.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Asked again at each use rather than kept, so the members that branch on it follow the option as
// it reads at that moment.
bool CardSoftwareSelected()
{
    return option::MerchantProcessor() == QLatin1String(kXChargeProcessorName);
}

} // namespace

QString UnprotectCardText(const QString& stored)
{
    return ReadAccountCardText(stored);
}

// The guard counts trimmed text, but both cuts are made on the untrimmed text, because the padding
// fixes where the expiry stands. Sixteen digits, ten blanks and "0127" give the sixteen digits as
// number and "0127" as expiry.
ReservationCard ReservationCardParts(const QString& clear)
{
    if (vb::Trim(clear).size() <= 4)
        return {};
    return { vb::Trim(vb::Left(clear, 26)), vb::Trim(vb::Right(clear, 4)) };
}

bool IsMaskedCardNumber(const QString& text)
{
    return text.startsWith(QLatin1String("XXXX"));
}

// An empty vault number passes, so an account without a card can get one; "XXXX 1234" has nine
// characters and does not.
bool CardEntryAllowed(const QString& vaultNumber)
{
    return vb::Trim(vaultNumber).size() <= 5;
}

QList<int> ExpiryMessages(const QString& text)
{
    const QString t = vb::Trim(text);
    if (t.isEmpty())
        return {};
    // Month and year are tested independently, so one text can yield both messages. "1327" gives
    // month "13", above "12", and year "27", which passes: the list is 20 alone. "0127" gives an
    // empty list, as does an empty box.
    QList<int> messages;
    const QString month = vb::Left(t, 2);
    if (month > QLatin1String("12") || month < QLatin1String("01") || !vb::IsNumeric(month))
        messages.append(20);
    const QString year = vb::Right(t, 2);
    if (year > QLatin1String("99") || year < QLatin1String("00") || !vb::IsNumeric(year))
        messages.append(22);
    return messages;
}

QWidget* frmAddAccount::BuildCardFrame(QWidget* parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Credit Card Info"), parent);
    frame->setObjectName(QStringLiteral("fraCreditCard"));

    cboCCTypes = new QComboBox(frame);
    cboCCTypes->setObjectName(QStringLiteral("cboCCTypes"));
    // A type is chosen, not typed: the card software knows these names only.
    cboCCTypes->setEditable(false);
    // The blank last entry lets an account without a card type find a match in SetCardType.
    cboCCTypes->addItems({ QStringLiteral("American Express"), QStringLiteral("Mastercard"),
        QStringLiteral("Diners Club"), QStringLiteral("Visa"), QString() });
    // Filling an empty combo selects its first entry; -1 takes that back, so that no type seems
    // chosen. The signals are connected further down, so box 10 is not written by this.
    cboCCTypes->setCurrentIndex(-1);
    lblCardHint = new QLabel(frame);
    lblCardHint->setObjectName(QStringLiteral("lblCardHint"));
    lblCardHint->setWordWrap(true);

    // Indexed by box number less 10. The null entry belongs to box 10, which is hidden and gets no
    // form row, so it is never read.
    const char* labels[] = { nullptr, "Number", "Expiry MMYY", "Name on Card" };
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Type"), cboCCTypes);
    form->addRow(lblCardHint);
    for (int i = 10; i <= 13; ++i) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtContactInfo"));
        box->setProperty("index", i);
        txtContactInfo[i] = box;
        if (i == 10)
            box->hide();
        else
            form->addRow(QLatin1String(labels[i - 10]), box);
    }
    // Number and expiry start disabled; EnableCardGroup turns them on when the card software is
    // selected.
    for (int i : { 11, 12 }) {
        SetBackColor(txtContactInfo[i], palette().color(QPalette::Button));
        txtContactInfo[i]->setEnabled(false);
    }
    txtCCVaultAccountID = new QLineEdit(frame);
    txtCCVaultAccountID->setObjectName(QStringLiteral("txtCCVaultAccountID"));
    txtCCVaultAccountID->hide();
    txtSwipeCode = new QLineEdit(frame);
    txtSwipeCode->setObjectName(QStringLiteral("txtSwipeCode"));
    txtSwipeCode->hide();

    cmdAddCC = new QPushButton(QStringLiteral("+"), frame);
    cmdAddCC->setObjectName(QStringLiteral("cmdAddCC"));
    cmdAddCC->setToolTip(QStringLiteral("Add / Update Credit Card info"));
    // Keeps Enter in one of a dialog's boxes from pressing this button.
    cmdAddCC->setAutoDefault(false);
    cmdDeleteCC = new QPushButton(QStringLiteral("-"), frame);
    cmdDeleteCC->setObjectName(QStringLiteral("cmdDeleteCC"));
    cmdDeleteCC->setToolTip(QStringLiteral("Delete Credit Card Info"));
    cmdDeleteCC->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAddCC);
    buttons->addWidget(cmdDeleteCC);
    form->addRow(buttons);

    // Box 10 follows the combo through both signals: the text change covers types set by code, and
    // activated also covers picking the entry that is already current, which changes no text.
    connect(cboCCTypes, &QComboBox::currentTextChanged, this, &frmAddAccount::cboCCTypes_Change);
    connect(
        cboCCTypes, qOverload<int>(&QComboBox::activated), this, &frmAddAccount::cboCCTypes_Change);
    connect(cmdAddCC, &QPushButton::clicked, this, &frmAddAccount::cmdAddCC_Click);
    connect(cmdDeleteCC, &QPushButton::clicked, this, &frmAddAccount::cmdDeleteCC_Click);
    return frame;
}

// Sets the + button by the processor alone, without looking at the vault. LoadStoredCard narrows
// that button by the card it finds, so it has to come after this call for its answer to stand.
void frmAddAccount::EnableCardGroup()
{
    const bool enabled = CardSoftwareSelected();
    for (int i = 11; i <= 13; ++i)
        txtContactInfo[i]->setEnabled(enabled);
    cmdAddCC->setEnabled(enabled);
    if (enabled)
        cboCCTypes->setEnabled(true);
    else
        cboCCTypes->setToolTip(MessageText(16));
    // Said on the frame, not only in a tip the pointer has to find.
    lblCardHint->setText(enabled
            ? QStringLiteral("+ enters or replaces the card through the card software; - removes it.")
            : MessageText(16)
                + QStringLiteral(" Choose it as the Merchant Processor in Options, Preferences, "
                                 "Credit Card Processing."));
}

void frmAddAccount::SetCardType(const QString& type)
{
    // MatchFixedString ignores case, so a stored "VISA" selects "Visa". A type not in the list is
    // appended rather than dropped, which keeps older values visible. Selecting another entry
    // writes box 10 through cboCCTypes_Change.
    int index = cboCCTypes->findText(type.trimmed(), Qt::MatchFixedString);
    if (index < 0) {
        cboCCTypes->addItem(type.trimmed());
        index = cboCCTypes->count() - 1;
    }
    cboCCTypes->setCurrentIndex(index);
}

// Expects boxes 10 to 13 to hold the stored column texts already: each is read from its box,
// turned to clear text and put back.
void frmAddAccount::LoadStoredCard(const QueryResult& row)
{
    const bool software = CardSoftwareSelected();
    txtContactInfo[10]->setText(UnprotectCardText(txtContactInfo[10]->text()));
    // The vault supplies number and expiry further down, so the stored ones are not shown even for
    // a moment.
    if (software) {
        txtContactInfo[11]->clear();
        txtContactInfo[12]->clear();
    } else {
        txtContactInfo[11]->setText(UnprotectCardText(txtContactInfo[11]->text()));
        txtContactInfo[12]->setText(UnprotectCardText(txtContactInfo[12]->text()));
    }
    txtContactInfo[13]->setText(UnprotectCardText(txtContactInfo[13]->text()));
    SetCardType(txtContactInfo[10]->text());

    if (!software) {
        // Kept so that a save does not store the placeholder as the card.
        m_cardHidden = true;
        // Taken before the boxes are overwritten, as the placeholder replaces the only other copy
        // held here.
        m_storedCardNumber = txtContactInfo[11]->text();
        m_storedCardExpiry = txtContactInfo[12]->text();
        m_storedCardName = txtContactInfo[13]->text();
        txtContactInfo[11]->setText(MessageText(17));
        txtContactInfo[12]->clear();
        txtContactInfo[13]->clear();
        return;
    }
    txtCCVaultAccountID->setText(row(1, 27));
    QString number, expiry, type;
    qint32 handle = static_cast<qint32>(Window::HandleOf(this));
    QueryCardVault(txtCCVaultAccountID->text(), number, expiry, type, handle, 0);
    txtContactInfo[11]->setText(number);
    txtContactInfo[12]->setText(expiry);
    // The vault's type wins over the stored one selected above.
    SetCardType(type);
    cmdAddCC->setEnabled(CardEntryAllowed(number));
}

void frmAddAccount::PrefillCardFromReservation(const QString& cardField)
{
    // The clear text is kept in the member even when it is too short to fill the boxes; in that
    // case the boxes stay untouched.
    m_reservationCard = ReadReservationCardField(cardField);
    const ReservationCard card = ReservationCardParts(m_reservationCard);
    if (card.number.isEmpty() && card.expiry.isEmpty())
        return;
    txtContactInfo[11]->setText(card.number);
    txtContactInfo[12]->setText(card.expiry);
}

void frmAddAccount::cboCCTypes_Change()
{
    txtContactInfo[10]->setText(cboCCTypes->currentText());
}

void frmAddAccount::cmdAddCC_Click()
{
    std::shared_ptr<CardTransaction> tran = CreateCardTransaction(kXChargeProgId);
    if (!tran) {
        MsgBox(QStringLiteral("The card-processing software is not available."),
            vbOKOnly | vbExclamation);
        return;
    }
    // Held in the member, so the transaction object outlives this click.
    XCTran = tran;
    QString cardData, out11, out12, number, month, year, out18, out19, out20;
    // Goes in as the type now selected and is read again after the dialog; a blank answer leaves
    // the selection alone.
    QString cardType = cboCCTypes->currentText();
    bool entered = false;
    // Nothing is charged here: the card is only kept on the account.
    XCTran->CardEntryDialog(static_cast<qint32>(Window::HandleOf(this)),
        QStringLiteral("Card to Keep on File"), 0, 0, 0, true, true, true, true, cardData, out11,
        out12, number, cardType, month, year, txtContactInfo[13]->text(), out18, out19, out20,
        entered);
    // A cancelled dialog leaves the boxes as they were.
    if (!entered)
        return;
    txtSwipeCode->setText(cardData);
    if (!cardType.trimmed().isEmpty())
        SetCardType(cardType);
    txtContactInfo[11]->setText(number);
    // Joined in the order ExpiryMessages takes apart: "01" and "27" give "0127".
    txtContactInfo[12]->setText(month + year);
}

void frmAddAccount::cmdDeleteCC_Click()
{
    // Number, expiry and name are emptied; the type and the vault account ID are not touched here.
    for (int i = 11; i <= 13; ++i)
        txtContactInfo[i]->clear();
    // With the card gone a new one may be entered at once.
    cmdAddCC->setEnabled(CardSoftwareSelected() && CardEntryAllowed(txtContactInfo[11]->text()));
}

void frmAddAccount::CardNumber_LostFocus()
{
    QLineEdit* box = txtContactInfo[11];
    if (IsMaskedCardNumber(box->text()))
        return;
    // Formatted before the check, so the check sees what the box shows. A masked number has
    // already returned and leaves text and colour alone.
    box->setText(FormatCardNumber(box->text()));
    if (IsValidCardNumber(box->text())) {
        SetBackColor(box, Qt::white);
        return;
    }
    SetBackColor(box, QColor(255, 0, 0));
    MsgBox(MessageText(18), vbOKOnly | vbExclamation, MessageText(19));
}

void frmAddAccount::CardExpiry_LostFocus()
{
    // Each message's title is the next text number: 20 is titled by 21, and 22 by 23.
    for (int message : ExpiryMessages(txtContactInfo[12]->text()))
        MsgBox(MessageText(message), vbOKOnly, MessageText(message + 1));
}

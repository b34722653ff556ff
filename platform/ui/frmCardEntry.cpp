/*
 * Builds the card form, keeps its OK button in step with what is typed, and hands the entry to the
 * card processor. Each change of number or expiry runs UpdateOK, which enables OK and words the
 * problem line. InstallCardEntryDialog registers a presenter that runs the dialog and returns
 * card() after OK, or no value after Cancel.
 */
#include "frmCardEntry.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

bool ValidMonth(const QString& text)
{
    return QRegularExpression(QStringLiteral("^(0[1-9]|1[0-2])$")).match(text).hasMatch();
}

bool ValidYear(const QString& text)
{
    return QRegularExpression(QStringLiteral("^[0-9]{2}$")).match(text).hasMatch();
}

} // namespace

frmCardEntry::frmCardEntry(const cardprocessor::CardEntryRequest& request, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCardEntry"));
    setWindowTitle(request.title);
    setModal(true);

    txtCardNumber = new QLineEdit(this);
    txtCardNumber->setObjectName(QStringLiteral("txtCardNumber"));
    // Room for the longest accepted number, 19 digits, with up to 11 separators between them.
    txtCardNumber->setMaxLength(30);
    txtExpiryMonth = new QLineEdit(this);
    txtExpiryMonth->setObjectName(QStringLiteral("txtExpiryMonth"));
    txtExpiryMonth->setMaxLength(2);
    txtExpiryMonth->setPlaceholderText(QStringLiteral("MM"));
    txtExpiryYear = new QLineEdit(this);
    txtExpiryYear->setObjectName(QStringLiteral("txtExpiryYear"));
    txtExpiryYear->setMaxLength(2);
    txtExpiryYear->setPlaceholderText(QStringLiteral("YY"));
    cboCardType = new QComboBox(this);
    cboCardType->setObjectName(QStringLiteral("cboCardType"));
    cboCardType->setEditable(true);
    cboCardType->addItems({ QStringLiteral("American Express"), QStringLiteral("Mastercard"),
        QStringLiteral("Diners Club"), QStringLiteral("Visa"), QString() });
    // The box is editable, so a requested type that is not in the list still shows as given.
    cboCardType->setCurrentText(request.type);
    txtCardName = new QLineEdit(request.name, this);
    txtCardName->setObjectName(QStringLiteral("txtCardName"));
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* expiry = new QHBoxLayout;
    expiry->addWidget(txtExpiryMonth);
    expiry->addWidget(new QLabel(QStringLiteral("/"), this));
    expiry->addWidget(txtExpiryYear);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Card Number"), txtCardNumber);
    form->addRow(QStringLiteral("Expiry MM/YY"), expiry);
    form->addRow(QStringLiteral("Type"), cboCardType);
    form->addRow(QStringLiteral("Name on Card"), txtCardName);
    form->addRow(lblProblem);
    form->addRow(buttons);

    // Type and name are left out because OK does not depend on them.
    for (QLineEdit* box : { txtCardNumber, txtExpiryMonth, txtExpiryYear })
        connect(box, &QLineEdit::textChanged, this, &frmCardEntry::UpdateOK);
    // No signal has fired yet: this first call is what greys OK on the empty form.
    UpdateOK();
}

// The number goes out as typed, separators included; UpdateOK strips them only from its own copy.
cardprocessor::EnteredCard frmCardEntry::card() const
{
    return { txtCardNumber->text(), txtExpiryMonth->text(), txtExpiryYear->text(),
        cboCardType->currentText(), txtCardName->text() };
}

void frmCardEntry::UpdateOK()
{
    // Spaces, dots, slashes, backslashes and hyphens may separate the digits: "4111 1111-1111
    // 1111" is checked as 16 digits. Any other character stays in and fails the digit pattern.
    QString digits = txtCardNumber->text();
    digits.remove(QRegularExpression(QStringLiteral("[ ./\\\\-]")));
    // The order matters: the check digit is computed only for text already known to be 12 to 19
    // digits.
    const bool numberOk = !digits.isEmpty()
        && QRegularExpression(QStringLiteral("^[0-9]{12,19}$")).match(digits).hasMatch()
        && cardprocessor::HasValidCheckDigit(digits);
    const bool expiryOk = ValidMonth(txtExpiryMonth->text()) && ValidYear(txtExpiryYear->text());
    cmdOK->setEnabled(numberOk && expiryOk);
    // One problem shows at a time, the number's first. An empty number leaves OK disabled without
    // a message, and the expiry is complained of only once a month is begun: "1" shows the message
    // until it becomes, say, "12" with a two-digit year.
    if (!digits.isEmpty() && !numberOk)
        lblProblem->setText(QStringLiteral("The card number is not valid."));
    else if (!txtExpiryMonth->text().isEmpty() && !expiryOk)
        lblProblem->setText(QStringLiteral("The expiry is not valid."));
    else
        lblProblem->clear();
}

void InstallCardEntryDialog()
{
    cardprocessor::SetCardEntryPresenter([](const cardprocessor::CardEntryRequest& request)
                                             -> std::optional<cardprocessor::EnteredCard> {
        // A new dialog for each request, so no card text carries over from one to the next.
        frmCardEntry dialog(request);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.card();
    });
}

#include "frmAddAccount.h"

#include "Tessalin.h"
#include "cardprocessor.h"
#include "discardguard.h"
#include "formcontrols.h"
#include "frmAccounts.h"
#include "frmAddAccountEmails.h"
#include "frmAddPassPickupLoc.h"
#include "globals.h"
#include "modAccountEmails.h"
#include "modAccounts.h"
#include "modGrid.h"
#include "modMain.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modPassengers.h"
#include "modPrograms.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "optionboxes.h"
#include "sqltext.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

QString gstrAccountEditMode;
QString gstrAccountFirstName;
QString gstrAccountLastName;
QStringList gstrAccountBillTo;
qint32 lngReservationNum = 0;
QString gstrAccountNewID;

namespace {

QString GridDatabaseID()
{
    const QString id = option::LocationDB();
    return vb::Trim(id).isEmpty() ? gstrCompanyID : id;
}

double GridFontSize()
{
    const double size = option::FontSize();
    return size > 0 ? size : 10;
}

bool HasRecord(const Tessalin* grid)
{
    return grid->Rows() > 1 && !grid->TextMatrix(1, 1).isEmpty();
}

QString SaveFailureText()
{
    return QStringLiteral("The account was not saved: %1").arg(OnlineFailureReason());
}

} // namespace

QString AccountPassengersListSQL(const QString& accountId)
{
    return QStringLiteral("SELECT PassengerID as ID, FirstName as [First Name], LastName as [Last "
                          "Name], Address, City, ")
        + PassPickupListCountSql()
        + QStringLiteral(" FROM PassPickupLocation WHERE PassengerID > '0' AND Company = ")
        + SqlText(vb::LTrim(accountId))
        + QStringLiteral(" ORDER BY LastName, FirstName, PassengerID");
}

QString ReservationBillToSQL(qint32 reservationNumber)
{
    return QStringLiteral("SELECT txtFirstName, txtLastName, txtBillToAddress, txtBillToCity, "
                          "txtBillToProvince, txtBillToZip, txtBillToPhone, txtBillToFax, "
                          "txtBillToEmail, UserDefinedRef2, UserDefinedRef15 FROM Reservations "
                          "WHERE ID = ")
        + QString::number(reservationNumber);
}

bool HasForbiddenAccountIdCharacter(const QString& accountId)
{
    return accountId.contains(QLatin1Char('/')) || accountId.contains(QLatin1Char('\\'));
}

std::optional<qint16> DiscountValue(const QString& text)
{
    const std::optional<int> value = vb::CInt(QStringView(text));
    if (!value)
        return std::nullopt;
    return static_cast<qint16>(*value);
}

QString FormatCreditText(const QString& text)
{
    if (!vb::IsNumeric(text))
        return text;
    return money::FormattedWithZero(*vb::CDbl(text));
}

frmAddAccount::frmAddAccount(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddAccount"));
    setWindowTitle(QStringLiteral("Account"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtAccountID = NewBox(this, "txtAccountID");
    txtAccountID->setEnabled(false);
    txtFirstName = NewBox(this, "txtFirstName");
    txtLastName = NewBox(this, "txtLastName");
    txtAttention = NewBox(this, "txtAttention");

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* details = new QWidget(SSTab1);
    auto* travellers = new QWidget(SSTab1);
    auto* emails = new QWidget(SSTab1);
    SSTab1->addTab(details, QStringLiteral("Account Details"));
    SSTab1->addTab(travellers, QStringLiteral("Travellers"));
    SSTab1->addTab(emails, QStringLiteral("Alternate Emails"));

    fraContact = new QGroupBox(QStringLiteral("Contact Info"), details);
    fraContact->setObjectName(QStringLiteral("fraContact"));
    auto* contact = new QFormLayout(fraContact);
    struct ContactBox {
        int index;
        const char* label;
        int maxLength;
    };
    const ContactBox contactBoxes[] = { { 0, "Address", 50 }, { 1, "City", 20 },
        { 2, "Province/State", kProvinceLength }, { 3, "Postal Code/Zip", 10 }, { 4, "Country", 20 },
        { 5, "Telephone", 0 }, { 6, "Fax", 0 }, { 7, "Gratuity %", 0 }, { 9, "Email", 0 },
        { 14, "Suite #", 50 }, { 15, "Discount %", 0 } };
    txtContactInfo.fill(nullptr, 16);
    for (const ContactBox& c : contactBoxes) {
        QLineEdit* box = NewBox(fraContact, "txtContactInfo", c.maxLength);
        box->setProperty("index", c.index);
        txtContactInfo[c.index] = box;
        contact->addRow(QLatin1String(c.label), box);
    }
    txtContactInfo[7]->setText(QStringLiteral("0"));
    txtContactInfo[15]->setText(QStringLiteral("0"));
    chkAutoSendYN = new QCheckBox(QStringLiteral("Auto-Send Invoice"), fraContact);
    chkAutoSendYN->setObjectName(QStringLiteral("chkAutoSendYN"));
    cboInvoiceFormat = new QComboBox(fraContact);
    cboInvoiceFormat->setObjectName(QStringLiteral("cboInvoiceFormat"));
    cboInvoiceFormat->addItems({ QStringLiteral("Acrobat (PDF)"), QStringLiteral("Excel (XLS)") });
    chkSendPaymentReceipts = new QCheckBox(QStringLiteral("Send Payment Receipts"), fraContact);
    chkSendPaymentReceipts->setObjectName(QStringLiteral("chkSendPaymentReceipts"));
    contact->addRow(QString(), chkAutoSendYN);
    contact->addRow(QStringLiteral("Invoice Format"), cboInvoiceFormat);
    contact->addRow(QString(), chkSendPaymentReceipts);

    fraCreditCard = static_cast<QGroupBox*>(BuildCardFrame(details));

    cmdGetMap = NewButton(details, "cmdGetMap", QStringLiteral("Map"));
    txtAccountCredit = NewBox(details, "txtAccountCredit");
    txtAccountCredit->setText(QStringLiteral("0.00"));
    QPalette green = txtAccountCredit->palette();
    green.setColor(QPalette::Base, QColor(0xC0, 0xFF, 0xC0));
    txtAccountCredit->setPalette(green);
    txtAccountCredit->setToolTip(QStringLiteral(
        "If you receive an over-payment from a customer, a running total of the overage amount "
        "will be recorded here.  Amounts will automatically be debited on the next round of "
        "invoicing."));
    lblAccountCredit = new QLabel(QStringLiteral("Account Credit"), details);
    lblAccountCredit->setObjectName(QStringLiteral("lblAccountCredit"));
    auto* credit = new QHBoxLayout;
    credit->addWidget(cmdGetMap);
    credit->addStretch();
    credit->addWidget(lblAccountCredit);
    credit->addWidget(txtAccountCredit);
    auto* detailsLayout = new QVBoxLayout(details);
    auto* frames = new QHBoxLayout;
    frames->addWidget(fraContact);
    frames->addWidget(fraCreditCard);
    detailsLayout->addLayout(frames);
    detailsLayout->addLayout(credit);

    CustomGrid1 = new Tessalin(travellers);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    cmdAdd = NewButton(travellers, "cmdAdd", QStringLiteral("&Add"));
    cmdDelete = NewButton(travellers, "cmdDelete", QStringLiteral("&Delete"));
    auto* travellersButtons = new QHBoxLayout;
    travellersButtons->addWidget(cmdAdd);
    travellersButtons->addWidget(cmdDelete);
    travellersButtons->addStretch();
    auto* travellersLayout = new QVBoxLayout(travellers);
    travellersLayout->addWidget(CustomGrid1);
    travellersLayout->addLayout(travellersButtons);

    CustomGrid2 = new Tessalin(emails);
    CustomGrid2->setObjectName(QStringLiteral("CustomGrid2"));
    cmdAddEMail = NewButton(emails, "cmdAddEMail", QStringLiteral("&Add"));
    cmdDeleteEmail = NewButton(emails, "cmdDeleteEmail", QStringLiteral("&Delete"));
    auto* emailButtons = new QHBoxLayout;
    emailButtons->addWidget(cmdAddEMail);
    emailButtons->addWidget(cmdDeleteEmail);
    emailButtons->addStretch();
    auto* emailsLayout = new QVBoxLayout(emails);
    emailsLayout->addWidget(CustomGrid2);
    emailsLayout->addLayout(emailButtons);

    cmdOK = NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"));

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("Account ID"), txtAccountID);
    names->addRow(QStringLiteral("Account Name 1"), txtFirstName);
    names->addRow(QStringLiteral("Account Name 2"), txtLastName);
    names->addRow(QStringLiteral("Attn:"), txtAttention);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    txtLastName->installEventFilter(this);
    txtAccountCredit->installEventFilter(this);
    for (QLineEdit* box : std::as_const(txtContactInfo))
        if (box)
            box->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddAccount::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddAccount::cmdCancel_Click);
    connect(cmdGetMap, &QPushButton::clicked, this, &frmAddAccount::cmdGetMap_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAddAccount::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAddAccount::cmdDelete_Click);
    connect(cmdAddEMail, &QPushButton::clicked, this, &frmAddAccount::cmdAddEMail_Click);
    connect(cmdDeleteEmail, &QPushButton::clicked, this, &frmAddAccount::cmdDeleteEmail_Click);
    connect(CustomGrid1, &GridView::DblClick, this, &frmAddAccount::CustomGrid1_DblClick);
    connect(CustomGrid2, &GridView::DblClick, this, &frmAddAccount::CustomGrid2_DblClick);
    Form_Load();
    new DiscardGuard(this);
}

frmAddAccount::~frmAddAccount() = default;

void frmAddAccount::Form_Load()
{
    m_opening = QStringLiteral("N");
    lblAccountCredit->setToolTip(txtAccountCredit->toolTip());
    TranslateForm(this, gstrLanguage);
}

void frmAddAccount::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_opening != QLatin1String("Y"))
        OpeningInitialisation();
}

bool frmAddAccount::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == txtLastName) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtLastName_KeyDown(13);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == txtAccountCredit) {
            if (!in)
                txtAccountCredit_LostFocus();
        } else if (auto* box = qobject_cast<QLineEdit*>(watched);
                   box && txtContactInfo.contains(box)) {
            const int index = box->property("index").toInt();
            if (in)
                txtContactInfo_GotFocus(index);
            else
                txtContactInfo_LostFocus(index);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAddAccount::OpeningInitialisation()
{
    m_opening = QStringLiteral("Y");
    txtAccountID->setText(gstrAccountID);
    txtFirstName->setText(gstrAccountFirstName);
    txtLastName->setText(gstrAccountLastName);
    EnableCardGroup();
    if (gstrAccountEditMode == QLatin1String("U")) {
        if (!FillFromAccount()) {
            // Closed only once this handler is done, so no request runs on a deleted window.
            QTimer::singleShot(0, this, &frmAddAccount::cmdCancel_Click);
            return;
        }
    } else {
        if (lngReservationNum != 0) {
            FillFromReservation();
        } else {
            for (int i = 0; i <= 13; ++i)
                if (txtContactInfo[i])
                    txtContactInfo[i]->clear();
            if (gstrAccountNewID.isEmpty()) {
                txtFirstName->clear();
                txtLastName->clear();
            }
            txtAttention->clear();
            // Made from a reservation not yet saved: its bill-to as the editor shows it.
            if (!gstrAccountBillTo.isEmpty())
                ApplyBillTo(gstrAccountBillTo);
        }
        chkAutoSendYN->setChecked(false);
        if (!gstrAccountNewID.isEmpty()) {
            // The id a reservation already names: the counter would give it another.
            m_numberPeeked = false;
            txtAccountID->setText(gstrAccountNewID);
            txtAccountID->setEnabled(false);
        } else if (option::AutoAccount()) {
            PeekAccountNumber();
        } else {
            txtAccountID->clear();
            txtAccountID->setEnabled(true);
            txtAccountID->setFocus();
        }
    }
    LoadAccountPassengers();
    LoadAccountEmails();
}

bool frmAddAccount::FillFromAccount()
{
    QueryResult row;
    GetAccountWithVersion(row, gstrAccountID);
    if (LastOnlineStatus() != OnlineStatus::Done || row.IsNoRows()) {
        // Saving blank boxes here would overwrite the row, or bring back a deleted account.
        const QString reason = LastOnlineStatus() == OnlineStatus::Done
            ? QStringLiteral("it no longer exists")
            : OnlineFailureReason();
        MsgBox(QStringLiteral("The account %1 could not be opened: %2.").arg(gstrAccountID, reason),
            vbOKOnly | vbExclamation);
        return false;
    }
    for (int i = 0; i <= 13; ++i)
        if (txtContactInfo[i])
            txtContactInfo[i]->setText(row(1, i + 4));
    LoadStoredCard(row);
    txtAttention->setText(row(1, 23));
    chkAutoSendYN->setChecked(vb::CInt(QStringView(row(1, 24))).value_or(0) == 1);
    const int format = vb::CInt(QStringView(row(1, 25))).value_or(0);
    if (format >= 0 && format < cboInvoiceFormat->count())
        cboInvoiceFormat->setCurrentIndex(format);
    txtContactInfo[14]->setText(row(1, 22));
    chkSendPaymentReceipts->setChecked(vb::Val(row(1, 20)) != 0);
    txtAccountCredit->setText(money::FormattedWithZero(vb::Val(row(1, 26))));
    m_loadedCredit = txtAccountCredit->text();
    txtContactInfo[15]->setText(vb::CStr(vb::Val(row(1, 19))));
    m_loadedCells = AccountCells(row);
    m_version = KeyedVersion { QStringLiteral("Accounts"), gstrAccountID, ReadRecordVersion(row(1, 28)) };
    m_loadedBoxes = FormBoxValues(this);
    return true;
}

void frmAddAccount::KeepTypedOverStored()
{
    const BoxValues typed = FormBoxValues(this);
    const BoxValues loaded = m_loadedBoxes;
    const double creditChange = vb::Val(txtAccountCredit->text()) - vb::Val(m_loadedCredit);
    if (!FillFromAccount())
        return;
    // The stored record in every box, then what this clerk changed put back on it; the
    // credit as the change typed, on the credit stored now.
    for (QWidget* box : ChangedBoxes(typed, loaded)) {
        if (box == txtAccountCredit)
            txtAccountCredit->setText(money::FormattedWithZero(vb::Val(m_loadedCredit) + creditChange));
        else
            SetBoxValue(box, typed.value(box));
    }
}

void frmAddAccount::FillFromReservation()
{
    QueryResult row;
    GetOnlineRecords(gstrCompanyID, ReservationBillToSQL(lngReservationNum), row);
    // The names handed over stay when the reservation's row did not come.
    if (row.IsNoAnswer())
        MsgBox(QStringLiteral("The reservation's bill-to could not be read: %1.")
                   .arg(OnlineFailureReason()),
            vbOKOnly | vbExclamation);
    if (!row.HasRows())
        return;
    QStringList cells;
    for (int c = 1; c <= 10; ++c)
        cells << row(1, c);
    ApplyBillTo(cells);
    PrefillCardFromReservation(row(1, 11));
}

void frmAddAccount::ApplyBillTo(const QStringList& cells)
{
    txtFirstName->setText(cells.value(0));
    txtLastName->setText(cells.value(1));
    txtContactInfo[0]->setText(cells.value(2));
    txtContactInfo[1]->setText(cells.value(3));
    txtContactInfo[2]->setText(cells.value(4));
    txtContactInfo[3]->setText(cells.value(5));
    txtContactInfo[4]->clear();
    txtContactInfo[5]->setText(cells.value(6));
    txtContactInfo[6]->setText(cells.value(7));
    txtContactInfo[7]->clear();
    txtContactInfo[9]->setText(cells.value(8));
    txtContactInfo[14]->setText(cells.value(9));
}

void frmAddAccount::PeekAccountNumber()
{
    m_numberPeeked = false;
    txtAccountID->setEnabled(false);
    try {
        txtAccountID->setText(NextAccountNum(QStringLiteral("N")));
        m_numberPeeked = true;
    } catch (const VbError& e) {
        // Without a counter the user types the id.
        txtAccountID->clear();
        txtAccountID->setEnabled(true);
        txtAccountID->setFocus();
        // The counter's own words after the colon, not its internal name.
        QString why = e.description().section(QStringLiteral(": "), 1).trimmed();
        if (why.isEmpty())
            why = e.description();
        if (!why.endsWith(u'.'))
            why += u'.';
        MsgBox(QStringLiteral("No account number was offered, so type the new account's ID. %1")
                   .arg(why),
            vbOKOnly | vbExclamation, QStringLiteral("New Account"));
    }
}

bool frmAddAccount::SettleLostSave()
{
    if (!m_version || !m_version->unanswered)
        return true;
    const std::optional<bool> applied = SettleUnansweredSave(*m_version);
    if (!applied) {
        MsgBox(OnlineFailureMessage(QStringLiteral(
                   "It is not known whether account %1 was saved: the last save got no answer, "
                   "and the data service cannot say yet whether it was written. Nothing is "
                   "saved until it can, so neither a change made on another station meanwhile "
                   "is written over nor the credit change added twice.")
                                        .arg(txtAccountID->text())),
            vbOKOnly | vbExclamation);
        return false;
    }
    if (!*applied)
        return true;
    // Written: its credit change is in, and the next save is guarded by the count it left.
    m_loadedCredit = m_unansweredCredit;
    qint64 stored = 0;
    QStringList cells;
    // The fields as that save left them, where nothing was written since. Else they are not
    // known: a change made elsewhere since is told at the save, without naming what changed.
    if (StoredAccountCredit(txtAccountID->text(), &stored, &cells) && stored == m_version->loaded)
        m_loadedCells = cells;
    else
        m_loadedCells.clear();
    return true;
}

bool frmAddAccount::SaveFields()
{
    const bool editing = gstrAccountEditMode == QLatin1String("U");
    if (editing && !SettleLostSave())
        return false;

    AccountFields a;
    a.accountId = txtAccountID->text();
    a.lastName = txtLastName->text();
    a.firstName = txtFirstName->text();
    a.address = txtContactInfo[0]->text();
    a.city = txtContactInfo[1]->text();
    a.province = txtContactInfo[2]->text();
    a.postalCode = txtContactInfo[3]->text();
    a.country = txtContactInfo[4]->text();
    a.telephone = txtContactInfo[5]->text();
    a.fax = txtContactInfo[6]->text();
    a.gratuityPC = static_cast<float>(vb::Val(txtContactInfo[7]->text()));
    a.email = txtContactInfo[9]->text();
    a.cardType = txtContactInfo[10]->text();
    a.cardNumber = txtContactInfo[11]->text();
    a.cardExpiryMMYY = txtContactInfo[12]->text();
    a.cardName = txtContactInfo[13]->text();
    // The placeholder shown without the card software is no card: the stored one stays.
    if (m_cardHidden && a.cardNumber == MessageText(17)) {
        a.cardNumber = m_storedCardNumber;
        a.cardExpiryMMYY = m_storedCardExpiry;
        a.cardName = m_storedCardName;
    }
    a.autoSendInvoice = chkAutoSendYN->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    a.invoiceFormat = static_cast<qint16>(qMax(0, cboInvoiceFormat->currentIndex()));
    a.suite = txtContactInfo[14]->text();
    a.creditText = txtAccountCredit->text();
    a.loadedCreditText = m_loadedCredit;
    a.attention = txtAttention->text();
    a.discountPC = DiscountValue(txtContactInfo[15]->text()).value_or(0);
    a.sendReceipts = chkSendPaymentReceipts->isChecked() ? 1 : 0;

    AccountCardFields card;
    card.vaultId = txtCCVaultAccountID->text();
    card.swipeCode = txtSwipeCode->text();
    card.expiryMMYY = a.cardExpiryMMYY;
    card.windowHandle = static_cast<qint32>(Window::HandleOf(this));
    card.xcTran = XCTran;
    a.adding = !editing;
    a.loadedCells = m_loadedCells;
    AccountLost lost = AccountLost::None;
    const WriteTold saved
        = SaveAccount(a, card, &lost, editing && m_version ? &*m_version : nullptr);
    if (!card.vaultError.isEmpty())
        MsgBox(card.vaultError, vbCritical, MessageText(21));
    if (!saved.written()) {
        if (lost == AccountLost::Taken)
            return TakenElsewhere(a.accountId);
        if (lost == AccountLost::Changed) {
            // Saved or deleted on another station since it was opened: the clerk chooses.
            const LostSave lostSave = AccountLostSave(a.accountId, m_loadedCells);
            if (LoadStoredAfterLostSave(lostSave, m_version ? &*m_version : nullptr)) {
                if (FillFromAccount())
                    DiscardGuard::MarkSaved(this);
            } else if (!lostSave.gone) {
                // No: the other station's values stay in the boxes this clerk did not change.
                KeepTypedOverStored();
            }
            return false;
        }
        if (!editing && saved.notKnown()) {
            // The insert may have gone in with its reply lost: what is stored decides.
            QString storedName;
            const bool stored = AccountExists(a.accountId, storedName, false);
            const bool answered = !gastrQueryResult.IsNoAnswer();
            if (stored) {
                MsgBox(QStringLiteral("The answer to the save was lost, but account %1 is "
                                      "stored as \"%2\".")
                           .arg(a.accountId, storedName),
                    vbOKOnly | vbInformation);
                txtCCVaultAccountID->setText(card.vaultId);
                return true;
            }
            if (!answered)
                m_unconfirmedAdd = a.accountId;
        }
        // The next OK asks the service about this save by its id before anything else.
        if (editing && m_version && m_version->unanswered)
            m_unansweredCredit = a.creditText;
        // Not known is told as not known, never as not saved.
        MsgBox(saved.notKnown() ? saved.told : SaveFailureText(), vbOKOnly | vbExclamation);
        return false;
    }
    txtCCVaultAccountID->setText(card.vaultId);
    return true;
}

void frmAddAccount::cmdOK_Click()
{
    const bool noName = vb::LTrim(txtFirstName->text()).isEmpty();
    SetBackColor(txtFirstName, noName ? QColor(255, 0, 0) : QColor(Qt::white));
    if (noName)
        return;

    const QString id = txtAccountID->text();
    const bool forbidden = HasForbiddenAccountIdCharacter(id);
    SetBackColor(txtAccountID, forbidden ? QColor(255, 0, 0) : QColor(Qt::white));
    if (forbidden) {
        MsgBox(QStringLiteral("The following characters are not permitted in the account ID: / \\"),
            vbInformation, QStringLiteral("ERROR"));
        return;
    }
    // An id of blanks only could never be found again by what users type.
    const bool noId = vb::Trim(id).isEmpty();
    SetBackColor(txtAccountID, noId ? QColor(255, 0, 0) : QColor(Qt::white));
    if (noId)
        return;

    if (!CheckNumberBox(txtContactInfo[7], QStringLiteral("Gratuity %"), 0, 100)
        || !CheckNumberBox(txtAccountCredit, QStringLiteral("Account Credit")))
        return;
    // Stored as a whole number, rounded halves to even.
    if (!CheckNumberBox(txtContactInfo[15], QStringLiteral("Discount %"), 0, 100))
        return;

    if (gstrAccountEditMode == QLatin1String("U")) {
        if (SaveFields())
            accept();
        return;
    }

    // The insert itself tells an id stored already, by this station or another.
    if (!SaveFields())
        return;
    FinishAdd(id);
}

bool frmAddAccount::TakenElsewhere(const QString& id)
{
    if (gstrAccountEditMode == QLatin1String("U")) {
        MsgBox(QStringLiteral("Account %1 was not saved: it was gone, and another station "
                              "stored an account of that ID meanwhile. Close and open it again.")
                   .arg(id),
            vbOKOnly | vbExclamation);
        return false;
    }
    QString displayName;
    if (m_unconfirmedAdd == id && AccountExists(id, displayName, false)) {
        // The last OK's insert went in; only its answer was lost.
        MsgBox(QStringLiteral("Account %1 was stored by the last OK, whose answer was "
                              "lost: it is stored as \"%2\".")
                   .arg(id, displayName),
            vbOKOnly | vbInformation);
        m_unconfirmedAdd.clear();
        return true;
    }
    MsgBox(QStringLiteral("Account ID either already exists, or \nan inactive account "
                          "currently exists. \nPlease change."),
        vbOKOnly);
    // Another station took the number meanwhile: offer the next free one.
    if (m_numberPeeked)
        PeekAccountNumber();
    return false;
}

void frmAddAccount::FinishAdd(const QString& id)
{
    if (m_numberPeeked) {
        try {
            NextAccountNum(QStringLiteral("Y"));
        } catch (const VbError&) {
            // The account is saved; a counter left behind is skipped past at the next peek.
        }
    }
    gstrAccountID = id;
    m_saved = true;
    accept();
}

void frmAddAccount::cmdCancel_Click()
{
    gstrAccountID.clear();
    m_opening = QStringLiteral("N");
    reject();
}

namespace {

// The keys a list shows in that column, from row 1 (row 0 is the header).
QStringList GridKeys(Tessalin* grid, int column)
{
    QStringList keys;
    for (int r = 1; r < grid->Rows(); ++r)
        if (const QString key = grid->TextMatrix(r, column); !key.isEmpty())
            keys << key;
    return keys;
}

void NoteAdded(QStringList& added, const QStringList& before, const QStringList& after)
{
    for (const QString& key : after)
        if (!before.contains(key) && !added.contains(key))
            added << key;
}

} // namespace

void frmAddAccount::reject()
{
    if (gstrAccountEditMode == QLatin1String("A") && !m_saved
        && !(m_addedPassengers.isEmpty() && m_addedEmails.isEmpty())) {
        // Each row as the tabs list it now, so a row changed meanwhile is kept and told.
        QList<SeenRow> rows;
        for (int r = 1; r < CustomGrid1->Rows(); ++r) {
            const QString id = CustomGrid1->TextMatrix(r, 1);
            if (m_addedPassengers.contains(id))
                rows << PassPickupListedRow(id, CustomGrid1->TextMatrix(r, 6),
                    QStringLiteral("the passenger %1")
                        .arg(PassengerDisplayName(vb::Trim(CustomGrid1->TextMatrix(r, 3)),
                            vb::Trim(CustomGrid1->TextMatrix(r, 2)))));
        }
        for (int r = 1; r < CustomGrid2->Rows(); ++r) {
            const QString address = CustomGrid2->TextMatrix(r, 1);
            if (m_addedEmails.contains(address))
                rows << SeenRowOf(QStringLiteral("AccountEmails"),
                    { CustomGrid2->TextMatrix(r, 3), address }, CustomGrid2->TextMatrix(r, 4),
                    QStringLiteral("the recipient %1").arg(address));
        }
        m_addedPassengers.clear();
        m_addedEmails.clear();
        if (!rows.isEmpty()) {
            const WriteTold told = TakeBackUnsavedAccountRows(txtAccountID->text(), rows);
            if (!told.written())
                MsgBox(told.told, vbOKOnly | vbExclamation, QStringLiteral("Account Not Saved"));
        }
    }
    QDialog::reject();
}

void frmAddAccount::cmdGetMap_Click()
{
    ShowMap(txtContactInfo[0]->text(), txtContactInfo[1]->text(), txtContactInfo[2]->text(),
        txtContactInfo[3]->text(), txtContactInfo[4]->text());
}

void frmAddAccount::txtLastName_KeyDown(int keyCode)
{
    if (keyCode != 13)
        return;
    cmdOK->setFocus();
    cmdOK_Click();
}

void frmAddAccount::txtContactInfo_GotFocus(int index)
{
    if (index == 11 || index == 12)
        txtContactInfo[index]->setText(vb::Trim(txtContactInfo[index]->text()));
}

void frmAddAccount::txtContactInfo_LostFocus(int index)
{
    if (index == 5 || index == 6)
        txtContactInfo[index]->setText(FormatPhoneText(txtContactInfo[index]->text()));
    else if (index == 11)
        CardNumber_LostFocus();
    else if (index == 12)
        CardExpiry_LostFocus();
}

void frmAddAccount::txtAccountCredit_LostFocus()
{
    txtAccountCredit->setText(FormatCreditText(txtAccountCredit->text()));
}

void frmAddAccount::LoadAccountPassengers()
{
    CustomGrid1->setDatabaseID(GridDatabaseID());
    CustomGrid1->setSQL(AccountPassengersListSQL(txtAccountID->text()));
    CustomGrid1->InitGrid();
    CustomGrid1->LoadGrid();
    if (HasRecord(CustomGrid1)) {
        // The last column, the row's change count, is not shown: it guards the delete.
        const int widths[] = { 500, 0, 1800, 1800, 3000, 1600, 0 };
        for (int c = 0; c < 7; ++c)
            CustomGrid1->setColWidth(c, widths[c]);
        CustomGrid1->setColAlignment(4, 1);
    }
    CustomGrid1->setFontName(QStringLiteral("Arial"));
    CustomGrid1->setFontSize(GridFontSize());
    if (CustomGrid1->Rows() > 2) {
        CustomGrid1->setColAlignment(1, 1);
        CustomGrid1->setColAlignment(2, 1);
    }
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

void frmAddAccount::LoadAccountEmails()
{
    CustomGrid2->setDatabaseID(GridDatabaseID());
    CustomGrid2->setSQL(AccountEmailsListSQL(txtAccountID->text()));
    CustomGrid2->InitGrid();
    CustomGrid2->LoadGrid();
    if (HasRecord(CustomGrid2)) {
        const int widths[] = { 500, 5000, 3000 };
        for (int c = 0; c < 3; ++c)
            CustomGrid2->setColWidth(c, widths[c]);
    }
    // The account and the count read with each row, for the delete's guard, are not shown.
    for (int c = 3; c < CustomGrid2->Cols(); ++c)
        CustomGrid2->setColWidth(c, 0);
    CustomGrid2->setFontName(QStringLiteral("Arial"));
    CustomGrid2->setFontSize(GridFontSize());
    if (CustomGrid2->Rows() > 2) {
        CustomGrid2->setColAlignment(1, 1);
        CustomGrid2->setColAlignment(2, 1);
    }
    TranslateCustomGridHeaders(this, CustomGrid2, gstrLanguage);
}

void frmAddAccount::cmdAdd_Click()
{
    const QString name = QStringLiteral("frmAddPassPickupLoc");
    if (!HasWindow(name)) {
        ShowWindow(name); // says that the passenger editor is not available
        return;
    }
    gstrEditRecordID = QStringLiteral("0");
    if (auto* editor = qobject_cast<frmAddPassPickupLoc*>(LoadWindow(name))) {
        editor->txtCompany->setText(txtAccountID->text());
        editor->strSourceForm.clear();
    }
    const QStringList before = GridKeys(CustomGrid1, 1);
    ShowWindow(name, ShowMode::Modal);
    LoadAccountPassengers();
    if (gstrAccountEditMode == QLatin1String("A"))
        NoteAdded(m_addedPassengers, before, GridKeys(CustomGrid1, 1));
}

void frmAddAccount::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    gstrEditRecordID = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
    if (row <= 0 || gstrEditRecordID.isEmpty())
        return;
    const QString name = QStringLiteral("frmAddPassPickupLoc");
    if (auto* editor = qobject_cast<frmAddPassPickupLoc*>(LoadWindow(name)))
        editor->strSourceForm.clear();
    ShowWindow(name, ShowMode::Modal);
    // Its count moved on with the save: the tab's next action on it is guarded by that.
    LoadAccountPassengers();
}

void frmAddAccount::cmdDelete_Click()
{
    const int row = CustomGrid1->Row();
    const QString id = CustomGrid1->TextMatrix(row, 1);
    if (row <= 0 || id.isEmpty())
        return;
    const SeenRow seen = PassPickupListedRow(id, CustomGrid1->TextMatrix(row, 6),
        QStringLiteral("the passenger %1")
            .arg(PassengerDisplayName(vb::Trim(CustomGrid1->TextMatrix(row, 3)),
                vb::Trim(CustomGrid1->TextMatrix(row, 2)))));
    if (MsgBox(MessageText(26), vbOKCancel | vbQuestion, MessageText(27)) != vbOK)
        return;
    DeletePassPickupRecord(seen);
    LoadAccountPassengers();
}

void frmAddAccount::cmdAddEMail_Click()
{
    gstrEditRecordID = QStringLiteral("0");
    gstrEditEmailAddress.clear();
    gstrEditEmailAccountID = txtAccountID->text();
    const QString name = QStringLiteral("frmAddAccountEmails");
    if (auto* editor = qobject_cast<frmAddAccountEmails*>(LoadWindow(name)))
        editor->txtCompany->setText(txtAccountID->text());
    const QStringList before = GridKeys(CustomGrid2, 1);
    ShowWindow(name, ShowMode::Modal);
    LoadAccountEmails();
    if (gstrAccountEditMode == QLatin1String("A"))
        NoteAdded(m_addedEmails, before, GridKeys(CustomGrid2, 1));
}

void frmAddAccount::CustomGrid2_DblClick()
{
    const int row = CustomGrid2->Row();
    gstrEditEmailAddress = vb::LTrim(CustomGrid2->TextMatrix(row, 1));
    if (row <= 0 || gstrEditEmailAddress.isEmpty())
        return;
    gstrEditRecordID = gstrEditEmailAddress;
    gstrEditEmailAccountID = txtAccountID->text();
    ShowWindow(QStringLiteral("frmAddAccountEmails"), ShowMode::Modal);
    LoadAccountEmails();
}

void frmAddAccount::cmdDeleteEmail_Click()
{
    const int row = CustomGrid2->Row();
    const QString address = CustomGrid2->TextMatrix(row, 1);
    if (row <= 0 || address.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Are you sure you want to delete this record?"),
            vbOKCancel | vbQuestion, QStringLiteral("Confirm Delete"))
        != vbOK)
        return;
    // The row as the list read it: its account's key and its count are not shown.
    const SeenRowAction done = DeleteAccountEmail(
        SeenRowOf(QStringLiteral("AccountEmails"), { CustomGrid2->TextMatrix(row, 3), address },
            CustomGrid2->TextMatrix(row, 4), QStringLiteral("the recipient %1").arg(address)));
    if (!done.written())
        MsgBox(done.told, vbOKOnly | vbExclamation);
    LoadAccountEmails();
}

#pragma once
// The account editor: one Accounts row field by field, with the account's travellers and
// further e-mail recipients, and its card on file (cardonfileframe.h). Opened modally
// with gstrAccountEditMode "A" (add; pre-filled from the reservation lngReservationNum
// when that is not 0) or "U" (edit gstrAccountID). After a successful add gstrAccountID
// holds the new id; Cancel empties it.
#include "boxvalues.h"
#include "keyedsave.h"
#include "queryresult.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The account editor's hand-over: "A" add or "U" update, and the names of the account to
// edit (gstrAccountID carries its id).
extern QString gstrAccountEditMode;
extern QString gstrAccountFirstName;
extern QString gstrAccountLastName;
// The reservation that the trip editor is settling, 0 when none; the account editor
// pre-fills a new account from it.
extern qint32 lngReservationNum;
// An id that a reservation names but no account holds: an add takes exactly this id, with
// the names handed over, whatever the numbering. "" for every other add.
extern QString gstrAccountNewID;
// The bill-to that a reservation editor shows, for an account it makes before the reservation
// is saved: first and last name, address, city, province, postal code, telephone, fax,
// e-mail and suite. Empty for every other add.
extern QStringList gstrAccountBillTo;

class CardTransaction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Tessalin;

// The travellers page: the account's passengers by name.
QString AccountPassengersListSQL(const QString& accountId);
// The bill-to data of a reservation that a new account copies.
QString ReservationBillToSQL(qint32 reservationNumber);
// "/" or "\" cannot stand in an account id.
bool HasForbiddenAccountIdCharacter(const QString& accountId);
// The discount as saved: halves to even; nothing for a text that is no number or lies
// outside the 16-bit range.
std::optional<qint16> DiscountValue(const QString& text);
// Leaving the credit box: "#.00" (zero shows ".00"); a text that is no number stays.
QString FormatCreditText(const QString& text);

class frmAddAccount : public QDialog {
    Q_OBJECT
public:
    explicit frmAddAccount(QWidget* parent = nullptr);
    ~frmAddAccount() override;

    // The card-processing object of the last card-entry dialog; the writer's vault add
    // goes through it.
    std::shared_ptr<CardTransaction> XCTran;

    QLineEdit* txtAccountID;
    QLineEdit* txtFirstName;
    QLineEdit* txtLastName;
    QLineEdit* txtAttention;
    QTabWidget* SSTab1;
    QGroupBox* fraContact;
    QGroupBox* fraCreditCard;
    // Elements 0..15; 8 does not exist and is nullptr. 10 (the card type value) is hidden.
    QList<QLineEdit*> txtContactInfo;
    QCheckBox* chkAutoSendYN;
    QComboBox* cboInvoiceFormat;
    QCheckBox* chkSendPaymentReceipts;
    QPushButton* cmdGetMap;
    QLineEdit* txtAccountCredit;
    QLabel* lblAccountCredit;
    QComboBox* cboCCTypes;
    QLabel* lblCardHint; // why the card boxes are greyed, or how a card is entered
    QLineEdit* txtCCVaultAccountID; // hidden
    QLineEdit* txtSwipeCode; // hidden
    QPushButton* cmdAddCC;
    QPushButton* cmdDeleteCC;
    Tessalin* CustomGrid1;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    Tessalin* CustomGrid2;
    QPushButton* cmdAddEMail;
    QPushButton* cmdDeleteEmail;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdGetMap_Click();
    void txtLastName_KeyDown(int keyCode);
    void txtContactInfo_GotFocus(int index);
    void txtContactInfo_LostFocus(int index);
    void txtAccountCredit_LostFocus();
    void LoadAccountPassengers();
    void LoadAccountEmails();
    void cmdAdd_Click();
    void CustomGrid1_DblClick();
    void cmdDelete_Click();
    void cmdAddEMail_Click();
    void CustomGrid2_DblClick();
    void cmdDeleteEmail_Click();
    // The card group (cardonfileframe.cpp).
    void cmdAddCC_Click();
    void cmdDeleteCC_Click();
    void cboCCTypes_Change();

protected:
    void showEvent(QShowEvent* event) override;
    // A new account closed unsaved takes back what its tabs wrote under its id.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void OpeningInitialisation();
    bool FillFromAccount();
    // After No to a save that lost: the record as stored now, the clerk's own changes on it.
    void KeepTypedOverStored();
    void FillFromReservation();
    // The bill-to cells in gstrAccountBillTo's order into the boxes.
    void ApplyBillTo(const QStringList& cells);
    void PeekAccountNumber();
    bool SaveFields();
    // A save whose id was stored first: told; true when that row is this window's own add.
    bool TakenElsewhere(const QString& id);
    // The counter moved on, the id handed back, the window closed: an account added.
    void FinishAdd(const QString& id);
    // After a save that got no answer: the service asked about it by its id. Written: its
    // credit and count are taken as loaded, so the change typed is not added twice and a
    // change made elsewhere since is still told. False (and said) while the service cannot
    // tell; nothing may be saved then.
    bool SettleLostSave();
    QWidget* BuildCardFrame(QWidget* parent);
    void EnableCardGroup();
    // Chooses the type of that name, adding one a stored row or the vault knows.
    void SetCardType(const QString& type);
    void LoadStoredCard(const QueryResult& row);
    void PrefillCardFromReservation(const QString& cardField);
    void CardNumber_LostFocus();
    void CardExpiry_LostFocus();

    QString m_opening = QStringLiteral("N");
    // The reservation's card field, clear, while a new account copies a reservation.
    QString m_reservationCard;
    // The account was opened with an automatic number that is taken on a successful save.
    bool m_numberPeeked = false;
    // Without the card software the number box shows a placeholder; these are the stored
    // card values that a save keeps in its place.
    bool m_cardHidden = false;
    QString m_storedCardNumber;
    QString m_storedCardExpiry;
    QString m_storedCardName;
    // The credit the account held when it was opened: a save writes only the change made
    // here, so a payment booked on the account meanwhile is kept.
    QString m_loadedCredit;
    // The credit typed at a save that got no answer: the credit loaded once it was written.
    QString m_unansweredCredit;
    // The stored account as the editor opened it (AccountCells) and its count, which an
    // edit's save is guarded by; after a save without an answer, settled by its id.
    QStringList m_loadedCells;
    std::optional<KeyedVersion> m_version;
    // An add whose answer was lost and whose row could not be read back: the next OK that
    // finds the id stored takes it as this window's.
    QString m_unconfirmedAdd;
    // The passengers and e-mail addresses the tabs wrote while the account is not yet saved.
    QStringList m_addedPassengers;
    QStringList m_addedEmails;
    bool m_saved = false;
    BoxValues m_loadedBoxes; // FormBoxValues as the account was loaded
};

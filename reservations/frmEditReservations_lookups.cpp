// The reservation editor's account and passenger look-ups, landmark and map buttons and pickers.
#include "focushooks.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmAddPassPickupLoc.h"
#include "frmCalendar.h"
#include "frmEditReservations.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "modAccounts.h"
#include "modMain.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modReservationChecks.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace {

const QString kPassengerEditor = QStringLiteral("frmAddPassPickupLoc");

void SetComboText(QComboBox* box, const QString& text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

// The passenger editor, loaded and told where its saved name goes; nullptr (after saying so)
// when it is not available.
frmAddPassPickupLoc* LoadPassengerEditor(const QString& sourceForm)
{
    auto* editor = qobject_cast<frmAddPassPickupLoc*>(LoadWindow(kPassengerEditor));
    if (!editor) {
        ShowWindow(kPassengerEditor); // says that the passenger editor is not available
        return nullptr;
    }
    editor->strSourceForm = sourceForm;
    return editor;
}

} // namespace

void frmEditReservations::ConnectLookupHandlers()
{
    OnFocusIn(txtAccountID, [this] { txtAccountID_GotFocus(); });
    OnFocusOut(txtAccountID, [this] { txtAccountID_LostFocus(); });
    for (int i = 0; i < txtPassenger.size(); ++i) {
        OnFocusIn(txtPassenger[i], [this, i] { txtPassenger_GotFocus(i); });
        OnFocusOut(txtPassenger[i], [this, i] { txtPassenger_LostFocus(i); });
    }
    for (int i = 0; i < cmdPassenger.size(); ++i)
        connect(cmdPassenger[i], &QPushButton::clicked, this, [this, i] { cmdPassenger_Click(i); });
    for (int i = 0; i < imgMap.size(); ++i)
        connect(imgMap[i], &QToolButton::clicked, this, [this, i] { imgMap_Click(i); });
    OnFocusIn(cboEmail, [this] { cboEmail_GotFocus(); });
    connect(cmdCalendar, &QPushButton::clicked, this, &frmEditReservations::cmdCalendar_Click);
    connect(cmdSelectVehicle, &QPushButton::clicked, this,
        &frmEditReservations::cmdSelectVehicle_Click);
    connect(
        cmdSelectVendor, &QPushButton::clicked, this, &frmEditReservations::cmdSelectVendor_Click);
    connect(
        cmdViewAccounts, &QPushButton::clicked, this, &frmEditReservations::cmdViewAccounts_Click);
}

void frmEditReservations::txtAccountID_GotFocus()
{
    strSavedAcctID = txtAccountID->text();
}

void frmEditReservations::txtAccountID_LostFocus()
{
    // Only an account chosen fills the bill-to: tabbing through an empty box, or emptying
    // it, keeps the names and address typed for a walk-in or brought by a web order.
    const QString account = txtAccountID->text();
    if (vb::LTrim(account).isEmpty())
        return;
    if (account != strSavedAcctID || account == m_billToUnread)
        FillBillToFromAccount();
}

bool frmEditReservations::AccountOnFileForSave()
{
    const QString account = txtAccountID->text();
    if (vb::Trim(account).isEmpty() || account == QLatin1String("N/A"))
        return true;
    QString name;
    // Without an answer the save itself meets the service's state and tells it.
    if (AccountExists(account, name, false) || gastrQueryResult.IsNoAnswer())
        return true;
    const int answer = MsgBox(MissingAccountQuestion(account), vbYesNoCancel | vbExclamation,
        QStringLiteral("Unknown Account"));
    QString chosen;
    if (answer == vbYes) {
        gstrAccountEditMode = QStringLiteral("A");
        gstrAccountID.clear();
        gstrAccountNewID = account;
        gstrAccountFirstName = Text1[1]->text();
        gstrAccountLastName = Text1[2]->text();
        // The whole bill-to as shown, the e-mail too: the reservation is not saved yet.
        gstrAccountBillTo = { Text1[1]->text(), Text1[2]->text(), Text1[3]->text(),
            Text1[4]->text(), Text1[5]->text(), Text1[6]->text(), Text1[7]->text(),
            Text1[8]->text(),
            cboEmail->currentText().isEmpty() ? Text1[9]->text() : cboEmail->currentText(),
            txtSuite->text() };
        const qint32 settling = std::exchange(lngReservationNum, 0);
        ShowWindow(QStringLiteral("frmAddAccount"), ShowMode::Modal);
        lngReservationNum = settling;
        gstrAccountNewID.clear();
        gstrAccountBillTo.clear();
        chosen = gstrAccountID;
    } else if (answer == vbNo) {
        chosen = PickAccount();
    }
    if (chosen.isEmpty()) {
        lblErrors->setText(QStringLiteral("Nothing was saved: the account %1 is not on file. "
                                          "Save again to make or choose it, or empty the "
                                          "Account box for a booking without one.")
                               .arg(account));
        lblErrors->setVisible(true);
        return false;
    }
    txtAccountID->setText(chosen);
    strSavedAcctID = chosen;
    FillBillToFromAccount();
    return true;
}

void frmEditReservations::txtPassenger_GotFocus(int index)
{
    m_passengerTexts[index] = txtPassenger[index]->currentText();
}

void frmEditReservations::txtPassenger_LostFocus(int index)
{
    // A click on Save moved the focus here from the box: the passenger's questions and
    // editor took that click, so the save runs once they are done.
    const bool saving = QApplication::focusWidget() == cmdSave && cmdSave->isEnabled()
        && (QApplication::mouseButtons() & Qt::LeftButton);
    if (!PassengerLeft(index) || !saving)
        return;
    QTimer::singleShot(0, this, [this] {
        cmdSave->setDown(false);
        if (isVisible() && cmdSave->isEnabled())
            cmdSave->click();
    });
}

bool frmEditReservations::PassengerLeft(int index)
{
    QComboBox* box = txtPassenger[index];
    if (box->currentText() == m_passengerTexts[index])
        return false;
    const QString typed = vb::Trim(box->currentText());
    if (typed.isEmpty())
        return false;
    // Looked up as passengers are stored, "Last, First".
    QString lastName, firstName;
    SplitPassengerName(typed, lastName, firstName);
    QString name = PassengerDisplayName(lastName, firstName);

    const bool exists = PassengerExists(name, txtAccountID->text());
    if (!exists && gastrQueryResult.IsNoAnswer()) {
        // Not a new passenger: the service did not say, so nothing is offered to add. The
        // text typed stays, and leaving the box again asks again.
        SetComboText(box, typed);
        MsgBox(QStringLiteral("The passenger could not be looked up: ") + OnlineFailureReason(),
            vbOKOnly | vbExclamation, MessageText(21));
        return true;
    }
    if (exists) {
        // The id of the last pick only names this passenger when it was picked under this
        // name; a passenger typed later must not open the editor on the one picked before.
        const bool pickedThisName = !gstrPassengerID.isEmpty()
            && gstrPassengerID != QLatin1String("0")
            && gstrPassengerName.compare(name, Qt::CaseInsensitive) == 0;
        const QString id = pickedThisName ? gstrPassengerID : GetPassengerId(name);
        gstrEditRecordID = id;
        if (LoadPassengerEditor(QString()))
            ShowWindow(kPassengerEditor, ShowMode::Modal);
        SetComboText(box, name);
        txtPassengerMobile->setText(GetPassengerMobile(name, txtAccountID->text()));
        // The profile reads the passenger by this id: an earlier pick's must not fill trip 1.
        gstrPassengerID = id;
        ApplyPassengerProfile();
        return true;
    }

    if (MsgBox(u'<' + typed + QStringLiteral("> ") + MessageText(158), vbYesNo | vbQuestion,
            MessageText(159))
        != vbYes) {
        SetComboText(box, typed);
        m_passengerTexts[index] = typed;
        return true;
    }
    gstrEditRecordID = QStringLiteral("0");
    if (frmAddPassPickupLoc* editor
        = LoadPassengerEditor(QStringLiteral("Reservations") + QString::number(index))) {
        editor->txtLastName->setText(lastName);
        editor->txtFirstName->setText(firstName);
        editor->txtCompany->setText(txtAccountID->text());
        ShowWindow(kPassengerEditor, ShowMode::Modal);
    }
    // The focus goes back once the focus change that ran this handler is over.
    QTimer::singleShot(0, box, [box] { box->setFocus(); });
    m_passengerTexts[index] = box->currentText();
    gstrPassengerID = GetPassengerId(box->currentText());
    ApplyPassengerProfile();
    return true;
}

void frmEditReservations::imgMap_Click(int index)
{
    QString street;
    QString city;
    SplitCityProvince(txtPickupInfo[index]->text(), street, city);
    ShowMap(street, city, option::BaseState(), QString(), option::BaseCountry());
}

void frmEditReservations::cboEmail_GotFocus()
{
    // Entering the list changes no address: the refill must not pass its passing texts on to
    // the bill-to e-mail box, and what the list showed stays.
    const QSignalBlocker quiet(cboEmail);
    FillAccountEmails(cboEmail, txtAccountID->text());
}

void frmEditReservations::cmdCalendar_Click()
{
    // Closed without a pick, the calendar neither blanks the event date nor puts a date
    // picked elsewhere into it.
    PickDateInto(txtEventDate);
}

void frmEditReservations::cmdSelectVehicle_Click()
{
    PickVendorInto(QStringLiteral("VEH"), cboVehicleType);
}

void frmEditReservations::cmdSelectVendor_Click()
{
    PickVendorInto(QStringLiteral("E"), cboDriverID);
}

void frmEditReservations::cmdPassenger_Click(int index)
{
    const QString account = vb::LTrim(txtAccountID->text());
    if (!PickPassenger(
            account.isEmpty() || account == QLatin1String("N/A") ? QString() : txtAccountID->text())
        || gstrPassengerName.isEmpty())
        return;
    SetComboText(txtPassenger[index], gstrPassengerName);
    txtPassenger_LostFocus(index);
}

void frmEditReservations::cmdViewAccounts_Click()
{
    strSavedAcctID = txtAccountID->text();
    if (const QString id = PickAccount(); !id.isEmpty()) {
        txtAccountID->setText(id);
        txtAccountID_LostFocus();
    }
    txtAccountID->setFocus();
}

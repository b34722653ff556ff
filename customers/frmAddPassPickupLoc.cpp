/*
 * Edits one passenger with a default pickup address, contact data and fixed rates. Form_Load
 * either loads the record named by gstrEditRecordID or takes a new number, and from then on the
 * hidden txtAccountID holds the number that loading and saving use. cmdOK_Click validates, gathers
 * the boxes into PassPickupFields and calls SavePassPickupRecord, guarded by m_version for a
 * loaded record. After a save the name may go back to the reservation editor through
 * strSourceForm. eventFilter routes Enter and focus changes to the handlers that save or reformat.
 */
#include "frmAddPassPickupLoc.h"

#include "discardguard.h"
#include "formcontrols.h"
#include "globals.h"
#include "modAccounts.h"
#include "modNextNum.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "onlinewrite.h"
#include "msgbox.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAddPassPickupLoc::frmAddPassPickupLoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddPassPickupLoc"));
    setWindowTitle(QStringLiteral("Default Passenger Pickup Locations"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtFirstName = NewBox(this, "txtFirstName");
    txtLastName = NewBox(this, "txtLastName");
    txtCompany = NewBox(this, "txtCompany");
    cmdAccounts = NewButton(this, "cmdAccounts", QStringLiteral("..."));

    fraContact = new QGroupBox(QStringLiteral("Default Pickup Location and Contact Info"), this);
    fraContact->setObjectName(QStringLiteral("fraContact"));
    // limits and labels go by the same index, which is also the box's place in txtContactInfo:
    // index 3 is Postal Code/Zip with 10, index 9 is Email with 0.
    const int limits[10] = { 50, 20, kProvinceLength, 10, 20, 0, 0, 0, 0, 0 };
    const char* labels[10] = { "Address", "City", "Province/State", "Postal Code/Zip", "Country",
        "Telephone", "Mobile", nullptr, nullptr, "Email" };
    auto* contact = new QFormLayout(fraContact);
    for (int i = 0; i < 10; ++i) {
        if (!labels[i]) {
            // The empty places keep Email at index 9. Code that walks the whole list has to test
            // for nullptr, which is why the loops that load and clear the boxes end at 6.
            txtContactInfo.append(nullptr);
            continue;
        }
        QLineEdit* box = NewBox(fraContact, "txtContactInfo", limits[i]);
        // All these boxes share one object name, so this property is how eventFilter finds out
        // which one lost the focus.
        box->setProperty("index", i);
        box->installEventFilter(this);
        txtContactInfo.append(box);
        contact->addRow(QLatin1String(labels[i]), box);
    }
    cmdGetMap = NewButton(fraContact, "cmdGetMap", QStringLiteral("Map"));
    contact->addRow(QString(), cmdGetMap);

    fraRate = new QGroupBox(QStringLiteral("Fixed Rate Default"), this);
    fraRate->setObjectName(QStringLiteral("fraRate"));
    txtDefaultBaseRate = NewBox(fraRate, "txtDefaultBaseRate", 50);
    txtDefaultToll = NewBox(fraRate, "txtDefaultToll", 20);
    txtDefaultToll->setToolTip(QStringLiteral("This is the pre-defined toll charge incurred"));
    auto* rate = new QFormLayout(fraRate);
    rate->addRow(QStringLiteral("Base Rate"), txtDefaultBaseRate);
    rate->addRow(QStringLiteral("Toll Charge"), txtDefaultToll);

    txtEmployeeID = NewBox(this, "txtEmployeeID");
    txtDepartment = NewBox(this, "txtDepartment");
    txtNotes = NewBox(this, "txtNotes", 200);
    txtAccountID = NewBox(this, "txtAccountID");
    txtAccountID->hide();
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"));

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("First Name"), txtFirstName);
    names->addRow(QStringLiteral("Last Name"), txtLastName);
    auto* company = new QHBoxLayout;
    company->addWidget(txtCompany);
    company->addWidget(cmdAccounts);
    names->addRow(QStringLiteral("Parent Company Account ID"), company);
    auto* extra = new QFormLayout;
    extra->addRow(QStringLiteral("EmployeeID"), txtEmployeeID);
    extra->addRow(QStringLiteral("Department"), txtDepartment);
    extra->addRow(QStringLiteral("Notes:"), txtNotes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(fraContact);
    layout->addWidget(fraRate);
    layout->addLayout(extra);
    layout->addLayout(buttons);

    txtLastName->installEventFilter(this);
    txtDefaultBaseRate->installEventFilter(this);
    txtDefaultToll->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddPassPickupLoc::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddPassPickupLoc::cmdCancel_Click);
    connect(cmdAccounts, &QPushButton::clicked, this, &frmAddPassPickupLoc::cmdAccounts_Click);
    connect(cmdGetMap, &QPushButton::clicked, this, &frmAddPassPickupLoc::cmdGetMap_Click);
    Form_Load();
    new DiscardGuard(this);
}

// Handles Enter in the last name box and FocusOut of the rate and contact boxes. Focus events
// still go on to the base class, so the line edits do their own work as well.
bool frmAddPassPickupLoc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == txtLastName) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtLastName_KeyDown(13);
            // Swallows the key; passed on, it could reach QDialog, which may press a default
            // button and start a second action.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The test of box itself matters in the last case: the cast gives nullptr for anything but
        // a QLineEdit, and txtContactInfo holds nullptr at 7 and 8, so contains alone would accept
        // it.
        if (watched == txtDefaultBaseRate)
            txtDefaultBaseRate_LostFocus();
        else if (watched == txtDefaultToll)
            txtDefaultToll_LostFocus();
        else if (auto* box = qobject_cast<QLineEdit*>(watched); box && txtContactInfo.contains(box))
            txtContactInfo_LostFocus(box->property("index").toInt());
    }
    return QDialog::eventFilter(watched, event);
}

void frmAddPassPickupLoc::Form_Load()
{
    txtAccountID->setText(gstrEditRecordID);
    // Remembered in a field because txtAccountID is overwritten with the new number below, after
    // which it no longer shows that this is an add.
    m_adding = gstrEditRecordID == QLatin1String("0");
    if (!m_adding) {
        if (!LoadStoredRecord())
            return;
    } else {
        for (int i = 0; i <= 6; ++i)
            txtContactInfo[i]->clear();
        txtCompany->clear();
        txtFirstName->clear();
        txtLastName->clear();
        try {
            // NextPassengerNum reports failure by throwing VbError. The number is taken before
            // anything is typed, so the record has its key at the first save.
            txtAccountID->setText(QString::number(NextPassengerNum()));
        } catch (const VbError& e) {
            // No number: the box stays empty and a save is refused, never made under "".
            txtAccountID->clear();
            MsgBox(e.displayText(), vbOKOnly | vbExclamation);
        }
    }
    TranslateForm(this, gstrLanguage);
}

bool frmAddPassPickupLoc::LoadStoredRecord()
{
    QueryResult row;
    GetPassPickupWithVersion(row, txtAccountID->text());
    // Both refusals come before the first box is touched, so a failed reload leaves the typed text
    // as it was.
    if (!PassPickupRowAnswered(row, QStringLiteral("passenger"), cmdOK) || row.IsNoRows())
        return false;
    txtCompany->setText(row(1, 2));
    txtFirstName->setText(row(1, 4));
    txtLastName->setText(row(1, 3));
    // Box i takes column 5 + i, so Address at 0 reads column 5 and Mobile at 6 reads column 11;
    // Email lies apart in column 14.
    for (int i = 0; i <= 6; ++i)
        txtContactInfo[i]->setText(row(1, 5 + i));
    txtEmployeeID->setText(row(1, 31));
    txtDepartment->setText(row(1, 32));
    txtNotes->setText(row(1, 34));
    txtDefaultBaseRate->setText(row(1, 25));
    txtDefaultToll->setText(row(1, 26));
    txtContactInfo[9]->setText(row(1, 14));
    // Cells and count come from the same row, so a lost save is described by the very state the
    // guard stands for.
    m_loadedCells = PassPickupCells(PassPickupKind::Passenger, row);
    m_version = PassPickupVersion(txtAccountID->text(), row);
    return true;
}

void frmAddPassPickupLoc::cmdOK_Click()
{
    // One name is enough: the save is refused when both are blank, and LTrim makes a box with just
    // spaces count as blank.
    if (vb::LTrim(txtFirstName->text()).isEmpty() && vb::LTrim(txtLastName->text()).isEmpty()) {
        SetBackColor(txtFirstName, QColor(255, 0, 0));
        return;
    }
    SetBackColor(txtFirstName, Qt::white);
    if (!CheckNumberBox(txtDefaultBaseRate, QStringLiteral("Base Rate"), 0, kLargestAmount)
        || !CheckNumberBox(txtDefaultToll, QStringLiteral("Toll Charge"), 0, kLargestAmount))
        return;
    if (txtAccountID->text().isEmpty()) {
        MsgBox(QStringLiteral("No record number could be taken for this passenger; it was not "
                              "saved. Close the window and try again."),
            vbOKOnly | vbExclamation);
        return;
    }
    // A space replaces empty text before the fields are read, so it is both handed to the save and
    // seen in the box, where it stays if the save fails.
    for (QLineEdit* box : { txtEmployeeID, txtDepartment, txtNotes })
        if (box->text().isEmpty())
            box->setText(QStringLiteral(" "));

    PassPickupFields f;
    f.company = txtCompany->text();
    f.lastName = txtLastName->text();
    f.firstName = txtFirstName->text();
    f.address = txtContactInfo[0]->text();
    f.city = txtContactInfo[1]->text();
    f.province = txtContactInfo[2]->text();
    f.postalCode = txtContactInfo[3]->text();
    f.country = txtContactInfo[4]->text();
    f.telephone = txtContactInfo[5]->text();
    // Box 6, captioned Mobile, is saved as fax.
    f.fax = txtContactInfo[6]->text();
    f.email = txtContactInfo[9]->text();
    f.baseRate = txtDefaultBaseRate->text();
    f.toll = txtDefaultToll->text();
    f.employeeId = txtEmployeeID->text();
    f.department = txtDepartment->text();
    f.notes = txtNotes->text();
    const KeyedSave saved = SavePassPickupRecord(PassPickupKind::Passenger, txtAccountID->text(),
        f, m_adding, m_version ? &*m_version : nullptr);
    if (saved == KeyedSave::Changed) {
        const LostSave lost
            = PassPickupLostSave(PassPickupKind::Passenger, txtAccountID->text(), m_loadedCells);
        // The boxes are reloaded only if LoadStoredAfterLostSave returns true, and marked as saved
        // only if that reload worked. Either way the dialog stays open, and a further OK is needed
        // to save.
        if (LoadStoredAfterLostSave(lost, &*m_version) && LoadStoredRecord())
            DiscardGuard::MarkSaved(this);
        return;
    }
    if (saved == KeyedSave::Taken) {
        MsgBox(TakenPassPickupText(QStringLiteral("The passenger"), txtAccountID),
            vbOKOnly | vbExclamation);
        return;
    }
    if (saved != KeyedSave::Saved) {
        // The typed record stays on screen rather than vanishing with an unsaved write.
        MsgBox(KeyedSaveFailureText(
                   QStringLiteral("The passenger"), m_version ? &*m_version : nullptr, saved),
            vbOKOnly | vbExclamation);
        return;
    }

    // A negative box means the name goes nowhere. This waits for a completed save, so a passenger
    // that was not stored is not handed back.
    const int box = PassengerBoxOfSourceForm(strSourceForm);
    if (box >= 0)
        FillBackPassengerBox(box, PassengerDisplayName(f.lastName, f.firstName));
    accept();
}

void frmAddPassPickupLoc::cmdCancel_Click()
{
    gstrEditRecordID.clear();
    reject();
}

void frmAddPassPickupLoc::cmdAccounts_Click()
{
    if (const QString id = PickAccount(); !id.isEmpty())
        txtCompany->setText(id);
}

void frmAddPassPickupLoc::cmdGetMap_Click()
{
    ShowMap(txtContactInfo[0]->text(), txtContactInfo[1]->text(), txtContactInfo[2]->text(),
        txtContactInfo[3]->text(), txtContactInfo[4]->text());
}

// eventFilter sends 13 for Return and keypad Enter alike; the focus moves to cmdOK before the save
// starts.
void frmAddPassPickupLoc::txtLastName_KeyDown(int keyCode)
{
    if (keyCode != 13)
        return;
    cmdOK->setFocus();
    cmdOK_Click();
}

void frmAddPassPickupLoc::txtContactInfo_LostFocus(int index)
{
    // Telephone and Mobile are reformatted; leaving another contact box, such as 3, changes
    // nothing.
    if (index == 5 || index == 6)
        txtContactInfo[index]->setText(FormatPhoneText(txtContactInfo[index]->text()));
}

void frmAddPassPickupLoc::txtDefaultBaseRate_LostFocus()
{
    txtDefaultBaseRate->setText(FormatRateText(txtDefaultBaseRate->text()));
}

void frmAddPassPickupLoc::txtDefaultToll_LostFocus()
{
    txtDefaultToll->setText(FormatRateText(txtDefaultToll->text()));
}

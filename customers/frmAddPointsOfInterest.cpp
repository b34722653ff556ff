/*
 * Edits one landmark, kept in the same kind of record as a passenger: numbers come from
 * NextPassengerNum, and loading and saving go through the PassPickup functions with
 * PassPickupKind::Landmark. The constructor builds the boxes and runs Form_Load, which loads the
 * record or takes a new number; the hidden txtAccountID carries that number from then on.
 * cmdOK_Click gathers the boxes and saves, guarded by m_version when a record was loaded, and
 * closes the dialog only on KeyedSave::Saved.
 */
#include "frmAddPointsOfInterest.h"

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

#include <QEvent>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAddPointsOfInterest::frmAddPointsOfInterest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddPointsOfInterest"));
    setWindowTitle(QStringLiteral("Edit Point of Interest / Landmark"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* form = new QFormLayout;
    txtFirstName = new QLineEdit(this);
    txtFirstName->setObjectName(QStringLiteral("txtFirstName"));
    QFont bold = txtFirstName->font();
    bold.setBold(true);
    txtFirstName->setFont(bold);
    form->addRow(QStringLiteral("Place"), txtFirstName);
    // Index i ties limit, caption and box together, here without gaps: Email is 7, where the
    // passenger editor has it at 9. setMaxLength also cuts longer text that setText puts in, so
    // loaded values are held to the limits too.
    const int limits[8] = { 50, 20, kProvinceLength, 10, 20, 20, 20, 20 };
    const char* labels[8] = { "Address", "City", "Province/State", "Postal Code/Zip", "Country",
        "Telephone", "Fax", "Email" };
    for (int i = 0; i < 8; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtContactInfo"));
        box->setProperty("index", i);
        box->setMaxLength(limits[i]);
        box->installEventFilter(this);
        txtContactInfo.append(box);
        form->addRow(QLatin1String(labels[i]), box);
    }
    txtNotes = new QLineEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setMaxLength(200);
    form->addRow(QStringLiteral("Notes:"), txtNotes);
    txtAccountID = new QLineEdit(this);
    txtAccountID->setObjectName(QStringLiteral("txtAccountID"));
    txtAccountID->hide();

    cmdGetMap = NewButton(this, "cmdGetMap", QStringLiteral("Online Map"));
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdGetMap);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmAddPointsOfInterest::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddPointsOfInterest::cmdCancel_Click);
    connect(cmdGetMap, &QPushButton::clicked, this, &frmAddPointsOfInterest::cmdGetMap_Click);
    Form_Load();
    new DiscardGuard(this);
}

bool frmAddPointsOfInterest::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && txtContactInfo.contains(box))
            txtContactInfo_LostFocus(box->property("index").toInt());
    return QDialog::eventFilter(watched, event);
}

void frmAddPointsOfInterest::Form_Load()
{
    txtAccountID->setText(gstrEditRecordID);
    // Kept because the number taken below replaces the "0" in txtAccountID.
    m_adding = gstrEditRecordID == QLatin1String("0");
    if (!m_adding) {
        if (!LoadStoredRecord())
            return;
    } else {
        for (int i = 0; i <= 4; ++i)
            txtContactInfo[i]->clear();
        txtFirstName->clear();
        try {
            txtAccountID->setText(QString::number(NextPassengerNum()));
        } catch (const VbError& e) {
            // The empty box is the sign cmdOK_Click looks for to refuse the save; leaving "0" in
            // it would let the save run under that number.
            txtAccountID->clear();
            MsgBox(e.displayText(), vbOKOnly | vbExclamation);
        }
    }
    TranslateForm(this, gstrLanguage);
}

bool frmAddPointsOfInterest::LoadStoredRecord()
{
    QueryResult row;
    GetPassPickupWithVersion(row, txtAccountID->text());
    // IsNoRows is asked only after PassPickupRowAnswered has accepted the answer, and both
    // refusals leave the boxes and m_version untouched.
    if (!PassPickupRowAnswered(row, QStringLiteral("landmark"), cmdOK) || row.IsNoRows())
        return false;
    txtFirstName->setText(row(1, 4));
    // Columns 5 to 11 go to boxes 0 to 6, so Fax at 6 comes from column 11; Email at 7 breaks the
    // run and comes from column 14.
    for (int i = 0; i <= 6; ++i)
        txtContactInfo[i]->setText(row(1, 5 + i));
    txtContactInfo[7]->setText(row(1, 14));
    txtNotes->setText(row(1, 34));
    m_loadedCells = PassPickupCells(PassPickupKind::Landmark, row);
    m_version = PassPickupVersion(txtAccountID->text(), row);
    return true;
}

void frmAddPointsOfInterest::cmdOK_Click()
{
    // A copy of the palette is changed and set back, red for a blank place name and white once it
    // passes, which clears the mark of an earlier try.
    QPalette palette = txtFirstName->palette();
    if (vb::LTrim(txtFirstName->text()).isEmpty()) {
        palette.setColor(QPalette::Base, QColor(255, 0, 0));
        txtFirstName->setPalette(palette);
        return;
    }
    palette.setColor(QPalette::Base, Qt::white);
    txtFirstName->setPalette(palette);
    if (txtAccountID->text().isEmpty()) {
        MsgBox(QStringLiteral("No record number could be taken for this landmark; it was not "
                              "saved. Close the window and try again."),
            vbOKOnly | vbExclamation);
        return;
    }
    // Done before the fields are gathered, so empty notes are saved as one space.
    if (txtNotes->text().isEmpty())
        txtNotes->setText(QStringLiteral(" "));

    PassPickupFields f;
    // The place name travels as firstName and is read back from column 4; company, last name,
    // rates and employee data are not set for a landmark.
    f.firstName = txtFirstName->text();
    f.address = txtContactInfo[0]->text();
    f.city = txtContactInfo[1]->text();
    f.province = txtContactInfo[2]->text();
    f.postalCode = txtContactInfo[3]->text();
    f.country = txtContactInfo[4]->text();
    f.telephone = txtContactInfo[5]->text();
    f.fax = txtContactInfo[6]->text();
    f.email = txtContactInfo[7]->text();
    f.notes = txtNotes->text();
    const KeyedSave saved = SavePassPickupRecord(PassPickupKind::Landmark, txtAccountID->text(), f,
        m_adding, m_version ? &*m_version : nullptr);
    if (saved == KeyedSave::Changed) {
        const LostSave lost
            = PassPickupLostSave(PassPickupKind::Landmark, txtAccountID->text(), m_loadedCells);
        // Reloading needs a true answer from LoadStoredAfterLostSave, and MarkSaved needs a
        // successful reload; otherwise the typed text stays and still counts as unsaved.
        if (LoadStoredAfterLostSave(lost, &*m_version) && LoadStoredRecord())
            DiscardGuard::MarkSaved(this);
        return;
    }
    if (saved == KeyedSave::Taken) {
        MsgBox(TakenPassPickupText(QStringLiteral("The landmark"), txtAccountID),
            vbOKOnly | vbExclamation);
        return;
    }
    // Changed and Taken have been dealt with, so a failed save and one with an unknown outcome end
    // here; saved is passed on to choose the text.
    if (saved != KeyedSave::Saved) {
        MsgBox(KeyedSaveFailureText(
                   QStringLiteral("The landmark"), m_version ? &*m_version : nullptr, saved),
            vbOKOnly | vbExclamation);
        return;
    }
    accept();
}

void frmAddPointsOfInterest::cmdCancel_Click()
{
    gstrEditRecordID.clear();
    reject();
}

void frmAddPointsOfInterest::cmdGetMap_Click()
{
    ShowMap(txtContactInfo[0]->text(), txtContactInfo[1]->text(), txtContactInfo[2]->text(),
        txtContactInfo[3]->text(), txtContactInfo[4]->text());
}

void frmAddPointsOfInterest::txtContactInfo_LostFocus(int index)
{
    // Telephone is 5 and Fax is 6; the other boxes keep what was typed.
    if (index == 5 || index == 6)
        txtContactInfo[index]->setText(FormatPhoneText(txtContactInfo[index]->text()));
}

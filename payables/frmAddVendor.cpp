/*
 * Runs the dialog in which a driver or vendor is entered or changed. The constructor builds the
 * boxes and tabs, connects them and only then calls Form_Load, so the widgets exist before values
 * arrive. OK checks the entry, gathers the boxes into a VendorBoxes, turns that into a
 * VendorRecord and writes it against the version in m_version; after that a changed name is
 * carried over to trips and reservations. A press of OK may stop part-way with the dialog still
 * open, and m_newRecord, m_version and m_heldName then tell the next press where things stand.
 */
#include "frmAddVendor.h"

#include "discardguard.h"
#include "focushooks.h"
#include "formcontrols.h"
#include "frmCalendar.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "modVendors.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Shared across the program: cmdCancel_Click empties it, so its value does not outlast a cancelled
// dialog.
QString gstrEditVendorID;
QString gstrNewVendorType;

namespace {

// The calendar buttons' small picture: a sheet with a red top band and its day grid.
QIcon CalendarIcon()
{
    QPixmap picture(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    paint.setPen(QColor(60, 60, 60));
    paint.setBrush(Qt::white);
    paint.drawRect(1, 2, 13, 12);
    paint.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
    // Nine dots: x runs over 4, 7 and 10, y over 8, 10 and 12, drawn with the grey pen set above.
    for (int x = 4; x <= 12; x += 3)
        for (int y = 8; y <= 12; y += 2)
            paint.drawPoint(x, y);
    return QIcon(picture);
}

QString WithoutApostrophes(const QString& text)
{
    // "  D'Or" becomes "DOr". Blanks at the end are left as typed.
    QString tidy = vb::LTrim(text);
    return tidy.remove(u'\'');
}

} // namespace

frmAddVendor::frmAddVendor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddVendor"));
    setWindowTitle(QStringLiteral("Vendor Details"));
    // Thirteen empty places, so that the boxes can be made in any order and stored by number. The
    // constructor fills 7 and 8, the contact tab 0 to 6, 9 and 10, the other tab 11 and 12; a
    // place left empty would be a null pointer in the loop that sets the index property.
    for (int i = 0; i < 13; ++i)
        txtContactInfo.append(nullptr);

    txtAccountID = NewBox(this, "txtAccountID");
    // The id is set by code and not typed: a new record gets it from TakeVendorId when OK finds
    // the box empty.
    txtAccountID->setReadOnly(true);
    txtAccountID->setFocusPolicy(Qt::NoFocus);
    txtFirstName = NewBox(this, "txtFirstName");
    txtLastName = NewBox(this, "txtLastName");
    txtCompany = NewBox(this, "txtCompany");
    txtSearchType = NewCombo(this, "txtSearchType", false);
    lblVendorType = NewLabel(this, "lblVendorType", QString());
    lblVendorType->setMinimumWidth(140);
    lblCommission = NewLabel(this, "lblCommission", QStringLiteral("Commission %"));
    txtContactInfo[7] = NewBox(this, "txtContactInfo");
    // OK checks this box as a percent even while it is hidden for types other than "E", so it
    // holds a number from the start.
    txtContactInfo[7]->setText(QStringLiteral("0"));
    txtContactInfo[8] = NewBox(this, "txtContactInfo");
    txtContactInfo[8]->hide();

    auto* top = new QGridLayout;
    top->addWidget(NewLabel(this, "lblAccountID", QStringLiteral("Vendor ID")), 0, 0);
    top->addWidget(txtAccountID, 0, 1);
    top->addWidget(NewLabel(this, "lblSearchType", QStringLiteral("Vendor Type")), 0, 2);
    auto* type = new QHBoxLayout;
    type->addWidget(txtSearchType);
    type->addWidget(lblVendorType, 1);
    top->addLayout(type, 0, 3);
    top->addWidget(NewLabel(this, "lblFirstName", QStringLiteral("First Name")), 1, 0);
    top->addWidget(txtFirstName, 1, 1);
    top->addWidget(NewLabel(this, "lblLastName", QStringLiteral("Last Name")), 1, 2);
    top->addWidget(txtLastName, 1, 3);
    top->addWidget(NewLabel(this, "lblCompany", QStringLiteral("Company")), 2, 0);
    top->addWidget(txtCompany, 2, 1);
    top->addWidget(lblCommission, 2, 2);
    top->addWidget(txtContactInfo[7], 2, 3);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The builders also fill the lists of date boxes and calendar buttons, so they have to run
    // before the connections below. The contact tab must stay first, since cmdOK_Click brings it
    // up as tab 0.
    SSTab1->addTab(BuildContactTab(), QStringLiteral("Contact Info"));
    SSTab1->addTab(BuildPermitsTab(), QStringLiteral(" Operator Permits"));
    SSTab1->addTab(BuildOtherTab(), QStringLiteral("Other Info"));

    cmdOK = NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(SSTab1);
    outer->addLayout(ButtonRow({ cmdOK, cmdCancel }));

    for (int i = 0; i < txtContactInfo.size(); ++i)
        txtContactInfo[i]->setProperty("index", i);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddVendor::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddVendor::cmdCancel_Click);
    // The index is captured by value, because the loop counter is gone by the time a button is
    // clicked.
    for (int i = 0; i < cmdCalendarTO.size(); ++i)
        connect(cmdCalendarTO[i], &QPushButton::clicked, this, [this, i] { cmdCalendarTO_Click(i); });
    connect(txtSearchType, &QComboBox::currentIndexChanged, this, &frmAddVendor::txtSearchType_Click);
    connect(txtLastName, &QLineEdit::returnPressed, this, &frmAddVendor::txtLastName_Enter);
    OnFocusOut(txtCompany, [this] { txtCompany_LostFocus(); });
    OnFocusOut(txtFirstName, [this] { txtFirstName_LostFocus(); });
    OnFocusOut(txtLastName, [this] { txtLastName_LostFocus(); });
    // Telephone, fax and mobile, the three boxes that hold a phone number.
    for (const int i : { 5, 6, 10 })
        OnFocusOut(txtContactInfo[i], [this, i] { txtContactInfo_LostFocus(i); });
    // Called after the connections, so a vendor type that is selected while loading already runs
    // txtSearchType_Click.
    Form_Load();
    // Made after Form_Load, so the boxes already hold their loaded values when the guard starts.
    new DiscardGuard(this);
}

QWidget* frmAddVendor::BuildContactTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabContactInfo"));
    auto* frame = new QGroupBox(QStringLiteral("Contact Info"), tab);
    frame->setObjectName(QStringLiteral("Frame1"));
    // By box number: address, city, province, postal code and country.
    const int limits[] = { 50, 20, kProvinceLength, 10, 20 };
    for (int i = 0; i < 5; ++i)
        txtContactInfo[i] = NewBox(frame, "txtContactInfo", limits[i]);
    // Telephone, mobile, fax, e-mail: made in the order in which the grid shows them, as Qt's Tab
    // order follows the order of creation unless it is set otherwise.
    for (const int i : { 5, 10, 6, 9 })
        txtContactInfo[i] = NewBox(frame, "txtContactInfo");
    chkIncludeTaxInPayables
        = NewCheck(frame, "chkIncludeTaxInPayables", QStringLiteral("Include Tax In Payables"));
    chkIncludeGratuityInPayables = NewCheck(
        frame, "chkIncludeGratuityInPayables", QStringLiteral("Include Gratuity In Payables"));
    lblReminderType = NewLabel(frame, "lblReminderType", QStringLiteral("Pellmark Type"));
    cboReminderType = NewCombo(frame, "cboReminderType", true);
    cboReminderType->setToolTip(
        QStringLiteral("This option determines how much reservation information is sent via "
                       "email to drivers via scheduled reminders"));

    auto* grid = new QGridLayout(frame);
    // Puts the label in col and its box in the column to the right; the address passes a span of 3
    // and so fills the rest of its row.
    auto add = [&](int row, int col, const char* name, const char* caption, int box, int span = 1) {
        grid->addWidget(NewLabel(frame, name, QString::fromLatin1(caption)), row, col);
        grid->addWidget(txtContactInfo[box], row, col + 1, 1, span);
    };
    add(0, 0, "lblAddress", "Address", 0, 3);
    add(1, 0, "lblCity", "City", 1);
    add(1, 2, "lblProvince", "Province/State", 2);
    add(2, 0, "lblPostalCode", "Postal Code/Zip", 3);
    add(2, 2, "lblCountry", "Country", 4);
    add(3, 0, "lblTelephone", "Telephone", 5);
    add(3, 2, "lblMobile", "Mobile", 10);
    add(4, 0, "lblFax", "Fax", 6);
    add(4, 2, "lblEmail", "Email", 9);
    grid->addWidget(chkIncludeTaxInPayables, 5, 1);
    grid->addWidget(chkIncludeGratuityInPayables, 5, 3);
    grid->addWidget(lblReminderType, 6, 0);
    grid->addWidget(cboReminderType, 6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    chkIncludeDiscountInPayables = NewCheck(
        tab, "chkIncludeDiscountInPayables", QStringLiteral("Include Discount In Payables"));
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addWidget(chkIncludeDiscountInPayables);
    layout->addStretch();
    return tab;
}

QWidget* frmAddVendor::BuildPermitsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabOperatorPermits"));
    auto* grid = new QGridLayout(tab);
    auto* intro = NewLabel(tab, "lblPermits",
        QStringLiteral(
            "This driver is licensed to operate the vehicles of the following class(es):"));
    grid->addWidget(intro, 0, 0, 1, 5);
    grid->addWidget(NewLabel(tab, "lblClassHeading", QStringLiteral("VEHICLE CLASS")), 1, 0);
    grid->addWidget(NewLabel(tab, "lblEffectiveHeading", QStringLiteral("EFFECTIVE DATE")), 1, 1, 1, 2);
    grid->addWidget(NewLabel(tab, "lblExpiryHeading", QStringLiteral("EXPIRY DATE")), 1, 3, 1, 2);
    const QIcon calendar = CalendarIcon();
    // Eight date boxes for four classes: 0 to 3 are the expiry dates, 4 to 7 the effective dates.
    // Each calendar button shares the number of its box.
    for (int i = 0; i < 8; ++i) {
        txtExpiry.append(NewBox(tab, "txtExpiry"));
        txtExpiry[i]->setProperty("index", i);
        auto* button = NewButton(tab, "cmdCalendarTO", QString());
        button->setIcon(calendar);
        button->setProperty("index", i);
        cmdCalendarTO.append(button);
    }
    for (int k = 0; k < 4; ++k) {
        // Captioned with its vehicle class once the classes are read.
        auto* check = NewCheck(tab, "chkClassPermit",
            QStringLiteral("Class %1 (no vehicle class defined)").arg(QChar(u'A' + k)));
        check->setProperty("index", k);
        chkClassPermit.append(check);
        grid->addWidget(check, k + 2, 0);
        // For k = 1, class B, the effective date is box 5 and the expiry date box 1. The same
        // split by 4 is relied on in CheckPermitDates.
        grid->addWidget(txtExpiry[4 + k], k + 2, 1);
        grid->addWidget(cmdCalendarTO[4 + k], k + 2, 2);
        grid->addWidget(txtExpiry[k], k + 2, 3);
        grid->addWidget(cmdCalendarTO[k], k + 2, 4);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(6, 1);
    return tab;
}

QWidget* frmAddVendor::BuildOtherTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabOtherInfo"));
    txtLanguage = NewCombo(tab, "txtLanguage", false);
    txtEthnicity = NewCombo(tab, "txtEthnicity", false);
    txtContactInfo[11] = NewBox(tab, "txtContactInfo", 50);
    txtContactInfo[12] = NewBox(tab, "txtContactInfo", 50);
    // Hidden, yet still read into the record by OK together with the visible boxes, so what they
    // hold is part of the save.
    txtContactInfo[11]->hide();
    txtContactInfo[12]->hide();
    auto* grid = new QGridLayout(tab);
    grid->addWidget(NewLabel(tab, "lblLanguage", QStringLiteral("Language Preference")), 0, 0);
    grid->addWidget(txtLanguage, 0, 1);
    grid->addWidget(NewLabel(tab, "lblEthnicity", QStringLiteral("Nationality")), 1, 0);
    grid->addWidget(txtEthnicity, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

void frmAddVendor::txtSearchType_Click()
{
    // A blank type is replaced by "V". Changing the index raises the signal again, and that second
    // run sets the label and the visible boxes, so this one returns. If the list has no "V", the
    // code goes on with the blank type.
    if (vb::LTrim(txtSearchType->currentText()).isEmpty()) {
        const int v = txtSearchType->findText(QStringLiteral("V"));
        if (v >= 0) {
            txtSearchType->setCurrentIndex(v); // runs the rule again with "V"
            return;
        }
    }
    const QString code = txtSearchType->currentText();
    lblVendorType->setText(VendorTypeName(code).value_or(QString()));
    // Trailing blanks are dropped so that a padded code still matches. Hiding the commission and
    // reminder boxes does not empty them.
    const bool driver = vb::RTrim(code) == QLatin1String("E");
    for (QWidget* w : std::initializer_list<QWidget*> {
             lblReminderType, cboReminderType, lblCommission, txtContactInfo[7] })
        w->setVisible(driver);
}

void frmAddVendor::txtCompany_LostFocus()
{
    // Only the blanks in front go; unlike in the two name boxes, apostrophes stay.
    txtCompany->setText(vb::LTrim(txtCompany->text()));
}

void frmAddVendor::txtFirstName_LostFocus()
{
    txtFirstName->setText(WithoutApostrophes(txtFirstName->text()));
}

void frmAddVendor::txtLastName_LostFocus()
{
    txtLastName->setText(WithoutApostrophes(txtLastName->text()));
}

void frmAddVendor::txtContactInfo_LostFocus(int index)
{
    if (index == 5 || index == 6 || index == 10)
        txtContactInfo[index]->setText(FormatPhoneText(txtContactInfo[index]->text()));
}

void frmAddVendor::txtLastName_Enter()
{
    // The box is left before the save, so its text is tidied as on any other exit.
    txtLastName_LostFocus();
    // The save is called directly, so it does not depend on the button being clicked.
    cmdOK->setFocus();
    cmdOK_Click();
}

void frmAddVendor::cmdCalendarTO_Click(int index)
{
    PickDateInto(txtExpiry[index]);
}

void frmAddVendor::cmdCancel_Click()
{
    gstrEditVendorID.clear();
    reject();
}

bool frmAddVendor::CheckPermitDates(const QList<int>& badDates)
{
    const QString format = CurrentDisplayOptions().appDateFormat;
    // Recolours all eight boxes on each call, so a date that has been put right loses its mark.
    // Bad entries get the expired colour; of the others, an expiry date is coloured by comparison
    // with today and an effective date gets the neutral colour.
    for (int i = 0; i < txtExpiry.size(); ++i) {
        QColor colour = kPermitExpired;
        // An empty box has no date and hands ExpiryColour an invalid QDate.
        if (!badDates.contains(i))
            colour = i < 4 ? ExpiryColour(PermitBoxDate(txtExpiry[i]->text(), format)
                                              .value_or(QDate()), Today())
                           : kPermitNone;
        SetBackColor(txtExpiry[i], colour);
    }
    return badDates.isEmpty();
}

void frmAddVendor::cmdOK_Click()
{
    // The checks run from the names to the phone number and stop at the first that fails; nothing
    // has been read or written online by then.
    if (!MarkEntry(txtFirstName, !VendorNamesMissing(txtFirstName->text(), txtLastName->text()),
            QStringLiteral("The First Name or the Last Name must be filled in.")))
        return;
    // A percent of what the trips pay the driver: typed with or without its sign.
    if (!CheckPercentBox(txtContactInfo[7], lblCommission->text(), 0, 100))
        return;
    // The number the driver's text messages go to.
    if (!IsPhoneEntry(txtContactInfo[10]->text())) {
        // The contact tab is brought to the front first, so that the clerk can see the box the
        // message is about.
        SSTab1->setCurrentIndex(0);
        CheckPhoneBox(txtContactInfo[10], QStringLiteral("Mobile"));
        return;
    }
    // White again once the number passes, whatever an earlier press of OK left there.
    SetBackColor(txtContactInfo[10], QColor(255, 255, 255));
    if (m_newRecord) {
        // What the opening could not read is read now.
        QStringList missing;
        if (txtSearchType->currentText().isEmpty() && !SelectNewRecordType())
            missing << QStringLiteral("The vendor types could not be read: ")
                    + OnlineFailureReason();
        // An id is taken only when the vendor types are there, so a press that cannot save uses
        // none up, and only into an empty box, so a repeated OK keeps the id it has.
        if (missing.isEmpty() && txtAccountID->text().isEmpty())
            TakeVendorId(&missing);
        if (!missing.isEmpty()) {
            MsgBox(QStringLiteral("The driver or vendor was not saved.\n\n")
                    + missing.join(QLatin1Char('\n')),
                vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
    }

    VendorBoxes boxes;
    boxes.id = txtAccountID->text();
    boxes.firstName = txtFirstName->text();
    boxes.lastName = txtLastName->text();
    boxes.company = txtCompany->text();
    // Box numbers and places in contact are the same, so renumbering a box would send its text to
    // another field.
    for (int i = 0; i < txtContactInfo.size(); ++i)
        boxes.contact[i] = txtContactInfo[i]->text();
    boxes.searchType = txtSearchType->currentText();
    boxes.reminderType = StoredReminderType(
        cboReminderType->currentText(), MessageText(53), MessageText(54));
    boxes.language = txtLanguage->currentText();
    boxes.ethnicity = txtEthnicity->currentText();
    boxes.includeTax = chkIncludeTaxInPayables->isChecked();
    boxes.includeGratuity = chkIncludeGratuityInPayables->isChecked();
    boxes.includeDiscount = chkIncludeDiscountInPayables->isChecked();
    for (int k = 0; k < 4; ++k)
        boxes.classTicked[k] = chkClassPermit[k]->isChecked();
    for (int i = 0; i < 8; ++i)
        boxes.dates[i] = txtExpiry[i]->text();

    QList<int> badDates;
    // Dates that cannot be read do not stop the conversion; their box numbers are collected in
    // badDates. The record may be written only after CheckPermitDates has found that list empty.
    VendorRecord record
        = VendorRecordFromBoxes(boxes, CurrentDisplayOptions().appDateFormat, &badDates);
    if (!CheckPermitDates(badDates))
        return;

    // Has to come before the write: an earlier save without an answer is dealt with first, and
    // false ends this OK with the dialog open.
    if (!SettleLostSave())
        return;
    VendorLost lost = VendorLost::None;
    // The version goes in by address, so the write can leave the new one there for the next save.
    const WriteTold saved = WriteVendorRecord(record, m_newRecord, &m_version, &lost);
    // Set before the outcome is looked at, so after a failed save the next OK finds an id in the
    // box and takes no other.
    txtAccountID->setText(record.VendorID);
    if (lost == VendorLost::Changed) {
        // Saved on another station since it was opened: the clerk loads it or keeps typing.
        if (LoadStoredAfterLostSave(VendorLostSave(record.VendorID, m_loadedCells), &m_version)) {
            // The boxes count as saved only if the stored row was really loaded into them.
            if (LoadRecord(record.VendorID))
                DiscardGuard::MarkSaved(this);
        } else {
            // No: the other station's values stay in the boxes this clerk did not change.
            KeepTypedOverStored(record.VendorID);
        }
        // Either answer ends this press. The clerk's own values are not written until OK is
        // pressed again.
        return;
    }
    // Keeps the boxes as they were sent, for the next OK to settle whether that save arrived.
    if (saved.notKnown())
        m_unansweredBoxes = FormBoxValues(this);
    if (!saved.written()) {
        // A save whose answer was lost is not known to be saved: its words say so alone.
        MsgBox(saved.notKnown()
                ? saved.told
                : QStringLiteral("The driver or vendor was not saved.\n\n") + saved.told,
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // The row exists from here on. If the rename below fails and OK is pressed again, the save
    // must change that row and not add a second one.
    m_newRecord = false;

    const QString newName = DriverName(record.FirstName, record.LastName);
    // Trips and reservations carry the driver's name, so a changed name has to be carried over to
    // them. With no held name there is nothing to rename. m_heldName is not touched here, so a
    // repeated OK still compares with the old name and tries again.
    if (!vb::Trim(m_heldName).isEmpty() && m_heldName != newName) {
        const WriteTold renamed = RenameDriverID(m_heldName, newName);
        if (renamed.notKnown()) {
            // The row itself is known to be saved; only the rename is in doubt, so the message
            // says both and the dialog stays open.
            MsgBox(QStringLiteral("The driver was saved. ") + renamed.told,
                vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
        if (!renamed.written()) {
            // The row is saved; OK again retries the rename, which finds only what is left.
            MsgBox(QStringLiteral("The driver was saved, but the trips and reservations of "
                                  "\"%1\" could not all be changed to \"%2\".\n\n%3\n\nPress OK "
                                  "to try again.")
                       .arg(m_heldName, newName, renamed.told),
                vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
    }
    // Reached only when the row is written and a rename, if one was due, has gone through.
    accept();
}

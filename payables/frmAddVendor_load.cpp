// The editor's load: the lists, then a new record's id or the stored row.
#include "frmAddVendor.h"
#include "recordversion.h"

#include "formcontrols.h"
#include "globals.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "modVendorLists.h"
#include "modVendors.h"
#include "msgbox.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// The error number raised with the text "Invalid property value", both for a check box value that
// is neither 0 nor 1 and for a vendor type the list lacks.
constexpr int kInvalidPropertyValue = 380;

// A check box's stored value: empty is 0; anything but 0 and 1 cannot be shown.
bool CheckValue(const QString& stored)
{
    const QString text = vb::Trim(stored);
    if (text.isEmpty())
        return false;
    // A bad value raises an error and is never shown as unticked, because the next save would then
    // store 0 over it. For example "1" ticks the box, "2" raises kInvalidPropertyValue, and text
    // that is no number raises a type mismatch.
    const std::optional<int> value = vb::CInt(text);
    if (!value)
        throw VbError(VbError::TypeMismatch, QStringLiteral("Type mismatch"));
    if (*value != 0 && *value != 1)
        throw VbError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
    return *value == 1;
}

// A list entry equal to the text, or no selection.
void SelectEntry(QComboBox* list, const QString& text)
{
    // findText gives -1 when nothing matches, and index -1 is what clears the selection. Case
    // counts here, unlike in SelectVendorType.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

void frmAddVendor::FillClassPermitCaptions()
{
    QueryResult classes;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral(
            "SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'CS' ORDER BY Code"),
        classes);
    // Without a first code, or when the answer is a row limit, the boxes keep the captions they
    // were built with.
    if (classes.Value(1, 1).isEmpty() || classes.IsRowLimit())
        return;
    // Result rows count from 1 and boxes from 0, so box 0 takes row 1. With two codes only the
    // first two boxes are renamed; a fifth code has no box and is ignored.
    for (int k = 0; k < 4 && k < classes.Rows(); ++k)
        chkClassPermit[k]->setText(
            classes.Value(k + 1, 1) + QStringLiteral(" - ") + classes.Value(k + 1, 2));
}

void frmAddVendor::FillNationalities(QComboBox* list)
{
    list->addItems(VendorNationalities());
    // Filling an empty combo box makes Qt select its first entry; this undoes it, so a record
    // without a nationality does not appear to have one.
    list->setCurrentIndex(-1);
}

void frmAddVendor::FillLanguages(QComboBox* list)
{
    list->addItems(VendorLanguages());
    list->setCurrentIndex(-1);
}

void frmAddVendor::FillReminderTypes()
{
    cboReminderType->addItems({ MessageText(53), MessageText(54) });
}

void frmAddVendor::SelectVendorType(const QString& code)
{
    // Without the case-sensitive flag this match ignores case, so a stored "e" selects "E".
    const int index = txtSearchType->findText(code, Qt::MatchFixedString);
    if (index < 0)
        throw VbError(kInvalidPropertyValue, QStringLiteral("Invalid property value"));
    txtSearchType->setCurrentIndex(index);
}

// The lists are filled before the record is read, because the stored type, language and ethnicity
// are selected by searching them. A VbError raised on the way ends in the one handler below, which
// shows it and marks the window as not opened.
void frmAddVendor::Form_Load()
{
    m_heldName.clear();
    try {
        {
            // The rule's own request would empty the result the list is filled from.
            const QSignalBlocker quiet(txtSearchType);
            FillVehicleTypes(txtSearchType);
        }
        // The fill above ran with signals blocked, so the handler is called once by hand, after
        // the list is complete.
        txtSearchType_Click();
        FillClassPermitCaptions();
        FillNationalities(txtEthnicity);
        FillLanguages(txtLanguage);
        FillReminderTypes();
        txtAccountID->setText(gstrEditVendorID);
        m_newRecord = gstrEditVendorID == QLatin1String("0");
        if (m_newRecord)
            LoadNewRecord();
        else if (!LoadRecord(gstrEditVendorID))
            m_opened = false;
    } catch (const VbError& e) {
        MsgBox(e.displayText(), vbOKOnly | vbExclamation, MessageText(21));
        m_opened = false;
    }
    if (!m_opened) {
        // Boxes that were never loaded must not be saved over the stored row.
        cmdOK->setEnabled(false);
        return;
    }
    TranslateForm(this, gstrLanguage);
}

void frmAddVendor::LoadNewRecord()
{
    for (int i = 0; i <= 9; ++i)
        txtContactInfo[i]->clear();
    txtCompany->clear();
    txtFirstName->clear();
    txtLastName->clear();
    cboReminderType->setEditText(MessageText(53));
    // Without the service a new record can still be typed; OK reads what is missing.
    QStringList missing;
    if (!SelectNewRecordType())
        missing << QStringLiteral("The vendor types could not be read: ") + OnlineFailureReason();
    // Form_Load has put "0" in this box; it must not stay there as if it were a vendor's id when
    // no number can be taken.
    txtAccountID->clear();
    // A failed type list does not stop the number from being taken. Both reasons are gathered and
    // shown in one message.
    if (!TakeVendorId(&missing))
        txtAccountID->clear();
    if (!missing.isEmpty())
        MsgBox(missing.join(QLatin1Char('\n'))
                + QStringLiteral("\n\nWhat is typed stays; OK tries again."),
            vbOKOnly | vbExclamation, MessageText(21));
}

bool frmAddVendor::SelectNewRecordType()
{
    // A list without "E" is taken as one that was not read, so it is emptied and filled once more
    // before giving up.
    if (txtSearchType->findText(QStringLiteral("E"), Qt::MatchFixedString) < 0) {
        const QSignalBlocker quiet(txtSearchType);
        txtSearchType->clear();
        FillVehicleTypes(txtSearchType);
    }
    if (txtSearchType->findText(QStringLiteral("E"), Qt::MatchFixedString) < 0)
        return false;
    const QString asked = gstrNewVendorType.trimmed();
    // Both candidates are known to be in the list by now, so SelectVendorType cannot raise here.
    // An asked type the list lacks falls back to "E".
    SelectVendorType(!asked.isEmpty() && txtSearchType->findText(asked, Qt::MatchFixedString) >= 0
            ? asked
            : QStringLiteral("E"));
    txtSearchType_Click();
    return true;
}

bool frmAddVendor::TakeVendorId(QStringList* problems)
{
    // The error becomes a line of text instead of reaching Form_Load's handler, which would close
    // the window on a new record.
    try {
        txtAccountID->setText(QString::number(NextVendorNum()));
        return true;
    } catch (const VbError& e) {
        problems->append(QStringLiteral("No vendor number could be taken: ") + e.displayText());
        return false;
    }
}

bool frmAddVendor::LoadRecord(const QString& id)
{
    QueryResult row;
    GetVendor(row, id);
    // Blank boxes saved over a row that could not be read would wipe the driver.
    if (LastOnlineStatus() != OnlineStatus::Done || row.IsRowLimit()) {
        MsgBox(OnlineFailureMessage(
                   QStringLiteral("The driver or vendor %1 could not be read.").arg(id)),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    if (row.IsNoRows()) {
        MsgBox(QStringLiteral("There is no driver or vendor %1.").arg(id),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    txtCompany->setText(row(1, 2));
    txtLastName->setText(row(1, 3));
    txtFirstName->setText(row(1, 4));
    m_heldName = DriverName(txtFirstName->text(), txtLastName->text());
    // Box i takes column i + 5: the address in box 0 comes from column 5, the e-mail in box 9 from
    // column 14. The mobile number is stored apart, in column 42.
    for (int i = 0; i <= 9; ++i)
        txtContactInfo[i]->setText(row(1, i + 5));
    SelectVendorType(row(1, 18));
    chkIncludeTaxInPayables->setChecked(CheckValue(row(1, 22)));
    chkIncludeGratuityInPayables->setChecked(CheckValue(row(1, 23)));
    chkIncludeDiscountInPayables->setChecked(CheckValue(row(1, 24)));
    cboReminderType->setEditText(ShownReminderType(row(1, 25), MessageText(53), MessageText(54)));
    txtContactInfo[10]->setText(row(1, 42));
    LoadOptionalColumns(row);
    m_version = KeyedVersion(QStringLiteral("VendorMaster"), id, ReadRecordVersion(row(1, 43)));
    m_loadedCells = VendorCells(row);
    // Taken after the optional columns are in their boxes. Any earlier, those values would later
    // count as typed by the clerk.
    m_loadedBoxes = FormBoxValues(this);
    return true;
}

bool frmAddVendor::SettleLostSave()
{
    if (!m_version.unanswered)
        return true;
    // Three outcomes: no value means the service cannot say, false that the save was not written,
    // true that it was. Only the first stops the caller; after false the loaded state still holds
    // as the basis for the next save.
    const std::optional<bool> applied = SettleUnansweredSave(m_version);
    if (!applied) {
        VendorRecord record;
        record.VendorID = m_version.key;
        MsgBox(VendorStillUnknownText(record), vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    if (!*applied)
        return true;
    // Written: a count it raised is this station's own, and what this clerk changed since
    // is told against what it wrote.
    m_newRecord = false;
    m_loadedBoxes = m_unansweredBoxes;
    QueryResult row;
    GetVendor(row, m_version.key);
    // The row read again serves as the basis only if its count equals the settled one. A failed
    // read, a missing row or another count leaves the list empty.
    m_loadedCells = LastOnlineStatus() == OnlineStatus::Done && row.HasRows()
            && ReadRecordVersion(row(1, 43)) == m_version.loaded
        ? VendorCells(row)
        : QStringList {};
    return true;
}

void frmAddVendor::KeepTypedOverStored(const QString& id)
{
    // Both copies must be taken before LoadRecord, which overwrites the boxes and m_loadedBoxes.
    const BoxValues typed = FormBoxValues(this);
    const BoxValues loaded = m_loadedBoxes;
    if (!LoadRecord(id))
        return;
    // If the clerk changed the telephone and another station the address, the new address stays
    // and the typed telephone goes back on top. m_loadedBoxes now holds the stored values, so the
    // telephone still counts as a change.
    for (QWidget* box : ChangedBoxes(typed, loaded))
        SetBoxValue(box, typed.value(box));
}

void frmAddVendor::LoadOptionalColumns(const QueryResult& row)
{
    // From here a value that cannot be shown leaves its box as it was.
    SelectEntry(txtLanguage, row(1, 28));
    SelectEntry(txtEthnicity, row(1, 29));
    // The column order differs by class, so the numbers are listed and not calculated: class A has
    // tick 30, effective 31, expiry 32, but class B has tick 33, expiry 34, effective 35.
    const int permitColumns[] = { 30, 33, 36, 39 };
    for (int k = 0; k < 4; ++k) {
        // Caught inside the loop, so one unreadable tick does not keep the remaining classes from
        // loading.
        try {
            chkClassPermit[k]->setChecked(CheckValue(row(1, permitColumns[k])));
        } catch (const VbError&) {
        }
    }
    const QString format = CurrentDisplayOptions().appDateFormat;
    const int expiryColumns[] = { 32, 34, 37, 40 };
    const int effectiveColumns[] = { 31, 35, 38, 41 };
    for (int k = 0; k < 4; ++k) {
        // Only the expiry date is compared with today and coloured; the effective date goes,
        // without a colour, into the box four places further on.
        const PermitBoxView expiry = ExpiryBoxView(row(1, expiryColumns[k]), Today(), format);
        txtExpiry[k]->setText(expiry.text);
        SetBackColor(txtExpiry[k], expiry.colour);
        const PermitBoxView effective = EffectiveBoxView(row(1, effectiveColumns[k]), format);
        txtExpiry[4 + k]->setText(effective.text);
    }
    txtContactInfo[11]->setText(row(1, 26));
    txtContactInfo[12]->setText(row(1, 27));
    txtSearchType_Click();
}

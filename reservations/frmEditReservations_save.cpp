// The Save button of the reservation editor: the boxes go through the checks of
// modReservationChecks and, when they pass, into the row writer.
#include "commandregistry.h"
#include "focushooks.h"
#include "formcontrols.h"
#include "frmEditReservations.h"
#include "modDateFunctions.h"
#include "modDispatchAnswer.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modReservationChecks.h"
#include "modReservations.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>
#include <utility>

namespace {

// Writing only a changed text keeps the cursor, selection and undo history of a box that already
// shows it.
void SetText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void SetText(QComboBox* box, const QString& text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

} // namespace

// A refused save returns early and leaves the window open with the marks SaveFromWindow set. Once
// the row is saved, the window closes whether or not a confirmation goes out.
void frmEditReservations::cmdSave_Click()
{
    SetBusyCursor(true);
    m_recipient = Text1[9]->text();
    const SaveOutcome out = SaveFromWindow();
    if (!out.saved) {
        SetBusyCursor(false);
        return;
    }
    SetBusyCursor(false);
    // m_lapsedAnswer is filled only when the row was written with another status than the box
    // held. cboStatus shows the new status by now, since the save puts it back into the box.
    if (!m_lapsedAnswer.isEmpty())
        MsgBox(AnswerResetMessage(lngCurrentReservID, m_lapsedAnswer, cboStatus->currentText()),
            vbOKOnly | vbInformation, QStringLiteral("Dispatch Again"));
    if (OfferConfirmationAfterSave(cboEmail->currentText(), option::PromptSendResConfirm())
        && MsgBox(MessageText(149), vbYesNo, MessageText(150)) == vbYes) {
        lblConfirmationSend->setVisible(true);
        blnError = false;
        setEnabled(false);
        if (HasCommand(QStringLiteral("SendReservationConfirmation")))
            RunCommand(QStringLiteral("SendReservationConfirmation"),
                { QVariant::fromValue<QObject*>(this) });
        setEnabled(true);
        lblConfirmationSend->setVisible(false);
    }
    done(QDialog::Accepted);
}

// Shared by the Save button and the toolbar's send. It checks the boxes, gathers them into one
// row, lets ValidateAndSaveReservation judge and write it, then shows the outcome in the window.
// An early return hands back a default SaveOutcome.
SaveOutcome frmEditReservations::SaveFromWindow()
{
    // A rate that is not a number would be quoted as 0, a date that is no date dropped.
    if (!CheckDateBox(txtEventDate, QStringLiteral("The event date"))
        || !CheckNumberBox(txtRate, QStringLiteral("The base rate"), 0, kLargestAmount)
        || !CheckNumberBox(txtToll, QStringLiteral("The toll charge"), 0, kLargestAmount))
        return {};
    // The number the driver's text messages and calls go to.
    if (!IsPhoneEntry(txtPassengerMobile->text()))
        SSTab1->setCurrentWidget(fraItinerary->parentWidget()); // the box in view for its message
    if (!CheckPhoneBox(txtPassengerMobile, QStringLiteral("The Primary Passenger Mobile Number")))
        return {};
    // These run from left to right and stop at the first refusal, so TakeNumberForSave is reached
    // only when the row was read and the account passed.
    if (m_rowUnread || !AccountOnFileForSave() || !TakeNumberForSave())
        return {};
    // An unread bill-to is asked for again only while the same account is still in the box. This
    // must come before Text1 is copied below, or the row would miss what it fills in.
    if (!m_billToUnread.isEmpty() && m_billToUnread == txtAccountID->text())
        FillBillToFromAccount();
    EditorSaveValues v;
    ReservationRow& row = v.row;
    row.ID = lngCurrentReservID;
    // The order must follow the indexes of Text1: entry 9 is the e-mail box, from which
    // m_recipient is taken too. Boxes 11 and 12 hold the card and are copied further down.
    QString* billTo[] = { &row.txtCompany, &row.txtFirstName, &row.txtLastName,
        &row.txtBillToAddress, &row.txtBillToCity, &row.txtBillToProvince, &row.txtBillToZip,
        &row.txtBillToPhone, &row.txtBillToFax, &row.txtBillToEmail, &row.OrderedBy };
    for (int i = 0; i < 11; ++i)
        *billTo[i] = Text1[i]->text();
    QString* passengers[]
        = { &row.txtPassenger1, &row.txtPassenger2, &row.txtPassenger3, &row.txtPassenger4 };
    QString* pickups[]
        = { &row.txtPickupTime1, &row.txtPickupTime2, &row.txtPickupTime3, &row.txtPickupTime4 };
    QString* froms[] = { &row.txtAddressFrom1, &row.txtAddressFrom2, &row.txtAddressFrom3,
        &row.txtAddressFrom4 };
    QString* tos[]
        = { &row.txtAddressTo1, &row.txtAddressTo2, &row.txtAddressTo3, &row.txtAddressTo4 };
    // txtPickupInfo holds the four From boxes at 0 to 3 and their To boxes at 4 to 7, so the
    // second trip (k = 1) uses boxes 1 and 5.
    for (int k = 0; k < 4; ++k) {
        *passengers[k] = txtPassenger[k]->currentText();
        *pickups[k] = txtPickupTime[k]->text();
        *froms[k] = txtPickupInfo[k]->text();
        *tos[k] = txtPickupInfo[k + 4]->text();
        row.WaitHours[k] = vb::Val(cboWait[k]->currentText());
        // Halves go to the even neighbour, as the stored whole numbers always did.
        row.Stops[k] = qint16(std::nearbyint(vb::Val(cboStops[k]->currentText())));
        // Rounded like the stops: 12.5 becomes 12 and 13.5 becomes 14, while the wait hours above
        // keep their halves.
        row.TollDistance[k] = qint32(std::nearbyint(vb::Val(cboTollDist[k]->currentText())));
    }
    row.cboVehicleType = cboVehicleType->currentText();
    // The list's first entry is its "none".
    row.cboAirline = cboAirlines->currentIndex() > 0 ? cboAirlines->currentText() : QString();
    row.cboTerminal = txtAirlineTerminal->text();
    row.txtFlightNo = txtAirlineFlightNo->text();
    row.txtSpecialInstructions = txtSpecialInstructions->toPlainText();
    row.EventDate = txtEventDate->text();
    row.AccountID = txtAccountID->text();
    // An empty box gives 0, which ConfirmationStatusStatement treats like NULL: the job is not
    // settled, and a driver's answer may still change its status.
    row.RelatedOrderNum = qint32(std::nearbyint(vb::Val(txtRelOrdNum->text())));
    row.DriverID = cboDriverID->currentText();
    // Boxes 0 to 3 are the pickups and 4 is the final dismiss, all in 24-hour form; 5 to 9 are
    // their 12-hour partners in the same order.
    row.FinalDismiss = txtPickupTime[4]->text();
    row.UserDefinedRef2 = txtSuite->text();
    row.UserDefinedRef7 = txtCustEmployeeID->text();
    row.UserDefinedRef8 = txtCustCostCentre->text();
    row.UserDefinedRef1 = txtPrimPassPhone->text();
    row.UserDefinedRef3 = cboRegions->currentText();
    row.UserDefinedRef4 = txtRate->text();
    row.UserDefinedRef5 = chkFlatRate->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    row.UserDefinedRef9 = txtToll->text();
    row.UserDefinedAmount1 = chkPrearranged->isChecked() ? 1 : 0;
    row.UserDefinedRef10 = txtDateCancelled->text();
    row.UserDefinedRef11 = cboStatus->currentText();
    row.CardNumber = Text1[11]->text();
    row.CardExpiry = Text1[12]->text();
    row.UserDefinedRef12 = txtPassengerMobile->text();
    row.UserDefinedRef13 = txtOrderTakenBy->text();
    v.pickup12 = txtPickupTime[5]->text();
    v.amPm0 = cboAMPM[0]->currentText();
    v.dismiss12 = txtPickupTime[9]->text();
    v.amPm4 = cboAMPM[4]->currentText();

    SaveSettings settings;
    settings.appDateFormat = CurrentDisplayOptions().appDateFormat;
    settings.conflictIsError = option::DateConflictErrType();
    settings.permitValidation = option::EnablePermitValidation();
    settings.saveOverConflict = [](const QString& finding) {
        return MsgBox(finding + QStringLiteral("\n\n") + MessageText(198), vbYesNo, MessageText(199))
            == vbYes;
    };
    // Both are reset first because the writer below may not run at all. Otherwise a save stopped
    // by the checks would show the result of an earlier attempt.
    m_lapsedAnswer.clear();
    m_lastSave = ReservationSave::Failed;
    const SaveOutcome out
        = ValidateAndSaveReservation(v, settings, [this](ReservationRow& saved) {
              // Checked on the row as it is written: times as kept, the driver tidied.
              const QString created = MessageText(151);
              const QString status = StatusAfterJobChange(m_dispatchedJob, m_loadedStatus, saved,
                  created.isEmpty() ? QStringLiteral("Order Created") : created);
              // Kept because the row takes the new status before the write. If the write fails,
              // the answer is put back, so cboStatus does not show a status that was not stored.
              const QString answer = saved.UserDefinedRef11;
              saved.UserDefinedRef11 = status;
              // A vehicle or driver taken from the lists is guarded to be on file still.
              const auto listed = [](const QComboBox* box, const QString& value) {
                  // The match ignores case. Index 0 is the list's first entry and -1 means not
                  // found; both give an empty name, so a freely typed vehicle or driver is not
                  // held to the list.
                  const int at = box->findText(value, Qt::MatchFixedString);
                  return at > 0 ? value : QString();
              };
              m_seen.vehicleOnFile = listed(cboVehicleType, saved.cboVehicleType);
              m_seen.driverOnFile = listed(cboDriverID, saved.DriverID);
              QString error;
              m_lastSave = SaveReservation(saved, m_seen, &error);
              if (m_lastSave != ReservationSave::Saved) {
                  if (m_lastSave == ReservationSave::NoAnswer)
                      m_unansweredText = error;
                  saved.UserDefinedRef11 = answer;
              } else if (status != answer) {
                  m_lapsedAnswer = answer;
              }
              return ReservationSaveTold(m_lastSave, error);
          });

    // What the steps normalised or filled in goes back into the boxes.
    SetText(txtPickupTime[0], row.txtPickupTime1);
    // The tidied time is remembered as the current first pickup, so FollowFirstPickup does not
    // take the tidying for a change.
    m_firstPickup = row.txtPickupTime1;
    SetText(txtPickupTime[4], row.FinalDismiss);
    SetText(txtPickupTime[9], v.dismiss12);
    if (cboAMPM[4]->currentText() != v.amPm4)
        cboAMPM[4]->setCurrentIndex(cboAMPM[4]->findText(v.amPm4));
    SetText(cboVehicleType, row.cboVehicleType);
    SetText(cboDriverID, row.DriverID);
    SetText(txtAccountID, row.AccountID);
    SetText(txtOrderTakenBy, row.UserDefinedRef13);
    SetText(cboStatus, row.UserDefinedRef11);
    const QColor red(255, 0, 0);
    const QColor white(255, 255, 255);
    // With firstPickupRed only that box is coloured and the others keep their colours. Otherwise
    // each box here is set either way, which also clears red left by an earlier attempt.
    if (out.firstPickupRed) {
        SetBackColor(txtPickupTime[0], red);
    } else {
        SetBackColor(txtPickupTime[0], out.required.firstPickupRed ? red : white);
        SetBackColor(txtPickupTime[5], out.required.firstPickupRed ? red : white);
        SetBackColor(txtEventDate, out.required.eventDateRed ? red : white);
        SetBackColor(Text1[1], out.required.firstNameRed ? red : white);
    }
    if (out.captionChanged)
        lblErrors->setText(m_lastSave == ReservationSave::NoAnswer ? m_unansweredText : out.caption);
    lblErrors->setVisible(out.labelVisible);
    if (!out.saved && m_lastSave == ReservationSave::Changed) {
        // A vehicle or driver renamed elsewhere is offered under its new name.
        RefillVehicleAndDriverLists();
        MsgBox(lblErrors->text(), vbOKOnly | vbExclamation, MessageText(21));
    }
    return out;
}

// Clearing an editable box drops its text too, so both texts are read first and put back last. A
// name no longer in the list stays visible as typed text.
void frmEditReservations::RefillVehicleAndDriverLists()
{
    const QString vehicle = cboVehicleType->currentText();
    const QString driver = cboDriverID->currentText();
    cboVehicleType->clear();
    cboVehicleTypeEXT->clear();
    FillVehicles(cboVehicleType, cboVehicleTypeEXT);
    cboDriverID->clear();
    FillEmployeeDrivers(cboDriverID);
    cboVehicleType->setEditText(vehicle);
    cboDriverID->setEditText(driver);
}

// Must run once per window: after a second call each click would reach cmdSwitch_Click twice and
// swap the addresses straight back.
void frmEditReservations::ConnectCheckHandlers()
{
    for (int i = 0; i < txtPickupTime.size(); ++i)
        OnFocusOut(txtPickupTime[i], [this, i] { txtPickupTime_LostFocus(i); });
    // The activated signal comes from the user's choice only, so halves set by code, as in
    // FollowHalfBelow, do not start another check.
    for (int i = 0; i < cboAMPM.size(); ++i)
        connect(cboAMPM[i], &QComboBox::activated, this, [this, i] { cboAMPM_Click(i); });
    OnFocusOut(txtEventDate, [this] { txtEventDate_LostFocus(); });
    for (int i = 0; i < cmdSwitch.size(); ++i)
        connect(cmdSwitch[i], &QPushButton::clicked, this, [this, i] { cmdSwitch_Click(i); });
    connect(cboEmail, &QComboBox::currentTextChanged, this, &frmEditReservations::cboEmail_Click);
    for (int i = 0; i < imgAirplane.size(); ++i)
        connect(
            imgAirplane[i], &QAbstractButton::clicked, this, [this, i] { imgAirplane_Click(i); });
}

// CheckPickupTime returns true for text that is no time and may rewrite its argument, so the text
// is put back either way. With standard time on, "02:30" in box 5 and PM beside it put "14:30"
// into box 0.
void frmEditReservations::txtPickupTime_LostFocus(int index)
{
    const bool standardTime = CurrentDisplayOptions().standardTime;
    const bool twelveHourBox = standardTime && index >= 5;
    QString time = txtPickupTime[index]->text();
    bool invalid = CheckPickupTime(time, twelveHourBox);
    SetText(txtPickupTime[index], time);
    if (twelveHourBox) {
        // The 24-hour box is what is saved: it gets the converted time, which must itself be
        // a time of day.
        QString converted = invalid
            ? QString()
            : ConvertStandardTimeToDB(time, cboAMPM[index - 5]->currentText());
        if (!converted.isEmpty() && CheckPickupTime(converted))
            invalid = true;
        // An invalid entry leaves the 24-hour box as it was; an empty conversion empties it.
        if (!invalid)
            SetText(txtPickupTime[index - 5], converted);
        if (!invalid && !converted.isEmpty())
            FollowHalfBelow(index - 5);
    }
    SetBackColor(txtPickupTime[index], invalid ? QColor(255, 0, 0) : QColor(255, 255, 255));
    // Boxes 0 and 5 both stand for the first pickup. This comes after the conversion because
    // FollowFirstPickup reads box 0.
    if (!invalid && (index == 0 || index == 5))
        FollowFirstPickup();
}

void frmEditReservations::FollowHalfBelow(int k)
{
    // A time typed later on such a row is read with the half its box shows: after a 02:00 PM
    // pickup, the next trip's 04:30 is the afternoon's.
    const QString half = cboAMPM[k]->currentText();
    // Stops at the first row with a time of its own. With PM in row 0, rows 1 and 2 empty and row
    // 3 filled, rows 1 and 2 get PM while row 3 and the dismiss in row 4 keep theirs.
    for (int below = k + 1; below < cboAMPM.size(); ++below) {
        if (!vb::Trim(txtPickupTime[below + 5]->text()).isEmpty())
            break;
        cboAMPM[below]->setCurrentIndex(cboAMPM[below]->findText(half));
    }
}

void frmEditReservations::FollowFirstPickup()
{
    const QString pickup = txtPickupTime[0]->text();
    // The new pickup is remembered even when nothing else follows, so the next call compares with
    // it.
    const QString before = std::exchange(m_firstPickup, pickup);
    const QString dismiss = txtPickupTime[4]->text();
    if (pickup == before || vb::Trim(pickup).isEmpty() || vb::Trim(dismiss).isEmpty())
        return;
    const bool standardTime = CurrentDisplayOptions().standardTime;
    // A dismiss equal to the default for the old pickup counts as untouched and moves along; a
    // different one stays as entered.
    if (!vb::Trim(before).isEmpty() && dismiss == DefaultDismiss(before)) {
        SetText(txtPickupTime[4], DefaultDismiss(pickup));
        if (standardTime) {
            QString dismiss12, amPm;
            DefaultStandardDismiss(
                txtPickupTime[5]->text(), cboAMPM[0]->currentText(), dismiss12, amPm);
            SetText(txtPickupTime[9], dismiss12);
            cboAMPM[4]->setCurrentIndex(cboAMPM[4]->findText(amPm));
        }
        return;
    }
    // Times compare as text; a dismiss before the pickup is read as the next day.
    if (dismiss < pickup) {
        // Only a notice: neither time is changed. With pickup "23:00" and dismiss "01:30", "01:30"
        // sorts first, so the job ends the next day. Comparing as text needs two-digit hours.
        lblErrors->setText(QStringLiteral("The final dismiss time %1 is before the first pickup "
                                          "%2, so the job would end the next day. Change it if "
                                          "that is not meant.")
                               .arg(ConvertDBTimeToStandard(dismiss, standardTime),
                                   ConvertDBTimeToStandard(pickup, standardTime)));
        lblErrors->setVisible(true);
    }
}

// The half is part of the 12-hour time, so a new choice runs the same check and conversion as
// leaving the box: row 2 uses box 7.
void frmEditReservations::cboAMPM_Click(int index)
{
    txtPickupTime_LostFocus(index + 5);
}

void frmEditReservations::txtEventDate_LostFocus()
{
    // A typed text that is no date stays, marked, so the user sees what to mend.
    const QString date = ParseDateInput(txtEventDate->text());
    // An empty box is no error here and stays white.
    const bool noDate = date.isEmpty() && !vb::Trim(txtEventDate->text()).isEmpty();
    SetBackColor(txtEventDate, noDate ? QColor(255, 0, 0) : QColor(255, 255, 255));
    if (!noDate)
        SetText(txtEventDate, date);
}

void frmEditReservations::cmdSwitch_Click(int index)
{
    const QString from = txtPickupInfo[index]->text();
    txtPickupInfo[index]->setText(txtPickupInfo[index + 4]->text());
    txtPickupInfo[index + 4]->setText(from);
}

// Runs on each change of the text, typed or chosen, so the e-mail box that is saved and mailed to
// follows cboEmail.
void frmEditReservations::cboEmail_Click()
{
    SetText(Text1[9], cboEmail->currentText());
}

void frmEditReservations::imgAirplane_Click(int index)
{
    // Button 5 serves the second trip: From box 1 if it is empty, else To box 5. With both filled
    // the pick is dropped.
    if (index >= 4) {
        // The landmark buttons: the picked place goes where the airport word would.
        gstrPickMode = QStringLiteral("SELECT");
        // A browser closed by its title bar must not hand on an earlier pick's address.
        gstrPassengerInfo.clear();
        ShowWindow(QStringLiteral("frmBrowsePointsOfInterest"), ShowMode::Modal);
        gstrPickMode.clear();
        if (gstrPassengerInfo.isEmpty())
            return;
        if (txtPickupInfo[index - 4]->text().isEmpty())
            txtPickupInfo[index - 4]->setText(gstrPassengerInfo);
        else if (txtPickupInfo[index]->text().isEmpty())
            txtPickupInfo[index]->setText(gstrPassengerInfo);
        return;
    }
    // The From box is served first, then the To box; with both filled nothing changes.
    if (txtPickupInfo[index]->text().isEmpty())
        txtPickupInfo[index]->setText(MessageText(134));
    else if (txtPickupInfo[index + 4]->text().isEmpty())
        txtPickupInfo[index + 4]->setText(MessageText(134));
}

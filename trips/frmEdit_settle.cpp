// Settling a reservation: the editor's set-up for a mode "R" followed by its number.
#include "frmAddAccount.h"
#include "frmBrowseReservations.h"
#include "frmEdit.h"
#include "frmEditReservations.h"
#include "modCreditCardPayment.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modMessages.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "modTripEditor.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "recordversion.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using timeboxes::SetTextOf;

namespace {

// Positions in the row of LoadReservationRecord.
enum Column {
    kFirstName = 3,
    kLastName = 4,
    kPassenger1 = 12,
    kVehicleType = 16,
    kPickupTime1 = 17,
    kAddressFrom1 = 18,
    kAddressTo1 = 19, // then every third column, to leg 4
    kSpecialInstructions = 33,
    kEventDate = 34,
    kAccountID = 36,
    kRelatedOrderNum = 37,
    kDriverID = 38,
    kFinalDismiss = 39,
    kPrearranged = 40, // UserDefinedAmount1
    kRegion = 47, // UserDefinedRef3
    kRate = 48,
    kFlatRate = 49,
    kEmployeeID = 51,
    kCostCentre = 52,
    kToll = 53,
    kCard = 59,
    kOrderedBy = 60,
    kWaitHours1 = 61,
    kStops1 = 65,
    kTollDistance1 = 79,
};

} // namespace

void frmEdit::SettleReservationSetup()
{
    const qint32 reservation = vb::CLng(vb::Val(gstrTripEditMode.mid(1))).value_or(0);
    lngReservationNum = reservation;
    lngCrtAcctReservNum = reservation;
    cmdEdit->setText(MessageText(29));
    gstrTripEditMode = QStringLiteral("A");
    txtFederalTaxPC->setText(option::GstPercent());
    if (option::ModeFlatRate()) {
        chkAirport->setChecked(true);
        Label24->clear();
        SetTextOf(txtRegionRate, RegionRateText(m_regions, cboRegions->currentIndex(), true));
    }

    QueryResult row;
    LoadReservationRecord(reservation, row);
    if (row.IsNoRows() || row.IsRowLimit()) {
        // No trip may be saved for a reservation that is not there.
        RefuseSave();
        lngCrtAcctReservNum = 0;
        lngCrtAcctReservRelated = 0;
        const QString reason = LastOnlineStatus() == OnlineStatus::Done
            ? QStringLiteral("Reservation %1 was not found; no trip can be saved for it.")
                  .arg(reservation)
            : QStringLiteral("Reservation %1 could not be read: %2")
                  .arg(reservation)
                  .arg(OnlineFailureReason());
        StatusBar1->showMessage(reason);
        MsgBox(reason, vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    auto col = [&row](int c) { return row.Value(1, c); };
    lngCrtAcctReservRelated = vb::CLng(vb::Val(col(kRelatedOrderNum))).value_or(0);
    // The list's row, not this read, is what the clerk chose to settle: the save is guarded
    // by it, and a trip added for it since is told now rather than at Save.
    if (gReservationToSettle.keyParts == QStringList { QString::number(reservation) }) {
        lngCrtAcctReservListed = gReservationToSettle;
        const bool listedOpen
            = gReservationToSettle.state == ReservationAsListed(reservation, {}, 0).state;
        QString reason;
        if (listedOpen && lngCrtAcctReservRelated != 0) {
            reason = QStringLiteral("Reservation %1 was settled as trip %2 on another station "
                                    "since the list was read; no trip can be saved for it here. "
                                    "Read the list again.")
                         .arg(reservation)
                         .arg(lngCrtAcctReservRelated);
        } else {
            // Any other change since (a driver's answer, an edit) refuses the save as well.
            QueryResult count;
            GetOnlineRecords(gstrCompanyID,
                QStringLiteral("SELECT ")
                    + RecordVersionSql(QStringLiteral("Reservations"), RecordKey(reservation)),
                count);
            if (!count.IsNoAnswer() && ReadRecordVersion(count.Value(1, 1)) != lngCrtAcctReservListed.count)
                reason = QStringLiteral("Reservation %1 was changed on another station since the "
                                        "list was read; no trip can be saved for it here. Read "
                                        "the list again.")
                             .arg(reservation);
        }
        if (!reason.isEmpty()) {
            StatusBar1->showMessage(reason);
            MsgBox(reason, vbOKOnly | vbExclamation, MessageText(21));
            RefuseSave();
        }
    }

    SetListText(cboDriverID, col(kDriverID));
    SetListText(cboVehicle, col(kVehicleType));
    cboDriverID_Change();

    // The event date is month/day/year; the year box comes last, so that its change rule
    // turns the date text around for the day-first format.
    // A time of day after the date (the service writes one when the row has it) is no part
    // of the trip's date.
    const QString eventDate = col(kEventDate).section(u' ', 0, 0);
    txtDate->setText(eventDate);
    const QStringList parts = eventDate.split(u'/');
    const QString month = parts.value(0), day = parts.value(1), year = parts.value(2);
    const bool dayFirst = CurrentDisplayOptions().appDateFormat == u"DD/MM/YYYY";
    SetTextOf(txtMonth, dayFirst ? day : month);
    SetTextOf(txtDay, dayFirst ? month : day);
    SetTextOf(txtYear, year);

    SetTextOf(txtAccountID, col(kAccountID));
    bool answered = true;
    if (const QString pc = GetAccountGratuityPC(col(kAccountID), &answered); answered)
        txtGratuityPC->setText(vb::LTrim(pc));
    if (const QString pc = GetAccountDiscountPC(col(kAccountID), &answered); answered)
        txtAccountDiscount->setText(pc);
    lblAccountName->setText(vb::LTrim(col(kFirstName)).isEmpty()
            ? col(kLastName)
            : col(kLastName) + QStringLiteral(", ") + col(kFirstName));
    if (vb::Val(col(kPrearranged)) == 1)
        cmdAirplaneFROM_Click();
    if (vb::Val(col(kToll)) != 0)
        txtAmount[3]->setText(col(kToll));

    const QString pickup = col(kPickupTime1);
    const QString dismiss = col(kFinalDismiss);
    SetTextOf(txtPickup, pickup);
    SetTextOf(txtHour, vb::Mid(pickup, 1, 2));
    SetTextOf(txtMinute, vb::Mid(pickup, 4, 5));
    SetTextOf(txtDismissHr, vb::Mid(dismiss, 1, 2));
    SetTextOf(txtDismissMin, vb::Mid(dismiss, 4, 5));
    const bool standardTime = CurrentDisplayOptions().standardTime;
    if (pickup.size() > 2) {
        const StdTimeParts t = StoredStdTime(pickup, standardTime);
        SetTextOf(txtStdTime[0], t.hour);
        SetTextOf(txtStdTime[1], t.minute);
        SetTextOf(cboAMPM[0], t.amPm);
    }
    if (dismiss.size() > 2) {
        const StdTimeParts t = StoredStdTime(dismiss, standardTime);
        SetTextOf(txtStdTime[2], t.hour);
        SetTextOf(txtStdTime[3], t.minute);
        SetTextOf(cboAMPM[1], t.amPm);
    }
    txtOrderedBy->setText(col(kOrderedBy));

    txtFrom->setText(col(kAddressFrom1));
    QStringList toAddresses, passengers;
    for (int leg = 0; leg < 4; ++leg)
        toAddresses << col(kAddressTo1 + 3 * leg);
    for (int k = 0; k < 4; ++k)
        passengers << col(kPassenger1 + k);
    txtTo->setText(SettledDestination(toAddresses));
    txtPassenger->setEditText(SettledPassengerText(passengers));
    txtCustEmployeeID->setText(col(kEmployeeID));
    txtCustCostCentre->setText(col(kCostCentre));
    txtNotes->setText(col(kSpecialInstructions));

    SetRegionText(cboRegions, col(kRegion));
    const QString flatRate = vb::Trim(col(kFlatRate));
    if (vb::IsNumeric(flatRate))
        chkAirport->setChecked(vb::CInt(vb::Val(flatRate)).value_or(0) == 1);
    // A reservation that stored no rate (a web one, never saved in its editor) is priced at
    // its region's rate, as choosing the region here does; a stored rate, 0 too, stands.
    if (vb::Trim(col(kRate)).isEmpty())
        SetTextOf(txtRegionRate,
            RegionRateText(m_regions, cboRegions->currentIndex(), chkAirport->isChecked()));
    else
        SetTextOf(txtRegionRate, col(kRate));
    SetRateLabelForFlatRate();

    QString number, expiry;
    if (SplitEditorCardField(ReadReservationCardField(col(kCard)), number, expiry)) {
        txtCreditCardNumber->setText(number);
        txtExpiryDate->setText(vb::Trim(expiry));
    }

    QStringList waits, stops, tolls;
    for (int k = 0; k < 4; ++k) {
        waits << col(kWaitHours1 + k);
        stops << col(kStops1 + k);
        tolls << col(kTollDistance1 + k);
    }
    const SettledLines lines = SettledReservationLines(waits, stops, tolls);
    lblWait->setText(lines.wait);
    lblStops->setText(lines.stops);
    lblTollDist->setText(lines.tollDistance);

    txtRegionRate_Change();
    // A dismiss at or before the pickup is priced as the next day's: said, so that a dismiss
    // left behind by a changed pickup is seen before the trip is added.
    if (!chkAirport->isChecked() && pickup.size() >= 5 && dismiss.size() >= 5
        && pickup != u"00:00" && dismiss != u"00:00" && dismiss <= pickup)
        StatusBar1->showMessage(QStringLiteral("The reservation's final dismiss %1 is not after "
                                               "its pickup %2: the trip is priced to the next "
                                               "day.")
                                    .arg(ConvertDBTimeToStandard(dismiss, standardTime),
                                        ConvertDBTimeToStandard(pickup, standardTime)));
}

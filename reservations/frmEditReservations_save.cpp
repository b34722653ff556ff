// The Save button of the reservation editor: the boxes go through the checks of
// modReservationChecks and, when they pass, into the row writer.
#include "commandregistry.h"
#include "frmEditReservations.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modReservationChecks.h"
#include "msgbox.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>

namespace {

bool OptionTicked(const QString& control)
{
    QWidget* options = LoadedWindow(QStringLiteral("frmOptions"));
    auto* button = options ? options->findChild<QAbstractButton*>(control) : nullptr;
    return button && button->isChecked();
}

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

void frmEditReservations::cmdSave_Click()
{
    SetBusyCursor(true);
    m_recipient = Text1[9]->text();

    EditorSaveValues v;
    ReservationRow& row = v.row;
    row.ID = lngCurrentReservID;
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
    for (int k = 0; k < 4; ++k) {
        *passengers[k] = txtPassenger[k]->currentText();
        *pickups[k] = txtPickupTime[k]->text();
        *froms[k] = txtPickupInfo[k]->text();
        *tos[k] = txtPickupInfo[k + 4]->text();
        row.WaitHours[k] = vb::Val(cboWait[k]->currentText());
        // Halves go to the even neighbour, as the stored whole numbers always did.
        row.Stops[k] = qint16(std::nearbyint(vb::Val(cboStops[k]->currentText())));
        row.TollDistance[k] = qint32(std::nearbyint(vb::Val(cboTollDist[k]->currentText())));
    }
    row.cboVehicleType = cboVehicleType->currentText();
    row.cboAirline = cboAirlines->currentText();
    row.cboTerminal = txtAirlineTerminal->text();
    row.txtFlightNo = txtAirlineFlightNo->text();
    row.txtSpecialInstructions = txtSpecialInstructions->toPlainText();
    row.EventDate = txtEventDate->text();
    row.AccountID = txtAccountID->text();
    row.RelatedOrderNum = qint32(std::nearbyint(vb::Val(txtRelOrdNum->text())));
    row.DriverID = cboDriverID->currentText();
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
    settings.conflictIsError = OptionTicked(QStringLiteral("chkDateConflictErrType"));
    settings.permitValidation = OptionTicked(QStringLiteral("chkEnablePermitValidation"));
    const SaveOutcome out = ValidateAndSaveReservation(v, settings);

    // What the steps normalised or filled in goes back into the boxes.
    SetText(txtPickupTime[0], row.txtPickupTime1);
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
    if (out.firstPickupRed) {
        SetBackColor(txtPickupTime[0], red);
    } else {
        SetBackColor(txtPickupTime[0], out.required.firstPickupRed ? red : white);
        SetBackColor(txtPickupTime[5], out.required.firstPickupRed ? red : white);
        SetBackColor(txtEventDate, out.required.eventDateRed ? red : white);
        SetBackColor(Text1[1], out.required.firstNameRed ? red : white);
    }
    if (out.captionChanged)
        lblErrors->setText(out.caption);
    lblErrors->setVisible(out.labelVisible);

    if (!out.saved) {
        SetBusyCursor(false);
        return;
    }
    SetBusyCursor(false);
    if (OfferConfirmationAfterSave(
            cboEmail->currentText(), OptionTicked(QStringLiteral("chkPromptSendResConfirm")))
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

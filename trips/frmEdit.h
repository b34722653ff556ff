#pragma once
// The trip editor: one trip row of Invoices, opened by gstrTripEditMode: "A" a new trip,
// "U" the trips list's selected trip (a copy when TripListSelection::dblCopyTripNo > 0),
// "R<n>" to settle reservation n. The registered window is deleted when it closes, so every
// opening loads afresh; the one-time set-up runs at the first activation.
// Controls are public members named as the design names them; arrays are QLists whose
// elements carry the dynamic property "index"; the property "tag" groups the boxes that are
// emptied after a new trip is added.
#include "modInvoices.h"
#include "modTripCharges.h"
#include "tripchargeboxes.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

// "Y" while the trip editor empties its boxes after adding a trip, so that the time and
// date boxes neither move the focus nor rebuild the date text; "N" otherwise.
extern QString gstrClearingTrip;

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

class frmEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmEdit(QWidget* parent = nullptr);
    ~frmEdit() override;

    // Menu.
    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileClose = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditRegions = nullptr;
    QAction* mnuEditOverridetax = nullptr;
    QAction* mnuCalculator = nullptr;

    QTabWidget* SSTab1 = nullptr;

    // Account, date and times.
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtAccountID = nullptr;
    QPushButton* cmdShowAcct = nullptr;
    QLabel* lblAccountName = nullptr;
    QLineEdit* txtMonth = nullptr;
    QLineEdit* txtDay = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtDate = nullptr; // hidden: the date in the application format
    QPushButton* cmdShowCalendar = nullptr;
    QLineEdit* txtHour = nullptr;
    QLineEdit* txtMinute = nullptr;
    QLineEdit* txtPickup = nullptr; // hidden HH:MM
    QLineEdit* txtDismissHr = nullptr;
    QLineEdit* txtDismissMin = nullptr;
    QLineEdit* txtDismissTime = nullptr; // hidden HH:MM
    QList<QLineEdit*> txtStdTime; // 0 pickup hour, 1 minute, 2 dismiss hour, 3 minute
    QList<QComboBox*> cboAMPM; // 0 pickup, 1 dismiss

    // Route, people and the settled job's notes.
    QComboBox* txtPassenger = nullptr;
    QPushButton* cmdPassenger = nullptr;
    QLineEdit* txtPassengerOLD = nullptr; // hidden
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QToolButton* imgMapFROM = nullptr;
    QToolButton* imgMapTO = nullptr;
    QPushButton* cmdAirplaneFROM = nullptr;
    QPushButton* cmdAirplaneTO = nullptr;
    QPushButton* cmdSwitch = nullptr;
    QComboBox* cboDriverID = nullptr;
    QPushButton* cmdSelectVendor = nullptr;
    QComboBox* cboVehicle = nullptr;
    QLineEdit* txtOrderedBy = nullptr;
    QLineEdit* txtCustEmployeeID = nullptr;
    QLineEdit* txtCustCostCentre = nullptr;
    QLineEdit* txtCreditCardNumber = nullptr;
    QLineEdit* txtExpiryDate = nullptr;
    QLineEdit* txtNotes = nullptr;
    QLineEdit* txtOrderNum = nullptr;
    QLabel* lblWait = nullptr;
    QLabel* lblStops = nullptr;
    QLabel* lblTollDist = nullptr;

    // Amounts.
    QGroupBox* Frame4 = nullptr;
    QComboBox* cboRegions = nullptr;
    QLineEdit* txtRegionRate = nullptr;
    QLabel* Label24 = nullptr; // "/Hour"
    QCheckBox* chkAirport = nullptr; // "Flat Rate"
    QList<QLineEdit*> txtAmount; // 0 .. 8
    QList<QLineEdit*> txtAdditionalChargeOverride; // 0 .. 4, the labels of charges 1 .. 5
    QCheckBox* chkOverrideFuelSurcharge = nullptr;
    QFrame* frameSubtotalPreTax = nullptr;
    QLineEdit* txtSubtotalPreTax = nullptr;
    QFrame* frameSubtotal = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label16 = nullptr; // the subtotal's caption
    QFrame* frameGratuity = nullptr;
    QLineEdit* txtGratuityPC = nullptr;
    QLabel* Label20 = nullptr; // "%"
    QLabel* Label23 = nullptr; // "@"
    QCheckBox* chkOverrideGratuity = nullptr;
    QLineEdit* txtAccountDiscount = nullptr;
    QLineEdit* txtDiscountAmount = nullptr; // hidden
    QLineEdit* txtFederalTaxPC = nullptr; // hidden
    QLineEdit* txtTaxAmount = nullptr; // hidden
    QLabel* lblTotalPlusGST = nullptr;
    QLineEdit* txtTotalPlusGST = nullptr;
    QLineEdit* txtAmtPaid = nullptr;
    QLineEdit* txtCurrentPay = nullptr;
    QLineEdit* txtAmtOutstand = nullptr;
    QLineEdit* txtPaidYN = nullptr; // hidden
    QLineEdit* txtDriverCommission = nullptr;
    QLineEdit* txtDriverCommissionTax = nullptr; // hidden
    QLineEdit* txtCommissionBasedOn = nullptr; // hidden
    QCheckBox* chkOverrideCommission = nullptr;
    QLabel* Label8 = nullptr; // currency symbols beside the money boxes
    QLabel* Label25 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label33 = nullptr;

    // Bottom row.
    QPushButton* cmdEdit = nullptr; // the save button
    QPushButton* cmdCancel = nullptr;
    QLabel* lblLastInvoice = nullptr;
    QLabel* lblOrderComplete = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Window state.
    QString strFirstActivation = QStringLiteral("Y");
    bool blnTripLocked = false;
    // The chosen driver's figures, loaded by the driver box's change rule.
    DriverFigures driverFigures;
    int intRegionItem = 0;
    int intRegionListIndex = 0;
    const RegionList& Regions() const { return m_regions; }

    // An editable list's text, written only when it differs (its change rule runs then).
    static void SetListText(QComboBox* box, const QString& text);
    // A stored region: selected when the list has it (its click rule runs), else typed in.
    static void SetRegionText(QComboBox* regions, const QString& region);

    // Activation: the currency labels every time, the set-up of the mode once.
    void Form_Activate();

public slots:
    // Charges and commission (frmEdit_charges.cpp).
    void txtAmount_LostFocus(int index);
    void txtGratuityPC_LostFocus();
    void txtTotalPlusGST_LostFocus();
    void txtRegionRate_Change();
    void txtRegionRate_LostFocus();
    void txtCurrentPay_LostFocus();
    void txtDriverCommission_LostFocus();
    void cboRegions_Click();
    void chkAirport_Click();
    void chkOverrideGratuity_Click();
    void chkOverrideCommission_Click();
    void cboDriverID_Change();
    bool LoadRegions();

    // Times and date (frmEdit_times.cpp).
    void txtHour_Change();
    void txtHour_LostFocus();
    void txtMinute_Change();
    void txtMinute_LostFocus();
    void txtDismissHr_Change();
    void txtDismissHr_LostFocus();
    void txtDismissMin_Change();
    void txtDismissMin_LostFocus();
    void txtStdTime_LostFocus(int index);
    void cboAMPM_LostFocus(int index);
    void txtYear_Change();
    void NormalizeStdTimes();
    void StdTimesTo24Hour();

    // Look-ups and side actions (frmEdit_lookups.cpp).
    void txtPassenger_Click();
    void cmdPassenger_Click();
    void cmdSelectVendor_Click();
    void cmdShowAcct_Click();
    void cmdShowCalendar_Click();
    void cmdSwitch_Click();
    void cmdAirplaneFROM_Click();
    void cmdAirplaneTO_Click();
    void imgMapFROM_Click();
    void imgMapTO_Click();
    void txtAccountID_Change();
    void txtAccountID_LostFocus();
    void txtAmount_GotFocus(int index);
    void mnuFilePrint_Click();
    void mnuFileClose_Click();
    void mnuEditRegions_Click();
    void mnuEditOverridetax_Click();
    void mnuCalculator_Click();
    // Print Screen's page: the window as it shows; false when the printer fails.
    bool PrintWindowImage(QPrinter& printer);

    // Checking and saving (frmEdit_save.cpp).
    void cmdEdit_Click();

    void cmdCancel_Click();

public:
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildTimeFrame();
    QWidget* BuildRouteFrame();
    QWidget* BuildAmountsFrame();
    void Form_Load();
    void ConnectChargeHandlers();
    void ConnectTimeHandlers();
    void ConnectLookupHandlers();

    // The set-up of each mode (frmEdit_load.cpp; the settlement in frmEdit_settle.cpp).
    void NewTripSetup();
    void StoredTripSetup();
    // The trip as stored now, in place of what was typed (after a save that lost).
    void ReloadStoredTrip();
    void SettleReservationSetup();
    void ApplyLockRule(const QString& invoiceNum);
    // The boxes as the trip row they save; false (error 13) when a charge box is no number.
    bool GatherTripRow(TripRow& row, const QString& amtPaid) const;
    void ClearAfterNewTrip(qint32 saved, const QString& receipt = {});
    // The Current Payment as the save books it (below zero: money given back): refused
    // (said, box red) when more is given back than was received on the trip, or more paid
    // than it leaves open; its cents, else nothing.
    std::optional<qint64> PaymentToBook();
    // The save refused for this opening: the trip or reservation it would write is not there.
    void RefuseSave();

    // The chain on the boxes: their texts in, the step, the changed texts out (the rate box
    // last, so that its change rule reads the others as written).
    TripChargeBoxes ChargeBoxes() const;
    TripTimes Times() const;
    void WriteChargeBoxes(const TripChargeBoxes& boxes);
    void Recalculate(int index);
    void RepriceDiscounted();
    void RepriceBase(bool recalculate);
    void SetCurrencyLabels();
    void SetRateLabelForFlatRate();

    // The boxes the user types figures into, each with the values it can mean (a charge is
    // not negative; a flat rate and a payment may be, for a credit line or a refund).
    struct EntryRule {
        QLineEdit* box;
        QString caption;
        double minimum;
        double maximum;
    };
    QList<EntryRule> EntryRules() const;
    // Leaving a box: false when its figure is refused (the box marked and named in the status
    // bar, its text kept for the user to mend, nothing repriced from it).
    bool LeaveEntry(QLineEdit* box);
    // The save's check of every entry box, with the message naming the first refused one.
    bool CheckEntries();
    void ShowEntryAccepted(QLineEdit* box);
    QList<QLineEdit*> m_refusedEntries;

    QVBoxLayout* m_amountsLayout = nullptr;
    RegionList m_regions;
    QString m_rememberedRate; // the rate box before "Flat Rate" was ticked
    // The stored trip as opened, which its rewrite must still find.
    std::optional<TripOpened> m_opened;
    TripUnanswered m_unanswered; // the last save, when it got no answer
    // The Current Payment's receipt number, taken by the first save that sends it and kept
    // until a save books it: a save sent again never books it under a second number.
    EditorPayment m_payment;
};

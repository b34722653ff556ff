#pragma once
// The reservation editor: one Reservations row, opened new, for editing or as a copy.
// Callers set frmEditReservations::lngReserv (0 = new) and, for a copy, also
// glngCopyReservationID, then ShowWindow("frmEditReservations", ShowMode::Modal); the
// window loads everything in its constructor; the registered one is deleted when it closes.
// Controls are public members named as the design names them; arrays are QLists whose
// elements carry the dynamic property "index", and free-text boxes the property "tag" = "Text".
#include "modDispatchAnswer.h"
#include "modReservations.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The availability board's hand-over: the reservation editor presets the vehicle type and
// driver, the board answers with them, the date and a 24-hour time range with its AM/PM
// halves; both presets empty afterwards means the board was cancelled.
extern QString gstrBoardVehicleType;
extern QString gstrBoardDriver;
extern QString gstrBoardDate;
extern QString gstrBoardTimeFrom;
extern QString gstrBoardTimeTo;
extern QString gstrBoardAmPmFrom;
extern QString gstrBoardAmPmTo;

class DiscardGuard;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
struct SaveOutcome;

// ---- What the opening and the rate quote compute ----

// A stored month-first event date (3/7/2026) in the application date format with two-digit
// day and month; "" when the text has not exactly two "/".
QString EditorEventDate(const QString& stored, const QString& appDateFormat);
// The card field read in clear: number and expiry only for a value longer than 4 characters
// once trimmed; false (both left empty) otherwise.
bool SplitEditorCardField(const QString& clear, QString& number, QString& expiry);
// A 24-hour time as the 12-hour box and its AM/PM list show it ("17:45" -> "05:45", "PM");
// an empty time gives two empty texts.
void EditorStandardTimeParts(const QString& stored, QString& box, QString& amPm);
// The list items: waits 0.0 .. 24.0 by 0.5, stops 0 .. 10, toll distances 0 .. 300 by 5.
QStringList WaitListItems();
QStringList StopListItems();
QStringList TollDistanceItems();
// The three totals as their labels show them: stops plain, waits "0.0", tolls "0".
QString StopsTotalText(const QStringList& texts);
QString WaitTotalText(const QStringList& texts);
QString TollDistTotalText(const QStringList& texts);
// The toll box after a key is released: upper case, and while it is no number the character
// of that key code removed.
QString TollTextAfterKey(const QString& text, int keyCode);
// The toll box on leaving it: "#.##" for a number, anything else unchanged.
QString TollTextOnLeave(const QString& text);
// The statements of the bill-to and profile look-ups.
QString BillToAccountSQL(const QString& accountId);
QString PassengerAddressByIdSQL(const QString& passengerId);
QString PassengerAddressByNameSQL(const QString& displayName);

class frmEditReservations : public QDialog {
    Q_OBJECT
public:
    explicit frmEditReservations(QWidget* parent = nullptr);
    ~frmEditReservations() override;

    // Set by the caller before the window is created; read and cleared by the opening.
    static inline qint32 lngReserv = 0;
    // Set while the board opened from the main toolbar hands its pick to a new reservation.
    static inline bool blnTakeBoardPick = false;

    // The number this opening works on, fixed by the opening.
    qint32 CurrentReservID() const { return lngCurrentReservID; }

    // Back colour of a box, as the checks mark it (red) and clear it (white).
    static void SetBackColor(QWidget* box, const QColor& colour);
    static QColor BackColor(const QWidget* box);

    // Header and cancellation.
    QToolBar* Toolbar1 = nullptr;
    QList<QAction*> toolbarButtons; // buttons 1 .. 6 at 0 .. 5; 4 is the separator
    QLineEdit* txtAccountID = nullptr;
    QPushButton* cmdViewAccounts = nullptr;
    QComboBox* cboDriverID = nullptr;
    QPushButton* cmdSelectVendor = nullptr;
    QComboBox* cboVehicleType = nullptr;
    QComboBox* cboVehicleTypeEXT = nullptr;
    QPushButton* cmdSelectVehicle = nullptr;
    QLineEdit* txtEventDate = nullptr;
    QPushButton* cmdCalendar = nullptr;
    QTabWidget* SSTab1 = nullptr;

    // Bill-to.
    QList<QLineEdit*> Text1; // elements 0 .. 12
    QList<QLabel*> Text1Labels;
    QLineEdit* txtSuite = nullptr;
    QComboBox* cboEmail = nullptr;
    QLineEdit* txtRelOrdNum = nullptr;
    QLineEdit* txtCustEmployeeID = nullptr;
    QLineEdit* txtCustCostCentre = nullptr;
    QLineEdit* txtOrderTakenBy = nullptr;
    QLineEdit* txtLastUpdatedBy = nullptr;

    // Itinerary.
    QGroupBox* fraItinerary = nullptr;
    QList<QLineEdit*> txtPickupTime; // 0 .. 3 trips, 4 final dismiss; 5 .. 9 their 12-hour forms
    QList<QComboBox*> cboAMPM; // 0 .. 4
    QList<QComboBox*> txtPassenger; // 0 .. 3
    QList<QPushButton*> cmdPassenger;
    QList<QLineEdit*> txtPickupInfo; // 0 .. 3 from, 4 .. 7 to
    QList<QPushButton*> cmdSwitch;
    QList<QToolButton*> imgAirplane; // 0 .. 3 airport, 4 .. 7 landmark
    QList<QToolButton*> imgMap; // 0 .. 7, one per address box
    QList<QComboBox*> cboWait;
    QList<QComboBox*> cboStops;
    QList<QComboBox*> cboTollDist;
    QLineEdit* txtPassengerMobile = nullptr;
    QLabel* lblWaitTotal = nullptr;
    QLabel* lblStopsTotal = nullptr;
    QLabel* lblTollDistTotal = nullptr;

    // Additional info.
    QComboBox* cboAirlines = nullptr;
    QLineEdit* txtAirlineTerminal = nullptr;
    QLineEdit* txtAirlineFlightNo = nullptr;
    QPlainTextEdit* txtSpecialInstructions = nullptr;
    QLineEdit* txtPrimPassPhone = nullptr;
    QComboBox* cboRegions = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtRate = nullptr;
    QCheckBox* chkFlatRate = nullptr;
    QCheckBox* chkPrearranged = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* txtToll = nullptr;
    QComboBox* cboStatus = nullptr;

    // Bottom row.
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblErrors = nullptr;
    QLabel* lblConvertedError = nullptr;
    QLabel* lblConfirmationNo = nullptr;
    QLabel* lblConfirmationSend = nullptr;
    QLabel* lblDateCancelled = nullptr;
    QLineEdit* txtDateCancelled = nullptr;

    // Window state read by the save, the toolbar and the confirmation.
    bool blnError = false;
    bool blnSuccessful = false;
    QString strSavedAcctID;

    // The rate quote, the bill-to and the passenger profile.
    void LoadRegions(bool& blnRegionsExist);
    void FillBillToFromAccount();
    void ApplyPassengerProfile();
    int RegionCount() const { return int(m_regionRates.size()); }

public slots:
    void cboRegions_Click();
    void chkFlatRate_Click();
    void txtToll_KeyUp(int keyCode, int shift);
    void txtToll_LostFocus();
    void cboWait_Click(int index);
    void cboStops_Click(int index);
    void cboTollDist_Click(int index);
    void txtDateCancelled_Change();
    void cmdSave_Click();
    void txtPickupTime_LostFocus(int index);
    void cboAMPM_Click(int index);
    void txtEventDate_LostFocus();
    void cmdSwitch_Click(int index);
    void cboEmail_Click();
    void imgAirplane_Click(int index);
    void cmdCancel_Click();

    // Look-ups and pickers (frmEditReservations_lookups.cpp).
    void txtAccountID_GotFocus();
    void txtAccountID_LostFocus();
    void txtPassenger_GotFocus(int index);
    void txtPassenger_LostFocus(int index);
    void imgMap_Click(int index);
    void cboEmail_GotFocus();
    void cmdCalendar_Click();
    void cmdSelectVehicle_Click();
    void cmdSelectVendor_Click();
    void cmdPassenger_Click(int index);
    void cmdViewAccounts_Click();

    // The toolbar (frmEditReservations_toolbar.cpp); index 1 .. 6 as the buttons are numbered.
    void Toolbar1_ButtonClick(int index);
    // Print's pages: the window as an image on tab 0, then on tab 1, under the confirmation
    // number; false when the printer fails. The button's restore puts the window back.
    bool PrintWindowImages(QPrinter& printer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void Form_Load();
    void FillWaitAndStopLists();
    void FillTollDistanceList();
    void ShowRecord();
    // The title with the number, or that a new reservation has none yet.
    void ShowReservationNumber();
    // An opening read that failed: in the error line and in a box.
    void TellOpeningFailure(const QString& text);
    // An account typed that no account holds: the clerk makes it with that id or chooses one
    // on file; false, with nothing saved, when neither is done.
    bool AccountOnFileForSave();
    // A new reservation whose number could not be taken at opening takes it now; false, with
    // the reason in the error line, while the counter still cannot be read.
    bool TakeNumberForSave();
    void ArrangeStandardTime();
    void ApplyLegAddress(int leg, const QString& sql);
    // The passenger box's lost-focus work; false when there was nothing to do.
    bool PassengerLeft(int index);
    // The time, date, e-mail, swap and airport handlers (frmEditReservations_save.cpp).
    void ConnectCheckHandlers();
    void ConnectLookupHandlers();
    void ConnectToolbar();
    void OpenAvailabilityBoard();
    // Copies the board's hand-over values (gstrBoard...) into the reservation.
    void ApplyBoardPick();
    // The save step on the boxes, with what it normalised written back; no question, no close.
    SaveOutcome SaveFromWindow();
    // The vehicle and driver lists read again, what the boxes show kept.
    void RefillVehicleAndDriverLists();
    void SendConfirmationFromToolbar();
    // The window as it prints (no toolbar, no buttons, the confirmation number shown) or back
    // as it works.
    void ShowPrintLayout(bool printing);

    // A final dismiss left at the first pickup's default follows the pickup when it changes;
    // one typed that now lies before the pickup is pointed out.
    void FollowFirstPickup();
    // The empty 12-hour rows below row k show its half, as a loaded reservation's do.
    void FollowHalfBelow(int k);

    qint32 lngCurrentReservID = 0;
    DiscardGuard* m_discardGuard = nullptr; // asks before Close throws typed work away
    QString m_firstPickup; // the first pickup as last shown, the dismiss's default is of it
    bool m_rowUnread = false; // an edit whose stored row got no answer
    // The row as read (or none, for a new number): a save writes only over that.
    ReservationSeen m_seen;
    ReservationSave m_lastSave = ReservationSave::Failed;
    QString m_unansweredText;
    // The job as loaded and its status: a driver's answer to it lapses when it changes.
    DispatchedJob m_dispatchedJob;
    QString m_loadedStatus;
    QString m_lapsedAnswer; // the answer the last save set back, for the message
    QString m_unreadReason;
    QString m_billToUnread; // the account whose bill-to look-up got no answer
    // What the account chosen (or the row loaded with one) put in each bill-to box: another
    // account replaces it, while a box the clerk typed keeps its text.
    QStringList m_billToFilled = QStringList(10);
    QList<QLineEdit*> BillToBoxes() const;
    QString m_recipient;
    QStringList m_passengerTexts = QStringList(4);
    std::vector<QString> m_regionRates; // position i at i - 1
    std::vector<float> m_regionFees;
};

#include "frmEdit.h"

#include "discardguard.h"
#include "formcontrols.h"
#include "frmAddAccount.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modInvoices.h"
#include "modMainLists.h"
#include "modTripEditor.h"
#include "optionboxes.h"
#include "translateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QString gstrClearingTrip = QStringLiteral("N");

namespace {

// The account, date and time frame is laid out by position, in pixels (15 twips each):
// the 12-hour boxes take the places of the 24-hour ones when that option is on.
constexpr int kBoxLeft = 100;
constexpr int kTwoDigitWidth = 30;
constexpr int kRowHeight = 24;
constexpr int kCaptionWidth = 86;
// Where the 12-hour boxes wait while the 24-hour boxes are used.
constexpr int kParkedLeft = 2000;
constexpr int kCaptionColumn = 150;

QLineEdit* Tagged(QLineEdit* box, const char* tag)
{
    box->setProperty("tag", QString::fromLatin1(tag));
    return box;
}

QLineEdit* Hidden(QLineEdit* box)
{
    box->setVisible(false);
    return box;
}

QLabel* Caption(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(kCaptionColumn);
    return label;
}

// One line of the amounts frame: a caption, then the widgets.
QWidget* AmountRow(QWidget* caption, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return row;
}

QLineEdit* MoneyBox(QWidget* parent, const char* name, const char* tag, int index = -1)
{
    auto* box = Tagged(NewBox(parent, name), tag);
    if (index >= 0)
        box->setProperty("index", index);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(90);
    return box;
}

} // namespace

frmEdit::frmEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEdit"));
    BuildWindow();
    Form_Load();
    new DiscardGuard(this);
}

frmEdit::~frmEdit() = default;

void frmEdit::BuildWindow()
{
    setWindowTitle(QStringLiteral("Edit Trip"));
    auto* outer = new QVBoxLayout(this);

    menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFilePrint = mnuFile->addAction(QStringLiteral("&Print Screen"));
    mnuFilePrint->setObjectName(QStringLiteral("mnuFilePrint"));
    mnuFileClose = mnuFile->addAction(QStringLiteral("&Close"));
    mnuFileClose->setObjectName(QStringLiteral("mnuFileClose"));
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditRegions = mnuEdit->addAction(QStringLiteral("&Regions"));
    mnuEditRegions->setObjectName(QStringLiteral("mnuEditRegions"));
    mnuEditOverridetax = mnuEdit->addAction(QStringLiteral("&Override Tax %"));
    mnuEditOverridetax->setObjectName(QStringLiteral("mnuEditOverridetax"));
    mnuCalculator = menuBar->addAction(QStringLiteral("&Calculator"));
    mnuCalculator->setObjectName(QStringLiteral("mnuCalculator"));
    outer->setMenuBar(menuBar);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(BuildTimeFrame());
    left->addWidget(BuildRouteFrame());
    left->addStretch();
    // The route's texts (a terminal's whole name) take the room the amounts do not need.
    columns->addLayout(left, 1);
    columns->addWidget(BuildAmountsFrame(), 0, Qt::AlignTop);
    SSTab1->addTab(page, QStringLiteral("Trip #"));
    outer->addWidget(SSTab1);

    auto* bottom = new QHBoxLayout;
    cmdEdit = NewButton(this, "cmdEdit", QStringLiteral("Edit"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    lblLastInvoice = new QLabel(this);
    lblLastInvoice->setObjectName(QStringLiteral("lblLastInvoice"));
    lblOrderComplete
        = new QLabel(QStringLiteral("Trip has been Invoiced or Paid.  Editing Disabled."), this);
    lblOrderComplete->setObjectName(QStringLiteral("lblOrderComplete"));
    lblOrderComplete->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblOrderComplete->setVisible(false);
    bottom->addWidget(cmdEdit);
    bottom->addWidget(cmdCancel);
    bottom->addSpacing(20);
    bottom->addWidget(lblLastInvoice);
    bottom->addWidget(lblOrderComplete);
    bottom->addStretch();
    outer->addLayout(bottom);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    connect(cmdEdit, &QPushButton::clicked, this, &frmEdit::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEdit::cmdCancel_Click);
    ConnectChargeHandlers();
    ConnectTimeHandlers();
    ConnectLookupHandlers();
}

QWidget* frmEdit::BuildTimeFrame()
{
    Frame1 = new QGroupBox(QStringLiteral("Account, Date and Time"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setMinimumSize(480, 160);
    auto at = [this](QWidget* w, int x, int y, int width) {
        w->setParent(Frame1);
        w->setGeometry(x, y, width, kRowHeight);
    };
    auto caption = [&](const char* text, int y) {
        at(new QLabel(QString::fromLatin1(text)), 10, y, kCaptionWidth);
    };
    const int accountTop = 24, dateTop = 56, pickupTop = 88, dismissTop = 120;

    caption("Account ID:", accountTop);
    txtAccountID = Tagged(NewBox(nullptr, "txtAccountID"), "Key");
    at(txtAccountID, kBoxLeft, accountTop, 110);
    cmdShowAcct = NewButton(nullptr, "cmdShowAcct", QStringLiteral("..."));
    at(cmdShowAcct, 214, accountTop, 26);
    lblAccountName = new QLabel;
    lblAccountName->setObjectName(QStringLiteral("lblAccountName"));
    at(lblAccountName, 246, accountTop, 226);

    caption("Date:", dateTop);
    txtMonth = Tagged(NewBox(nullptr, "txtMonth", 2), "Date");
    txtDay = Tagged(NewBox(nullptr, "txtDay", 2), "Date");
    txtYear = Tagged(NewBox(nullptr, "txtYear", 4), "Date");
    at(txtMonth, kBoxLeft, dateTop, kTwoDigitWidth);
    at(new QLabel(QStringLiteral("/")), kBoxLeft + 32, dateTop, 6);
    at(txtDay, kBoxLeft + 40, dateTop, kTwoDigitWidth);
    at(new QLabel(QStringLiteral("/")), kBoxLeft + 72, dateTop, 6);
    at(txtYear, kBoxLeft + 80, dateTop, 50);
    for (QLineEdit* box : { txtMonth, txtDay, txtYear })
        box->setEnabled(false); // the date is picked, never typed
    cmdShowCalendar = NewButton(nullptr, "cmdShowCalendar", QStringLiteral("..."));
    at(cmdShowCalendar, kBoxLeft + 136, dateTop, 26);
    txtDate = Hidden(NewBox(Frame1, "txtDate"));

    caption("Pickup Time:", pickupTop);
    caption("Dismiss Time:", dismissTop);
    txtHour = Tagged(NewBox(nullptr, "txtHour", 2), "Key");
    txtMinute = Tagged(NewBox(nullptr, "txtMinute", 2), "Key");
    txtDismissHr = Tagged(NewBox(nullptr, "txtDismissHr", 2), "Key");
    txtDismissMin = Tagged(NewBox(nullptr, "txtDismissMin", 2), "Key");
    at(txtHour, kBoxLeft, pickupTop, kTwoDigitWidth);
    at(txtMinute, kBoxLeft + 40, pickupTop, kTwoDigitWidth);
    at(txtDismissHr, kBoxLeft, dismissTop, kTwoDigitWidth);
    at(txtDismissMin, kBoxLeft + 40, dismissTop, kTwoDigitWidth);
    for (int y : { pickupTop, dismissTop })
        at(new QLabel(QStringLiteral(":")), kBoxLeft + 33, y, 6);
    txtPickup = Hidden(NewBox(Frame1, "txtPickup"));
    txtDismissTime = Hidden(NewBox(Frame1, "txtDismissTime"));
    for (int i = 0; i < 4; ++i) {
        auto* box = Tagged(NewBox(nullptr, "txtStdTime", 2), "Key");
        box->setProperty("index", i);
        txtStdTime << box;
        at(box, kParkedLeft + (i % 2) * 40, i < 2 ? pickupTop : dismissTop, kTwoDigitWidth);
    }
    for (int k = 0; k < 2; ++k) {
        auto* amPm = NewCombo(nullptr, "cboAMPM", false);
        amPm->setProperty("index", k);
        amPm->addItems({ QStringLiteral("AM"), QStringLiteral("PM") });
        cboAMPM << amPm;
        at(amPm, kParkedLeft + 80, k == 0 ? pickupTop : dismissTop, 56);
    }
    return Frame1;
}

QWidget* frmEdit::BuildRouteFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Trip"));
    auto* grid = new QGridLayout(frame);
    int row = 0;
    auto line = [&](const char* caption, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), frame), row, 0);
        int col = 1;
        for (QWidget* w : widgets)
            grid->addWidget(w, row, col++);
        ++row;
    };
    auto mapButton = [frame](const char* name) {
        auto* button = new QToolButton(frame);
        button->setObjectName(QLatin1String(name));
        button->setText(QStringLiteral("Map"));
        return button;
    };

    txtPassenger = NewCombo(frame, "txtPassenger", true);
    cmdPassenger = NewButton(frame, "cmdPassenger", QStringLiteral("..."));
    txtPassengerOLD = Hidden(Tagged(NewBox(frame, "txtPassengerOLD"), "Key"));
    line("Passenger:", { txtPassenger, cmdPassenger });
    txtFrom = Tagged(NewBox(frame, "txtFrom"), "Key");
    imgMapFROM = mapButton("imgMapFROM");
    cmdAirplaneFROM = NewButton(frame, "cmdAirplaneFROM", QStringLiteral("Airport"));
    line("From:", { txtFrom, imgMapFROM, cmdAirplaneFROM });
    cmdSwitch = NewButton(frame, "cmdSwitch", QStringLiteral("Swap"));
    cmdSwitch->setToolTip(
        QStringLiteral("Press this button to reverse the FROM and TO descriptions"));
    grid->addWidget(cmdSwitch, row++, 1, Qt::AlignLeft);
    txtTo = Tagged(NewBox(frame, "txtTo"), "Key");
    imgMapTO = mapButton("imgMapTO");
    cmdAirplaneTO = NewButton(frame, "cmdAirplaneTO", QStringLiteral("Airport"));
    line("To:", { txtTo, imgMapTO, cmdAirplaneTO });
    cboDriverID = NewCombo(frame, "cboDriverID", true);
    {
        // The drivers to choose from; the box keeps its empty text until a trip is shown.
        const QSignalBlocker quiet(cboDriverID);
        FillEmployeeDrivers(cboDriverID);
        cboDriverID->setEditText(QString());
    }
    cmdSelectVendor = NewButton(frame, "cmdSelectVendor", QStringLiteral("..."));
    line("Driver:", { cboDriverID, cmdSelectVendor });
    cboVehicle = NewCombo(frame, "cboVehicle", true);
    line("Vehicle:", { cboVehicle });
    txtOrderedBy = Tagged(NewBox(frame, "txtOrderedBy"), "Key");
    line("Ordered By:", { txtOrderedBy });
    txtCustEmployeeID = NewBox(frame, "txtCustEmployeeID");
    line("Cust Employee ID / Voucher #:", { txtCustEmployeeID });
    txtCustCostCentre = NewBox(frame, "txtCustCostCentre");
    line("Cust Dept / Cost Centre:", { txtCustCostCentre });
    txtCreditCardNumber = Tagged(NewBox(frame, "txtCreditCardNumber", 26), "Text");
    txtExpiryDate = Tagged(NewBox(frame, "txtExpiryDate", 4), "Text");
    txtExpiryDate->setFixedWidth(50);
    line("Credit Card / Expiry MMYY:", { txtCreditCardNumber, txtExpiryDate });
    txtNotes = NewBox(frame, "txtNotes");
    line("Notes:", { txtNotes });
    txtOrderNum = NewBox(frame, "txtOrderNum");
    txtOrderNum->setReadOnly(true);
    txtOrderNum->setFixedWidth(90);
    line("Trip #:", { txtOrderNum });
    lblWait = new QLabel(frame);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblStops = new QLabel(frame);
    lblStops->setObjectName(QStringLiteral("lblStops"));
    lblTollDist = new QLabel(frame);
    lblTollDist->setObjectName(QStringLiteral("lblTollDist"));
    for (QLabel* info : { lblWait, lblStops, lblTollDist }) {
        info->setStyleSheet(QStringLiteral("color: blue;"));
        grid->addWidget(info, row++, 0, 1, 4);
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

QWidget* frmEdit::BuildAmountsFrame()
{
    Frame4 = new QGroupBox(QStringLiteral("Amounts"));
    Frame4->setObjectName(QStringLiteral("Frame4"));
    m_amountsLayout = new QVBoxLayout(Frame4);
    m_amountsLayout->setSpacing(3);
    auto currency = [this](const char* name) {
        auto* label = new QLabel(QStringLiteral("$"), Frame4);
        label->setObjectName(QLatin1String(name));
        return label;
    };

    cboRegions = NewCombo(Frame4, "cboRegions", true);
    cboRegions->setMinimumWidth(200);
    m_amountsLayout->addWidget(AmountRow(Caption(QStringLiteral("Region:")), { cboRegions }));
    Label33 = currency("Label33");
    txtRegionRate = MoneyBox(Frame4, "txtRegionRate", "Amounts");
    Label24 = new QLabel(QStringLiteral("/Hour"), Frame4);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setMinimumWidth(60);
    chkAirport = NewCheck(Frame4, "chkAirport", QStringLiteral("Flat Rate"));
    m_amountsLayout->addWidget(AmountRow(
        Caption(QStringLiteral("Rate:")), { Label33, txtRegionRate, Label24, chkAirport }));

    for (int i = 0; i < 9; ++i)
        txtAmount << MoneyBox(Frame4, "txtAmount", i == 7 ? "Total" : "Amounts", i);
    txtAmount[0]->setEnabled(false);
    txtAmount[7]->setEnabled(false);
    m_amountsLayout->addWidget(AmountRow(Caption(QStringLiteral("Base Amount")), { txtAmount[0] }));
    txtAccountDiscount = MoneyBox(Frame4, "txtAccountDiscount", "Amounts");
    txtAccountDiscount->setEnabled(false);
    m_amountsLayout->addWidget(
        AmountRow(Caption(QStringLiteral("Account Discount %")), { txtAccountDiscount }));
    txtDiscountAmount = Hidden(Tagged(NewBox(Frame4, "txtDiscountAmount"), "Key"));

    const char* charges[] = { "Stop", "Waiting", "Toll", "Meet & Greet", "Airport Pickup" };
    for (int k = 0; k < 5; ++k) {
        auto* label = NewBox(Frame4, "txtAdditionalChargeOverride");
        label->setProperty("index", k);
        label->setText(QString::fromLatin1(charges[k]));
        label->setFixedWidth(kCaptionColumn);
        // A caption is edited by clicking into it; Tab goes from amount to amount.
        label->setFocusPolicy(Qt::ClickFocus);
        txtAdditionalChargeOverride << label;
        m_amountsLayout->addWidget(AmountRow(label, { txtAmount[k + 1] }));
    }
    chkOverrideFuelSurcharge
        = NewCheck(Frame4, "chkOverrideFuelSurcharge", QStringLiteral("Override Fuel Surcharge"));
    m_amountsLayout->addWidget(AmountRow(
        Caption(QStringLiteral("Fuel Surcharge")), { txtAmount[8], chkOverrideFuelSurcharge }));

    frameSubtotalPreTax = new QFrame(Frame4);
    frameSubtotalPreTax->setObjectName(QStringLiteral("frameSubtotalPreTax"));
    txtSubtotalPreTax = MoneyBox(Frame4, "txtSubtotalPreTax", "Amounts");
    txtSubtotalPreTax->setEnabled(false);
    auto* preTax = new QHBoxLayout(frameSubtotalPreTax);
    preTax->setContentsMargins(0, 0, 0, 0);
    preTax->addWidget(AmountRow(Caption(QStringLiteral("SubTotal")), { txtSubtotalPreTax }));
    frameSubtotalPreTax->setVisible(false);

    frameGratuity = new QFrame(Frame4);
    frameGratuity->setObjectName(QStringLiteral("frameGratuity"));
    txtGratuityPC = Tagged(NewBox(Frame4, "txtGratuityPC"), "Amounts");
    txtGratuityPC->setFixedWidth(40);
    Label20 = new QLabel(QStringLiteral("%"), Frame4);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label23 = new QLabel(QStringLiteral("@"), Frame4);
    Label23->setObjectName(QStringLiteral("Label23"));
    chkOverrideGratuity
        = NewCheck(Frame4, "chkOverrideGratuity", QStringLiteral("Override Gratuity"));
    txtAmount[6]->setEnabled(false);
    auto* gratuity = new QHBoxLayout(frameGratuity);
    gratuity->setContentsMargins(0, 0, 0, 0);
    gratuity->addWidget(AmountRow(Caption(QStringLiteral("Gratuity")),
        { txtGratuityPC, Label20, Label23, txtAmount[6], chkOverrideGratuity }));

    frameSubtotal = new QFrame(Frame4);
    frameSubtotal->setObjectName(QStringLiteral("frameSubtotal"));
    auto* subtotal = new QVBoxLayout(frameSubtotal);
    subtotal->setContentsMargins(0, 0, 0, 0);
    Line1 = new QFrame(frameSubtotal);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    subtotal->addWidget(Line1);
    Label16 = Caption(QStringLiteral("SubTotal"));
    Label16->setObjectName(QStringLiteral("Label16"));
    Label8 = currency("Label8");
    subtotal->addWidget(AmountRow(Label16, { Label8, txtAmount[7] }));

    m_amountsLayout->addWidget(frameSubtotalPreTax);
    m_amountsLayout->addWidget(frameGratuity);
    m_amountsLayout->addWidget(frameSubtotal);

    txtFederalTaxPC = Hidden(NewBox(Frame4, "txtFederalTaxPC"));
    txtTaxAmount = Hidden(NewBox(Frame4, "txtTaxAmount"));
    lblTotalPlusGST = Caption(QStringLiteral("Total + Tax"));
    lblTotalPlusGST->setObjectName(QStringLiteral("lblTotalPlusGST"));
    Label25 = currency("Label25");
    txtTotalPlusGST = MoneyBox(Frame4, "txtTotalPlusGST", "TotalPlusTax");
    m_amountsLayout->addWidget(AmountRow(lblTotalPlusGST, { Label25, txtTotalPlusGST }));
    Label27 = currency("Label27");
    txtAmtPaid = MoneyBox(Frame4, "txtAmtPaid", "Amounts");
    // Shown, never typed, as the subtotal: a trip is paid only by its receipts (Current
    // Payment books one).
    txtAmtPaid->setEnabled(false);
    m_amountsLayout->addWidget(
        AmountRow(Caption(QStringLiteral("Amount Paid")), { Label27, txtAmtPaid }));
    txtCurrentPay = MoneyBox(Frame4, "txtCurrentPay", "Amounts");
    m_amountsLayout->addWidget(
        AmountRow(Caption(QStringLiteral("Current Payment")), { txtCurrentPay }));
    txtAmtOutstand = MoneyBox(Frame4, "txtAmtOutstand", "Amounts");
    m_amountsLayout->addWidget(
        AmountRow(Caption(QStringLiteral("Amount Outstanding")), { txtAmtOutstand }));
    txtPaidYN = Hidden(NewBox(Frame4, "txtPaidYN"));

    txtDriverCommission = MoneyBox(Frame4, "txtDriverCommission", "Key");
    txtDriverCommission->setReadOnly(true);
    chkOverrideCommission
        = NewCheck(Frame4, "chkOverrideCommission", QStringLiteral("Override Commission"));
    m_amountsLayout->addWidget(AmountRow(Caption(QStringLiteral("Driver Commission")),
        { txtDriverCommission, chkOverrideCommission }));
    txtDriverCommissionTax = Hidden(NewBox(Frame4, "txtDriverCommissionTax"));
    txtCommissionBasedOn = Hidden(Tagged(NewBox(Frame4, "txtCommissionBasedOn"), "Key"));
    return Frame4;
}

void frmEdit::Form_Load()
{
    lngReservationNum = 0;
    lngCrtAcctReservNum = 0;
    lngCrtAcctReservRelated = 0;
    lngCrtAcctReservListed = SeenRow();
    m_unanswered = {};
    blnTripLocked = false;
    strFirstActivation = QStringLiteral("Y");

    // 10200 twips high, at the top left corner of the screen.
    resize(qMax(sizeHint().width(), 1220), 680);
    move(0, 0);

    ArrangeStandardTimeFields(txtHour, txtMinute, txtStdTime[0], txtStdTime[1], cboAMPM[0]);
    ArrangeStandardTimeFields(
        txtDismissHr, txtDismissMin, txtStdTime[2], txtStdTime[3], cboAMPM[1]);

    if (option::DoNotApplyTaxOnGratuity()) {
        Label16->setText(SubtotalLabelText(
            QStringLiteral("Subtotal +"), option::GstPercent(), option::TaxName()));
        lblTotalPlusGST->setText(QStringLiteral("Total + Gratuity"));
        frameSubtotalPreTax->setVisible(true);
        setTabOrder(txtAmount[5], txtSubtotalPreTax);
        setTabOrder(txtSubtotalPreTax, txtAmount[7]);
        // The subtotal with its tax right under the subtotal before tax, the gratuity after.
        m_amountsLayout->removeWidget(frameSubtotal);
        m_amountsLayout->insertWidget(
            m_amountsLayout->indexOf(frameSubtotalPreTax) + 1, frameSubtotal);
        Line1->setVisible(false);
        m_amountsLayout->removeWidget(frameGratuity);
        m_amountsLayout->insertWidget(m_amountsLayout->indexOf(frameSubtotal) + 1, frameGratuity);
        setTabOrder(txtAmount[7], txtAmount[6]);
    }

    TranslateForm(this, gstrLanguage);
}

bool frmEdit::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void frmEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmEdit::paintEvent(QPaintEvent* event)
{
    // Form_Paint: a locked trip keeps its save button disabled whatever enabled it.
    if (blnTripLocked && cmdEdit->isEnabled())
        cmdEdit->setEnabled(false);
    QDialog::paintEvent(event);
}

void frmEdit::SetListText(QComboBox* box, const QString& text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

void frmEdit::SetRegionText(QComboBox* regions, const QString& region)
{
    const int index = regions->findText(region);
    if (index >= 0)
        regions->setCurrentIndex(index);
    else
        SetListText(regions, region);
}

void frmEdit::cmdCancel_Click()
{
    reject();
}

void frmEdit::done(int result)
{
    // The settled reservation belongs to this opening only.
    lngReservationNum = 0;
    lngCrtAcctReservNum = 0;
    lngCrtAcctReservRelated = 0;
    lngCrtAcctReservListed = SeenRow();
    QDialog::done(result);
}

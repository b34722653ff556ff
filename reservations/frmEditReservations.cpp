/*
 * Builds the reservation dialog in code: creates the controls, names and places them, connects
 * their signals, then has the reservation loaded into them. The constructor runs this once in a
 * fixed order, controls first, connections next and loading after that, so the handlers are
 * already live while the boxes are being filled. Helpers in the unnamed namespace give controls
 * their object name, array index and tag, which lets rows of like controls be handled by position.
 * Afterwards the toll box's key and focus events arrive through the event filter, and Close passes
 * the discard guard before the dialog ends.
 */
#include "frmEditReservations.h"

#include "discardguard.h"
#include "formcontrols.h"
#include "modMainLists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// One set of strings for the whole program, not one per window, so a hand-over has to be read
// before the next one writes over it.
QString gstrBoardVehicleType;
QString gstrBoardDriver;
QString gstrBoardDate;
QString gstrBoardTimeFrom;
QString gstrBoardTimeTo;
QString gstrBoardAmPmFrom;
QString gstrBoardAmPmTo;

namespace {

// Positions in the itinerary frame, in pixels (15 twips each): the time boxes are moved
// by position in 12-hour mode, so this frame is laid out by hand.
constexpr int kRowTop = 40;
// Row k starts at 40 + k * 30: the four trips at 40, 70, 100 and 130, the final dismiss at 160.
// With a height of 24 that leaves 6 pixels between rows.
constexpr int kRowStep = 30;
constexpr int kRowHeight = 24;
constexpr int kTimeLeft = 50;
constexpr int kTimeWidth = 55;
// Where the unused time boxes wait, outside the visible frame.
constexpr int kParkedLeft = 2000;

// Hands back the same pointer with its own type, so creating, naming and assigning fit in one
// expression. The default index of -1 means a single control and sets no property; 0 is a real
// array position and must be stored.
template <class W> W* Named(W* w, const QString& name, int index = -1)
{
    w->setObjectName(name);
    if (index >= 0)
        w->setProperty("index", index);
    return w;
}

// Works on any widget type, because some combo boxes (txtPassenger, cboAirlines) carry the
// free-text mark as well as the line edits.
template <class W> W* Tagged(W* w)
{
    w->setProperty("tag", QStringLiteral("Text"));
    return w;
}

// NoInsert matters for the editable lists: without it, pressing Enter on a typed text would add
// that text to the list as a new item.
QComboBox* Combo(QWidget* parent, const QString& name, bool editable, int index = -1)
{
    auto* box = Named(new QComboBox(parent), name, index);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

// Sets two palette roles because widgets paint their background from different ones: text boxes
// from Base, labels and plain widgets from Window. Auto-fill is switched on so that a widget which
// normally leaves its background to its parent paints the colour too.
void frmEditReservations::SetBackColor(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
}

// Reading Base alone is enough after SetBackColor, which gives both roles the same colour. For a
// box never coloured this is the base colour of its ordinary palette, so compare with a particular
// colour rather than assume white.
QColor frmEditReservations::BackColor(const QWidget* box)
{
    return box->palette().color(QPalette::Base);
}

// BuildWindow has to come first, since loading works on the controls it creates. The guard is made
// last; until then m_discardGuard is null, which is why cmdCancel_Click tests the pointer before
// asking it.
frmEditReservations::frmEditReservations(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditReservations"));
    BuildWindow();
    Form_Load();
    m_discardGuard = new DiscardGuard(this);
}

frmEditReservations::~frmEditReservations() = default;

void frmEditReservations::BuildWindow()
{
    setWindowTitle(QStringLiteral("Edit Reservation"));
    auto* outer = new QVBoxLayout(this);

    // Toolbar: the pictures are the shared list's numbers, kept on each button.
    Toolbar1 = Named(new QToolBar(this), QStringLiteral("Toolbar1"));
    const struct {
        const char* caption;
        int picture;
    } buttons[] = { { "Date/Time Select", 36 }, { "Print", 48 }, { "Send Confirm", 39 },
        { "GPS Map", 68 }, { nullptr, 0 }, { "Void Reserv", 66 } };
    for (const auto& b : buttons) {
        // The separator goes into toolbarButtons like the others, so a button's position stays one
        // below its number: Void Reserv is button 6 and sits at 5, where the tooltip below looks
        // for it. Leaving the separator out would shift what follows it.
        QAction* action = b.caption ? Toolbar1->addAction(QString::fromLatin1(b.caption))
                                    : Toolbar1->addSeparator();
        action->setProperty("picture", b.picture);
        toolbarButtons << action;
    }
    toolbarButtons[5]->setToolTip(QStringLiteral("Cancel Reservation"));
    outer->addWidget(Toolbar1);

    // Header row: account, driver, vehicle, event date.
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Account: "), this));
    txtAccountID = Tagged(Named(new QLineEdit(this), QStringLiteral("txtAccountID")));
    header->addWidget(txtAccountID);
    cmdViewAccounts
        = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdViewAccounts"));
    header->addWidget(cmdViewAccounts);
    header->addWidget(new QLabel(QStringLiteral("Driver:"), this));
    cboDriverID = Combo(this, QStringLiteral("cboDriverID"), true);
    // The employee drivers to choose from, and room for a whole name.
    FillEmployeeDrivers(cboDriverID);
    cboDriverID->setMinimumContentsLength(18);
    cboDriverID->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Set after the list is filled: the first item added to an empty combo box becomes current and
    // puts its own text in the edit field, which would replace this prompt.
    cboDriverID->setEditText(QStringLiteral("-- Driver --"));
    header->addWidget(cboDriverID);
    cmdSelectVendor
        = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdSelectVendor"));
    header->addWidget(cmdSelectVendor);
    header->addWidget(new QLabel(QStringLiteral("Vehicle:"), this));
    cboVehicleType = Combo(this, QStringLiteral("cboVehicleType"), true);
    cboVehicleType->setEditText(QStringLiteral("-- Vehicle --"));
    header->addWidget(cboVehicleType);
    // Put in no layout, so it has no place of its own in the header row; while hidden it takes no
    // room there.
    cboVehicleTypeEXT = Combo(this, QStringLiteral("cboVehicleTypeEXT"), false);
    cboVehicleTypeEXT->setVisible(false);
    cmdSelectVehicle
        = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdSelectVehicle"));
    header->addWidget(cmdSelectVehicle);
    header->addWidget(new QLabel(QStringLiteral("Event Date:"), this));
    txtEventDate = Tagged(Named(new QLineEdit(this), QStringLiteral("txtEventDate")));
    // Ten characters hold a date with two-digit day and month and a four-digit year, such as
    // 03/07/2026.
    txtEventDate->setMaxLength(10);
    header->addWidget(txtEventDate);
    cmdCalendar
        = Named(new QPushButton(QStringLiteral("..."), this), QStringLiteral("cmdCalendar"));
    header->addWidget(cmdCalendar);
    outer->addLayout(header);

    SSTab1 = Named(new QTabWidget(this), QStringLiteral("SSTab1"));
    outer->addWidget(SSTab1);

    // "Details": bill-to, then the itinerary.
    auto* details = new QWidget;
    auto* detailsLayout = new QVBoxLayout(details);
    auto* billTo = new QGroupBox(QStringLiteral("Bill-To Information"), details);
    auto* grid = new QGridLayout(billTo);
    const char* labels[] = { "Company", "Company / First Name", "Last Name", "Address", "City",
        "Prov", "Postal Code / Zip", "Telephone", "Fax", "E-Mail", "Ordered By",
        "Credit Card Number", "Expiry MMYY" };
    // Box i and label i are made together and share the index, so the order of the captions above
    // fixes what each Text1 element holds. Inserting a caption in the middle would move the
    // elements behind it and break the fixed numbers used further down.
    for (int i = 0; i < 13; ++i) {
        auto* box = Tagged(Named(new QLineEdit(billTo), QStringLiteral("Text1"), i));
        box->setStyleSheet(QStringLiteral("color: blue;"));
        Text1 << box;
        Text1Labels << Named(
            new QLabel(QString::fromLatin1(labels[i]), billTo), QStringLiteral("lblText1"), i);
    }
    Text1[5]->setMaxLength(kProvinceLength);
    Text1[11]->setMaxLength(26);
    Text1[12]->setMaxLength(4);
    txtSuite = Tagged(Named(new QLineEdit(billTo), QStringLiteral("txtSuite")));
    cboEmail = Combo(billTo, QStringLiteral("cboEmail"), true);
    txtRelOrdNum
        = Tagged(Named(new QLineEdit(QStringLiteral("0"), billTo), QStringLiteral("txtRelOrdNum")));
    txtCustEmployeeID = Tagged(Named(new QLineEdit(billTo), QStringLiteral("txtCustEmployeeID")));
    txtCustCostCentre = Tagged(Named(new QLineEdit(billTo), QStringLiteral("txtCustCostCentre")));
    txtOrderTakenBy = Tagged(Named(new QLineEdit(billTo), QStringLiteral("txtOrderTakenBy")));
    txtLastUpdatedBy = Tagged(Named(new QLineEdit(billTo), QStringLiteral("txtLastUpdatedBy")));
    // Read-only stops typing but not setText, so code can still fill in these two stamps.
    for (QLineEdit* locked : { txtOrderTakenBy, txtLastUpdatedBy }) {
        locked->setReadOnly(true);
        SetBackColor(locked, QColor(192, 192, 192));
    }
    for (QLineEdit* box : { txtSuite, txtRelOrdNum, txtCustEmployeeID, txtCustCostCentre })
        box->setStyleSheet(QStringLiteral("color: blue;"));
    // A label and its box take two neighbouring grid columns, so col counts pairs: col 0 uses
    // columns 0 and 1, col 1 uses columns 2 and 3. The telephone, placed at row 3, col 1, has its
    // label in column 2 and its box in column 3.
    auto place = [grid](QWidget* label, QWidget* box, int row, int col) {
        grid->addWidget(label, row, col * 2);
        grid->addWidget(box, row, col * 2 + 1);
    };
    place(Text1Labels[1], Text1[1], 0, 0);
    place(Text1Labels[2], Text1[2], 0, 1);
    place(Text1Labels[3], Text1[3], 1, 0);
    place(new QLabel(QStringLiteral("Suite #"), billTo), txtSuite, 1, 1);
    place(Text1Labels[4], Text1[4], 2, 0);
    place(Text1Labels[5], Text1[5], 2, 1);
    place(Text1Labels[6], Text1[6], 3, 0);
    place(Text1Labels[7], Text1[7], 3, 1);
    place(Text1Labels[8], Text1[8], 4, 0);
    auto* emailLabel = new QLabel(QStringLiteral("E-Mail"), billTo);
    place(emailLabel, cboEmail, 4, 1);
    // The inner grey group: who ordered, their employee id and cost centre, and the stamps.
    auto* inner = new QGroupBox(billTo);
    inner->setStyleSheet(QStringLiteral("QGroupBox { background: #c0c0c0; }"));
    auto* innerGrid = new QGridLayout(inner);
    // This label and its box were created under billTo; adding them to this grid makes them
    // children of the inner group, which then shows and owns them.
    innerGrid->addWidget(Text1Labels[10], 0, 0);
    innerGrid->addWidget(Text1[10], 0, 1);
    innerGrid->addWidget(
        new QLabel(QStringLiteral("Cust Employee ID / Vouch Serial #"), inner), 1, 0);
    innerGrid->addWidget(txtCustEmployeeID, 1, 1);
    innerGrid->addWidget(new QLabel(QStringLiteral("Cust Dept / Cost Centre"), inner), 2, 0);
    innerGrid->addWidget(txtCustCostCentre, 2, 1);
    innerGrid->addWidget(new QLabel(QStringLiteral("Order Taken By"), inner), 0, 2);
    innerGrid->addWidget(txtOrderTakenBy, 0, 3);
    innerGrid->addWidget(new QLabel(QStringLiteral("Last Updated By"), inner), 1, 2);
    innerGrid->addWidget(txtLastUpdatedBy, 1, 3);
    // Spans all four grid columns, that is both label and box pairs, below the five rows placed
    // above.
    grid->addWidget(inner, 5, 0, 1, 4);
    // These boxes were given no grid cell and would otherwise appear on top of each other in the
    // group's corner. Hidden, they still hold text that code can read and set. Element 9, the
    // e-mail, is represented on screen by cboEmail, which has a label of its own.
    for (int hidden : { 0, 9, 11, 12 }) {
        Text1[hidden]->setVisible(false);
        Text1Labels[hidden]->setVisible(false);
    }
    Text1Labels[9]->setVisible(false);
    txtRelOrdNum->setVisible(false);
    detailsLayout->addWidget(billTo);

    fraItinerary = Named(
        new QGroupBox(QStringLiteral("Itinerary"), details), QStringLiteral("fraItinerary"));
    // Nothing in this frame is in a layout, so the frame cannot work out its size from its
    // contents. The minimum has to cover the rightmost column, ending at 956 + 62 = 1018, and the
    // mobile number row, ending at 190 + 24 = 214. Enlarge it when a control is added beyond that.
    fraItinerary->setMinimumSize(1020, 230);
    // Also settles ownership: most itinerary controls are created without a parent, and setParent
    // hands them to the frame, which deletes them with itself. A control that skips this call
    // would be neither shown in the frame nor freed by it.
    auto at = [this](QWidget* w, int x, int y, int width) {
        w->setParent(fraItinerary);
        w->setGeometry(x, y, width, kRowHeight);
    };
    // Headings sit at 16 and are 24 high, so they end at 40, exactly where the first row begins.
    auto heading
        = [&](const QString& text, int x, int width) { at(new QLabel(text), x, 16, width); };
    heading(QStringLiteral("Pickup Time"), kTimeLeft, 110);
    heading(QStringLiteral("Passengers"), 170, 150);
    heading(QStringLiteral("From"), 350, 170);
    heading(QStringLiteral("To"), 580, 170);
    heading(QStringLiteral("Wait (Hrs)"), 826, 62);
    heading(QStringLiteral("Stops (#)"), 892, 60);
    heading(QStringLiteral("Toll (km)"), 956, 62);
    for (int i = 0; i < 10; ++i)
        txtPickupTime << Tagged(Named(new QLineEdit, QStringLiteral("txtPickupTime"), i));
    // Five lists, one for each time row including the final dismiss. AM is the starting choice,
    // because the first item added becomes the current one.
    for (int k = 0; k < 5; ++k) {
        auto* amPm = Combo(nullptr, QStringLiteral("cboAMPM"), false, k);
        amPm->addItems({ QStringLiteral("AM"), QStringLiteral("PM") });
        cboAMPM << amPm;
    }
    for (int i = 0; i < 8; ++i)
        txtPickupInfo << Tagged(Named(new QLineEdit, QStringLiteral("txtPickupInfo"), i));
    // The two button arrays number their second half differently. For the maps, 4 to 7 belong to
    // the "To" addresses; for these picker buttons, 4 to 7 are the landmark kind, not the "To"
    // side.
    for (int i = 0; i < 8; ++i) {
        auto* map = Named(new QToolButton, QStringLiteral("imgMap"), i);
        map->setText(QStringLiteral("M"));
        imgMap << map;
        auto* plane = Named(new QToolButton, QStringLiteral("imgAirplane"), i);
        plane->setText(i < 4 ? QStringLiteral("A") : QStringLiteral("L"));
        if (i >= 4)
            plane->setToolTip(QStringLiteral("Select Point of Interest / Landmark"));
        imgAirplane << plane;
    }
    for (int k = 0; k < 5; ++k) {
        const int y = kRowTop + k * kRowStep;
        at(txtPickupTime[k], kTimeLeft, y, kTimeWidth);
        // Box k + 5 is the 12-hour partner of box k. It and the AM/PM list get their row's y
        // already, at x 2000 and 2065, so bringing them into view takes only a change of x.
        at(txtPickupTime[k + 5], kParkedLeft, y, kTimeWidth);
        at(cboAMPM[k], kParkedLeft + kTimeWidth + 10, y, kTimeWidth);
        // The fifth row is the final dismiss and has times only. Going on would create a fifth
        // trip and ask for txtPickupInfo[8], past the end of its eight boxes.
        if (k == 4)
            break;
        at(new QLabel(QStringLiteral("Trip %1").arg(k + 1)), 6, y, 44);
        auto* passenger = Tagged(Combo(nullptr, QStringLiteral("txtPassenger"), true, k));
        txtPassenger << passenger;
        at(passenger, 170, y, 150);
        cmdPassenger << Named(
            new QPushButton(QStringLiteral("...")), QStringLiteral("cmdPassenger"), k);
        at(cmdPassenger[k], 322, y, 22);
        at(txtPickupInfo[k], 350, y, 170);
        at(imgMap[k], 522, y, 22);
        auto* swap = Named(new QPushButton(QStringLiteral("To")), QStringLiteral("cmdSwitch"), k);
        swap->setToolTip(QStringLiteral("Switch Description"));
        cmdSwitch << swap;
        at(swap, 546, y, 30);
        at(txtPickupInfo[k + 4], 580, y, 170);
        at(imgMap[k + 4], 752, y, 22);
        // Both picker buttons of a trip stand together after the "To" address: the airport button
        // k at 776 and the landmark button k + 4 at 800.
        at(imgAirplane[k], 776, y, 22);
        at(imgAirplane[k + 4], 800, y, 22);
        cboWait << Combo(nullptr, QStringLiteral("cboWait"), true, k);
        cboStops << Combo(nullptr, QStringLiteral("cboStops"), true, k);
        cboTollDist << Combo(nullptr, QStringLiteral("cboTollDist"), true, k);
        at(cboWait[k], 826, y, 62);
        at(cboStops[k], 892, y, 60);
        at(cboTollDist[k], 956, y, 62);
    }
    // Gives 40 + 4 * 30 = 160, the y the loop used for the fifth time row, so the caption and the
    // totals line up with the dismiss time. The mobile number goes one step lower, at 190.
    const int dismissTop = kRowTop + 4 * kRowStep;
    at(new QLabel(QStringLiteral("Final Dismiss Time")), 170, dismissTop, 150);
    lblWaitTotal = Named(new QLabel, QStringLiteral("lblWaitTotal"));
    lblStopsTotal = Named(new QLabel, QStringLiteral("lblStopsTotal"));
    lblTollDistTotal = Named(new QLabel, QStringLiteral("lblTollDistTotal"));
    for (QLabel* total : { lblWaitTotal, lblStopsTotal, lblTollDistTotal }) {
        total->setStyleSheet(QStringLiteral("color: red; background: #c0c0c0;"));
        total->setAutoFillBackground(true);
    }
    at(lblWaitTotal, 826, dismissTop, 62);
    at(lblStopsTotal, 892, dismissTop, 60);
    at(lblTollDistTotal, 956, dismissTop, 62);
    at(new QLabel(QStringLiteral("Primary Passenger Mobile Number")), 350, dismissTop + kRowStep,
        220);
    txtPassengerMobile = Tagged(Named(new QLineEdit, QStringLiteral("txtPassengerMobile")));
    at(txtPassengerMobile, 580, dismissTop + kRowStep, 170);
    detailsLayout->addWidget(fraItinerary);
    // The order of the two addTab calls is relied on: printing goes by tab number, with this page
    // as 0 and "Additional Info" as 1. The tab widget also takes ownership of the page, which was
    // created without a parent.
    SSTab1->addTab(details, QStringLiteral("Details"));

    // "Additional Info": flight, instructions, rate quote, status.
    auto* extra = new QWidget;
    auto* extraLayout = new QGridLayout(extra);
    auto* flight = new QGroupBox(QStringLiteral("Flight Info"), extra);
    auto* flightGrid = new QGridLayout(flight);
    cboAirlines = Tagged(Combo(flight, QStringLiteral("cboAirlines"), false));
    txtAirlineTerminal = Tagged(Named(new QLineEdit(flight), QStringLiteral("txtAirlineTerminal")));
    txtAirlineFlightNo = Tagged(Named(new QLineEdit(flight), QStringLiteral("txtAirlineFlightNo")));
    flightGrid->addWidget(new QLabel(QStringLiteral("Airline"), flight), 0, 0);
    flightGrid->addWidget(cboAirlines, 0, 1);
    flightGrid->addWidget(new QLabel(QStringLiteral("Terminal"), flight), 1, 0);
    flightGrid->addWidget(txtAirlineTerminal, 1, 1);
    flightGrid->addWidget(new QLabel(QStringLiteral("Flight No."), flight), 2, 0);
    flightGrid->addWidget(txtAirlineFlightNo, 2, 1);
    extraLayout->addWidget(flight, 0, 0);

    auto* special = new QGroupBox(QStringLiteral("Special Instructions"), extra);
    auto* specialLayout = new QVBoxLayout(special);
    txtSpecialInstructions
        = Tagged(Named(new QPlainTextEdit(special), QStringLiteral("txtSpecialInstructions")));
    // The column holds 1000 characters; a longer text is cut where it is typed or pasted.
    connect(txtSpecialInstructions, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtSpecialInstructions->toPlainText();
        // Setting the text raises textChanged again, so this handler runs a second time inside
        // itself. That ends at once: a text of 1200 is cut to 1000, and 1000 > 1000 is false.
        // Without the test it would call itself without end.
        if (text.size() > 1000)
            txtSpecialInstructions->setPlainText(text.left(1000));
    });
    txtPrimPassPhone = Named(new QLineEdit(special), QStringLiteral("txtPrimPassPhone"));
    txtPrimPassPhone->setVisible(false);
    specialLayout->addWidget(txtSpecialInstructions);
    extraLayout->addWidget(special, 0, 1);

    auto* rate = new QGroupBox(QStringLiteral("Base Rate Quote"), extra);
    auto* rateGrid = new QGridLayout(rate);
    cboRegions = Combo(rate, QStringLiteral("cboRegions"), false);
    Label5 = Named(new QLabel(QStringLiteral("$"), rate), QStringLiteral("Label5"));
    // The rate and toll boxes do not get the "Text" tag, so code that picks out free-text boxes by
    // that tag passes them over.
    txtRate = Named(new QLineEdit(rate), QStringLiteral("txtRate"));
    chkFlatRate
        = Named(new QCheckBox(QStringLiteral("Flat Rate"), rate), QStringLiteral("chkFlatRate"));
    chkPrearranged = Named(new QCheckBox(QStringLiteral("Pre-Arranged Pickup"), rate),
        QStringLiteral("chkPrearranged"));
    Label6 = Named(new QLabel(QStringLiteral("$"), rate), QStringLiteral("Label6"));
    txtToll = Named(new QLineEdit(rate), QStringLiteral("txtToll"));
    rateGrid->addWidget(cboRegions, 0, 0, 1, 3);
    rateGrid->addWidget(Label5, 1, 0);
    rateGrid->addWidget(txtRate, 1, 1);
    rateGrid->addWidget(chkFlatRate, 1, 2);
    rateGrid->addWidget(new QLabel(QStringLiteral("Toll Charge"), rate), 2, 0);
    rateGrid->addWidget(Label6, 2, 1);
    rateGrid->addWidget(txtToll, 2, 2);
    rateGrid->addWidget(chkPrearranged, 3, 0, 1, 3);
    extraLayout->addWidget(rate, 1, 0);

    auto* status = new QGroupBox(QStringLiteral("Order Status"), extra);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->addWidget(new QLabel(QStringLiteral("Status:"), status));
    cboStatus = Combo(status, QStringLiteral("cboStatus"), true);
    statusLayout->addWidget(cboStatus);
    extraLayout->addWidget(status, 1, 1);
    SSTab1->addTab(extra, QStringLiteral("Additional Info"));

    // Bottom row.
    auto* bottom = new QHBoxLayout;
    cmdSave = Named(new QPushButton(QStringLiteral("&Save"), this), QStringLiteral("cmdSave"));
    cmdCancel = Named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("cmdCancel"));
    lblErrors
        = Named(new QLabel(QStringLiteral("Errors Found.  Please correct and try again."), this),
            QStringLiteral("lblErrors"));
    lblErrors->setStyleSheet(QStringLiteral("color: red;"));
    // A long refusal wraps within the row instead of widening the window past the screen.
    lblErrors->setWordWrap(true);
    lblErrors->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblConvertedError = Named(
        new QLabel(QStringLiteral("Changes not allowed.  Reservation has been converted. "), this),
        QStringLiteral("lblConvertedError"));
    lblConvertedError->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblConfirmationNo = Named(
        new QLabel(QStringLiteral("CONFIRMATION #: "), this), QStringLiteral("lblConfirmationNo"));
    lblConfirmationSend
        = Named(new QLabel(QStringLiteral("Sending Confirmation.  Please wait..."), this),
            QStringLiteral("lblConfirmationSend"));
    lblDateCancelled = Named(new QLabel(QStringLiteral("Date Reservation Cancelled:"), this),
        QStringLiteral("lblDateCancelled"));
    txtDateCancelled = Tagged(Named(new QLineEdit(this), QStringLiteral("txtDateCancelled")));
    txtDateCancelled->setReadOnly(true);
    txtDateCancelled->setMaxLength(10);
    SetBackColor(txtDateCancelled, QColor(255, 128, 128));
    QFont bold = txtDateCancelled->font();
    bold.setBold(true);
    txtDateCancelled->setFont(bold);
    // The buttons keep their size and place whatever the labels beside them show: a label
    // that appears must not move Close to where Save was under the pointer.
    for (QPushButton* button : { cmdSave, cmdCancel }) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        bottom->addWidget(button);
    }
    // The list type is spelled out because it mixes labels with a line edit, and the compiler
    // cannot deduce one common pointer type from them.
    for (QWidget* w : std::initializer_list<QWidget*> { lblErrors, lblConvertedError,
             lblConfirmationNo, lblConfirmationSend, lblDateCancelled, txtDateCancelled })
        bottom->addWidget(w);
    bottom->addStretch(1);
    // The error text shares the spare width with the empty stretch at 4 to 1, so it gets about
    // four fifths while it shows. Its own width hint is ignored, so this factor is what gives it
    // room. Hidden, it takes none and the stretch fills the row.
    bottom->setStretchFactor(lblErrors, 4);
    // Hidden explicitly, these stay hidden when the dialog is shown; whichever step needs one has
    // to make it visible itself.
    for (QWidget* w : std::initializer_list<QWidget*> { lblErrors, lblConvertedError,
             lblConfirmationNo, lblConfirmationSend, lblDateCancelled, txtDateCancelled })
        w->setVisible(false);
    outer->addLayout(bottom);

    // Handlers.
    connect(
        cboRegions, &QComboBox::currentIndexChanged, this, &frmEditReservations::cboRegions_Click);
    // Despite the slot's name, toggled fires on a change made by code as well as on a click, and
    // so do the region and cancellation date signals connected here. Loading a reservation can
    // therefore run these handlers.
    connect(chkFlatRate, &QCheckBox::toggled, this, &frmEditReservations::chkFlatRate_Click);
    connect(txtDateCancelled, &QLineEdit::textChanged, this,
        &frmEditReservations::txtDateCancelled_Change);
    // One handler serves each column, with the row passed as k. It is captured by value because
    // the lambda outlives the loop. currentTextChanged covers both a pick from the list and each
    // edit of typed text.
    for (int k = 0; k < 4; ++k) {
        connect(cboWait[k], &QComboBox::currentTextChanged, this, [this, k] { cboWait_Click(k); });
        connect(
            cboStops[k], &QComboBox::currentTextChanged, this, [this, k] { cboStops_Click(k); });
        connect(cboTollDist[k], &QComboBox::currentTextChanged, this,
            [this, k] { cboTollDist_Click(k); });
    }
    connect(cmdSave, &QPushButton::clicked, this, &frmEditReservations::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditReservations::cmdCancel_Click);
    txtToll->installEventFilter(this);
    // Connected at the end, when the control pointers are set: connecting from a null sender would
    // only print a warning at run time and leave the control dead.
    ConnectCheckHandlers();
    ConnectLookupHandlers();
    ConnectToolbar();
}

// Listens in on the toll box without taking anything from it: the events go on to the base class,
// so the box still handles them itself.
bool frmEditReservations::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtToll) {
        // The release is used rather than the press because the box has already taken in the typed
        // character by then. The key code for a letter is that of its capital, 65 for A with or
        // without Shift; the modifiers are passed separately, as Qt's flag values.
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            txtToll_KeyUp(key->key(), int(key->modifiers()));
        } else if (event->type() == QEvent::FocusOut) {
            // Losing focus is not only tabbing away: switching to another window or opening the
            // box's context menu counts too, so the formatting can run more than once on the same
            // entry.
            txtToll_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A refusal returns before anything is touched, so the window carries on with its rates intact.
void frmEditReservations::cmdCancel_Click()
{
    // Close asks as the title bar does: what was typed, a new reservation's above all, is
    // not thrown away without a word.
    if (m_discardGuard && !m_discardGuard->MayDiscard())
        return;
    // Rates and fees are parallel lists, with region i at i - 1 in both, so they are emptied
    // together. RegionCount reads the first and gives 0 from here on.
    m_regionRates.clear();
    m_regionFees.clear();
    done(QDialog::Rejected);
}

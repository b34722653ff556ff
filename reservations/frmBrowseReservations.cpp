/*
 * Builds the reservation list window and runs its toolbar. The filter boxes become one
 * ReservationListFilters, then SQL, then a row count, and at last rows in CustomGrid1;
 * RefreshReservationGrid does all of this. Actions take their reservation from the current grid
 * row by fixed column numbers and hand it to the editors through globals such as lngReserv and
 * gstrTripEditMode. Deleting, settling and dispatching go by the row as it was listed and refuse
 * when the stored one has changed. Dispatch and web import start outside programs, whose ends come
 * back through callbacks that wait until no other request is open.
 */
#include "frmBrowseReservations.h"

#include "ShowCrystalReport.h"
#include "Tessalin.h"
#include "commandregistry.h"
#include "formcontrols.h"
#include "frmCalendar.h"
#include "frmConfirmConverted.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "httpclient.h"
#include "launcher.h"
#include "listlimit.h"
#include "modAccounts.h"
#include "modConfirmStatus.h"
#include "modDateFunctions.h"
#include "modGrid.h"
#include "modMain.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modReservations.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "queryresult.h"
#include "recordversion.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"
#include "webimportlog.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <limits>

// CopySelectedReservation sets this around its call of the editor and puts 0 back afterwards; 0
// means that nothing is being copied.
qint32 glngCopyReservationID = 0;
// For a settlement this holds R and the reservation number, such as R1042 for reservation 1042.
QString gstrTripEditMode;

namespace {

// The reservation number of a cell; 0 for a text that is no 32-bit number.
qint32 CellNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = LeadingNumberText(text).toLongLong(&ok);
    // The value is read as 64 bits first, so that a number too large gives 0 instead of wrapping
    // round to some other reservation: 2147483647 is kept, 2147483648 gives 0.
    return ok && value <= std::numeric_limits<qint32>::max() ? static_cast<qint32>(value) : 0;
}

// Puts a box and its picker button on one line, with the spare width going to the box. A null
// button gives the box alone, as for the vehicles.
QHBoxLayout* BoxRow(QWidget* box, QWidget* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    if (button)
        row->addWidget(button);
    return row;
}

} // namespace

frmBrowseReservations::frmBrowseReservations(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowseReservations"));
    setWindowTitle(QStringLiteral("Reservations"));
    // Closing the window destroys it, so whatever may report back later (the dispatch and import
    // programs) must not count on it still being there.
    setAttribute(Qt::WA_DeleteOnClose);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* filters = new QWidget(SSTab1);
    filters->setObjectName(QStringLiteral("tabFilters"));
    txtAccountID = NewBox(filters, "txtAccountID");
    cmdAccountID = NewButton(filters, "cmdAccountID", QStringLiteral("..."));
    txtFilterEventDate = NewBox(filters, "txtFilterEventDate");
    cmdCalendar = NewButton(filters, "cmdCalendar", QStringLiteral("..."));
    txtFilterEventDateTO = NewBox(filters, "txtFilterEventDateTO");
    cmdCalendarTO = NewButton(filters, "cmdCalendarTO", QStringLiteral("..."));
    cboVehicles = NewCombo(filters, "cboVehicles", false);
    cboDrivers = NewCombo(filters, "cboDrivers", true);
    cmdSelectVendor = NewButton(filters, "cmdSelectVendor", QStringLiteral("..."));
    cboPassengers = NewCombo(filters, "cboPassengers", true);
    cmdPassengers = NewButton(filters, "cmdPassengers", QStringLiteral("..."));
    txtAddressFilter = NewBox(filters, "txtAddressFilter");
    cmdAddress = NewButton(filters, "cmdAddress", QStringLiteral("..."));
    auto* filterForm = new QFormLayout(filters);
    filterForm->addRow(QStringLiteral("Account ID"), BoxRow(txtAccountID, cmdAccountID));
    // The row of the first date is extended with the label, the second box and its button, so the
    // whole range stands on one line of the form.
    auto* dates = BoxRow(txtFilterEventDate, cmdCalendar);
    dates->addWidget(new QLabel(QStringLiteral("To"), filters));
    dates->addWidget(txtFilterEventDateTO, 1);
    dates->addWidget(cmdCalendarTO);
    filterForm->addRow(QStringLiteral("Event Date:"), dates);
    filterForm->addRow(QStringLiteral("Vehicle"), BoxRow(cboVehicles, nullptr));
    filterForm->addRow(QStringLiteral("Driver"), BoxRow(cboDrivers, cmdSelectVendor));
    filterForm->addRow(QStringLiteral("Passenger"), BoxRow(cboPassengers, cmdPassengers));
    filterForm->addRow(QStringLiteral("From/To Address:"), BoxRow(txtAddressFilter, cmdAddress));
    SSTab1->addTab(filters, QStringLiteral("Filters"));

    auto* more = new QWidget(SSTab1);
    more->setObjectName(QStringLiteral("tabAdditionalFilters"));
    cboStatus = NewCombo(more, "cboStatus", false);
    txtFilterReservNo = NewBox(more, "txtFilterReservNo");
    txtFilterRelOrdNum = NewBox(more, "txtFilterRelOrdNum");
    auto* moreForm = new QFormLayout(more);
    moreForm->addRow(QStringLiteral("Status:"), cboStatus);
    moreForm->addRow(QStringLiteral("Reservation No:"), txtFilterReservNo);
    moreForm->addRow(QStringLiteral("Related Trip No:"), txtFilterRelOrdNum);
    SSTab1->addTab(more, QStringLiteral("Additional Filters"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    chkShowCancelled
        = NewCheck(Frame1, "chkShowCancelled", QStringLiteral("Show Cancelled Reservations"));
    chkShowWebReservations
        = NewCheck(Frame1, "chkShowWebReservations", QStringLiteral("Show Web Reservations Only"));
    chkShowConvertedReserv
        = NewCheck(Frame1, "chkShowConvertedReserv", QStringLiteral("Show Completed Reservations"));
    cmdGetDriverResponse = NewButton(
        Frame1, "cmdGetDriverResponse", QStringLiteral("Refresh Driver Dispatch Responses"));
    auto* frameLayout = new QVBoxLayout(Frame1);
    for (QWidget* w : std::initializer_list<QWidget*> { chkShowCancelled, chkShowWebReservations,
             chkShowConvertedReserv, cmdGetDriverResponse })
        frameLayout->addWidget(w);
    frameLayout->addStretch();

    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // Panel 1 carries the longer texts (what an import did, why a list failed): one
        // longer than the window wraps onto a second line instead of ending at its edge.
        m_panels[i]->setWordWrap(true);
        // An explicit minimum width takes the place of the one the label works out from its text,
        // so a long message cannot keep the window from being made narrow.
        m_panels[i]->setMinimumWidth(1);
        // The stretch of 3 to 1 gives the first panel three quarters of the spare width.
        StatusBar1->addWidget(m_panels[i], i == 0 ? 3 : 1);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(SSTab1, 1);
    top->addWidget(Frame1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addLayout(top);
    layout->addWidget(CustomGrid1, 1);
    layout->addWidget(StatusBar1);
    resize(1100, 650);

    buildToolbar();

    connect(cmdGetDriverResponse, &QPushButton::clicked, this,
        &frmBrowseReservations::cmdGetDriverResponse_Click);
    // A ticked box lists what it says at once, not only after Find.
    for (QCheckBox* box : { chkShowCancelled, chkShowWebReservations, chkShowConvertedReserv })
        connect(box, &QCheckBox::clicked, this, &frmBrowseReservations::RefreshReservationGrid);
    connect(cmdAccountID, &QPushButton::clicked, this, &frmBrowseReservations::cmdAccountID_Click);
    connect(cmdCalendar, &QPushButton::clicked, this, &frmBrowseReservations::cmdCalendar_Click);
    connect(
        cmdCalendarTO, &QPushButton::clicked, this, &frmBrowseReservations::cmdCalendarTO_Click);
    connect(cmdSelectVendor, &QPushButton::clicked, this,
        &frmBrowseReservations::cmdSelectVendor_Click);
    connect(
        cmdPassengers, &QPushButton::clicked, this, &frmBrowseReservations::cmdPassengers_Click);
    connect(cmdAddress, &QPushButton::clicked, this, &frmBrowseReservations::cmdAddress_Click);
    // Typing and setEditText both arrive here, so strPassengerText follows the box however its
    // text was changed.
    connect(cboPassengers, &QComboBox::editTextChanged, this,
        &frmBrowseReservations::cboPassengers_Change);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmBrowseReservations::SSTab1_Click);
    connect(CustomGrid1, &GridView::Click, this, &frmBrowseReservations::CustomGrid1_Click);
    connect(CustomGrid1, &GridView::DblClick, this, &frmBrowseReservations::CustomGrid1_DblClick);
    // The focus events of the two date boxes go through eventFilter below, which selects the text
    // on entry and checks it on leaving.
    txtFilterEventDate->installEventFilter(this);
    txtFilterEventDateTO->installEventFilter(this);

    // Comes last because it needs everything above: it fills the boxes, hides buttons through
    // m_buttons and asks for the first list before the constructor returns.
    Form_Load();
}

// Makes one entry in m_buttons for each row of the table, so that position n is always m_buttons[n
// - 1]; Close, the fifteenth, is m_buttons[14].
void frmBrowseReservations::buildToolbar()
{
    // A null caption makes a separator, an empty one a real button without text. A null key names
    // the action after its position: Copy becomes Toolbar1_2.
    struct Button {
        const char* caption;
        const char* key;
        const char* tip;
    };
    // Positions are fixed: callers and the translations count the buttons from 1.
    static const Button buttons[] = {
        { "New", "tlbNew", "Create a new reservation" },
        { "Copy", nullptr, "Copy an existing reservation" },
        { "Edit", "tlbUpdate", "Edit an existing reservation" },
        { "Delete", "tlbDelete", "Delete a reservation" },
        { "Find", "tlbPlaceHolder", "Refresh the grid" },
        { nullptr, nullptr, nullptr },
        { "Run Sheets", nullptr, "Print run details by driver and date" },
        { "Print Greet Sign", "tlbPrint", "" },
        { "", nullptr, "" },
        { "Dispatch Now", nullptr, "Dispatches a reservation to its assigned driver" },
        { nullptr, nullptr, nullptr },
        { "Settle", nullptr, "Converts a reservation into an invoiceable trip" },
        { "D/L Reserv", nullptr, "Download web reservations" },
        { nullptr, nullptr, nullptr },
        { "Close", nullptr, "Closes the reservations page." },
    };
    // The 15 is the number of rows in the table. A row added, removed or moved also changes the
    // positions that Toolbar1_ButtonClick switches on and the fixed indexes into m_buttons.
    for (int i = 0; i < 15; ++i) {
        const Button& b = buttons[i];
        const int position = i + 1;
        if (!b.caption) {
            Toolbar1->addSeparator();
            // The separator takes a place in the list as a null pointer; without it each later
            // button would slip down by one.
            m_buttons.append(nullptr);
            continue;
        }
        QAction* action = Toolbar1->addAction(QString::fromLatin1(b.caption));
        action->setObjectName(
            b.key ? QString::fromLatin1(b.key) : QStringLiteral("Toolbar1_%1").arg(position));
        action->setToolTip(QString::fromLatin1(b.tip));
        connect(action, &QAction::triggered, this,
            [this, position] { Toolbar1_ButtonClick(position); });
        m_buttons.append(action);
    }
    // Index 8 is position 9, the button without a caption. Hidden instead of left out, it keeps
    // the numbers of the buttons after it.
    m_buttons[8]->setVisible(false);
}

// Sets the opening state of the filters, then lists. The dates must be in their boxes before
// RefreshReservationGrid runs, because it stops at an entry that is no date.
void frmBrowseReservations::Form_Load()
{
    QString today, twoWeeks;
    TodayAndTwoWeeks(today, twoWeeks);
    txtFilterEventDate->setText(NormalizeDate(today));
    txtFilterEventDateTO->setText(NormalizeDate(twoWeeks));

    // Where the import program is not installed, neither its button (position 13, index 12) nor
    // the filter for web reservations is offered.
    if (!QFileInfo::exists(programfolder::Executable(QStringLiteral("inboxer")))) {
        m_buttons[12]->setVisible(false);
        chkShowWebReservations->setVisible(false);
    }

    // The customer-facing texts that FillVehicles puts beside the codes are not used here.
    QComboBox descriptions;
    FillVehicles(cboVehicles, &descriptions);
    cboVehicles->setCurrentIndex(0);
    FillReservationStatuses(cboStatus, QString());
    // With no entry current, currentText() is empty, so the list starts without a status filter.
    cboStatus->setCurrentIndex(-1);
    // The same message goes out as driverPlaceholder in Filters(), which lets the prompt be told
    // from a driver's name.
    cboDrivers->setEditText(MessageText(148));
    cboPassengers->setEditText(QString());
    // Kept equal to the empty box, because SSTab1_Click writes this text back into it at each
    // change of tab.
    strPassengerText.clear();

    RefreshReservationGrid();
    TranslateForm(this, gstrLanguage);
}

// Positions count from 1. The result is null for a separator as well as for a position outside the
// toolbar, so a caller has to test it.
QAction* frmBrowseReservations::ToolbarButton(int position) const
{
    return position >= 1 && position <= m_buttons.size() ? m_buttons[position - 1] : nullptr;
}

// Panels are numbered 1 and 2; another number reads as an empty text here and is ignored by
// setPanelText.
QString frmBrowseReservations::PanelText(int panel) const
{
    return panel == 1 || panel == 2 ? m_panels[panel - 1]->text() : QString();
}

void frmBrowseReservations::setPanelText(int panel, const QString& text)
{
    if (panel == 1 || panel == 2)
        m_panels[panel - 1]->setText(text);
}

// Takes the boxes as they stand, without checking them. The placeholders travel along so that a
// prompt left in a combo box can be told from a choice. The refresh calls this again after it has
// changed the end date, so that its SQL follows the box.
ReservationListFilters frmBrowseReservations::Filters() const
{
    ReservationListFilters f;
    f.showConverted = chkShowConvertedReserv->isChecked();
    f.eventDate = txtFilterEventDate->text();
    f.eventDateTo = txtFilterEventDateTO->text();
    f.reservNo = txtFilterReservNo->text();
    f.relOrdNum = txtFilterRelOrdNum->text();
    f.vehicle = cboVehicles->currentText();
    f.driver = cboDrivers->currentText();
    f.accountId = txtAccountID->text();
    f.showWebOnly = chkShowWebReservations->isChecked();
    f.showCancelled = chkShowCancelled->isChecked();
    f.status = cboStatus->currentText();
    f.passenger = cboPassengers->currentText();
    f.address = txtAddressFilter->text();
    f.vehiclePlaceholder = MessageText(157);
    f.driverPlaceholder = MessageText(148);
    f.passengerPlaceholder = MessageText(287);
    return f;
}

// Checks the dates, pulls the dispatch answers, counts, shortens the range if need be, loads and
// lays out. Success writes the record count to panel 1 and the early returns write their reason
// there, so a caller with a message of its own for that panel has to set it after this call.
void frmBrowseReservations::RefreshReservationGrid()
{
    // Listing without the typed bound would pass for the days the user asked for.
    for (QLineEdit* box : { txtFilterEventDate, txtFilterEventDateTO }) {
        // The first bad entry ends the refresh, and the rows already shown stay. NormaliseDateBox
        // takes the red away again once the box holds a date or is empty.
        if (!IsDateEntry(box->text())) {
            SetBackColor(box, QColor(255, 0, 0));
            setPanelText(1, QStringLiteral("\"%1\" is not a date.").arg(box->text()));
            return;
        }
    }
    try {
        // It ends with the try block, on an early return or an exception too, and so is gone
        // before the catch below shows its message.
        BusyCursor busy;
        // The pull may be limited to start-up: it costs web requests on every refresh.
        if (!option::SuppressRealtimeDispatchGet())
            SyncConfirmationStatuses();
        // The click belonged to the rows about to be replaced; SettleReservation asks for a new
        // one.
        blnRowClicked = false;
        const QString format = CurrentDisplayOptions().appDateFormat;
        const QString database = option::LocationDB(gstrCompanyID);
        m_lastSql = ReservationListSQL(Filters(), format);
        // Counted first: a list longer than one reply ends earlier, or says how to narrow
        // it, and is never asked for whole only to be refused.
        QString narrowed;
        const ListCount count = CountListRows(database, m_lastSql);
        if (!count.answered) {
            // Said as the list's own failure is: the rows shown stay as they were.
            setPanelText(1, OnlineFailureReason());
            return;
        }
        if (!count.fits()) {
            // Kept now, since the box is overwritten further down and the message names both the
            // day asked for and the day reached.
            const QString asked = txtFilterEventDateTO->text();
            // The search for a last day that fits gets its counts from this callback, which counts
            // the same filters with another end date. No value means that the count was not
            // answered, which is not the same as 0 rows. An empty result means that no such day
            // was found.
            const QString last = NarrowedReservationListTo(Filters(), format, ListRowLimit(),
                [&database, &format](const ReservationListFilters& f) -> std::optional<qint64> {
                    const ListCount c = CountListRows(database, ReservationListSQL(f, format));
                    return c.answered ? std::optional<qint64>(c.rows) : std::nullopt;
                });
            if (last.isEmpty()) {
                // Even so the headings are shown, over no rows, so that the earlier list does not
                // stand under filters it was not made with.
                CustomGrid1->setDatabaseID(database);
                CustomGrid1->setSQL(m_lastSql);
                CustomGrid1->InitGrid();
                CustomGrid1->LoadTable(QueryResult::NoRows(), {});
                setPanelText(1, TooManyRowsText(count.rows, QStringLiteral("reservations"),
                                    QStringLiteral("Narrow the dates or the filters.")));
                return;
            }
            // The box is changed along with the SQL: what it says is what is listed, and the next
            // refresh starts from the shorter range.
            txtFilterEventDateTO->setText(last);
            m_lastSql = ReservationListSQL(Filters(), format);
            narrowed = TooManyRowsText(count.rows,
                QStringLiteral("reservations to %1").arg(asked.trimmed().isEmpty() ? QStringLiteral("any day") : asked),
                QStringLiteral("Shown to %1: narrow the filters or move the dates on to see later ones.").arg(last));
        }

        CustomGrid1->setDatabaseID(database);
        CustomGrid1->setSQL(m_lastSql);
        ApplyGridColours(CustomGrid1);
        // Column 2 holds the status text, which picks the colour; DispatchFinished reads its
        // result from the same column.
        CustomGrid1->setStatusColumn(2);
        CustomGrid1->setStatusColours(ReservationStatusColours(gastrStatusTexts, gastrStatusIndex));
        CustomGrid1->InitGrid();
        const bool loaded = CustomGrid1->LoadGrid();
        // The columns are laid out either way: a list the service did not answer still
        // shows its headings whole.
        const QList<int>& widths = ReservationListWidths();
        for (int c = 0; c < widths.size(); ++c)
            CustomGrid1->setColWidth(c, widths[c]);
        // The layout saved by closeEvent goes on top of the standard widths. In the other order
        // the standard widths would wipe out the user's.
        RestoreGridLayout(CustomGrid1, this);
        CustomGrid1->setFontSize(option::FontSize());
        // Done after the font size is set, since the room a heading needs depends on it.
        CustomGrid1->WidenToHeadings();
        if (!loaded) {
            // The reservations shown stay as they were; panel 1 says why.
            setPanelText(1, CustomGrid1->LoadError());
            return;
        }
        // Row 0 holds the headings, and row 1 can be there with a blank number when the list is
        // empty. Compared with a single space, a number such as 1042 sorts above it, while an
        // empty or blank cell does not.
        if (CustomGrid1->Rows() > 1
            && QString::compare(CustomGrid1->TextMatrix(1, 1), QStringLiteral(" ")) > 0)
            for (int c = 4; c <= 9; ++c)
                CustomGrid1->setColAlignment(c, 1);

        // Runs once on each fresh load, because it converts the times in place and would otherwise
        // be given its own results.
        FormatPickupColumn();
        const QString first = CustomGrid1->TextMatrix(1, 1);
        // A shortened range has to be told, so its message takes the place of the record count.
        setPanelText(1, narrowed.isEmpty() ? RecordCountText(CustomGrid1->Rows(), first) : narrowed);
    } catch (const VbError& e) {
        // Errors 3159 and 3167 end the refresh without a word; others are shown. The exception
        // stops here in either case, so callers go on as after a normal return.
        if (e.number() != 3159 && e.number() != 3167)
            MsgBox(e.description(), vbOKOnly);
        return;
    }
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

// Rewrites cells of the loaded rows: the time in column 7 where standard time is set, and Web in
// column 0 for rows with Y in column 13. The stored reservations are not touched.
void frmBrowseReservations::FormatPickupColumn()
{
    Tessalin* grid = CustomGrid1;
    // A blank number in row 1 means an empty list, whose filler row must not be formatted.
    if (grid->Cols() <= 2 || grid->Rows() <= 1 || vb::Trim(grid->TextMatrix(1, 1)).isEmpty())
        return;
    const bool standard = CurrentDisplayOptions().standardTime;
    for (int r = 1; r < grid->Rows(); ++r) {
        if (standard)
            grid->setTextMatrix(r, 7, ConvertDBTimeToStandard(grid->TextMatrix(r, 7), true));
        if (grid->TextMatrix(r, 13) == u"Y")
            grid->setTextMatrix(r, 0, QStringLiteral("Web"));
    }
}

void frmBrowseReservations::cmdGetDriverResponse_Click()
{
    {
        BusyCursor busy;
        // Pulled here at the user's request, even where the option keeps the pull out of the
        // refresh. It has to come first, so that the refresh lists the new statuses.
        SyncConfirmationStatuses();
    }
    RefreshReservationGrid();
}

// ---- Filters and pickers -----------------------------------------------------------------

bool frmBrowseReservations::eventFilter(QObject* watched, QEvent* event)
{
    // Watches without taking anything away: after the extra work for the two date boxes, each
    // event goes on to the base class.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == txtFilterEventDate || box == txtFilterEventDateTO)) {
        // Selecting waits for the next turn of the event loop. Done at once, it would be undone by
        // the mouse click that brought the focus, which places the cursor after this event.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        else if (event->type() == QEvent::FocusOut) {
            if (box == txtFilterEventDate)
                txtFilterEventDate_LostFocus();
            else
                txtFilterEventDateTO_LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// A typed text that is no date stays in the box, marked, instead of vanishing.
void NormaliseDateBox(QLineEdit* box)
{
    QString text = ParseDateInput(box->text());
    if (!IsValidAppDate(text))
        text.clear();
    // Only a text that is not blank and gives no date is marked. An empty box turns white and
    // stays empty, and one of spaces alone is emptied.
    const bool noDate = text.isEmpty() && !vb::Trim(box->text()).isEmpty();
    SetBackColor(box, noDate ? QColor(255, 0, 0) : QColor(255, 255, 255));
    // Skipped when nothing differs, as setText would drop the selection and the undo history even
    // for the same text.
    if (!noDate && text != box->text())
        box->setText(text);
}
} // namespace

void frmBrowseReservations::txtFilterEventDate_LostFocus()
{
    NormaliseDateBox(txtFilterEventDate);
}

void frmBrowseReservations::txtFilterEventDateTO_LostFocus()
{
    NormaliseDateBox(txtFilterEventDateTO);
}

void frmBrowseReservations::cboPassengers_Change()
{
    strPassengerText = cboPassengers->currentText();
}

void frmBrowseReservations::SSTab1_Click()
{
    // Puts back the text cboPassengers_Change kept last, so the passenger filter survives a change
    // of tab.
    cboPassengers->setEditText(strPassengerText);
}

void frmBrowseReservations::cmdAccountID_Click()
{
    // An empty result means that nothing was picked, and the account filter keeps its text.
    if (const QString id = PickAccount(); !id.isEmpty())
        txtAccountID->setText(id);
}

// Closed without a pick, the calendar leaves the filter dates as they were.
void frmBrowseReservations::cmdCalendar_Click()
{
    PickDateInto(txtFilterEventDate);
}

void frmBrowseReservations::cmdCalendarTO_Click()
{
    PickDateInto(txtFilterEventDateTO);
}

void frmBrowseReservations::cmdSelectVendor_Click()
{
    PickVendorInto(QStringLiteral("E"), cboDrivers);
}

// One picker serves two filters: address decides whether the address it found goes into the
// address box or the name into the passenger box. The account box limits the choice, and blanks
// alone count as no account.
void frmBrowseReservations::pickPassenger(bool address)
{
    if (!PickPassenger(vb::Trim(txtAccountID->text()).isEmpty() ? QString() : txtAccountID->text()))
        return;
    if (address) {
        // The picker leaves its results in the globals gstrPassengerInfo and gstrPassengerName. An
        // empty one does not wipe the filter already typed.
        if (!gstrPassengerInfo.isEmpty())
            txtAddressFilter->setText(gstrPassengerInfo);
    } else if (!gstrPassengerName.isEmpty()) {
        cboPassengers->setEditText(gstrPassengerName);
    }
}

void frmBrowseReservations::cmdPassengers_Click()
{
    pickPassenger(false);
}

void frmBrowseReservations::cmdAddress_Click()
{
    pickPassenger(true);
}

void frmBrowseReservations::CustomGrid1_Click()
{
    // SettleReservation demands this flag besides a current row. As each listing clears it, a
    // click counts only for the rows it was made on.
    blnRowClicked = true;
}

void frmBrowseReservations::closeEvent(QCloseEvent* event)
{
    // Saved while the grid still exists, for the RestoreGridLayout of the next window.
    SaveGridLayout(CustomGrid1, this);
    QWidget::closeEvent(event);
}

// ---- Toolbar actions ---------------------------------------------------------------------

int frmBrowseReservations::selectedRow() const
{
    // Gives 0 for the heading row and for the blank row of an empty list, so callers need only
    // test for r above 0.
    const int r = CustomGrid1->Row();
    return r > 0 && !vb::Trim(CustomGrid1->TextMatrix(r, 1)).isEmpty() ? r : 0;
}

// The numbers are the positions set in buildToolbar. 6, 11 and 14 are separators and 9 is hidden,
// so none of them has a case.
void frmBrowseReservations::Toolbar1_ButtonClick(int position)
{
    switch (position) {
    case 1:
        NewReservation();
        RefreshReservationGrid();
        break;
    case 2:
        CopySelectedReservation();
        break;
    case 3:
        CustomGrid1_DblClick();
        break;
    case 4:
        DeleteSelectedReservation();
        break;
    case 5:
        // A click on a toolbar button does not take the focus from a date box, so the check made
        // on leaving the box has not run yet. It is made here, before the list reads the dates.
        txtFilterEventDate_LostFocus();
        txtFilterEventDateTO_LostFocus();
        RefreshReservationGrid();
        break;
    case 7:
        PrintRunSheets();
        break;
    case 8:
        PrintGreetSignForSelected();
        break;
    case 10:
        DispatchSelectedReservation();
        break;
    case 12:
        SettleReservation();
        break;
    case 13:
        DownloadWebReservations();
        break;
    case 15:
        close();
        break;
    default:
        break;
    }
}

void frmBrowseReservations::CustomGrid1_DblClick()
{
    CustomGrid1->setMousePointer(11);
    // The Edit button comes through here as well. On the heading or a blank row nothing opens and
    // nothing is listed again.
    if (selectedRow() > 0) {
        EditSelectedReservation();
        RefreshReservationGrid();
    }
    CustomGrid1->setMousePointer(0);
}

// Callers set lngReserv first; 0 asks for a new reservation. The editor is modal, so this returns
// when it is closed, and a refresh right after the call sees what was saved.
void frmBrowseReservations::openReservationEditor()
{
    // The editor keeps its own hand-over; its command sets it and shows it modally.
    if (HasCommand(QStringLiteral("EditReservation")))
        RunCommand(QStringLiteral("EditReservation"), { lngReserv });
    else
        ShowWindow(QStringLiteral("frmEditReservations"), ShowMode::Modal);
}

void frmBrowseReservations::NewReservation()
{
    lngReserv = 0;
    openReservationEditor();
}

void frmBrowseReservations::EditSelectedReservation()
{
    lngReserv = CellNumber(CustomGrid1->TextMatrix(CustomGrid1->Row(), 1));
    openReservationEditor();
}

void frmBrowseReservations::CopySelectedReservation()
{
    const int r = CustomGrid1->Row();
    if (r <= 0)
        return;
    const QString id = CustomGrid1->TextMatrix(r, 1);
    if (MsgBox(MessageText(10), vbYesNo | vbQuestion, MessageText(11)) != vbYes)
        return;
    // Set before the editor opens and cleared as soon as it closes. Left standing, it would make
    // the next plain edit look like a copy.
    glngCopyReservationID = CellNumber(id);
    EditSelectedReservation();
    glngCopyReservationID = 0;
}

// Builds the row from the grid's cells, not from a fresh read: only what was shown to the user can
// reveal a change made since. It carries the reservation number, the change count and the trip
// number of column 12.
SeenRow frmBrowseReservations::listedRow(int r) const
{
    return ReservationAsListed(CellNumber(CustomGrid1->TextMatrix(r, 1)),
        CustomGrid1->TextMatrix(r, kReservationListCountCol),
        CellNumber(CustomGrid1->TextMatrix(r, 12)));
}

// Replaces the caller's words with a fuller account of the refusal, made from what the row showed.
// It must be called before the grid is refreshed, because afterwards r may be another reservation.
void frmBrowseReservations::TellRefusalAsStored(int r, const QString& done, QString& words)
{
    QStringList listed, captions;
    // Columns 1 to 15 go along with their headings from row 0, in the same order, so that each
    // value can be named by its caption.
    for (int c = 1; c <= 15; ++c) {
        listed << CustomGrid1->TextMatrix(r, c);
        captions << CustomGrid1->TextMatrix(0, c);
    }
    const DisplayOptions display = CurrentDisplayOptions();
    // Without a value there is nothing better to tell, and words stays as the caller set it.
    if (const std::optional<QString> told = ListedReservationRefusal(
            CellNumber(CustomGrid1->TextMatrix(r, 1)), done, listed, captions,
            display.appDateFormat, display.standardTime))
        words = *told;
}

void frmBrowseReservations::DeleteSelectedReservation()
{
    const int r = selectedRow();
    if (r <= 0)
        return;
    if (MsgBox(MessageText(4), vbYesNo | vbQuestion, MessageText(5)) != vbYes)
        return;
    QString words;
    // A row that is still stored, or may be, stays in the list.
    if (const ListedAction done = DeleteReservation(listedRow(r), &words);
        done != ListedAction::Done) {
        // Only a changed row is explained and the list read again. For other failures the words
        // from DeleteReservation are shown as they are, over the same rows.
        if (done == ListedAction::Changed) {
            TellRefusalAsStored(r, QStringLiteral("deleted"), words);
            RefreshReservationGrid();
        }
        // Written after the refresh, which would have overwritten it with the record count.
        setPanelText(1, words);
        MsgBox(words, vbOKOnly | vbExclamation, MessageText(23));
        return;
    }
    setPanelText(1, MessageText(6));
    // The heading counts as a row, so more than 2 means that another reservation remains and this
    // one can be taken out without a request. With exactly 2 it was the last, and a refresh builds
    // the empty list.
    if (CustomGrid1->Rows() > 2)
        CustomGrid1->RemoveItem(r);
    else
        RefreshReservationGrid();
}

// Asks its questions first, then compares the stored row with the listed one, and only then opens
// the trip editor. The time the user took to answer is thus covered by the comparison.
void frmBrowseReservations::SettleReservation()
{
    const int r = selectedRow();
    // A current row alone is not enough: it must have been clicked since the last refresh.
    if (!blnRowClicked || r <= 0) {
        MsgBox(QStringLiteral("Please select the reservation to settle in the list first."),
            vbOKOnly | vbInformation, MessageText(23));
        return;
    }
    // Asked from the row as listed; the trip's save is guarded by that same row, so a trip
    // added for it on another station since is never added twice unasked.
    const SeenRow listed = listedRow(r);
    // An empty trip number (a web reservation the editor never saved) is no trip.
    if (vb::Val(CustomGrid1->TextMatrix(r, 12)) >= 1
        && MsgBox(MessageText(0), vbYesNo | vbQuestion, MessageText(1)) != vbYes)
        return;
    if (HasCancelDate(CustomGrid1->TextMatrix(r, 14))
        && MsgBox(MessageText(2), vbYesNo | vbQuestion, MessageText(3)) != vbYes)
        return;
    // The row as it is now, before any editor opens: changed since it was listed, or not
    // readable, no trip editor opens on it.
    const std::optional<bool> asListed = ReservationStillAsListed(listed);
    // There are three cases: no value when the service did not answer, false when the row changed,
    // true to go on. The first is tested before the value is read, as reading an empty optional is
    // undefined.
    if (!asListed || !*asListed) {
        QString told = asListed
            ? QStringLiteral("Reservation %1 was not settled: it was changed on another station "
                             "since it was listed.")
                  .arg(CellNumber(CustomGrid1->TextMatrix(r, 1)))
            : QStringLiteral("Reservation %1 was not settled, and no trip was opened: %2")
                  .arg(CellNumber(CustomGrid1->TextMatrix(r, 1)))
                  .arg(OnlineFailureReason());
        // Without an answer there is nothing to compare and no newer list to fetch, so the rows
        // stay.
        if (asListed) {
            TellRefusalAsStored(r, QStringLiteral("settled"), told);
            RefreshReservationGrid();
        }
        setPanelText(1, told);
        MsgBox(told, vbOKOnly | vbExclamation, MessageText(23));
        return;
    }
    lngReserv = CellNumber(CustomGrid1->TextMatrix(r, 1));
    gstrTripEditMode = QStringLiteral("R") + QString::number(lngReserv);
    // Handed over for the guard of the trip's save and emptied as soon as the modal editor closes,
    // so that no later trip is held against this reservation.
    gReservationToSettle = listed;
    ShowWindow(QStringLiteral("frmEdit"), ShowMode::Modal);
    gReservationToSettle = SeenRow();
    setPanelText(1, QString());
    RefreshReservationGrid();
}

void frmBrowseReservations::DispatchSelectedReservation()
{
    const int r = selectedRow();
    if (r <= 0)
        return;
    // A trip number of 1 or more means that a trip exists already. Unlike Settle, which asks, this
    // stops with a note in panel 2.
    if (vb::Val(CustomGrid1->TextMatrix(r, 12)) >= 1) {
        setPanelText(2, MessageText(9));
        return;
    }
    if (HasCancelDate(CustomGrid1->TextMatrix(r, 14))
        && MsgBox(MessageText(2), vbYesNo | vbQuestion, MessageText(3)) != vbYes)
        return;
    const SeenRow listed = listedRow(r);
    const qint32 id = CellNumber(CustomGrid1->TextMatrix(r, 1));
    // The driver is read with the row's count: a job settled, answered or changed on another
    // station since it was listed is not sent as listed.
    QueryResult driver;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT DriverID, ")
            + RecordVersionOfSql(QStringLiteral("Reservations"), QStringLiteral("CStr(ID)"))
            + QStringLiteral(" FROM Reservations WHERE ID = ") + QString::number(id),
        driver);
    // A read that got no answer is passed on to the check below, so that it is not reported as a
    // change. Otherwise three things refuse the dispatch: a listed row that is not valid, a
    // reservation no longer there, or a count other than the listed one.
    if (!driver.IsNoAnswer() && (!listed.isValid() || driver.IsNoRows()
            || ReadRecordVersion(driver.Value(1, 2)) != listed.count)) {
        QString told = QStringLiteral("Reservation %1 was not dispatched: it was changed or "
                                      "deleted on another station since it was listed. "
                                      "Read the list again to see it.")
                           .arg(id);
        TellRefusalAsStored(r, QStringLiteral("dispatched"), told);
        RefreshReservationGrid();
        // Dispatch writes to panel 2, which the refresh leaves alone.
        setPanelText(2, told);
        MsgBox(told, vbOKOnly | vbExclamation, MessageText(23));
        return;
    }
    // The DriverID column is looked up as a name here, to get the id that the dispatch program is
    // given.
    const QString vendorId
        = driver.IsNoAnswer() ? QString() : GetVendorIdByName(driver.Value(1, 1));
    // The lookup is a request of its own, and its failure shows in the shared gastrQueryResult.
    // Without the second test, a lookup that failed would be told as a missing driver below.
    if (driver.IsNoAnswer() || gastrQueryResult.IsNoAnswer()) {
        // Not "no driver": the service did not say.
        MsgBox(QStringLiteral("Not dispatched: ") + OnlineFailureReason(), vbOKOnly | vbExclamation,
            MessageText(23));
        return;
    }
    if (vendorId.isEmpty()) {
        MsgBox(QStringLiteral("Not dispatched.  No driver assigned."), vbOKOnly | vbInformation,
            MessageText(23));
        return;
    }
    frmConfirmConverted wait(this);
    wait.Label1->setText(MessageText(7));
    wait.show();
    // Painted at once, because the event loop may get no turn before the notice is closed again.
    wait.repaint();
    const QString program = programfolder::Executable(QStringLiteral("pellmark"));
    // The program can outlast the window. The pointer turns null when the window is destroyed, and
    // the callback then does nothing.
    QPointer<frmBrowseReservations> self(this);
    // The reservation goes as the second argument with a # in front, such as #1042. A true result
    // says only that the program started; DispatchFinished tells how it ended.
    const bool started = launcher::StartWatched(program,
        { vendorId, QStringLiteral("#") + QString::number(id) }, QDir::rootPath(),
        [self, id](int exitStatus) {
            if (self)
                self->DispatchFinished(id, exitStatus);
        });
    wait.close();
    setPanelText(2,
        started ? MessageText(8)
                : QStringLiteral("The dispatch program could not be started: ") + program);
}

void frmBrowseReservations::DispatchFinished(qint32 reservation, int exitStatus)
{
    // As for the import: one request at a time, so the refresh waits for one still open.
    if (httpclient::IsBusy()) {
        // Tries again every 50 milliseconds with the same values. With this window as its context,
        // the retry is dropped if the window is destroyed in between.
        QTimer::singleShot(50, this,
            [this, reservation, exitStatus] { DispatchFinished(reservation, exitStatus); });
        return;
    }
    // Has to come first: the status is read from the grid, which until now shows the one from
    // before the dispatch.
    RefreshReservationGrid();
    // Stays empty when the filters leave the reservation out of the list or it is no longer there.
    QString status;
    for (int r = 1; r < CustomGrid1->Rows(); ++r)
        if (CellNumber(CustomGrid1->TextMatrix(r, 1)) == reservation)
            status = CustomGrid1->TextMatrix(r, 2);
    setPanelText(2, DispatchOutcomeText(reservation, exitStatus, status, Now().time()));
}

void frmBrowseReservations::PrintRunSheets()
{
    gstrReportMode.clear();
    ShowWindow(QStringLiteral("frmPrintRunSheets"), ShowMode::Modal);
}

void frmBrowseReservations::PrintGreetSignForSelected()
{
    strGreetSignReservNo = CustomGrid1->TextMatrix(CustomGrid1->Row(), 1);
    // The sign's window gets its reservation through strGreetSignReservNo; for the heading or a
    // blank row it is not opened.
    if (selectedRow() > 0)
        ShowWindow(QStringLiteral("frmPrintGreetSign"), ShowMode::Modal);
}

void frmBrowseReservations::DownloadWebReservations()
{
    // One import at a time, as m_importAbove and m_importLogStart can describe a single run only.
    if (m_importRunning) {
        setPanelText(1, QStringLiteral("The web reservation import is still running."));
        return;
    }
    // The import numbers its reservations from the counter: those above today's last are
    // the ones it brings in.
    QueryResult last;
    GetOnlineRecords(gstrCompanyID, QStringLiteral("SELECT Max(ID) FROM Reservations"), last);
    // With 1500 as the highest number now, 1501 and up count as brought in. -1 stands for a number
    // that could not be read, and WebImportFinished then looks for none.
    m_importAbove = last.IsNoAnswer() ? -1 : qint32(vb::Val(last.Value(1, 1)));
    // Taken before the program starts, so that the log is later read from this point and shows
    // this run alone.
    m_importLogStart = WebImportLogSize();
    setPanelText(1, MessageText(12));
    const QString program = programfolder::Executable(QStringLiteral("inboxer"));
    QPointer<frmBrowseReservations> self(this);
    // The flag takes the result of the start itself: if that failed it stays false, and the button
    // can be used again.
    m_importRunning = launcher::StartWatched(program, {}, QDir::rootPath(), [self](int exitStatus) {
        if (self)
            self->WebImportFinished(exitStatus);
    });
    if (!m_importRunning)
        setPanelText(
            1, QStringLiteral("The web reservation import could not be started: ") + program);
}

void frmBrowseReservations::WebImportFinished(int exitStatus)
{
    // The end may come while a request of this window waits for its reply, and one request
    // at a time is sent: the refresh waits for it.
    if (httpclient::IsBusy()) {
        QTimer::singleShot(50, this, [this, exitStatus] { WebImportFinished(exitStatus); });
        return;
    }
    // Cleared only once the wait is over. Earlier, a second import could start and overwrite the
    // marks this one still needs.
    m_importRunning = false;
    // The grid must be up to date before GridRowOfReservation searches it, or each new reservation
    // would look as if the filters hid it.
    RefreshReservationGrid();
    WebImportOutcome outcome;
    outcome.exitStatus = exitStatus;
    // Stays false when the highest number was unknown at the start or the read below fails, so
    // that an import whose result is unknown is not told as one that brought nothing.
    outcome.idsRead = false;
    if (m_importAbove >= 0) {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID,
            WebImportedSQL(m_importAbove, CurrentDisplayOptions().appDateFormat), rows);
        outcome.idsRead = !rows.IsNoAnswer();
        if (outcome.idsRead && rows.HasRows())
            for (int r = 1; r <= rows.Rows(); ++r) {
                const qint32 id = qint32(vb::Val(rows.Value(r, 1)));
                outcome.ids << id;
                // A new one the filters leave out is named, or it would seem never to have come.
                if (GridRowOfReservation(id) <= 0)
                    outcome.unlisted << QStringLiteral("%1 (%2)").arg(id).arg(rows.Value(r, 2));
            }
    }
    // This call also fills outcome.problems, so it has to run before the outcome text is made and
    // the problems are tested. The last line of the run serves as its summary.
    const QStringList log = WebImportLogSince(m_importLogStart, &outcome.problems);
    outcome.summary = log.isEmpty() ? QString() : log.last();
    const QString text = WebImportOutcomeText(outcome);
    setPanelText(1, text);
    // The tool tip keeps the outcome readable after another message has taken over the panel.
    m_panels[0]->setToolTip(text);
    // Shown last, as the box holds this method until it is answered; the list and the panel are
    // already up to date by then.
    if (!outcome.problems.isEmpty())
        MsgBox(WebImportProblemsText(outcome.problems, QDir::toNativeSeparators(WebImportLogPath())),
            vbOKOnly | vbExclamation, QStringLiteral("Web Reservations"));
}

// Gives 0 for a reservation that is not in the grid. Row 0 is the heading, so 0 can never be a
// match.
int frmBrowseReservations::GridRowOfReservation(qint32 id) const
{
    if (vb::Trim(CustomGrid1->TextMatrix(1, 1)).isEmpty())
        return 0;
    for (int r = 1; r < CustomGrid1->Rows(); ++r)
        if (CustomGrid1->TextMatrix(r, 1) == QString::number(id))
            return r;
    return 0;
}

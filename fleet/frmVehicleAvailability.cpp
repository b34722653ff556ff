/*
 * Shows one month as a board, a row for each day and a column for each hour, with the bookings of
 * a vehicle type, a driver or both marked, and lets the user pick a time by two clicks. A change
 * of month, year, type or driver clears the marks and paints again from online reads. The first
 * click sets the start and the second the end, with strPickState telling which is next. The pick
 * goes to the caller through the gstrBoard globals: EndClick writes date and times, OK adds type
 * and driver, and cancelling clears them.
 */
#include "frmVehicleAvailability.h"

#include "flexgrid.h"
#include "formcontrols.h"
#include "frmEditReservations.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "symbolfont.h"
#include "translateform.h"
#include "vbruntime.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The marks are cell texts and double as data: StartClick and EndClick compare cells with kBooked,
// so a cell must be tested before another mark goes over it.
const QString kBooked = QStringLiteral("l");
const QString kStartMark = QString(QChar(0xE8));
const QString kPicked = QString(QChar(0xFC));
constexpr quint32 kYellow = 0x00FFFF; // VB colour values are &HBBGGRR
constexpr quint32 kWhite = 0xFFFFFF;
constexpr int kColTwips = 350;
constexpr int kRowTwips = 270;

// Shows a text in a list: its entry when it has one, else (editable lists) as typed.
void ShowInList(QComboBox* list, const QString& text)
{
    // A text without an entry changes nothing in a fixed list; in an editable one it still lands
    // in the edit field.
    const int at = list->findText(text);
    if (at >= 0)
        list->setCurrentIndex(at);
    if (list->isEditable())
        list->setEditText(text);
}

// The month names of the current language from the local translation file; the system
// locale's when the file has none, so the board still has its months.
QStringList MonthNames()
{
    QStringList names = LocalTranslatedTexts(QStringLiteral("MonthNames"));
    // A short list is dropped whole. ChosenMonth takes the position as the month, so with one name
    // missing the later months would be laid out wrongly.
    if (names.size() < 12) {
        names.clear();
        for (int month = 1; month <= 12; ++month)
            names << QLocale::system().standaloneMonthName(month, QLocale::LongFormat);
    }
    return names;
}

QLineEdit* NewShownBox(QWidget* parent, const char* name)
{
    QLineEdit* box = NewBox(parent, name);
    box->setReadOnly(true);
    return box;
}

} // namespace

frmVehicleAvailability::frmVehicleAvailability(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVehicleAvailability"));
    setWindowTitle(QStringLiteral("Vehicle Availability"));

    Combo1 = NewCombo(this, "Combo1", false);
    Combo2 = NewCombo(this, "Combo2", false);
    Combo3 = NewCombo(this, "Combo3", true);
    cboDriver = NewCombo(this, "cboDriver", true);
    MSHFlexGrid1 = new FlexGrid(this);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Cancel"));
    Text1 = NewShownBox(this, "Text1");
    Text2 = NewShownBox(this, "Text2");
    txtTODATE = NewShownBox(this, "txtTODATE");
    Text3 = NewShownBox(this, "Text3");
    lblTimeFrameNEW = NewLabel(this, "lblTimeFrameNEW");
    lblTimeFrameNEW2 = NewLabel(this, "lblTimeFrameNEW2");
    lblSelection = NewLabel(this, "lblSelection");
    cmdOK->setEnabled(false);

    auto* choosers = new QHBoxLayout;
    for (QComboBox* list : { Combo1, Combo2, Combo3, cboDriver }) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        choosers->addWidget(list);
    }
    choosers->addStretch();
    auto* pick = new QGridLayout;
    pick->addWidget(lblTimeFrameNEW, 0, 0);
    pick->addWidget(Text1, 0, 1);
    pick->addWidget(Text2, 0, 2);
    pick->addWidget(lblTimeFrameNEW2, 1, 0);
    pick->addWidget(txtTODATE, 1, 1);
    pick->addWidget(Text3, 1, 2);
    pick->setColumnStretch(1, 2);
    pick->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(choosers);
    outer->addWidget(MSHFlexGrid1, 1);
    outer->addWidget(lblSelection, 0, Qt::AlignHCenter);
    outer->addLayout(pick);
    outer->addLayout(buttons);

    // activated fires for the user's choice only. Code that sets these lists must therefore lay
    // out or paint the board itself, as Form_Load and Form_Activate do.
    connect(Combo1, &QComboBox::activated, this, &frmVehicleAvailability::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &frmVehicleAvailability::Combo2_Click);
    connect(Combo3, &QComboBox::activated, this, &frmVehicleAvailability::Combo3_Click);
    connect(cboDriver, &QComboBox::activated, this, &frmVehicleAvailability::cboDriver_Click);
    connect(MSHFlexGrid1, &GridView::MouseDown, this,
        [this](int, int, float, float) { MSHFlexGrid1_MouseDown(); });
    // The click follows every release, as the grid's Click did, wherever the press was.
    connect(MSHFlexGrid1, &GridView::MouseUp, this, [this](int, int, float, float) {
        // The click has to come first: it uses the pressed cell that MouseUp then forgets.
        MSHFlexGrid1_Click();
        MSHFlexGrid1_MouseUp();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmVehicleAvailability::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmVehicleAvailability::cmdClose_Click);
    Form_Load();
}

// ---- Loading ---------------------------------------------------------------------------------

void frmVehicleAvailability::Form_Load()
{
    ShowInList(cboDriver, MessageText(148));
    ShowInList(Combo3, MessageText(157));

    Combo1->addItems(MonthNames());
    Combo2->addItems(BoardYears(Today().year()));
    ShowInList(Combo2, QString::number(Today().year()));
    FillVehicles(Combo3, nullptr);
    FillEmployeeDrivers(cboDriver);
    // B means that the next press is a start, A that a start is set and the next press is the end.
    strPickState = QStringLiteral("B");

    SetUpGrid();
    // The board opens on this month, which is what a dispatcher looks at first.
    Combo1->setCurrentIndex(std::clamp(Today().month() - 1, 0, std::max(Combo1->count() - 1, 0)));
    LayOutMonth();
    TranslateForm(this, gstrLanguage);
}

void frmVehicleAvailability::SetUpGrid()
{
    FlexGrid* grid = MSHFlexGrid1;
    // Two label columns and 24 hours. Row 0 holds the heading, row 1 the hours, and the days begin
    // in row 2, so day d is in row d + 1.
    grid->setCols(26);
    grid->setFixedCols(2);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setItemDelegate(new SymbolFontDelegate(grid));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setRowHeightAll(kRowTwips);
    for (int col = 0; col < grid->Cols(); ++col) {
        grid->setColWidth(col, kColTwips);
        grid->setColAlignment(col, 4);
    }
    const QStringList heading { "T", "I", "M", "E", "", "O", "F", "", "D", "A", "Y" };
    // On the 12-hour clock the labels read "12", "01" to "11" twice: the row above them says
    // which half is which ("A M" over the morning's first hours, "P M" over the afternoon's)
    // in place of the heading, one letter a cell as the heading is written.
    const bool standardTime = CurrentDisplayOptions().standardTime;
    if (standardTime) {
        // i / 2 picks the half and i % 2 the letter: i = 0 and 1 go to the first two hour columns,
        // i = 2 and 3 to those 12 and 13 after the first.
        const QStringList halves { "A", "M", "P", "M" };
        for (int i = 0; i < 4; ++i)
            grid->setTextMatrix(0, kBoardFirstHourCol + (i / 2) * 12 + i % 2, halves.at(i));
    } else {
        for (int i = 0; i < heading.size(); ++i)
            grid->setTextMatrix(0, 8 + i, heading.at(i));
    }
    if (grid->Rows() < 2)
        grid->setRows(2);
    const QStringList hours = BoardHourLabels(standardTime);
    for (int i = 0; i < hours.size(); ++i)
        grid->setTextMatrix(1, kBoardFirstHourCol + i, hours.at(i));
    // The hour labels read as a heading, as the fixed columns do.
    for (int col = 0; col < grid->Cols(); ++col)
        grid->setCellBackColor(1, col, grid->BackColorFixed());

    // The whole month without scrolling: 26 columns, the heading and 33 rows at most.
    const int width = grid->Cols() * kColTwips / GridView::TwipsPerPixel + 2 * grid->frameWidth();
    // The 33 rows are the hour labels, up to 31 days and the next month's first day, which
    // HighlightDayRow can add: 1 + 31 + 1.
    const int height = grid->horizontalHeader()->sizeHint().height()
        + 33 * kRowTwips / GridView::TwipsPerPixel + 2 * grid->frameWidth();
    grid->setFixedSize(width, height);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void frmVehicleAvailability::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing takes over the caller's choices; a window hidden and shown again
    // keeps what the user chose.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmVehicleAvailability::Form_Activate()
{
    ShowInList(cboDriver, MessageText(148));
    ShowInList(Combo3, MessageText(157));
    Combo1->setCurrentIndex(std::clamp(Today().month() - 1, 0, std::max(Combo1->count() - 1, 0)));
    // A global that holds the placeholder text counts as empty, since an OK without a driver
    // stores just that.
    const bool vehicleGiven
        = !gstrBoardVehicleType.isEmpty() && gstrBoardVehicleType != MessageText(157);
    const bool driverGiven = !gstrBoardDriver.isEmpty() && gstrBoardDriver != MessageText(148);
    if (vehicleGiven)
        ShowInList(Combo3, gstrBoardVehicleType);
    if (driverGiven)
        ShowInList(cboDriver, gstrBoardDriver);
    // Nothing handed over: the first vehicle's month, not an empty board.
    if (!vehicleGiven && !driverGiven && Combo3->count() > 1)
        Combo3->setCurrentIndex(1);
    PaintChoosers();
}

// ---- Choosers -------------------------------------------------------------------------------

int frmVehicleAvailability::ChosenMonth() const
{
    // Position 0 is January. With nothing selected the index is -1, which gives 0 and is lifted to
    // 1, so dates built from it have a valid month.
    return std::clamp(Combo1->currentIndex() + 1, 1, 12);
}

int frmVehicleAvailability::ChosenYear() const
{
    return int(vb::Val(Combo2->currentText()));
}

QString frmVehicleAvailability::ChoiceOf(BoardChooser chooser) const
{
    return chooser == BoardChooser::VehicleType ? Combo3->currentText() : cboDriver->currentText();
}

// Rebuilds the day rows for the chosen month and year, then paints. intMonthDays must be set
// first, as clearing, painting and picking take their last row from it.
void frmVehicleAvailability::LayOutMonth()
{
    FlexGrid* grid = MSHFlexGrid1;
    intMonthDays = DaysInMonth(ChosenMonth(), ChosenYear());
    // Cutting down to 3 rows takes away the old day rows except the first before new ones are
    // added. A month of 30 days then has 32 rows, with day 30 in row 31.
    grid->setRows(3);
    grid->setRows(intMonthDays + 2);
    for (int day = 1; day <= intMonthDays; ++day)
        grid->setTextMatrix(day + 1, 1, vb::Format(day, u"00"));
    // The month's name runs down the first column; rows 11 to 25 exist in every month.
    for (int row = 11; row <= 25; ++row)
        grid->setTextMatrix(row, 0, QString());
    const QString name = Combo1->currentText().toUpper();
    // One letter a row: SEPTEMBER fills rows 11 to 19. The cells are emptied before this, or its
    // tail would stay under a later MAY.
    for (int i = 0; i < name.size() && 11 + i <= 25; ++i)
        grid->setTextMatrix(11 + i, 0, name.mid(i, 1));
    ClearBoardMarks();
    PaintChoosers();
}

void frmVehicleAvailability::Combo1_Click()
{
    LayOutMonth();
}

void frmVehicleAvailability::Combo2_Click()
{
    // The year counts for the rows too: February has 29 days in 2024 and 28 in 2023.
    LayOutMonth();
    ClearBoardMarks();
    PaintChoosers();
}

void frmVehicleAvailability::ChooserChanged()
{
    // Painting only adds marks, so the bookings of the earlier choice have to go first. setRows
    // then drops the extra row for the next month, which ClearBoardMarks does not reach, and OK
    // goes off because the pick's marks are gone.
    ClearBoardMarks();
    MSHFlexGrid1->setRows(DaysInMonth(ChosenMonth(), ChosenYear()) + 2);
    cmdOK->setEnabled(false);
    PaintChoosers();
}

void frmVehicleAvailability::Combo3_Click()
{
    ChooserChanged();
}

void frmVehicleAvailability::cboDriver_Click()
{
    ChooserChanged();
}

// ---- Painting -------------------------------------------------------------------------------

void frmVehicleAvailability::PaintChoosers()
{
    m_bookingsUnread = false;
    // With both chosen the board shows both sets of bookings.
    if (Combo3->currentText() != MessageText(157)) {
        // Tells PaintMonthBookings and the carry-over which chooser to read. The driver's pass
        // adds to this one, since nothing is cleared in between.
        intPaintMode = BoardChooser::VehicleType;
        PaintMonthBookings();
    }
    if (cboDriver->currentText() != MessageText(148)) {
        intPaintMode = BoardChooser::Driver;
        PaintMonthBookings();
    }
    // Told once until the bookings come again: the board repaints on every click.
    if (m_bookingsUnread && !m_unreadTold)
        MsgBox(QStringLiteral("The bookings could not be read: %1. Hours shown free may be booked.")
                   .arg(OnlineFailureReason()),
            vbOKOnly | vbExclamation, MessageText(21));
    m_unreadTold = m_bookingsUnread;
}

void frmVehicleAvailability::ClearBoardMarks()
{
    if (MSHFlexGrid1->Cols() <= 2)
        return;
    // Works on the month's own days and leaves the day labels and the row colours as they are.
    for (int row = 2; row <= intMonthDays + 1; ++row)
        for (int col = kBoardFirstHourCol; col <= kBoardLastHourCol; ++col)
            MSHFlexGrid1->setTextMatrix(row, col, QString());
}

void frmVehicleAvailability::Mark(int row, int fromCol, int toCol, const QString& mark)
{
    // Cells outside the day rows and hours are skipped, as the board ignores them.
    if (row < 2 || row >= MSHFlexGrid1->Rows())
        return;
    // A range that ends before the first hour is empty after this and marks nothing. Inside the
    // range the old mark is replaced, whatever it was.
    fromCol = std::max(fromCol, kBoardFirstHourCol);
    toCol = std::min(toCol, kBoardLastHourCol);
    for (int col = fromCol; col <= toCol; ++col)
        MSHFlexGrid1->setTextMatrix(row, col, mark);
}

template <class Paint> void frmVehicleAvailability::ForEachBooking(const QString& sql, Paint paint)
{
    // Hands the first three columns of each row to paint, which takes them as pickup, dismissal
    // and event date, so the statements must keep that order. A failed read only raises the flag,
    // and the rest of the board is still painted.
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, sql, rows);
    // No rows leave the hours free; no answer (the row limit too) leaves them unknown.
    if (rows.IsNoAnswer())
        m_bookingsUnread = true;
    if (!rows.HasRows())
        return;
    for (int r = 1; r <= rows.Rows(); ++r)
        paint(rows(r, 1), rows(r, 2), rows(r, 3));
}

void frmVehicleAvailability::PaintMonthBookings()
{
    const bool placeholder = intPaintMode == BoardChooser::VehicleType
        ? Combo3->currentText() == MessageText(157)
        : cboDriver->currentText() == MessageText(148);
    if (placeholder)
        return;
    MSHFlexGrid1->setMousePointer(11);
    const QDate first(ChosenYear(), ChosenMonth(), 1);
    const QDate last(ChosenYear(), ChosenMonth(), intMonthDays);
    ForEachBooking(BoardMonthSQL(intPaintMode, ChoiceOf(intPaintMode), first, last),
        [this](const QString& pickup, const QString& dismiss, const QString& eventDate) {
            // Day 15 is in row 16. A job from 22:00 to 03:00 is drawn in two parts, row 16 from
            // its start and row 17 from the first hour; on the month's last day the second part
            // has no row here and is left to PaintDayBookings.
            const int row = EventDay(eventDate) + 1;
            const BookingCells cells = MonthBookingCells(pickup, dismiss);
            if (cells.overnight && row + 1 < MSHFlexGrid1->Rows())
                Mark(row + 1, kBoardFirstHourCol, cells.nextDayEndCol, kBooked);
            Mark(row, cells.startCol, cells.endCol, kBooked);
        });
    PaintCarryOverFromPreviousMonth();
    MSHFlexGrid1->setMousePointer(0);
}

void frmVehicleAvailability::PaintCarryOverFromPreviousMonth()
{
    const QDate previous = QDate(ChosenYear(), ChosenMonth(), 1).addDays(-1);
    ForEachBooking(BoardPreviousDaySQL(intPaintMode, ChoiceOf(intPaintMode), previous, false),
        [this](const QString& pickup, const QString& dismiss, const QString&) {
            // 0 means that the job does not reach into this month; otherwise it fills row 2, the
            // 1st, up to this column.
            const int end = CarryOverEndCol(pickup, dismiss);
            if (end > 0)
                Mark(2, kBoardFirstHourCol, end, kBooked);
        });
}

void frmVehicleAvailability::PaintDayBookings()
{
    // The first day of the next month, for the row HighlightDayRow has just added at the bottom;
    // that row must exist before the call. Two reads for each chooser fill it: the jobs of that
    // day, then those of the day before, where the dismissal alone sets the end.
    const QDate day = QDate(ChosenYear(), ChosenMonth(), 1).addMonths(1);
    const int lastRow = MSHFlexGrid1->Rows() - 1;
    // The row shows what the rest of the board shows: each chooser that is set.
    for (BoardChooser chooser : { BoardChooser::VehicleType, BoardChooser::Driver }) {
        const bool placeholder = chooser == BoardChooser::VehicleType
            ? Combo3->currentText() == MessageText(157)
            : cboDriver->currentText() == MessageText(148);
        if (placeholder)
            continue;
        ForEachBooking(BoardDaySQL(chooser, ChoiceOf(chooser), day),
            [this, lastRow](const QString& pickup, const QString& dismiss, const QString&) {
                const BookingCells cells = NextMonthDayCells(pickup, dismiss);
                Mark(lastRow, cells.startCol, cells.endCol, kBooked);
            });
        ForEachBooking(BoardPreviousDaySQL(chooser, ChoiceOf(chooser), day.addDays(-1), true),
            [this, lastRow](const QString&, const QString& dismiss, const QString&) {
                Mark(lastRow, kBoardFirstHourCol, DismissEndCol(dismiss), kBooked);
            });
    }
}

// Colours the row and the one below it, because a pick may run into the next day. Any mode but
// Highlight means white.
void frmVehicleAvailability::HighlightDayRow(int row, const QString& mode)
{
    FlexGrid* grid = MSHFlexGrid1;
    const quint32 colour = mode == u"Highlight" ? kYellow : kWhite;
    grid->setUpdatesEnabled(false);
    auto colourRow = [grid, colour](int r) {
        if (r < 2 || r >= grid->Rows())
            return false;
        for (int col = kBoardFirstHourCol; col < grid->Cols(); ++col)
            grid->setCellBackColor(r, col, colour);
        return true;
    };
    // In a 30-day month a start on day 30 is row 31, the last of 32, so a row for 01 is added.
    // When the same start is unhighlighted, row 31 is no longer the last and no second row comes.
    if (colourRow(row)) {
        // The month's last day: its night runs into the next month's first day.
        if (row == grid->Rows() - 1) {
            grid->setRows(grid->Rows() + 1);
            grid->setTextMatrix(grid->Rows() - 1, 1, QStringLiteral("01"));
            PaintDayBookings();
        }
        colourRow(row + 1);
    }
    grid->setUpdatesEnabled(true);
}

// ---- The pick -------------------------------------------------------------------------------

void frmVehicleAvailability::MSHFlexGrid1_MouseDown()
{
    FlexGrid* grid = MSHFlexGrid1;
    const int row = grid->MouseRow();
    const int col = grid->MouseCol();
    // Row 0 stands for no press. It is set before the checks, so a press on a label or outside the
    // days leaves the release with nothing to do.
    m_pressRow = 0;
    m_pressCol = -1;
    // Only the hours of the day rows are picked; a start on the next month's first day
    // would have no day of this month to hand over.
    const bool startNext = strPickState != u"A";
    // With 30 days a start may be in rows 2 to 31; an end may also be in row 32 when
    // HighlightDayRow has added it.
    const int lastRow = startNext ? intMonthDays + 1 : grid->Rows() - 1;
    if (row < 2 || row > lastRow || col < kBoardFirstHourCol || col > kBoardLastHourCol)
        return;
    m_pressRow = row;
    m_pressCol = col;

    const bool standardTime = CurrentDisplayOptions().standardTime;
    const QString startMark = BoardStartMark(col, standardTime);
    const QString endMark = BoardEndMark(col, standardTime);
    const QString hourLabel = grid->TextMatrix(1, col);
    const int endHour = BoardEndHour(hourLabel, standardTime);
    // Only provisional: EndClick replaces both with the values of the whole pick.
    gstrBoardAmPmFrom = startMark.trimmed();
    gstrBoardAmPmTo = endMark.trimmed();
    lblSelection->setText(Combo1->currentText() + QLatin1Char(' ') + grid->TextMatrix(row, 1)
        + QStringLiteral(", ") + Combo2->currentText() + QStringLiteral(" | ") + hourLabel
        + QStringLiteral(":00 ") + startMark + QStringLiteral(" -to- ") + vb::Format(endHour, u"00")
        + QStringLiteral(":00") + endMark);
    // Switched at the press, so on release A already means that this press was the start.
    strPickState = startNext ? QStringLiteral("A") : QStringLiteral("B");
}

void frmVehicleAvailability::MSHFlexGrid1_MouseUp()
{
    m_pressRow = 0;
    m_pressCol = -1;
}

void frmVehicleAvailability::MSHFlexGrid1_Click()
{
    // The pressed cell counts, not the one under the release, so dragging does not move the pick.
    if (m_pressRow == 0)
        return;
    if (strPickState == u"A")
        StartClick(m_pressRow, m_pressCol);
    else
        EndClick(m_pressRow, m_pressCol);
}

void frmVehicleAvailability::StartClick(int row, int col)
{
    // Takes away an earlier pick and brings back the bookings it covered; both must be done before
    // the cell is read.
    ClearBoardMarks();
    PaintChoosers();
    // Remembered here because the start mark replaces the cell's text on the next line, and
    // EndClick could no longer see the booking.
    m_startOnBooking = MSHFlexGrid1->TextMatrix(row, col) == kBooked;
    MSHFlexGrid1->setTextMatrix(row, col, kStartMark);
    varStartRow = row;
    varStartCol = col;
    cmdOK->setEnabled(false);
    // Drops the extra row of an earlier pick: HighlightDayRow adds it only when the start is in
    // the last row.
    MSHFlexGrid1->setRows(intMonthDays + 2);

    Text1->setText(BoardDayText(Combo1->currentText(), varStartRow - 1, ChosenYear()));
    txtTODATE->setText(Text1->text());
    Text2->clear();
    Text3->clear();
    strStartAmPm = StartAmPm(col);
    Text2->setText(ConvertDBTimeToStandard(StartTimeOfCol(varStartCol)));
    HighlightDayRow(varStartRow, QStringLiteral("Highlight"));
    lblTimeFrameNEW->setText(QLatin1Char(' ') + MessageText(284) + QStringLiteral(": ")
        + Text1->text() + QStringLiteral(" | ") + Text2->text() + QLatin1Char(' '));
    lblTimeFrameNEW2->setVisible(false);
    SetSummaryCaption();
}

void frmVehicleAvailability::EndClick(int row, int col)
{
    cmdOK->setEnabled(true);
    varEndRow = row;
    intEndCol = col;
    bool overBooking = m_startOnBooking;
    // Looks for bookings before it marks, since the mark replaces them. overBooking begins with
    // what the start cell held and stays true once set.
    const auto pick = [this, &overBooking](int onRow, int fromCol, int toCol) {
        for (int c = std::max(fromCol, kBoardFirstHourCol); c <= std::min(toCol, kBoardLastHourCol); ++c)
            overBooking = overBooking || MSHFlexGrid1->TextMatrix(onRow, c) == kBooked;
        Mark(onRow, fromCol, toCol, kPicked);
    };
    if (varEndRow == varStartRow) {
        pick(varStartRow, varStartCol, intEndCol);
    } else {
        // Any other row ends the pick on the day after the start, at most 24 hours on.
        if (intEndCol >= varStartCol)
            intEndCol = varStartCol - 1;
        // With the start in column 10 and the end clicked in column 12 of another row, the end
        // becomes 9: the pick runs from 10 to the last hour, then from the first hour to 9 on the
        // next row, each hour column once.
        pick(varStartRow, varStartCol, kBoardLastHourCol);
        pick(varStartRow + 1, kBoardFirstHourCol, intEndCol);
        const int startDay = varStartRow - 1;
        if (startDay < intMonthDays) {
            txtTODATE->setText(BoardDayText(Combo1->currentText(), startDay + 1, ChosenYear()));
        } else {
            // The start was the month's last day, so the end is the 1st of the next: after 31
            // December 2024 the year is 2025.
            const int month = ChosenMonth();
            const QString next = month == 12
                ? MessageText(286)
                : QLocale::system().standaloneMonthName(month + 1, QLocale::LongFormat);
            txtTODATE->setText(BoardDayText(next, 1, ChosenYear() + (month == 12 ? 1 : 0)));
        }
    }
    // Taken after intEndCol may have been moved back, so the time shown fits the marks.
    strEndAmPm = EndAmPm(intEndCol);
    Text3->setText(ConvertDBTimeToStandard(EndTimeOfCol(intEndCol)));
    HighlightDayRow(varStartRow, QStringLiteral("Unhighlight"));

    const bool standardTime = CurrentDisplayOptions().standardTime;
    gstrBoardAmPmFrom = strStartAmPm;
    gstrBoardAmPmTo = strEndAmPm;
    // Month, day and year of the start, such as 03/07/2024, with the day from the row's two-digit
    // label. It stays the start's date even when the pick runs past midnight.
    gstrBoardDate = vb::Format(ChosenMonth(), u"00") + QLatin1Char('/')
        + MSHFlexGrid1->TextMatrix(varStartRow, 1) + QLatin1Char('/')
        + Combo2->currentText().trimmed();
    gstrBoardTimeFrom = BoardHandOverTime(Text2->text(), standardTime);
    gstrBoardTimeTo = BoardHandOverTime(Text3->text(), standardTime);

    lblTimeFrameNEW2->setText(QLatin1Char(' ') + MessageText(285) + QStringLiteral(": ")
        + txtTODATE->text() + QStringLiteral(" | ") + Text3->text() + QLatin1Char(' '));
    lblTimeFrameNEW2->setVisible(true);
    // Must come before the message, which quotes this caption. The message only warns: the pick
    // stands and OK stays enabled.
    SetSummaryCaption();
    // The pick's marks cover the booking's: the user is told before taking the time.
    if (overBooking)
        MsgBox(QStringLiteral("The time chosen, %1, overlaps a job already booked for this "
                              "vehicle type or driver.")
                   .arg(lblSelection->text()),
            vbOKOnly | vbExclamation, MessageText(21));
}

void frmVehicleAvailability::SetSummaryCaption()
{
    const QString between = QLatin1Char(' ') + MessageText(171) + QLatin1Char(' ');
    // The end date is written only when it differs from the start's. After the first click Text3
    // is empty, so the caption ends with the joining word.
    if (Text1->text() == txtTODATE->text())
        lblSelection->setText(
            Text1->text() + QStringLiteral(" | ") + Text2->text() + between + Text3->text());
    else
        lblSelection->setText(Text1->text() + QStringLiteral(" | ") + Text2->text() + between
            + txtTODATE->text() + QStringLiteral(" | ") + Text3->text());
}

// ---- OK and Cancel ------------------------------------------------------------------------

void frmVehicleAvailability::cmdOK_Click()
{
    // A vehicle type is required and a driver is not: without one the driver's placeholder text is
    // handed over. Date and times are already in the globals from EndClick.
    const QString vehicleType = vb::LTrim(Combo3->currentText());
    if (vehicleType.isEmpty() || vehicleType == MessageText(157)) {
        SetBackColor(Combo3, QColor(255, 0, 0));
        return;
    }
    gstrBoardVehicleType = Combo3->currentText();
    gstrBoardDriver = cboDriver->currentText();
    SetBackColor(Combo3, QColor(255, 255, 255));
    accept();
}

void frmVehicleAvailability::cmdClose_Click()
{
    reject();
}

void frmVehicleAvailability::reject()
{
    // Qt sends Escape and the window's close button here as well, so leaving without OK hands the
    // caller no type, driver, date or times.
    gstrBoardVehicleType.clear();
    gstrBoardDriver.clear();
    gstrBoardDate.clear();
    gstrBoardTimeFrom.clear();
    gstrBoardTimeTo.clear();
    QDialog::reject();
}

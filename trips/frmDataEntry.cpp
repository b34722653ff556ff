#include "frmDataEntry.h"

#include "listlimit.h"
#include "windowfit.h"

#include "flexgrid.h"
#include "focushooks.h"
#include "formcontrols.h"
#include "frmBrowseReservations.h"
#include "frmCalendar.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modGrid.h"
#include "modInvoices.h"
#include "modMain.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "modTripList.h"
#include "modTripListQuery.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "translateform.h"
#include "tripselection.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr quint32 kHeadingBack = 0x784141; // RGB(65, 65, 120)

// A size setting; its default when it is not above 0.
double Positive(double setting, double fallback)
{
    return setting > 0 ? setting : fallback;
}

} // namespace

frmDataEntry::frmDataEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataEntry"));
    BuildWindow();
    TripListSelection::selectedTripText = [this] {
        const int row = Grid1->Row();
        return row > 0 ? Grid1->TextMatrix(row, 1) : QString();
    };
    Form_Load();
}

frmDataEntry::~frmDataEntry()
{
    TripListSelection::selectedTripText = nullptr;
}

void frmDataEntry::BuildWindow()
{
    setWindowTitle(QStringLiteral("Trips"));
    auto* outer = new QVBoxLayout(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char* caption;
        bool visible;
        int picture;
    } buttons[] = { { "New", true, 57 }, { "Edit", true, 41 }, { "Copy", true, 63 },
        { "     Delete     ", true, 59 }, { "", true, 0 }, { "", false, 0 },
        { "    Find    ", true, 49 }, { "", false, 0 }, { "", false, 0 }, { "", false, 0 },
        { "", false, 0 }, { "", false, 0 }, { "Close", true, 60 } };
    for (int i = 0; i < 13; ++i) {
        QAction* action = Toolbar1->addAction(QString::fromLatin1(buttons[i].caption));
        action->setVisible(buttons[i].visible);
        action->setEnabled(buttons[i].picture != 0);
        action->setProperty("picture", buttons[i].picture);
        connect(action, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i + 1); });
        toolbarButtons << action;
    }
    outer->addWidget(Toolbar1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* filters = new QWidget;
    auto* grid = new QGridLayout(filters);
    auto pair = [&](const char* caption, QWidget* box, QWidget* button, int row, int col) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), filters), row, col * 3);
        grid->addWidget(box, row, col * 3 + 1);
        grid->addWidget(button, row, col * 3 + 2);
    };
    txtFilterDate = NewBox(filters, "txtFilterDate");
    cmdCalendar = NewButton(filters, "cmdCalendar", QStringLiteral("..."));
    txtFilterDateTO = NewBox(filters, "txtFilterDateTO");
    cmdCalendarTO = NewButton(filters, "cmdCalendarTO", QStringLiteral("..."));
    txtFilterAcctID = NewBox(filters, "txtFilterAcctID");
    cmdAccounts = NewButton(filters, "cmdAccounts", QStringLiteral("..."));
    cboFilterDriver = NewCombo(filters, "cboFilterDriver", true);
    cboFilterDriver->setEditText(QStringLiteral("-- Driver --"));
    cmdSelectVendor = NewButton(filters, "cmdSelectVendor", QStringLiteral("..."));
    cboPassengers = NewCombo(filters, "cboPassengers", true);
    cboPassengers->setEditText(QStringLiteral("-- Passenger --"));
    cmdPassenger = NewButton(filters, "cmdPassenger", QStringLiteral("..."));
    for (QWidget* w : std::initializer_list<QWidget*> { cboFilterDriver, cboPassengers })
        w->setMinimumWidth(180);
    // A whole date and an account id fit their boxes; the pickers' buttons stay small.
    const int dateWidth
        = txtFilterDate->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000"));
    for (QLineEdit* box : { txtFilterDate, txtFilterDateTO, txtFilterAcctID })
        box->setMinimumWidth(dateWidth + 12);
    for (QPushButton* button :
        { cmdCalendar, cmdCalendarTO, cmdAccounts, cmdSelectVendor, cmdPassenger })
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pair("Date From:", txtFilterDate, cmdCalendar, 0, 0);
    pair("Date To:", txtFilterDateTO, cmdCalendarTO, 1, 0);
    pair("Account ID: ", txtFilterAcctID, cmdAccounts, 0, 1);
    pair("Driver:", cboFilterDriver, cmdSelectVendor, 0, 2);
    pair("Passenger:", cboPassengers, cmdPassenger, 1, 2);
    grid->setColumnStretch(9, 1);
    SSTab1->addTab(filters, QStringLiteral("Filters"));
    auto* more = new QWidget;
    auto* moreGrid = new QGridLayout(more);
    txtOrderNumberFilter = NewBox(more, "txtOrderNumberFilter");
    txtFilterInvoice = NewBox(more, "txtFilterInvoice");
    moreGrid->addWidget(new QLabel(QStringLiteral("Trip #"), more), 0, 0);
    moreGrid->addWidget(txtOrderNumberFilter, 0, 1);
    moreGrid->addWidget(new QLabel(QStringLiteral("Invoice #"), more), 1, 0);
    moreGrid->addWidget(txtFilterInvoice, 1, 1);
    moreGrid->setColumnStretch(2, 1);
    SSTab1->addTab(more, QStringLiteral("Additional Filters"));

    auto* top = new QHBoxLayout;
    top->addWidget(SSTab1, 1);
    auto* actions = new QVBoxLayout;
    cmdFetch = NewButton(this, "cmdFetch", QStringLiteral("Fetch"));
    cmdAdd = NewButton(this, "cmdAdd", QStringLiteral("Add"));
    actions->addWidget(cmdFetch);
    actions->addWidget(cmdAdd);
    actions->addStretch();
    top->addLayout(actions);
    outer->addLayout(top);

    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setCols(kTripListCols);
    Grid1->installEventFilter(this);
    outer->addWidget(Grid1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setMaximumWidth(200);
    ProgressBar2->setValue(0);
    StatusBar1->addPermanentWidget(ProgressBar2);
    outer->addWidget(StatusBar1);

    connect(cmdFetch, &QPushButton::clicked, this, &frmDataEntry::cmdFetch_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmDataEntry::cmdAdd_Click);
    connect(cmdAccounts, &QPushButton::clicked, this, &frmDataEntry::cmdAccounts_Click);
    connect(cmdCalendar, &QPushButton::clicked, this, &frmDataEntry::cmdCalendar_Click);
    connect(cmdCalendarTO, &QPushButton::clicked, this, &frmDataEntry::cmdCalendarTO_Click);
    connect(cmdSelectVendor, &QPushButton::clicked, this, &frmDataEntry::cmdSelectVendor_Click);
    connect(cmdPassenger, &QPushButton::clicked, this, &frmDataEntry::cmdPassenger_Click);
    connect(txtFilterDate, &QLineEdit::textChanged, this, &frmDataEntry::txtFilterDate_Change);
    connect(txtFilterDateTO, &QLineEdit::textChanged, this, &frmDataEntry::txtFilterDateTO_Change);
    OnFocusOut(txtFilterDate, [this] { txtFilterDate_LostFocus(); });
    OnFocusOut(txtFilterDateTO, [this] { txtFilterDateTO_LostFocus(); });
    connect(
        txtFilterInvoice, &QLineEdit::textChanged, this, &frmDataEntry::txtFilterInvoice_Change);
    connect(Grid1, &GridView::DblClick, this, &frmDataEntry::Grid1_DblClick);
    connect(Grid1, &GridView::MouseUp, this, [this](int button, int shift, float x, float y) {
        SortGridByClickedColumn(Grid1, button, shift, x, y);
    });
}

void frmDataEntry::Form_Load()
{
    ApplyFlexGridColours(Grid1);
    Grid1->setFontSize(Positive(option::FontSize(), 10));
    txtFilterDate->setText(DefaultTripListFrom(
        option::DateShowFrom(), Today(), CurrentDisplayOptions().appDateFormat));
    // The grid colour is kept as a VB colour number.
    // A colour never chosen (an empty box before the options were first shown) is white,
    // not the black that its value 0 would give.
    QString colour = option::GridColour(QString());
    if (vb::Trim(colour).isEmpty())
        colour = QStringLiteral("16777215");
    QPalette palette = Grid1->palette();
    palette.setColor(QPalette::Base, VbColour(quint32(vb::Val(colour)), palette));
    Grid1->setPalette(palette);
    m_rowHeight = int(Positive(option::GridRowHeight(), 300));
    Grid1->setRowHeightAll(m_rowHeight);
    m_opening = true;
    m_narrowedFrom.clear();
    cmdFetch_Click();
    m_opening = false;
    TranslateForm(this, gstrLanguage);
}

void frmDataEntry::LayOutGrid()
{
    Grid1->setCols(kTripListCols);
    const QStringList headings = TripListHeadings();
    for (int c = 0; c < kTripListCols; ++c) {
        Grid1->setTextMatrix(0, c, c == 0 ? QString() : headings[c - 1]);
        Grid1->setCellBackColor(0, c, kHeadingBack);
    }
    Grid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(65, 65, 120); color: white; "
                       "font-weight: bold; border: 1px solid rgb(45, 45, 90); padding: 0 2px; }"));
    const QList<int> widths = TripListWidths(m_rowHeight, gsngGridScale);
    for (int c = 0; c < kTripListCols; ++c)
        Grid1->setColWidth(c, widths[c]);
    RestoreFlexGridLayout(Grid1, this);
    const QList<int> alignments = TripListAlignments();
    for (int c = 0; c < kTripListCols; ++c)
        Grid1->setColAlignment(c, alignments[c]);
}

void frmDataEntry::cmdFetch_Click()
{
    gsngGridScale = float(Positive(option::FontSize(), 10) * 0.05);
    BusyCursor busy;
    // Without an answer the trips shown stay: an empty list must not pass for "no trips".
    const auto keepList = [this](const QString& status) {
        if (!m_listShown) {
            Grid1->setRows(1);
            LayOutGrid();
        }
        if (!status.isEmpty())
            StatusBar1->showMessage(status);
    };

    const QString sql = BuildTripListQuery(m_dateFrom, txtFilterAcctID->text(), m_dateTo,
        txtOrderNumberFilter->text(), txtFilterInvoice->text());
    // Counted first: a range longer than one reply is never asked for whole only to be
    // refused.
    const ListCount count = CountListRows(gstrCompanyID, sql);
    if (!count.answered) {
        keepList(QStringLiteral("The trips could not be read: ") + OnlineFailureReason());
        return;
    }
    if (count.fits())
        GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
    if (!count.fits() || gastrQueryResult.IsRowLimit()) {
        // The opening range of a busy office holds more trips than one list takes: the
        // list opens on the later part that fits, and says so, rather than on nothing.
        if (const QString later = m_opening
                ? NarrowedTripListFrom(m_dateFrom.toInt(), Today(), CurrentDisplayOptions().appDateFormat)
                : QString();
            !later.isEmpty()) {
            if (m_narrowedFrom.isEmpty())
                m_narrowedFrom = txtFilterDate->text();
            txtFilterDate->setText(later);
            cmdFetch_Click();
            return;
        }
        keepList({});
        MsgBox(MessageText(343), vbOKOnly, QStringLiteral("********************"));
        return;
    }
    if (gastrQueryResult.IsNoAnswer()) {
        keepList(QStringLiteral("The trips could not be read: ") + OnlineFailureReason());
        return;
    }

    // The passenger filter asks the data service for each row, which empties the current
    // result: the fill reads its own copy, and puts the list up only when every row was
    // decided.
    if (gastrQueryResult.IsNoRows()) {
        Grid1->setRows(1);
        LayOutGrid();
        m_listShown = true;
        return;
    }
    const QueryResult rows = gastrQueryResult;
    ProgressBar2->setMaximum(rows.Rows());
    StatusBar1->showMessage(MessageText(120));
    const TripListFilters filters { txtOrderNumberFilter->text(), cboFilterDriver->currentText(),
        cboPassengers->currentText(), txtFilterInvoice->text() };
    bool unanswered = false;
    const auto onRelatedReservation = [&unanswered](const QString& passenger, double trip) {
        const bool on = IsPassengerOnRelatedOrders(passenger, trip);
        unanswered = unanswered || gastrQueryResult.IsNoAnswer();
        return on;
    };
    const QString format = CurrentDisplayOptions().appDateFormat;
    std::vector<QStringList> listed;
    listed.reserve(rows.Rows());
    QHash<QString, QString> counts;
    counts.reserve(rows.Rows());
    TripListDateCells dates;
    // The bar moves in steps: each value it shows is painted there and then.
    const int step = std::max(1, rows.Rows() / 50);
    for (int r = 1; r <= rows.Rows(); ++r) {
        QStringList result;
        for (int c = 1; c <= 17; ++c)
            result << rows.Value(r, c);
        counts.insert(rows.Value(r, 1), rows.Value(r, 18));
        const bool passes = TripRowListed(filters, result, onRelatedReservation);
        if (unanswered) {
            ProgressBar2->setValue(0);
            keepList(QStringLiteral("The trips could not be read: ") + OnlineFailureReason());
            return;
        }
        if (passes)
            listed.push_back(TripListCells(result, format, &dates));
        if (r % step == 0)
            ProgressBar2->setValue(r);
    }

    // The rows go in whole, as the grid keeps them: no copy and no signal per cell.
    const bool any = !listed.empty();
    Grid1->gridModel()->setTable(QStringList(kTripListCols), std::move(listed));
    LayOutGrid();
    m_listShown = true;
    m_listedCounts = counts;
    if (any)
        TranslateFlexGridHeaders(this, Grid1, gstrLanguage);
    QString shown = MessageText(13) + u' ' + QString::number(Grid1->Rows() - 1);
    if (m_opening && !m_narrowedFrom.isEmpty())
        shown += QStringLiteral(" - from %1 on: the trips from %2 are more than one list takes. "
                                "Narrow the filters to see earlier trips.")
                     .arg(txtFilterDate->text(), m_narrowedFrom);
    StatusBar1->showMessage(shown);
    ProgressBar2->setValue(0);
}

void frmDataEntry::cmdAdd_Click()
{
    gstrTripEditMode = QStringLiteral("A");
    ShowWindow(QStringLiteral("frmEdit"), ShowMode::Modal);
    cmdFetch_Click();
}

void frmDataEntry::EditSelectedTrip()
{
    if (Grid1->Row() <= 0)
        return;
    const QString trip = Grid1->TextMatrix(Grid1->Row(), 1);
    gstrTripEditMode = QStringLiteral("U");
    ShowWindow(QStringLiteral("frmEdit"), ShowMode::Modal);
    // A save raised the trip's count and may have changed its figures: the list is read
    // again, so that its next action acts on the trip as it now stands, still chosen.
    cmdFetch_Click();
    for (int r = 1; r < Grid1->Rows(); ++r)
        if (Grid1->TextMatrix(r, 1) == trip) {
            Grid1->setRow(r);
            break;
        }
}

void frmDataEntry::Grid1_DblClick()
{
    Grid1->setMousePointer(11);
    EditSelectedTrip();
    Grid1->setMousePointer(0);
}

void frmDataEntry::CopySelectedTrip()
{
    const int row = Grid1->Row();
    const QString trip = row > 0 ? Grid1->TextMatrix(row, 1) : QString();
    if (vb::LTrim(trip).isEmpty())
        return;
    if (MsgBox(QStringLiteral("Are you sure you want to copy this trip?"), vbYesNo | vbQuestion,
            QStringLiteral("Confirm Copy"))
        != vbYes)
        return;
    TripListSelection::dblCopyTripNo = vb::Val(trip);
    Grid1_DblClick();
    // A copy that the editor did not open is no copy of the next opening.
    TripListSelection::dblCopyTripNo = 0;
}

void frmDataEntry::DeleteSelectedTrip()
{
    const int row = Grid1->Row();
    if (row <= 0) {
        MsgBox(MessageText(123), vbOKOnly, MessageText(21));
        return;
    }
    const QString invoice = Grid1->TextMatrix(row, 11);
    if (vb::Val(invoice) != 0) {
        MsgBox(MessageText(121) + u' ' + invoice + MessageText(122), vbOKOnly, MessageText(21));
        return;
    }
    if (MsgBox(MessageText(322), vbYesNo | vbQuestion) != vbYes)
        return;
    const QString trip = Grid1->TextMatrix(row, 1);
    QString words;
    // Guarded by the trip as this list read it: changed since, or not known, it stays listed.
    if (DeleteOrderRecord(TripAsListed(vb::CLng(vb::Val(trip)).value_or(0),
                              m_listedCounts.value(trip)),
            &words)
        != ListedAction::Done) {
        MsgBox(words, vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    if (Grid1->Rows() > 2)
        Grid1->RemoveItem(row);
    else
        cmdFetch_Click();
}

void frmDataEntry::txtFilterDate_Change()
{
    const QString text = txtFilterDate->text();
    m_dateFrom = text.isEmpty() ? QString() : QString::number(DateTextToNumber(text));
}

void frmDataEntry::txtFilterDateTO_Change()
{
    const QString text = txtFilterDateTO->text();
    m_dateTo = text.isEmpty() ? QString() : QString::number(DateTextToNumber(text));
}

void frmDataEntry::txtFilterDate_LostFocus()
{
    txtFilterDate->setText(ParseDateInput(txtFilterDate->text()));
}

void frmDataEntry::txtFilterDateTO_LostFocus()
{
    txtFilterDateTO->setText(ParseDateInput(txtFilterDateTO->text()));
}

void frmDataEntry::cmdCalendar_Click()
{
    // Closed without a pick, the calendar leaves the box as it is. It opens by the box,
    // whole on the box's screen.
    PickDateInto(txtFilterDate);
}

void frmDataEntry::cmdCalendarTO_Click()
{
    PickDateInto(txtFilterDateTO);
}

void frmDataEntry::cmdAccounts_Click()
{
    if (const QString id = PickAccount(); !id.isEmpty())
        txtFilterAcctID->setText(id);
}

void frmDataEntry::cmdSelectVendor_Click()
{
    PickVendorInto(QStringLiteral("E"), cboFilterDriver);
}

void frmDataEntry::cmdPassenger_Click()
{
    const QString account = txtFilterAcctID->text();
    if (PickPassenger(vb::LTrim(account).isEmpty() ? QString() : account)
        && !gstrPassengerName.isEmpty())
        cboPassengers->setEditText(gstrPassengerName);
}

void frmDataEntry::txtFilterInvoice_Change()
{
    if (vb::UCase(txtFilterInvoice->text()) != u"GOSQL")
        return;
    txtFilterInvoice->clear();
    StartSqlTool();
}

void frmDataEntry::Grid1_KeyPress(QChar key)
{
    bool complete = false;
    m_keys = TripListKeyBuffer(m_keys, key, complete);
    if (complete)
        StartSqlTool();
}

void frmDataEntry::StartSqlTool()
{
    const QString program = installation::Setting(QStringLiteral("SqlTool"));
    if (program.isEmpty()) {
        MsgBox(QStringLiteral("The SQL tool is not available: the installation setting SqlTool "
                              "names no program."),
            vbOKOnly | vbInformation, MessageText(21));
        return;
    }
    // The company id is one argument of its own, never part of a command line.
    if (!launcher::Start(program, { option::LocationDB(gstrCompanyID) }))
        MsgBox(QStringLiteral("The SQL tool (%1) is not available: it could not be started.")
                   .arg(program),
            vbOKOnly | vbExclamation, MessageText(21));
}

void frmDataEntry::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        cmdAdd_Click();
        break;
    case 2:
        EditSelectedTrip();
        break;
    case 3:
        CopySelectedTrip();
        break;
    case 4:
        DeleteSelectedTrip();
        break;
    case 7:
        cmdFetch_Click();
        break;
    case 13:
        close();
        break;
    default:
        break;
    }
}

bool frmDataEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid1 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty())
            Grid1_KeyPress(text.front());
    }
    return QWidget::eventFilter(watched, event);
}

void frmDataEntry::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A list of trips wants every row the screen has room for; the area makes it smaller.
    if (!m_sized) {
        m_sized = true;
        FitChildToSize(this, QSize(1280, 800));
    }
}

void frmDataEntry::closeEvent(QCloseEvent* event)
{
    SaveFlexGridLayout(Grid1, this);
    QWidget::closeEvent(event);
}

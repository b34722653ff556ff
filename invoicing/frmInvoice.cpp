/*
 * Lets the user search an account's trips for a period and turn them into an invoice or a
 * statement. The constructor builds the widgets, connects the options and loads the defaults, in
 * that order. A search runs from cmdFetch_Click through the period and account checks to
 * FillInvoiceGrid, which fills the grid, switches the create buttons and, for a run, stages the
 * rows in the local report file. Buttons, toolbar and menu share the same slots; creating goes
 * through RunCreate to a registered command. blnCopyForReport, blnSearchFailed and m_invoicedShown
 * carry state between searches and runs.
 */
#include "frmInvoice.h"

#include "commandregistry.h"
#include "flexgrid.h"
#include "focushooks.h"
#include "formcontrols.h"
#include "frmCalendar.h"
#include "frmSendToPrinter.h"
#include "globals.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modGrid.h"
#include "modInvoiceList.h"
#include "modInvoicesStaging.h"
#include "modInvoicing.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "sqlitedb.h"
#include "translateform.h"
#include "twips.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Column 0 is the grid's own margin and columns 1 to 10 hold data. The heading, width and cell
// lists are read at c - 1, so each needs at least ten entries.
constexpr int kGridCols = 11;
// Room for every column of the grid without scrolling sideways.
constexpr int kPreferredWidth = 1240;
constexpr int kPreferredHeight = 700;

// Hands the widget back with its own type, so it can be created, named and stored in a member in
// one expression.
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

void Tell(const QString& text)
{
    MsgBox(text, vbOKOnly | vbExclamation, MessageText(21));
}

// Nothing above a slot catches: the errors of the runs are shown here.
void RunGuarded(const std::function<void()>& step)
{
    // An error ends the step at the point where it occurred, but the caller carries on after
    // RunGuarded. RunCreate relies on this to set its button again after a failed run.
    try {
        step();
    } catch (const VbError& e) {
        MsgBox(e.displayText(), vbOKOnly | vbCritical, MessageText(21));
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbOKOnly | vbCritical, MessageText(21));
    }
}

} // namespace

// The order matters: Form_Load fills widgets that BuildWindow creates, and it ticks option boxes
// after ConnectOptions has run.
frmInvoice::frmInvoice(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInvoice"));
    setWindowTitle(QStringLiteral("Create Invoices"));
    BuildWindow();
    ConnectOptions();
    Form_Load();
}

void frmInvoice::BuildMenus()
{
    menuBar = Named(new QMenuBar(this), "menuBar");
    mnuForm = Named(menuBar->addMenu(QStringLiteral("&Form")), "mnuForm");
    mnuFormClose = mnuForm->addAction(QStringLiteral("&Close"));
    mnuFormClose->setObjectName(QStringLiteral("mnuFormClose"));
    mnuPrint = Named(menuBar->addMenu(QStringLiteral("&Advanced")), "mnuPrint");
    // Adds to the end of the Advanced menu, so the order of the calls below is the order the user
    // sees.
    const auto item = [this](const char* name, const char* caption) {
        QAction* action = mnuPrint->addAction(QString::fromLatin1(caption));
        action->setObjectName(QLatin1String(name));
        return action;
    };
    mnuPrintInvoice = item("mnuPrintInvoice", "&Create Single Invoice");
    mnuPrintStatement = item("mnuPrintStatement", "&Create Single Statement");
    ProcessAllOpenOrders = item("ProcessAllOpenOrders", "Create Invoices For All Open &Orders");
    PrintStatementAllAccounts
        = item("PrintStatementAllAccounts", "Create Statements for All &Accounts");
    // Has to stand between the items it divides, as the menu fills in call order.
    mnuSeparator = mnuPrint->addSeparator();
    mnuSeparator->setObjectName(QStringLiteral("mnuSeparator"));
    mnuPrintDisplayAcctsOpenOrders
        = item("mnuPrintDisplayAcctsOpenOrders", "Display Accounts with Open Orders");

    // The menu entries lead to the same slots as the buttons, so a change in a slot applies to
    // both ways in.
    connect(mnuFormClose, &QAction::triggered, this, &frmInvoice::cmdClose_Click);
    connect(mnuPrintInvoice, &QAction::triggered, this, &frmInvoice::cmdPrepareInvoice_Click);
    connect(mnuPrintStatement, &QAction::triggered, this, &frmInvoice::cmdPrepareStatement_Click);
    connect(
        ProcessAllOpenOrders, &QAction::triggered, this, &frmInvoice::ProcessAllOpenOrders_Click);
    connect(PrintStatementAllAccounts, &QAction::triggered, this,
        &frmInvoice::PrintStatementAllAccounts_Click);
    connect(mnuPrintDisplayAcctsOpenOrders, &QAction::triggered, this,
        &frmInvoice::mnuPrintDisplayAcctsOpenOrders_Click);
}

// Several steps depend on earlier ones: the menu bar is built before the layout takes it, the
// toolbar list is filled before the enabling methods index it, and the options frame is made
// before the bottom row adds it.
void frmInvoice::BuildWindow()
{
    auto* outer = new QVBoxLayout(this);
    BuildMenus();
    outer->setMenuBar(menuBar);

    Toolbar1 = Named(new QToolBar(this), "Toolbar1");
    const struct {
        const char* caption;
        int picture;
    } buttons[]
        = { { "Find", 49 }, { "CREATE INVOICE", 58 }, { "CREATE STATEMENT", 58 }, { "Close", 60 } };
    for (const auto& b : buttons) {
        QAction* action = Toolbar1->addAction(QString::fromLatin1(b.caption));
        action->setProperty("picture", b.picture);
        // Taken before the action is appended, so numbering starts at 1: the empty list gives 1
        // for Find, and with three actions in it Close gets 4. The lambda copies the number, and
        // Toolbar1_ButtonClick switches on it.
        const int index = int(toolbarButtons.size()) + 1;
        connect(action, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        toolbarButtons << action;
    }
    outer->addWidget(Toolbar1);

    SSTab1 = Named(new QTabWidget(this), "SSTab1");
    auto* tabDefault = new QWidget;
    Frame2 = Named(new QGroupBox(tabDefault), "Frame2");
    Label2 = Named(new QLabel(QStringLiteral("Account ID"), Frame2), "Label2");
    txtAccountID = NewBox(Frame2, "txtAccountID");
    // A line edit has no click signal, so eventFilter watches the box for mouse releases.
    txtAccountID->installEventFilter(this);
    cmdAccount = NewButton(Frame2, "cmdAccount", QStringLiteral("..."));
    cmdAccount->setToolTip(QStringLiteral("Accounts"));
    lblAccount = Named(new QLabel(Frame2), "lblAccount");
    lblAccount->setMinimumWidth(220);
    Label3 = Named(new QLabel(QStringLiteral("Dates"), Frame2), "Label3");
    cmdDateFrom = NewButton(Frame2, "cmdDateFrom", QStringLiteral("..."));
    txtDateFrom = NewBox(Frame2, "txtDateFrom", 10);
    Label4 = Named(new QLabel(QStringLiteral("- To -"), Frame2), "Label4");
    cmdDateTo = NewButton(Frame2, "cmdDateTo", QStringLiteral("..."));
    txtDateTo = NewBox(Frame2, "txtDateTo", 10);
    for (QPushButton* picture : { cmdAccount, cmdDateFrom, cmdDateTo })
        picture->setFixedWidth(32);
    for (QLineEdit* date : { txtDateFrom, txtDateTo })
        date->setFixedWidth(100);
    auto* frame2 = new QHBoxLayout(Frame2);
    for (QWidget* w :
        std::initializer_list<QWidget*> { Label2, txtAccountID, cmdAccount, lblAccount })
        frame2->addWidget(w);
    frame2->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*> {
             Label3, cmdDateFrom, txtDateFrom, Label4, cmdDateTo, txtDateTo })
        frame2->addWidget(w);

    grdInvoice = Named(new FlexGrid(tabDefault), "grdInvoice");
    grdInvoice->setCols(kGridCols);
    cmdFetch = NewButton(tabDefault, "cmdFetch", QStringLiteral("Search"));
    cmdClear = NewButton(tabDefault, "cmdClear", QStringLiteral("Clear Fields"));
    auto* search = new QHBoxLayout;
    search->addWidget(cmdFetch);
    search->addWidget(cmdClear);
    search->addStretch();
    auto* defaultLayout = new QVBoxLayout(tabDefault);
    defaultLayout->addWidget(Frame2);
    defaultLayout->addWidget(grdInvoice, 1);
    defaultLayout->addLayout(search);
    SSTab1->addTab(tabDefault, QStringLiteral("Default"));

    auto* tabInfo = new QWidget;
    Label6 = Named(
        new QLabel(QStringLiteral("Additional Comments to appear on Customer Invoice"), tabInfo),
        "Label6");
    txtAdditionalComments = Named(new QPlainTextEdit(tabInfo), "txtAdditionalComments");
    chkPreviousComments
        = NewCheck(tabInfo, "chkPreviousComments", QStringLiteral("Retrieve last used comment"));
    cmdSaveComment = NewButton(tabInfo, "cmdSaveComment", QStringLiteral("Save Comments"));
    cmdSaveComment->setEnabled(false);
    auto* comments = new QHBoxLayout;
    comments->addWidget(chkPreviousComments);
    comments->addWidget(cmdSaveComment);
    comments->addStretch();
    auto* infoLayout = new QVBoxLayout(tabInfo);
    infoLayout->addWidget(Label6);
    infoLayout->addWidget(txtAdditionalComments, 1);
    infoLayout->addLayout(comments);
    SSTab1->addTab(tabInfo, QStringLiteral("Additional Info"));
    outer->addWidget(SSTab1, 1);

    // Creates Frame3, which is added to the bottom row below.
    BuildOptions();
    Label5 = Named(new QLabel(QStringLiteral("New Invoice #"), this), "Label5");
    txtNewInvoiceNum = NewBox(this, "txtNewInvoiceNum");
    txtNewInvoiceNum->setFixedWidth(100);
    cmdPrepareInvoice = NewButton(this, "cmdPrepareInvoice", QStringLiteral("Create &Invoice"));
    cmdPrepareStatement
        = NewButton(this, "cmdPrepareStatement", QStringLiteral("Create &Statement"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Frame3);
    auto* number = new QVBoxLayout;
    number->addWidget(Label5);
    number->addWidget(txtNewInvoiceNum);
    number->addStretch();
    bottom->addLayout(number);
    for (QPushButton* button : { cmdPrepareInvoice, cmdPrepareStatement })
        bottom->addWidget(button, 0, Qt::AlignTop);
    bottom->addStretch();
    bottom->addWidget(cmdClose, 0, Qt::AlignTop);
    outer->addLayout(bottom);

    // Nothing can be created until a search has found an account.
    SetInvoiceEnabled(false);
    SetStatementEnabled(false);
    SetSingleRunsEnabled(false);

    connect(cmdAccount, &QPushButton::clicked, this, &frmInvoice::cmdAccount_Click);
    connect(cmdDateFrom, &QPushButton::clicked, this, &frmInvoice::cmdDateFrom_Click);
    connect(cmdDateTo, &QPushButton::clicked, this, &frmInvoice::cmdDateTo_Click);
    connect(cmdFetch, &QPushButton::clicked, this, &frmInvoice::cmdFetch_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmInvoice::cmdClear_Click);
    connect(cmdPrepareInvoice, &QPushButton::clicked, this, &frmInvoice::cmdPrepareInvoice_Click);
    connect(
        cmdPrepareStatement, &QPushButton::clicked, this, &frmInvoice::cmdPrepareStatement_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmInvoice::cmdClose_Click);
    connect(grdInvoice, &GridView::MouseUp, this, [this](int button, int shift, float x, float y) {
        SortGridByClickedColumn(grdInvoice, button, shift, x, y);
    });
    // The zero timer selects the text after the mouse event in progress has been handled. The box
    // is also the timer's context object, so the call is dropped if the box is deleted first.
    for (QLineEdit* date : { txtDateFrom, txtDateTo }) {
        // A click into the box would undo the selection made on entering it.
        OnFocusIn(date, [date] { QTimer::singleShot(0, date, [date] { date->selectAll(); }); });
        // A text that is no date stays as typed, marked, for the search to name it.
        OnFocusOut(date, [date] {
            // A date that can be read is rewritten in the parser's form, and a box holding just
            // spaces is emptied. Other text stays, and the box turns red when it does not count as
            // a date entry.
            const QString parsed = ParseDateInput(date->text());
            if (!parsed.isEmpty() || date->text().trimmed().isEmpty())
                date->setText(parsed);
            SetBackColor(date, IsDateEntry(date->text()) ? QColor(255, 255, 255) : QColor(255, 0, 0));
        });
    }
}

// Applies the look, the size, the stored options and the default period, then lays out an empty
// grid.
void frmInvoice::Form_Load()
{
    ApplyFlexGridColours(grdInvoice);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        // Leaves a margin on small screens: with 1024 by 768 available the window becomes 984 by
        // 668, while a large screen gives the preferred 1240 by 700.
        resize(std::min(kPreferredWidth, available.width() - 40),
            std::min(kPreferredHeight, available.height() - 100));
    }
    // The stored options can tick these boxes but do not untick them; an option that is off leaves
    // the box as it was built.
    if (option::SuppressPrint())
        chkSuppressPrint->setChecked(true);
    if (option::Display())
        chkDisplay->setChecked(true);
    QString from, to;
    PreviousMonthRange(from, to);
    txtDateFrom->setText(NormalizeDate(from));
    txtDateTo->setText(NormalizeDate(to));
    cmdClear_Click();
    TranslateForm(this, gstrLanguage);
}

// The event type is tested before the cast, because only then is the event known to be a mouse
// event. The release is passed on, so the box still places its cursor.
bool frmInvoice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtAccountID && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        txtAccountID_Click();
    return QWidget::eventFilter(watched, event);
}

void frmInvoice::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // In the main window the window takes no more room than its area offers.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The flag is set only once the window has been fitted inside an MDI area. A first show
    // elsewhere therefore leaves the fitting for later, and showing the window again does not undo
    // a size the user chose.
    if (m_fitted || !frame || !frame->mdiArea())
        return;
    m_fitted = true;
    const QSize room = frame->mdiArea()->viewport()->size();
    // Width and height are limited separately: an area of 1000 by 800 gives 1000 by 700.
    frame->resize(
        std::min(kPreferredWidth, room.width()), std::min(kPreferredHeight, room.height()));
}

// Reached where no child widget took the press, so a right click on free space opens the Form
// menu.
void frmInvoice::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        mnuForm->popup(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

// Keeps the button and its toolbar twin in the same state. The list counts from 0, so entry 1 is
// the action that Toolbar1_ButtonClick knows as 2.
void frmInvoice::SetInvoiceEnabled(bool enabled)
{
    cmdPrepareInvoice->setEnabled(enabled);
    toolbarButtons[1]->setEnabled(enabled);
}

// Entry 2 of the list is the toolbar action numbered 3.
void frmInvoice::SetStatementEnabled(bool enabled)
{
    cmdPrepareStatement->setEnabled(enabled);
    toolbarButtons[2]->setEnabled(enabled);
}

// These menu entries follow whether the search found the account, not whether it has trips;
// cmdFetch_Click switches them.
void frmInvoice::SetSingleRunsEnabled(bool enabled)
{
    mnuPrintInvoice->setEnabled(enabled);
    mnuPrintStatement->setEnabled(enabled);
}

// A click into the box starts a new choice of account. The grid may still show the previous
// account's trips, so both create buttons stay off until the next search.
void frmInvoice::txtAccountID_Click()
{
    txtAccountID->clear();
    lblAccount->clear();
    SetInvoiceEnabled(false);
    SetStatementEnabled(false);
}

void frmInvoice::cmdAccount_Click()
{
    // The picker is loaded and placed before PickAccount uses it; if it cannot be loaded, the
    // placing is skipped.
    if (QWidget* picker = LoadWindow(QStringLiteral("frmAccounts")))
        PlacePickerBy(picker, txtAccountID); // as the calendar
    // Closed without a pick, the box keeps what it had.
    if (const QString id = PickAccount(); !id.isEmpty())
        txtAccountID->setText(id);
    QString name;
    AccountExists(txtAccountID->text(), name, false);
    lblAccount->setText(name);
    // The listed trips may belong to the account chosen before, so an invoice needs a new search
    // first.
    SetInvoiceEnabled(false);
}

void frmInvoice::cmdDateFrom_Click()
{
    PickDateInto(txtDateFrom);
}

void frmInvoice::cmdDateTo_Click()
{
    PickDateInto(txtDateTo);
}

// Empties the grid and switches the create buttons off, but leaves the account and the period
// alone. That is why cmdFetch_Click can call it at the start of a search.
void frmInvoice::cmdClear_Click()
{
    // The grid keeps its headings, so an empty list still says what it would show.
    LayOutGrid(int(option::GridRowHeight()));
    // The invoiced trips are gone from the grid. Left set, this flag would make RunCreate keep
    // Create Invoice off after later runs.
    m_invoicedShown = false;
    SetInvoiceEnabled(false);
    SetStatementEnabled(false);
}

bool frmInvoice::PeriodIsDates()
{
    // The To box is not checked when the From box fails, so the user gets one complaint at a time.
    return CheckDateBox(txtDateFrom, QStringLiteral("The From date"))
        && CheckDateBox(txtDateTo, QStringLiteral("The To date"));
}

void frmInvoice::cmdFetch_Click()
{
    // Reset before anything can fail, so that the flag describes this search and not an earlier
    // one.
    blnSearchFailed = false;
    cmdClear_Click();
    // A period that is no period finds nothing it should: nothing is searched.
    if (!PeriodIsDates()) {
        blnSearchFailed = true;
        return;
    }
    QString name;
    const bool found = AccountExists(txtAccountID->text(), name, false);
    // Read directly after the account lookup, because the status belongs to the last online call
    // and a later query would replace it.
    const bool answered = LastOnlineStatus() == OnlineStatus::Done;
    if (found) {
        SetSingleRunsEnabled(true);
        cmdPrepareStatement->setEnabled(true);
        lblAccount->setText(name);
        lblAccount->setToolTip(QString());
        SetBackColor(txtAccountID, QColor(255, 255, 255));
        // Settles both create buttons by the trips found, so it has to follow the general enabling
        // above.
        FillInvoiceGrid();
    } else {
        SetInvoiceEnabled(false);
        SetSingleRunsEnabled(false);
        // Without an answer the account may well exist; the label says what happened.
        lblAccount->setText(
            answered ? MessageText(137) : QStringLiteral("The data service did not answer."));
        lblAccount->setToolTip(answered ? QString() : OnlineFailureReason());
        SetBackColor(txtAccountID, QColor(255, 0, 0));
        // An answer that the account does not exist counts as a completed search; a missing answer
        // counts as a failed one.
        blnSearchFailed = !answered;
    }
    // LayOutGrid has written the headings anew, so they have to be translated again after each
    // search.
    TranslateFlexGridHeaders(this, grdInvoice, gstrLanguage);
}

// Resets the grid to its heading row and sets sizes, headings, widths and alignment. Rows shown
// before are lost, so callers fill the grid afterwards.
void frmInvoice::LayOutGrid(int rowHeight)
{
    // A height of 0 would hide every row.
    if (rowHeight <= 0)
        rowHeight = 300;
    // A font size of 0 would make every column 0 wide, hiding it.
    double fontSize = option::FontSize();
    if (fontSize <= 0)
        fontSize = 10;
    // A font size of 10 gives a scale of 0.5, and a size of 12 gives 0.6. The column widths are
    // worked out from this scale and the row height.
    gsngGridScale = float(fontSize * 0.05);
    // One row remains, the heading row 0.
    grdInvoice->setRows(1);
    grdInvoice->setCols(kGridCols);
    grdInvoice->setRowHeightAll(rowHeight);
    grdInvoice->setFontSize(fontSize);
    const QStringList headings = InvoiceGridHeadings();
    // Column 1 takes the first heading and column 10 the tenth.
    for (int c = 1; c < kGridCols; ++c)
        grdInvoice->setTextMatrix(0, c, headings[c - 1]);
    const QList<int> widths = InvoiceGridWidths(rowHeight, gsngGridScale);
    grdInvoice->setColWidth(0, 500);
    for (int c = 1; c < kGridCols; ++c)
        grdInvoice->setColWidth(c, widths[c - 1]);
    for (int c : { 1, 2, 3, 8, 10 })
        grdInvoice->setColAlignment(c, 4); // centre, centre
    for (int c : { 4, 5 })
        grdInvoice->setColAlignment(c, 1); // left, centre
    grdInvoice->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(65, 65, 120); color: white; "
                       "font-weight: bold; border: 1px solid rgb(45, 45, 90); padding: 0 2px; }"));
}

void frmInvoice::FillInvoiceGrid()
{
    grdInvoice->setMousePointer(11);
    const int rowHeight = int(option::GridRowHeight());
    GetOnlineRecords(gstrCompanyID,
        PrepareInvoiceOrders(0, txtAccountID->text(), txtDateFrom->text(), txtDateTo->text(),
            QStringLiteral("Printed"), QStringLiteral("Invoice")),
        gastrQueryResult);
    // Has to be read before another online call changes it; StageForReport makes one further down.
    const bool answered = LastOnlineStatus() == OnlineStatus::Done;
    // Works on a copy, so a later query that reuses the global result cannot change these trips
    // halfway through.
    const QueryResult trips = gastrQueryResult;
    LayOutGrid(rowHeight);

    if (trips.IsRowLimit() || !answered) {
        // An incomplete list must not become a document: nothing is staged or created.
        SetInvoiceEnabled(false);
        SetStatementEnabled(false);
        blnSearchFailed = true;
        Tell(trips.IsRowLimit()
                ? MessageText(343)
                : QStringLiteral("The trips could not be read: ") + OnlineFailureReason());
    } else {
        // The rows are taken in turn, so the last one settles the tick. A 0 or an unreadable value
        // clears it, Simulate Only keeps it off whatever the rows say, and an empty result leaves
        // it as it was.
        for (int k = 1; !trips.IsNoRows() && k <= trips.Rows(); ++k)
            chkAutoEmailInvoice->setChecked(!chkSimulateOnly->isChecked()
                && vb::CInt(vb::Val(trips.Value(k, 11))).value_or(0) != 0);
        // Has to come before StageForReport, which takes the number of trips it waits for from the
        // filled grid.
        ShowTripRows(trips);
        // A statement can be made for a period without open trips.
        SetInvoiceEnabled(!trips.IsNoRows());
        SetStatementEnabled(true);
        // A plain search stops at the first condition and stages nothing. For a run, trips that
        // could not be staged block both documents, even though the grid shows them.
        if (blnCopyForReport && !StageForReport(trips)) {
            blnSearchFailed = true;
            SetInvoiceEnabled(false);
            SetStatementEnabled(false);
        }
    }
    // The request holds for one search; without the reset, the next plain search would stage its
    // rows as well.
    blnCopyForReport = false;
    grdInvoice->setMousePointer(0);
}

void frmInvoice::ShowTripRows(const QueryResult& trips)
{
    const DisplayOptions display = CurrentDisplayOptions();
    // Drops the rows of the previous list and keeps the headings.
    grdInvoice->setRows(1);
    // Result row k goes to grid row k because both count data from 1. Three trips leave the grid
    // with four rows, the heading included.
    for (int k = 1; !trips.IsNoRows() && k <= trips.Rows(); ++k) {
        grdInvoice->setRows(k + 1);
        const QStringList cells
            = InvoiceGridCells(trips, k, display.appDateFormat, display.standardTime);
        for (int c = 1; c < kGridCols; ++c)
            grdInvoice->setTextMatrix(k, c, cells[c - 1]);
    }
    // Measures the texts just written, so it has to follow the loop.
    FitShortColumns();
}

void frmInvoice::ShowDocumentTrips(const QueryResult& trips, bool invoiced)
{
    // Without an answer the present list stays, rather than giving way to an empty one.
    if (trips.IsNoAnswer())
        return;
    LayOutGrid(int(option::GridRowHeight()));
    ShowTripRows(trips);
    TranslateFlexGridHeaders(this, grdInvoice, gstrLanguage);
    m_invoicedShown = invoiced;
    // RunCreate sets the button once more when its command returns; the flag above is what keeps
    // it off then.
    if (invoiced)
        SetInvoiceEnabled(false);
}

void frmInvoice::FitShortColumns()
{
    // Dates, times and amounts are never cut; the places may be, they can be long.
    QFont bold = grdInvoice->horizontalHeader()->font();
    bold.setBold(true);
    // The headings are drawn bold and therefore need wider measurements than the cells.
    const QFontMetrics metrics(grdInvoice->font()), heading(bold);
    for (int c = 1; c < kGridCols; ++c) {
        if (c == 4 || c == 5)
            continue;
        int widest = heading.horizontalAdvance(grdInvoice->TextMatrix(0, c));
        for (int r = 1; r < grdInvoice->Rows(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(grdInvoice->TextMatrix(r, c)));
        // Text is measured in pixels but column widths are kept in twips. A widest text of 80
        // pixels plus 12 for padding needs 92 times kTwipsPerPixel.
        const int needed = (widest + 12) * kTwipsPerPixel;
        // Columns are widened but not narrowed, so the widths from LayOutGrid act as minimums.
        if (grdInvoice->ColWidth(c) < needed)
            grdInvoice->setColWidth(c, needed);
    }
}

// Puts the trips and then the account into the local report file, and returns true once nothing
// has failed. A false result has already been explained to the user, so the caller just blocks the
// documents.
bool frmInvoice::StageForReport(const QueryResult& trips)
{
    const auto fail = [](const QString& why) {
        Tell(QStringLiteral("The trips could not be copied for the document: ") + why);
        return false;
    };
    // The pointer is tested first, because the database may not have been created at all.
    if (!gdbInvoice || !gdbInvoice->isOpen())
        return fail(QStringLiteral("the local report file is not open."));
    try {
        SqliteDb& db = *gdbInvoice;
        // The mirror keeps the old rows for an empty result: an earlier run's trips would
        // show on this document.
        if (trips.IsNoRows()) {
            ClearInvoiceRows(db);
        } else {
            MirrorInvoiceRows(trips, db);
        }
        QueryResult account;
        GetAccount(account, txtAccountID->text());
        // An account list cut off at the row limit is refused like a missing answer, since the
        // document would rest on incomplete data.
        if (LastOnlineStatus() != OnlineStatus::Done || account.IsRowLimit())
            return fail(OnlineFailureReason());
        MirrorAccountRows(account, db);
        // Leaves out the heading row: a grid of six rows means five trips to wait for.
        const int expected = grdInvoice->Rows() - 1;
        if (!grdInvoice->TextMatrix(1, 1).isEmpty() && expected > 0
            && !WaitForStagedRows(db, expected))
            return fail(QStringLiteral("the local report file did not take them in time."));
    } catch (const VbError& e) {
        return fail(e.displayText());
    }
    return true;
}

void frmInvoice::cmdPrepareInvoice_Click()
{
    RunCreate(QStringLiteral("I"));
}

void frmInvoice::cmdPrepareStatement_Click()
{
    RunCreate(QStringLiteral("S"));
}

// Common path of both kinds: "I" makes an invoice, and any other value is treated as a statement.
void frmInvoice::RunCreate(const QString& kind)
{
    const bool invoice = kind == u"I";
    const auto enable = [&](bool on) { invoice ? SetInvoiceEnabled(on) : SetStatementEnabled(on); };
    // Switched off for the length of the run, so a second click cannot start the same document
    // again.
    enable(false);
    // A statement gets no new invoice number, so an earlier one must not stay on display beside
    // it.
    if (!invoice)
        txtNewInvoiceNum->clear();
    RunGuarded([&] {
        // A batch prepares the labels once, before its loop.
        QString error;
        // In group mode the first test fails and the labels are not prepared again. Otherwise a
        // failed preparation is reported and the command is not run.
        if (gstrGroupMode != u"Group"
            && !PrepareReportLabels(gstrLanguage,
                invoice ? QStringLiteral("RPT_Invoice") : QStringLiteral("RPT_Statement"), &error))
            Tell(error);
        else
            RunCommand(QStringLiteral("CreateInvoiceOrStatement"), { kind });
    });
    // Decided after the run, because the run's own search may have changed the flags. An invoice
    // whose trips are now on display leaves its button off, a failed search leaves either button
    // off, and otherwise the button comes back, even after an error that RunGuarded has shown.
    enable(!blnSearchFailed && !(invoice && m_invoicedShown));
}

void frmInvoice::cmdClose_Click()
{
    close();
}

void frmInvoice::Toolbar1_ButtonClick(int index)
{
    // The numbers are those given out in BuildWindow, so reordering the toolbar there means
    // changing the cases here.
    switch (index) {
    case 1:
        cmdFetch_Click();
        break;
    case 2:
        cmdPrepareInvoice_Click();
        break;
    case 3:
        cmdPrepareStatement_Click();
        break;
    case 4:
        cmdClose_Click();
        break;
    default:
        break;
    }
}

void frmInvoice::ProcessAllOpenOrders_Click()
{
    // The batch is called by its registered name and gets no arguments. An error inside it is
    // shown, and the window stays open.
    RunGuarded([] { RunCommand(QStringLiteral("ProcessAllOpenOrders_Click")); });
}

void frmInvoice::PrintStatementAllAccounts_Click()
{
    RunGuarded([] { RunCommand(QStringLiteral("PrintStatementAllAccounts_Click")); });
}

void frmInvoice::mnuPrintDisplayAcctsOpenOrders_Click()
{
    // Goes through the registry like the two batches above, so the name has to match the
    // registered one exactly.
    RunGuarded([] { RunCommand(QStringLiteral("mnuPrintDisplayAcctsOpenOrders_Click")); });
}

/*
 * Shows the customer accounts in a filtered grid, from which they are added, edited, deleted, made
 * inactive, printed or exported, or one is picked for another window. Each showing runs
 * Form_Activate, which fetches the rows and then lays out the window around the grid's column
 * widths. Query results pass through the shared gastrQueryResult, which the next query overwrites,
 * and the editor and the picking window are served through globals such as gstrAccountID. Each row
 * carries a hidden change count, which goes along when the row is deleted or switched between
 * active and inactive.
 */
#include "frmAccounts.h"

#include "ReportViewer.h"
#include "ShowCrystalReport.h"
#include "columnfit.h"
#include "flexgrid.h"
#include "frmAddAccount.h"
#include "globals.h"
#include "modAccounts.h"
#include "modGrid.h"
#include "modInvoicesStaging.h"
#include "modMain.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "recordversion.h"
#include "referreddelete.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "translateform.h"
#include "twips.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// "EDIT" makes a double-click open the editor; with another value the double-click picks the
// account and closes the list. Cleared whenever the list closes, so the mode does not carry over
// to the next opening.
QString gstrEditMode;
// The account last picked or opened for editing. It is left alone on closing, as the list deletes
// itself then and the choice must outlast it.
QString gstrAccountID;

namespace {

// The shown columns, with the blank marker column 0 counted in: marker, ID, two names and the
// active flag.
constexpr int kCols = 5;
// After the shown columns: the row's change count, not shown, which guards the actions on it.
constexpr int kAccountCountColumn = kCols;
// The heading cells: RGB(65, 65, 120) as a VB colour value.
constexpr quint32 kHeadingBack = 0x784141;

// The font-size setting; a setting that reads as no size keeps the grid at the default,
// since a scale of 0 would hide every column.
double FontSizeSetting()
{
    const double size = option::FontSize();
    return size > 0 ? size : 10.0;
}

// The "Buttons" tag is what placeBody looks for when it stacks the column beside the grid; an
// untagged button is left where it is unless placeBody names it, as it does cmdPrint2.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, bool tagged)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    if (tagged)
        button->setProperty("tag", QStringLiteral("Buttons"));
    return button;
}

QLineEdit* Box(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Cuts the fraction off rather than rounding it.
int Px(double twips)
{
    return int(twips / kTwipsPerPixel);
}

} // namespace

// Builds the list's query; cmdFetch_Click reads the result by position, so the column order
// counts: 1 to 4 are the named columns and 5 is the change count. The condition on AccountID is
// always there, so each filter can simply add its AND. Filters match from the start of the value:
// "Sm" becomes LIKE 'Sm%'.
QString AccountListSQL(const AccountListFilters& filters)
{
    QString sql = QStringLiteral("SELECT AccountID, FirstName, LastName, ActiveYN, ")
        + RecordVersionJoinedSql() + QStringLiteral(" FROM Accounts")
        + RecordVersionJoinSql(QStringLiteral("Accounts"), QStringLiteral("Accounts.AccountID"))
        + QStringLiteral("WHERE AccountID > ''");
    if (!filters.accountId.isEmpty())
        sql += QStringLiteral(" AND AccountID LIKE ") + SqlText(filters.accountId + u'%');
    if (!filters.firstName.isEmpty())
        sql += QStringLiteral(" AND FirstName LIKE ") + SqlText(filters.firstName + u'%');
    if (!filters.lastName.isEmpty())
        sql += QStringLiteral(" AND LastName LIKE ") + SqlText(filters.lastName + u'%');
    if (!filters.showInactive)
        sql += QStringLiteral(" AND ActiveYN <> 'N'");
    return sql + QStringLiteral(" ORDER BY FirstName, LastName");
}

// Checks a fetched row once more against the same filters, ignoring case. The text test is looser
// than the query's: "mit" passes "Smith" here, but the query fetches only names beginning with it.
bool AccountRowListed(const AccountListFilters& filters, const QString& accountId,
    const QString& firstName, const QString& lastName, const QString& activeYN)
{
    const auto misses = [](const QString& value, const QString& filter) {
        return !filter.isEmpty() && !value.contains(filter, Qt::CaseInsensitive);
    };
    if (misses(accountId, filters.accountId) || misses(firstName, filters.firstName)
        || misses(lastName, filters.lastName))
        return false;
    // Stricter than the query, which drops only 'N': a row with an empty flag is fetched, but
    // listed only when inactive accounts are shown.
    return filters.showInactive || activeYN == QLatin1String("Y");
}

// Widths in twips for columns 1 to 4, growing with row height and font size. A row height of 300
// and a scale of 0.5 give 2100, 3450, 3450 and 1050.
QList<int> AccountGridWidths(int rowHeight, float gridScale)
{
    QList<int> widths;
    for (const int factor : { 14, 23, 23, 7 }) {
        // Single arithmetic, as the setting's scale is a single.
        const float twips = float(rowHeight) * gridScale * float(factor);
        // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        widths.append(int(vb::RoundHalfEven(double(twips))));
    }
    return widths;
}

// Takes no filters: the report covers every account, inactive ones too, whatever the list shows.
QString AccountsReportSQL()
{
    return QStringLiteral("SELECT * FROM Accounts ORDER BY FirstName, LastName");
}

frmAccounts::frmAccounts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAccounts"));
    setWindowTitle(QStringLiteral("Customers"));
    // Closing deletes the list, so whoever opened it must take the choice from gstrAccountID, not
    // from the window.
    setAttribute(Qt::WA_DeleteOnClose);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));

    auto* filters = new QWidget(m_body);
    filters->setObjectName(QStringLiteral("frameFilters"));
    auto* grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    txtAccountIDFilter = Box(filters, "txtAccountIDFilter");
    txtFirstNameFilter = Box(filters, "txtFirstNameFilter");
    txtLastNameFilter = Box(filters, "txtLastNameFilter");
    cboPassengers = new QComboBox(filters);
    cboPassengers->setObjectName(QStringLiteral("cboPassengers"));
    cboPassengers->setEditable(true);
    cboPassengers->setMinimumWidth(180);
    cmdPassenger = new QToolButton(filters);
    cmdPassenger->setObjectName(QStringLiteral("cmdPassenger"));
    cmdPassenger->setText(QStringLiteral("..."));
    const char* labelNames[] = { "Label1", "Label2", "Label3", "Label4" };
    const QString captions[] = { QStringLiteral("AccountID"), QStringLiteral("Account Name 1"),
        QStringLiteral("Account Name 2"), QStringLiteral("Passenger") };
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(captions[i], filters);
        label->setObjectName(QLatin1String(labelNames[i]));
        grid->addWidget(label, 0, i);
    }
    grid->addWidget(txtAccountIDFilter, 1, 0);
    grid->addWidget(txtFirstNameFilter, 1, 1);
    grid->addWidget(txtLastNameFilter, 1, 2);
    auto* passenger = new QHBoxLayout;
    passenger->addWidget(cboPassengers);
    passenger->addWidget(cmdPassenger);
    grid->addLayout(passenger, 1, 3);
    filters->move(8, 8);
    // No layout manages the body, so the filter row gets its size by hand; the message and the
    // grid below are placed from its bottom edge.
    filters->resize(filters->sizeHint());

    lblMessage = new QLabel(m_body);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setStyleSheet(QStringLiteral("color: red;"));
    lblMessage->move(8, filters->geometry().bottom() + 4);
    lblMessage->hide();

    grdAccounts = new FlexGrid(m_body);
    grdAccounts->setObjectName(QStringLiteral("grdAccounts"));
    // The gap of 26 pixels leaves a line for lblMessage between the filters and the grid, so the
    // grid need not move when a message appears.
    grdAccounts->move(8, filters->geometry().bottom() + 26);
    grdAccounts->setContextMenuPolicy(Qt::CustomContextMenu);
    m_columnFit = new ColumnFit(grdAccounts);

    // The order of creation is the order on screen: placeBody walks the body's children as they
    // were made and stacks them downwards. A new button goes where it should stand in the column.
    cmdFetch = Button(m_body, "cmdFetch", QStringLiteral("Find"), true);
    chkShowInactive = new QCheckBox(QStringLiteral("Show Inactive Accounts"), m_body);
    chkShowInactive->setObjectName(QStringLiteral("chkShowInactive"));
    chkShowInactive->setProperty("tag", QStringLiteral("Buttons"));
    cmdAdd = Button(m_body, "cmdAdd", QStringLiteral("&Add"), true);
    cmdUpdate = Button(m_body, "cmdUpdate", QStringLiteral("&Edit"), true);
    cmdDelete = Button(m_body, "cmdDelete", QStringLiteral("&Delete"), true);
    cmdDisable = Button(m_body, "cmdDisable", QStringLiteral("Inactivate Account"), true);
    cmdGetMap = Button(m_body, "cmdGetMap", QStringLiteral("Online Map"), true);
    cmdPrint2 = Button(m_body, "cmdPrint2", QStringLiteral("&Print"), false);
    cmdExport = Button(m_body, "cmdExport", QStringLiteral("E&xport to File"), true);
    cmdClose = Button(m_body, "cmdClose", QStringLiteral("&Close"), true);
    for (QWidget* w : std::initializer_list<QWidget*> { cmdFetch, chkShowInactive, cmdAdd,
             cmdUpdate, cmdDelete, cmdDisable, cmdGetMap, cmdPrint2, cmdExport, cmdClose })
        w->resize(std::max(w->sizeHint().width(), 150), w->sizeHint().height());

    // The viewer only carries the customer report to the printer or the export file.
    CRViewer = new ReportViewer(this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));
    CRViewer->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    mnuEdit = new QMenu(QStringLiteral("&Edit"), this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // Ties a menu entry to the same handler as its button, so both ways in run the same checks.
    auto item = [this](const char* name, const QString& caption, void (frmAccounts::*handler)()) {
        QAction* action = mnuEdit->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuEditAdd = item("mnuEditAdd", QStringLiteral("&Add New"), &frmAccounts::cmdAdd_Click);
    mnuEditUpdate = item("mnuEditUpdate", QStringLiteral("&Update"), &frmAccounts::cmdUpdate_Click);
    mnuEditDelete = item("mnuEditDelete", QStringLiteral("&Delete"), &frmAccounts::cmdDelete_Click);
    mnuEdit->addSeparator();
    mnuEditExit = item("mnuEditExit", QStringLiteral("E&xit"), &frmAccounts::cmdClose_Click);

    // The body is laid out by position and wider than a small screen: it scrolls rather
    // than pushing the window past the screen.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollBody"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(StatusBar1);

    connect(cmdFetch, &QPushButton::clicked, this, &frmAccounts::cmdFetch_Click);
    connect(chkShowInactive, &QCheckBox::clicked, this, &frmAccounts::chkShowInactive_Click);
    connect(cmdPassenger, &QToolButton::clicked, this, &frmAccounts::cmdPassenger_Click);
    // activated fires only when the user picks an entry; code that sets the text has to call the
    // handler itself, as cmdPassenger_Click does.
    connect(cboPassengers, &QComboBox::activated, this, &frmAccounts::cboPassengers_Click);
    // The combo has no signal for losing focus, so eventFilter watches for it to catch a typed
    // name.
    cboPassengers->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAccounts::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAccounts::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAccounts::cmdDelete_Click);
    connect(cmdDisable, &QPushButton::clicked, this, &frmAccounts::cmdDisable_Click);
    connect(cmdGetMap, &QPushButton::clicked, this, &frmAccounts::cmdGetMap_Click);
    connect(cmdPrint2, &QPushButton::clicked, this, &frmAccounts::cmdPrint2_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmAccounts::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAccounts::cmdClose_Click);
    connect(grdAccounts, &GridView::Click, this, &frmAccounts::grdAccounts_Click);
    connect(grdAccounts, &GridView::DblClick, this, &frmAccounts::grdAccounts_DblClick);
    connect(grdAccounts, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { mnuEdit->popup(grdAccounts->viewport()->mapToGlobal(at)); });
    connect(grdAccounts, &GridView::MouseUp, this, [this](int button, int shift, float x, float y) {
        SortGridByClickedColumn(grdAccounts, button, shift, x, y);
    });

    // Comes last, since it sets up the grid and translates captions that have to exist by then.
    Form_Load();
}

// Covers a list deleted without being closed, where done does not run.
frmAccounts::~frmAccounts()
{
    gstrEditMode.clear();
}

void frmAccounts::Form_Load()
{
    ApplyFlexGridColours(grdAccounts);
    grdAccounts->setFontSize(FontSizeSetting());
    // A setting that does not read as a number gives no value, and it falls back to 300 just as
    // zero or a negative height does.
    const std::optional<qint32> rowHeight = vb::CLng(option::GridRowHeight());
    // A height of 0 would hide every row.
    m_gridRowHeight = rowHeight && *rowHeight > 0 ? *rowHeight : 300;
    grdAccounts->setRowHeightAll(m_gridRowHeight);
    int height = 400;
    // The grid takes the screen's height less 3000 twips for what stands around it, but at least
    // 120 pixels; 400 serves when no screen is reported.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        height = std::max(120, screen->size().height() - Px(3000));
    m_gridHeight = height;
    grdAccounts->setFixedHeight(height);
    const QString icon = option::Icon();
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    TranslateForm(this, gstrLanguage);
}

void frmAccounts::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window; it
    // must not fetch again or undo the user's window size.
    if (!event->spontaneous())
        Form_Activate();
}

bool frmAccounts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboPassengers && event->type() == QEvent::FocusOut)
        cboPassengers_LostFocus();
    // The event is passed on, so the combo still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// Closing a visible dialog by its title bar, Escape or the Close button ends here, so the mode is
// cleared in one place for these routes.
void frmAccounts::done(int result)
{
    gstrEditMode.clear();
    QDialog::done(result);
}

void frmAccounts::Form_Activate()
{
    // Fetching comes first: it sets the column widths whose sum layOutButtons takes as the grid's
    // width.
    cmdFetch_Click();
    layOutButtons();
}

void frmAccounts::layOutButtons()
{
    // The grid is as wide as the widths the list gives its columns; the columns' texts then
    // share that width.
    int columns = m_columnFit->baseWidth();
    // Without recorded base widths the sum is taken from the grid's own columns, converted from
    // twips.
    if (columns == 0)
        for (int c = 0; c < grdAccounts->Cols(); ++c)
            columns += Px(grdAccounts->ColWidth(c));
    // The extra 1000 twips leave room beside the columns inside the grid.
    placeBody(Px(1000) + columns, m_gridHeight);

    // The whole body when the screen has room for it; the window fit trims it otherwise.
    QSize whole(m_body->minimumWidth() + 2,
        m_body->minimumHeight() + StatusBar1->sizeHint().height() + 2);
    // Opened from the main window, the list stays inside the room it was given there
    // (where the child windows open).
    const QRect room = property("workArea").toRect();
    // The opener passes the room in the "workArea" property; when it is not set the rectangle is
    // invalid, and the window is fitted to the screen alone.
    if (room.isValid()) {
        // The room must hold the frame as well, so the frame's share is taken off first: a room
        // 700 high and a title bar of 30 leave 670 for the inside.
        whole = whole.boundedTo(room.size() - (frameGeometry().size() - size()));
        fitBodyInto(whole);
    }
    if (size() != whole)
        resize(whole);
    FitWindow(this);
    // Trimmed to a small screen, the grid takes the cut.
    if (size().width() < whole.width() || size().height() < whole.height())
        fitBodyInto(size());
    if (room.isValid()) {
        PlaceInWorkArea(room);
        // A window manager tells the frame's size only once the window is up.
        QTimer::singleShot(150, this, [this, room] {
            // Equal sizes mean that no frame is known yet, so there is nothing to correct. The
            // timer is bound to this dialog and does not fire once the dialog is gone.
            if (frameGeometry().size() - size() != QSize(0, 0)) {
                const QSize inner = size().boundedTo(room.size() - (frameGeometry().size() - size()));
                if (inner != size()) {
                    // The body shrinks before the window does, so the smaller window has no need
                    // to scroll if the grid can give up enough.
                    fitBodyInto(inner);
                    resize(inner);
                }
                PlaceInWorkArea(room);
            }
        });
    }
}

// Sets the grid's size and moves the buttons to its right, so they follow whenever the grid is
// resized. It can be called repeatedly, as positions are worked out anew from the grid each time.
void frmAccounts::placeBody(int gridWidth, int gridHeight)
{
    grdAccounts->setFixedSize(gridWidth, gridHeight);
    const int left = grdAccounts->x() + gridWidth + Px(500);
    int top = grdAccounts->y();
    int right = left;
    for (QWidget* w : m_body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->property("tag").toString() != QLatin1String("Buttons") && w != cmdPrint2)
            continue;
        // Skipped here because it is placed together with cmdPrint2; otherwise it would take a row
        // of its own.
        if (w == cmdExport)
            continue;
        w->move(left, top);
        if (w == cmdPrint2) {
            // Export stands beside Print, right of the column of buttons.
            cmdExport->move(left + w->width() + Px(50), top);
            // Export reaches further right than the column, so it has to count towards the body's
            // width or it would be cut off.
            right = std::max(right, cmdExport->geometry().right());
        }
        right = std::max(right, w->geometry().right());
        top += w->height() + 6;
    }
    // This minimum is what makes the scroll area scroll, and fitBodyInto measures the overflow by
    // it.
    m_body->setMinimumSize(right + 16, std::max(grdAccounts->geometry().bottom(), top) + 8);
}

void frmAccounts::fitBodyInto(const QSize& inner)
{
    // The grid gives up its spare width and height first, so that the buttons, Export
    // included, stay in view; the body scrolls only once the grid is down to a few rows.
    const int width = inner.width() - 2;
    const int height = inner.height() - StatusBar1->sizeHint().height() - 2;
    int gridWidth = grdAccounts->width();
    int gridHeight = grdAccounts->height();
    // The overflow comes off the grid alone: a body of 1100 in a width of 1000 turns a grid of 700
    // into 600, and the buttons move left by the same 100. The floor is 3000 twips in width and
    // 120 pixels in height.
    if (m_body->minimumWidth() > width)
        gridWidth = std::max(Px(3000), gridWidth - (m_body->minimumWidth() - width));
    if (m_body->minimumHeight() > height)
        gridHeight = std::max(120, gridHeight - (m_body->minimumHeight() - height));
    if (gridWidth != grdAccounts->width() || gridHeight != grdAccounts->height())
        placeBody(gridWidth, gridHeight);
}

void frmAccounts::PlaceInWorkArea(const QRect& room)
{
    // The frame, title bar included, goes where the room begins; platforms differ in
    // whether a move places the frame or the inside, so the move is measured.
    move(room.topLeft());
    // Measures where the frame really landed. If it stands 30 pixels too low, the second move aims
    // 30 pixels higher.
    const QPoint off = frameGeometry().topLeft() - room.topLeft();
    if (!off.isNull())
        move(room.topLeft() - off);
}

// Fills the list from the filters. It has four outcomes besides a full list's: no answer with a
// list already shown, no answer on the first try, no rows, and too many rows. All but the first
// rebuild the headings, and these end in takeWidths, so that the column fit knows the new widths.
void frmAccounts::cmdFetch_Click()
{
    BusyCursor busy;
    // A font size of 10 gives the scale 0.5.
    gsngGridScale = float(FontSizeSetting() * 0.05);

    const AccountListFilters filters { txtAccountIDFilter->text(), txtFirstNameFilter->text(),
        txtLastNameFilter->text(), chkShowInactive->isChecked() };
    GetOnlineRecords(gstrCompanyID, AccountListSQL(filters), gastrQueryResult);
    // Too many rows also counts as no answer to the query result, but it has its own message
    // below, so it is kept apart here.
    const bool unanswered = gastrQueryResult.IsNoAnswer() && !gastrQueryResult.IsRowLimit();
    const auto tellUnanswered = [this] {
        lblMessage->setText(OnlineFailureReason());
        lblMessage->adjustSize();
        lblMessage->show();
    };
    // No answer is not "no accounts": the list keeps what it showed and says why. A list
    // that never showed any still gets its headings.
    if (unanswered && m_headed) {
        tellUnanswered();
        return;
    }
    m_headed = true;

    // Down to the heading row, so rows of an earlier fetch are gone before the outcome is known to
    // be a list.
    grdAccounts->setRows(1);
    grdAccounts->setCols(kCols + 1);
    const QString headings[]
        = { QString(), QStringLiteral("Acct ID"), QStringLiteral("Account Name 1"),
              QStringLiteral("Account Name 2"), QStringLiteral("Active Y/N") };
    for (int c = 0; c < kCols; ++c) {
        grdAccounts->setTextMatrix(0, c, headings[c]);
        grdAccounts->setCellBackColor(0, c, kHeadingBack);
    }
    grdAccounts->setRow(0);
    // The heading cells carry the list's own colours over the shared grid look.
    grdAccounts->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(65, 65, 120); color: white; "
                       "font-weight: bold; border: 1px solid rgb(45, 45, 90); padding: 0 2px; }"));
    const QList<int> widths = AccountGridWidths(m_gridRowHeight, gsngGridScale);
    grdAccounts->setColWidth(0, 500);
    // Column 0 has its fixed width, so the list of widths starts at column 1.
    for (int c = 1; c < kCols; ++c)
        grdAccounts->setColWidth(c, widths[c - 1]);
    // Width 0 hides the change count, while its text stays readable for SeenAccountRow.
    grdAccounts->setColWidth(kAccountCountColumn, 0);
    // Must come before takeWidths, which records the widths as they stand then.
    grdAccounts->WidenToHeadings();
    grdAccounts->setColAlignment(1, 4); // centred
    grdAccounts->setColAlignment(2, 1); // left, vertically centred
    grdAccounts->setColAlignment(3, 1);
    grdAccounts->setColAlignment(4, 2); // left, bottom

    if (unanswered) {
        tellUnanswered();
        TranslateFlexGridHeaders(this, grdAccounts, gstrLanguage);
        m_columnFit->takeWidths();
        return;
    }
    if (gastrQueryResult.IsNoRows()) {
        lblMessage->hide();
        StatusBar1->showMessage(MessageText(13) + u'0');
        m_columnFit->takeWidths();
        return;
    }
    if (gastrQueryResult.IsRowLimit()) {
        lblMessage->setText(MessageText(343));
        lblMessage->adjustSize();
        lblMessage->show();
        m_columnFit->takeWidths();
        return;
    }
    lblMessage->clear();
    lblMessage->hide();
    // The rows go in whole, as the grid keeps them: 20,000 accounts are no signal per cell.
    std::vector<QStringList> listed;
    listed.reserve(gastrQueryResult.Rows());
    // Rows and columns of the result count from 1.
    for (int r = 1; r <= gastrQueryResult.Rows(); ++r) {
        const QString id = gastrQueryResult.Value(r, 1);
        const QString firstName = gastrQueryResult.Value(r, 2);
        const QString lastName = gastrQueryResult.Value(r, 3);
        const QString active = gastrQueryResult.Value(r, 4);
        if (AccountRowListed(filters, id, firstName, lastName, active))
            listed.push_back({ QString(), id, firstName, lastName, active, gastrQueryResult.Value(r, 5) });
    }
    QStringList heading;
    // The headings are read back because setTable takes them along with the rows; the hidden
    // column is included so that both have the same number of cells.
    for (int c = 0; c <= kAccountCountColumn; ++c)
        heading << grdAccounts->TextMatrix(0, c);
    grdAccounts->gridModel()->setTable(heading, std::move(listed));
    for (int c = 0; c < kCols; ++c)
        grdAccounts->setCellBackColor(0, c, kHeadingBack);
    // The heading row is taken off, so the number is that of the accounts listed, not of those
    // fetched.
    StatusBar1->showMessage(MessageText(13) + QString::number(grdAccounts->Rows() - 1));
    TranslateFlexGridHeaders(this, grdAccounts, gstrLanguage);
    m_columnFit->takeWidths();
}

void frmAccounts::chkShowInactive_Click()
{
    cmdFetch_Click();
}

void frmAccounts::cmdPassenger_Click()
{
    if (!PickPassenger(txtAccountIDFilter->text().trimmed().isEmpty() ? QString()
                                                                      : txtAccountIDFilter->text()))
        return;
    if (!gstrPassengerName.isEmpty()) {
        // Setting the text by code does not fire activated, hence the direct call that turns the
        // passenger into an account filter before Form_Activate fetches.
        cboPassengers->setCurrentText(gstrPassengerName);
        cboPassengers_Click();
    }
    Form_Activate();
}

// Turns the passenger into the account filter without fetching. An empty passenger empties that
// filter too, and through cboPassengers_LostFocus this also happens when the focus merely leaves
// the box.
void frmAccounts::cboPassengers_Click()
{
    const QString passenger = cboPassengers->currentText();
    const QString company = passenger.isEmpty() ? QString() : GetPassengerCompany(passenger);
    // A look-up that got no answer leaves the filter as typed.
    if (!passenger.isEmpty() && gastrQueryResult.IsNoAnswer())
        return;
    txtAccountIDFilter->setText(company);
}

void frmAccounts::cboPassengers_LostFocus()
{
    cboPassengers_Click();
}

// Returns whether the window is registered, not what the user did in it. The list is fetched again
// after the wait, since the child may have changed accounts.
bool frmAccounts::showModalChild(const QString& name)
{
    if (!HasWindow(name)) {
        ShowWindow(name); // says that it is not available
        return false;
    }
    ShowWindow(name, ShowMode::Modal);
    Form_Activate();
    return true;
}

void frmAccounts::cmdAdd_Click()
{
    lngReservationNum = 0;
    // The globals are set before the editor opens, as the call returns only after it has closed.
    gstrAccountEditMode = QStringLiteral("A");
    // When the editor did open, showModalChild has already fetched; this covers the other case.
    if (!showModalChild(QStringLiteral("frmAddAccount")))
        cmdFetch_Click();
}

void frmAccounts::cmdUpdate_Click()
{
    const int row = grdAccounts->Row();
    // Row 0 is the heading, so it counts as no selection.
    if (row <= 0)
        return;
    gstrAccountEditMode = QStringLiteral("U");
    gstrAccountID = grdAccounts->TextMatrix(row, 1);
    gstrAccountFirstName = grdAccounts->TextMatrix(row, 2);
    gstrAccountLastName = grdAccounts->TextMatrix(row, 3);
    showModalChild(QStringLiteral("frmAddAccount"));
}

// Deletes one account after asking, and returns true only when it was done; a "no" or a failure
// gives false. The option decides whether the first try is permanent.
bool AskAndDeleteAccount(const SeenRow& row)
{
    const QString accountId = row.keyParts.value(0);
    const QString title = MessageText(202);
    const bool permanent = option::DeleteAcct();
    if (MsgBox(DeleteAccountQuestion(accountId, permanent), vbYesNo | vbQuestion, title) != vbYes)
        return false;
    AccountDelete done = DeleteAccount(row, permanent);
    // Other records still refer to the account: a second question offers the milder way, and only
    // a "yes" runs DeleteAccount again, now not permanent.
    if (done.kind == AccountDelete::Referred) {
        if (MsgBox(StillReferredQuestion(accountId), vbYesNo | vbExclamation, title) != vbYes)
            return false;
        done = DeleteAccount(row, false);
    }
    if (done.kind == AccountDelete::Done)
        return true;
    // Reached after either try; a second refusal is shown here and not asked about again.
    MsgBox(done.message, vbOKOnly | vbExclamation, title);
    return false;
}

void frmAccounts::cmdDelete_Click()
{
    const int row = grdAccounts->Row();
    if (row <= 0)
        return;
    AskAndDeleteAccount(SeenAccountRow(row));
    // Fetched whatever the answer was, since a failed delete may mean that the row is no longer as
    // listed.
    cmdFetch_Click();
}

// Describes the row as the clerk saw it: the count comes from the hidden column, not from a new
// query, so a change made since the fetch can be noticed.
SeenRow frmAccounts::SeenAccountRow(int row) const
{
    const QString accountId = grdAccounts->TextMatrix(row, 1);
    return SeenRowOf(QStringLiteral("Accounts"), { accountId },
        grdAccounts->TextMatrix(row, kAccountCountColumn),
        QStringLiteral("the account %1").arg(accountId));
}

void frmAccounts::cmdDisable_Click()
{
    const int row = grdAccounts->Row();
    if (row <= 0)
        return;
    // The caption says which way the button works, as grdAccounts_Click set it for the selected
    // row: text 14 inactivates, anything else activates.
    const bool inactivate = cmdDisable->text() == MessageText(14);
    SeenRow seen = SeenAccountRow(row);
    const SeenRowAction done = SeenRowActionOf(SetAccountActive(seen, !inactivate), seen,
        inactivate ? QStringLiteral("made inactive") : QStringLiteral("made active"));
    if (done.written()) {
        // The caption turns to the opposite action, so a second press undoes the first.
        cmdDisable->setText(MessageText(inactivate ? 15 : 14));
        grdAccounts->setTextMatrix(row, 4, inactivate ? QStringLiteral("N") : QStringLiteral("Y"));
        // The count goes back into the hidden column, so the next action on this row does not go
        // by the old one. No fetch follows, so a row made inactive stays in view until the next
        // one.
        grdAccounts->setTextMatrix(row, kAccountCountColumn, QString::number(seen.count));
        return;
    }
    // The list keeps showing the state as stored when it was read.
    MsgBox(done.told, vbOKOnly | vbExclamation, MessageText(21));
    // Only a row changed by someone else calls for a new fetch; after other failures the list
    // still holds.
    if (done.changedSinceListed)
        cmdFetch_Click();
}

void frmAccounts::cmdGetMap_Click()
{
    ShowAccountMap(grdAccounts->TextMatrix(grdAccounts->Row(), 1));
}

// Fetches the accounts, copies them into the local report database and returns the report's query.
// An empty string means failure, already told to the user, so callers just stop.
QString frmAccounts::GetAccountsForReport()
{
    const QString sql = AccountsReportSQL();
    GetOnlineRecords(gstrCompanyID, sql, gastrQueryResult);
    if (LastOnlineStatus() != OnlineStatus::Done) {
        // An empty or old list would pass for the customers of the company.
        MsgBox(LastOnlineStatus() == OnlineStatus::RowLimit
                ? MessageText(343)
                : QStringLiteral("The accounts could not be read from the data service: %1")
                      .arg(LastOnlineError()),
            vbOKOnly | vbExclamation, MessageText(21));
        return {};
    }
    try {
        // Thrown inside the try so that a missing database and a failed copy are told in the same
        // way.
        if (!gdbInvoice)
            throw VbError(kStagingSqlError, QStringLiteral("The local report file is not open."));
        MirrorAccountRows(gastrQueryResult, *gdbInvoice);
    } catch (const VbError& e) {
        MsgBox(e.displayText(), vbOKOnly | vbExclamation, MessageText(21));
        return {};
    }
    PrepareReportLabels(gstrLanguage, QStringLiteral("RPT_Customers"));
    return sql;
}

// The last argument runs when the data are needed; its false says that there is nothing to print.
void frmAccounts::cmdPrint2_Click()
{
    // The printer is asked first: the accounts are read, and their hundreds of pages laid
    // out as they print, only after the clerk's choice; a cancelled print costs nothing.
    PrintCrystalReport(programfolder::Path(QStringLiteral("Customers.rpt")), AccountsReportSQL(),
        option::LocationDB(gstrCompanyID), CRViewer,
        [this] { return !GetAccountsForReport().isEmpty(); });
}

void frmAccounts::cmdExport_Click()
{
    // The file is asked first, in the same way; the export itself runs the report.
    const QString path = CRViewer->askExportPath();
    if (path.isEmpty())
        return;
    const QString sql = GetAccountsForReport();
    if (sql.isEmpty())
        return;
    // The report has to be prepared in the viewer before exportReport writes it to the path.
    PrepareCrystalReport(programfolder::Path(QStringLiteral("Customers.rpt")), sql,
        option::LocationDB(gstrCompanyID), CRViewer);
    CRViewer->exportReport(path);
}

void frmAccounts::cmdClose_Click()
{
    close();
}

void frmAccounts::grdAccounts_Click()
{
    const int row = grdAccounts->Row();
    if (row <= 0)
        return;
    // Offers the opposite of the row's state: "Y" gives text 14, to inactivate; anything else
    // gives 15.
    cmdDisable->setText(
        MessageText(grdAccounts->TextMatrix(row, 4) == QLatin1String("Y") ? 14 : 15));
}

void frmAccounts::grdAccounts_DblClick()
{
    if (gstrEditMode == QLatin1String("EDIT")) {
        cmdUpdate_Click();
        return;
    }
    const int row = grdAccounts->Row();
    if (row <= 0)
        return;
    // Stored before closing, since the list is the only place that knows the selected row.
    gstrAccountID = grdAccounts->TextMatrix(row, 1);
    close();
}

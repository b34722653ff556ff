/*
 * Shows the billing regions with their two rates and starts every change to them: adding,
 * updating, deleting and the group update. cmdFetch_Click is the centre: Form_Load and each of
 * those actions end up there, so the grid is rebuilt from the database and not patched in place.
 * Update and Delete work on the grid's current row. The add and update dialog learns its task from
 * strLocEditMode, while a delete carries the row's hidden change count along.
 */
#include "frmLocations.h"

#include "Tessalin.h"
#include "frmAddLocation.h"
#include "frmMassRegionRateUpdate.h"
#include "globals.h"
#include "modGrid.h"
#include "modMessages.h"
#include "modRegions.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "translateform.h"
#include "twips.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// After the shown columns: the row's change count as the list read it.
constexpr int kRegionCountColumn = 4;

// All six push buttons are made here, so each carries the same "tag" property beside its name; one
// built directly would lack it.
QPushButton* LocationButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setProperty("tag", QStringLiteral("Buttons"));
    return button;
}

} // namespace

frmLocations::frmLocations(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLocations"));
    setWindowTitle(QStringLiteral("Region Rates"));
    // Close unloads: the next opening loads the window afresh.
    setAttribute(Qt::WA_DeleteOnClose);

    menuBar = new QMenuBar(this);
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // The Edit entries call the same handlers as the buttons, so checks such as "is a row
    // selected" belong in the handler, where both ways in meet them.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuEditAdd
        = item(mnuEdit, "mnuEditAdd", QStringLiteral("&Add New"), &frmLocations::cmdAdd_Click);
    mnuEditUpdate
        = item(mnuEdit, "mnuEditUpdate", QStringLiteral("&Update"), &frmLocations::cmdUpdate_Click);
    mnuEditDelete
        = item(mnuEdit, "mnuEditDelete", QStringLiteral("&Delete"), &frmLocations::cmdDelete_Click);
    mnuEdit->addSeparator();
    mnuEditExit
        = item(mnuEdit, "mnuEditExit", QStringLiteral("E&xit"), &frmLocations::cmdClose_Click);
    mnuHelp = menuBar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContents = item(mnuHelp, "mnuHelpContents", QStringLiteral("&Contents"),
        &frmLocations::mnuHelpContents_Click);

    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    cmdAdd = LocationButton(QStringLiteral("cmdAdd"), QStringLiteral("&Add"), this);
    cmdUpdate = LocationButton(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"), this);
    cmdDelete = LocationButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), this);
    cmdFetch = LocationButton(QStringLiteral("cmdFetch"), QStringLiteral("Fetch"), this);
    cmdClose = LocationButton(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);
    cmdGroupUpdate
        = LocationButton(QStringLiteral("cmdGroupUpdate"), QStringLiteral("&Group Update"), this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    // The buttons stand right of the grid, whose width follows its columns; Group Update
    // lines up with the grid's bottom.
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { cmdAdd, cmdUpdate, cmdDelete, cmdFetch, cmdClose })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(cmdGroupUpdate);
    auto* body = new QHBoxLayout;
    body->addWidget(CustomGrid1);
    body->addSpacing(500 / kTwipsPerPixel);
    body->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(menuBar);
    outer->addLayout(body);
    outer->addWidget(StatusBar1);

    connect(cmdAdd, &QPushButton::clicked, this, &frmLocations::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmLocations::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmLocations::cmdDelete_Click);
    connect(cmdGroupUpdate, &QPushButton::clicked, this, &frmLocations::cmdGroupUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmLocations::cmdClose_Click);
    connect(cmdFetch, &QPushButton::clicked, this, &frmLocations::cmdFetch_Click);
    // A double-click on the heading needs no test here, since cmdUpdate_Click turns away row 0.
    connect(CustomGrid1, &Tessalin::DblClick, this, &frmLocations::cmdUpdate_Click);

    // Stands last because it fills the grid, writes to the status bar and translates the captions,
    // all of which must exist by then.
    Form_Load();
}

// Font and row height are taken from the options only when above zero; otherwise the grid keeps
// its own. The fetch has to come before the width is summed, because it is the fetch that sets the
// column widths.
void frmLocations::Form_Load()
{
    const double fontSize = option::FontSize();
    if (fontSize > 0)
        CustomGrid1->setFontSize(fontSize);
    const double rowHeight = option::GridRowHeight();
    if (rowHeight > 0)
        CustomGrid1->setRowHeightAll(int(rowHeight));
    // The grid takes the screen's height less 2000 twips, but at least 100 pixels. At 15 twips to
    // the pixel, a screen 1080 high gives 1080 - 133 = 947.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CustomGrid1->setFixedHeight(std::max(100, screen->size().height() - 2000 / kTwipsPerPixel));
    const QString icon = option::Icon();
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    cmdFetch_Click();

    // The sum is in twips, starting from 75 beside the columns, and is divided once at the end so
    // that rounding costs less than one pixel in total. Columns of 500, 4000, 1500, 1500 and the
    // hidden 0 make 7575, or 505 pixels at 15 twips each. Later fetches do not set the width
    // again.
    int width = 75;
    for (int c = 0; c < CustomGrid1->Cols(); ++c)
        width += CustomGrid1->ColWidth(c);
    CustomGrid1->setFixedWidth(width / kTwipsPerPixel);

    TranslateForm(this, gstrLanguage);
}

void frmLocations::cmdFetch_Click()
{
    // Colours, database and query are all set before InitGrid and LoadGrid, which work from them.
    ApplyGridColours(CustomGrid1);
    CustomGrid1->setDatabaseID(option::LocationDB(gstrCompanyID));
    CustomGrid1->setSQL(RegionGridSQL(option::CurrencySymbol(QStringLiteral("$"))));
    CustomGrid1->InitGrid();
    if (!CustomGrid1->LoadGrid()) {
        // The regions shown stay; the status bar says why they were not refreshed.
        StatusBar1->showMessage(CustomGrid1->LoadError());
        return;
    }
    if (CustomGrid1->Cols() >= 3) {
        CustomGrid1->setColWidth(1, 4000);
        CustomGrid1->setColAlignment(1, 1);
        CustomGrid1->setColAlignment(2, 4);
        CustomGrid1->setColAlignment(3, 4);
    }
    // Widening comes before the count column is set to zero, so it has no chance to open that
    // column again.
    CustomGrid1->WidenToHeadings();
    // The row's change count, read with it for the delete's guard, is not shown.
    if (CustomGrid1->Cols() > kRegionCountColumn)
        CustomGrid1->setColWidth(kRegionCountColumn, 0);
    // Row 0 holds the headings, so amounts start at row 1. The cells are rewritten in place after
    // each load, and from then on the grid holds display text, not the figures as read.
    for (int row = 1; row < CustomGrid1->Rows(); ++row)
        for (int col : { 2, 3 })
            CustomGrid1->setTextMatrix(
                row, col, RegionAmountText(CustomGrid1->TextMatrix(row, col)));
    // Rows() includes the heading: 6 rows are reported as 5 regions, and an empty list as 0.
    StatusBar1->showMessage(
        MessageText(13) + QStringLiteral(" ") + QString::number(CustomGrid1->Rows() - 1));
    // Repeated after each successful load, whereas the window's other texts are translated once,
    // in Form_Load.
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

void frmLocations::cmdAdd_Click()
{
    // Set before the dialog is constructed, so the mode can already be read while it loads.
    strLocEditMode = QStringLiteral("A");
    auto* dialog = new frmAddLocation(this);
    dialog->exec();
    cmdFetch_Click();
}

void frmLocations::cmdUpdate_Click()
{
    if (CustomGrid1->Row() <= 0)
        return;
    strLocEditMode = QStringLiteral("U");
    auto* dialog = new frmAddLocation(this);
    dialog->exec();
    // Fetched without looking at the dialog's result, so a cancelled update reloads the list as
    // well.
    cmdFetch_Click();
}

void frmLocations::cmdDelete_Click()
{
    const int row = CustomGrid1->Row();
    if (row <= 0)
        return;
    const QString name = CustomGrid1->TextMatrix(row, 1);
    // The default region is refused before the question is asked, so the user never confirms a
    // delete that cannot follow.
    if (name == QLatin1String(kDefaultRegion)) {
        MsgBox(MessageText(233), vbOKOnly, MessageText(21));
        return;
    }
    if (MsgBox(RegionDeletePrompt(name), vbYesNo | vbQuestion, QStringLiteral("Confirm Delete"))
        != vbYes)
        return;
    // The region is identified by its name, and the count is the one this list read, not a fresh
    // one: it stands for the row the user saw when confirming.
    const SeenRowAction done = DeleteRegion(SeenRowOf(QStringLiteral("Locations"), { name },
        CustomGrid1->TextMatrix(row, kRegionCountColumn), QStringLiteral("region %1").arg(name)));
    if (!done.written())
        MsgBox(done.told, vbOKOnly | vbExclamation, MessageText(21));
    // Also after a refused delete, so the list and its counts are current before another try.
    cmdFetch_Click();
}

void frmLocations::cmdGroupUpdate_Click()
{
    // Must be on the heap: the dialog sets WA_DeleteOnClose, so exec() deletes it before returning
    // and the pointer may not be used afterwards.
    auto* dialog = new frmMassRegionRateUpdate(this);
    dialog->exec();
    cmdFetch_Click();
}

void frmLocations::cmdClose_Click()
{
    close();
}

void frmLocations::mnuHelpContents_Click()
{
    // The program ships no help file.
    MsgBox(QStringLiteral("Unable to display Help Contents. There is no Help associated with "
                          "this project."),
        vbOKOnly | vbInformation, windowTitle());
}

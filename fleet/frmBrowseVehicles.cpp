/*
 * Shows the vehicles in a grid and opens the editor on a new or a chosen one. The editor takes no
 * argument: the handlers put the id in the static strVehicleNumber before they show it, and reload
 * the list once the modal window is closed. Hidden column 4 travels with each row as its change
 * count, and cmdDelete_Click hands it on so that the delete applies to the row as it was listed.
 * RefreshVehicleGrid is the one place that fills and lays out the grid.
 */
#include "frmBrowseVehicles.h"

#include "Tessalin.h"
#include "formcontrols.h"
#include "globals.h"
#include "listgrid.h"
#include "modMain.h"
#include "modMessages.h"
#include "modVehicles.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "optionboxes.h"
#include "referredlistdelete.h"
#include "translateform.h"
#include "twips.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

double FontSizeSetting()
{
    return option::FontSize();
}

void ApplyFontSize(Tessalin* grid)
{
    // A setting that reads as 0 would make the rows unreadable; the grid keeps its size.
    if (const double size = FontSizeSetting(); size > 0)
        grid->setFontSize(size);
}

} // namespace

frmBrowseVehicles::frmBrowseVehicles(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowseVehicles"));
    setWindowTitle(QStringLiteral("Fleet Setup"));
    // close() in cmdClose_Click therefore also destroys the window, and a pointer to it must not
    // be used afterwards. strVehicleNumber is static and outlives it.
    setAttribute(Qt::WA_DeleteOnClose);

    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    cmdRefresh = NewButton(this, "cmdRefresh", QStringLiteral("&Find"));
    cmdAdd = NewButton(this, "cmdAdd", QStringLiteral("&Add"));
    cmdDelete = NewButton(this, "cmdDelete", QStringLiteral("&Delete"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { cmdRefresh, cmdAdd, cmdDelete, cmdClose })
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(CustomGrid1, 0, 0);
    layout->addLayout(buttons, 0, 1);

    connect(cmdRefresh, &QPushButton::clicked, this, &frmBrowseVehicles::RefreshVehicleGrid);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBrowseVehicles::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBrowseVehicles::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBrowseVehicles::cmdClose_Click);
    connect(CustomGrid1, &Tessalin::DblClick, this, &frmBrowseVehicles::CustomGrid1_DblClick);
    // Comes last because it fills CustomGrid1 and reads the margins through layout(), which is
    // null until the grid layout above is installed.
    Form_Load();
}

void frmBrowseVehicles::Form_Load()
{
    ApplyFontSize(CustomGrid1);
    // A height of 0 or less leaves the rows as they are; a fraction is cut off, so 17.9 gives 17.
    const double rowHeight = option::GridRowHeight();
    if (rowHeight > 0)
        CustomGrid1->setRowHeightAll(int(rowHeight));
    // As tall as the screen allows below the grid's top, less 2000 twips.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CustomGrid1->setFixedHeight(std::max(120,
            screen->availableSize().height() - layout()->contentsMargins().top()
                - 2000 / kTwipsPerPixel));
    RefreshVehicleGrid();
    TranslateForm(this, gstrLanguage);
}

void frmBrowseVehicles::RefreshVehicleGrid()
{
    LoadListGrid(CustomGrid1, VehicleListSQL(),
        { QStringLiteral("ID"), QStringLiteral("Code (Internal Use)"),
            QStringLiteral("Description (External Use)") });
    // The last column, the row's change count, is not shown: it guards the delete.
    const int widths[] = { 500, 900, 3700, 3700, 0 };
    // Widths are in twips and add up to 8800 here; the sum is turned into pixels for the minimum
    // width. The loop counts on five columns: the fixed one, the three headed ones and the hidden
    // count.
    int total = 0;
    for (int col = 0; col < 5; ++col) {
        CustomGrid1->setColWidth(col, widths[col]);
        total += widths[col];
    }
    // Every column shows without scrolling sideways; the rest is the vertical scroll bar.
    CustomGrid1->setMinimumWidth(total / kTwipsPerPixel + 30);
    CustomGrid1->setColAlignment(1, 4);
    CustomGrid1->setColAlignment(2, 1);
    CustomGrid1->setColAlignment(3, 1);
    ApplyFontSize(CustomGrid1);
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

void frmBrowseVehicles::cmdAdd_Click()
{
    // Must be set before the window is shown: a value left from an earlier double-click would open
    // that vehicle instead of a new one.
    strVehicleNumber = QStringLiteral("0");
    ShowWindow(QStringLiteral("frmAddVehicle"), ShowMode::Modal);
    RefreshVehicleGrid();
}

void frmBrowseVehicles::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    // Overwritten even when the check below refuses the row; that does no harm here, as both ways
    // to the editor in this window set it again first.
    strVehicleNumber = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
    if (row <= 0 || strVehicleNumber.isEmpty())
        return;
    // A local copy, so the search after the editor closes does not depend on what the shared
    // static holds by then.
    const QString id = strVehicleNumber;
    ShowWindow(QStringLiteral("frmAddVehicle"), ShowMode::Modal);
    // The list shows what the editor saved, on the same vehicle.
    RefreshVehicleGrid();
    // Starts at 1 to pass over the heading row. When no row has the id any more, the current row
    // stays where the reload left it.
    for (int r = 1; r < CustomGrid1->Rows(); ++r)
        if (vb::LTrim(CustomGrid1->TextMatrix(r, 1)) == id) {
            CustomGrid1->setRow(r);
            break;
        }
}

void frmBrowseVehicles::cmdDelete_Click()
{
    const int row = CustomGrid1->Row();
    const QString id = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
    if (row == 0 || id.isEmpty())
        return;
    // Read first, so the question says what refers to the vehicle; the delete's guards hold
    // it as listed, and against a booking or service record added on another station since.
    SeenRow seen = SeenRowOf(QStringLiteral("VehicleMaster"), { id },
        CustomGrid1->TextMatrix(row, 4), QStringLiteral("the vehicle %1").arg(id));
    // Filled by the first callback and dereferenced by the second, so the delete callback may run
    // only after a read that returned a value.
    std::optional<VehicleReferences> last;
    const bool written = DeleteOrOfferInactive(seen,
        { [&]() -> std::optional<QString> {
             last = ReadVehicleReferences(id);
             // No value means that the references could not be read, which is kept apart from a
             // text that describes them.
             if (!last)
                 return std::nullopt;
             return last->words();
         },
            [&] { return DeleteUnreferredVehicle(seen, *last); },
            [&] { return SetVehicleInactive(seen); } });
    // When nothing was written the grid keeps its rows and its current row.
    if (written)
        RefreshVehicleGrid();
}

void frmBrowseVehicles::cmdClose_Click()
{
    close();
}

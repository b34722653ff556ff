/*
 * Shows drivers and vendors in a grid, narrowed by type, company, names and active state, and lets
 * the user add, edit, delete or switch the selected one between active and inactive. The
 * constructor builds and connects the controls, then Form_Load fills the type list and runs the
 * first RefreshVendorGrid, which reads the filter boxes afresh on every call. Row actions get
 * their row and id from SelectedRow. The editor is told its record through the globals
 * gstrEditVendorID and gstrNewVendorType, which must be set before it is shown. Deleting and
 * switching work on a SeenRow, the record as it was listed.
 */
#include "frmBrowseVendors.h"

#include "Tessalin.h"
#include "formcontrols.h"
#include "frmAddVendor.h"
#include "globals.h"
#include "listgrid.h"
#include "modMain.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modVendors.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "optionboxes.h"
#include "referredlistdelete.h"
#include "sqlitedb.h"
#include "translateform.h"
#include "twips.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The last column, the row's change count, is not shown: the actions on a row are
// guarded by it.
constexpr int kWidths[] = { 350, 1200, 600, 2000, 2000, 2000, 1000, 0 };
// Must stay the position of the change count in the list's columns, and of the zero width above
// that hides it.
constexpr int kVendorCountColumn = 7;

// The menu's caption in the language of the run, from the local translation file.
QString TranslatedMenuCaption(const QString& language)
{
    // A missing or closed translation file is no error: the empty result makes Form_Load keep the
    // caption set in the constructor.
    if (!gdbTranslation || !gdbTranslation->isOpen())
        return {};
    SqliteStatement query(gdbTranslation->handle(),
        "SELECT TranslatedText FROM Translations WHERE Language = ?1 AND FormName = "
        "'frmBrowseVendors' AND SourceField = 'Toolbar_AssignGPS' AND IndexNo = '0'");
    if (!query.isValid())
        return {};
    query.bind(1, language);
    // Only the first row is used; no row for this language gives an empty caption too.
    return query.step() == SQLITE_ROW ? query.text(0) : QString();
}

} // namespace

frmBrowseVendors::frmBrowseVendors(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBrowseVendors"));
    setWindowTitle(QStringLiteral("Browse Drivers and Vendors"));

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuGPSAssign = menuBar->addAction(QStringLiteral("Assign GPS Devices to Drivers"));
    mnuGPSAssign->setObjectName(QStringLiteral("mnuGPSAssign"));

    auto* filter = new QGroupBox(QStringLiteral("Filter"), this);
    filter->setObjectName(QStringLiteral("Frame1"));
    txtVendorType = NewCombo(filter, "txtVendorType", true);
    txtVendorType->setMinimumWidth(70);
    lblVendorType = NewLabel(filter, "lblVendorType", QString());
    lblVendorType->setMinimumWidth(120);
    txtFilterCompany = NewBox(filter, "txtFilterCompany");
    txtFilterFirstName = NewBox(filter, "txtFilterFirstName");
    txtFilterLastName = NewBox(filter, "txtFilterLastName");
    chkShowInactive = NewCheck(filter, "chkShowInactive", QStringLiteral("Show Inactive"));
    auto* filters = new QGridLayout(filter);
    filters->addWidget(NewLabel(filter, "lblType", QStringLiteral("Vendor Type")), 0, 0, 1, 2);
    filters->addWidget(txtVendorType, 1, 0);
    filters->addWidget(lblVendorType, 1, 1);
    filters->addWidget(NewLabel(filter, "lblCompany", QStringLiteral("Company ")), 0, 2);
    filters->addWidget(txtFilterCompany, 1, 2);
    filters->addWidget(NewLabel(filter, "lblFirstName", QStringLiteral("First Name")), 0, 3);
    filters->addWidget(txtFilterFirstName, 1, 3);
    filters->addWidget(NewLabel(filter, "lblLastName", QStringLiteral("Last Name")), 0, 4);
    filters->addWidget(txtFilterLastName, 1, 4);
    filters->addWidget(chkShowInactive, 1, 5);

    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    cmdRefresh = NewButton(this, "cmdRefresh", QStringLiteral("&Find"));
    cmdAdd = NewButton(this, "cmdAdd", QStringLiteral("&Add"));
    cmdDelete = NewButton(this, "cmdDelete", QStringLiteral("&Delete"));
    cmdSetActiveInactive = NewButton(this, "cmdSetActiveInactive", QStringLiteral("Set Inactive"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { cmdRefresh, cmdAdd, cmdDelete, cmdSetActiveInactive, cmdClose })
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(filter, 0, 0, 1, 2);
    layout->addWidget(CustomGrid1, 1, 0);
    layout->addLayout(buttons, 1, 1);

    connect(cmdRefresh, &QPushButton::clicked, this, &frmBrowseVendors::RefreshVendorGrid);
    // clicked comes only from the user, so ticking the box from code would not read the list
    // again.
    connect(chkShowInactive, &QCheckBox::clicked, this, &frmBrowseVendors::RefreshVendorGrid);
    // activated also comes only from the user, which is why Form_Load calls the handler itself.
    // Picking a type changes just the label; the grid follows at the next refresh.
    connect(txtVendorType, &QComboBox::activated, this, &frmBrowseVendors::txtVendorType_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBrowseVendors::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBrowseVendors::cmdDelete_Click);
    connect(cmdSetActiveInactive, &QPushButton::clicked, this,
        &frmBrowseVendors::cmdSetActiveInactive_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBrowseVendors::cmdClose_Click);
    connect(mnuGPSAssign, &QAction::triggered, this, &frmBrowseVendors::mnuGPSAssign_Click);
    connect(CustomGrid1, &Tessalin::Click, this, &frmBrowseVendors::CustomGrid1_Click);
    connect(CustomGrid1, &Tessalin::DblClick, this, &frmBrowseVendors::CustomGrid1_DblClick);
    // Has to come last, since it uses the grid, the filters and the menu entry created above.
    Form_Load();
}

void frmBrowseVendors::Form_Load()
{
    FillVehicleTypes(txtVendorType);
    txtVendorType_Click();
    // A height of 0 or less is taken as no setting, and the grid keeps its own row height.
    const double rowHeight = option::GridRowHeight();
    if (rowHeight > 0)
        CustomGrid1->setRowHeightAll(int(rowHeight));
    // The screen's height less 3000 twips, for the filters and the window's frame.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        CustomGrid1->setFixedHeight(
            std::max(120, screen->availableSize().height() - 3000 / kTwipsPerPixel));
    // The widths are in twips and add up to 9150, which is converted to pixels below with 30
    // pixels added for the scroll bar.
    int total = 0;
    for (const int width : kWidths)
        total += width;
    // Every column shows without scrolling sideways; the rest is the vertical scroll bar.
    CustomGrid1->setMinimumWidth(total / kTwipsPerPixel + 30);
    RefreshVendorGrid();
    TranslateForm(this, gstrLanguage);
    // The menu entry's caption is looked up on its own, and an empty answer leaves the built-in
    // text in place.
    if (const QString caption = TranslatedMenuCaption(gstrLanguage); !caption.isEmpty())
        mnuGPSAssign->setText(caption);
}

void frmBrowseVendors::RefreshVendorGrid()
{
    // The boxes are read at the moment of the call, so filter text typed but not yet searched for
    // also takes effect when an add or a delete refreshes the list.
    const VendorListFilters filters { txtVendorType->currentText(), txtFilterCompany->text(),
        txtFilterFirstName->text(), txtFilterLastName->text(), chkShowInactive->isChecked() };
    // The headings name columns 1 to 6. Other methods rely on these positions: the id is read from
    // column 1 and the active flag from column 6.
    LoadListGrid(CustomGrid1, VendorListSQL(filters),
        { QStringLiteral("VendorID"), QStringLiteral("Type"), QStringLiteral("Company"),
            QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("ActiveYN") });
    // The bound must match the number of entries in kWidths. The last pass sets width 0, which
    // keeps the change count out of sight while TextMatrix can still read it.
    for (int col = 0; col < 8; ++col)
        CustomGrid1->setColWidth(col, kWidths[col]);
    // A setting that reads as 0 would make the rows unreadable; the grid keeps its size.
    if (const double size = option::FontSize(); size > 0)
        CustomGrid1->setFontSize(size);
    CustomGrid1->setFontName(QStringLiteral("Arial"));
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

void frmBrowseVendors::txtVendorType_Click()
{
    const QString code = txtVendorType->currentText();
    // With no type chosen there is no name to look up, so the label is emptied without asking for
    // one.
    if (code.isEmpty()) {
        lblVendorType->clear();
        return;
    }
    if (const std::optional<QString> name = VendorTypeName(code))
        lblVendorType->setText(*name);
}

// Returns 0 and an empty id unless a row below row 0 with an id in it is selected, so callers need
// to test only the row. Leading blanks are cut from the id, which otherwise stays text as shown.
// The pointer may be null when only the row is wanted.
int frmBrowseVendors::SelectedRow(QString* id) const
{
    const int row = CustomGrid1->Row();
    const QString text = row > 0 ? vb::LTrim(CustomGrid1->TextMatrix(row, 1)) : QString();
    if (id)
        *id = text;
    return text.isEmpty() ? 0 : row;
}

void frmBrowseVendors::CustomGrid1_Click()
{
    QString id;
    const int row = SelectedRow(&id);
    // Set even without a usable row, so the global then becomes empty and does not keep the id of
    // an earlier selection.
    gstrEditVendorID = id;
    // Uses the same test as cmdSetActiveInactive_Click: "N" is inactive, and any other value, even
    // an empty one, counts as active.
    if (row > 0)
        cmdSetActiveInactive->setText(
            MessageText(CustomGrid1->TextMatrix(row, 6) == QLatin1String("N") ? 15 : 14));
}

void frmBrowseVendors::CustomGrid1_DblClick()
{
    QString id;
    const int row = SelectedRow(&id);
    gstrEditVendorID = id;
    // A double click that hits no record opens nothing; the editor would otherwise start on an
    // empty id.
    if (row > 0)
        ShowWindow(QStringLiteral("frmAddVendor"), ShowMode::Modal);
}

void frmBrowseVendors::cmdSetActiveInactive_Click()
{
    QString id;
    const int row = SelectedRow(&id);
    if (row == 0)
        return;
    const QString before = CustomGrid1->TextMatrix(row, 6);
    const bool activate = before == QLatin1String("N");
    // The id as shown: read as a number, "007" would name no row.
    SeenRow seen = SeenVendorRow(row, id);
    const SeenRowAction done = SeenRowActionOf(SetVendorActive(seen, activate), seen,
        activate ? QStringLiteral("set active") : QStringLiteral("set inactive"));
    if (done.written()) {
        // The row is corrected in place instead of reading the whole list again. The new count has
        // to go in with the new state, or the next action on this row would carry the old count
        // and look like a change made elsewhere.
        CustomGrid1->setTextMatrix(row, 6, activate ? QStringLiteral("Y") : QStringLiteral("N"));
        CustomGrid1->setTextMatrix(row, kVendorCountColumn, QString::number(seen.count));
        return;
    }
    // The list keeps showing the state as stored when it was read.
    MsgBox(done.told, vbOKOnly | vbExclamation, MessageText(21));
    // A refusal because the record changed since it was listed means the grid is out of date, so
    // it is read again. After any other failure the rows are left alone.
    if (done.changedSinceListed)
        RefreshVendorGrid();
}

// Joins the table, the key and the count from the hidden column with the words that name the
// record in messages. It reads the grid as it stands, so it must be built before a refresh
// replaces the rows.
SeenRow frmBrowseVendors::SeenVendorRow(int row, const QString& id) const
{
    return SeenRowOf(QStringLiteral("VendorMaster"), { id },
        CustomGrid1->TextMatrix(row, kVendorCountColumn),
        QStringLiteral("the driver or vendor %1").arg(id));
}

void frmBrowseVendors::cmdAdd_Click()
{
    // "0" is what makes the editor's Form_Load take the path for a new record.
    gstrEditVendorID = QStringLiteral("0");
    // A new record is of the type the list is filtered on.
    gstrNewVendorType = txtVendorType->currentText();
    ShowWindow(QStringLiteral("frmAddVendor"), ShowMode::Modal);
    // Emptied once the window is done, so this filter does not set the type of a new record opened
    // later from elsewhere; an empty value gives "E".
    gstrNewVendorType.clear();
    // Runs after a cancel as well, since the editor's outcome is not asked for.
    RefreshVendorGrid();
}

void frmBrowseVendors::cmdDelete_Click()
{
    QString id;
    const int row = SelectedRow(&id);
    if (row == 0)
        return;
    // Read first, so the question says what refers to the record; the delete's guards hold
    // it as listed, and against a reference added on another station since.
    SeenRow seen = SeenVendorRow(row, id);
    // Keeps the references the question was worded from, so the delete is given the same ones. The
    // delete step dereferences it and therefore depends on the reading step having succeeded
    // first.
    std::optional<VendorReferences> last;
    // The three steps are handed over in order: read what refers to the record, delete it, or set
    // it inactive instead. They capture local variables by reference, so they may run only during
    // this call. The last two share one SeenRow and thus the same listed count.
    const bool written = DeleteOrOfferInactive(seen,
        { [&]() -> std::optional<QString> {
             // An empty result means the references could not be read, which differs from a record
             // that nothing refers to.
             last = ReadVendorReferences(id);
             if (!last)
                 return std::nullopt;
             return last->words();
         },
            [&] { return DeleteUnreferredVendor(seen, *last); },
            [&] { return SetVendorActive(seen, false); } });
    // When nothing was written the grid stays as it is, selection included.
    if (written)
        RefreshVendorGrid();
}

void frmBrowseVendors::mnuGPSAssign_Click()
{
    ShowWindow(QStringLiteral("frmGPSDeviceKeys"), ShowMode::Modal);
}

void frmBrowseVendors::cmdClose_Click()
{
    close();
}

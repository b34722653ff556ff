/*
 * Adds the passenger filters to the shared browser window, runs their search, and on a
 * double-click either opens the passenger editor or hands the row back to whoever opened the list
 * as a picker. The grid, tabs and buttons come from PassPickupBrowser, whose Search and ListedRow
 * are overridden here. Other windows are spoken to through globals: gstrPickMode chooses the role,
 * gstrEditRecordID names the record to edit and the gstrPassenger texts carry the choice, so they
 * are set before the editor is shown or this window closes.
 */
#include "frmBrowsePassPickupLoc.h"

#include "ReportViewer.h"
#include "Tessalin.h"
#include "formcontrols.h"
#include "frmAddPassPickupLoc.h"
#include "globals.h"
#include "modAccounts.h"
#include "modGrid.h"
#include "modMain.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "translateform.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmBrowsePassPickupLoc::frmBrowsePassPickupLoc(QWidget* parent) : PassPickupBrowser(parent)
{
    setObjectName(QStringLiteral("frmBrowsePassPickupLoc"));
    setWindowTitle(QStringLiteral("Default Passenger Pickup Locations"));
    setAttribute(Qt::WA_DeleteOnClose);

    // SSTab1 already exists once the base constructor has run; this class supplies only the page
    // inside it.
    auto* filters = new QWidget(SSTab1);
    filters->setObjectName(QStringLiteral("tabFilters"));
    txtLastName = NewBox(filters, "txtLastName");
    txtAccountID = NewBox(filters, "txtAccountID");
    cmdAccounts = NewButton(filters, "cmdAccounts", QStringLiteral("..."));
    txtAddressFilter = NewBox(filters, "txtAddressFilter");
    txtPhone = NewBox(filters, "txtPhone");
    auto* form = new QFormLayout(filters);
    form->addRow(QStringLiteral("Name"), txtLastName);
    auto* account = new QHBoxLayout;
    account->addWidget(txtAccountID);
    account->addWidget(cmdAccounts);
    form->addRow(QStringLiteral("Parent Account ID"), account);
    form->addRow(QStringLiteral("Address"), txtAddressFilter);
    form->addRow(QStringLiteral("Telephone / Mobile"), txtPhone);
    SSTab1->addTab(filters, QStringLiteral("Filters"));

    LayOut(1000, 560);

    connect(cmdAccounts, &QPushButton::clicked, this, &frmBrowsePassPickupLoc::cmdAccounts_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBrowsePassPickupLoc::cmdAdd_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBrowsePassPickupLoc::cmdClose_Click);
    connect(CustomGrid1, &GridView::DblClick, this, &frmBrowsePassPickupLoc::CustomGrid1_DblClick);
    Form_Load();
}

void frmBrowsePassPickupLoc::Form_Load()
{
    ApplyGridOptions();
    TranslateForm(this, gstrLanguage);
}

// Widths match the query's columns by position: 1 holds the record number, 2 and 3 the name parts,
// 4 the address and 9 the change count. ListedRow and CustomGrid1_DblClick read the same
// positions, so a column moved in PassengerSearchSQL must be moved there too.
void frmBrowsePassPickupLoc::SearchPassengers()
{
    {
        BusyCursor busy;
        LoadGrid(PassengerSearchSQL(txtLastName->text(), txtAccountID->text(),
                     txtAddressFilter->text(), txtPhone->text()),
            // The last column, the row's change count, is not shown: it guards the delete.
            { 500, 1000, 1300, 1600, 2400, 1500, 1700, 1700, 1500, 0 });
    }
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

SeenRow frmBrowsePassPickupLoc::ListedRow(int row) const
{
    return PassPickupListedRow(CustomGrid1->TextMatrix(row, 1), CustomGrid1->TextMatrix(row, 9),
        QStringLiteral("the passenger %1")
            .arg(PassengerDisplayName(vb::Trim(CustomGrid1->TextMatrix(row, 3)),
                vb::Trim(CustomGrid1->TextMatrix(row, 2)))));
}

void frmBrowsePassPickupLoc::cmdAccounts_Click()
{
    // An empty id means no account was chosen, and the filter keeps its text.
    if (const QString id = PickAccount(); !id.isEmpty())
        txtAccountID->setText(id);
}

void frmBrowsePassPickupLoc::cmdAdd_Click()
{
    gstrEditRecordID = QStringLiteral("0");
    // The editor is loaded before it is shown, so that strSourceForm is already empty when it
    // appears.
    if (auto* editor
        = qobject_cast<frmAddPassPickupLoc*>(LoadWindow(QStringLiteral("frmAddPassPickupLoc")))) {
        editor->strSourceForm.clear();
        ShowWindow(QStringLiteral("frmAddPassPickupLoc"), ShowMode::Modal);
    }
    // Runs whatever the editor did, so a passenger just added can appear under the present
    // filters.
    SearchPassengers();
}

void frmBrowsePassPickupLoc::cmdClose_Click()
{
    gstrPickMode.clear();
    close();
}

void frmBrowsePassPickupLoc::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    gstrEditRecordID = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
    // The row test is needed beside the empty test: row 0 is the heading, whose text would pass as
    // a record number.
    if (gstrEditRecordID.isEmpty() || row <= 0)
        return;
    // Copied before it is cleared: the mode serves one pick, and the next opening is plain
    // maintenance unless it is set again.
    const bool picking = gstrPickMode == QLatin1String("SELECT");
    gstrPickMode.clear();
    if (auto* editor
        = qobject_cast<frmAddPassPickupLoc*>(LoadedWindow(QStringLiteral("frmAddPassPickupLoc"))))
        editor->strSourceForm.clear();
    if (picking) {
        gstrPassengerName = PassengerDisplayName(
            CustomGrid1->TextMatrix(row, 3), CustomGrid1->TextMatrix(row, 2));
        gstrPassengerInfo = CustomGrid1->TextMatrix(row, 4);
        gstrPassengerID = CustomGrid1->TextMatrix(row, 1);
        close();
        return;
    }
    if (auto* editor
        = qobject_cast<frmAddPassPickupLoc*>(LoadWindow(QStringLiteral("frmAddPassPickupLoc")))) {
        editor->strSourceForm.clear();
        ShowWindow(QStringLiteral("frmAddPassPickupLoc"), ShowMode::Modal);
    }
}

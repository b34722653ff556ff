/*
 * Lists landmarks by name and address on the shared browser window, and on a double-click opens
 * the landmark editor or, as a picker, hands the place back through gstrPassengerName and
 * gstrPassengerInfo. Becoming the active window starts the search, so the constructor runs none,
 * and a return from the editor refreshes the list the same way. The filter boxes are read at each
 * search, and gstrEditRecordID must be set before the editor is shown.
 */
#include "frmBrowsePointsOfInterest.h"

#include "ReportViewer.h"
#include "Tessalin.h"
#include "formcontrols.h"
#include "globals.h"
#include "httpclient.h"
#include "modGrid.h"
#include "modMain.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "translateform.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmBrowsePointsOfInterest::frmBrowsePointsOfInterest(QWidget* parent) : PassPickupBrowser(parent)
{
    setObjectName(QStringLiteral("frmBrowsePointsOfInterest"));
    setWindowTitle(QStringLiteral("Points of Interest / Landmarks"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* filters = new QWidget(SSTab1);
    filters->setObjectName(QStringLiteral("tabFilters"));
    txtLastName = new QLineEdit(filters);
    txtLastName->setObjectName(QStringLiteral("txtLastName"));
    txtAddressFilter = new QLineEdit(filters);
    txtAddressFilter->setObjectName(QStringLiteral("txtAddressFilter"));
    auto* form = new QFormLayout(filters);
    form->addRow(QStringLiteral("Name"), txtLastName);
    form->addRow(QStringLiteral("Address"), txtAddressFilter);
    SSTab1->addTab(filters, QStringLiteral("Filters"));

    LayOut(900, 520);

    connect(cmdAdd, &QPushButton::clicked, this, &frmBrowsePointsOfInterest::cmdAdd_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBrowsePointsOfInterest::cmdClose_Click);
    connect(
        CustomGrid1, &GridView::DblClick, this, &frmBrowsePointsOfInterest::CustomGrid1_DblClick);
    Form_Load();
}

bool frmBrowsePointsOfInterest::event(QEvent* event)
{
    // The activation is only observed: the event still goes to the base class, which does the
    // window's normal handling.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return PassPickupBrowser::event(event);
}

void frmBrowsePointsOfInterest::Form_Load()
{
    ApplyGridOptions();
    TranslateForm(this, gstrLanguage);
}

void frmBrowsePointsOfInterest::Form_Activate()
{
    // Activated while a request of this window waits (the list after a save, as the editor
    // closes): that one brings the list, and a second would only be refused as busy.
    if (httpclient::IsBusy())
        return;
    SearchLandmarks();
}

// Column positions are shared with the other methods: 1 is the record number, 2 the place, 3 and 4
// the parts of the pick's address text, 7 the change count. Changing the order in
// LandmarkSearchSQL means changing ListedRow and CustomGrid1_DblClick as well.
void frmBrowsePointsOfInterest::SearchLandmarks()
{
    // The record number stays in column 1, zero wide, for the double-click.
    LoadGrid(LandmarkSearchSQL(txtLastName->text(), txtAddressFilter->text()),
        // The last column, the row's change count, is not shown: it guards the delete.
        { 500, 0, 2000, 2000, 1200, 1500, 1700, 0 });
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

SeenRow frmBrowsePointsOfInterest::ListedRow(int row) const
{
    return PassPickupListedRow(CustomGrid1->TextMatrix(row, 1), CustomGrid1->TextMatrix(row, 7),
        QStringLiteral("the landmark %1").arg(vb::Trim(CustomGrid1->TextMatrix(row, 2))));
}

void frmBrowsePointsOfInterest::cmdAdd_Click()
{
    gstrEditRecordID = QStringLiteral("0");
    ShowWindow(QStringLiteral("frmAddPointsOfInterest"), ShowMode::Modal);
    SearchLandmarks();
}

void frmBrowsePointsOfInterest::cmdClose_Click()
{
    // Without this, a caller could take the text of an earlier pick for a new one.
    gstrPassengerInfo.clear();
    gstrPickMode.clear();
    close();
}

void frmBrowsePointsOfInterest::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    gstrEditRecordID = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
    // Both tests precede any use of the pick mode, so a double-click on the heading leaves a
    // picker still waiting for its choice.
    if (gstrEditRecordID.isEmpty() || row <= 0)
        return;
    const bool picking = gstrPickMode == QLatin1String("SELECT");
    gstrPickMode.clear();
    if (picking) {
        gstrPassengerName = CustomGrid1->TextMatrix(row, 2);
        gstrPassengerInfo
            = LandmarkPickInfo(CustomGrid1->TextMatrix(row, 3), CustomGrid1->TextMatrix(row, 4));
        close();
        return;
    }
    // No search is needed after this: when the editor closes, this window becomes active again and
    // Form_Activate refreshes the list.
    ShowWindow(QStringLiteral("frmAddPointsOfInterest"), ShowMode::Modal);
}

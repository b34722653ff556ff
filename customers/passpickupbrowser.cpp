/*
 * Common base of the passenger and landmark list windows: it creates the search tabs, grid,
 * buttons and hidden report viewer, and carries out loading, deleting and printing. Search and
 * ListedRow supply what differs between lists. LoadGrid keeps the statement it was given in
 * m_lastSql, and printing runs that statement again instead of reading the grid.
 */
#include "passpickupbrowser.h"

#include "ReportViewer.h"
#include "Tessalin.h"
#include "columnfit.h"
#include "formcontrols.h"
#include "globals.h"
#include "modGrid.h"
#include "modMain.h"
#include "modMessages.h"
#include "modPassengers.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "vbruntime.h"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Only Search, Delete and Print are connected here; Add and Close get no handler in this
// constructor. The widgets have no positions until LayOut is called.
PassPickupBrowser::PassPickupBrowser(QWidget* parent) : QDialog(parent)
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    frameButtons = new QFrame(this);
    frameButtons->setObjectName(QStringLiteral("frameButtons"));
    cmdRefresh = NewButton(frameButtons, "cmdRefresh", QStringLiteral("&Search"));
    cmdAdd = NewButton(frameButtons, "cmdAdd", QStringLiteral("&Add"));
    cmdDelete = NewButton(frameButtons, "cmdDelete", QStringLiteral("&Delete"));
    cmdPrint = NewButton(frameButtons, "cmdPrint", QStringLiteral("&Print"));
    cmdClose = NewButton(frameButtons, "cmdClose", QStringLiteral("&Close"));
    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    m_columnFit = new ColumnFit(CustomGrid1);
    CRViewer1 = new ReportViewer(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    CRViewer1->hide();
    connect(cmdRefresh, &QPushButton::clicked, this, &PassPickupBrowser::cmdRefresh_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &PassPickupBrowser::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &PassPickupBrowser::cmdPrint_Click);
}

// Call it once per window, since Qt does not replace a layout that is already set. The tabs sit
// above the grid, the buttons span both rows at the right, and the grid's row takes the spare
// height.
void PassPickupBrowser::LayOut(int width, int height)
{
    auto* buttons = new QVBoxLayout(frameButtons);
    for (QPushButton* b : { cmdRefresh, cmdAdd, cmdDelete, cmdPrint, cmdClose })
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(SSTab1, 0, 0);
    layout->addWidget(CustomGrid1, 1, 0);
    layout->addWidget(frameButtons, 0, 1, 2, 1);
    layout->setRowStretch(1, 1);
    resize(width, height);
}

void PassPickupBrowser::ApplyGridOptions()
{
    CustomGrid1->setFontSize(option::FontSize(option::Reach::IfLoaded));
    CustomGrid1->setRowHeightAll(static_cast<int>(option::GridRowHeight(option::Reach::IfLoaded)));
}

void PassPickupBrowser::LoadGrid(const QString& sql, const QList<int>& widths)
{
    // Stored before the load, so it names the last statement tried even when the load fails.
    m_lastSql = sql;
    ApplyGridColours(CustomGrid1);
    CustomGrid1->setDatabaseID(option::LocationDB(gstrCompanyID, option::Reach::IfLoaded));
    CustomGrid1->setSQL(sql);
    CustomGrid1->InitGrid();
    if (!CustomGrid1->LoadGrid()) {
        TellLoadFailure(*CustomGrid1);
        return;
    }
    // Row 0 holds the headings. The given widths are applied, from column 0 on, only when the
    // first data row has a record number.
    if (CustomGrid1->Rows() > 1 && !CustomGrid1->TextMatrix(1, 1).isEmpty())
        for (int c = 0; c < widths.size(); ++c)
            CustomGrid1->setColWidth(c, widths[c]);
    CustomGrid1->setFontSize(option::FontSize(option::Reach::IfLoaded));
    CustomGrid1->setFontName(QStringLiteral("Arial"));
    // Headings are measured after the font is set, and m_columnFit takes the widths last, once
    // they are final.
    CustomGrid1->WidenToHeadings();
    m_columnFit->takeWidths();
}

void PassPickupBrowser::cmdRefresh_Click()
{
    Search();
}

void PassPickupBrowser::cmdDelete_Click()
{
    const int row = CustomGrid1->Row();
    // A row without a record number, as in an empty list, has nothing to delete.
    const QString id = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
    if (row <= 0 || id.isEmpty())
        return;
    if (MsgBox(MessageText(26), vbOKCancel | vbQuestion, MessageText(27)) != vbOK)
        return;
    // The result is not needed, because the call itself tells every outcome but success. The
    // search runs in each case, so a row changed elsewhere shows its present state and count.
    DeletePassPickupRecord(ListedRow(row));
    Search();
}

void PassPickupBrowser::cmdPrint_Click()
{
    // Searching first brings m_lastSql in line with the filters as they stand now, so the address
    // book matches the list on screen.
    Search();
    PrintAddressBook(m_lastSql, CRViewer1);
}

/*
 * Lists the payments that match an ID, a payee and the printed switch, and opens or deletes one of
 * them. The filters are read only when RefreshPaymentGrid runs: on opening, on Find and after a
 * delete that reports a change. Adding and double-clicking hand over to the frmEndorse window
 * through static members, which must be set before ShowWindow. A delete passes on the change count
 * that was loaded with the row, in a column kept at width zero.
 */
#include "frmChequeMain.h"

#include "Tessalin.h"
#include "formcontrols.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "listgrid.h"
#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modPayables.h"
#include "money.h"
#include "msgbox.h"
#include "translateform.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

// Static, so one value serves all instances of the window. "ADD" sets only the mode and leaves
// lngAPPaymentID at its last value, so the ID means something only together with "UPDATE".
QString frmChequeMain::strAPFormMode;
int frmChequeMain::lngAPPaymentID = 0;
int frmChequeMain::lngMouseRow = 0;

namespace {

// Widths of grid columns 0 to 8. They add up to 14100, which the constructor divides by 15 and
// raises by 30: a minimum width of 970, below its limit of 1180.
constexpr int kColumnWidths[] = { 500, 1200, 1200, 2000, 1200, 1200, 1200, 4000, 1600 };
// The payment's change count, read with the row for the delete's guard, not shown.
constexpr int kCountColumn = 9;

// Eight headings for columns 1 to 8, as column 0 has none: PaymentID is column 1, Amount 4, Chq
// Date 6 and PaymentStatus 8. The column numbers used below rest on this order.
const QStringList& Headings()
{
    static const QStringList headings { "PaymentID", "Payee", "Name", "Amount", "Cheque #",
        "Chq Date", "Memo", "PaymentStatus" };
    return headings;
}

} // namespace

frmChequeMain::frmChequeMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmChequeMain"));
    setWindowTitle(QStringLiteral("Payables - Main Menu"));

    Toolbar1 = NewToolbar(
        this, { { "Add", 57 }, { "Delete", 59 }, { "Find", 49 }, { "Close", 60 } },
        [this](int index) { Toolbar1_ButtonClick(index); }, toolbarButtons);

    auto* filters = new QGroupBox(QStringLiteral("Filters"), this);
    filters->setObjectName(QStringLiteral("Frame1"));
    txtFilterPaymentID = NewBox(filters, "txtFilterPaymentID");
    cboVendors = NewCombo(filters, "cboVendors", true);
    cboVendors->setMinimumWidth(220);
    cmdSelectVendor = NewButton(filters, "cmdSelectVendor", QStringLiteral("..."));
    cmdSelectVendor->setFixedWidth(32);
    chkShowPrintedPayments
        = NewCheck(filters, "chkShowPrintedPayments", QStringLiteral("Show Printed Payments"));
    auto* row = new QHBoxLayout(filters);
    row->addWidget(NewLabel(filters, "Label1", QStringLiteral("Payment ID")));
    row->addWidget(txtFilterPaymentID);
    row->addWidget(NewLabel(filters, "Label2", QStringLiteral("Payee")));
    row->addWidget(cboVendors);
    row->addWidget(cmdSelectVendor);
    row->addWidget(chkShowPrintedPayments);
    row->addStretch();

    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    int total = 0;
    for (const int width : kColumnWidths)
        total += width;
    CustomGrid1->setMinimumWidth(std::min(1180, total / 15 + 30));
    CustomGrid1->setMinimumHeight(300);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addWidget(filters);
    layout->addWidget(CustomGrid1, 1);

    connect(cmdSelectVendor, &QPushButton::clicked, this, &frmChequeMain::cmdSelectVendor_Click);
    connect(CustomGrid1, &Tessalin::DblClick, this, &frmChequeMain::CustomGrid1_DblClick);
    // Last, because it fills the payee list and loads the grid, and so needs the widgets created
    // above.
    Form_Load();
}

void frmChequeMain::Form_Load()
{
    // The names the cheques are made out to, the names the list filters by.
    FillPayees(cboVendors);
    // Added after FillPayees so that the blank entry stands first. It is selected before the first
    // load, which then passes an empty payee.
    cboVendors->insertItem(0, QString());
    cboVendors->setCurrentIndex(0);
    RefreshPaymentGrid();
    TranslateForm(this, gstrLanguage);
}

// Reloads the grid from the current filters, then formats, translates and sizes it. These steps
// are repeated on each load, because the cells and headings are supplied afresh.
void frmChequeMain::RefreshPaymentGrid()
{
    LoadListGrid(CustomGrid1,
        BuildPaymentListQuery(int(LeadingNumber(txtFilterPaymentID->text())),
            cboVendors->currentText(), chkShowPrintedPayments->isChecked() ? 1 : 0),
        Headings());
    // The failure is told, but the method goes on; the steps below work on whatever rows and
    // columns the grid then has.
    if (!CustomGrid1->LoadError().isEmpty())
        TellLoadFailure(*CustomGrid1);
    // A general width first; the next loop replaces it for columns 0 to 8, so it lasts only for
    // columns beyond those.
    for (int col = 0; col < CustomGrid1->Cols(); ++col)
        CustomGrid1->setColWidth(col, col == 0 ? 500 : 1600);
    for (int col = 0; col < 9; ++col)
        CustomGrid1->setColWidth(col, kColumnWidths[col]);
    // A list without payments may still have a row, so the first ID is tested too; blank cells are
    // not turned into amounts or dates.
    if (CustomGrid1->Rows() > 1 && !CustomGrid1->TextMatrix(1, 1).isEmpty())
        for (int r = 1; r < CustomGrid1->Rows(); ++r) {
            CustomGrid1->setTextMatrix(
                r, 4, money::FormattedWithZero(vb::Val(CustomGrid1->TextMatrix(r, 4))));
            CustomGrid1->setTextMatrix(r, 6, NormalizeDate(CustomGrid1->TextMatrix(r, 6)));
        }
    // The load was given the English headings, so they are translated again here, and widened only
    // afterwards, to fit the translated text.
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
    CustomGrid1->WidenToHeadings();
    // Hidden last, since the loop above gave this column 1600 and WidenToHeadings has run over the
    // grid. The value stays readable for the delete.
    if (CustomGrid1->Cols() > kCountColumn)
        CustomGrid1->setColWidth(kCountColumn, 0);
}

// Opens the payment under the mouse. A double-click on the heading row gives mouse row 0 and does
// nothing; the same goes for an empty list or a grid with too few columns.
void frmChequeMain::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    const int mouseRow = CustomGrid1->MouseRow();
    if (CustomGrid1->Cols() <= 3 || row < 1 || CustomGrid1->TextMatrix(row, 1).isEmpty()
        || mouseRow < 1 || mouseRow >= CustomGrid1->Rows())
        return;
    lngMouseRow = mouseRow;
    lngAPPaymentID = int(vb::Val(CustomGrid1->TextMatrix(mouseRow, 1)));
    // Mode and ID must both be set before ShowWindow, as the call itself passes only the window's
    // name.
    strAPFormMode = QStringLiteral("UPDATE");
    ShowWindow(QStringLiteral("frmEndorse"));
}

void frmChequeMain::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        strAPFormMode = QStringLiteral("ADD");
        ShowWindow(QStringLiteral("frmEndorse"));
        break;
    case 2: {
        // Here the selected row counts, not the one under the mouse, which is on the toolbar when
        // Delete is pressed.
        lngMouseRow = CustomGrid1->Row();
        if (lngMouseRow < 1 || CustomGrid1->TextMatrix(lngMouseRow, 1).isEmpty())
            return;
        // A payment already voided is turned away before the question is asked. Leading blanks are
        // dropped, or a padded status would not match.
        if (vb::LTrim(CustomGrid1->TextMatrix(lngMouseRow, 8)) == QLatin1String(kPaymentVoided)) {
            MsgBox(MessageText(116), vbOKOnly, MessageText(117));
            return;
        }
        if (MsgBox(DeletePaymentQuestion(), vbYesNo, QStringLiteral("Delete Confirm")) != vbYes)
            return;
        // Guarded by the payment as this list read it.
        const PaymentDelete done
            = DeletePayment(int(vb::Val(vb::LTrim(CustomGrid1->TextMatrix(lngMouseRow, 1)))),
                qint64(vb::Val(CustomGrid1->TextMatrix(lngMouseRow, kCountColumn))));
        if (!done.deleted)
            MsgBox(done.message, done.buttons, done.title);
        // Tested apart from deleted, so a delete that was refused can still reload the list when
        // the result reports a change. The row number and count read above belong to the old list
        // from then on.
        if (done.changed)
            RefreshPaymentGrid();
        break;
    }
    case 3:
        RefreshPaymentGrid();
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

// Only puts the choice into the payee box; no signal ties that box to the list, so the grid
// follows with Find.
void frmChequeMain::cmdSelectVendor_Click()
{
    PickVendorInto(QString(), cboVendors);
}

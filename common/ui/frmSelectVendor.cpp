/*
 * Shows a filterable grid of vehicles or people in a modal dialog and hands the chosen name back
 * through two global strings. PickVendor writes the list kind, opens the dialog by its registered
 * name and reads the result after it has closed; the PickVendorInto overloads add the return of
 * the focus and the write into the caller's box. The constructor queries and fills the grid,
 * typing hides rows, and OK or a double click stores the pick. The kind has to be set before the
 * dialog is built and left alone until it closes, as both the query and the pick depend on it.
 */
#include "frmSelectVendor.h"

#include "Tessalin.h"
#include "globals.h"
#include "modGrid.h"
#include "translateform.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

QString gstrPickType;
QString gstrPickedVendor;

namespace {
// Height of a row that is shown; the search gives a hidden row height 0, so loading and searching
// have to share this value.
const int VisibleRowTwips = 250;
bool isVehicles()
{
    // Read afresh at each call, when the grid is laid out and again when a row is picked.
    return gstrPickType == QLatin1String("VEH");
}
const QString kPicker = QStringLiteral("frmSelectVendor");

// Registered as the library loads, so every window and test that links the picker can open
// it by name; built afresh for each pick, as it reads gstrPickType when it is built. A test
// registers its double over it.
[[maybe_unused]] const bool kPickerRegistered = [] {
    RegisterWindow(kPicker, [] {
        auto* picker = new frmSelectVendor;
        // The dialog deletes itself when it closes, which is why the pick is kept in a global and
        // not in a member.
        picker->setAttribute(Qt::WA_DeleteOnClose);
        return picker;
    });
    return true;
}();

// Once the picker closes the desktop gives the focus to a window of its own choice: the
// window of the box comes back to the front, its box in focus, so it never stays behind.
void BringBackBoxWindow(QWidget* box)
{
    // Finds the nearest MDI frame around the box, if there is one. Activating it only orders the
    // frames inside their area; the top-level window is raised separately below.
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
            break;
        }
    QWidget* window = box->window();
    // A hidden window is left as it is: it is neither raised nor given the focus.
    if (!window->isVisible())
        return;
    window->raise();
    window->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
}

} // namespace

QString PickVendor(const QString& pickType)
{
    gstrPickType = pickType;
    // Cleared before showing, so closing the dialog without a choice cannot return the previous
    // pick.
    gstrPickedVendor.clear();
    ShowWindow(kPicker, ShowMode::Modal);
    return gstrPickedVendor;
}

bool PickVendorInto(const QString& pickType, QComboBox* box)
{
    const QString picked = PickVendor(pickType);
    BringBackBoxWindow(box);
    if (picked.isEmpty())
        return false;
    // Only a different text, so the box's change handler runs only on a real change.
    if (box->currentText() != picked)
        box->setEditText(picked);
    // True tells of a pick, not of a change: it is also returned when the box already held the
    // picked text.
    return true;
}

bool PickVendorInto(const QString& pickType, QLineEdit* box)
{
    const QString picked = PickVendor(pickType);
    BringBackBoxWindow(box);
    if (picked.isEmpty())
        return false;
    // No comparison is needed here, since QLineEdit emits textChanged only when the text differs.
    box->setText(picked);
    return true;
}

QString SelectVendorQuery(const QString& pickType)
{
    if (pickType == QLatin1String("VEH"))
        return QStringLiteral("SELECT Description as [Vehicle - Int], ImageURL as [Vehicle - Ext], "
                              "SeatingCapacity as [Capacity], Class as [Vehicle Class] "
                              "FROM VehicleMaster ORDER BY Description");
    // The column order matters beyond display: pickCurrentRow builds the person's name from grid
    // columns 2 and 3, which are FirstName and LastName here.
    const QString columns = QStringLiteral("SELECT Company, FirstName, LastName, Language, "
                                           "Ethnicity as [Nationality] FROM VendorMaster ");
    if (pickType == QLatin1String("E"))
        // A driver whose active flag was never set counts as active.
        return columns
            + QStringLiteral("WHERE (ActiveYN <> 'N' OR ActiveYN IS NULL) AND SearchType = 'E' "
                             "ORDER BY Company");
    // Any kind other than "VEH" and "E" ends up here, with the unfiltered list.
    return columns + QStringLiteral("ORDER BY Company");
}

bool SelectVendorRowMatches(const QStringList& columns, const QString& searchText)
{
    if (searchText.isEmpty())
        return true;
    // The columns are joined without a separator, so a match may run across two of them: "Acme"
    // and "Ann" become "ACMEANN", which contains "MEANN".
    return columns.join(QString()).toUpper().contains(searchText.toUpper());
}

frmSelectVendor::frmSelectVendor(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(QStringLiteral("Search Text"), this)),
      txtSearchText(new QLineEdit(this)), CustomGrid1(new Tessalin(this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      cmdClose(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmSelectVendor"));
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearchText->setObjectName(QStringLiteral("txtSearchText"));
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(txtSearchText, 0, 1);
    layout->addWidget(CustomGrid1, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons, 2, 0, 1, 2);
    resize(640, 420);

    connect(txtSearchText, &QLineEdit::textChanged, this, &frmSelectVendor::txtSearchText_Change);
    connect(CustomGrid1, &GridView::DblClick, this, &frmSelectVendor::CustomGrid1_DblClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectVendor::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSelectVendor::cmdClose_Click);
    Form_Load();
}

void frmSelectVendor::Form_Load()
{
    ApplyGridColours(CustomGrid1);
    // The database and the statement have to be in place before InitGrid and LoadGrid, which take
    // neither as an argument.
    CustomGrid1->setDatabaseID(gstrCompanyID);
    CustomGrid1->setSQL(SelectVendorQuery(gstrPickType));
    CustomGrid1->InitGrid();
    CustomGrid1->LoadGrid();
    CustomGrid1->setRowHeightAll(VisibleRowTwips);

    // Width 0 hides the grid's leading column; the query's columns start at 1.
    CustomGrid1->setColWidth(0, 0);
    CustomGrid1->setColWidth(1, 2000);
    if (isVehicles()) {
        CustomGrid1->setColWidth(2, 2000);
        CustomGrid1->setColWidth(3, 1000);
        CustomGrid1->setColWidth(4, 2000);
        CustomGrid1->setColAlignment(1, 1);
        CustomGrid1->setColAlignment(2, 1);
        CustomGrid1->setColAlignment(3, 4);
        CustomGrid1->setColAlignment(4, 4);
    } else {
        // Only the first three columns get a width for people; Language and Nationality keep the
        // one the grid gave them.
        CustomGrid1->setColWidth(2, 2000);
        CustomGrid1->setColWidth(3, 2000);
        CustomGrid1->setColAlignment(1, 1);
        CustomGrid1->setColAlignment(2, 1);
    }
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
    TranslateForm(this, gstrLanguage);
}

void frmSelectVendor::txtSearchText_Change()
{
    const QString search = txtSearchText->text();
    // Painting is held back during the loop, so the grid is not redrawn for each row.
    CustomGrid1->setUpdatesEnabled(false);
    // Starts at 1 to leave the heading row visible. Rows are hidden by height and not removed, so
    // row numbers stay the same and a shorter search text brings them back without a new query.
    for (int r = 1; r < CustomGrid1->Rows(); ++r) {
        QStringList columns;
        for (int c = 1; c <= 5; ++c)
            columns.append(CustomGrid1->TextMatrix(r, c));
        CustomGrid1->setRowHeight(r, SelectVendorRowMatches(columns, search) ? VisibleRowTwips : 0);
    }
    CustomGrid1->setUpdatesEnabled(true);
}

void frmSelectVendor::pickCurrentRow()
{
    const int r = CustomGrid1->Row();
    // Without a record row, or with a blank first column, nothing is stored and the dialog stays
    // open.
    if (r <= 0 || CustomGrid1->TextMatrix(r, 1).trimmed().isEmpty())
        return;
    // Stored before accept ends the dialog, as PickVendor reads it right afterwards. A person with
    // "Ann" in column 2 and "Lee" in column 3 gives "Ann Lee"; a vehicle gives its description.
    gstrPickedVendor = isVehicles()
        ? CustomGrid1->TextMatrix(r, 1)
        : CustomGrid1->TextMatrix(r, 2) + QLatin1Char(' ') + CustomGrid1->TextMatrix(r, 3);
    accept();
}

void frmSelectVendor::CustomGrid1_DblClick()
{
    pickCurrentRow();
}
void frmSelectVendor::cmdOK_Click()
{
    pickCurrentRow();
}

void frmSelectVendor::cmdClose_Click()
{
    gstrPickedVendor.clear();
    reject();
}

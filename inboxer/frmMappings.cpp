/*
 * Pairs the rows of a grid with the headings of the reservation e-mail and stores the result with
 * the date format and the subject keyword. The grid is the working copy: a double-click or the
 * arrow button changes only the sequence and heading of its current row, through mapCurrentRow.
 * SaveMappings then reads all rows back and writes them to Inboxer.db in one call.
 */
#include "frmMappings.h"

#include "Tessalin.h"
#include "formcontrols.h"
#include "inboxerglobals.h"
#include "inboxerwindows.h"
#include "modInboxerSettings.h"
#include "modInboxerSetup.h"
#include "msgbox.h"
#include "vberror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An entry of the list that is no heading. It is recognised by its text, so the list and both
// selection methods have to use this constant.
const QString kUnmap = QStringLiteral("<UNMAP>");

// The mapping window's captions are long and wrap.
QLabel* NewWrappedLabel(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label = NewLabel(parent, name, text);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmMappings::frmMappings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMappings"));
    setWindowTitle(QStringLiteral("Tavelle Quorvik Web Reservation Mappings"));
    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    lstClientFields = new QListWidget(this);
    lstClientFields->setObjectName(QStringLiteral("lstClientFields"));
    // Several headings can be highlighted at once, which cmdSelect_Click needs to join them into
    // one mapping.
    lstClientFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdSelect = NewButton(this, "cmdSelect", QStringLiteral("<"));
    chkSortSeq = NewCheck(this, "chkSortSeq", QStringLiteral("Sort by Sequence No."));
    cboDateFormat = NewCombo(this, "cboDateFormat", true);
    cboDateFormat->addItems({ "MM DD YYYY", "DD MM YYYY", "YYYY MM DD" });
    // Leaves the box empty, so that Form_Load can tell that no format was stored and put in the
    // default.
    cboDateFormat->setCurrentIndex(-1);
    txtSubjectFilter = NewBox(this, "txtSubjectFilter");
    // Offered until a keyword has been saved; Form_Load replaces it with the stored one.
    txtSubjectFilter->setText(QStringLiteral("Online Reservation Submitted"));
    cmdSave = NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdTest = NewButton(this, "cmdTest", QStringLiteral("TEST MAPPING"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("CLOSE"));
    Label1 = NewWrappedLabel(this, "Label1",
        QStringLiteral("Double-Click on the field or, for concatenated mappings, highlight the desired "
                       "rows and click the left-ward arrow in the middle of the screen."));
    Label2 = NewWrappedLabel(this, "Label2", QStringLiteral("Available Email Fields:"));
    Label3 = NewWrappedLabel(this, "Label3", QStringLiteral("Date Format"));
    Label4 = NewWrappedLabel(this, "Label4", QStringLiteral("E-Mail SUBJECT Key Word(s)"));
    Label5 = NewWrappedLabel(this, "Label5",
        QStringLiteral("The purpose of this is to assist in the proper identification of a "
                       "legitimate email (ie. to avoid spam emails)"));

    auto* list = new QVBoxLayout;
    list->addWidget(Label2);
    list->addWidget(lstClientFields, 1);
    auto* settings = new QGridLayout;
    settings->addWidget(Label3, 0, 0);
    settings->addWidget(cboDateFormat, 0, 1);
    settings->addWidget(Label4, 1, 0);
    settings->addWidget(txtSubjectFilter, 1, 1);
    settings->addWidget(Label5, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkSortSeq);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdTest);
    buttons->addWidget(cmdClose);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 3);
    layout->addWidget(CustomGrid1, 1, 0);
    layout->addWidget(cmdSelect, 1, 1, Qt::AlignCenter);
    layout->addLayout(list, 1, 2);
    layout->addLayout(settings, 2, 0, 1, 3);
    layout->addLayout(buttons, 3, 0, 1, 3);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(2, 1);
    CustomGrid1->setMinimumSize(6700 / 15, 5000 / 15);
    cmdSelect->setFixedWidth(600 / 15);
    // Sizes are divided by 15 in whole numbers: this one is 900 by 566 pixels, the grid's 446 by
    // 333.
    setMinimumSize(13500 / 15, 8500 / 15);

    connect(lstClientFields, &QListWidget::itemDoubleClicked, this, &frmMappings::lstClientFields_DblClick);
    connect(cmdSelect, &QPushButton::clicked, this, &frmMappings::cmdSelect_Click);
    // clicked answers only to the user, so ticking the box from code would not reload the grid.
    connect(chkSortSeq, &QCheckBox::clicked, this, &frmMappings::chkSortSeq_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMappings::SaveMappings);
    connect(cmdTest, &QPushButton::clicked, this, &frmMappings::cmdTest_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMappings::cmdClose_Click);
    Form_Load();
}

void frmMappings::Form_Load()
{
    RefreshMappingGrid();
    LoadClientFieldList();
    SqliteDb& db = InboxerDb();
    if (const auto format = ReadInboxerSetting(db, QLatin1String(inboxerkey::kDateFormat)))
        cboDateFormat->setEditText(*format);
    // Covers both a missing key and one stored as an empty text.
    if (cboDateFormat->currentText().isEmpty())
        cboDateFormat->setEditText(QLatin1String(kDefaultDateFormat));
    if (const auto subject = ReadInboxerSetting(db, QLatin1String(inboxerkey::kSubject)))
        txtSubjectFilter->setText(*subject);
}

void frmMappings::RefreshMappingGrid()
{
    // The database and the statement go in before the grid is set up and loaded. The columns used
    // elsewhere are 1 for the field, 2 for the sequence and 3 for the e-mail heading, the order
    // SaveMappings reads them in.
    CustomGrid1->setDatabaseID(gstrInboxerPath);
    CustomGrid1->setSQL(MappingGridSQL(chkSortSeq->isChecked()));
    CustomGrid1->InitGrid();
    CustomGrid1->LoadGrid();
    CustomGrid1->setColWidth(0, 300);
    CustomGrid1->setColWidth(1, 2500);
    CustomGrid1->setColWidth(2, 600);
    CustomGrid1->setColWidth(3, 3000);
}

void frmMappings::LoadClientFieldList()
{
    lstClientFields->clear();
    lstClientFields->addItems(ListedHeadings());
    // Added last, so each heading's row in the list is also its place in ListedHeadings;
    // SequenceOfHeading is given that row.
    lstClientFields->addItem(kUnmap);
}

void frmMappings::mapCurrentRow(const QString& sequence, const QString& emailField)
{
    const int row = CustomGrid1->Row();
    // Row 0 holds the grid's titles. With 21 rows in all, 1 to 20 can be mapped; with no such row
    // current the call changes nothing.
    if (row < 1 || row >= CustomGrid1->Rows())
        return;
    CustomGrid1->setTextMatrix(row, 2, sequence);
    CustomGrid1->setTextMatrix(row, 3, emailField);
}

void frmMappings::lstClientFields_DblClick()
{
    QListWidgetItem* item = lstClientFields->currentItem();
    if (!item)
        return;
    // Unmapping is a sequence of "0" with an empty heading; the row itself stays in the grid.
    if (item->text() == kUnmap)
        mapCurrentRow(QStringLiteral("0"), QString());
    else
        mapCurrentRow(SequenceOfHeading(lstClientFields->row(item)), item->text());
}

// Joins the highlighted headings in list order, whatever order they were clicked in. The sequence
// is that of the lowest one: with rows 2 and 5 highlighted, both names are joined and row 5 gives
// the number.
void frmMappings::cmdSelect_Click()
{
    QStringList chosen;
    int last = -1;
    for (int i = 0; i < lstClientFields->count(); ++i)
        if (lstClientFields->item(i)->isSelected() && lstClientFields->item(i)->text() != kUnmap) {
            chosen << lstClientFields->item(i)->text();
            last = i;
        }
    // The current entry decides: if it is the unmap entry, the row is unmapped even when headings
    // are highlighted as well.
    QListWidgetItem* current = lstClientFields->currentItem();
    if (current && current->text() == kUnmap) {
        mapCurrentRow(QStringLiteral("0"), QString());
        return;
    }
    // Nothing chosen maps nothing: an empty heading with a sequence would be a broken row.
    if (chosen.isEmpty())
        return;
    mapCurrentRow(SequenceOfHeading(last), JoinedMapping(chosen));
}

void frmMappings::chkSortSeq_Click()
{
    RefreshMappingGrid();
}

// Passes on every row below the titles, unmapped ones included. The leading :: calls the free
// function; without it the name would mean this method, which takes no arguments.
void frmMappings::SaveMappings()
{
    QList<MappingRow> rows;
    for (int r = 1; r < CustomGrid1->Rows(); ++r)
        rows.append({ CustomGrid1->TextMatrix(r, 1), CustomGrid1->TextMatrix(r, 2),
            CustomGrid1->TextMatrix(r, 3) });
    try {
        ::SaveMappings(InboxerDb(), rows, cboDateFormat->currentText(), txtSubjectFilter->text());
        // Reached only when the write threw no error, so the message is not shown for a failed
        // save.
        TellSetupSaved(QStringLiteral("The field mappings have been saved."));
    } catch (const VbError& error) {
        MsgBox(error.displayText(), vbOKOnly | vbExclamation);
    }
}

void frmMappings::cmdTest_Click()
{
    ShowSetupStep(QStringLiteral("frmTestMapping"));
}

void frmMappings::cmdClose_Click()
{
    close();
}

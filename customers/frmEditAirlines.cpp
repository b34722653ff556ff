/*
 * Maintains the airline list: a click copies a row's name and code into the boxes, and Add, Update
 * and Delete write to the database and load the grid again. Add and Update share ReplaceAirline,
 * which removes the rows of one name and inserts the boxes' texts; they differ in which name is
 * removed. The name is the key, so no record number is kept. The result of each write is passed to
 * LoadAirlines, so that one failure is not told twice.
 */
#include "frmEditAirlines.h"

#include "Tessalin.h"
#include "discardguard.h"
#include "formcontrols.h"
#include "globals.h"
#include "modAirlines.h"
#include "modGrid.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "optionboxes.h"
#include "translateform.h"
#include "unitwords.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


frmEditAirlines::frmEditAirlines(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditAirlines"));
    setWindowTitle(QStringLiteral("Edit Airlines"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);

    // Returns the widget with its own type, so each can be made, named and assigned in one
    // expression.
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    CustomGrid1 = named(new Tessalin(this), "CustomGrid1");
    Frame1 = named(new QGroupBox(this), "Frame1");
    Label1 = named(new QLabel(QStringLiteral("Airline"), Frame1), "Label1");
    txtAirline = named(new QLineEdit(Frame1), "txtAirline");
    Label2 = named(new QLabel(QStringLiteral("Code"), Frame1), "Label2");
    txtCode = named(new QLineEdit(Frame1), "txtCode");
    cmdAdd = named(new QPushButton(QStringLiteral("Add"), this), "cmdAdd");
    cmdUpdate = named(new QPushButton(QStringLiteral("Update"), this), "cmdUpdate");
    cmdDelete = named(new QPushButton(QStringLiteral("Delete"), this), "cmdDelete");
    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");

    auto* boxes = new QHBoxLayout(Frame1);
    boxes->addWidget(Label1);
    boxes->addWidget(txtAirline, 2);
    boxes->addWidget(Label2);
    boxes->addWidget(txtCode, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { cmdAdd, cmdUpdate, cmdDelete })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(CustomGrid1);
    outer->addWidget(Frame1);
    outer->addLayout(buttons);
    // Sizes in twips at 15 to the pixel: 5200 / 15 gives 346 and 6000 / 15 gives 400, whole pixels
    // by integer division.
    resize(5200 / 15, 6000 / 15);

    connect(CustomGrid1, &Tessalin::Click, this, &frmEditAirlines::CustomGrid1_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmEditAirlines::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEditAirlines::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmEditAirlines::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmEditAirlines::cmdClose_Click);

    Form_Load();
    // Made after Form_Load, so the first filling and translating of the window are over before the
    // guard exists.
    new DiscardGuard(this);
}

void frmEditAirlines::Form_Load()
{
    LoadAirlines();
    TranslateForm(this, gstrLanguage);
}

void frmEditAirlines::LoadAirlines(bool tellFailure)
{
    ApplyGridColours(CustomGrid1);
    CustomGrid1->setDatabaseID(option::LocationDB(gstrCompanyID));
    CustomGrid1->setSQL(AirlinesSQL());
    // "SELECT *" names no columns for the grid to show when there are no airlines yet.
    CustomGrid1->setHeadings({ QString(), QStringLiteral("Airline"), QStringLiteral("Code") });
    CustomGrid1->InitGrid();
    // LoadGrid stands first in the condition so that it runs in every case; with the operands
    // swapped, a false tellFailure would skip the load itself.
    if (!CustomGrid1->LoadGrid() && tellFailure)
        TellLoadFailure(*CustomGrid1);
    CustomGrid1->setColWidth(1, 3000);
    CustomGrid1->setColWidth(2, 1500);
    CustomGrid1->WidenToHeadings();
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

// Takes the name from the grid and not from the box, so the stored row is still found after the
// user has typed a new name. On row 0 it would return the heading, which is why its callers check
// the row first.
QString frmEditAirlines::SelectedName() const
{
    return CustomGrid1->TextMatrix(CustomGrid1->Row(), 1);
}

void frmEditAirlines::CustomGrid1_Click()
{
    // Row 0 is the heading row: its "Airline" is no airline to edit.
    const int row = CustomGrid1->Row();
    if (row < 1 || CustomGrid1->Rows() < 2 || CustomGrid1->TextMatrix(row, 1).isEmpty())
        return;
    txtAirline->setText(CustomGrid1->TextMatrix(row, 1));
    txtCode->setText(CustomGrid1->TextMatrix(row, 2));
}

void frmEditAirlines::ReplaceAirline(const QString& oldName, bool rename)
{
    // The adjusted texts go back into the boxes first, so the name check, the write and the screen
    // all use the same strings.
    txtAirline->setText(AirlineText(txtAirline->text()));
    txtCode->setText(AirlineText(txtCode->text()));
    // A nameless row could never be picked in a reservation nor told apart in the list.
    const bool noName = vb::Trim(txtAirline->text()).isEmpty();
    // Set both ways, so the red of an earlier refusal goes away once a name is given.
    SetBackColor(txtAirline, noName ? QColor(255, 0, 0) : QColor(255, 255, 255));
    if (noName) {
        MsgBox(QStringLiteral("An airline needs a name."), vbOKOnly | vbExclamation,
            QStringLiteral("Invalid Entry"));
        return;
    }
    // Delete and insert go together: never the name twice, nor the airline gone. One not
    // written is told and the boxes keep the texts for another try.
    const bool written
        = WriteToldDone(ReplaceAirlineRows(oldName, txtAirline->text(), txtCode->text(), rename));
    // A list that does not come back after a refused change is that change's failure, told.
    LoadAirlines(written);
    // Only a written change counts as saved; after a refusal the typed texts remain unsaved input.
    if (written)
        DiscardGuard::MarkSaved(this);
}

void frmEditAirlines::cmdAdd_Click()
{
    // The box's own name is the one removed, so adding a name already listed replaces its row, for
    // instance with a new code, and does not double it. AirlineText is applied here too, to match
    // the name ReplaceAirline inserts.
    ReplaceAirline(AirlineText(txtAirline->text()), false);
}

void frmEditAirlines::cmdUpdate_Click()
{
    // Without a selected row there is nothing to replace.
    if (CustomGrid1->Row() < 1)
        return;
    // With "Alpha" selected and "Beta" typed, the rows of "Alpha" go and one for "Beta" is
    // inserted.
    ReplaceAirline(SelectedName(), true);
}

void frmEditAirlines::cmdDelete_Click()
{
    if (CustomGrid1->Row() < 1)
        return;
    if (MsgBox(MessageText(26), vbYesNo | vbQuestion, MessageText(27)) != vbYes)
        return;
    // The list is loaded again even when the delete was refused, so the grid shows what is stored.
    LoadAirlines(WriteToldDone(DeleteAirline(SelectedName())));
}

void frmEditAirlines::cmdClose_Click()
{
    close();
}

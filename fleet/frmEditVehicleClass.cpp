/*
 * Lists the vehicle classes and saves the one typed in the two boxes. A click on a row copies its
 * code and definition into the boxes, and cmdUpdate_Click writes the boxes back and reloads the
 * grid. The row clicked is not remembered: the code in txtClass alone decides which class is
 * saved. A DiscardGuard watches over the form and is told when a save went through.
 */
#include "frmEditVehicleClass.h"

#include "Tessalin.h"
#include "discardguard.h"
#include "formcontrols.h"
#include "globals.h"
#include "listgrid.h"
#include "modMessages.h"
#include "modVehicleClasses.h"
#include "modVehicles.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "translateform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmEditVehicleClass::frmEditVehicleClass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditVehicleClass"));
    setWindowTitle(QStringLiteral("Vehicle Classes"));

    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    lblClass = new QLabel(QStringLiteral("Class"), this);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    txtClass = NewBox(this, "txtClass");
    lblDefinition = new QLabel(QStringLiteral("Definition"), this);
    lblDefinition->setObjectName(QStringLiteral("lblDefinition"));
    txtDefinition = NewBox(this, "txtDefinition");
    cmdUpdate = NewButton(this, "cmdUpdate", QStringLiteral("Update"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("Close"));

    auto* boxes = new QGridLayout;
    boxes->addWidget(lblClass, 0, 0);
    boxes->addWidget(txtClass, 0, 1);
    boxes->addWidget(lblDefinition, 1, 0);
    boxes->addWidget(txtDefinition, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(CustomGrid1, 1);
    outer->addLayout(boxes);
    outer->addLayout(buttons);
    // Twips at 15 to the pixel, in whole numbers: 346 by 400 pixels.
    resize(5200 / 15, 6000 / 15);

    connect(CustomGrid1, &Tessalin::Click, this, &frmEditVehicleClass::CustomGrid1_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEditVehicleClass::cmdUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmEditVehicleClass::cmdClose_Click);
    Form_Load();
    // Attached after Form_Load, so the filling and translating of the form are over before the
    // guard exists.
    new DiscardGuard(this);
}

void frmEditVehicleClass::Form_Load()
{
    RefreshClassGrid();
    TranslateForm(this, gstrLanguage);
}

void frmEditVehicleClass::RefreshClassGrid()
{
    LoadListGrid(CustomGrid1, VehicleClassListSQL(),
        { QStringLiteral("Code"), QStringLiteral("Description1") });
    // The fixed column only marks the current row.
    CustomGrid1->setColWidth(0, 300);
    CustomGrid1->setColWidth(1, 1200);
    CustomGrid1->setColWidth(2, 3000);
    CustomGrid1->setColAlignment(1, 1);
    CustomGrid1->setColAlignment(2, 1);
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

void frmEditVehicleClass::CustomGrid1_Click()
{
    const int row = CustomGrid1->Row();
    // An empty code means there is no class to copy. The definition is in column 2, so a grid with
    // two columns or fewer has none to read.
    if (CustomGrid1->TextMatrix(row, 1).isEmpty() || CustomGrid1->Cols() <= 2)
        return;
    txtClass->setText(CustomGrid1->TextMatrix(row, 1));
    txtDefinition->setText(CustomGrid1->TextMatrix(row, 2));
}

void frmEditVehicleClass::cmdUpdate_Click()
{
    // The changed texts go back into the boxes first, and the check and the save both read the
    // boxes, so what is stored is what the user sees.
    txtClass->setText(WithoutApostrophes(txtClass->text()));
    txtDefinition->setText(WithoutApostrophes(txtDefinition->text()));
    bool saved = false;
    if (VehicleClassDefinitionAccepted(txtDefinition->text())) {
        saved = WriteToldDone(SaveVehicleClass(txtClass->text(), txtDefinition->text()));
    } else {
        // A refused definition is not written; the boxes keep their text for another try.
        MsgBox(MessageText(200), vbOKOnly | vbInformation, MessageText(21));
    }
    // Reloaded whether or not the save succeeded, so the list shows the classes as stored.
    RefreshClassGrid();
    // Only a successful save clears the unsaved state; after a refused or failed one the typed
    // text still counts as not saved.
    if (saved)
        DiscardGuard::MarkSaved(this);
}

void frmEditVehicleClass::cmdClose_Click()
{
    close();
}

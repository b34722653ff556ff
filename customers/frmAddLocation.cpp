/*
 * Adds a billing region or changes the rate and fee of an existing one. Form_Load picks the mode
 * from the regions window: "U" copies the grid's current row into the boxes, and LoadStoredRegion
 * then replaces those figures with the stored ones and remembers their count. cmdEdit_Click checks
 * the boxes and calls SaveRegion, with m_version for a region that was read and a null pointer
 * otherwise. The dialog closes on a completed save; the other answers keep it open.
 */
#include "frmAddLocation.h"

#include "Tessalin.h"
#include "discardguard.h"
#include "formcontrols.h"
#include "frmLocations.h"
#include "globals.h"
#include "modMessages.h"
#include "modRegions.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "optionboxes.h"
#include "translateform.h"
#include "windowregistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAddLocation::frmAddLocation(frmLocations* regions) : QDialog(regions)
{
    setObjectName(QStringLiteral("frmAddLocation"));
    setWindowTitle(QStringLiteral("Billing Regions"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto box = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    auto label = [this](const char* name, const QString& caption) {
        auto* text = new QLabel(caption, this);
        text->setObjectName(QString::fromLatin1(name));
        return text;
    };
    Label1 = label("Label1", QStringLiteral("Region"));
    txtRegion = box("txtRegion");
    Label2 = label("Label2", QString());
    txtRegionRate = box("txtRegionRate");
    Label3 = label("Label3", QString());
    txtAirport = box("txtAirport");
    cmdEdit = new QPushButton(QStringLiteral("&Add/Update"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* fields = new QFormLayout;
    fields->addRow(Label1, txtRegion);
    fields->addRow(Label2, txtRegionRate);
    fields->addRow(Label3, txtAirport);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(fields);
    outer->addLayout(buttons);

    connect(cmdEdit, &QPushButton::clicked, this, &frmAddLocation::cmdEdit_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAddLocation::cmdClose_Click);

    Form_Load(regions);
    new DiscardGuard(this);
}

void frmAddLocation::Form_Load(frmLocations* regions)
{
    const QString icon = option::Icon();
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    // Both a missing regions window and a mode other than "U" lead to an add.
    if (regions && regions->strLocEditMode == QLatin1String("U")) {
        const Tessalin* grid = regions->CustomGrid1;
        const int row = grid->Row();
        cmdEdit->setText(MessageText(28));
        txtRegion->setText(grid->TextMatrix(row, 1));
        txtRegionRate->setText(grid->TextMatrix(row, 2));
        txtAirport->setText(grid->TextMatrix(row, 3));
        // The name is the key that LoadStoredRegion and SaveRegion work with, so it is locked for
        // an update.
        txtRegion->setEnabled(false);
        // Has to follow the texts above: it looks the region up by txtRegion, and when nothing is
        // read the grid's figures are what stays on screen.
        LoadStoredRegion();
    } else {
        cmdEdit->setText(MessageText(29));
        txtRegion->clear();
        txtRegionRate->clear();
        txtAirport->clear();
    }
    const QString currency = option::CurrencySymbol(QStringLiteral("$"));
    // With "$" as the currency, message 30 is followed by " ($/", message 31 and ")".
    // cmdEdit_Click passes these captions to CheckNumberBox, so they have to be set before the
    // first save.
    Label2->setText(
        MessageText(30) + QStringLiteral(" (") + currency + QStringLiteral("/") + MessageText(31)
        + QStringLiteral(")"));
    Label3->setText(MessageText(32) + QStringLiteral(" (") + currency + QStringLiteral(")"));
    TranslateForm(this, gstrLanguage);
}

void frmAddLocation::LoadStoredRegion()
{
    // Not read: the grid's rates stay, and the save is not guarded, as before counts.
    const std::optional<StoredRegion> stored = ReadRegion(txtRegion->text());
    // An empty optional means the read failed, found being false means there is no such region.
    // Both leave m_version as it was, which is empty on the first load.
    if (!stored || !stored->found)
        return;
    txtRegionRate->setText(stored->rate);
    txtAirport->setText(stored->fee);
    // RegionLostSave later needs the figures as loaded, and by then the boxes may hold typed ones.
    m_loadedRate = stored->rate;
    m_loadedFee = stored->fee;
    m_version = KeyedVersion { QStringLiteral("Locations"), txtRegion->text(), stored->version };
}

void frmAddLocation::cmdEdit_Click()
{
    if (txtRegion->text().isEmpty()) {
        SetBackColor(txtRegion, QColor(255, 0, 0));
        return;
    }
    SetBackColor(txtRegion, Qt::white);
    // The fee is checked after the rate has passed, so one press of the button stops at the first
    // bad box. The range handed over runs from 0 to kLargestAmount.
    if (!CheckNumberBox(txtRegionRate, Label2->text(), 0, kLargestAmount)
        || !CheckNumberBox(txtAirport, Label3->text(), 0, kLargestAmount))
        return;
    // A save the data service did not carry out keeps the dialog and its texts, so the
    // user can try again.
    switch (SaveRegion(txtRegion->text(), txtRegionRate->text(), txtAirport->text(),
        m_version ? &*m_version : nullptr)) {
    case KeyedSave::Saved:
        break;
    case KeyedSave::Changed: {
        const LostSave lost = RegionLostSave(txtRegion->text(), m_loadedRate, m_loadedFee);
        if (LoadStoredAfterLostSave(lost, m_version ? &*m_version : nullptr)) {
            // The typed figures give way to the stored ones here, and m_version takes the newer
            // count; with the old count the next save would be compared against a state that is
            // already gone.
            LoadStoredRegion();
            DiscardGuard::MarkSaved(this);
        }
        return;
    }
    case KeyedSave::Taken:
        MsgBox(TakenElsewhereText(QStringLiteral("The region"), txtRegion->text(), SaveOverNextText()),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    case KeyedSave::Failed:
        MsgBox(RegionFailureText(), vbOKOnly | vbExclamation, MessageText(21));
        return;
    case KeyedSave::NotKnown:
        MsgBox(KeyedSaveFailureText(QStringLiteral("The region"), m_version ? &*m_version : nullptr,
                   KeyedSave::NotKnown),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    accept();
}

void frmAddLocation::cmdClose_Click()
{
    reject();
}

#include "frmBrowsePointsOfInterest.h"

#include "ReportViewer.h"
#include "Tessalin.h"
#include "formcontrols.h"
#include "globals.h"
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

frmBrowsePointsOfInterest::frmBrowsePointsOfInterest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBrowsePointsOfInterest"));
    setWindowTitle(QStringLiteral("Points of Interest / Landmarks"));
    setAttribute(Qt::WA_DeleteOnClose);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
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

    frameButtons = new QFrame(this);
    frameButtons->setObjectName(QStringLiteral("frameButtons"));
    cmdRefresh = NewButton(frameButtons, "cmdRefresh", QStringLiteral("&Search"));
    cmdAdd = NewButton(frameButtons, "cmdAdd", QStringLiteral("&Add"));
    cmdDelete = NewButton(frameButtons, "cmdDelete", QStringLiteral("&Delete"));
    cmdPrint = NewButton(frameButtons, "cmdPrint", QStringLiteral("&Print"));
    cmdClose = NewButton(frameButtons, "cmdClose", QStringLiteral("&Close"));
    auto* buttons = new QVBoxLayout(frameButtons);
    for (QPushButton* b : { cmdRefresh, cmdAdd, cmdDelete, cmdPrint, cmdClose })
        buttons->addWidget(b);
    buttons->addStretch();

    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    CRViewer1 = new ReportViewer(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    CRViewer1->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(SSTab1, 0, 0);
    layout->addWidget(CustomGrid1, 1, 0);
    layout->addWidget(frameButtons, 0, 1, 2, 1);
    layout->setRowStretch(1, 1);
    resize(900, 520);

    connect(cmdRefresh, &QPushButton::clicked, this, &frmBrowsePointsOfInterest::cmdRefresh_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBrowsePointsOfInterest::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBrowsePointsOfInterest::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmBrowsePointsOfInterest::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBrowsePointsOfInterest::cmdClose_Click);
    connect(
        CustomGrid1, &GridView::DblClick, this, &frmBrowsePointsOfInterest::CustomGrid1_DblClick);
    Form_Load();
}

bool frmBrowsePointsOfInterest::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void frmBrowsePointsOfInterest::Form_Load()
{
    CustomGrid1->setFontSize(vb::Val(PassengerOptionText(QStringLiteral("txtFontSize"), "10")));
    CustomGrid1->setRowHeightAll(
        static_cast<int>(vb::Val(PassengerOptionText(QStringLiteral("txtGridRowHeight"), "300"))));
    TranslateForm(this, gstrLanguage);
}

void frmBrowsePointsOfInterest::Form_Activate()
{
    SearchLandmarks();
}

void frmBrowsePointsOfInterest::SearchLandmarks()
{
    m_lastSql = LandmarkSearchSQL(txtLastName->text(), txtAddressFilter->text());
    ApplyGridColours(CustomGrid1);
    CustomGrid1->setDatabaseID(PassengerOptionText(QStringLiteral("txtLocationDB"), gstrCompanyID));
    CustomGrid1->setSQL(m_lastSql);
    CustomGrid1->InitGrid();
    CustomGrid1->LoadGrid();
    if (CustomGrid1->Rows() > 1 && !CustomGrid1->TextMatrix(1, 1).isEmpty()) {
        // The record number stays in column 1, zero wide, for the double-click.
        const int widths[] = { 500, 0, 2000, 2000, 1200, 1500, 1700 };
        for (int c = 0; c < 7; ++c)
            CustomGrid1->setColWidth(c, widths[c]);
    }
    CustomGrid1->setFontSize(vb::Val(PassengerOptionText(QStringLiteral("txtFontSize"), "10")));
    CustomGrid1->setFontName(QStringLiteral("Arial"));
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

void frmBrowsePointsOfInterest::cmdRefresh_Click()
{
    SearchLandmarks();
}

void frmBrowsePointsOfInterest::cmdAdd_Click()
{
    gstrEditRecordID = QStringLiteral("0");
    ShowWindow(QStringLiteral("frmAddPointsOfInterest"), ShowMode::Modal);
    SearchLandmarks();
}

void frmBrowsePointsOfInterest::cmdDelete_Click()
{
    const int row = CustomGrid1->Row();
    const QString id = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
    if (row <= 0 || id.isEmpty())
        return;
    if (MsgBox(MessageText(26), vbOKCancel | vbQuestion, MessageText(27)) != vbOK)
        return;
    DeletePassenger(id);
    SearchLandmarks();
}

void frmBrowsePointsOfInterest::cmdPrint_Click()
{
    SearchLandmarks();
    PrintAddressBook(m_lastSql, CRViewer1);
}

void frmBrowsePointsOfInterest::cmdClose_Click()
{
    gstrPassengerInfo.clear();
    gstrPickMode.clear();
    close();
}

void frmBrowsePointsOfInterest::CustomGrid1_DblClick()
{
    const int row = CustomGrid1->Row();
    gstrEditRecordID = vb::LTrim(CustomGrid1->TextMatrix(row, 1));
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
    ShowWindow(QStringLiteral("frmAddPointsOfInterest"), ShowMode::Modal);
}

// The "Service History" tab of the vehicle editor: the records' grid, one record's boxes,
// its save and delete, and the two maintenance rules.
#include "Tessalin.h"
#include "discardguard.h"
#include "focushooks.h"
#include "formcontrols.h"
#include "frmAddVehicle.h"
#include "frmCalendar.h"
#include "globals.h"
#include "listgrid.h"
#include "modDateFunctions.h"
#include "modMessages.h"
#include "modServiceHistory.h"
#include "recordversion.h"
#include "modTQOnline.h"
#include "modVehicles.h"
#include "money.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "translateform.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

constexpr int kServiceTab = 1;

QString AppDateFormat()
{
    return CurrentDisplayOptions().appDateFormat;
}

QString FirstValue(const QString& sql)
{
    QueryResult result;
    GetOnlineRecords(gstrCompanyID, sql, result);
    return result.Value(1, 1);
}

} // namespace

QWidget* frmAddVehicle::BuildServiceTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabServiceHistory"));
    CustomGrid1 = new Tessalin(tab);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    txtServiceDate = NewBox(tab, "txtServiceDate");
    cmdCalendarTO = NewButton(tab, "cmdCalendarTO", QStringLiteral("..."));
    cboServiceType = NewCombo(tab, "cboServiceType", true);
    cboStatus = NewCombo(tab, "cboStatus", true);
    txtTotalCost = NewBox(tab, "txtTotalCost");
    txtDetails = NewBox(tab, "txtDetails");
    txtAvailableDate = NewBox(tab, "txtAvailableDate");
    cmdCalendarAvail = NewButton(tab, "cmdCalendarAvail", QStringLiteral("..."));
    txtServiceMileage = NewBox(tab, "txtServiceMileage");
    cmdSaveService = NewButton(tab, "cmdSaveService", QStringLiteral("Save"));
    cmdDelete = NewButton(tab, "cmdDelete", QStringLiteral("Delete"));
    for (QPushButton* picker : { cmdCalendarTO, cmdCalendarAvail })
        picker->setFixedWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);

    auto* fields = new QGridLayout;
    int row = 0;
    auto add = [&](const char* name, const char* caption, QWidget* box, QWidget* extra = nullptr) {
        auto* label = new QLabel(QString::fromLatin1(caption), tab);
        label->setObjectName(QLatin1String(name));
        fields->addWidget(label, row, 0);
        fields->addWidget(box, row, 1);
        if (extra)
            fields->addWidget(extra, row, 2);
        ++row;
    };
    add("lblServiceDate", "Service Date", txtServiceDate, cmdCalendarTO);
    add("lblServiceType", "Service Type", cboServiceType);
    add("lblStatus", "Status", cboStatus);
    add("lblTotalCost", "Total Cost", txtTotalCost);
    add("lblDetails", "Details", txtDetails);
    add("lblAvailableDate", "Available Date", txtAvailableDate, cmdCalendarAvail);
    add("lblServiceMileage", "Mileage", txtServiceMileage);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSaveService);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    fields->addLayout(buttons, row++, 0, 1, 3);
    fields->setRowStretch(row, 1);
    auto* layout = new QHBoxLayout(tab);
    layout->addWidget(CustomGrid1, 1);
    layout->addLayout(fields);

    connect(CustomGrid1, &Tessalin::Click, this, &frmAddVehicle::LoadServiceRecord);
    connect(cmdSaveService, &QPushButton::clicked, this, &frmAddVehicle::SaveServiceRecord);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAddVehicle::DeleteServiceRecord);
    connect(cmdCalendarTO, &QPushButton::clicked, this, &frmAddVehicle::cmdCalendarTO_Click);
    connect(cmdCalendarAvail, &QPushButton::clicked, this, &frmAddVehicle::cmdCalendarAvail_Click);
    // A typed date is shown as the list shows it ("12/1/2026" as "12/01/2026"); a text that
    // is none stays as typed, marked, for the save to name.
    for (QLineEdit* box : { txtServiceDate, txtAvailableDate })
        OnFocusOut(box, [box] {
            const QString date = ParseDateInput(box->text());
            if (!date.isEmpty())
                box->setText(date);
            if (const std::optional<QDate> shown = ServiceBoxDate(box->text(), AppDateFormat());
                shown && !TodayInFormat(AppDateFormat(), *shown).isEmpty())
                box->setText(TodayInFormat(AppDateFormat(), *shown));
            SetBackColor(box,
                IsDateEntry(box->text()) ? QColor(Qt::white) : QColor(255, 0, 0));
        });
    return tab;
}

void frmAddVehicle::RefreshServiceGrid()
{
    // The date column is wide enough for the new-record entry, whatever its language.
    const int dateWidth = std::max(1100,
        (CustomGrid1->fontMetrics().horizontalAdvance(MessageText(35)) + 12) * 15);
    CustomGrid1->setMinimumWidth((dateWidth + 1100 + 1900) / 15 + 30);
    // A vehicle without records brings no column names back: the grid gets its five columns.
    LoadListGrid(CustomGrid1, ServiceGridSQL(txtVehicleID->text(), AppDateFormat()),
        { QStringLiteral("Date"), QStringLiteral("Status"), QStringLiteral("Type"),
            QStringLiteral("SeqNo") });
    // The number and the count read with each row, for the delete's guard, are not shown.
    const int widths[] = { 0, dateWidth, 1100, 1900, 0, 0 };
    for (int col = 0; col < std::min(6, CustomGrid1->Cols()); ++col)
        CustomGrid1->setColWidth(col, widths[col]);
    CustomGrid1->gridModel()->insertRecord(1, QStringLiteral("\t") + MessageText(35));
    // The new-record row is current, as the grid's first row after a load.
    CustomGrid1->setRow(1);
    TranslateCustomGridHeaders(this, CustomGrid1, gstrLanguage);
}

void frmAddVehicle::FillServiceLists()
{
    cboStatus->addItems({ MessageText(42), MessageText(43) });
    cboServiceType->addItems({ MessageText(44), MessageText(45), MessageText(46), MessageText(47) });
    // The boxes start empty: an untouched one is filled in by the save.
    cboStatus->setCurrentIndex(-1);
    cboServiceType->setCurrentIndex(-1);
}

void frmAddVehicle::LoadServiceRecord()
{
    for (QLineEdit* box :
        { txtServiceDate, txtAvailableDate, txtTotalCost, txtDetails, txtServiceMileage })
        box->clear();
    cboServiceType->setCurrentText(QString());
    cboStatus->setCurrentText(QString());
    m_serviceVersion = 0;
    const int row = CustomGrid1->Row();
    if (CustomGrid1->TextMatrix(row, 1) == MessageText(35)) {
        txtServiceDate->setFocus();
        return;
    }
    if (row < 1)
        return;
    QueryResult record;
    GetOnlineRecords(gstrCompanyID,
        ServiceRecordSQL(txtVehicleID->text(), int(vb::Val(CustomGrid1->TextMatrix(row, 4)))),
        record);
    if (record.IsNoRows() || record.IsRowLimit())
        return;
    m_serviceVersion = ReadRecordVersion(record(1, 8));
    txtServiceDate->setText(NormalizeDate(record(1, 1)));
    txtAvailableDate->setText(NormalizeDate(record(1, 2)));
    cboServiceType->setCurrentText(record(1, 3));
    cboStatus->setCurrentText(record(1, 4));
    txtTotalCost->setText(money::FormattedText(record(1, 5)));
    txtDetails->setText(record(1, 6));
    txtServiceMileage->setText(record(1, 7));
}

bool frmAddVehicle::ReadServiceDates(QDate& serviceDate, QDate& availableDate)
{
    const std::optional<QDate> service = ServiceBoxDate(txtServiceDate->text(), AppDateFormat());
    const std::optional<QDate> available
        = ServiceBoxDate(txtAvailableDate->text(), AppDateFormat());
    // Both are needed: the follow-up service is planned from the available date.
    const auto check = [](QLineEdit* box, bool valid, const QString& caption) {
        return box->text().trimmed().isEmpty()
            ? CheckRequiredBox(box, caption)
            : MarkEntry(box, valid,
                  QStringLiteral("%1 must be a date: \"%2\" is not one.").arg(caption, box->text()));
    };
    if (!check(txtServiceDate, service.has_value(), QStringLiteral("The service date"))
        || !check(txtAvailableDate, available.has_value(), QStringLiteral("The available date")))
        return false;
    serviceDate = *service;
    availableDate = *available;
    return true;
}

int frmAddVehicle::GetMaintenanceFrequency()
{
    return vb::CLng(vb::Val(FirstValue(MaintenanceFrequencySQL(txtVehicleID->text())))).value_or(0);
}

void frmAddVehicle::SaveServiceRecord()
{
    if (!CheckRequiredBox(txtServiceDate, QStringLiteral("The service date")))
        return;
    if (cboServiceType->currentText().isEmpty())
        cboServiceType->setCurrentText(MessageText(47));
    if (cboStatus->currentText().isEmpty())
        cboStatus->setCurrentText(MessageText(42));
    ServiceRecord record;
    if (!ReadServiceDates(record.serviceDate, record.availableDate))
        return;

    if (!CheckNumberBox(txtTotalCost, QStringLiteral("The total cost"))
        || !CheckNumberBox(txtServiceMileage, QStringLiteral("The mileage")))
        return;

    const int row = CustomGrid1->Row();
    const QString marker = CustomGrid1->TextMatrix(row, 1);
    if (row < 1 || marker.isEmpty())
        return;
    // A record names its vehicle: a vehicle not yet stored is written first.
    const bool vehicleWritten = !VehicleIsStored();
    if (vehicleWritten) {
        if (!SaveVehicle())
            return;
        // Its count as this save left it: a Cancel takes back only the vehicle as stored here.
        m_storedBySave = StoredVehicleCount(txtVehicleID->text());
    }
    record.vehicleId = txtVehicleID->text();
    record.serviceType = cboServiceType->currentText();
    record.details = txtDetails->text();
    record.status = cboStatus->currentText();
    record.grossAmount = vb::Val(txtTotalCost->text());
    record.serviceMileage = vb::Val(txtServiceMileage->text());
    const bool adding = marker == MessageText(35);
    if (!adding)
        record.sequenceNo = int(vb::Val(CustomGrid1->TextMatrix(row, 4)));
    // A refused record keeps its boxes for another try, and no follow-up is offered on it.
    const ServiceSave save = WriteServiceRecord(record, adding, m_serviceVersion);
    if (!save.saved) {
        MsgBox(save.lost ? save.error
                         : QStringLiteral("The service record was not saved.\n\n") + save.error,
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    ScheduleFollowUp(record.availableDate);
    RefreshServiceGrid();
    // The saved record stays chosen, so a second Save updates it rather than adding it again.
    for (int r = 1; r < CustomGrid1->Rows(); ++r)
        if (int(vb::Val(CustomGrid1->TextMatrix(r, 4))) == save.sequenceNo
            && CustomGrid1->TextMatrix(r, 1) != MessageText(35)) {
            CustomGrid1->setRow(r);
            LoadServiceRecord();
            break;
        }
    // The vehicle's own boxes are saved by OK, unless this save wrote them first.
    DiscardGuard::MarkSaved(this, vehicleWritten ? nullptr : SSTab1->widget(kServiceTab));
}

void frmAddVehicle::ScheduleFollowUp(const QDate& availableDate)
{
    // The rule knows the type and status by their message numbers, so it holds in every
    // language; the record stores the texts themselves.
    const std::optional<QDate> next = NextMaintenanceDate(cboServiceType->currentText(),
        cboStatus->currentText(), MessageText(44), MessageText(43),
        GetMaintenanceFrequency(), availableDate);
    if (!next)
        return;
    if (MsgBox(MessageText(36), vbYesNo | vbQuestion, MessageText(37)) != vbYes)
        return;
    ServiceRecord followUp;
    followUp.vehicleId = txtVehicleID->text();
    followUp.serviceDate = *next;
    followUp.serviceType = cboServiceType->currentText();
    followUp.status = QStringLiteral("Scheduled");
    followUp.availableDate = availableDate;
    if (const WriteTold told = WriteServiceFollowUp(followUp); !told.written())
        MsgBox(told.told, vbOKOnly | vbExclamation, MessageText(21));
}

void frmAddVehicle::QueueMileageCheck()
{
    QTimer::singleShot(20, this, [this] {
        if (QApplication::mouseButtons() != Qt::NoButton) {
            QueueMileageCheck();
            return;
        }
        // A click on OK or Cancel has closed the editor: nothing is left to ask about.
        if (isVisible())
            CheckMileageMaintenanceDue();
    });
}

bool frmAddVehicle::VehicleIsStored()
{
    return vb::Val(FirstValue(VehicleCountSQL(txtVehicleID->text()))) > 0;
}

void frmAddVehicle::CheckMileageMaintenanceDue()
{
    // Only a vehicle with a service mileage on record has an interval that can be passed.
    const QString last = FirstValue(LastServiceMileageSQL(txtVehicleID->text()));
    if (txtVehicleID->text().isEmpty() || vb::LTrim(last).isEmpty())
        return;
    const double lastMileage = vb::CLng(vb::Val(last)).value_or(0);
    if (!MileageMaintenanceDue(
            vb::Val(txtMileage->text()), lastMileage, vb::Val(txtMaintFreqMiles->text())))
        return;
    const QString prompt = MessageText(49) + QLatin1Char(' ') + txtMaintFreqMiles->text()
        + QLatin1Char(' ') + MessageText(50) + QLatin1Char('\n') + MessageText(51);
    if (MsgBox(prompt, vbYesNo | vbQuestion, MessageText(52)) != vbYes)
        return;
    SSTab1->setCurrentIndex(kServiceTab);
    // A new record, so Save inserts it instead of overwriting the record last clicked.
    CustomGrid1->setRow(1);
    txtServiceDate->clear();
    txtAvailableDate->clear();
    txtDetails->setText(MessageText(48));
    cboServiceType->setCurrentText(MessageText(44));
    cboStatus->setCurrentText(MessageText(42));
    txtServiceMileage->setText(txtMileage->text());
}

void frmAddVehicle::DeleteServiceRecord()
{
    const int row = CustomGrid1->Row();
    const QString sequence = CustomGrid1->TextMatrix(row, 4);
    if (row < 1 || sequence.isEmpty() || CustomGrid1->Rows() <= 1)
        return;
    if (MsgBox(MessageText(26), vbYesNo | vbQuestion, MessageText(27)) != vbYes)
        return;
    // The record as the list read it, with its count (not shown).
    const SeenRowAction done
        = DeleteServiceRecordRow(SeenRowOf(QStringLiteral("VehicleServiceHistory"),
            { txtVehicleID->text(), QString::number(int(vb::Val(sequence))) },
            CustomGrid1->TextMatrix(row, 5), QStringLiteral("the service record")));
    if (!done.written())
        MsgBox(done.told, vbOKOnly | vbExclamation, MessageText(21));
    RefreshServiceGrid();
}

void frmAddVehicle::cmdCalendarTO_Click()
{
    if (!PickDateInto(txtServiceDate))
        return;
    if (txtAvailableDate->text().isEmpty())
        txtAvailableDate->setText(txtServiceDate->text());
}

void frmAddVehicle::cmdCalendarAvail_Click()
{
    PickDateInto(txtAvailableDate);
}

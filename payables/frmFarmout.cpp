/*
 * Reports the trips of one driver or vendor between two dates and turns the unpaid commission of
 * that range into a payable. A run checks the dates and the name, reads trips and accounts from
 * the online service, copies them into the local report file and then points the report at that
 * copy, so staging has to succeed before the report is shown. The boxes are the shared state:
 * report, commission total and payable each read the name and dates from them. A created payable
 * is passed to the payment details window through the statics of frmChequeMain.
 */
#include "frmFarmout.h"

#include "ReportViewer.h"
#include "formcontrols.h"
#include "frmCalendar.h"
#include "frmChequeMain.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "modCommissionPayable.h"
#include "modDateFunctions.h"
#include "modDriverServices.h"
#include "modInvoicesStaging.h"
#include "modMainLists.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "money.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "programfolder.h"
#include "reportengine.h"
#include "sqlitedb.h"
#include "translateform.h"
#include "vberror.h"
#include "vbruntime.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Both shown in the box and compared with its trimmed text, so it must keep no blanks at either
// end or the comparison in RunDriverServicesReport would fail.
const QString kNoDriver = QStringLiteral("-- Driver --");

void TellError(const QString& text)
{
    MsgBox(text, vbOKOnly | vbCritical, QStringLiteral("Error"));
}

// The wait cursor for as long as it lives.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on every early return too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmFarmout::frmFarmout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFarmout"));
    setWindowTitle(QStringLiteral("Farm-Out Report By Vendor"));

    auto* top = new QGroupBox(this);
    top->setObjectName(QStringLiteral("Frame1"));
    cboVendor = NewCombo(top, "cboVendor", true);
    // The drivers and vendors to choose from, as the "..." picker lists them.
    FillVendors(cboVendor);
    // Set after the fill, so the box opens on the placeholder rather than on a listed name.
    cboVendor->setEditText(kNoDriver);
    // Room for a driver's whole first and last name.
    cboVendor->setMinimumWidth(
        cboVendor->fontMetrics().horizontalAdvance(QString(34, QLatin1Char('n'))));
    cmdSelectVendor = NewButton(top, "cmdSelectVendor", QStringLiteral("..."));
    lblDriverCompany = NewLabel(top, "lblDriverCompany", QStringLiteral("Company"));
    lblDriverCompany->setMinimumWidth(200);
    txtDriverAddress = NewBox(top, "txtDriverAddress");
    txtDriverCityZipPostal = NewBox(top, "txtDriverCityZipPostal");
    txtDriverTelephone = NewBox(top, "txtDriverTelephone");
    txtDriverEmail = NewBox(top, "txtDriverEmail");
    txtDateFrom = NewBox(top, "txtDateFrom", 10);
    cmdDateFrom = NewButton(top, "cmdDateFrom", QStringLiteral("..."));
    txtDateTo = NewBox(top, "txtDateTo", 10);
    cmdDateTo = NewButton(top, "cmdDateTo", QStringLiteral("..."));
    txtCommissionAmt = NewBox(top, "txtCommissionAmt");
    // Read only because the payable does not take its amount from here: CreateCommissionPayable
    // passes the name and dates, and the total comes back from the write.
    txtCommissionAmt->setReadOnly(true);
    for (QPushButton* button : { cmdSelectVendor, cmdDateFrom, cmdDateTo })
        button->setFixedWidth(32);
    for (QLineEdit* date : { txtDateFrom, txtDateTo, txtCommissionAmt })
        date->setFixedWidth(100);
    for (QLineEdit* detail :
        { txtDriverAddress, txtDriverCityZipPostal, txtDriverTelephone, txtDriverEmail })
        detail->setMinimumWidth(180);

    auto* grid = new QGridLayout(top);
    grid->addWidget(NewLabel(top, "Label1", QStringLiteral("Driver ID")), 0, 0);
    auto* driver = new QHBoxLayout;
    driver->addWidget(cboVendor);
    driver->addWidget(cmdSelectVendor);
    driver->addWidget(lblDriverCompany);
    driver->addStretch();
    grid->addLayout(driver, 0, 1, 1, 3);
    grid->addWidget(txtDriverAddress, 1, 1);
    grid->addWidget(txtDriverCityZipPostal, 1, 2);
    grid->addWidget(txtDriverTelephone, 2, 1);
    grid->addWidget(txtDriverEmail, 2, 2);
    grid->addWidget(NewLabel(top, "Label2", QStringLiteral("Dates")), 3, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(cmdDateFrom);
    dates->addWidget(txtDateFrom);
    dates->addWidget(NewLabel(top, "Label3", QStringLiteral("- To -")));
    dates->addWidget(cmdDateTo);
    dates->addWidget(txtDateTo);
    dates->addStretch();
    dates->addWidget(NewLabel(top, "Label4", QStringLiteral("Commission")));
    dates->addWidget(txtCommissionAmt);
    grid->addLayout(dates, 3, 1, 1, 3);

    CRViewer1 = new ReportViewer(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    CRViewer1->setMinimumSize(640, 320);
    lblProcessing = NewLabel(this, "lblProcessing", QStringLiteral(" "));

    Toolbar1 = NewToolbar(
        this,
        { { "Run Report", 61 }, { "Print", 48 }, { "Create A/P", 26 }, { "   Close   ", 60 } },
        [this](int index) { Toolbar1_ButtonClick(index); }, toolbarButtons);
    // Print stays off until a click on Run Report has ended with a report.
    toolbarButtons[1]->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(CRViewer1, 1);
    layout->addWidget(lblProcessing);
    layout->addWidget(Toolbar1);

    resize(1000, 680);

    // The activated signal comes from a user's choice, not from text set by code, which is why
    // cmdSelectVendor_Click asks for the details itself.
    connect(cboVendor, &QComboBox::activated, this, &frmFarmout::ShowDriverDetails);
    connect(cmdSelectVendor, &QPushButton::clicked, this, &frmFarmout::cmdSelectVendor_Click);
    connect(cmdDateFrom, &QPushButton::clicked, this, [this] { PickDateInto(txtDateFrom); });
    connect(cmdDateTo, &QPushButton::clicked, this, [this] { PickDateInto(txtDateTo); });
    // Last, because it fills the date boxes and hands the whole window to TranslateForm, so the
    // controls must exist by now.
    Form_Load();
}

void frmFarmout::Form_Load()
{
    QString from;
    QString to;
    PreviousMonthRange(from, to);
    // The boxes have to hold the application's date format: DriverServicesDates and the commission
    // calls read them back against appDateFormat.
    txtDateFrom->setText(NormalizeDate(from));
    txtDateTo->setText(NormalizeDate(to));
    TranslateForm(this, gstrLanguage);
}

// Looks up the name now in the box and overwrites the company label and the four detail boxes.
// ShowReport prints what these hold at that moment, so a correction typed there reaches the report
// until the next lookup replaces it.
void frmFarmout::ShowDriverDetails()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, DriverDetailsSQL(cboVendor->currentText()), rows);
    const DriverDetails details = DriverDetailsFromResult(rows);
    lblDriverCompany->setText(details.company);
    txtDriverAddress->setText(details.address);
    txtDriverCityZipPostal->setText(details.cityZipPostal);
    txtDriverTelephone->setText(details.telephone);
    txtDriverEmail->setText(details.email);
}

void frmFarmout::cmdSelectVendor_Click()
{
    // Employee drivers and farm-out vendors alike: the report is by vendor.
    PickVendorInto(QString(), cboVendor);
    // Runs whatever the picker returned, so the details are read again even when the name did not
    // change.
    ShowDriverDetails();
}

void frmFarmout::ShowUnpaidCommission()
{
    const std::optional<QString> total = UnpaidCommissionTotal(
        { cboVendor->currentText(), txtDateFrom->text(), txtDateTo->text() },
        CurrentDisplayOptions().appDateFormat, Today());
    // No total leaves the box empty, while a total of zero is shown as a formatted zero, so the
    // two look different to the user.
    txtCommissionAmt->setText(total ? money::FormattedWithZero(LeadingNumber(*total)) : QString());
}

// Reads both sets online before it touches the local file, so a failed read or a range without
// trips leaves the earlier copy as it was. Failed means the user has already been told why;
// NoTrips is left to the caller to tell.
frmFarmout::Staged frmFarmout::StageTrips(const QString& driver, int fromNumber, int toNumber)
{
    QueryResult trips;
    GetOnlineRecords(gstrCompanyID, DriverServicesStagingSQL(driver, fromNumber, toNumber), trips);
    // Tested first to give its own advice: a result cut at the row limit would make a report with
    // trips left out.
    if (trips.IsRowLimit()) {
        TellError(QStringLiteral("Too many records retrieved.  Please filter results or narrow "
                                 "the date range"));
        return Staged::Failed;
    }
    // Must stand before the test for no rows: a call that failed can come back empty as well and
    // would then be told as a driver without trips.
    if (LastOnlineStatus() != OnlineStatus::Done) {
        TellError(QStringLiteral("The trips could not be read: ") + OnlineFailureReason());
        return Staged::Failed;
    }
    if (trips.IsNoRows())
        return Staged::NoTrips;
    QueryResult accounts;
    GetOnlineRecords(
        gstrCompanyID, DriverServicesAccountsSQL(driver, fromNumber, toNumber), accounts);
    if (LastOnlineStatus() != OnlineStatus::Done || accounts.IsRowLimit()) {
        TellError(QStringLiteral("The accounts of the trips could not be read: ")
            + (accounts.IsRowLimit() ? QStringLiteral("too many rows.") : OnlineFailureReason()));
        return Staged::Failed;
    }
    try {
        // Thrown rather than told here, so a closed file and a failed copy end in the same message
        // below; the null test also guards the dereferences that follow.
        if (!gdbInvoice || !gdbInvoice->isOpen())
            throw VbError(91, QStringLiteral("The local report file is not open."));
        MirrorInvoiceRows(trips, *gdbInvoice);
        MirrorAccountRows(accounts, *gdbInvoice);
        // ShowReport passes the path of Invoice.db, not this connection, so the rows must have
        // arrived before it runs. With 12 trips read, 12 is the count waited for; a timeout stops
        // the run instead of showing part of them.
        if (!WaitForStagedRows(*gdbInvoice, trips.Rows())) {
            TellError(QStringLiteral("The trips could not be copied for the report: the local "
                                     "report file did not take them in time."));
            return Staged::Failed;
        }
    } catch (const VbError& e) {
        TellError(
            QStringLiteral("The trips could not be copied for the report: ") + e.displayText());
        return Staged::Failed;
    }
    return Staged::Trips;
}

// Expects StageTrips to have returned Trips for the same driver and range, since its query runs on
// the local copy and not on the service.
void frmFarmout::ShowReport(const QString& driver, int fromNumber, int toNumber)
{
    QString error;
    auto rpt
        = report::Report::Open(programfolder::Path(QStringLiteral("DriverServices.rpt")), &error);
    if (rpt) {
        const QString logo = option::Logo().trimmed();
        DriverServicesReportValues values;
        values.dateFrom = txtDateFrom->text();
        values.dateTo = txtDateTo->text();
        values.taxPercent = option::GstPercent();
        values.driverCompany = lblDriverCompany->text();
        values.companyAddress = option::Address();
        values.companyCity = option::City();
        values.companyPhone = option::Phone();
        values.companyEmail = option::Email();
        values.driverAddress = txtDriverAddress->text();
        values.driverCity = txtDriverCityZipPostal->text();
        values.driverPhone = txtDriverTelephone->text();
        values.driverEmail = txtDriverEmail->text();
        values.companyName = option::Title();
        // Passed on without negation: when the customer is suppressed, the account ID is shown.
        values.showAccountId = option::SuppressCustomerOnFarmout();
        values.logo = logo;
        PrepareDriverServicesReport(*rpt, values, programfolder::Path(QStringLiteral("Invoice.db")),
            programfolder::Path(QStringLiteral("Translation.db")));
        rpt->setSql(DriverServicesLocalSQL(driver, fromNumber, toNumber));
    }
    // A report that did not open is handed over as null too, so the viewer does not keep the one
    // from the run before; the reason is shown in its place.
    CRViewer1->setReportSource(rpt);
    CRViewer1->viewReport();
    if (!rpt)
        CRViewer1->showError(error);
    CRViewer1->zoom(100);
}

bool frmFarmout::DatesAreDates()
{
    // The error text is both the test and the message: empty means both dates were accepted.
    const DriverServicesRange range = DriverServicesDates(
        txtDateFrom->text(), txtDateTo->text(), CurrentDisplayOptions().appDateFormat);
    if (range.error.isEmpty())
        return true;
    MsgBox(range.error, vbOKOnly | vbExclamation, QStringLiteral("Invalid Entry"));
    return false;
}

// True only when the run got as far as ShowReport; a refused date, no driver, a failed read and a
// range without trips all give false, each after a message.
bool frmFarmout::RunDriverServicesReport()
{
    lblProcessing->setText(MessageText(210));
    WaitCursor wait;
    // Paints at once, because the calls below keep the event loop waiting and the processing text
    // would otherwise appear too late.
    repaint();
    QString error;
    if (!PrepareReportLabels(gstrLanguage, QStringLiteral("RPT_DriverServices"), &error)) {
        TellError(QStringLiteral("The report's labels could not be prepared: ") + error);
        return false;
    }
    if (!DatesAreDates()) {
        lblProcessing->setText(QStringLiteral(" "));
        return false;
    }
    const DriverServicesRange range = DriverServicesDates(
        txtDateFrom->text(), txtDateTo->text(), CurrentDisplayOptions().appDateFormat);
    // A cleared box gets the placeholder back, so the one comparison below catches both cases
    // before the service is asked.
    if (cboVendor->currentText().isEmpty())
        cboVendor->setEditText(kNoDriver);
    const QString driver = cboVendor->currentText();
    if (vb::Trim(driver) == kNoDriver) {
        lblProcessing->setText(QStringLiteral(" "));
        MsgBox(QStringLiteral("Choose the driver or vendor first (the \"...\" button beside "
                              "Driver ID), or type the name."),
            vbOKOnly | vbInformation, windowTitle());
        return false;
    }
    const Staged staged = StageTrips(driver, range.fromNumber, range.toNumber);
    if (staged == Staged::Failed)
        return false;
    // Done before the exit for no trips: commission can be unpaid even when no trips are found,
    // and the message below reads this box.
    ShowUnpaidCommission();
    if (staged == Staged::NoTrips) {
        lblProcessing->setText(QStringLiteral(" "));
        // An empty date is an open end, so with From empty the message says "from the first to"
        // and then the other date.
        const QString from
            = txtDateFrom->text().isEmpty() ? QStringLiteral("the first") : txtDateFrom->text();
        const QString to
            = txtDateTo->text().isEmpty() ? QStringLiteral("the last") : txtDateTo->text();
        // The three texts go in with one call, so a percent sign and digit inside a typed name are
        // not taken for a placeholder.
        QString told = QStringLiteral("%1 has no trips from %2 to %3.").arg(driver, from, to);
        // With zero in the box, the text that CreateCommissionPayable shows for nothing to pay is
        // added; with any other amount the sentence on the trips stands alone.
        if (LeadingNumber(txtCommissionAmt->text()) == 0)
            told += QStringLiteral("\n\n") + MessageText(212);
        MsgBox(told, vbOKOnly | vbInformation, windowTitle());
        return false;
    }
    ShowReport(driver, range.fromNumber, range.toNumber);
    lblProcessing->setText(QStringLiteral(" "));
    return true;
}

void frmFarmout::PrintDriverServicesReport()
{
    // Prints what the viewer holds without a new run, so boxes changed since then have no effect
    // on the paper.
    CRViewer1->printReport();
}

void frmFarmout::CreateCommissionPayable()
{
    if (MsgBox(MessageText(211), vbYesNo | vbQuestion, MessageText(202)) != vbYes)
        return;
    // Taken from the boxes and not from the staged rows, so the payable does not depend on what
    // the report showed.
    const CommissionRange range { cboVendor->currentText(), txtDateFrom->text(),
        txtDateTo->text() };
    CommissionOutcome outcome;
    {
        // The inner block ends the wait cursor before the messages below are shown.
        WaitCursor wait;
        // MessageText(204) is also what frmEndorse uses as the status of a payment that was not
        // stored before.
        outcome = WriteCommissionPayable(
            range, CurrentDisplayOptions().appDateFormat, Today(), MessageText(204));
    }
    switch (outcome.kind) {
    case CommissionOutcome::NothingToPay:
        MsgBox(MessageText(212), vbOKOnly | vbInformation, MessageText(21));
        return;
    case CommissionOutcome::Failed:
        MsgBox(outcome.error, vbOKOnly | vbExclamation, MessageText(21));
        return;
    case CommissionOutcome::Created:
        break;
    }
    // As the unpaid total shows it: the service's figure carries no cents of its own.
    txtCommissionAmt->setText(money::FormattedWithZero(LeadingNumber(outcome.totalText)));
    // Both statics must be set before ShowWindow, since frmEndorse reads them once, while it
    // loads.
    frmChequeMain::strAPFormMode = QStringLiteral("UPDATE");
    frmChequeMain::lngAPPaymentID = outcome.paymentId;
    ShowWindow(QStringLiteral("frmEndorse"));
    MsgBox(MessageText(213), vbOKOnly, MessageText(214));
}

void frmFarmout::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        // Button numbers start at 1 and the list at 0: Print is case 2 here but toolbarButtons[1].
        if (RunDriverServicesReport())
            toolbarButtons[1]->setEnabled(true);
        break;
    case 2:
        PrintDriverServicesReport();
        break;
    case 3:
        // A date that is none stops here, told once, before any question of a payable.
        if (DatesAreDates()) {
            // The result is not tested, because false also stands for a range without trips, whose
            // commission may still be unpaid.
            RunDriverServicesReport();
            CreateCommissionPayable();
        }
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

/*
 * Lets the user choose runs by driver and dates, or past reservations by account and dates, and
 * shows them as a report in the window's own viewer. Form_Load fixes the mode once from
 * gstrReportMode, and everything after goes by m_history. PrintRunSheets does the work for both
 * Show and Print: it turns the boxes into a choice, reads the reservations online, copies them
 * into the local report file and has the viewer load a template that reads this copy.
 */
#include "frmPrintRunSheets.h"

#include "ReportViewer.h"
#include "ShowCrystalReport.h"
#include "focushooks.h"
#include "formcontrols.h"
#include "frmBrowseReservations.h"
#include "frmCalendar.h"
#include "frmSelectVendor.h"
#include "globals.h"
#include "modAccounts.h"
#include "modDateFunctions.h"
#include "modInvoicesStaging.h"
#include "modMessages.h"
#include "modRunSheets.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "translateform.h"
#include "usersettings.h"
#include "vberror.h"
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

namespace {

// The program's title, under which VB keeps its per-user settings.
const QString kTitle = QStringLiteral("Tavelle Quorvik");
const QString kSummarySetting = QStringLiteral("RunSheetSumDet");

} // namespace

frmPrintRunSheets::frmPrintRunSheets(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintRunSheets"));
    setWindowTitle(QStringLiteral("Print Run Sheets"));

    // The order here is the numbering: Show, Print and Close become 1, 2 and 3 for the switch in
    // Toolbar1_ButtonClick.
    Toolbar1
        = NewToolbar(this, { { "Show", 49 }, { "Print", 48 }, { "Close", 60 } }, toolbarButtons);
    Label1 = NewLabel(this, "Label1",
        QStringLiteral("Select a driver and the date range for the runs you wish to print (leave "
                       "blank to select orders that are UNASSIGNED; click the checkbox to select "
                       "ALL drivers):"));
    Label1->setWordWrap(true);
    Label2 = NewLabel(this, "Label2", QStringLiteral("Driver "));
    cboDrivers = NewCombo(this, "cboDrivers", true);
    cmdSelectVendor = NewButton(this, "cmdSelectVendor", QStringLiteral("..."));
    chkSelectAll = NewCheck(this, "chkSelectAll", QStringLiteral("Select ALL Drivers"));
    chkSummaryMode = NewCheck(this, "chkSummaryMode", QStringLiteral("Summary"));
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Label3 = NewLabel(Frame2, "Label3", QStringLiteral("Dates"));
    txtDateFrom = NewBox(Frame2, "txtDateFrom");
    cmdDateFrom = NewButton(Frame2, "cmdDateFrom", QStringLiteral("..."));
    Label4 = NewLabel(Frame2, "Label4", QStringLiteral("- To -"));
    txtDateTo = NewBox(Frame2, "txtDateTo");
    cmdDateTo = NewButton(Frame2, "cmdDateTo", QStringLiteral("..."));
    Label5 = NewLabel(Frame2, "Label5", QStringLiteral("Account ID"));
    txtAccountID = NewBox(Frame2, "txtAccountID");
    cmdViewAccounts = NewButton(Frame2, "cmdViewAccounts", QStringLiteral("..."));
    lblProcessing = NewLabel(this, "lblProcessing", QStringLiteral("Processing..."));
    lblProcessing->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    lblProcessing->setVisible(false);
    for (QPushButton* picker : { cmdSelectVendor, cmdDateFrom, cmdDateTo, cmdViewAccounts })
        picker->setFixedWidth(32);
    crViewer = new ReportViewer(this);
    crViewer->setObjectName(QStringLiteral("crViewer"));

    auto* driverRow = new QHBoxLayout;
    driverRow->addWidget(Label2);
    driverRow->addWidget(cboDrivers, 1);
    driverRow->addWidget(cmdSelectVendor);
    driverRow->addWidget(chkSelectAll);
    driverRow->addWidget(chkSummaryMode);
    driverRow->addStretch();
    auto* filters = new QGridLayout(Frame2);
    filters->addWidget(Label3, 0, 0);
    filters->addWidget(txtDateFrom, 0, 1);
    filters->addWidget(cmdDateFrom, 0, 2);
    filters->addWidget(Label4, 0, 3);
    filters->addWidget(txtDateTo, 0, 4);
    filters->addWidget(cmdDateTo, 0, 5);
    filters->addWidget(Label5, 0, 6);
    filters->addWidget(txtAccountID, 0, 7);
    filters->addWidget(cmdViewAccounts, 0, 8);
    filters->setColumnStretch(9, 1);
    auto* frameRow = new QHBoxLayout;
    frameRow->addWidget(Frame2, 1);
    frameRow->addWidget(lblProcessing);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Toolbar1);
    outer->addWidget(Label1);
    outer->addLayout(driverRow);
    outer->addLayout(frameRow);
    outer->addWidget(crViewer, 1);
    resize(1000, 700);

    // i is captured by value because the loop is long over when a button is pressed; i + 1 turns
    // the list's index into a count from 1.
    for (int i = 0; i < toolbarButtons.size(); ++i)
        connect(toolbarButtons[i], &QAction::triggered, this,
            [this, i] { Toolbar1_ButtonClick(i + 1); });
    connect(cmdSelectVendor, &QPushButton::clicked, this, &frmPrintRunSheets::cmdSelectVendor_Click);
    connect(cmdViewAccounts, &QPushButton::clicked, this, &frmPrintRunSheets::cmdViewAccounts_Click);
    connect(cmdDateFrom, &QPushButton::clicked, this, &frmPrintRunSheets::cmdDateFrom_Click);
    connect(cmdDateTo, &QPushButton::clicked, this, &frmPrintRunSheets::cmdDateTo_Click);
    // clicked comes only from the user, so the setChecked in Form_Load does not write the setting
    // back.
    connect(chkSummaryMode, &QCheckBox::clicked, this, &frmPrintRunSheets::chkSummaryMode_Click);
    for (QLineEdit* box : { txtDateFrom, txtDateTo })
        OnFocusOut(box, [box] { box->setText(ParseDateInput(box->text())); });
    Form_Load();
}

void frmPrintRunSheets::Form_Load()
{
    m_history = !gstrReportMode.isEmpty();
    // With no stored setting the box starts ticked; any stored text but True leaves it clear.
    chkSummaryMode->setChecked(
        GetSetting(kTitle, QStringLiteral("Settings"), kSummarySetting, QStringLiteral("True"))
        == u"True");
    // Only the start date is taken from the reservation list's filter. Without that window the box
    // stays empty and DateOrDefault fills it when the report is run.
    if (auto* list = qobject_cast<frmBrowseReservations*>(
            LoadWindow(QStringLiteral("frmBrowseReservations"))))
        txtDateFrom->setText(list->txtFilterEventDate->text());

    const bool history = m_history;
    // The controls of the other mode are hidden, not removed: PrintRunSheets still reads the
    // driver's ones in history mode.
    for (QWidget* runSheetOnly : std::initializer_list<QWidget*> {
             Label2, cboDrivers, cmdSelectVendor, chkSelectAll, chkSummaryMode })
        runSheetOnly->setVisible(!history);
    for (QWidget* historyOnly : std::initializer_list<QWidget*> { Label5, txtAccountID, cmdViewAccounts })
        historyOnly->setVisible(history);
    if (history) {
        Label1->setText(MessageText(257));
        setWindowTitle(MessageText(258));
    }
    TranslateForm(this, gstrLanguage);
}

void frmPrintRunSheets::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        PrintRunSheets();
        break;
    case 2:
        // Prints only what this call has just shown; after a failure the viewer might still hold
        // an earlier report.
        if (PrintRunSheets())
            crViewer->printReport();
        break;
    case 3:
        close();
        break;
    default:
        break;
    }
}

// The fallback also goes into the box, so the user sees the range that was used. The box gets it
// through NormalizeDate while the caller gets it as written; its 01/01 reads the same with the day
// or the month first.
QString frmPrintRunSheets::DateOrDefault(QLineEdit* box, const QString& fallback)
{
    const QString format = CurrentDisplayOptions().appDateFormat;
    const QString text = box->text().trimmed();
    // A text that makes no day counts as empty, as leaving the box would have made it.
    if (!text.isEmpty() && RunSheetDaySerial(text, format) != 0)
        return text;
    box->setText(NormalizeDate(fallback));
    return fallback;
}

bool frmPrintRunSheets::PrintRunSheets()
{
    BusyCursor busy;
    lblProcessing->setVisible(true);
    // The read and the staging below keep the event loop waiting, so without this call the label
    // would not be drawn until they were over.
    repaint();

    RunSheetChoice choice;
    choice.history = m_history;
    // The account counts in history mode only, so text in the hidden box cannot narrow a run
    // sheet.
    choice.accountId = m_history ? txtAccountID->text().trimmed() : QString();
    choice.driver = cboDrivers->currentText();
    choice.allDrivers = chkSelectAll->isChecked();
    choice.driverPlaceholder = MessageText(148);
    const QString format = CurrentDisplayOptions().appDateFormat;
    // Two empty boxes give 1 January 1900 to 1 January 2099, in effect all dates. The bounds are
    // day numbers, and DateOrDefault has already replaced texts that make none.
    const int from = RunSheetDaySerial(DateOrDefault(txtDateFrom, QStringLiteral("01/01/1900")), format);
    const int to = RunSheetDaySerial(DateOrDefault(txtDateTo, QStringLiteral("01/01/2099")), format);

    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, RunSheetSQL(choice, from, to), rows);
    bool shown = false;
    // Tested first because it has a message of its own; other failures are told with the reason
    // from the online read.
    if (rows.IsRowLimit()) {
        MsgBox(MessageText(343), vbOKOnly | vbCritical, MessageText(23));
    } else if (LastOnlineStatus() != OnlineStatus::Done) {
        // An empty sheet would tell the driver he has no jobs.
        MsgBox(QStringLiteral("The reservations could not be read: ") + LastOnlineError(),
            vbOKOnly | vbCritical, MessageText(23));
    } else {
        const RunSheetReport report = RunSheetReportOf(m_history, chkSummaryMode->isChecked());
        try {
            if (!gdbInvoice)
                throw VbError(91, QStringLiteral("The local report file is not open."));
            // The rows and labels must be in place before ShowCrystalReport, which makes the
            // template read them.
            MirrorReservationRows(rows, *gdbInvoice);
            PrepareReportLabels(gstrLanguage, report.labelSet);
            // The template reads the staged rows in its own order: the company's statement
            // cannot run on the local file.
            ShowCrystalReport(programfolder::Path(report.templateName), QString(),
                programfolder::Path(QStringLiteral("Invoice.mdb")), crViewer, QStringLiteral("0"));
            crViewer->zoom(report.zoom);
            // A report that did not load can show itself by the viewer's error text alone, so it
            // is asked here; a false result also holds back printReport.
            shown = crViewer->errorText().isEmpty();
        } catch (const VbError& e) {
            MsgBox(e.displayText(), vbOKOnly | vbCritical, MessageText(23));
        }
    }
    // Reached after a caught error as well, so the label does not stay on.
    lblProcessing->setVisible(false);
    return shown;
}

void frmPrintRunSheets::cmdSelectVendor_Click()
{
    gstrPickType = QStringLiteral("E");
    // Cleared before the modal window opens: if it is still empty afterwards nothing was picked,
    // and the driver shown stays.
    gstrPickedVendor.clear();
    ShowWindow(QStringLiteral("frmSelectVendor"), ShowMode::Modal);
    if (!gstrPickedVendor.isEmpty())
        cboDrivers->setEditText(gstrPickedVendor);
}

void frmPrintRunSheets::cmdViewAccounts_Click()
{
    // Loaded ahead of PickAccount so that it can be placed by the box. An empty id leaves the box
    // as it was.
    if (QWidget* accounts = LoadWindow(QStringLiteral("frmAccounts")))
        PlacePickerBy(accounts, txtAccountID);
    if (const QString id = PickAccount(); !id.isEmpty())
        txtAccountID->setText(id);
}

// Closed without a pick, the calendar leaves the box and the last pick as they were.
void frmPrintRunSheets::cmdDateFrom_Click()
{
    PickDateInto(txtDateFrom);
}

void frmPrintRunSheets::cmdDateTo_Click()
{
    PickDateInto(txtDateTo);
}

void frmPrintRunSheets::chkSummaryMode_Click()
{
    // Saved at each click for the next opening. A report already shown does not change until Show
    // or Print is pressed.
    SaveSetting(kTitle, QStringLiteral("Settings"), kSummarySetting,
        chkSummaryMode->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

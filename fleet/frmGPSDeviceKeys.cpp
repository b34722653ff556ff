/*
 * Assigns the company's GPS devices to drivers, and starts or stops the scheduled task behind the
 * driver movement alerts. The constructor builds the form and reads who owns the alerts; the first
 * show event loads the drivers and the device list, and closes the dialog when either cannot be
 * had. The arrow buttons move keys between the free list and column 3 of the grid in memory only,
 * and SAVE writes every row together with the values first read. The alerts button is separate
 * from SAVE and takes effect at once.
 */
#include "frmGPSDeviceKeys.h"

#include "Tessalin.h"
#include "ansi.h"
#include "formcontrols.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "listgrid.h"
#include "modConfirmStatus.h"
#include "modGetSystemInfo.h"
#include "modMessages.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "msgbox.h"
#include "onlinewrite.h"
#include "translateform.h"
#include "vbruntime.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The request is waited for before the window goes on, so this bounds how long a silent server can
// hold it up.
constexpr int kDeviceListTimeoutMs = 2000;
// Holds the name of the computer that runs the alerts; empty means that they are off. The status
// beside it is only written in this code, and the decisions here rest on the name.
const QString kAlertPC = QStringLiteral("GPSAlert_PC");
const QString kAlertStatus = QStringLiteral("GPSAlert_Status");

// The reply of the maker's page; empty when none came or it was an error page.
QString DeviceListReply(const QString& companyKey)
{
    const httpclient::Response reply = httpclient::Get(
        DeviceListAddress(installation::ServiceBase(), companyKey), kDeviceListTimeoutMs);
    if (reply.outcome != httpclient::Outcome::Ok || reply.status != 200)
        return {};
    return ansi::Decode(reply.body);
}

} // namespace

frmGPSDeviceKeys::frmGPSDeviceKeys(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGPSDeviceKeys"));
    setWindowTitle(QStringLiteral("Assign GPS Devices"));

    lblDeviceKeyAssignment
        = NewLabel(this, "lblDeviceKeyAssignment", QStringLiteral("Device Key Assignment"));
    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    lblAvailableDeviceKeys
        = NewLabel(this, "lblAvailableDeviceKeys", QStringLiteral("Available Device Keys"));
    lstAvailableKeys = new QListWidget(this);
    lstAvailableKeys->setObjectName(QStringLiteral("lstAvailableKeys"));
    cmdLeft = NewButton(this, "cmdLeft", QStringLiteral("<"));
    cmdRight = NewButton(this, "cmdRight", QStringLiteral(">"));
    cmdSave = NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("CLOSE"));
    auto* alerts = new QGroupBox(this);
    alerts->setObjectName(QStringLiteral("fraDriverMovementAlerts"));
    lblDriverMovementAlerts
        = NewLabel(alerts, "lblDriverMovementAlerts", QStringLiteral("Driver Movement Alerts"));
    txtGPSAlertPC = NewBox(alerts, "txtGPSAlertPC");
    // Read-only because the box is also state: cmdStartStopGPSAlerts_Click stops the alerts when
    // it holds a name and starts them when it is empty.
    txtGPSAlertPC->setReadOnly(true);
    cmdStartStopGPSAlerts = NewButton(alerts, "cmdStartStopGPSAlerts", MessageText(247));

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(cmdLeft);
    arrows->addWidget(cmdRight);
    arrows->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(lblDeviceKeyAssignment, 0, 0);
    lists->addWidget(lblAvailableDeviceKeys, 0, 2);
    lists->addWidget(CustomGrid1, 1, 0);
    lists->addLayout(arrows, 1, 1);
    lists->addWidget(lstAvailableKeys, 1, 2);
    lists->setColumnStretch(0, 3);
    lists->setColumnStretch(2, 1);
    auto* alertRow = new QHBoxLayout(alerts);
    alertRow->addWidget(lblDriverMovementAlerts);
    alertRow->addWidget(txtGPSAlertPC, 1);
    alertRow->addWidget(cmdStartStopGPSAlerts);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(lists, 1);
    outer->addWidget(alerts);
    outer->addLayout(ButtonRow({ cmdSave, cmdClose }));
    resize(760, 480);

    connect(cmdLeft, &QPushButton::clicked, this, &frmGPSDeviceKeys::cmdLeft_Click);
    connect(cmdRight, &QPushButton::clicked, this, &frmGPSDeviceKeys::cmdRight_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmGPSDeviceKeys::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmGPSDeviceKeys::cmdClose_Click);
    connect(cmdStartStopGPSAlerts, &QPushButton::clicked, this,
        &frmGPSDeviceKeys::cmdStartStopGPSAlerts_Click);
    // Sets up the alerts part only; the grid and the device list wait for showEvent.
    Form_Load();
}

void frmGPSDeviceKeys::Form_Load()
{
    const QString owner = vb::Trim(GetStoredSetting(ProgramKeyPath(), kAlertPC));
    txtGPSAlertPC->setText(owner);
    // Only the computer that created the task may stop it.
    cmdStartStopGPSAlerts->setEnabled(owner.isEmpty() || owner == GetMachineName());
    // Caption 247 goes with starting, 248 with stopping; the click handler swaps the same two.
    cmdStartStopGPSAlerts->setText(MessageText(owner.isEmpty() ? 247 : 248));
}

void frmGPSDeviceKeys::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loaded once per opening: a later activation (a message box closing, another
    // program) would double the list and drop the assignments not saved yet.
    if (m_activated)
        return;
    // Set before the load, because Form_Activate can open message boxes, and another show event
    // arriving while one is open would begin a second load.
    m_activated = true;
    // Queued rather than called here: the dialog is still being shown, and under exec() a reject
    // at this point would come before its event loop has started.
    if (!Form_Activate())
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Loads everything the dialog edits and returns false, with the reason told, when it cannot be
// edited. It also runs again after a save refused because of another station, so it must replace
// all earlier state and not add to it.
bool frmGPSDeviceKeys::Form_Activate()
{
    LoadListGrid(CustomGrid1, DeviceGridSQL(),
        { QStringLiteral("VendorID"), QStringLiteral("Driver"),
            QStringLiteral("ASSIGNED DEVICE"), QStringLiteral("API KEY") });
    CustomGrid1->setColWidth(0, 0);
    CustomGrid1->setColWidth(1, 0);
    CustomGrid1->setColWidth(2, 3000);
    CustomGrid1->setColWidth(3, 3000);
    CustomGrid1->setColWidth(4, 0); // read to guard the save, not shown
    // Keeps each driver's device and API key as read, by the id in column 1. The arrow buttons
    // change column 3, so the grid alone could no longer tell the save what was there before.
    m_readDevices.clear();
    for (int row = 1; row < CustomGrid1->Rows(); ++row)
        m_readDevices.insert(CustomGrid1->TextMatrix(row, 1),
            { CustomGrid1->TextMatrix(row, 3), CustomGrid1->TextMatrix(row, 4) });
    // Only noted here and reported after the connection check, so an unreachable service gives one
    // message and not two.
    const bool gridRead = CustomGrid1->LoadError().isEmpty();

    if (!httpclient::CheckConnection(installation::ServiceBase())) {
        // One box: the devices are not missing, they cannot be read.
        MsgBox(MessageText(337)
                + QStringLiteral(" The devices of this company cannot be listed until it answers "
                                 "(%1).")
                      .arg(installation::ServiceBase()),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    // Without the drivers' devices every device would look free and SAVE would clear them.
    if (!gridRead) {
        MsgBox(CustomGrid1->LoadError(), vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    m_devices = ParseDeviceList(DeviceListReply(ConfirmationInstanceID()));
    // Also the way out when the page did not answer properly, since DeviceListReply then returns
    // an empty text.
    if (m_devices.count == 0) {
        MsgBox(MessageText(338) + QStringLiteral("\n\n") + HowDevicesAreListedText(ConfirmationInstanceID()),
            vbOKOnly | vbExclamation, MessageText(21));
        return false;
    }
    // The keys in use, taken from the grid just loaded. With devices A, B and C and a driver
    // holding B, the free list gets A and C. Drivers without a device add empty entries.
    QStringList held;
    for (int row = 1; row < CustomGrid1->Rows(); ++row)
        held << CustomGrid1->TextMatrix(row, 3);
    lstAvailableKeys->clear();
    lstAvailableKeys->addItems(UnassignedDeviceKeys(m_devices, held));
    TranslateForm(this, gstrLanguage);
    return true;
}

void frmGPSDeviceKeys::cmdLeft_Click()
{
    // The driver's cell must be empty: writing over a key would drop it from the grid without
    // returning it to the free list, so cmdRight has to take it off first. An item can be current
    // without being selected, hence both tests.
    const int row = CustomGrid1->Row();
    QListWidgetItem* key = lstAvailableKeys->currentItem();
    if (row < 1 || !vb::Trim(CustomGrid1->TextMatrix(row, 3)).isEmpty() || !key
        || !key->isSelected())
        return;
    CustomGrid1->setTextMatrix(row, 3, key->text());
    // Deleting a QListWidgetItem also takes it out of its list, so the same key cannot be given to
    // a second driver. Its text has to be copied before this.
    delete key;
}

void frmGPSDeviceKeys::cmdRight_Click()
{
    const int row = CustomGrid1->Row();
    if (row < 1 || vb::Trim(CustomGrid1->TextMatrix(row, 3)).isEmpty())
        return;
    // Added to the list before the cell is emptied, because the cell is the only place that holds
    // the key. It goes to the end of the list.
    lstAvailableKeys->addItem(CustomGrid1->TextMatrix(row, 3));
    CustomGrid1->setTextMatrix(row, 3, QString());
}

void frmGPSDeviceKeys::cmdSave_Click()
{
    QList<DeviceAssignment> rows;
    for (int row = 1; row < CustomGrid1->Rows(); ++row) {
        const QString device = vb::Trim(CustomGrid1->TextMatrix(row, 3));
        // Rows without a device are written too: that clears them.
        const QString driver = CustomGrid1->TextMatrix(row, 1);
        const QPair<QString, QString> read = m_readDevices.value(driver);
        // New values first, then those read. A driver moved from device A to B gives the id, B,
        // the API key of B, then A and the key read with it, so the save can tell whether the
        // stored row has changed since.
        rows.append({ driver, device, DeviceApiKey(m_devices, device), read.first, read.second });
    }
    // All at once: a device moved from one driver to another is never on both or on none.
    const WriteTold saved = SaveDeviceAssignments(rows);
    // After another kind of failure the dialog stays open with its assignments for a new try.
    // After a change elsewhere the reload replaces them, and the dialog closes if that fails too.
    // Form_Activate is called directly, as m_activated would stop showEvent from loading again.
    if (!WriteToldDone(saved)) {
        // Changed on another station: the drivers and free devices as they are now.
        if (saved.changedElsewhere() && !Form_Activate())
            close();
        return;
    }
    close();
}

void frmGPSDeviceKeys::cmdClose_Click()
{
    close();
}

// Switches the alerts for the computer it runs on. The task is changed first and the settings
// after it, so a failure leaves the stored owner and the caption as they were.
void frmGPSDeviceKeys::cmdStartStopGPSAlerts_Click()
{
    if (!txtGPSAlertPC->text().isEmpty()) {
        // The name comes from the same OstrandTask() that the start below uses, so the task
        // removed is the one created there.
        const taskscheduler::Outcome deleted = taskscheduler::DeleteTask(OstrandTask().name);
        if (!deleted) {
            MsgBox(
                QStringLiteral("The driver movement alerts could not be stopped: ") + deleted.error,
                vbOKOnly | vbExclamation, MessageText(21));
            return;
        }
        cmdStartStopGPSAlerts->setText(MessageText(247));
        SaveStoredSetting(ProgramKeyPath(), kAlertStatus, QStringLiteral("OFF"));
        // The empty name releases the alerts: Form_Load then enables the button on any computer.
        SaveStoredSetting(ProgramKeyPath(), kAlertPC, QString());
        txtGPSAlertPC->clear();
        return;
    }
    // A task for a program that is not there would run nothing, every few minutes.
    const taskscheduler::EveryMinutesTask task = OstrandTask();
    if (!QFileInfo(task.program).isExecutable()) {
        MsgBox(QStringLiteral("The driver movement alerts could not be started: their checker "
                              "%1 is not installed. Nothing was scheduled.")
                   .arg(task.program),
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // The task runs from this user's crontab: no account or password is asked for.
    const taskscheduler::Outcome created = taskscheduler::CreateEveryMinutesTask(task);
    // Nothing has been stored yet, so the box stays empty and the next click tries to start again.
    if (!created) {
        MsgBox(QStringLiteral("The driver movement alerts could not be started: ") + created.error,
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    cmdStartStopGPSAlerts->setText(MessageText(248));
    SaveStoredSetting(ProgramKeyPath(), kAlertStatus, QStringLiteral("ON"));
    // From now on Form_Load enables the button only where GetMachineName() gives this name; other
    // computers show the owner with the button disabled.
    SaveStoredSetting(ProgramKeyPath(), kAlertPC, GetMachineName());
    txtGPSAlertPC->setText(GetMachineName());
}

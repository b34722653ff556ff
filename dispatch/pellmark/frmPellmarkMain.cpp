/*
 * Builds the Pellmark window and carries out a dispatch run from its command line. Form_Load
 * either prepares and shows the set-up window or loads settings and texts and calls RunDispatch,
 * which takes the drivers one by one and then, for some command lines, the jobs without a driver.
 * For each, BuildMessage leaves a text in messageBuffer and RunDispatch sends it unless it holds
 * kNothingToSend. The steps share the window's public members, so the name, address and subject
 * must be set before SendDriverMessage is called.
 */
#include "frmPellmarkMain.h"

#include "formcontrols.h"
#include "frmAddAttachment.h"
#include "frmAddCustomHeader.h"
#include "frmSchedulerLog.h"
#include "globals.h"
#include "installation.h"
#include "modDateFunctions.h"
#include "jobdispatchmark.h"
#include "modResponseAddress.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "responselinks.h"
#include "sqltext.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The translation rows of one form in the run language, as (SourceField, TranslatedText).
QList<std::pair<QString, QString>> TranslationRows(const QString& language, const QString& form,
    const QString& extraCondition = {})
{
    QueryResult rows;
    // language and form pass through SqlText, but extraCondition goes in as written: a caller
    // passes finished SQL that begins with a blank and "and".
    GetOnlineRecords(QStringLiteral("Translation"),
        QStringLiteral("SELECT SourceField, TranslatedText FROM Translations WHERE Language = ")
            + SqlText(language) + QStringLiteral(" and FormName = ") + SqlText(form)
            + extraCondition + QStringLiteral(" ORDER BY SourceField"),
        rows);
    QList<std::pair<QString, QString>> list;
    // An answer cut off at the row limit counts as none, so the list is empty rather than partial.
    // DispatchTextsFromRows then takes the shipped English texts throughout instead of mixing two
    // languages.
    if (!rows.IsNoRows() && !rows.IsRowLimit())
        for (int r = 1; r <= rows.Rows(); ++r)
            list.append({ rows.Value(r, 1), rows.Value(r, 2) });
    return list;
}

} // namespace

frmPellmarkMain::frmPellmarkMain(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPellmarkMain"));
    setWindowTitle(QLatin1String(kPellmarkTitle));
    BuildControls();
}

void frmPellmarkMain::BuildControls()
{
    auto* menuBar = new QMenuBar(this);
    mnuOptions = menuBar->addMenu(QStringLiteral("Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    // Shown as the office knows it, but it has never saved anything: disabled, so nobody
    // takes the shown account for the stored one.
    QAction* save = mnuOptions->addAction(QStringLiteral("Save Displayed Server Settings"));
    save->setObjectName(QStringLiteral("SaveServerSettings"));
    save->setEnabled(false);
    QAction* log = mnuOptions->addAction(QStringLiteral("Display Log"));
    log->setObjectName(QStringLiteral("DisplayLog"));
    connect(log, &QAction::triggered, this, &frmPellmarkMain::mnuDisplayLog_Click);

    QVBoxLayout* left = BuildMailControls(this);
    txtSendTo = NewBox(this, "txtSendTo");
    txtCC = NewBox(this, "txtCC");
    txtBCC = NewBox(this, "txtBCC");
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    lblSettingsNote = NewLabel(this, "lblSettingsNote");
    lblSettingsNote->setWordWrap(true);
    lblSettingsNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSettingsNote->hide();
    cmdSend = NewButton(this, "cmdSend", QStringLiteral("Send"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    // mail and columns are created without a parent. Adding them under layout, which belongs to
    // the window, hands them over, so nothing here has to be deleted.
    auto* mail = new QFormLayout;
    mail->addRow(QStringLiteral("To"), txtSendTo);
    mail->addRow(QStringLiteral("CC"), txtCC);
    mail->addRow(QStringLiteral("BCC"), txtBCC);
    mail->addRow(QStringLiteral("Status"), txtStatus);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(mail, 1);
    QHBoxLayout* buttons = ButtonRow({ cmdSend, cmdClose });
    buttons->insertWidget(0, lblVersion);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(lblSettingsNote);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // Within a screen of 1024 by 768 and more.
    resize(860, 480);

    connect(cmdSend, &QPushButton::clicked, this, &frmPellmarkMain::cmdSend_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPellmarkMain::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmPellmarkMain::cmdRemove_Click);
    connect(cmdAddCustomHeader, &QPushButton::clicked, this,
        &frmPellmarkMain::cmdAddCustomHeader_Click);
    connect(cmdRemoveCustomHeader, &QPushButton::clicked, this,
        &frmPellmarkMain::cmdRemoveCustomHeader_Click);
}

std::optional<int> frmPellmarkMain::Form_Load(const QString& commandLine)
{
    command = ParsePellmarkCommandLine(commandLine);
    blnSuccessful = false;
    // Set before any dispatch work, because RunDispatch and BuildMessage address their queries to
    // this company.
    gstrCompanyID = ProgramFolderCompanyID(RegistryTrim::Both);
    if (command.mode == PellmarkMode::Setup) {
        SendDriverMessage();
        // Shown once its note is in, so it is placed and fitted at the size it keeps: shown
        // before, it grew below where the screen had room for it.
        show();
        return std::nullopt;
    }

    // The order matters: the language in settings selects the text rows, and RunDispatch needs
    // both. The set-up branch above returns earlier and keeps the shipped English texts.
    settings = LoadPellmarkSettings();
    texts = DispatchTextsFromRows(TranslationRows(settings.language, kDispatchFormName));
    RunDispatch();
    // Only a run for a driver reports its end, with text 1 under title 3 after a failure and text
    // 2 under title 4 otherwise. The other modes show the result in the exit status alone.
    if (command.mode == PellmarkMode::Driver) {
        const bool error = blnError || m_failed;
        Report(texts.Text(error ? 1 : 2), vbOKOnly, texts.Text(error ? 3 : 4));
    }
    return blnError || m_failed ? 1 : 0;
}

void frmPellmarkMain::RunDispatch()
{
    QueryResult drivers;
    GetOnlineRecords(gstrCompanyID, DriverRowsSQL(command), drivers);
    // A failed read is recorded but does not stop the run: the driver loop is skipped, and the
    // jobs without a driver may still be handled below.
    if (LastOnlineStatus() != OnlineStatus::Done || drivers.IsRowLimit())
        Failed(QStringLiteral(" -- The drivers could not be read: ")
            + (drivers.IsRowLimit() ? QStringLiteral("too many rows") : LastOnlineError()));
    const bool daily = command.mode == PellmarkMode::Daily;
    qint32 driverId = 0;
    if (!drivers.IsNoRows() && !drivers.IsRowLimit()) {
        for (int r = 1; r <= drivers.Rows(); ++r) {
            // The columns are read by position: first name, last name, number, message layout,
            // address. DriverRowsSQL has to select them in this order. A number that cannot be
            // converted becomes 0.
            driverId = vb::CLng(vb::Val(drivers.Value(r, 3))).value_or(0);
            const QString first = drivers.Value(r, 1);
            const QString last = drivers.Value(r, 2);
            driverName = vb::Trim(first + QLatin1Char(' ') + last);
            BuildMessage(driverName, driverId, drivers.Value(r, 4), {});
            driverAddress = drivers.Value(r, 5);
            txtSendTo->setText(driverAddress);
            strMessageSubject = texts.Text(daily ? 65 : 6) + QLatin1Char(' ') + vb::Trim(first)
                + QLatin1Char(' ') + vb::Trim(last);
            // BuildMessage also stores this marker when it gives up on a message, so one driver's
            // failure skips his message and the loop goes on with the next.
            if (!messageBuffer.contains(kNothingToSend))
                SendDriverMessage();
            // Once a send has ended the program, the remaining drivers and the jobs without one
            // are left alone.
            if (m_ended)
                return;
        }
    }

    // Jobs without a driver are handled for an empty command line or one starting with "#",
    // leading blanks ignored: " #5" goes on, while "12" stops here after its driver.
    const QString start = vb::LTrim(command.commandLine);
    if (!start.isEmpty() && !start.startsWith(QLatin1Char('#')))
        return;
    // Reservations without a driver carry text 9, the editor's "-- Driver --" placeholder
    // of the run language or of English, or nothing at all.
    QStringList unassigned { texts.Text(9), QStringLiteral("-- Driver --") };
    for (const auto& [field, text] :
        TranslationRows(settings.language, QStringLiteral("MSGBOX"),
            QStringLiteral(" and SourceField = '148'")))
        unassigned << vb::Trim(text);
    // Empty entries come from a text 9 or a translation that is blank, duplicates from one that
    // equals the English placeholder. The literal itself stays, so this list is never empty,
    // whereas the calls for drivers pass an empty one.
    unassigned.removeAll(QString());
    unassigned.removeDuplicates();
    BuildMessage(texts.Text(9), driverId, texts.Text(10), unassigned);
    // BuildMessage received the name as a parameter, which hides this member. Until here the
    // member still names the last driver, so it has to change before the send, which logs it.
    driverName = texts.Text(9);
    driverAddress.clear();
    txtSendTo->setText(QStringLiteral("DEFAULT"));
    strMessageSubject = texts.Text(blnCancelled ? 8 : 7);
    if (!messageBuffer.contains(kNothingToSend))
        SendDriverMessage();
}

void frmPellmarkMain::BuildMessage(const QString& driverName, qint32 driverNumber,
    const QString& layout, const QStringList& unassigned)
{
    blnCancelled = false;
    // The service signs the links under the company's key once the message is written.
    ResponseLinkSigner signer(settings.hashId);
    // While the text is written, each link gets a placeholder from signer, and sign() works on the
    // finished buffer further down. The lambda holds signer by reference, so signer must live as
    // long as context.
    MessageContext context { texts, settings, !command.commandLine.isEmpty(),
        installation::ServiceBase(),
        [&signer](const ResponseLinkValues& values) { return signer.placeholder(values); } };
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID,
        DriverMessageSQL(driverName, unassigned, command.reservationText,
            settings.excludeCancelled == 1, Today()),
        rows);
    // The status belongs to the latest request, so it is checked before KeepDispatchMark or the
    // signer can make another one.
    if (LastOnlineStatus() != OnlineStatus::Done || rows.IsRowLimit())
        Failed(QStringLiteral(" -- The jobs of ") + driverName + QStringLiteral(" could not be read: ")
            + (rows.IsRowLimit() ? QStringLiteral("too many rows") : LastOnlineError()));
    QList<DispatchJob> jobs = DispatchJobsFromResult(rows);
    // Links answer one dispatch: each job's mark is kept before the message goes, so the
    // service knows it when the driver answers.
    if (context.responses && layout != QLatin1String("Summary")) {
        // The loop takes each job by reference because the mark must end up in jobs itself, from
        // which BuildDriverMessage writes the links. A summary skips this step and gets no marks.
        for (DispatchJob& job : jobs) {
            const KeptDispatchMark kept = KeepDispatchMark(job.ID);
            if (kept.mark.isEmpty()) {
                Failed(QStringLiteral(" -- Not sent: the message of ") + driverName
                    + QStringLiteral(" (reservation ") + QString::number(job.ID)
                    + QStringLiteral("): ") + kept.error);
                // One job without a mark holds back the driver's whole message, not just that job.
                // The marker also replaces the previous driver's text, which would otherwise still
                // be in the buffer and be sent to this one.
                messageBuffer = kNothingToSend;
                return;
            }
            job.DispatchMark = kept.mark;
        }
    }
    const DriverMessage message = BuildDriverMessage(
        context, driverName, driverNumber, layout, command.reservationText, jobs);
    messageBuffer = message.text;
    // A message whose links the service would refuse is not sent: its driver could not answer.
    if (!signer.sign(messageBuffer)) {
        Failed(QStringLiteral(" -- Not sent: the message of ") + driverName + QStringLiteral(": ")
            + signer.error());
        messageBuffer = kNothingToSend;
        return;
    }
    // Asked only after signing, when signer knows whether the own key was refused. The notice goes
    // to the log and does not hold back the message.
    if (const QString notice = TakeOldLinksNotice(signer.ownKeyRefused()); !notice.isEmpty())
        AppendSchedulerLog({ QStringLiteral(" -- ") + notice }, true);
    if (!message.ids.isEmpty())
        reservationIds = message.ids;
    // Per message: a summary after a detailed message goes out as the plain text it is.
    bUseEmailHTML = message.html;
}

void frmPellmarkMain::mnuDisplayLog_Click()
{
    // The program's own window: no text editor or terminal need be installed.
    ShowSchedulerLog(this);
}

void frmPellmarkMain::cmdAdd_Click()
{
    // The dialog lives on the stack: exec() returns once it is closed, and it is destroyed with
    // this call. Its result is not read here.
    frmAddAttachment dialog(this);
    dialog.exec();
}

void frmPellmarkMain::cmdRemove_Click()
{
    RemoveSelectedRow(lvwAttachments);
}

void frmPellmarkMain::cmdAddCustomHeader_Click()
{
    frmAddCustomHeader dialog(this);
    dialog.exec();
}

void frmPellmarkMain::cmdRemoveCustomHeader_Click()
{
    RemoveSelectedRow(lvwCustomHeaders);
}

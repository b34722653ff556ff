/*
 * Builds the main window's menus and toolbar, takes the program through its start and end, and
 * registers windows and commands under names. MDIForm_Load reads company and language, opens the
 * databases and may refuse the start; the first activation then runs login, rights, update check
 * and the start-up windows. Menu and toolbar handlers open windows by name, and where a window's
 * mode sits in a global they set it first. Toolbar buttons and their entries go by 1-based
 * numbers, which the click handlers and StartWindowFor share.
 */
#include "mdiMainMenu.h"

#include "ShowCrystalReport.h"
#include "commandregistry.h"
#include "customerwindows.h"
#include "fleetwindows.h"
#include "formcontrols.h"
#include "frmAccounts.h"
#include "frmBackupLocation.h"
#include "frmCheckUpdates.h"
#include "frmAddUser.h"
#include "frmConfirmConverted.h"
#include "frmEditReservations.h"
#include "frmGeneralReport.h"
#include "frmLanguageSelection.h"
#include "frmModifyNN.h"
#include "cardsealing.h"
#include "frmOptions.h"
#include "frmOverview.h"
#include "frmPurge.h"
#include "frmReportSelect.h"
#include "frmScheduler.h"
#include "frmSplash.h"
#include "frmSystemMessages.h"
#include "frmTip.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "invoicingwindows.h"
#include "launcher.h"
#include "modAutoSend.h"
#include "modCompanySetup.h"
#include "modDailyLog.h"
#include "modDateFunctions.h"
#include "modGetSystemInfo.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modOnlineReports.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modTranslate.h"
#include "modUserRights.h"
#include "msgbox.h"
#include "optionboxes.h"
#include "payableswindows.h"
#include "programfolder.h"
#include "programtitle.h"
#include "receivableswindows.h"
#include "reservationwindows.h"
#include "sysinfo.h"
#include "translateform.h"
#include "tripwindows.h"
#include "usersettings.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kPdfDownload = QStringLiteral("https://www.qpdfview.org/");

QString UserSetting(const QString& key, const QString& fallback = {})
{
    return GetSetting(kProgramTitle, QStringLiteral("Settings"), key, fallback);
}

// Accepts "True" in any letter case, "1", and "-1", the numeric value of True in Visual Basic.
// Anything else, an empty text included, is false.
bool IsTrue(const QString& value)
{
    return value.trimmed().compare(u"True", Qt::CaseInsensitive) == 0 || value.trimmed() == u"1"
        || value.trimmed() == u"-1";
}

// The options window's control of that name; nullptr before it is registered.
template <typename T> T* OptionsControl(const char* name)
{
    QWidget* options = LoadWindow(QStringLiteral("frmOptions"));
    return options ? options->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A command of a later folder: silent when it is missing, as start-up goes on without it.
void RunIfPresent(const QString& name, const QVariantList& arguments = {})
{
    if (HasCommand(name))
        RunCommand(name, arguments);
}

void OpenModal(const QString& name)
{
    ShowWindow(name, ShowMode::Modal);
}
// The notices board opens at start-up only with a notice on it: an empty box at every
// login would only have to be closed.
bool StartupNoticesToShow()
{
    auto* board = qobject_cast<frmSystemMessages*>(LoadWindow(QStringLiteral("frmSystemMessages")));
    if (!board)
        return true;
    // The queries run while the board is still hidden, and the text they leave decides. If the
    // loaded window is not a frmSystemMessages, the function has already answered true and the
    // caller opens it unexamined.
    board->BuildBeforeShowing();
    if (!board->NoticeText().isEmpty())
        return true;
    // Without a notice the hidden board is unloaded, so that a later opening starts with a new
    // one.
    UnloadWindow(QStringLiteral("frmSystemMessages"));
    return false;
}
void OpenChild(const QString& name)
{
    ShowWindow(name, ShowMode::Modeless);
}

// A modal list window opened where the child windows open: over the work area of the
// main window, no larger than it (the property "workArea" tells a window that lays itself
// out again).
void OpenModalOverWorkArea(const QString& name, const QMdiArea* area)
{
    QWidget* window = LoadWindow(name);
    if (window && area && area->isVisible()) {
        const QWidget* room = area->viewport();
        // The window manager's frame, as the main window has it, is room taken too.
        const QWidget* main = area->window();
        // The difference is the border and title bar. A frame of 1040 x 739 around a window of
        // 1024 x 700 gives 16 x 39, which is taken off the room because the list window gets a
        // frame as well.
        const QSize frame = main->frameGeometry().size() - main->geometry().size();
        const QRect workArea(room->mapToGlobal(QPoint(0, 0)), room->size() - frame);
        window->setProperty("workArea", workArea);
        // Grows to the size hint first and is then capped by the area: 640 x 480 with a hint of
        // 900 x 500 in an area of 800 x 600 ends as 800 x 500.
        window->resize(window->size().expandedTo(window->sizeHint()).boundedTo(workArea.size()));
        window->move(workArea.topLeft());
    }
    OpenModal(name);
}

// The user guide of the program folder, in the program's own browser window.
void OpenUserGuide()
{
    const QString guide = programfolder::Path(QStringLiteral("Help/UserGuide.html"));
    if (!QFileInfo::exists(guide)) {
        MsgBox(QStringLiteral("The user guide is missing from the program folder: ") + guide,
            vbOKOnly | vbExclamation, MessageText(21));
        return;
    }
    // The address goes to the browser window through this global, so it is set before the window
    // opens. Going through QUrl turns the path into a proper file address, whatever spaces it
    // holds.
    gstrBrowserURL = QUrl::fromLocalFile(guide).toString();
    ShowWindow(QStringLiteral("frmWebBrowser"), ShowMode::Modal);
}

QString ServiceAddress(const QString& path)
{
    return installation::ServiceBase() + path;
}

} // namespace

// Falls back to English for a failed or unusable read: the word "Error", a blank text, a text with
// "Invalid MD5" in it, or one that sorts before "A", as "7abc" does because digits come before
// letters. Other text is returned as stored.
QString StartupLanguage(const QString& stored)
{
    const QString trimmed = stored.trimmed();
    if (stored == u"Error" || trimmed.isEmpty() || trimmed.toUpper() < u"A"
        || stored.contains(u"Invalid MD5"))
        return QStringLiteral("English");
    return stored;
}

QString VersionCaptionSuffix(const QString& version)
{
    const QStringList parts = version.split(u'.');
    const QString major = parts.value(0, QStringLiteral("0"));
    const QString revision = parts.value(3, QStringLiteral("0"));
    return QStringLiteral(" - v.") + major + u'.' + revision;
}

// The application version set in main wins; the built-in text serves only where none is set.
QString ProgramVersion()
{
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral(TAVELLE_VERSION_TEXT) : set;
}

bool UpdateCheckDue(const QString& lastAutoUpdate, const QDate& today)
{
    if (lastAutoUpdate.isEmpty())
        return true;
    // The stored date is month/day/year, so "03/05/2024" is 5 March. A part that is no number
    // becomes 0, which makes the date invalid and the check due.
    const QStringList parts = lastAutoUpdate.split(u'/');
    const QDate last
        = parts.size() == 3 ? QDate(parts[2].toInt(), parts[0].toInt(), parts[1].toInt()) : QDate();
    // A date the update window could not have written counts as never checked.
    if (!last.isValid())
        return true;
    // The days are counted with 30-day months, as the check always counted them.
    const auto number = [](const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); };
    // The dates go in as numbers such as 20240316. More than 14 days are needed: after a check on
    // 1 March, the 15th is not yet due and the 16th is.
    return DayDifference(number(last), number(today)) > 14;
}

// The second value is the number of the toolbar button that opens the same window;
// MDIForm_Activate looks at that button before it opens anything. An unknown name gives an empty
// window name, which means no start window.
StartWindow StartWindowFor(const QString& startupForm)
{
    if (startupForm == u"Trip History")
        return { QStringLiteral("frmDataEntry"), 2 };
    if (startupForm == u"Reservations")
        return { QStringLiteral("frmBrowseReservations"), 1 };
    if (startupForm == u"Print Invoice")
        return { QStringLiteral("frmInvoice"), 3 };
    return {};
}

bool PdfReaderRegistered()
{
    return !sysinfo::PdfReaderProgram().isEmpty();
}

void DeleteTempFiles()
{
    // Takes only files whose names begin with TMP, directly in this folder. Other files stay, and
    // a missing folder simply lists nothing.
    QDir temp(programfolder::Path(QStringLiteral("Temp Files")));
    const QStringList files = temp.entryList({ QStringLiteral("TMP*") }, QDir::Files);
    for (const QString& file : files)
        temp.remove(file);
}

// Action and language enter the query as they stand, without encoding, so neither may hold a space
// or an ampersand. dropDownClick passes plain capital words.
QString OnlineReportAddress(const QString& action)
{
    return ServiceAddress(QStringLiteral("/Kp/t4v3113qu0rv1k0n11n3/RPT_Revenue.asp?axn=")) + action
        + QStringLiteral("&LNG=") + gstrLanguage;
}

QStringList SupportArchiveArguments(const QString& archive, const QString& folder)
{
    // Every file of the folder itself, as the archive never took sub-folders; zip gets them
    // by name, as nothing expands a pattern without a shell.
    QStringList arguments { QStringLiteral("-q"), archive };
    // These are bare names, so zip has to be started with this folder as its working directory, as
    // mnuSupportSendfiles_Click does.
    arguments << QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The exclusions follow the file names, and each pattern gets its own -x. The asterisk reaches
    // zip unexpanded, and zip does the matching itself.
    for (const char* pattern : { "*.exe", "*.dll", "*.chm", "*.zip", "*.rpt", "*.bmp" })
        arguments << QStringLiteral("-x") << QString::fromLatin1(pattern);
    return arguments;
}

// Maps the menu and index of a translated caption to the object name used in buildMenus. An empty
// index means the top menu itself, so "mnuDatabase" with "" leads to "mdiDatabase". The indexes
// have gaps and must match those of the captions, not the position in the menu; a renamed action
// has to be renamed here too.
const QList<MainMenuItem>& MainMenuItems()
{
    static const QList<MainMenuItem> items {
        { "mnuFile", "", "mnuFile" },
        { "mnuFile", "0", "mnuFilePrintlogsheets" },
        { "mnuFile", "1", "mnuFileExit" },
        { "mnuOptions", "", "mnuOptions" },
        { "mnuOptions", "0", "mnuOptionsPreferences" },
        { "mnuOptions", "1", "mnuOptionsEInvoiceSetup" },
        { "mnuOptions", "2", "mnuOptionsPellmark" },
        { "mnuOptions", "4", "mnuOptionsCheckupdates" },
        { "mnuOptions", "5", "mnuOptionsInboxer" },
        { "mnuOptions", "6", "mnuOptionsSecurity" },
        { "mnuOptions", "7", "mnuOptionsPassword" },
        { "mnuDatabase", "", "mdiDatabase" },
        { "mnuDatabase", "0", "mnuDatabaseBackup" },
        { "mnuDatabase", "1", "mnuDatabaseRestore" },
        { "mnuDatabase", "2", "mnuDatabasePurge" },
        { "mnuDatabase", "3", "mnuDatabaseModifyInvoice" },
        { "mnuDatabase", "4", "mnuDatabaseModifyAccountID" },
        { "mnuSupport", "", "mnuSupport" },
        { "mnuSupport", "1", "mnuSupportSendfiles" },
        { "mnuLanguage", "", "mnuLanguage" },
        { "mnuHelp", "", "mnuHelp" },
        { "mnuHelp", "0", "mnuHelpOverview" },
        { "mnuHelp", "1", "mnuHelpContents" },
        { "mnuHelp", "4", "mnuHelpTip" },
        { "mnuHelp", "5", "mnuVideoTutorial" },
    };
    return items;
}

// Captions without a matching row, and rows without a matching object, are passed over, so a
// partial translation leaves the English captions standing. The menus must have been built before.
void ApplyMainMenuCaptions(QWidget* mainWindow, const QList<MenuCaption>& captions)
{
    for (const MenuCaption& caption : captions) {
        for (const MainMenuItem& item : MainMenuItems()) {
            if (caption.menu != QLatin1String(item.menu)
                || caption.index != QLatin1String(item.index))
                continue;
            // A top menu is found by its QMenu; its menu action carries the same name.
            if (auto* menu = mainWindow->findChild<QMenu*>(QLatin1String(item.name)))
                menu->setTitle(caption.caption);
            else if (auto* action = mainWindow->findChild<QAction*>(QLatin1String(item.name)))
                action->setText(caption.caption);
        }
    }
}

void EndApplication()
{
    // The windows go before the program is ended. MDIForm_Load still returns false after calling
    // this, so its start does not run on if the call comes back.
    UnloadAllWindows();
    EndProgram();
}

mdiMainMenu::mdiMainMenu(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mdiMainMenu"));
    setWindowTitle(kProgramTitle);
    InstallWindowFit();
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    // The area has to exist by now, as it is handed over as the place for windows opened by name.
    SetWindowArea(mdiArea);
    buildMenus();
    buildToolbar();
    tmrPollZip = new QTimer(this);
    tmrPollZip->setObjectName(QStringLiteral("tmrPollZip"));
    // The timer is only prepared here; mnuSupportSendfiles_Click starts it once zip is running.
    tmrPollZip->setInterval(3000);
    resize(1024, 700);
}

// The name is what ApplyMainMenuCaptions finds the action by. A hidden item is still created, so
// it can be looked up and shown by that name. The connection keeps its own copy of run, so callers
// may pass a temporary lambda.
QAction* mdiMainMenu::addItem(QMenu* menu, const QString& name, const QString& caption,
    std::function<void()> run, bool hidden)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setVisible(!hidden);
    connect(action, &QAction::triggered, this, [run] { run(); });
    return action;
}

// Builds the menus with English captions; MDIForm_Load replaces them later when the language calls
// for it. Windows are named here, not created, so an item costs nothing until it is chosen.
void mdiMainMenu::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto top = [&](const QString& name, const QString& caption, bool hidden = false) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        // Visibility belongs to the menu's action, since that is what the menu bar displays.
        menu->menuAction()->setVisible(!hidden);
        return menu;
    };

    QMenu* file = top(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    addItem(file, QStringLiteral("mnuFilePrintlogsheets"), QStringLiteral("&Print Log Sheets"),
        [] { RunCommand(QStringLiteral("mnuFilePrintlogsheets_Click")); });
    addItem(
        file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), [this] { ConfirmExit(); });

    QMenu* options = top(QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    addItem(options, QStringLiteral("mnuOptionsPreferences"), QStringLiteral("P&references"),
        [] { OpenModal(QStringLiteral("frmOptions")); });
    addItem(options, QStringLiteral("mnuOptionsEInvoiceSetup"),
        QStringLiteral("e-&Invoice Server Setup"), [] {
            // Cleared first, so no attachment left from earlier work is in the global when the
            // window opens.
            gstrMailAttachment.clear();
            OpenModal(QStringLiteral("frmAutoSendMain"));
        });
    addItem(options, QStringLiteral("mnuOptionsPellmark"), QStringLiteral("Pellmark Setup"),
        [] { OpenModal(QStringLiteral("frmScheduler")); });
    addItem(
        options, QStringLiteral("mnuOptionsConfigWiz"), QStringLiteral("Run Configuration Wizard"),
        [] {}, true);
    addItem(
        options, QStringLiteral("mnuOptionsCheckupdates"), QStringLiteral("Check for Updates"), [] {
            // Marks the check as asked for by the user while the modal window is open. It is reset
            // afterwards because the start-up check in MDIForm_Activate opens the same window with
            // the flag off.
            frmCheckUpdates::blnAskedByUser = true;
            OpenModal(QStringLiteral("frmCheckUpdates"));
            frmCheckUpdates::blnAskedByUser = false;
        });
    addItem(options, QStringLiteral("mnuOptionsInboxer"),
        QStringLiteral("Web Reservation Integration Setup"), [] {
            // Not checked: a missing inboxer reports nothing.
            launcher::Start(programfolder::Executable(QStringLiteral("inboxer")),
                { QStringLiteral("S") }, programfolder::Path());
        });
    addItem(options, QStringLiteral("mnuOptionsSecurity"), QStringLiteral("User Security"),
        [] { OpenModal(QStringLiteral("frmMenus")); });
    addItem(options, QStringLiteral("mnuOptionsPassword"), QStringLiteral("Change Password"), [] {
        // The window is loaded before it is shown so that the current user can be filled in.
        QWidget* dialog = LoadWindow(QStringLiteral("frmAddUser"));
        if (!dialog) {
            ShowWindow(QStringLiteral("frmAddUser"));
            return;
        }
        if (auto* change = qobject_cast<frmAddUser*>(dialog)) {
            // A frmAddUser takes the user through SetUser. For a window of another class, the
            // branch below fills its txtUserID box and disables it, so the password changed is
            // that of the user logged in.
            change->SetUser(gstrUserID, true);
            change->setWindowTitle(QStringLiteral("Change Password"));
        } else if (auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserID"))) {
            box->setText(gstrUserID);
            box->setEnabled(false);
        }
        OpenModal(QStringLiteral("frmAddUser"));
    });
    addItem(
        options, QStringLiteral("mnuOptionsGPS"), QStringLiteral("Assign GPS Devices to Drivers"),
        [] { OpenModal(QStringLiteral("frmGPSDeviceKeys")); }, true);

    QMenu* database = top(QStringLiteral("mdiDatabase"), QStringLiteral("&Database"));
    // Backup and Restore are created with empty handlers because each real handler needs both
    // actions; these are connected once the pair exists.
    QAction* backup = addItem(
        database, QStringLiteral("mnuDatabaseBackup"), QStringLiteral("Database Backup"), [] {},
        true);
    QAction* restore = addItem(
        database, QStringLiteral("mnuDatabaseRestore"), QStringLiteral("Database Restore"), [] {},
        true);
    backup->setCheckable(true);
    restore->setCheckable(true);
    connect(backup, &QAction::triggered, this, [backup, restore] {
        // Qt has already toggled a checkable action when triggered arrives, so a second choice of
        // Backup would clear its own mark. Both marks are therefore set outright, and only one is
        // on when the window opens.
        restore->setChecked(false);
        backup->setChecked(true);
        OpenModal(QStringLiteral("frmBackupLocation"));
    });
    connect(restore, &QAction::triggered, this, [backup, restore] {
        // Undoes the mark that the click itself has set: until the word is confirmed, Restore must
        // not appear chosen.
        restore->setChecked(false);
        // The answer is put in capitals before the comparison, so text 295 must be in capitals in
        // each language. Any other answer shows text 296 and leaves the Backup mark as it was.
        const QString typed = InputBox(MessageText(294), MessageText(202)).toUpper();
        if (typed != MessageText(295)) {
            MsgBox(MessageText(296), vbOKOnly, QStringLiteral(" "));
            return;
        }
        restore->setChecked(true);
        backup->setChecked(false);
        OpenModal(QStringLiteral("frmBackupLocation"));
    });
    addItem(
        database, QStringLiteral("mnuDatabasePurge"), QStringLiteral("Purge Historical Data"),
        [] { OpenModal(QStringLiteral("frmPurge")); }, true);
    addItem(database, QStringLiteral("mnuDatabaseModifyInvoice"),
        QStringLiteral("Modify Next Invoice Number"), [] {
            // One window serves both numbers and is told which by this global, so the mode is set
            // before opening. The account item below does the same with "ACCOUNTID".
            gstrNextNumberMode = QStringLiteral("INVOICE");
            OpenModal(QStringLiteral("frmModifyNN"));
        });
    addItem(database, QStringLiteral("mnuDatabaseModifyAccountID"),
        QStringLiteral("Modify Next Account ID Number"), [] {
            gstrNextNumberMode = QStringLiteral("ACCOUNTID");
            OpenModal(QStringLiteral("frmModifyNN"));
        });

    QMenu* support = top(QStringLiteral("mnuSupport"), QStringLiteral("&Support"), true);
    addItem(
        support, QStringLiteral("mnuOptionsRemote"), QStringLiteral("Launch Remote Support"),
        [] {
            const QString program = installation::Setting(QStringLiteral("RemoteSupportProgram"));
            // The service address is tried first, and without a connection the user gets a message
            // instead of a program that cannot connect. With no program configured, nothing is
            // started.
            if (!httpclient::CheckConnection(ServiceAddress(QStringLiteral("/")))) {
                MsgBox(QStringLiteral(
                           "ERROR: Internet not available.  Please connect, then try again."),
                    vbInformation, QStringLiteral("Internet Connection Not Available"));
                return;
            }
            if (!program.isEmpty())
                launcher::Start(program, {}, programfolder::Path());
        },
        true);
    addItem(support, QStringLiteral("mnuSupportSendfiles"), QStringLiteral("Send Support Files"),
        [this] { mnuSupportSendfiles_Click(); });

    // An action directly on the bar and not a QMenu, so ApplyMainMenuCaptions reaches it through
    // its second lookup.
    QAction* language = bar->addAction(QStringLiteral("&Language"));
    language->setObjectName(QStringLiteral("mnuLanguage"));
    connect(language, &QAction::triggered, this,
        [] { OpenModal(QStringLiteral("frmLanguageSelection")); });

    QMenu* help = top(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    addItem(help, QStringLiteral("mnuHelpOverview"), QStringLiteral("O&verview"),
        [] { OpenChild(QStringLiteral("frmOverview")); });
    addItem(help, QStringLiteral("mnuHelpContents"), QStringLiteral("&Help File"), [] {
        // An installation's own help program wins; otherwise the shipped guide.
        const QString viewer = installation::Setting(QStringLiteral("HelpProgram"));
        if (viewer.isEmpty())
            OpenUserGuide();
        else
            launcher::Start(
                viewer, { programfolder::Path(QStringLiteral("HELP/Tavelle Quorvik.chm")) });
    });
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpSeparator"));
    addItem(help, QStringLiteral("mnuHelpTip"), QStringLiteral("Tip of the Day"),
        [] { OpenModal(QStringLiteral("frmTip")); });
    addItem(help, QStringLiteral("mnuVideoTutorial"), QStringLiteral("Video Tutorial"),
        [] { OpenUrlInBrowser(ServiceAddress(QStringLiteral("/Kp/VideoTutorial.asp"))); });

    QAction* separator = bar->addAction(QStringLiteral(" | "));
    separator->setObjectName(QStringLiteral("mnuMainSeparator"));
    separator->setVisible(false);
    QAction* gps = bar->addAction(QStringLiteral("Track Drivers by GPS"));
    gps->setObjectName(QStringLiteral("mnuGPS"));
    gps->setVisible(false);
    connect(
        gps, &QAction::triggered, this, [] { RunCommand(QStringLiteral("GetGPSCoordinates")); });
}

// A button's place in the table below is its number: Reservations is 1, A/R is 12, Exit is 16.
// Separators and the hidden Fleet button count too. Adding or moving a row shifts the numbers in
// toolbarClick, dropDownClick and StartWindowFor, and in the test that hides "Create Payments".
void mdiMainMenu::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setMovable(false);

    struct Button {
        const char* caption;
        const char* key;
        int picture; // index into the image list; 0 for a placeholder
        QStyle::StandardPixmap icon;
        QList<const char*> entries;
        bool hidden = false;
    };
    const QList<Button> buttons {
        { "Reservations", "tlbNew", 40, QStyle::SP_FileDialogNewFolder, {} },
        { "Trip History", "", 47, QStyle::SP_FileDialogDetailedView, {} },
        { "Print Invoice", "tlbPrint", 48, QStyle::SP_DialogSaveButton, {} },
        { "", "", 0, QStyle::SP_CustomBase, {} },
        { "Customers", "tlbAccounts", 34, QStyle::SP_DirHomeIcon, {} },
        { "Drivers/Vend", "tlbVendors", 50, QStyle::SP_ComputerIcon, {} },
        { "Address Bk", "tlbPickupLoc", 46, QStyle::SP_DirOpenIcon,
            { "Passenger Pickup Locations", "Points of Interest / Landmarks" } },
        { "Misc Maint", "", 58, QStyle::SP_FileDialogListView,
            { "Rates", "Fleet", "Airlines", "Vehicle Classes" } },
        { "Fleet", "", 51, QStyle::SP_DriveHDIcon, {}, true },
        { "Availability", "", 36, QStyle::SP_FileDialogInfoView, {} },
        { "|", "", 0, QStyle::SP_CustomBase, {} },
        { "A/R", "tlbAR", 27, QStyle::SP_ArrowDown,
            { "Process Customer Payment", "Create Payments", "Cancel Invoice", "Re-Print Invoice",
                "Re-Send Invoice", "View Invoice" } },
        { "A/P", "tlbAP", 26, QStyle::SP_ArrowUp, { "Create Payment", "Cheque Layout" } },
        { "Reports", "tlbReports", 54, QStyle::SP_FileIcon,
            { "--- General ---", "Revenue", "Farm-out / Driver Services", "Reservations History",
                " ", "--- Accounts Receivable ---", "AR Aging By Customer", " ",
                "--- Miscellaneous --", "Review Failed Emails", "System Messages",
                "Vehicle and Service Info", "Vehicle Expenses", "Driver / Vendor Info" } },
        { "", "", 0, QStyle::SP_CustomBase, {} },
        { "Exit", "", 64, QStyle::SP_DialogCloseButton, {} },
    };
    for (int i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        const int index = i + 1;
        QAction* action = nullptr;
        // A row without a picture becomes a separator with no click handler, but it still gets a
        // name and a place in m_buttons.
        if (b.picture == 0) {
            action = Toolbar1->addSeparator();
        } else {
            action
                = Toolbar1->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.caption));
            connect(action, &QAction::triggered, this, [this, index] { toolbarClick(index); });
        }
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        action->setProperty("key", QString::fromLatin1(b.key));
        action->setProperty("pictureIndex", b.picture);
        action->setVisible(!b.hidden);
        QList<QAction*> entries;
        if (!b.entries.isEmpty()) {
            auto* menu = new QMenu(this);
            for (int e = 0; e < b.entries.size(); ++e) {
                QAction* entry = menu->addAction(QString::fromUtf8(b.entries[e]));
                // Entries count from 1 within their button: Toolbar1_12_3 is "Cancel Invoice".
                entry->setObjectName(QStringLiteral("Toolbar1_%1_%2").arg(index).arg(e + 1));
                // "Create Payments" exists but nothing shows it.
                entry->setVisible(!(index == 12 && e == 1));
                connect(entry, &QAction::triggered, this,
                    [this, index, e] { dropDownClick(index, e + 1); });
                entries.append(entry);
            }
            action->setMenu(menu);
            // The button's face has no command of its own: a click on it opens the list.
            if (auto* widget = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action)))
                widget->setPopupMode(QToolButton::InstantPopup);
        }
        // Both lists grow on each pass, with an empty entry list for a button that has no menu.
        // That keeps one index valid for both.
        m_buttons.append(action);
        m_entries.append(entries);
    }
}

// Takes the 1-based number. One outside the toolbar gives nullptr, so check the result when the
// number is not fixed.
QAction* mdiMainMenu::button(int index) const
{
    return m_buttons.value(index - 1);
}

// A separator has no QToolButton, so the cast gives nullptr for it.
QToolButton* mdiMainMenu::buttonWidget(int index) const
{
    return qobject_cast<QToolButton*>(Toolbar1->widgetForAction(button(index)));
}

QAction* mdiMainMenu::entry(int buttonIndex, int entryIndex) const
{
    // An unknown button yields an empty list and an unknown entry nullptr, so neither reads out of
    // bounds.
    return m_entries.value(buttonIndex - 1).value(entryIndex - 1);
}

// Handles the buttons that act at once. Those with a menu open their list instead, and the choice
// arrives in dropDownClick.
void mdiMainMenu::toolbarClick(int index)
{
    switch (index) {
    case 1:
        OpenChild(QStringLiteral("frmBrowseReservations"));
        break;
    case 2:
        OpenChild(QStringLiteral("frmDataEntry"));
        break;
    case 3:
        OpenChild(QStringLiteral("frmInvoice"));
        break;
    case 5:
        // Set before opening, as the accounts window is used in more than one mode and this button
        // is for editing.
        gstrEditMode = QStringLiteral("EDIT");
        OpenModalOverWorkArea(QStringLiteral("frmAccounts"), mdiArea);
        break;
    case 6:
        OpenModal(QStringLiteral("frmBrowseVendors"));
        break;
    case 10:
        // No reservation asks: the board's OK begins a new one with the time picked.
        gstrBoardVehicleType.clear();
        gstrBoardDriver.clear();
        OpenModal(QStringLiteral("frmVehicleAvailability"));
        // A vehicle type left in the global means a time was picked on the board; an empty one
        // means it was closed without a choice. This works because both globals are cleared before
        // the modal window opens.
        if (HasWindow(QStringLiteral("frmVehicleAvailability")) && !gstrBoardVehicleType.isEmpty())
            RunIfPresent(QStringLiteral("NewReservationFromBoard"));
        // Cleared only after NewReservationFromBoard has run, which needs the pick, so that the
        // next use of the board does not find an old one.
        gstrBoardVehicleType.clear();
        gstrBoardDriver.clear();
        break;
    case 16:
        ConfirmExit();
        break;
    default: // a drop-down button's face, the hidden Fleet button, placeholders
        break;
    }
}

void mdiMainMenu::dropDownClick(int buttonIndex, int entryIndex)
{
    // The address is put into the loaded window before it is shown, so one report window serves
    // several reports.
    auto report = [](const char* action) {
        const QString name = QStringLiteral("frmGeneralReport");
        if (auto* window = qobject_cast<frmGeneralReport*>(LoadWindow(name)))
            window->strReportFileNameGenUse = OnlineReportAddress(QString::fromLatin1(action));
        OpenModal(name);
    };
    // Joins both numbers into one: button 12, entry 3 gives 1203. The two stay distinct as long as
    // a list has fewer than 100 entries. Headings and blank lines count, which is why "Revenue",
    // under a heading, is 1402 and "AR Aging By Customer" is 1407.
    const int key = buttonIndex * 100 + entryIndex;
    switch (key) {
    case 701:
        OpenModal(QStringLiteral("frmBrowsePassPickupLoc"));
        break;
    case 702:
        OpenModal(QStringLiteral("frmBrowsePointsOfInterest"));
        break;
    case 801:
        OpenModal(QStringLiteral("frmLocations"));
        break;
    case 802:
        OpenChild(QStringLiteral("frmBrowseVehicles"));
        break;
    case 803:
        OpenModal(QStringLiteral("frmEditAirlines"));
        break;
    case 804:
        OpenModal(QStringLiteral("frmEditVehicleClass"));
        break;
    case 1201:
        OpenChild(QStringLiteral("frmReceivePayment"));
        break;
    case 1203:
        RunCommand(QStringLiteral("CancelInvoiceByNumber"));
        break;
    case 1204:
        RunCommand(QStringLiteral("ReprintInvoice"));
        break;
    case 1205:
        RunCommand(QStringLiteral("ResendInvoice"));
        break;
    case 1206:
        RunCommand(QStringLiteral("ViewInvoice"));
        break;
    case 1301:
        OpenChild(QStringLiteral("frmChequeMain"));
        break;
    case 1302:
        OpenChild(QStringLiteral("frmChequeFormat"));
        break;
    case 1402:
        OpenChild(QStringLiteral("frmReportSelect"));
        break;
    case 1403:
        OpenChild(QStringLiteral("frmFarmout"));
        break;
    case 1404:
        // Tells the run sheet window which report is wanted, so it comes before the opening.
        gstrReportMode = QStringLiteral("RESERVATION HISTORY");
        OpenModal(QStringLiteral("frmPrintRunSheets"));
        break;
    case 1407:
        OpenChild(QStringLiteral("frmARAging"));
        break;
    case 1410:
        OpenModal(QStringLiteral("frmFailedEmails"));
        break;
    case 1411:
        OpenChild(QStringLiteral("frmSystemMessages"));
        break;
    case 1412:
        report("MAINTHIST");
        break;
    case 1413:
        report("VEHEXP");
        break;
    case 1414:
        report("VENDINFO");
        break;
    default: // headings, blanks and the hidden entry
        break;
    }
}

// Compacts the local database, then has zip pack the files of the program folder. Each early exit
// closes the wait window, which deletes itself on closing, so the pointer is not used after that.
void mdiMainMenu::mnuSupportSendfiles_Click()
{
    auto* wait = new frmConfirmConverted(this);
    wait->setAttribute(Qt::WA_DeleteOnClose);
    wait->Label1->setText(MessageText(297));
    wait->show();

    LocalDbError compactError;
    // Compacting comes first so that the archive takes the compacted file. If it fails, the error
    // is shown and no archive is begun.
    if (!CompactLocalDatabase(programfolder::Path(QStringLiteral("Invoice.db")), &compactError)) {
        wait->close();
        MsgBox(compactError.description, vbOKOnly, QStringLiteral("ERROR"));
        return;
    }
    const QString temp = programfolder::Path(QStringLiteral("Temp Files"));
    QDir().mkpath(temp);
    strLocalFile = temp + u'/' + option::Title() + QStringLiteral(".zip");
    // zip adds to an archive that already exists, so an old one would keep files that are gone
    // from the folder.
    QFile::remove(strLocalFile);
    const QStringList arguments = SupportArchiveArguments(strLocalFile, programfolder::Path());

    // Writes the command down as a line that can be run by hand; the start below does not use it.
    // If the file cannot be written, the archive is still made.
    QFile batch(temp + QStringLiteral("/SendSupportFiles.bat"));
    if (batch.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QStringList quoted { QStringLiteral("zip") };
        // Only this written line needs quotes round names with spaces. The launcher receives the
        // arguments as a list, where a quote would become part of the name.
        for (const QString& argument : arguments)
            quoted << (argument.contains(u' ') ? u'"' + argument + u'"' : argument);
        batch.write(quoted.join(u' ').toUtf8() + '\n');
    }
    if (!launcher::Start(QStringLiteral("zip"), arguments, programfolder::Path())) {
        wait->close();
        MsgBox(QStringLiteral("The zip program could not be started."), vbOKOnly,
            QStringLiteral("ERROR"));
        return;
    }
    // Polling begins only after zip has started. strLocalFile keeps the path of the archive for
    // later use.
    tmrPollZip->start();
}

// Prepares what must exist before the window is shown; false tells main to leave with code 1.
// Login waits for MDIForm_Activate, as it needs the window on the screen.
bool mdiMainMenu::MDIForm_Load()
{
    const QString id = GetRegistryValue(ProgramKeyPath(), QStringLiteral("txtLocationDB"));
    // An empty company id is a first start: language, databases and translated captions are
    // skipped, and the later steps still run.
    if (!id.isEmpty()) {
        gstrCompanyID = id;
        gstrLanguage
            = StartupLanguage(GetStoredSetting(ProgramKeyPath(), QStringLiteral("Language")));
        gstrTranslate = TranslationFlag(gstrLanguage);
        LocalDbError error;
        if (!OpenLocalDatabases(&error)) {
            MsgBox(QString::number(error.number) + QStringLiteral(": ") + error.description,
                vbCritical, MessageText(21));
            EndProgram();
            return false;
        }
        // Menu captions come from their own table, the rest of the window from TranslateForm. Both
        // need the language that was read above.
        if (gstrTranslate == u"1") {
            ApplyMainMenuCaptions(this, FetchMainMenuCaptions(gstrLanguage));
            TranslateForm(this, gstrLanguage);
        }
    }
    // A first start too: its company set-up asks in these texts.
    LoadMessages();
    LoadReservationStatuses();

    // Static, so a second load in the same run does not show the splash again. Its exec returns
    // after 3000 ms at the latest or at a key or click, and the load waits for it.
    static bool splashShown = false;
    if (!splashShown) {
        splashShown = true;
        frmSplash splash(this);
        splash.exec();
    }

    // A PDF reader is a condition for starting: without one the user is told, the download page
    // opens and the program ends.
    if (!PdfReaderRegistered()) {
        MsgBox(MessageText(229), vbInformation, MessageText(230));
        OpenUrlInBrowser(kPdfDownload);
        EndApplication();
        return false;
    }
    return true;
}

void mdiMainMenu::MDIForm_Activate()
{
    if (MDIFormDoOnce == u"Y")
        return;
    // Set before the first step, because each dialog opened below activates this window again when
    // it closes, and the steps would then start over inside themselves.
    MDIFormDoOnce = QStringLiteral("Y");

    // Kept for the run and not for the window, so a second main window skips the login. It is set
    // only after a login that was not refused.
    static bool loginDone = false;
    if (!loginDone) {
        activationSteps << QStringLiteral("LoginUser");
        // The login's Cancel ends the program; a stand-in end that returns stops here.
        if (HasCommand(QStringLiteral("LoginUser"))) {
            const QVariant loggedIn = RunCommand(QStringLiteral("LoginUser"));
            // Only a valid answer that is false stops the steps. A command that returns nothing
            // counts as consent.
            if (loggedIn.isValid() && !loggedIn.toBool())
                return;
        }
        loginDone = true;
        // Once per company: its cards sealed and its mail passwords under the office's keys.
        activationSteps << QStringLiteral("SealCompanySecrets");
        // Sealing may rewrite stored mail passwords, so the options are read again to hold the new
        // values.
        if (SealCompanySecrets().passwordsChanged)
            Options().LoadOptions();
    }
    activationSteps << QStringLiteral("LoginSecurity");
    auto* security = OptionsControl<QCheckBox>("chkEnableLoginSecurity");
    if (security)
        security->setChecked(true);
    // A missing options window counts as security switched on. The name is compared exactly, and
    // user ADMIN skips the rights step.
    if ((!security || security->isChecked()) && gstrUserID != u"ADMIN") {
        activationSteps << QStringLiteral("ApplyUserRights");
        RunIfPresent(QStringLiteral("ApplyUserRights"));
    }
    // Needs both the user's option and a last check more than 14 days old; blnAskedByUser stays
    // false on this path.
    if (option::CheckUpdates()
        && UpdateCheckDue(UserSetting(QStringLiteral("LastAutoUpdate")), QDate::currentDate())) {
        activationSteps << QStringLiteral("frmCheckUpdates");
        if (HasWindow(QStringLiteral("frmCheckUpdates")))
            OpenModal(QStringLiteral("frmCheckUpdates"));
    }
    // From here on a failing step is skipped silently.
    if (IsTrue(UserSetting(QStringLiteral("Show Tips at Startup"), QStringLiteral("True")))) {
        activationSteps << QStringLiteral("frmTip");
        OpenOwned(QStringLiteral("frmTip"));
    }
    // Like the tips above, the overview opens when its setting is missing, because the fallback is
    // "True".
    if (IsTrue(UserSetting(QStringLiteral("ShowOverview"), QStringLiteral("True")))) {
        activationSteps << QStringLiteral("frmOverview");
        OpenOwned(QStringLiteral("frmOverview"));
    }
    const QString notices = UserSetting(QStringLiteral("SystemMessages"));
    // The board saves "1" or "0"; an empty setting counts as "1". Its queries run only if this
    // test passes and the window is registered.
    if (notices.isEmpty() || notices == u"1") {
        activationSteps << QStringLiteral("frmSystemMessages");
        if (HasWindow(QStringLiteral("frmSystemMessages")) && StartupNoticesToShow())
            OpenModal(QStringLiteral("frmSystemMessages"));
    }
    activationSteps << QStringLiteral("Caption");
    // Adds to the present title, so a second run would repeat the version; the MDIFormDoOnce test
    // prevents that.
    setWindowTitle(windowTitle() + VersionCaptionSuffix(ProgramVersion()));
    activationSteps << QStringLiteral("SyncConfirmationStatuses");
    RunIfPresent(QStringLiteral("SyncConfirmationStatuses"));

    const StartWindow start = StartWindowFor(option::StartupForm());
    // The name is tested first, because without a start window there is no valid button number and
    // button could return nullptr. A window whose toolbar button is disabled is not opened here
    // either.
    if (!start.window.isEmpty() && button(start.button)->isEnabled()) {
        activationSteps << start.window;
        if (HasWindow(start.window))
            OpenChild(start.window);
    }
}

void mdiMainMenu::OpenOwned(const QString& name)
{
    // At start-up these stay above the main window; from the Help menu they stand alone.
    QWidget* window = LoadWindow(name);
    // The tip window's factory gives nullptr when its file is missing, and the step then ends
    // without a message.
    if (!window)
        return;
    // setParent without flags would turn the dialog into a plain child inside the main window.
    // Passing its flags with Qt::Dialog keeps it a window of its own.
    if (!window->parentWidget())
        window->setParent(this, window->windowFlags() | Qt::Dialog);
    ShowWindow(name);
}

// Returns 1 when the user stays and 0 when the program is ending; closeEvent decides by that
// number.
int mdiMainMenu::ConfirmExit()
{
    if (MsgBox(MessageText(333), vbYesNo, MessageText(202)) != vbYes)
        return 1;
    DeleteTempFiles();
    // Must be set before the windows are unloaded, so that a close event reaching this window on
    // the way does not ask again.
    m_exiting = true;
    EndApplication();
    return 0;
}

bool mdiMainMenu::event(QEvent* event)
{
    // The base class handles the activation first, so the start-up steps and their dialogs run on
    // a window that is already active.
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        MDIForm_Activate();
    return result;
}

void mdiMainMenu::closeEvent(QCloseEvent* event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    UnloadOptions();
    // Ignoring the event keeps the window open after a No.
    if (ConfirmExit() == 1)
        event->ignore();
    else
        event->accept();
}

// Only ties names to factories; a window is made when its name is asked for. The names must match
// those used in the menus, the toolbar and the start-up steps letter for letter, since the
// compiler cannot check them.
void RegisterShellWindows()
{
    RegisterCustomerWindows();
    RegisterReservationWindows();
    RegisterPayablesWindows();
    RegisterFleetWindows();
    RegisterTripWindows();
    RegisterInvoicingWindows();
    RegisterReceivablesWindows();
    RegisterUserWindows();
    // Without its tips file the tip window does not open; nothing is said.
    RegisterWindow(QStringLiteral("frmTip"), []() -> QWidget* {
        auto* tip = new frmTip;
        // The constructor has already tried to read the file, so the result is known before
        // anything is shown. The unused window is deleted here because nobody else receives it.
        if (tip->loaded())
            return tip;
        delete tip;
        return nullptr;
    });
    RegisterWindow(QStringLiteral("frmOverview"), [] { return new frmOverview; });
    RegisterWindow(QStringLiteral("frmBackupLocation"), [] { return new frmBackupLocation; });
    RegisterWindow(QStringLiteral("frmPurge"), [] { return new frmPurge; });
    RegisterWindow(QStringLiteral("frmCheckUpdates"), [] { return new frmCheckUpdates; });
    RegisterWindow(QStringLiteral("frmScheduler"), [] { return new frmScheduler; });
    RegisterWindow(QStringLiteral("frmSystemMessages"), [] { return new frmSystemMessages; });
    // The one options window of the run, which every setting reads.
    RegisterWindow(QStringLiteral("frmOptions"), []() -> QWidget* { return &Options(); });
    RegisterWindow(QStringLiteral("frmLanguageSelection"), [] { return new frmLanguageSelection; });
    RegisterWindow(QStringLiteral("frmGeneralReport"), [] { return new frmGeneralReport; });
    RegisterWindow(QStringLiteral("frmReportSelect"), [] { return new frmReportSelect; });
    // The menu's Print Log Sheets item runs this command by name. The typed answer goes straight
    // to PrintLogSheets, and the empty QVariant means there is no result to report.
    RegisterCommand(QStringLiteral("mnuFilePrintlogsheets_Click"), [](const QVariantList&) {
        PrintLogSheets(InputBox(MessageText(306), MessageText(202)));
        return QVariant();
    });
}

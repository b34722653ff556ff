/*
 * Triggers the menu and toolbar actions of mdiMainMenu under QtTest and checks what they open,
 * run, ask or launch. Stub widgets and commands stand in for most targets: a window is then found
 * through the window registry, a command through g_menuCalls, while boxes and program launches are
 * read back from msgbox and launcher::Recording. Entry() turns a name from a data table into the
 * action to trigger. Answers are queued before the trigger, because the handler asks for them
 * within that call. init() clears windows, boxes and calls before each test function and each data
 * row.
 */
#include "ShowCrystalReport.h"
#include "commandregistry.h"
#include "frmAccounts.h"
#include "frmConfirmConverted.h"
#include "frmModifyNN.h"
#include "frmOverview.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "mdiMainMenu.h"
#include "modAutoSend.h"
#include "modCompanySetup.h"
#include "modLocalDatabase.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "programfolder.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

QStringList g_menuCalls; // commands run

// Plain widgets, so that a window the menu opens modally does not wait in a test.
void StubMenuWindow(const QString& name)
{
    // The name is captured by value because the factory runs later, when a menu item asks for the
    // window and this function has long returned.
    RegisterWindow(name, [name] {
        auto* window = new QWidget;
        // The two line edits exist for single tests: the password entry fills txtUserID, and the
        // support archive takes its file name from txtTitle, so "Acme Limousines" becomes "Acme
        // Limousines.zip".
        window->setObjectName(name);
        (new QLineEdit(window))->setObjectName("txtUserID");
        (new QLineEdit("Acme Limousines", window))->setObjectName("txtTitle");
        return window;
    });
}

void StubMenuCommand(const QString& name)
{
    // The arguments are ignored and an invalid QVariant is returned, so a test learns that the
    // command ran and how often, but not what was passed to it.
    RegisterCommand(name, [name](const QVariantList&) {
        g_menuCalls << name;
        return QVariant();
    });
}

// Returns those of the given names whose window is loaded and not hidden, in the order of the list
// and each name once. Comparing the result for kTargets with a single name therefore also proves
// that no other target was opened by mistake.
QStringList OpenWindows(const QStringList& names)
{
    QStringList open;
    for (const QString& name : names)
        if (QWidget* window = LoadedWindow(name); window && !window->isHidden())
            open << name;
    return open;
}

// Serves as the search range for stray windows as well as the list of allowed targets. A window
// that is not named here would go unnoticed by OpenWindows(kTargets), so a new window row in
// entryOpensItsTarget_data() needs its target added here too.
const QStringList kTargets { "frmOptions", "frmAutoSendMain", "frmScheduler", "frmCheckUpdates",
    "frmMenus", "frmAddUser", "frmGPSDeviceKeys", "frmBackupLocation", "frmPurge", "frmModifyNN",
    "frmLanguageSelection", "frmOverview", "frmTip", "frmBrowseReservations", "frmDataEntry",
    "frmInvoice", "frmAccounts", "frmBrowseVendors", "frmVehicleAvailability",
    "frmBrowsePassPickupLoc", "frmBrowsePointsOfInterest", "frmLocations", "frmBrowseVehicles",
    "frmEditAirlines", "frmEditVehicleClass", "frmReceivePayment", "frmChequeMain",
    "frmChequeFormat", "frmReportSelect", "frmFarmout", "frmPrintRunSheets", "frmARAging",
    "frmFailedEmails", "frmSystemMessages", "frmGeneralReport" };
// Membership in this list is what makes a target a command rather than a window in
// entryOpensItsTarget().
const QStringList kCommands { "mnuFilePrintlogsheets_Click", "GetGPSCoordinates",
    "CancelInvoiceByNumber", "ReprintInvoice", "ResendInvoice", "ViewInvoice" };

// A menu item by name, "Toolbar1_<b>" or "Toolbar1_<b>_<e>".
QAction* Entry(mdiMainMenu& window, const QString& name)
{
    // "Toolbar1_5" splits into two parts and gives button(5), "Toolbar1_12_3" into three and gives
    // entry(12, 3). A name such as "mnuFileExit" has one part and is looked up by object name,
    // which yields null when there is no such action.
    const QStringList parts = name.split(u'_');
    if (parts.first() == u"Toolbar1")
        return parts.size() == 2 ? window.button(parts[1].toInt())
                                 : window.entry(parts[1].toInt(), parts[2].toInt());
    return window.findChild<QAction*>(name);
}

} // namespace

class TestMainWindowMenus : public QObject {
    Q_OBJECT

private:
    // Counts the calls of the program-end handler over the whole run. init() does not reset it, so
    // the 0 expected by the exit test also covers the tests that ran before it.
    int m_ends = 0;

private slots:
    void initTestCase()
    {
        RegisterShellWindows();
        SetProgramEnd([this] { ++m_ends; });
        gastrMessages.clear();
        // The list is filled from 0 without gaps so that index and number agree: a prompt of
        // "message 306" proves that text 306 was used.
        for (int number = 0; number <= 400; ++number)
            gastrMessages.append(QString("message %1").arg(number));
        // This is the word the restore entry wants typed. It is in capitals while a test row types
        // "restore", which shows that case does not matter.
        gastrMessages[295] = "RESTORE";
        gstrUserID = "JANE";
        gstrLanguage = "English";
        QVERIFY(OpenLocalDatabases());
    }

    // QtTest calls this before each test function and again before each data row, so a row starts
    // with no window open and no box or command left from the row before it.
    void init()
    {
        UnloadAllWindows();
        msgbox::ClearShown();
        g_menuCalls.clear();
    }

    // Print Log Sheets asks for the copies before anything else and hands the answer on:
    // text is told, 0 copies prints nothing.
    void printLogSheetsAsksTheCopies_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("text") << "two" << QStringList({ "message 306", "message 307" });
        QTest::newRow("none") << "0" << QStringList({ "message 306" });
    }
    void printLogSheetsAsksTheCopies()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, prompts);
        mdiMainMenu window;
        msgbox::QueueInput(typed);
        // Only the row "two" gets a second box, message 307, and that one needs an answer. With
        // "0" there is a single prompt, so nothing further is queued.
        if (prompts.size() > 1)
            msgbox::QueueAnswer(vbOK);
        Entry(window, "mnuFilePrintlogsheets")->trigger();
        QCOMPARE(msgbox::ShownPrompts(), prompts);
        QVERIFY(msgbox::Shown().first().input);
        QCOMPARE(msgbox::Shown().first().title, QString("message 202"));
    }

    // Each entry says that its window or procedure is not available until it is registered,
    // then opens it.
    void entryOpensItsTarget_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("variable"); // the program-wide text set on the way
        QTest::addColumn<QString>("value");
        // The entry also serves as the row name, so a failure names the menu item. An empty
        // variable means that the row has no program-wide text to check.
        auto row = [](const char* entry, const char* target, const char* variable = "",
                       const char* value = "") {
            QTest::newRow(entry) << entry << target << variable << value;
        };
        row("mnuFilePrintlogsheets", "mnuFilePrintlogsheets_Click");
        row("mnuOptionsPreferences", "frmOptions");
        // The expected value is empty on purpose: the test first writes "before" into the text, so
        // finding it empty afterwards shows that the entry cleared it.
        row("mnuOptionsEInvoiceSetup", "frmAutoSendMain", "gstrMailAttachment", "");
        row("mnuOptionsPellmark", "frmScheduler");
        row("mnuOptionsCheckupdates", "frmCheckUpdates");
        row("mnuOptionsSecurity", "frmMenus");
        row("mnuOptionsPassword", "frmAddUser");
        row("mnuOptionsGPS", "frmGPSDeviceKeys");
        row("mnuDatabaseBackup", "frmBackupLocation");
        row("mnuDatabasePurge", "frmPurge");
        // This row and the next open the same window and differ just in the mode text, which makes
        // that text the one proof that the right entry was wired.
        row("mnuDatabaseModifyInvoice", "frmModifyNN", "gstrNextNumberMode", "INVOICE");
        row("mnuDatabaseModifyAccountID", "frmModifyNN", "gstrNextNumberMode", "ACCOUNTID");
        row("mnuLanguage", "frmLanguageSelection");
        row("mnuHelpOverview", "frmOverview");
        row("mnuHelpTip", "frmTip");
        row("mnuGPS", "GetGPSCoordinates");
        row("Toolbar1_1", "frmBrowseReservations");
        row("Toolbar1_2", "frmDataEntry");
        row("Toolbar1_3", "frmInvoice");
        row("Toolbar1_5", "frmAccounts", "gstrEditMode", "EDIT");
        row("Toolbar1_6", "frmBrowseVendors");
        row("Toolbar1_10", "frmVehicleAvailability");
        row("Toolbar1_7_1", "frmBrowsePassPickupLoc");
        row("Toolbar1_7_2", "frmBrowsePointsOfInterest");
        row("Toolbar1_8_1", "frmLocations");
        row("Toolbar1_8_2", "frmBrowseVehicles");
        row("Toolbar1_8_3", "frmEditAirlines");
        row("Toolbar1_8_4", "frmEditVehicleClass");
        row("Toolbar1_12_1", "frmReceivePayment");
        row("Toolbar1_12_3", "CancelInvoiceByNumber");
        row("Toolbar1_12_4", "ReprintInvoice");
        row("Toolbar1_12_5", "ResendInvoice");
        row("Toolbar1_12_6", "ViewInvoice");
        row("Toolbar1_13_1", "frmChequeMain");
        row("Toolbar1_13_2", "frmChequeFormat");
        row("Toolbar1_14_2", "frmReportSelect");
        row("Toolbar1_14_3", "frmFarmout");
        row("Toolbar1_14_4", "frmPrintRunSheets", "gstrReportMode", "RESERVATION HISTORY");
        row("Toolbar1_14_7", "frmARAging");
        row("Toolbar1_14_10", "frmFailedEmails");
        row("Toolbar1_14_11", "frmSystemMessages");
        row("Toolbar1_14_12", "frmGeneralReport");
        row("Toolbar1_14_13", "frmGeneralReport");
        row("Toolbar1_14_14", "frmGeneralReport");
    }
    void entryOpensItsTarget()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        const bool command = kCommands.contains(target);
        // Catches a mistyped target early. A name in neither list would be taken for a window, and
        // the later comparison could not find it.
        QVERIFY(command || kTargets.contains(target));
        mdiMainMenu window;
        QAction* action = Entry(window, entry);
        QVERIFY(action);

        // The refusal can be seen only while the target is unregistered, so it is tried before the
        // stub is put in place. The condition is needed because some targets are registered
        // already and several rows share one: frmGeneralReport appears in three of them.
        if (!(command ? HasCommand(target) : HasWindow(target))) {
            action->trigger();
            QCOMPARE(msgbox::ShownPrompts(), QStringList({ target + " is not available." }));
            msgbox::ClearShown();
        }
        command ? StubMenuCommand(target) : StubMenuWindow(target);
        // Maps the text in a row to the address of the global it names. value() gives a null
        // pointer for an unknown name and the result is dereferenced, so a row with another
        // variable needs an entry here first.
        const QHash<QString, QString*> variables { { "gstrMailAttachment", &gstrMailAttachment },
            { "gstrNextNumberMode", &gstrNextNumberMode }, { "gstrEditMode", &gstrEditMode },
            { "gstrReportMode", &gstrReportMode } };
        // A marker that no row expects. Without it a value left by an earlier row, such as
        // "INVOICE", could pass for one set by this entry.
        if (!variable.isEmpty())
            *variables.value(variable) = "before";
        action->trigger();
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        // The whole list is compared, so a command that ran twice or together with another one
        // fails as well.
        if (command)
            QCOMPARE(g_menuCalls, QStringList({ target }));
        else
            QCOMPARE(OpenWindows(kTargets), QStringList({ target }));
        if (!variable.isEmpty())
            QCOMPARE(*variables.value(variable), value);
        // The password entry also prepares the window it opens: it puts the current user, JANE
        // from initTestCase(), into txtUserID and locks the field.
        if (entry == u"mnuOptionsPassword") {
            auto* user = LoadedWindow(target)->findChild<QLineEdit*>("txtUserID");
            QCOMPARE(user->text(), QString("JANE"));
            QVERIFY(!user->isEnabled());
        }
    }

    void facesHeadingsAndHiddenEntriesDoNothing()
    {
        // With every target stubbed, an entry that wrongly did something would leave an open
        // window or a recorded call instead of the "not available" message.
        for (const QString& name : kTargets)
            StubMenuWindow(name);
        for (const QString& name : kCommands)
            StubMenuCommand(name);
        mdiMainMenu window;
        // Names with one number are the buttons themselves. Clicking Toolbar1_7 must do nothing,
        // although Toolbar1_7_1 below it opens a window.
        for (const char* entry :
            { "Toolbar1_7", "Toolbar1_8", "Toolbar1_9", "Toolbar1_12", "Toolbar1_13", "Toolbar1_14",
                "Toolbar1_12_2", "Toolbar1_14_1", "Toolbar1_14_5", "Toolbar1_14_6", "Toolbar1_14_8",
                "Toolbar1_14_9", "mnuOptionsConfigWiz", "mnuMainSeparator" }) {
            Entry(window, entry)->trigger();
            QVERIFY2(OpenWindows(kTargets).isEmpty(), entry);
        }
        // One check after the loop is enough, since nothing clears the calls or the prompts
        // between the entries.
        QCOMPARE(g_menuCalls, QStringList());
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
    }

    void exitAsksAndNoKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("menu") << "mnuFileExit";
        QTest::newRow("toolbar") << "Toolbar1_16";
    }
    void exitAsksAndNoKeepsTheWindow()
    {
        QFETCH(QString, entry);
        mdiMainMenu window;
        // The No is queued first because the question comes up inside trigger(). The count of
        // program ends must then still be 0.
        msgbox::QueueAnswer(vbNo);
        Entry(window, entry)->trigger();
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "message 333" }));
        QCOMPARE(m_ends, 0);
    }

    void restoreNeedsTheWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("lower case accepted") << "restore" << true;
        // One letter short of the word, so accepting a mere beginning would be noticed. The
        // cancelled row uses an empty text, which is refused in the same way.
        QTest::newRow("wrong word") << "restor" << false;
        QTest::newRow("cancelled") << "" << false;
    }
    void restoreNeedsTheWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        StubMenuWindow("frmBackupLocation");
        mdiMainMenu window;
        QAction* backup = Entry(window, "mnuDatabaseBackup");
        QAction* restore = Entry(window, "mnuDatabaseRestore");
        // Backup goes first so that its check mark is on before the restore is tried. Unloading
        // the windows afterwards matters because both entries use frmBackupLocation, and the one
        // opened here would otherwise be counted for the restore.
        backup->trigger();
        QVERIFY(backup->isChecked() && !restore->isChecked());
        UnloadAllWindows();
        msgbox::QueueInput(typed);
        restore->trigger();
        QCOMPARE(msgbox::Shown().first().prompt, QString("message 294"));
        QCOMPARE(OpenWindows({ "frmBackupLocation" }).size(), opens ? 1 : 0);
        // The two marks exclude each other. After the right word the mark moves to the restore
        // entry; after a wrong one it stays on the backup entry and message 296 is shown last.
        QCOMPARE(restore->isChecked(), opens);
        QCOMPARE(backup->isChecked(), !opens);
        if (!opens)
            QCOMPARE(msgbox::Shown().last().prompt, QString("message 296"));
    }

    void programsAndPages()
    {
        installation::SetValue("Installation", "HelpProgram", "/usr/bin/helpviewer");
        launcher::Recording launches;
        mdiMainMenu window;
        Entry(window, "mnuOptionsInboxer")->trigger();
        Entry(window, "mnuHelpContents")->trigger();
        Entry(window, "mnuVideoTutorial")->trigger();
        const QList<launcher::Launch> started = launches.launches();
        // A failed QCOMPARE leaves the test function, so the indexes 0 to 2 below are not reached
        // with a shorter list.
        QCOMPARE(started.size(), 3);
        QCOMPARE(started[0].program, programfolder::Executable("inboxer"));
        QCOMPARE(started[0].arguments, QStringList({ "S" }));
        QCOMPARE(started[1].program, QString("/usr/bin/helpviewer"));
        // value(0) gives an empty string when there are no arguments, so the check fails in the
        // normal way instead of reading past the end.
        QVERIFY(started[1].arguments.value(0).endsWith("HELP/Tavelle Quorvik.chm"));
        QCOMPARE(
            started[2].document.toString(), installation::ServiceBase() + "/Kp/VideoTutorial.asp");
        QCOMPARE(msgbox::ShownPrompts(), QStringList());

        // Without a help program of its own the installation's guide opens in the browser
        // window.
        installation::SetValue("Installation", "HelpProgram", "");
        QString address;
        // The callback has to be in place before the trigger, as a modal dialog keeps trigger()
        // from returning. If the dialog has no cboAddress, the address stays empty and the check
        // below fails.
        OnNextModal([&](QDialog* dialog) {
            if (auto* box = dialog->findChild<QComboBox*>("cboAddress"))
                address = box->currentText();
        });
        Entry(window, "mnuHelpContents")->trigger();
        QVERIFY2(address.endsWith("/Help/UserGuide.html"), qPrintable(address));
        // Still the three launches from above: showing the guide in the window started no further
        // program.
        QCOMPARE(launches.launches().size(), 3);
    }

    void supportFilesArchiveTheProgramFolder()
    {
        StubMenuWindow("frmOptions");
        const QString temp = programfolder::Path("Temp Files");
        // The folder is removed beforehand so that finding it later proves that the click created
        // it.
        QDir(temp).removeRecursively();
        launcher::Recording launches;
        mdiMainMenu window;
        window.mnuSupportSendfiles_Click();
        const QString archive = temp + "/Acme Limousines.zip";
        QCOMPARE(window.strLocalFile, archive);
        QVERIFY(QDir(temp).exists());
        QCOMPARE(launches.launches().size(), 1);
        const launcher::Launch zip = launches.launches().first();
        QCOMPARE(zip.program, QString("zip"));
        QCOMPARE(zip.workingDirectory, programfolder::Path());
        QCOMPARE(zip.arguments.mid(0, 2), QStringList({ "-q", archive }));
        QVERIFY(zip.arguments.contains("installation.ini"));
        // The archive itself is written into this folder, so listing the folder would pack the
        // archive into itself.
        QVERIFY(!zip.arguments.contains("Temp Files"));
        // Six patterns, each with its own "-x", make the last 12 arguments. The exclusions are
        // compared from the end because the number of packed names before them depends on the
        // program folder.
        QCOMPARE(zip.arguments.mid(zip.arguments.size() - 12),
            QStringList({ "-x", "*.exe", "-x", "*.dll", "-x", "*.chm", "-x", "*.zip", "-x", "*.rpt",
                "-x", "*.bmp" }));
        QVERIFY(QFile::exists(temp + "/SendSupportFiles.bat"));
        QVERIFY(window.tmrPollZip->isActive());
        QCOMPARE(window.tmrPollZip->interval(), 3000);
        auto* wait = window.findChild<frmConfirmConverted*>();
        QVERIFY(wait && wait->isVisible());
        QCOMPARE(wait->Label1->text(), QString("message 297"));

        // An older archive of the company goes first.
        QFile old(archive);
        // An empty file is enough to play the older archive, as only its removal is checked. It is
        // closed first so that the test holds no open handle on it during the click.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        window.mnuSupportSendfiles_Click();
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
    }

    void overviewSavesItsBoxAndOpensTheSteps()
    {
        const QString title = "Tavelle Quorvik";
        for (const char* name :
            { "frmBrowseReservations", "frmDataEntry", "frmInvoice", "frmReceivePayment" })
            StubMenuWindow(name);
        // Stored before the window is built, since the box takes its state from the setting then.
        // The meaning is reversed: "True" for ShowOverview leaves "don't show again" unticked, and
        // ticking it writes "False".
        SaveSetting(title, "Settings", "ShowOverview", "True");
        frmOverview overview;
        QVERIFY(!overview.chkDontShowAgain->isChecked());
        overview.chkDontShowAgain->click();
        QCOMPARE(GetSetting(title, "Settings", "ShowOverview"), QString("False"));
        overview.chkDontShowAgain->click();
        QCOMPARE(GetSetting(title, "Settings", "ShowOverview"), QString("True"));
        SaveSetting(title, "Settings", "ShowOverview", "no");
        // A new window is built here because the one above does not read the setting again. The
        // text "no", which is neither of the two values the box writes, counts as not showing.
        QVERIFY(frmOverview().chkDontShowAgain->isChecked());

        overview.cmdCreateReservation->click();
        overview.cmdSettle->click();
        overview.cmdCreateInvoice->click();
        overview.cmdReceivePayment->click();
        // OpenWindows() lists a name at most once, so a size of 4 means that all four windows are
        // open. Which button opened which window is not told apart here.
        QCOMPARE(OpenWindows(
                     { "frmBrowseReservations", "frmDataEntry", "frmInvoice", "frmReceivePayment" })
                     .size(),
            4);
        QCOMPARE(overview.cmdSettle->text(), QString("2.  Review Settled Trips "));
    }
};

// The .moc file has to be included below because the Q_OBJECT class is declared in this source
// file and not in a header.
TAVELLE_TEST_MAIN(TestMainWindowMenus)
#include "tst_mainwindow_menus.moc"

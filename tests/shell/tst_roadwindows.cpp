// The windows of the back half of the office's road (drivers, fleet, board, run sheets,
// farm-out, payment details, Pellmark's and Inboxer's set-ups) on the screen TAVELLE_SCREEN
// names (1280x800 unless told): each opens whole on the screen, with its title bar on it,
// nothing cut, and showing what it is for. With TAVELLE_SCREENS set to a folder, under a
// virtual display with a window manager, the screen is saved there for each window.
#include "closedport.h"
#include "ReportViewer.h"
#include "Tessalin.h"
#include "companystatements.h"
#include "flexgrid.h"
#include "frmAddUser.h"
#include "frmCheckUpdates.h"
#include "frmMenus.h"
#include "frmReportSelect.h"
#include "frmAddVehicle.h"
#include "frmAddVendor.h"
#include "frmBrowseReservations.h"
#include "frmBrowseVehicles.h"
#include "frmBrowseVendors.h"
#include "frmChequeMain.h"
#include "frmEditReservations.h"
#include "frmEndorse.h"
#include "frmFarmout.h"
#include "frmInboxerScheduler.h"
#include "frmModifyNN.h"
#include "frmOptions.h"
#include "frmPellmarkMain.h"
#include "frmPrintGreetSign.h"
#include "frmPrintRunSheets.h"
#include "frmScheduler.h"
#include "frmSchedulerLog.h"
#include "frmVehicleAvailability.h"
#include "inboxerglobals.h"
#include "installation.h"
#include "inboxerwindows.h"
#include "mdiInboxerSetup.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modDateFunctions.h"
#include "modInboxerStart.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "msgboxpresenter.h"
#include "officefixture.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "windowcheck.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QAbstractItemView>
#include <QPrintDialog>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QListWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// Reads the size as width, "x", height: "1280x800" gives 1280 and 800. The separator is a
// lower-case x. A part that is missing or no number comes out as 0, because value() gives an empty
// string and toInt() turns it into 0.
QSize ScreenSize()
{
    const QStringList size = qEnvironmentVariable("TAVELLE_SCREEN", "1280x800").split('x');
    return QSize(size.value(0).toInt(), size.value(1).toInt());
}

} // namespace

// Qt Test runs the slots in the order they are declared, over one office started in
// initTestCase(). Rows and settings a test writes stay for the tests after it unless it puts them
// back, so moving a slot can change what a later window shows. The usual path is to set the
// globals a window reads, build it on the stack, show it and hand it to check().
class TestRoadWindows : public QObject {
    Q_OBJECT
    DataServiceFixture service;

    // The window whole on the screen's free area, its title bar on it, nothing cut; the
    // screen saved when asked.
    void check(QWidget* window, const QString& name)
    {
        // For a widget that sits inside another window, the checks run on the window that holds
        // it. A failed check here returns from check() alone: the test is marked failed, but its
        // slot goes on to the next statement.
        QWidget* top = window->window();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        QVERIFY2(WaitUntilPlaced(top), qPrintable(name + ": the desktop gave the window no frame"));
        // The available area leaves out what the desktop keeps for its panels, so a window lying
        // under a panel fails even though it is within the screen.
        const QRect room = top->screen()->availableGeometry();
        // A title bar the desktop put past the edge is moved back once the window is placed.
        (void)QTest::qWaitFor([&] { return room.contains(top->frameGeometry()); }, 2000);
        DrawNow(top);
        // The picture is taken before the frame and caption checks, so a window that fails them
        // has been saved already. It is the whole screen, not the window alone, so popups and
        // other windows show in it. The height ends the name: "vendorlist" at 1280x800 becomes
        // vendorlist-800.png. The folder must exist, or save() returns false and the check fails
        // here.
        if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
            const QString file = QString("%1-%2.png").arg(name).arg(ScreenSize().height());
            QVERIFY(top->screen()->grabWindow(0).save(QDir(dir).filePath(file)));
        }
        // The frame, title bar included, is read afresh after the wait above. That wait's result
        // is dropped on purpose, so a window still off the edge is reported here with its figures.
        // On a free area of 1280x800 starting at 0,0, a frame at 0,0 of 1280x800 passes and one a
        // pixel wider fails.
        const QRect frame = top->frameGeometry();
        QVERIFY2(room.contains(frame),
            qPrintable(QString("%1: its frame %2,%3 %4x%5 is not within %6x%7")
                           .arg(name)
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(room.width())
                           .arg(room.height())));
        const QStringList cut = CutCaptions(top);
        QVERIFY2(cut.isEmpty(), qPrintable(name + ": " + cut.join("; ")));
        const QStringList unlabelled = UnlabelledBoxes(top);
        QVERIFY2(unlabelled.isEmpty(), qPrintable(name + ", no label: " + unlabelled.join("; ")));
    }

private Q_SLOTS:
    // When this slot fails, Qt Test skips the test slots, so none of them runs against a
    // half-filled office.
    void initTestCase()
    {
        InstallWindowFit();
        StartOffice(service);
        // A failed check inside StartOffice() returns from that helper and not from this slot, so
        // the failure has to be asked for before rows are inserted.
        if (QTest::currentTestFailed())
            return;
        const QDate today = Today();
        // The long double-barrelled name is deliberate test load: lists, combo boxes and captions
        // have to show it whole. Later tests find this driver by "Johnathan
        // Smithfield-Barrington", first and last name joined by a space, so the reservations and
        // the invoice below must spell it the same way.
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType, ActiveYN, "
            "Company, Address, City, Mobile, CommissionPC, Email) VALUES ('12', 'Johnathan', "
            "'Smithfield-Barrington', 'E', 'Y', 'Barrington Cars', '1 Main St', 'Ottawa', "
            "'0412345678', 25, 'john@example.com')");
        // Listed under two names: the farm-out window is expected to offer "Val Vendor", the
        // payment details "Farm-out Co".
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, SearchType, ActiveYN, "
            "Company) VALUES ('20', 'Val', 'Vendor', 'V', 'Y', 'Farm-out Co')");
        // The availability board is expected to open on "Sedan 1", and the reservations below name
        // it as their vehicle type.
        Run("INSERT INTO VehicleMaster (Vehicle, Description, ImageURL, Status) VALUES ('1', "
            "'Sedan 1', 'Black sedan', 1)");
        Run("INSERT INTO VehicleMaster (Vehicle, Description, ImageURL, Status) VALUES ('2', "
            "'Van 2', 'White van', 1)");
        Run("INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) VALUES ('AC100', "
            "'Acme Travel', 'Smith', 'Y')");
        // Three jobs on consecutive days: 500 today from 08:00 to 10:30, 501 tomorrow from 11:00
        // to 13:30, 502 the day after from 14:00 to 16:30. The hours are padded to two digits, so
        // 8 is stored as "08:00". Job 500 is the one the greeting sign and the reservation editor
        // open.
        for (int i = 0; i < 3; ++i)
            Run(QString("INSERT INTO Reservations (ID, EventDate, txtPickupTime1, FinalDismiss, "
                        "DriverID, AccountID, cboVehicleType, txtPassenger1, txtAddressFrom1, "
                        "txtAddressTo1, UserDefinedRef10, UserDefinedRef11) VALUES (%1, #%2#, "
                        "'%3:00', '%4:30', 'Johnathan Smithfield-Barrington', 'AC100', 'Sedan 1', "
                        "'Mary Major', 'Airport', 'Hotel', '', 'Booked')")
                    .arg(500 + i)
                    .arg(today.addDays(i).toString("M/d/yyyy"))
                    .arg(8 + 3 * i, 2, 10, QChar('0'))
                    .arg(10 + 3 * i, 2, 10, QChar('0')));
        // The invoice falls on the 10th of last month, written as one number: a run in April 2026
        // stores 20260310. The farm-out test sets no dates of its own, so this day has to lie
        // within the period that window opens with. The commission of 20 is 25% of the amount of
        // 80, not of the total of 92.
        const QDate lastMonth = today.addMonths(-1);
        Run(QString("INSERT INTO Invoices (OrderNum, [Date], PickupTime, AccountID, DriverID, "
                    "LocationFrom, LocationTo, Passenger, Amount, TotalAmount, DriverCommission) "
                    "VALUES (1, %1, '09:00', 'AC100', 'Johnathan Smithfield-Barrington', "
                    "'Airport', 'Hotel', 'Mary Major', 80, 92, 20)")
                .arg(lastMonth.toString("yyyyMM") + "10"));
    }
    void cleanupTestCase() { UnloadAllWindows(); }
    // Runs before each test, so a test that compares the whole list of prompts sees its own
    // prompts and none from an earlier test.
    void init() { msgbox::ClearShown(); }

    void vendorEditor()
    {
        // The editor is told which vendor to open through this global, so it is set before the
        // editor is built.
        gstrEditVendorID = "12";
        frmAddVendor editor;
        editor.show();
        check(&editor, "vendoreditor");
        QCOMPARE(editor.txtContactInfo[10]->text(), QString("0412345678"));
        // No vehicle class is defined yet: the permit rows say so.
        editor.SSTab1->setCurrentIndex(1);
        QCOMPARE(editor.chkClassPermit[0]->text(), QString("Class A (no vehicle class defined)"));
        check(&editor, "vendoreditor-permits");
    }

    // A driver added from the list is listed as active.
    void vendorListAfterANewDriver()
    {
        frmBrowseVendors list;
        list.show();
        // The handler has to be armed before the Add button's code runs: that call opens the
        // editor as a modal dialog and comes back once it is closed, so nothing written after it
        // could fill in the boxes.
        OnNextModal([](QDialog* dialog) {
            auto* editor = qobject_cast<frmAddVendor*>(dialog);
            QVERIFY(editor);
            editor->txtFirstName->setText("Nadia");
            editor->txtLastName->setText("Newhire");
            editor->cmdOK_Click();
        });
        list.cmdAdd_Click();
        // Row 0 is the heading, so the search starts at 1 and 0 can stand for "not found". The
        // loop ends at the first match, as soon as row is no longer 0. Column 4 holds the first
        // name and column 6 the active flag.
        int row = 0;
        for (int r = 1; r < list.CustomGrid1->Rows() && !row; ++r)
            if (list.CustomGrid1->TextMatrix(r, 4) == "Nadia")
                row = r;
        QVERIFY(row > 0);
        QCOMPARE(list.CustomGrid1->TextMatrix(row, 6), QString("Y"));
        check(&list, "vendorlist");
    }

    void vehicleEditor()
    {
        // The vehicles inserted in initTestCase() are 1 and 2. With "0" the editor opens on
        // neither of them, and its status box is expected to start ticked.
        frmBrowseVehicles::strVehicleNumber = "0";
        frmAddVehicle editor;
        editor.show();
        QVERIFY(editor.chkStatus->isChecked());
        check(&editor, "vehicleeditor");
        editor.SSTab1->setCurrentIndex(1);
        check(&editor, "vehicleeditor-service");
        // A date that is none stays as typed, marked, and the save names it.
        editor.txtServiceDate->setText("13/45/2026");
        // This date is a good one, so the service date is the single thing the save can object to.
        editor.txtAvailableDate->setText("12/20/2026");
        editor.SaveServiceRecord();
        // The whole list is compared, so a second prompt would fail the test as well as a wrong
        // one. No presenter is installed here: the message is recorded and the save returns
        // without waiting for an answer.
        QCOMPARE(msgbox::ShownPrompts(),
            QStringList { "The service date must be a date: \"13/45/2026\" is not one." });
        QCOMPARE(editor.txtServiceDate->text(), QString("13/45/2026"));
        check(&editor, "vehicleeditor-service-refused");
    }

    // The next-number editor names what it edits; the add-user dialog says what it adds.
    void userAndNumberDialogs()
    {
        // The mode is chosen before the window is built, as the title and captions depend on it.
        gstrNextNumberMode = "INVOICE";
        frmModifyNN numbers;
        numbers.show();
        QVERIFY(numbers.windowTitle() != "Form1");
        check(&numbers, "modifynextnumber");
        frmAddUser user;
        // An empty user with false is how the dialog is put into its adding state, which the title
        // check below confirms.
        user.SetUser({}, false);
        user.show();
        QCOMPARE(user.windowTitle(), QString("Add User"));
        check(&user, "adduser");
        user.hide();
        // Options, Change Password: the user's own id, locked, under its own title.
        gstrUserID = "CLERK";
        QAction* change = nullptr;
        mdiMainMenu main;
        for (QAction* action : main.findChildren<QAction*>())
            if (action->objectName() == "mnuOptionsPassword")
                change = action;
        QVERIFY(change);
        QString title;
        // The dialog's title is copied while it is open, as the dialog may be gone once trigger()
        // returns. Rejecting it leaves the stored password as it was.
        OnNextModal([&](QDialog* dialog) {
            title = dialog->windowTitle();
            check(dialog, "changepassword");
            dialog->reject();
        });
        change->trigger();
        // The title stays empty until the handler has run, so this also proves that the command
        // opened a dialog at all.
        QTRY_VERIFY(!title.isEmpty());
        QCOMPARE(title, QString("Change Password"));
    }

    // User Security opens on a user's rights, and offers none for a hidden command.
    void userSecurity()
    {
        // No columns are named, so the five values must match the table's columns in number and
        // order. A column added to UserMaster breaks both inserts.
        Run("INSERT INTO UserMaster VALUES ('ADMIN', 'x', ' ', ' ', ' ')");
        Run("INSERT INTO UserMaster VALUES ('CLERK', 'x', ' ', ' ', ' ')");
        frmMenus users;
        users.show();
        QVERIFY(!users.Combo1->currentText().isEmpty());
        QVERIFY(users.List1->count() > 0);
        check(&users, "usersecurity");
    }

    void reportSelection()
    {
        frmReportSelect reports;
        reports.show();
        check(&reports, "reportselection");
    }

    // Asked from the menu with the update server away, the check says so over its window.
    void checkForUpdatesUnreachable()
    {
        const QString host = ClosedPortHost();
        QVERIFY(!host.isEmpty());
        // The configured host is kept so that it can be put back below; the setting is shared with
        // the tests that follow.
        const QString ftpHost = installation::Setting("UpdateFtpHost");
        installation::SetValue("Installation", "UpdateFtpHost", host);
        // With the presenter installed, messages appear as real QMessageBox windows that can be
        // measured and clicked. This is also what makes the casts in the handler valid.
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "checkforupdates-unreachable");
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        // Set before the window is built, so that the check counts as asked for from the menu and
        // its failure is told to the user.
        frmCheckUpdates::blnAskedByUser = true;
        frmCheckUpdates window;
        window.show();
        QTRY_VERIFY(!prompt.isEmpty());
        frmCheckUpdates::blnAskedByUser = false;
        // The presenter and the host are put back before the prompt's text is judged, so a wrong
        // text does not carry this set-up into the next test.
        msgbox::SetPresenter(nullptr);
        installation::SetValue("Installation", "UpdateFtpHost", ftpHost);
        QVERIFY2(prompt.contains("cannot be reached"), qPrintable(prompt));
    }

    void availabilityBoard()
    {
        // The board takes its vehicle type and driver from these globals, so they are emptied to
        // keep an earlier choice from deciding what it opens on.
        gstrBoardVehicleType.clear();
        gstrBoardDriver.clear();
        // An office on AM/PM reads which half of the day each "12 01 … 11" is.
        const bool standardTime = Options().chkUseStandardTime->isChecked();
        Options().chkUseStandardTime->setChecked(true);
        // The options window is shared by all the tests. The guard puts the box back even when a
        // failed comparison leaves this slot early.
        const auto restore
            = qScopeGuard([&] { Options().chkUseStandardTime->setChecked(standardTime); });
        frmVehicleAvailability board;
        board.show();
        // The month list counts from 0: January is entry 0 and March is entry 2.
        QCOMPARE(board.Combo1->currentIndex(), Today().month() - 1);
        QCOMPARE(board.Combo3->currentText(), QString("Sedan 1"));
        // The heading may stand in either of the half day's first two columns. Joining the two
        // texts passes when one holds "AM" and the other is empty, and fails when both hold it.
        QCOMPARE(board.MSHFlexGrid1->TextMatrix(0, 2) + board.MSHFlexGrid1->TextMatrix(0, 3),
            QString("AM"));
        // Hours begin at column 2 with one column each, so midnight's "12" is in column 2 and
        // noon's, twelve columns on, in column 14.
        QCOMPARE(board.MSHFlexGrid1->TextMatrix(1, 2), QString("12"));
        QCOMPARE(board.MSHFlexGrid1->TextMatrix(0, 14) + board.MSHFlexGrid1->TextMatrix(0, 15),
            QString("PM"));
        QCOMPARE(board.MSHFlexGrid1->TextMatrix(1, 14), QString("12"));
        check(&board, "availabilityboard");
    }

    void runSheets()
    {
        // An office set to AM/PM reads its sheets' times so.
        const bool standardTime = Options().chkUseStandardTime->isChecked();
        Options().chkUseStandardTime->setChecked(true);
        auto restore = qScopeGuard(
            [standardTime] { Options().chkUseStandardTime->setChecked(standardTime); });
        frmPrintRunSheets sheets;
        sheets.chkSelectAll->setChecked(true);
        sheets.show();
        QVERIFY(sheets.PrintRunSheets());
        // The print preview widget scrolls through a QGraphicsView inside it, which it does not
        // offer in its own interface, so the view is looked up among its children.
        auto* view = sheets.crViewer->preview()->findChild<QGraphicsView*>();
        QVERIFY(view);
        // Waited for rather than read once, as the preview may still be laying out its pages. The
        // sheets must open at their top.
        QTRY_COMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum());
        check(&sheets, "runsheets");
        // Asked again because check() runs the event loop while it waits, and a late layout could
        // have scrolled the view away from the top.
        QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum());
        // The sheet of each job, its date whole.
        sheets.chkSummaryMode->setChecked(false);
        QVERIFY(sheets.PrintRunSheets());
        // Looked up anew after the second run, so the test does not depend on the preview keeping
        // the same view.
        view = sheets.crViewer->preview()->findChild<QGraphicsView*>();
        QVERIFY(view);
        QTRY_COMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum());
        check(&sheets, "runsheets-detail");
    }

    // The run sheets' Print opens the print dialog over the run-sheet window, as every
    // print dialog of the programs opens.
    void runSheetPrintDialogOverItsWindow()
    {
        frmPrintRunSheets sheets;
        sheets.chkSelectAll->setChecked(true);
        sheets.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheets));
        // The window must have its final place before the dialog opens, since the two centres are
        // compared below.
        QVERIFY(WaitUntilPlaced(&sheets));
        QPoint dialogCentre;
        bool offered = false;
        OnNextModal([&](QDialog* dialog) {
            offered = qobject_cast<QPrintDialog*>(dialog) != nullptr;
            check(dialog, "runsheets-printdialog");
            // Read while the dialog is still open; the sheets' own centre can be read afterwards
            // because that window stays.
            dialogCentre = dialog->frameGeometry().center();
            dialog->reject();
        });
        sheets.Toolbar1_ButtonClick(2);
        // Stays false when no dialog came up, and also when the one that came up was not a print
        // dialog.
        QVERIFY2(offered, "the print dialog is offered");
        const QPoint apart = dialogCentre - sheets.frameGeometry().center();
        // Over the window: a dialog kept on the screen may stand a little aside.
        QVERIFY2(apart.manhattanLength() < 80,
            qPrintable(QString("%1 px, %2 px from the window's centre").arg(apart.x()).arg(apart.y())));
    }

    void greetSign()
    {
        // Job 500 belongs to account AC100, which gives the sign an account name to show when that
        // box is ticked.
        frmBrowseReservations::strGreetSignReservNo = "500";
        frmPrintGreetSign sign;
        sign.chkShowAccountName->setChecked(true);
        sign.show();
        check(&sign, "greetsign");
    }

    void farmoutReport()
    {
        // At the size it opens with, as the office sees it.
        frmFarmout report;
        report.show();
        // The name is typed in rather than picked from the list, and the driver's details are then
        // asked for by a direct call.
        report.cboVendor->setEditText("Johnathan Smithfield-Barrington");
        report.ShowDriverDetails();
        QVERIFY(report.RunDriverServicesReport());
        // This is the one invoice from initTestCase(): a commission of 20 on 80, shown with two
        // decimals.
        QCOMPARE(report.txtCommissionAmt->text(), QString("20.00"));
        check(&report, "farmout");
        // The Driver ID's arrow lists the drivers and vendors.
        report.cboVendor->showPopup();
        // The opened list is a window of its own and has to be on the screen before the next
        // check, whose saved picture takes in the whole screen and so shows the list too.
        QVERIFY(QTest::qWaitForWindowExposed(report.cboVendor->view()->window()));
        QVERIFY(report.cboVendor->findText("Val Vendor") >= 0);
        check(&report, "farmout-driverlist");
        report.cboVendor->hidePopup();
    }

    void paymentDetails()
    {
        // The mode is a static member that the window reads as it is built, so it has to be set
        // first.
        frmChequeMain::strAPFormMode = "ADD";
        frmEndorse details;
        QVERIFY(details.Opened());
        details.show();
        QVERIFY(details.lblSaveHint->isVisible());
        check(&details, "paymentdetails");
        // The payee chosen, the hint goes and the boxes stay where they were; what cannot be
        // read is marked where it was typed. The payee's arrow lists the drivers and vendors,
        // a vendor by the name its cheques are made out to.
        QVERIFY(details.cboVendors->findText("Farm-out Co") >= 0);
        // Measured from the window's own corner and not the screen's, so a window the desktop
        // moves in between does not look like a box that moved.
        const QPoint amountAt = details.txtChequeAmt->mapTo(&details, QPoint());
        details.cboVendors->setEditText("Johnathan Smithfield-Barrington");
        QVERIFY(details.lblSaveHint->isHidden());
        details.txtChequeAmt->setText("abc");
        // setText() does not emit editingFinished, so the signal is sent by hand to run what
        // leaving the box would run.
        emit details.txtChequeAmt->editingFinished();
        details.txtChequeDate->setText("tomorrow");
        emit details.txtChequeDate->editingFinished();
        // Lets any waiting layout change take effect first; without it a box about to move would
        // still be found in its old place.
        QCoreApplication::processEvents();
        QCOMPARE(details.txtChequeAmt->mapTo(&details, QPoint()), amountAt);
        check(&details, "paymentdetails-refused");
    }

    void reservationEditorDriverList()
    {
        frmEditReservations::lngReserv = 500;
        frmEditReservations editor;
        editor.show();
        QCOMPARE(editor.cboDriverID->currentText(), QString("Johnathan Smithfield-Barrington"));
        // The name must be an entry after the first: findText() gives -1 when the name is not in
        // the list, and 0 fails here too.
        QVERIFY(editor.cboDriverID->findText("Johnathan Smithfield-Barrington") > 0);
        // The whole name shows in the box.
        QVERIFY(editor.cboDriverID->width() > editor.cboDriverID->fontMetrics().horizontalAdvance(
                    "Johnathan Smithfield-Barrington"));
        check(&editor, "reservationeditor-driver");
    }

    // Pellmark Setup with the daily reminder's time.
    void pellmarkReminder()
    {
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        frmScheduler window;
        window.show();
        check(&window, "pellmarkreminder");
    }

    void pellmarkSetup()
    {
        // The mail settings are stored before the window is built, and the test stops here if they
        // could not be written.
        QVERIFY(SaveSmtpSettings(
            { "smtp.example.com", "587", "office@example.com", 2, "office", "secret", 1 })
                    .written());
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        frmPellmarkMain window;
        // No show() is called in this test: Form_Load() puts the window up itself, and check()
        // fails if it never appears.
        QCOMPARE(window.Form_Load("DEBUG"), std::nullopt);
        check(&window, "pellmarksetup");
    }

    // A To that is no address is refused over the window, the text kept; the log window
    // then shows that attempt.
    void pellmarkRefusalAndLog()
    {
        QVERIFY(SaveSmtpSettings(
            { "smtp.example.com", "587", "office@example.com", 2, "office", "secret", 1 })
                    .written());
        SaveDispatchSettings({ "dispatch@example.com", "12", "1" });
        // The old log goes first, so the line looked for below can come from this attempt alone.
        QFile::remove(programfolder::Path(kSchedulerLog));
        frmPellmarkMain window;
        QCOMPARE(window.Form_Load("DEBUG"), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.txtSendTo->setText("abc");
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "pellmarksetup-refused");
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        // The click returns once the handler has closed the message box, so the prompt can be
        // judged straight after it.
        window.cmdSend->click();
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.startsWith("The To box must hold e-mail addresses"), qPrintable(prompt));
        QCOMPARE(window.txtSendTo->text(), QString("abc"));
        window.findChild<QAction*>("DisplayLog")->trigger();
        auto* log = window.findChild<frmSchedulerLog*>();
        QVERIFY(log);
        QVERIFY(log->txtLog->toPlainText().contains("which is no e-mail address"));
        check(log, "dispatchlog");
        log->close();
    }

    // An hour the day has not is refused by Save with the box named and marked.
    void downloadScheduleRefusal()
    {
        const QString file = programfolder::Path("Inboxer.db");
        // QFile::copy() does not write over a file that exists, so one left by an earlier run has
        // to go first.
        QFile::remove(file);
        QVERIFY(QFile::copy(":/programfolder/Inboxer.db", file));
        // A file copied out of the Qt resources arrives read-only; without this the schedule could
        // not be saved into it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        gstrInboxerPath = file;
        gdbInboxer = std::make_shared<SqliteDb>();
        QVERIFY(gdbInboxer->open(file));
        frmInboxerScheduler window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The hour is wrong and the minutes are good, so the refusal has to name the hour.
        window.Text1->setText("25");
        window.Text2->setText("07");
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "downloadschedule-refused");
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        window.cmdSave->click();
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.startsWith("The hour of the download time"), qPrintable(prompt));
        // The empty status line shows that the refused Save did not report success.
        QVERIFY(window.lblSchedulerStatus->text().isEmpty());
        check(&window, "downloadschedule");
        // Weekly, the sentence names the day; a mended time saves and says so.
        window.optWeekly->setChecked(true);
        window.cboDayOfWeek->setCurrentIndex(window.cboDayOfWeek->findText("Thursday"));
        window.Text1->setText("23");
        // The time is now 23:07, which Save accepts without a message box, so no handler is armed
        // for this click.
        window.cmdSave->click();
        QVERIFY(window.Label1->text().contains("WEEKLY, every Thursday,"));
        QCOMPARE(window.lblSchedulerStatus->text(), QString("Setting has been saved"));
        check(&window, "downloadschedule-weekly");
        window.close();
        // The shared connection is dropped once the window is closed, so the next test can replace
        // the same database file.
        gdbInboxer.reset();
    }

    void inboxerSetupAndMailbox()
    {
        const QString file = programfolder::Path("Inboxer.db");
        QFile::remove(file);
        QVERIFY(QFile::copy(":/programfolder/Inboxer.db", file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!StartInboxer({ "S" }));
        auto* setup = qobject_cast<mdiInboxerSetup*>(LoadedWindow(kSetupWindowName));
        QVERIFY(setup);
        // The definition window may open a little after the set-up itself, so it is waited for.
        QTRY_VERIFY(LoadedWindow("frmDefine"));
        check(setup, "inboxersetup");
        setup->mnuTasksPOP3->trigger();
        QWidget* mailbox = LoadedWindow("frmPOPSetup");
        QVERIFY(mailbox);
        check(mailbox, "mailboxsettings");
        // Its title bar below the set-up's, which stays in reach.
        QVERIFY(mailbox->frameGeometry().top() >= setup->geometry().top());
        // Kept now, because saving closes the mailbox and its place is needed afterwards.
        const QPoint middle = mailbox->frameGeometry().center();
        mailbox->findChild<QPushButton*>("cmdSAVE")->click();
        QCOMPARE(setup->statusBar()->currentMessage(), QString("The POP3 account has been saved."));
        // The screen shows the set-up again where the closed window was.
        const auto shown = [&] {
            const QPoint inside = setup->mapFromGlobal(middle);
            return setup->screen()
                       ->grabWindow(0, middle.x(), middle.y(), 1, 1)
                       .toImage()
                       .pixel(0, 0)
                == setup->grab(QRect(inside, QSize(1, 1))).toImage().pixel(0, 0);
        };
        QTRY_VERIFY(shown());
        check(setup, "inboxersetup-saved");
        UnloadAllWindows();
        // Cleared after the set-up has been unloaded, so that no window opened later is placed by
        // an area that has gone.
        SetWindowArea(nullptr);
    }
};

static int RoadWindowsMain(int argc, char** argv)
{
    testenv::Init();
    // The screen is set up before the QApplication is built, because Qt chooses its platform and
    // screens in that constructor.
    UseOfficeScreen(ScreenSize());
    QApplication app(argc, argv);
    // Built after the application and so destroyed before it, which keeps the fixture it holds
    // within the application's lifetime.
    TestRoadWindows tc;
    return QTest::qExec(&tc, argc, argv);
}
TAVELLE_TEST_ENTRY(RoadWindowsMain)

#include "tst_roadwindows.moc"

// The windows a new user meets, on a 1280x800 screen: none runs past the screen, no
// caption, heading or tab is cut. With TAVELLE_SCREENS set to a folder the windows are
// also saved there as PNG files (run under Xvfb for the documentation's pictures).
#include "Tessalin.h"
#include "dataservicefixture.h"
#include "directwrite.h"
#include "flexgrid.h"
#include "frmARAging.h"
#include "frmAccounts.h"
#include "frmAddAccount.h"
#include "frmBrowseReservations.h"
#include "frmChargeInput.h"
#include "frmDataEntry.h"
#include "frmEdit.h"
#include "frmEditReservations.h"
#include "frmInvoice.h"
#include "frmLogin.h"
#include "frmOptions.h"
#include "frmReceivePayment.h"
#include "frmScheduler.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modInvoicePayments.h"
#include "frmOverageReason.h"
#include "modLogin.h"
#include "modMessages.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "msgboxpresenter.h"
#include "printchoice.h"
#include "programfolder.h"
#include "taskscheduler.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowcheck.h"
#include "windowfit.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

const QSize kScreen(1280, 800);

// The window as the user sees it: on a real display with its window manager's frame,
// offscreen the widget alone.
QPixmap Picture(QWidget* window)
{
    if (QGuiApplication::platformName() == u"xcb" && window->screen() && WaitUntilPlaced(window)) {
        // The widget's own frame geometry is only brought up to date by a move.
        const QRect frame = window->geometry().marginsAdded(window->windowHandle()->frameMargins());
        return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    return window->grab();
}

// Brings forward the tab that holds the widget.
void ShowTabOf(QTabWidget* tabs, QWidget* widget)
{
    for (int tab = 0; tab < tabs->count(); ++tab)
        if (tabs->widget(tab)->isAncestorOf(widget))
            tabs->setCurrentIndex(tab);
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    mdiMainMenu* m_main = nullptr;

    void check(QWidget* window, const QString& file)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window->window()));
        QWidget* top = window->window();
        QVERIFY2(WaitUntilPlaced(top), qPrintable(file + ": the desktop gave the window no frame"));
        QVERIFY2(top->frameGeometry().width() <= kScreen.width()
                && top->frameGeometry().height() <= kScreen.height(),
            qPrintable(QString("%1 is %2x%3")
                           .arg(file)
                           .arg(top->frameGeometry().width())
                           .arg(top->frameGeometry().height())));
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            const QRect area = m_main->mdiArea->viewport()->rect();
            QVERIFY2(area.contains(frame->geometry()),
                qPrintable(QString("%1 runs out of the main window").arg(file)));
        }
        if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
            DrawNow(top);
            QVERIFY(Picture(window->window()).save(QDir(dir).filePath(file + ".png")));
        }
        const QStringList cut = CutCaptions(window->window());
        QVERIFY2(cut.isEmpty(), qPrintable(file + ": " + cut.join("; ")));
        const QStringList unlabelled = UnlabelledBoxes(window->window());
        QVERIFY2(unlabelled.isEmpty(), qPrintable(file + ", no label: " + unlabelled.join("; ")));
    }

    // Every column in view with its heading whole, the columns sharing the grid's width.
    void checkAgingGrid(MSHFlexGrid* grid)
    {
        // The grid brings its scroll bars up to date with its columns at a later turn of the
        // event loop.
        QTRY_VERIFY2(!grid->horizontalScrollBar()->isVisible(), "the aging grid scrolls sideways");
        QFont bold = grid->font();
        bold.setBold(true);
        int right = 0;
        for (int c = 0; c < grid->Cols(); ++c) {
            if (grid->columnWidth(c) == 0)
                continue;
            const QString heading = grid->TextMatrix(0, c);
            QVERIFY2(QFontMetrics(bold).horizontalAdvance(heading) < grid->columnWidth(c),
                qPrintable("aging heading cut: " + heading));
            right = grid->columnViewportPosition(c) + grid->columnWidth(c);
        }
        const int room = grid->viewport()->width();
        QVERIFY2(right <= room,
            qPrintable(QString("the aging grid's columns end at %1 of %2").arg(right).arg(room)));
        QVERIFY2(right > room - 20,
            qPrintable(
                QString("the aging grid leaves %1 of %2 unused").arg(room - right).arg(room)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        SetProgramEnd([] {});
        installation::SetValue("Installation", "PdfReader", "/bin/true");
        installation::SetValue("Installation", "PasswordIterations", 1000);
        SaveSetting("Tavelle Quorvik", "Settings", "LastAutoUpdate",
            QDate::currentDate().toString("M/d/yyyy"));
        SaveSetting("Tavelle Quorvik", "Settings", "Show Tips at Startup", "False");
        SaveSetting("Tavelle Quorvik", "Settings", "ShowOverview", "False");
        SaveSetting("Tavelle Quorvik", "Settings", "SystemMessages", "0");
        RegisterShellWindows();

        // A first start as the README has it: the notice, then ADMIN with its password.
        m_main = new mdiMainMenu;
        m_main->resize(kScreen.width() - 40, kScreen.height() - 60);
        AcceptModalNamed("frmSplash");
        QVERIFY(m_main->MDIForm_Load());
        msgbox::QueueAnswer(vbOK);
        QStringList loginCut { "no login window" };
        SetModalRunner([&loginCut](QDialog& dialog) {
            auto* login = qobject_cast<frmLogin*>(&dialog);
            if (!login)
                return;
            // The login window's own title must be whole too.
            dialog.show();
            loginCut = CutCaptions(&dialog);
            login->txtUserName->setText("ADMIN");
            login->txtPassword->setText(installation::Setting("InitialAdminPassword"));
            login->cmdOK->click();
        });
        m_main->show();
        m_main->MDIForm_Activate();
        SetModalRunner({});
        QCOMPARE(gstrUserID, QString("ADMIN"));
        QVERIFY2(loginCut.isEmpty(), qPrintable("login: " + loginCut.join("; ")));
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) VALUES "
            "('AC100', 'Acme Travel', 'Smith', 'Y')");
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, AccountID, txtPickupTime1, "
            "UserDefinedRef11) VALUES (1, Date(), 'AC100', '09:00', 'Booked')");
        // A customer with a long name: one invoice open for the aging, two trips to invoice
        // last month.
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN, AutoSendInvoice) "
            "VALUES ('HV1', 'Harbourview Legal LLP', '', 'Y', '0')");
        // A name longer than its column's width: the list gives it the room the short
        // columns leave.
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) VALUES "
            "('NG1', 'Northgate Chauffeured Transport Services Pty Ltd', '', 'Y')");
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        const QString day = lastMonth.toString("yyyyMM");
        const char* trips[][5] = { { "71", "05", "900", "Airport", "Harbourview Tower" },
            { "72", "12", "0", "Harbourview Tower", "Courthouse" },
            { "73", "19", "0", "Courthouse", "Airport" } };
        for (const auto& trip : trips)
            QCOMPARE(
                ExecuteOnlineSQL(gstrCompanyID,
                    QString(
                        "INSERT INTO Invoices (OrderNum, [Date], PickupTime, DismissTime, "
                        "AccountID, DriverID, LocationFrom, LocationTo, Passenger, Amount, Stop, "
                        "Waiting, Toll, PhoneUse, MiscAmount, Gratuity, TaxAmount, OtherAmount1, "
                        "TotalAmount, AmtPaid, AmtOutstanding, PaidYN, InvoiceNum, "
                        "UserDefinedAmount2, OrderStatus) VALUES (%1, %2, '09:00', '10:30', "
                        "'HV1', 'Dan Driver', '%3', '%4', 'Ms. Counsel', 120, 0, 0, 0, 0, 0, 0, "
                        "0, 0, 120, 0, 120, 'NIL', %5, %6, 'Not Invoiced')")
                        .arg(trip[0], day + trip[1], trip[3], trip[4], trip[2],
                            QString(trip[2]) == "0" ? QString("0") : day + trip[1])),
                QString("OK||1"));
        // The name near the aging's 48 characters, with an invoice open.
        QCOMPARE(ExecuteOnlineSQL(gstrCompanyID,
                     QString("INSERT INTO Invoices (OrderNum, [Date], PickupTime, AccountID, "
                             "Amount, Stop, Waiting, Toll, PhoneUse, MiscAmount, Gratuity, "
                             "TaxAmount, OtherAmount1, TotalAmount, AmtPaid, AmtOutstanding, "
                             "PaidYN, InvoiceNum, UserDefinedAmount2, OrderStatus) VALUES (74, "
                             "%1, '11:00', 'NG1', 95.5, 0, 0, 0, 0, 0, 0, 0, 0, 95.5, 0, 95.5, "
                             "'NIL', 901, %1, 'Invoiced')")
                         .arg(day + "20")),
            QString("OK||1"));
    }

    void cleanupTestCase()
    {
        UnloadAllWindows();
        delete m_main;
    }

    void mainWindow() { check(m_main, "mainwindow"); }

    void customerList()
    {
        // From the toolbar, as a user opens it: over the work area where the lists open, once
        // the main window stands where it stays (the desktop framed it, the program placed it).
        QVERIFY(WaitUntilPlaced(m_main));
        bool placed = false;
        OnNextModal([&](QDialog* list) {
            // Its content fits the window: no scrolling, Export to File whole in view.
            auto* body = list->findChild<QScrollArea*>("scrollBody");
            auto* exportButton = list->findChild<QWidget*>("cmdExport");
            QVERIFY(body && exportButton);
            QTRY_VERIFY(!body->horizontalScrollBar()->isVisible()
                && !body->verticalScrollBar()->isVisible());
            const QRect shown(
                exportButton->mapTo(body->viewport(), QPoint(0, 0)), exportButton->size());
            QVERIFY2(body->viewport()->rect().contains(shown),
                qPrintable(QString("Export to File at %1,%2 %3x%4 in a body of %5x%6")
                               .arg(shown.x())
                               .arg(shown.y())
                               .arg(shown.width())
                               .arg(shown.height())
                               .arg(body->viewport()->width())
                               .arg(body->viewport()->height())));
            check(list, "customerlist");
            const QRect area(m_main->mdiArea->viewport()->mapToGlobal(QPoint(0, 0)),
                m_main->mdiArea->viewport()->size());
            // The frame as the desktop drew it: under xcb the widget's own frame geometry is
            // current only after a move.
            const auto frame = [list] {
                return list->geometry().marginsAdded(list->windowHandle()->frameMargins());
            };
            const auto where = [](const QRect& r) {
                return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            };
            QTRY_VERIFY2(area.contains(frame()),
                qPrintable(QString("frame %1 (widget's %2) in %3")
                               .arg(where(frame()), where(list->frameGeometry()), where(area))));
            placed = true;
            // On a 1000-pixel screen the list can still be made to fit: its body scrolls.
            QVERIFY(list->minimumSizeHint().width() < 1000);
            QVERIFY(list->minimumSize().width() < 1000);
        });
        m_main->findChild<QAction*>("Toolbar1_5")->trigger();
        QVERIFY2(placed, "the customer list opens over the main window's work area");
    }

    void accountEditor()
    {
        gstrAccountEditMode = "U";
        gstrAccountID = "AC100";
        gstrAccountFirstName = "Acme Travel";
        gstrAccountLastName = "Smith";
        auto* editor = qobject_cast<frmAddAccount*>(LoadWindow("frmAddAccount"));
        QVERIFY(editor);
        editor->show();
        check(editor, "accounteditor");
        editor->close();
    }

    void reservationList()
    {
        QWidget* list = ShowWindow("frmBrowseReservations");
        QVERIFY(list);
        check(list, "reservationlist");
        list->close();
    }

    void reservationEditor()
    {
        frmEditReservations::lngReserv = 1;
        frmEditReservations editor;
        editor.show();
        check(&editor, "reservationeditor");
        editor.SSTab1->setCurrentIndex(1);
        check(&editor, "reservationeditor-2");
    }

    // After a download the list shows what the import brought in and says so.
    void reservationListAfterWebImport()
    {
        auto* list = qobject_cast<frmBrowseReservations*>(ShowWindow("frmBrowseReservations"));
        QVERIFY(list);
        {
            launcher::Recording recording;
            list->DownloadWebReservations();
            QCOMPARE(recording.launches().size(), 1);
            for (const int id : { 2, 3 })
                ExecuteOnlineSQL(gstrCompanyID,
                    QString("INSERT INTO Reservations (ID, EventDate, AccountID, txtFirstName, "
                            "txtLastName, txtPickupTime1, DriverID, UserDefinedRef6, "
                            "UserDefinedRef11) VALUES (%1, Date(), 'N/A', 'Web', 'Guest %1', "
                            "'1%1:30', '', 'Y', 'Order Created')")
                        .arg(id));
            QTRY_VERIFY(list->PanelText(1).startsWith("The web reservation import brought in 2"));
        }
        check(list, "reservationlist-webimport");
        list->close();
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations WHERE ID IN (2, 3)");
    }

    // Close on typed work asks; the buttons keep their places beside the error line.
    void reservationEditorCloseAsks()
    {
        frmEditReservations::lngReserv = 0;
        frmEditReservations editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClicks(editor.Text1[1], "Dan");
        editor.lblErrors->setText("Driver already booked It is booked on reservation 1.");
        editor.lblErrors->show();
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "reservationeditor-closeasks");
            static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
        });
        editor.cmdCancel->click();
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.startsWith("Close \"Edit Reservation"), qPrintable(prompt));
        QVERIFY(editor.isVisible());
    }

    // The group update says in figures what each region's rates become.
    void groupRateQuestion()
    {
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Locations");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Locations VALUES ('1 - Default', 65, 90)");
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Locations VALUES ('North', 70, 95)");
        QPointer<QWidget> window = LoadWindow("frmMassRegionRateUpdate");
        QVERIFY(window);
        window->show();
        window->findChild<QLineEdit*>("Text1")->setText("1.1");
        window->findChild<QCheckBox*>("chkHourlyRate")->setChecked(true);
        window->findChild<QCheckBox*>("chkFlatRate")->setChecked(true);
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "groupupdate-question");
            static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
        });
        window->findChild<QPushButton*>("cmdOK")->click();
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.contains("65.00 \u2192 71.50"), qPrintable(prompt));
        if (window)
            window->close();
    }

    // A job moved after the driver accepted it is set back, and the dispatcher is told.
    void reservationEditorDispatchAgain()
    {
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, AccountID, txtFirstName, txtPickupTime1, "
            "FinalDismiss, DriverID, UserDefinedRef11) VALUES (4, Date(), 'AC100', 'Mary', "
            "'14:00', '15:00', 'Pat Driver', 'Accepted')");
        frmEditReservations::lngReserv = 4;
        frmEditReservations editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.txtPickupTime[0]->setText("15:00");
        editor.txtPickupTime[4]->setText("16:00");
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "reservationeditor-dispatchagain");
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        editor.cmdSave->click();
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.startsWith("Reservation 4 has changed since it was dispatched"),
            qPrintable(prompt));
        ExecuteOnlineSQL(gstrCompanyID, "DELETE FROM Reservations WHERE ID = 4");
    }

    // The road on from the reservation: the trip, the payment, the aging, the mail text, the
    // cheque layout.
    void laterWindows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // The size the window is laid out for, where the main window's frame must give it.
        QTest::addColumn<QSize>("designed");
        QTest::newRow("trip editor") << "frmEdit"
                                     << "tripeditor" << QSize();
        QTest::newRow("receive payments") << "frmReceivePayment"
                                          << "receivepayments" << QSize(1000, 560);
        QTest::newRow("aging") << "frmARAging"
                               << "aging" << QSize(1000, 640);
        QTest::newRow("e-mail message") << "frmTextMessage"
                                        << "emailmessage" << QSize();
        QTest::newRow("cheque layout") << "frmChequeFormat"
                                       << "chequeformat" << QSize();
    }
    void laterWindows()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QSize, designed);
        gstrTripEditMode = "A";
        QPointer<QWidget> window = LoadWindow(name);
        QVERIFY(window);
        if (name == u"frmARAging")
            qobject_cast<frmARAging*>(window.data())->BuildAgingSummary();
        ShowWindow(name);
        check(window, file);
        if (designed.isValid()) {
            // Its own size as far as the work area has room, not the frame's smaller guess.
            auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            QVERIFY(frame);
            const QSize room
                = m_main->mdiArea->viewport()->size() - (frame->size() - window->size());
            QCOMPARE(window->size(), designed.boundedTo(room));
        }
        if (auto* aging = qobject_cast<frmARAging*>(window.data()))
            checkAgingGrid(aging->grdARAging);
        delete window.data();
    }

    // The server set-up from the Options menu opens on the mail account, even before the
    // message template was ever written.
    void invoiceServerSetup()
    {
        QFile::remove(programfolder::Path("EmailMessage.htm"));
        QString first;
        OnNextModal([&](QDialog* dialog) {
            first = dialog->objectName();
            check(dialog, "einvoiceserversetup");
        });
        m_main->findChild<QAction*>("mnuOptionsEInvoiceSetup")->trigger();
        QCOMPARE(first, QString("frmAutoSendMain"));
    }

    // Add a landmark, OK: the list shows it and no box comes up.
    void landmarks()
    {
        QString added;
        OnNextModal([&](QDialog* list) {
            OnNextModal([&](QDialog* editor) {
                // As the program's window fit has it: wide enough for its title.
                FitWindow(editor);
                editor->findChild<QLineEdit*>("txtFirstName")
                    ->setText("Harbourview Pier Ferry and Cruise Terminal");
                const QList<QLineEdit*> boxes = editor->findChildren<QLineEdit*>("txtContactInfo");
                boxes.value(0)->setText("1 Harbour Road");
                boxes.value(1)->setText("Halifax");
                check(editor, "landmarkeditor");
                msgbox::ClearShown();
                editor->findChild<QPushButton*>("cmdOK")->click();
            });
            list->findChild<QPushButton*>("cmdAdd")->click();
            QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join("; ")));
            auto* grid = list->findChild<Tessalin*>("CustomGrid1");
            for (int r = 1; grid && r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 2) == "Harbourview Pier Ferry and Cruise Terminal")
                    added = grid->TextMatrix(r, 2);
            check(list, "landmarks");
        });
        m_main->findChild<QAction*>("Toolbar1_7_2")->trigger();
        QCOMPARE(added, QString("Harbourview Pier Ferry and Cruise Terminal"));
    }

    // An invoice made: the Create Invoices grid and the open trips list show its number,
    // each account name under its own heading.
    void invoiceRunAndTripsList()
    {
        auto* trips = qobject_cast<frmDataEntry*>(ShowWindow("frmDataEntry"));
        QVERIFY(trips);
        trips->txtFilterAcctID->setText("HV1");
        trips->cmdFetch_Click();
        QCOMPARE(trips->Grid1->TextMatrix(0, 4), QString("Account Name 1"));
        QCOMPARE(trips->Grid1->TextMatrix(1, 4), QString("Harbourview Legal LLP"));
        auto* invoices = qobject_cast<frmInvoice*>(ShowWindow("frmInvoice"));
        QVERIFY(invoices);
        invoices->txtAccountID->setText("HV1");
        invoices->cmdFetch_Click();
        QCOMPARE(invoices->grdInvoice->Rows(), 3);
        invoices->chkSuppressPrint->setChecked(true);
        invoices->chkDisplay->setChecked(false);
        invoices->chkAutoEmailInvoice->setChecked(false);
        msgbox::ClearShown();
        invoices->cmdPrepareInvoice->click();
        QVERIFY2(msgbox::Shown().isEmpty(), qPrintable(msgbox::ShownPrompts().join("; ")));
        const QString number = invoices->txtNewInvoiceNum->text();
        QVERIFY(number.toInt() > 0);
        QCOMPARE(invoices->grdInvoice->TextMatrix(1, 6), number);
        check(invoices, "createinvoices");
        QCOMPARE(trips->Grid1->TextMatrix(trips->Grid1->Rows() - 1, 11), number);
        UnloadWindow("frmInvoice");
        ShowWindow("frmDataEntry");
        check(trips, "triplist");
        UnloadWindow("frmDataEntry");
    }

    // The aging with a customer's long name whole in its column, and one near the 48
    // characters elided in the summary beside every heading and amount.
    void agingWithLongName()
    {
        QPointer<QWidget> window = ShowWindow("frmARAging");
        auto* aging = qobject_cast<frmARAging*>(window.data());
        QVERIFY(aging);
        QVERIFY(QTest::qWaitForWindowExposed(aging->window()));
        aging->Toolbar1_ButtonClick(1);
        int row = 0;
        for (int r = 1; r < aging->grdARAging->Rows() && !row; ++r)
            if (aging->grdARAging->TextMatrix(r, 2).contains("Harbourview Legal LLP"))
                row = r;
        QVERIFY(row > 0);
        const QString name = aging->grdARAging->TextMatrix(row, 2);
        QVERIFY2(QFontMetrics(aging->grdARAging->font()).horizontalAdvance(name)
                < aging->grdARAging->columnWidth(2),
            qPrintable(name));
        check(aging, "aging");
        checkAgingGrid(aging->grdARAging);
        // By invoice, with fewer columns, the name near the cap has the room to show whole.
        aging->optDetail->setChecked(true);
        aging->Toolbar1_ButtonClick(1);
        check(aging, "aging-detail");
        checkAgingGrid(aging->grdARAging);
        delete window.data();
    }

    // Money with its cents where the clerk reads it: a region's flat fee of nothing, an
    // invoice's receipts.
    void regionRatesAndReceipts()
    {
        ExecuteOnlineSQL(gstrCompanyID, "INSERT INTO Locations VALUES ('Downtown', 55, 0)");
        QPointer<QWidget> regions = LoadWindow("frmLocations");
        QVERIFY(regions);
        regions->show();
        check(regions, "regionrates");
        auto* rates = regions->findChild<Tessalin*>("CustomGrid1");
        QVERIFY(rates);
        QStringList downtown;
        for (int r = 1; r < rates->Rows(); ++r)
            if (rates->TextMatrix(r, 1) == "Downtown")
                downtown << rates->TextMatrix(r, 2) << rates->TextMatrix(r, 3);
        QCOMPARE(downtown, (QStringList { "55.00", "0.00" }));
        delete regions.data();

        // A cash payment of 30 on the invoice, booked as Cash Purch books it.
        gstrOverageReason.clear();
        qint32 receipt = 0;
        ApplyInvoicePayment(901, "Cash", 30.0, receipt, " ", " ");
        QVERIFY(receipt > 0);
        auto* payments = qobject_cast<frmReceivePayment*>(ShowWindow("frmReceivePayment"));
        QVERIFY(payments);
        payments->lngARReceiptInvoiceNum = 901;
        QPointer<QWidget> receipts = LoadWindow("frmARReceipts");
        QVERIFY(receipts);
        receipts->show();
        check(receipts, "arreceipts");
        auto* grid = receipts->findChild<Tessalin*>("CustomGrid1");
        QVERIFY(grid && grid->Rows() == 2);
        QCOMPARE(grid->TextMatrix(1, 4), QString("30.00"));
        delete receipts.data();
        delete payments;
    }

    // Cash Purch with no invoice chosen says what to do.
    void cashPurchaseWithoutInvoice()
    {
        auto* payments = qobject_cast<frmReceivePayment*>(ShowWindow("frmReceivePayment"));
        QVERIFY(payments);
        payments->CustomGrid1->setRow(0);
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "receivepayments-noinvoice");
        });
        payments->ProcessPaymentAction("CASHPURCH");
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.startsWith("Select the invoice"), qPrintable(prompt));
        delete payments;
    }

    // The notices of the start-up, here a failed e-mail and the trips to invoice.
    void systemMessages()
    {
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO FailedEmail (MessageType, EmailAddress) VALUES ('Invoice/Statement', "
            "'ap@harbourview.example')");
        OnNextModal([&](QDialog* board) {
            QVERIFY(!board->findChild<QPlainTextEdit*>("txtMessages")->toPlainText().isEmpty());
            check(board, "systemmessages");
        });
        ShowWindow("frmSystemMessages", ShowMode::Modal);
    }

    // A wrong name or password brings the login back after a box that says so, naming
    // neither; the right one then gets in.
    void wrongLoginMessage()
    {
        InstallWidgetPresenter();
        int logins = 0;
        SetModalRunner([&logins](QDialog& dialog) {
            auto* login = qobject_cast<frmLogin*>(&dialog);
            if (!login)
                return;
            login->txtUserName->setText("ADMIN");
            login->txtPassword->setText(logins++ == 0
                    ? QString("not-the-password")
                    : installation::Setting("InitialAdminPassword"));
            login->cmdOK->click();
        });
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "login-wrongpassword");
        });
        const bool loggedIn = LoginUser();
        SetModalRunner({});
        msgbox::SetPresenter(nullptr);
        QVERIFY(loggedIn);
        QCOMPARE(logins, 2);
        QCOMPARE(prompt, WrongLoginText());
        QCOMPARE(gstrUserID, QString("ADMIN"));
    }

    // The payment terminal as Cash Purch opens it on the selected invoice.
    void paymentTerminal()
    {
        QPointer<frmChargeInput> terminal
            = qobject_cast<frmChargeInput*>(LoadWindow("frmChargeInput"));
        QVERIFY(terminal);
        terminal->setProperty("TransType", "CASHPURCH");
        terminal->setProperty("Amount", "92.00");
        terminal->show();
        check(terminal, "chargeinput");
        QCOMPARE(terminal->txtAmount->text(), QString("92.00"));
        delete terminal.data();
    }

    // A passenger not on file, typed into the reservation, is offered to be added under the
    // name as typed.
    void newPassengerQuestion()
    {
        frmEditReservations::lngReserv = 1;
        frmEditReservations editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            auto* question = static_cast<QMessageBox*>(box);
            prompt = question->text();
            check(box, "newpassenger-question");
            question->button(QMessageBox::No)->click();
        });
        editor.txtPassenger[0]->setEditText("Dana Ruiz");
        editor.txtPassenger_LostFocus(0);
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.startsWith("<Dana Ruiz> "), qPrintable(prompt));
        QCOMPARE(editor.txtPassenger[0]->currentText(), QString("Dana Ruiz"));
    }

    // Without a default printer a print offers the standard print dialog (its Print to File
    // makes a PDF) instead of stopping.
    void printDialogWithoutPrinter()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is set up here");
        InstallPrintDialog();
        frmEditReservations::lngReserv = 1;
        frmEditReservations editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        msgbox::ClearShown();
        bool offered = false;
        OnNextModal([&](QDialog* dialog) {
            offered = qobject_cast<QPrintDialog*>(dialog) != nullptr;
            check(dialog, "printdialog");
            dialog->reject();
        });
        editor.Toolbar1_ButtonClick(2);
        SetPrintDialogRunner({});
        QVERIFY2(offered, "the print dialog is offered");
        QVERIFY(msgbox::Shown().isEmpty());
    }

    // With the data service stopped a new reservation says why in its window.
    void reservationEditorWithoutService()
    {
        m_service.stop();
        msgbox::ClearShown();
        frmEditReservations::lngReserv = 0;
        {
            frmEditReservations editor;
            editor.show();
            check(&editor, "reservationeditor-offline");
            QVERIFY(editor.lblErrors->isVisible());
        }
        QVERIFY(m_service.start(m_service.dataDir()));
    }

    // With the data service stopped the front desk's lists still open whole, with their
    // headings, and tell why they are empty.
    void frontDeskWithoutService_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("reservation list") << "frmBrowseReservations"
                                          << "reservationlist-offline";
        QTest::newRow("trip list") << "frmDataEntry"
                                   << "triplist-offline";
        QTest::newRow("receive payments") << "frmReceivePayment"
                                          << "receivepayments-offline";
        QTest::newRow("aging") << "frmARAging"
                               << "aging-offline";
        QTest::newRow("customer list") << "frmAccounts"
                                       << "customerlist-offline";
    }
    void frontDeskWithoutService()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        m_service.stop();
        msgbox::ClearShown();
        // What the window and its boxes say: the boxes, its labels and its status line.
        const auto told = [](QWidget* window) {
            QStringList texts = msgbox::ShownPrompts();
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisibleTo(window))
                    texts << label->text();
            for (const QStatusBar* bar : window->findChildren<QStatusBar*>())
                texts << bar->currentMessage();
            return texts.join(" / ");
        };
        QString said;
        if (name == u"frmAccounts") {
            OnNextModal([&](QDialog* list) {
                check(list, file);
                // An empty list still names its columns.
                auto* grid = list->findChild<MSHFlexGrid*>("grdAccounts");
                QVERIFY(grid);
                QVERIFY2(grid->Cols() > 2 && grid->TextMatrix(0, 1) == "Acct ID",
                    "the customer list's grid has no headings");
                said = told(list);
                list->reject();
            });
            m_main->findChild<QAction*>("Toolbar1_5")->trigger();
        } else {
            QPointer<QWidget> window = ShowWindow(name);
            QVERIFY(window);
            if (auto* aging = qobject_cast<frmARAging*>(window.data()))
                aging->Toolbar1_ButtonClick(1);
            check(window, file);
            said = told(window);
            delete window.data();
        }
        QVERIFY(m_service.start(m_service.dataDir()));
        QVERIFY2(said.contains("cannot be reached"),
            qPrintable(file + " says nothing of the stopped service: " + said));
    }

    // A save refused while the service is stopped says why below; the editor stays within
    // the screen's free area.
    void reservationEditorAfterARefusedSave()
    {
        frmEditReservations::lngReserv = 0;
        frmEditReservations editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(WaitUntilPlaced(&editor));
        const int width = editor.frameGeometry().width();
        QTest::keyClicks(editor.Text1[1], "Dan");
        editor.txtPickupTime[0]->setText("10:00");
        m_service.stop();
        InstallWidgetPresenter();
        QStringList told;
        for (int box = 0; box < 3; ++box)
            OnNextModal([&](QDialog* dialog) {
                if (auto* message = qobject_cast<QMessageBox*>(dialog)) {
                    told << message->text();
                    message->button(message->buttons().contains(message->button(QMessageBox::Ok))
                            ? QMessageBox::Ok
                            : QMessageBox::No)
                        ->click();
                } else {
                    dialog->reject();
                }
            });
        editor.cmdSave->click();
        msgbox::SetPresenter(nullptr);
        // Refused by its checks or by the stopped service: either puts a line under the boxes.
        QVERIFY2(editor.lblErrors->isVisible() && !editor.lblErrors->text().isEmpty(),
            qPrintable(editor.lblErrors->text() + " / " + told.join(" / ")));
        check(&editor, "reservationeditor-refused");
        const QRect available = editor.screen()->availableGeometry();
        QTRY_VERIFY2(available.contains(editor.frameGeometry()),
            qPrintable(QString("frame %1,%2 %3x%4 in %5x%6")
                           .arg(editor.frameGeometry().x())
                           .arg(editor.frameGeometry().y())
                           .arg(editor.frameGeometry().width())
                           .arg(editor.frameGeometry().height())
                           .arg(available.width())
                           .arg(available.height())));
        QCOMPARE(editor.frameGeometry().width(), width);
        QVERIFY(m_service.start(m_service.dataDir()));
    }

    // The first start asks in the shipped English texts when the service cannot be reached,
    // in a box whose title is whole.
    void firstStartQuestionWithoutService()
    {
        m_service.stop();
        gastrMessages.clear();
        LoadMessages();
        QVERIFY(m_service.start(m_service.dataDir()));
        QVERIFY(!MessageText(348).isEmpty());
        QVERIFY(!MessageText(345).isEmpty());
        InstallWidgetPresenter();
        QString prompt;
        int width = 0;
        int needed = 0;
        OnNextModal([&](QDialog* box) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            prompt = static_cast<QMessageBox*>(box)->text();
            width = box->width();
            needed = box->fontMetrics().horizontalAdvance(box->windowTitle()) + 120;
            if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty())
                Picture(box).save(QDir(dir).filePath("firststart-question.png"));
        });
        MsgBox(MessageText(348), vbYesNo | vbQuestion, MessageText(345));
        msgbox::SetPresenter(nullptr);
        QCOMPARE(prompt, QString("Does your company already have an Instance ID?"));
        QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    }

    // The tip of the day with its check box in plain words.
    void tipOfTheDay()
    {
        QPointer<QWidget> tip = ShowWindow("frmTip");
        QVERIFY(tip);
        auto* never = tip->findChild<QCheckBox*>("chkDontShowAgain");
        QVERIFY(never);
        QCOMPARE(never->text(), QString("Don't show this again"));
        check(tip, "tip");
        delete tip.data();
    }

    // A figure the trip editor cannot take is marked where it was typed and named below.
    void tripEditorRefusesAFigure()
    {
        gstrTripEditMode = "A";
        QPointer<QWidget> window = LoadWindow("frmEdit");
        auto* editor = qobject_cast<frmEdit*>(window.data());
        QVERIFY(editor);
        ShowWindow("frmEdit");
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QLineEdit* waiting = editor->txtAmount[2];
        waiting->setFocus();
        waiting->selectAll();
        QTest::keyClicks(waiting, "-5");
        editor->txtAmount[3]->setFocus();
        QTRY_VERIFY(!waiting->hasFocus());
        QCOMPARE(waiting->text(), QString("-5"));
        QCOMPARE(waiting->palette().color(QPalette::Base), QColor(255, 0, 0));
        QVERIFY2(editor->StatusBar1->currentMessage().startsWith("Waiting must be a number"),
            qPrintable(editor->StatusBar1->currentMessage()));
        check(editor, "tripeditor-refused");
        delete window.data();
    }

    // A typed final dismiss that a later pickup leaves before it is pointed out.
    void reservationEditorPointsOutTheDismiss()
    {
        frmEditReservations::lngReserv = 1;
        frmEditReservations editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const bool twelveHour = CurrentDisplayOptions().standardTime;
        QLineEdit* dismiss = editor.txtPickupTime[twelveHour ? 9 : 4];
        dismiss->setFocus();
        QTest::keyClicks(dismiss, "11:30");
        if (twelveHour)
            editor.cboAMPM[4]->setCurrentIndex(editor.cboAMPM[4]->findText("AM"));
        QLineEdit* pickup = editor.txtPickupTime[twelveHour ? 5 : 0];
        pickup->setFocus();
        pickup->selectAll();
        QTest::keyClicks(pickup, twelveHour ? "02:00" : "14:00");
        if (twelveHour) {
            editor.cboAMPM[0]->setCurrentIndex(editor.cboAMPM[0]->findText("PM"));
            editor.cboAMPM[0]->activated(editor.cboAMPM[0]->currentIndex());
        }
        editor.txtPassenger[0]->setFocus();
        QTRY_VERIFY(editor.lblErrors->isVisible());
        QVERIFY2(
            editor.lblErrors->text().contains("next day"), qPrintable(editor.lblErrors->text()));
        check(&editor, "reservationeditor-dismiss");
    }

    // The AM/PM preference the company stored holds from the start of a run, before the
    // options are ever shown: the list's times and the editor's AM/PM boxes follow it.
    void storedAmPmHoldsFromTheStart()
    {
        ExecuteOnlineSQL(gstrCompanyID,
            "DELETE FROM UserDefinedCodes WHERE System = 'RG' AND Code = 'chkUseStandardTime'");
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO UserDefinedCodes VALUES ('RG', 'chkUseStandardTime', '1', '')");
        // A new run: the options loaded by the login's first touch, as it does.
        UnloadOptions();
        QVERIFY(LoadWindow("frmOptions"));
        QVERIFY(!Options().isVisible());
        QVERIFY(CurrentDisplayOptions().standardTime);

        auto* list = qobject_cast<frmBrowseReservations*>(ShowWindow("frmBrowseReservations"));
        QVERIFY(list);
        QTRY_VERIFY(list->CustomGrid1->Rows() > 1);
        QCOMPARE(list->CustomGrid1->TextMatrix(1, 7), QString("09:00 AM"));
        list->close();

        frmEditReservations::lngReserv = 1;
        frmEditReservations editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.cboAMPM[0]->isVisible());
        QCOMPARE(editor.txtPickupTime[5]->text() + " " + editor.cboAMPM[0]->currentText(),
            QString("09:00 AM"));
    }

    void optionsWindow()
    {
        frmOptions& options = Options();
        options.show();
        for (int tab = 0; tab < options.SSTab1->count(); ++tab) {
            options.SSTab1->setCurrentIndex(tab);
            check(&options, tab == 0 ? QString("options") : QString("options-%1").arg(tab + 1));
        }
        options.hide();
    }

    // Run Now says that the SMS run has started and where it tells what it sent.
    void optionsSmsRunNow()
    {
        const QString bin = testenv::Dir() + "/runnow-bin";
        QDir().mkpath(bin);
        const QByteArray binBefore = qgetenv("TAVELLE_BIN_DIR");
        qputenv("TAVELLE_BIN_DIR", bin.toUtf8());
        installation::SetValue(
            "Installation", "Crontab", testenv::SourcePath("tests/platform/fakecrontab"));
        qputenv("FAKE_CRONTAB_FILE", (testenv::Dir() + "/crontab.txt").toUtf8());
        QVERIFY(QFile::copy(testenv::SourcePath("tests/platform/fakecrontab"), bin + "/harkline"));
        QVERIFY(taskscheduler::CreateDailyTask(HarklineTask()));
        frmOptions& options = Options();
        options.show();
        ShowTabOf(options.SSTab1, options.cmdSMSRunNow);
        options.txtSMSStatus->setText(MessageText(243).isEmpty() ? "Started" : MessageText(243));
        QVERIFY(options.cmdSMSRunNow->isEnabled());
        launcher::Recording recording;
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "options-sms-runnow");
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        options.cmdSMSRunNow->click();
        msgbox::SetPresenter(nullptr);
        QVERIFY2(prompt.startsWith("The SMS run has been started"), qPrintable(prompt));
        QCOMPARE(recording.launches().size(), 1);
        options.txtSMSStatus->setText(MessageText(242).isEmpty() ? "Stopped" : MessageText(242));
        options.hide();
        QVERIFY(taskscheduler::DeleteTask(HarklineTask().name));
        qputenv("TAVELLE_BIN_DIR", binBefore);
    }

    // A figure out of its range is refused on Apply: the box names it and it is marked.
    void optionsRefuseAFigureOutOfRange()
    {
        frmOptions& options = Options();
        options.show();
        ShowTabOf(options.SSTab1, options.txtFontSize);
        const QString before = options.txtFontSize->text();
        options.txtFontSize->setText("200");
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "options-refused");
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        QVERIFY(!options.cmdApply_Click());
        msgbox::SetPresenter(nullptr);
        QCOMPARE(prompt, QString("Font Size must be a number from 1 to 72: \"200\" is not one."));
        QCOMPARE(options.txtFontSize->text(), QString("200"));
        check(&options, "options-refused-box");
        options.txtFontSize->setText(before);
        options.hide();
    }

    // With the data service stopped the options' load says which service is missing and
    // how to mend it; Cancel ends the program.
    void optionsWithoutService()
    {
        UnloadOptions();
        m_service.stop();
        int ends = 0;
        SetProgramEnd([&ends] { ++ends; });
        InstallWidgetPresenter();
        QString prompt;
        OnNextModal([&](QDialog* box) {
            prompt = static_cast<QMessageBox*>(box)->text();
            check(box, "start-serviceunreachable");
            static_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click();
        });
        QVERIFY(LoadWindow("frmOptions"));
        msgbox::SetPresenter(nullptr);
        SetProgramEnd({});
        UnloadOptions();
        QVERIFY(m_service.start(m_service.dataDir()));
        QCOMPARE(ends, 1);
        QVERIFY2(prompt.contains("cannot be reached") && prompt.contains("Cancel quits"),
            qPrintable(prompt));
    }
};

TAVELLE_TEST_MAIN_ON_OFFICE_SCREEN(TestWindowFit)

#include "tst_windowfit.moc"

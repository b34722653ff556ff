#include "browserpane.h"
#include "companyfixture.h"
#include "frmGeneralReport.h"
#include "frmWebBrowser.h"
#include "globals.h"
#include "installation.h"
#include "mdiMainMenu.h"
#include "modLocalDatabase.h"
#include "modOnlineReports.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "panetext.h"
#include "positionservicefixture.h"
#include "programfolder.h"
#include "programstart.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

// The main program's own start, browser engine included: its report windows show the
// pages of the data service.
class TestProgramStart : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    PositionServiceFixture m_positions;

    // The page's title and text once the pane has loaded one; with a title, once it shows
    // that page: a window kept between openings still shows the previous page until the new
    // one has loaded, and an aborted load reports the pane idle in between.
    static QPair<QString, QString> pageOf(BrowserPane* pane, const QString& title = {})
    {
        if (!QTest::qWaitFor(
                [&] {
                    return !pane->isBusy() && !pane->title().isEmpty()
                        && !pane->title().startsWith("http")
                        && (title.isEmpty() || pane->title() == title);
                },
                60000)) {
            qWarning("waited 60 s for a loaded page titled \"%s\": %s, title \"%s\"",
                qPrintable(title.isEmpty() ? QString("anything") : title),
                pane->isBusy() ? "still loading" : "loaded", qPrintable(pane->title()));
            return { pane->title(), {} };
        }
        return { pane->title(), PaneText(pane) };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        gstrLanguage = "English";
        gstrUserID = "JANE";
        QVERIFY(OpenLocalDatabases());
        InstallProgramServices();
        // Boxes go to the log, as in every test; the rest of the start stays the program's.
        msgbox::SetPresenter(nullptr);
        QCOMPARE(m_service.request(gstrCompanyID, "EXE",
                     "INSERT INTO VendorMaster (VendorID, Company, FirstName, LastName, "
                     "UserDefinedRef2, UserDefinedRef3) "
                     "VALUES ('V9', 'Nightline Cars', 'Ann', 'Lee', 'TRACKER-0009', 'key9')"),
            QByteArray("OK||1"));
        QVERIFY(m_positions.start());
        installation::SetValue("Installation", "GpsPositionUrl", m_positions.endpoint());
    }

    // "Track Drivers by GPS": the map page of the service in the browser window, captioned
    // with its title; Refresh reloads the same window with the new positions.
    void driversMapShowsInTheBrowserWindow()
    {
        m_positions.setReply("InstaMapper API v1.00\nTRACKER-0009,Ann,1700000000,45.5,-73.25\n");
        mdiMainMenu window;
        QString caption, firstText, refreshedText;
        int browserWindows = 0;
        OnNextModal([&](QDialog* dialog) {
            auto* browser = qobject_cast<frmWebBrowser*>(dialog);
            auto* pane = dialog->findChild<BrowserPane*>();
            if (!browser || !pane)
                return;
            firstText = pageOf(pane).second;
            if (!QTest::qWaitFor(
                    [&] { return dialog->windowTitle() == "Driver positions"; }, 10000))
                qWarning("waited 10 s for the map window's caption \"Driver positions\"");
            caption = dialog->windowTitle();
            m_positions.setReply(
                "InstaMapper API v1.00\nTRACKER-0009,Ann,1700000001,46.75,-74.5\n");
            browser->cmdRefresh->click();
            if (!QTest::qWaitFor([&] { return pageOf(pane).second.contains("46.75"); }, 20000))
                qWarning("waited 20 s for the refreshed map page with the new position");
            refreshedText = PaneText(pane);
            const QWidgetList windows = QApplication::topLevelWidgets();
            browserWindows = int(std::count_if(windows.begin(), windows.end(),
                [](QWidget* w) { return qobject_cast<frmWebBrowser*>(w) != nullptr; }));
        });
        window.findChild<QAction*>("mnuGPS")->trigger();
        QCOMPARE(caption, QString("Driver positions"));
        QVERIFY2(firstText.contains("Ann Lee\t45.5\t-73.25"), qPrintable(firstText));
        QVERIFY2(refreshedText.contains("Ann Lee\t46.75\t-74.5"), qPrintable(refreshedText));
        QCOMPARE(browserWindows, 1);
        QCOMPARE(m_positions.targets().size(), 2);
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
        QCOMPARE(gstrBrowserURL, QString());
    }

    // The Reports button's service pages; as root too, which the engine refuses with its
    // sandbox (these tests run as root on the build machines).
    void reportsButtonShowsTheServicePage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("Vehicle and Service Info") << 12 << "Vehicle Maintenance History" << "Vehicle";
        QTest::newRow("Driver / Vendor Info") << 14 << "Vendor Information" << "Nightline Cars";
    }
    void reportsButtonShowsTheServicePage()
    {
        QFETCH(int, entry);
        QFETCH(QString, title);
        QFETCH(QString, text);
        mdiMainMenu window;
        QPair<QString, QString> page;
        bool realPane = false;
        OnNextModal([&](QDialog* dialog) {
            auto* report = qobject_cast<frmGeneralReport*>(dialog);
            auto* pane = dialog->findChild<BrowserPane*>();
            realPane = report && pane;
            if (!realPane)
                return;
            // The report loads when its window is activated; the offscreen platform does not
            // always activate a modal window, so the test does what the user's click would.
            // The window is kept from the row before, its pane still on that row's page.
            const QString wanted =
                SignedReportAddress(report->strReportFileNameGenUse, gstrCompanyID);
            if (pane->locationURL() != wanted) {
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(dialog, &activate);
                if (!QTest::qWaitFor([&] { return pane->locationURL() == wanted; }, 10000))
                    qWarning("waited 10 s for the report window to start loading %s",
                        qPrintable(wanted));
            }
            page = pageOf(pane, title);
        });
        window.entry(14, entry)->trigger();
        QVERIFY(realPane);
        QCOMPARE(page.first, title);
        QVERIFY2(page.second.contains(text), qPrintable(page.second));
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
    }

    void reportChooserShowsTheServicePage()
    {
        mdiMainMenu window;
        window.entry(14, 2)->trigger();
        QWidget* chooser = LoadedWindow("frmReportSelect");
        QVERIFY(chooser);
        auto* pane = chooser->findChild<BrowserPane*>();
        QVERIFY(pane);
        chooser->findChild<QRadioButton*>("Option3")->setChecked(true);
        chooser->findChild<QPushButton*>("cmdGO")->click();
        QCOMPARE(pageOf(pane).first, QString("Revenue by Driver"));
        UnloadAllWindows();
    }

    // Help, Help File: the user guide of the program folder in the browser window, its
    // pictures beside it.
    void helpFileOpensTheUserGuide()
    {
        mdiMainMenu window;
        QPair<QString, QString> page;
        bool browser = false;
        OnNextModal([&](QDialog* dialog) {
            browser = qobject_cast<frmWebBrowser*>(dialog) != nullptr;
            if (auto* pane = dialog->findChild<BrowserPane*>())
                page = pageOf(pane);
        });
        window.findChild<QAction*>("mnuHelpContents")->trigger();
        QVERIFY(browser);
        QCOMPARE(page.first, QString("Tavelle user guide"));
        for (const char* step : { "First start and login", "A reservation", "Payments", "Print to File" })
            QVERIFY2(page.second.contains(step), step);
        QVERIFY(QFileInfo::exists(programfolder::Path("Help/mainwindow.png")));
        QCOMPARE(msgbox::ShownPrompts(), QStringList());
    }
};

TAVELLE_TEST_MAIN(TestProgramStart)
#include "tst_programstart.moc"

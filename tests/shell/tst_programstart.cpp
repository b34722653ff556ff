#include "browserpane.h"
#include "companyfixture.h"
#include "globals.h"
#include "mdiMainMenu.h"
#include "modLocalDatabase.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "panetext.h"
#include "programstart.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

// The main program's own start, browser engine included: its report windows show the
// pages of the data service.
class TestProgramStart : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;

    // The page's title and text once the pane has loaded one.
    static QPair<QString, QString> pageOf(BrowserPane* pane)
    {
        if (!QTest::qWaitFor([&] { return !pane->isBusy() && !pane->title().isEmpty()
                                       && !pane->title().startsWith("http"); },
                20000))
            return {};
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
                     "INSERT INTO VendorMaster (VendorID, Company, FirstName, LastName) "
                     "VALUES ('V9', 'Nightline Cars', 'Ann', 'Lee')"),
            QByteArray("OK||1"));
    }

    void reportsButtonShowsTheServicePage()
    {
        mdiMainMenu window;
        QPair<QString, QString> page;
        bool realPane = false;
        OnNextModal([&](QDialog* dialog) {
            auto* pane = dialog->findChild<BrowserPane*>();
            realPane = pane != nullptr;
            if (pane)
                page = pageOf(pane);
        });
        window.entry(14, 14)->trigger();
        QVERIFY(realPane);
        QCOMPARE(page.first, QString("Vendor Information"));
        QVERIFY2(page.second.contains("Nightline Cars"), qPrintable(page.second));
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
};

TAVELLE_TEST_MAIN(TestProgramStart)
#include "tst_programstart.moc"

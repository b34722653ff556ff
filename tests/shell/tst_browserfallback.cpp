/*
 * Opens two windows of web pages through the main window's menus while the browser engine cannot
 * start, and reads the text shown in place of the page. A handler set up before the menu action is
 * triggered waits for that text, can save a picture of it, and closes the dialog so that the
 * action returns. Afterwards another window is opened from the same menu to show that the program
 * still works.
 */
#include "browserpane.h"
#include "companyfixture.h"
#include "frmWebBrowser.h"
#include "globals.h"
#include "mdiMainMenu.h"
#include "modLocalDatabase.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "programstart.h"
#include "testenv.h"
#include "windowcheck.h"
#include "windowregistry.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>

// The program's windows of web pages when the browser engine cannot start (its helper
// program is missing here): each says why in place of the page, and the program goes on.
class TestBrowserFallback : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        gstrLanguage = "English";
        gstrUserID = "JANE";
        QVERIFY(OpenLocalDatabases());
        InstallProgramServices();
        msgbox::SetPresenter(nullptr);
        // Checks the premise: with a working engine the panes would report no problem and the
        // tests below would mean nothing.
        QVERIFY(BrowserEngineProblem().contains("/nonexistent/QtWebEngineProcess"));
    }

    void pageWindowsSayWhyAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QString>("action");
        // An entry other than 0 is picked from menu 14 by number; 0 means the action is found by
        // its object name.
        QTest::addColumn<int>("entry");
        QTest::newRow("Help File") << "mnuHelpContents" << 0;
        QTest::newRow("Vehicle and Service Info") << "" << 12;
    }
    void pageWindowsSayWhyAndTheProgramGoesOn()
    {
        QFETCH(QString, action);
        QFETCH(int, entry);
        mdiMainMenu window;
        // Filled by the handler while trigger() runs. It stays empty if the dialog has no browser
        // pane, and the check on the text then fails.
        QString shown;
        // Has to be in place before trigger(), which does not return until the modal dialog is
        // closed.
        OnNextModal([&](QDialog* dialog) {
            // The problem is reported some time after the dialog opens, so the handler waits up to
            // 30 seconds before it reads the label.
            if (auto* pane = dialog->findChild<BrowserPane*>()) {
                (void)QTest::qWaitFor([&] { return !pane->problem().isEmpty(); }, 30000);
                shown = pane->findChild<QLabel*>("lblBrowserProblem")->text();
                // Pictures are saved only when TAVELLE_SCREENS names a folder; "Help File" becomes
                // browserfallback-help-file.png.
                if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
                    QVERIFY(WaitUntilPlaced(dialog));
                    DrawNow(dialog);
                    const QString file = QString("browserfallback-%1.png")
                                             .arg(QString(QTest::currentDataTag()).toLower())
                                             .replace(' ', '-');
                    QVERIFY(dialog->grab().save(QDir(dir).filePath(file)));
                }
            }
            dialog->close();
        });
        if (entry)
            window.entry(14, entry)->trigger();
        else
            window.findChild<QAction*>(action)->trigger();
        QVERIFY2(shown.contains("cannot be shown") && shown.contains("QtWebEngineProcess is missing"),
            qPrintable(shown));
        // The rest of the program still works.
        window.entry(14, 2)->trigger();
        QVERIFY(LoadedWindow("frmReportSelect"));
        UnloadAllWindows();
    }
};

TAVELLE_TEST_MAIN(TestBrowserFallback)
#include "tst_browserfallback.moc"

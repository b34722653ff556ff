/*
 * Checks the main window and the free functions that feed it: the start-up language, the version
 * caption, the update reminder, the start window and the online report address. A slot ending in
 * _data supplies rows which Qt Test hands to the slot of the same name through QFETCH. The window
 * slots build a fresh mdiMainMenu and find its actions by position or object name without showing
 * it, so caption changes in one slot do not reach the next. Process-wide values, such as
 * gstrLanguage and the application version, do carry over between slots.
 */
#include "globals.h"
#include "installation.h"
#include "mdiMainMenu.h"
#include "testenv.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void language_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        // A stored value that is empty, blank, starts with a digit or holds one of the two failure
        // texts falls back to English. Other text comes back unchanged, case included, so
        // "english" is not turned into "English".
        QTest::newRow("failure") << "Error"
                                 << "English";
        QTest::newRow("empty") << ""
                               << "English";
        QTest::newRow("blank") << " "
                               << "English";
        QTest::newRow("digit") << "9French"
                               << "English";
        QTest::newRow("md5") << "Invalid MD5 signature"
                             << "English";
        QTest::newRow("lower case kept") << "english"
                                         << "english";
        QTest::newRow("French") << "French"
                                << "French";
    }
    void language()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        QCOMPARE(StartupLanguage(stored), language);
    }
    void caption()
    {
        // Only the first and last of the four parts are shown: 2016 and 13 stay, 1 and 0 are
        // dropped.
        QCOMPARE(VersionCaptionSuffix("2016.1.0.13"), QString(" - v.2016.13"));
        // A run whose version was never set shows the built one, never "v..0".
        const QString set = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QString());
        const QString shown = VersionCaptionSuffix(ProgramVersion());
        // Restored before the check, because a failing QVERIFY2 returns from the slot at once and
        // would leave the version empty for the slots that follow.
        QCoreApplication::setApplicationVersion(set);
        QVERIFY2(QRegularExpression(R"(^ - v\.[1-9]\d*\.\d+$)").match(shown).hasMatch(),
            qPrintable(shown));
    }
    void updateDue()
    {
        // With no earlier check on record the update check is due. Otherwise the limit is 15
        // counted days: 2 to 17 January is 15 and due, 2 to 16 January is 14 and not.
        QVERIFY(UpdateCheckDue("", QDate(2016, 1, 16)));
        QVERIFY(UpdateCheckDue("1/2/2016", QDate(2016, 1, 17)));
        QVERIFY(!UpdateCheckDue("1/2/2016", QDate(2016, 1, 16)));
    }
    // Months count 30 days: 15 calendar days after 20 January are 14 counted ones, and 14
    // after 20 February (2016) are 15.
    void updateDueAtItsEdges_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("due");
        // From 1/20 to 2/4 counts 30 + 4 - 20 = 14 days, and 2/5 makes it 15. The February rows
        // give the same 14 and 15, whatever the real length of the month.
        QTest::newRow("day before, over 31 January") << "1/20/2016" << QDate(2016, 2, 4) << false;
        QTest::newRow("due day, over 31 January") << "1/20/2016" << QDate(2016, 2, 5) << true;
        QTest::newRow("day before, over February") << "2/20/2016" << QDate(2016, 3, 4) << false;
        QTest::newRow("due day, over February") << "2/20/2016" << QDate(2016, 3, 5) << true;
    }
    void updateDueAtItsEdges()
    {
        QFETCH(QString, last);
        QFETCH(QDate, today);
        QTEST(UpdateCheckDue(last, today), "due");
    }
    void startWindowFor_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("button");
        // The button numbers are the one-based toolbar positions checked in toolbarAsDesigned:
        // Reservations 1, Trip History 2, Print Invoice 3. An unknown form gives an empty window
        // name and 0, and the match is case-sensitive.
        QTest::newRow("trips") << "Trip History"
                               << "frmDataEntry" << 2;
        QTest::newRow("reservations") << "Reservations"
                                      << "frmBrowseReservations" << 1;
        QTest::newRow("invoices") << "Print Invoice"
                                  << "frmInvoice" << 3;
        QTest::newRow("empty") << ""
                               << "" << 0;
        QTest::newRow("case differs") << "reservations"
                                      << "" << 0;
    }
    void startWindowFor()
    {
        QFETCH(QString, form);
        const StartWindow start = StartWindowFor(form);
        QTEST(start.window, "window");
        QTEST(start.button, "button");
    }

    void updateDueOnOddDates()
    {
        // A date that cannot be used counts as due. The dashes alone decide the second case:
        // 1/2/2016 with slashes is not yet due on the same day.
        QVERIFY(UpdateCheckDue("13/45/2016", QDate(2016, 1, 16)));
        QVERIFY(UpdateCheckDue("1-2-2016", QDate(2016, 1, 16)));
        QVERIFY(!UpdateCheckDue("1/16/2016", QDate(2016, 1, 16)));
    }

    void toolbarAsDesigned()
    {
        mdiMainMenu window;
        const QStringList captions { "Reservations", "Trip History", "Print Invoice", "",
            "Customers", "Drivers/Vend", "Address Bk", "Misc Maint", "Fleet", "Availability", "",
            "A/R", "A/P", "Reports", "", "Exit" };
        // The three lists run in parallel, and button n uses element n - 1. Picture 0 marks a
        // separator, which passes the pictureIndex check even without that property, since an
        // unset one reads as 0.
        const QList<int> pictures { 40, 47, 48, 0, 34, 50, 46, 58, 51, 36, 0, 27, 26, 54, 0, 64 };
        const QList<int> entries { 0, 0, 0, 0, 0, 0, 2, 4, 0, 0, 0, 6, 2, 14, 0, 0 };
        for (int index = 1; index <= 16; ++index) {
            QAction* button = window.button(index);
            QVERIFY(button);
            QCOMPARE(button->isSeparator(), pictures[index - 1] == 0);
            if (!button->isSeparator())
                QCOMPARE(button->text(), captions[index - 1]);
            QCOMPARE(button->property("pictureIndex").toInt(), pictures[index - 1]);
            // Hidden entries are counted too: the 6 under A/R include the one
            // hiddenItemsStayHidden expects to be invisible.
            QCOMPARE(button->menu() ? button->menu()->actions().size() : 0, entries[index - 1]);
        }
        QCOMPARE(window.button(1)->property("key").toString(), QString("tlbNew"));
        QCOMPARE(window.button(14)->property("key").toString(), QString("tlbReports"));
        QCOMPARE(window.entry(14, 9)->text(), QString("--- Miscellaneous --"));
        QCOMPARE(window.entry(14, 5)->text(), QString(" "));
        // One past the last button yields null, which also pins the toolbar at 16 buttons.
        QVERIFY(!window.button(17));
    }

    void menuBarInOrder()
    {
        mdiMainMenu window;
        QStringList names;
        for (QAction* action : window.menuBar()->actions())
            names << action->objectName();
        // The list includes hidden items such as mnuSupport and mnuGPS, because actions() returns
        // them as well.
        QCOMPARE(names,
            QStringList({ "mnuFile", "mnuOptions", "mdiDatabase", "mnuSupport", "mnuLanguage",
                "mnuHelp", "mnuMainSeparator", "mnuGPS" }));
        QStringList help;
        // A menu and its action share an object name, so the type given to findChild decides which
        // is returned.
        for (QAction* action : window.findChild<QMenu*>("mnuHelp")->actions())
            help << (action->isSeparator() ? QString("-") : action->text());
        QCOMPARE(help,
            QStringList({ "O&verview", "&Help File", "-", "Tip of the Day", "Video Tutorial" }));
    }

    void translatedCaptionsByKey()
    {
        mdiMainMenu window;
        // A row holds menu key, item number and caption. An empty number renames the menu itself,
        // and the key mnuDatabase reaches the menu named mdiDatabase. Help item 4 is the tip,
        // counting the separator as 3; number 9 matches no item and is ignored.
        ApplyMainMenuCaptions(&window,
            { { "mnuDatabase", "", "&Base" }, { "mnuDatabase", "3", "Facture suivante" },
                { "mnuHelp", "4", "Astuce" }, { "mnuLanguage", "", "&Langue" },
                { "mnuHelp", "9", "nothing" } });
        QCOMPARE(window.findChild<QMenu*>("mdiDatabase")->title(), QString("&Base"));
        QCOMPARE(window.findChild<QAction*>("mnuDatabaseModifyInvoice")->text(),
            QString("Facture suivante"));
        QCOMPARE(window.findChild<QAction*>("mnuHelpTip")->text(), QString("Astuce"));
        QCOMPARE(window.findChild<QAction*>("mnuLanguage")->text(), QString("&Langue"));
        QCOMPARE(window.findChild<QAction*>("mnuHelpContents")->text(), QString("&Help File"));
        for (const MainMenuItem& item : MainMenuItems())
            QVERIFY2(window.findChild<QObject*>(item.name), item.name);
    }

    void reportAddress()
    {
        // The address takes its LNG value from this global, so it must be set before the call.
        gstrLanguage = "French";
        QCOMPARE(OnlineReportAddress("VEHEXP"),
            installation::ServiceBase()
                + "/Kp/t4v3113qu0rv1k0n11n3/RPT_Revenue.asp?axn=VEHEXP&LNG=French");
    }

    void hiddenItemsStayHidden()
    {
        mdiMainMenu window;
        for (const char* name : { "mnuOptionsConfigWiz", "mnuOptionsGPS", "mnuDatabaseBackup",
                 "mnuDatabaseRestore", "mnuDatabasePurge", "mnuSupport", "mnuOptionsRemote",
                 "mnuMainSeparator", "mnuGPS" }) {
            auto* action = window.findChild<QAction*>(name);
            QVERIFY2(action, name);
            QVERIFY2(!action->isVisible(), name);
        }
        QVERIFY(!window.button(9)->isVisible());
        QVERIFY(!window.entry(12, 2)->isVisible());
        // QAction keeps its own visible flag: mnuSupportSendfiles reports visible although its
        // menu mnuSupport is hidden, and the window need not be shown for either check.
        for (const char* name : { "mnuFile", "mnuOptions", "mdiDatabase", "mnuLanguage", "mnuHelp",
                 "mnuOptionsPreferences", "mnuDatabaseModifyInvoice", "mnuSupportSendfiles" })
            QVERIFY2(window.findChild<QAction*>(name)->isVisible(), name);
        QVERIFY(window.button(1)->isVisible());
    }
};

TAVELLE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

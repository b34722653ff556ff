#include "mdiMainMenu.h"
#include "testenv.h"

#include <QAction>
#include <QDate>
#include <QtTest>

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void language_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("failure") << "Error" << "English";
        QTest::newRow("empty") << "" << "English";
        QTest::newRow("blank") << " " << "English";
        QTest::newRow("digit") << "9French" << "English";
        QTest::newRow("md5") << "Invalid MD5 signature" << "English";
        QTest::newRow("lower case kept") << "english" << "english";
        QTest::newRow("French") << "French" << "French";
    }
    void language()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        QCOMPARE(StartupLanguage(stored), language);
    }
    void caption() { QCOMPARE(VersionCaptionSuffix("2016.1.0.13"), QString(" - v.2016.13")); }
    void updateDue()
    {
        QVERIFY(UpdateCheckDue("", QDate(2016, 1, 16)));
        QVERIFY(UpdateCheckDue("1/2/2016", QDate(2016, 1, 17)));
        QVERIFY(!UpdateCheckDue("1/2/2016", QDate(2016, 1, 16)));
    }
    void hiddenItemsStayHidden()
    {
        mdiMainMenu window;
        for (const char* name : { "mnuOptionsConfigWiz", "mnuOptionsGPS", "mnuDatabaseBackup",
                 "mnuDatabaseRestore", "mnuDatabasePurge", "mnuSupport", "mnuMainSeparator", "mnuGPS" }) {
            auto* action = window.findChild<QAction*>(name);
            QVERIFY2(action, name);
            QVERIFY2(!action->isVisible(), name);
        }
        QVERIFY(!window.button(9)->isVisible());
        QVERIFY(!window.entry(12, 2)->isVisible());
        QVERIFY(window.button(1)->isVisible());
    }
};

TAVELLE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

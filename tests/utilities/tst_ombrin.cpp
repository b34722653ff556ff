#include "browsercontrol.h"
#include "dataservicefixture.h"
#include "frmPromotions.h"
#include "modPromotions.h"
#include "testenv.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// The promotions window on the recording browser stand-in: pages, countdown, hiding.
class TestOmbrin : public QObject {
    Q_OBJECT

    DataServiceFixture m_service;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }

    void drawPicksThePage_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<QString>("visible");
        QTest::newRow("0") << 0.0 << "Promotions2.asp";
        QTest::newRow("14.9") << 14.9 << "Promotions2.asp";
        QTest::newRow("15") << 15.0 << "Promotions.asp";
        QTest::newRow("85") << 85.0 << "Promotions.asp";
        QTest::newRow("85.1") << 85.1 << "Promotions2.asp";
        QTest::newRow("99.99") << 99.99 << "Promotions2.asp";
    }
    void drawPicksThePage()
    {
        QFETCH(double, draw);
        QFETCH(QString, visible);
        frmPromotions window(draw);
        const QString base = "http://" + m_service.host() + "/Kp/Promotions/";
        QCOMPARE(window.WebBrowser1->locationURL(), base + visible);
        // Both pages are asked for on every run.
        QCOMPARE(window.WebBrowser2->locationURL(),
            base + (visible == "Promotions.asp" ? "Promotions2.asp" : "Promotions.asp"));
        window.close();
    }

    void captionCountsDownAndTheTwentiethTickUnloads()
    {
        frmPromotions window(50);
        QSignalSpy unloaded(&window, &frmPromotions::unloaded);
        QCOMPARE(window.windowTitle(), "PLEASE WAIT - ");
        // The stand-in loads nothing: hidden until a page is in, and no click taken yet.
        QVERIFY(!window.isVisible());
        Q_EMIT window.WebBrowser1->loadFinished(true);
        QVERIFY(window.isVisible());
        QStringList captions;
        QList<bool> enabled;
        for (int tick = 1; tick <= 19; ++tick) {
            window.Timer1_Timer();
            captions << window.windowTitle();
            enabled << window.isEnabled();
        }
        QCOMPARE(captions.mid(0, 4),
            QStringList({ "PLEASE WAIT - 18 SEC ***", "PLEASE WAIT - 17 SEC ***",
                "PLEASE WAIT - 16 SEC ***", "CLICK SCREEN TO CLOSE OR WAIT - 15 SEC ***" }));
        QCOMPARE(captions.last(), "CLICK SCREEN TO CLOSE OR WAIT - 0 SEC ***");
        QCOMPARE(enabled.mid(0, 4), QList<bool>({ false, false, false, true }));
        QCOMPARE(unloaded.count(), 0);
        window.Timer1_Timer();
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.Timer1->isActive());
    }

    void laterNavigationHidesUntilTheTextBoxLosesFocus()
    {
        frmPromotions window(50);
        Q_EMIT window.WebBrowser1->loadFinished(true);
        QVERIFY(window.isVisible());
        QCOMPARE(window.navigationState(), 1);
        const QUrl click("http://example.com/offer");
        Q_EMIT window.WebBrowser1->beforeNavigate(click);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.navigationState(), 2);
        Q_EMIT window.WebBrowser1->loadFinished(true);
        QVERIFY(!window.isVisible());
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(window.txtDummy, &out);
        QCOMPARE(window.navigationState(), 1);
        Q_EMIT window.WebBrowser1->loadFinished(true);
        QVERIFY(window.isVisible());
        // The unseen page's navigations never hide the window.
        Q_EMIT window.WebBrowser2->beforeNavigate(click);
        QVERIFY(window.isVisible());
        window.close();
    }

    void windowFitsTheScreen()
    {
        frmPromotions window(50);
        Q_EMIT window.WebBrowser1->loadFinished(true);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.height(), 310);
        QVERIFY(window.width() >= 386);
        // The longest caption of the countdown shows whole beside the title bar's buttons.
        const int needed = window.fontMetrics().horizontalAdvance(CountdownCaption(kClickableFrom));
        QVERIFY2(window.width() - 120 >= needed, qPrintable(QString::number(needed)));
        QVERIFY(window.WebBrowser1->geometry().right() < window.width());
        window.close();
    }

    // A click on the page closes the window once clicks are taken, as its caption says.
    void clickOnThePageCloses_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("closes");
        QTest::newRow("while it says wait") << kClickableFrom - 1 << false;
        QTest::newRow("once it says click") << kClickableFrom << true;
    }
    void clickOnThePageCloses()
    {
        QFETCH(int, ticks);
        QFETCH(bool, closes);
        frmPromotions window(50);
        QSignalSpy unloaded(&window, &frmPromotions::unloaded);
        Q_EMIT window.WebBrowser1->loadFinished(true);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int tick = 0; tick < ticks; ++tick)
            window.Timer1_Timer();
        QTest::mouseClick(window.WebBrowser1, Qt::LeftButton, {}, QPoint(40, 40));
        if (closes) {
            QTRY_COMPARE(unloaded.count(), 1);
            QVERIFY(!window.isVisible());
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(unloaded.count(), 0);
            QVERIFY(window.isVisible());
        }
        window.close();
    }

    void serviceAnswersThePromotionPages()
    {
        DataServiceFixture::Reply reply = m_service.get("/Kp/Promotions/Promotions2.asp");
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains("no promotions"));
        QVERIFY(testenv::WriteFile(
            m_service.dataDir() + "/Promotions/Promotions.html", "<html>Spring offer</html>"));
        QCOMPARE(m_service.get("/Kp/promotions/promotions.asp").body, "<html>Spring offer</html>");
        QCOMPARE(m_service.get("/Kp/Promotions/Promotions3.asp").status, 404);
    }
};

TAVELLE_TEST_MAIN(TestOmbrin)
#include "tst_ombrin.moc"

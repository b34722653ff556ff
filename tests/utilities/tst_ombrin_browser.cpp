#include "browserpane.h"
#include "dataservicefixture.h"
#include "frmPromotions.h"
#include "installation.h"
#include "testenv.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

// The promotions window on the real browser engine: its own first loads, which the engine
// reports after the window is armed, leave it showing; a later navigation hides it.
class TestOmbrinBrowser : public QObject {
    Q_OBJECT

    DataServiceFixture m_service;

private Q_SLOTS:
    void initTestCase()
    {
        InstallBrowserPane();
        QVERIFY(m_service.start());
        QVERIFY(testenv::WriteFile(m_service.dataDir() + "/Promotions/Promotions.html",
            "<html><head><title>Spring offer</title></head><body><h1>Spring offer</h1>"
            "<p>Airport runs at a fifth off.</p></body></html>"));
    }

    void showsThePageAndHidesOnALaterNavigation()
    {
        frmPromotions window(50);
        auto* pane = qobject_cast<BrowserPane*>(window.WebBrowser1);
        QVERIFY(pane);
        QSignalSpy finished(window.WebBrowser2, &BrowserControl::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pane->title(), QString("Spring offer"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 20000);
        QVERIFY(window.isVisible());
        QCOMPARE(window.navigationState(), 1);
        if (const QByteArray dir = qgetenv("TAVELLE_SCREENS"); !dir.isEmpty())
            window.grab().save(QString::fromLocal8Bit(dir) + "/ombrin.png");

        window.WebBrowser1->navigate("http://" + m_service.host() + "/Kp/Promotions/Promotions2.asp");
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 20000);
        QCOMPARE(window.navigationState(), 2);
        window.close();
    }

    void unreachablePageNeverShows()
    {
        quint16 port = 0;
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        installation::SetValue("Installation", "OmbrinPromotionsUrl",
            QString("http://127.0.0.1:%1/Kp/Promotions/").arg(port));
        frmPromotions window(50);
        QSignalSpy finished(window.WebBrowser1, &BrowserControl::loadFinished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!window.isVisible());
        for (int tick = 1; tick <= 20; ++tick)
            window.Timer1_Timer();
        QVERIFY(!window.Timer1->isActive());
        installation::SetValue("Installation", "OmbrinPromotionsUrl", QString());
    }
};

TAVELLE_TEST_MAIN(TestOmbrinBrowser)
#include "tst_ombrin_browser.moc"

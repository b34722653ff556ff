#include "browserpane.h"
#include "companyfixture.h"
#include "frmReportSelect.h"
#include "globals.h"
#include "modOnlineReports.h"
#include "panetext.h"
#include "testenv.h"

#include <QDate>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

// The real browser pane, offscreen, on the pages of the real data service.
class TestOnlineReportsBrowser : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;

private Q_SLOTS:
    void initTestCase()
    {
        InstallBrowserPane();
        QVERIFY(StartCompany(m_service));
        gstrLanguage = "English";
        const int date = QDate::currentDate().year() * 10000 + 515;
        QCOMPARE(m_service.request(gstrCompanyID, "EXE",
                     QString("INSERT INTO Invoices (Date, DriverID, TotalAmount, DriverCommission) "
                             "VALUES (%1, 'D7', 123.4, 12)")
                         .arg(date)),
            QByteArray("OK||1"));
    }

    void chooserLoadsTheRevenuePage()
    {
        frmReportSelect form;
        auto* pane = qobject_cast<BrowserPane*>(form.WebBrowser1());
        QVERIFY(pane);
        QSignalSpy finished(pane, &BrowserControl::loadFinished);
        QSignalSpy navigating(pane, &BrowserControl::beforeNavigate);
        form.findChild<QRadioButton*>("Option3")->setChecked(true);
        form.findChild<QPushButton*>("cmdGO")->click();
        QVERIFY(pane->isBusy());
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!pane->isBusy());
        QCOMPARE(navigating.first().first().toUrl(), QUrl(gstrBrowserURL));
        QCOMPARE(pane->title(), "Revenue by Driver");
        const QString text = PaneText(pane);
        // The trip's driver has no row of its own: no id, the name as the trip carries it.
        QVERIFY2(text.contains("\n\tD7\t1\t123.40\t12.00"), qPrintable(text));
    }

    void wrongSignatureGetsTheRefusalPage()
    {
        BrowserPane pane;
        QSignalSpy finished(&pane, &BrowserControl::loadFinished);
        pane.navigate("http://" + m_service.host() + "/Kp/t4v3113qu0rv1k0n11n3/"
            + "RPT_Revenue.asp?axn=DRV&LNG=English&id=" + gstrCompanyID
            + "&md5=00000000000000000000000000000000");
        QVERIFY(finished.wait(20000));
        QCOMPARE(pane.title(), "Report not available");
        QVERIFY(PaneText(&pane).contains("not signed correctly"));
    }
};

TAVELLE_TEST_MAIN(TestOnlineReportsBrowser)
#include "tst_onlinereports_browser.moc"

/*
 * Checks the driver positions map along its whole path: the request to the position service, the
 * parsing of its reply, the map address built from it, the browser window that opens on that
 * address, and the pages the data service serves there. RunCommand starts most map cases as the
 * main menu would, while local fixtures answer for both services and a scripted browser records
 * addresses without loading them. The cases share one company database, the installation settings,
 * gstrBrowserURL and gBrowsers, so what a case changes there can reach the next one.
 */
#include "browsercontrol.h"
#include "commandregistry.h"
#include "companystatements.h"
#include "fleetwindows.h"
#include "frmWebBrowser.h"
#include "globals.h"
#include "installation.h"
#include "modDriverPositions.h"
#include "modOnlineReports.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "positionservicefixture.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QUrl>
#include <QtTest>

namespace {

// A browser that stays busy until the test lets the page finish.
class ScriptedBrowser : public BrowserControl {
public:
    using BrowserControl::BrowserControl;
    // Nothing is loaded: the address is only recorded. The fields are set before beforeNavigate is
    // emitted, so a slot that asks isBusy() or locationURL() already gets the new state.
    void navigate(const QString& address) override
    {
        m_address = address;
        m_busy = true;
        navigations << address;
        Q_EMIT beforeNavigate(QUrl(address));
    }
    // The one way out of the busy state. The title is stored before loadFinished is emitted,
    // because a slot of that signal may read title() at once.
    void finish(const QString& title)
    {
        m_busy = false;
        m_title = title;
        Q_EMIT loadFinished(true);
    }
    QString locationURL() const override { return m_address; }
    bool isBusy() const override { return m_busy; }
    QString title() const override { return m_title; }
    void printWithDialog() override { }

    QStringList navigations;

private:
    QString m_address;
    QString m_title;
    bool m_busy = false;
};

// One entry for each browser the factory made. A QPointer turns null when its browser is destroyed
// but stays in the list, so size() still counts windows that have closed.
QList<QPointer<ScriptedBrowser>> gBrowsers;

const QByteArray kHeading = "InstaMapper API v1.00\n";

} // namespace

class TestDriverPositions : public QObject {
    Q_OBJECT
    DataServiceFixture service;
    PositionServiceFixture positions;

    QString mapBase() const { return installation::ServiceBase() + "/Kp/gps/?"; }

    // Runs the map from the main menu's way in: the address the browser window opened with.
    QString openedMap()
    {
        // Stays as it is when no browser window appears, which tells that case from a window
        // opened with an empty address.
        QString opened = "(not opened)";
        // Must be set before RunCommand, which does not return while the modal window is open. The
        // lambda writes to the local variable by reference.
        OnNextModal([&](QDialog* dialog) {
            if (auto* window = qobject_cast<frmWebBrowser*>(dialog))
                opened = window->StartingAddress;
        });
        RunCommand("GetGPSCoordinates");
        return opened;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        QVERIFY(positions.start());
        installation::SetValue("Installation", "GpsPositionUrl", positions.endpoint());
        gstrLanguage = "English";
        SetMessages({ { 21, "Warning" }, { 337, "The maker's web server cannot be reached." } });
        // Installed before any window opens, so that each frmWebBrowser gets a ScriptedBrowser the
        // tests can reach through gBrowsers.
        SetBrowserFactory([](QWidget* parent) {
            auto* browser = new ScriptedBrowser(parent);
            gBrowsers << browser;
            return browser;
        });
        RegisterFleetWindows();
        // UserDefinedRef2 holds the device key and UserDefinedRef3 the API key. Vendors 1 and 2
        // share the first ten characters, TRACKER-00, which driverByDevice relies on.
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, UserDefinedRef2, "
            "UserDefinedRef3) VALUES ('1', 'Ann', 'Lee', 'TRACKER-0001', 'key1')");
        // The & in this API key shows whether the request encodes it: it must arrive as key%262.
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, UserDefinedRef2, "
            "UserDefinedRef3) VALUES ('2', 'Bob', 'Moss', 'TRACKER-0002', 'key&2')");
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, UserDefinedRef2, "
            "UserDefinedRef3) VALUES ('3', 'Cy', 'Abel', 'SHORT', 'key3')");
        // A long enough device key with an empty API key: this driver still takes a place in the
        // request, seen as the comma at its end.
        Run("INSERT INTO VendorMaster (VendorID, FirstName, LastName, UserDefinedRef2, "
            "UserDefinedRef3) VALUES ('4', 'Di', 'Orr', 'OTHER-0004', '')");
    }

    // Settings and gstrBrowserURL are not reset here, so a test that changes a setting has to put
    // it back itself.
    void init()
    {
        msgbox::ClearShown();
        positions.clearTargets();
        gBrowsers.clear();
    }

    void positionReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("devices");
        QTest::newRow("heading only") << "InstaMapper API v1.00\n" << QStringList();
        // The first line is skipped as the heading. Of each other line, field 1 is the device and
        // fields 4 and 5 are latitude and longitude; the 9 after them is ignored.
        QTest::newRow("two") << "head\nd1,a,1,45.5,-73.25,9\nd2,b,2,46,-74\n"
                             << QStringList { "d1 45.5 -73.25", "d2 46 -74" };
        QTest::newRow("line ends CR LF, blank lines") << "head\r\n\r\nd1,a,1,45.5,-73.25\r\n"
                                                      << QStringList { "d1 45.5 -73.25" };
        // Four fields end before the longitude, so d1 is dropped. The last line counts even
        // without a line end.
        QTest::newRow("short line is no device")
            << "head\nd1,a,1,45.5\nd2,b,2,1,2" << QStringList { "d2 1 2" };
        QTest::newRow("nothing") << "" << QStringList();
    }
    void positionReply()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, devices);
        QStringList read;
        for (const DevicePosition& p : ParsePositions(reply))
            read << p.deviceKey + " " + p.latitude + " " + p.longitude;
        QCOMPARE(read, devices);
    }

    void addressesEncodeEveryValue()
    {
        // Each key is encoded by itself and the commas between them stay plain, so the empty third
        // key leaves a trailing comma.
        QCOMPARE(PositionRequestAddress("http://gps/api", { "a b", "k&2=", "" }),
            QString("http://gps/api?action=getPositions&key=a%20b,k%262%3D,"));
        // An address that already has a query is continued with & instead of a second question
        // mark.
        QCOMPARE(PositionRequestAddress("http://gps/api?v=1", { "k" }),
            QString("http://gps/api?v=1&action=getPositions&key=k"));
        // The second latitude contains & and =. Encoded as 1%26q9a%3D2 it stays one value and
        // cannot add a parameter q9a to the map address.
        const QList<DevicePosition> two { { "d1", "45.5", "-73.25" }, { "d2", "1&q9a=2", "3" } };
        QCOMPARE(MapAddress("http://m", two, { "Ann Lee", "O'Neil & Söhne" }),
            QString("http://m/Kp/gps/?q1a=45.5&q1b=-73.25&q1c=Ann%20Lee&"
                    "q2a=1%26q9a%3D2&q2b=3&q2c=O%27Neil%20%26%20S%C3%B6hne&NoC=2"));
        QCOMPARE(MapAddress("http://m", {}, {}), QString("http://m/Kp/gps/?NoC=0"));
    }

    // The drivers' API keys in one request (a device key of 5 characters is left out), and
    // the map of the positioned driver.
    void mapOfOnePositionedDriver()
    {
        // Only the second vendor's device is in the reply. It becomes q1, not q2: the numbers
        // count positioned drivers, not those asked for.
        positions.setReply(kHeading + "TRACKER-0002,Bob,1700000000,45.5,-73.25,12,0,90\n");
        QCOMPARE(openedMap(), mapBase() + "q1a=45.5&q1b=-73.25&q1c=Bob%20Moss&NoC=1");
        QCOMPARE(positions.targets(),
            QList<QByteArray> { "/api?action=getPositions&key=key1,key%262," });
        QCOMPARE(gBrowsers.size(), 1);
        QCOMPARE(msgbox::Shown().size(), 0);
        QCOMPARE(gstrBrowserURL, QString()); // the window closed
    }

    // A map without drivers says why: what the service said, or that none is set up.
    void mapWithoutPositions_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("serviceSet");
        QTest::addColumn<QString>("why");
        // The 3 are vendors 1, 2 and 4; vendor 3's device key is too short to be asked for.
        QTest::newRow("heading only")
            << kHeading << 200 << true << "The position service has no position of the 3";
        // The second line of this page has five fields and would parse as a device at 3, 4. The
        // expected NoC=0 therefore needs the HTTP status to be heeded before the body.
        QTest::newRow("error page") << QByteArray("<html>\n<b>oops</b>,1,2,3,4\n</html>") << 500
                                    << true << "refused the request (HTTP 500)";
        QTest::newRow("no service set")
            << kHeading << 200 << false << "no position service is set up (GpsPositionUrl in";
    }
    void mapWithoutPositions()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, serviceSet);
        QFETCH(QString, why);
        positions.setReply(reply, status);
        installation::SetValue(
            "Installation", "GpsPositionUrl", serviceSet ? positions.endpoint() : " ");
        const QString opened = openedMap();
        // Restored before the first check, since a failing QCOMPARE returns from the function and
        // would leave the blank setting to later tests.
        installation::SetValue("Installation", "GpsPositionUrl", positions.endpoint());
        QCOMPARE(opened, mapBase() + "NoC=0");
        QCOMPARE(msgbox::ShownPrompts().size(), 1);
        QVERIFY2(msgbox::ShownPrompts().first().contains(why),
            qPrintable(msgbox::ShownPrompts().first()));
        QCOMPARE(positions.targets().isEmpty(), !serviceSet);
    }

    // The whole key first; the first 10 characters only when no whole key matches.
    void driverByDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("driver");
        QTest::newRow("whole key") << "TRACKER-0002"
                                   << "Bob Moss";
        // No whole key matches, and TRACKER-00 fits vendors 1 and 2; the first of them is
        // expected.
        QTest::newRow("first ten") << "TRACKER-00xx"
                                   << "Ann Lee";
        QTest::newRow("none") << "NOBODY-0001"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        // Exactly ten characters, so the apostrophe is in both the whole key and its shortened
        // form. It must not break the lookup, which finds nobody.
        QTest::newRow("apostrophe") << "TRACKER-'1"
                                    << "";
    }
    void driverByDevice()
    {
        QFETCH(QString, device);
        QFETCH(QString, driver);
        QCOMPARE(GetDriverByDevice(device), driver);
    }

    void unreachableServerOpensNoMap_data()
    {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("key list") << true;
        QTest::newRow("positions") << false;
    }
    void unreachableServerOpensNoMap()
    {
        QFETCH(bool, fromTheMenu);
        const QString host = installation::Setting("ServiceHost");
        // Listening without a port number lets the system pick a free one. It is read before
        // close(), as a closed server reports port 0; afterwards connections to it are refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        installation::SetValue(
            "Installation", "ServiceHost", QString("127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        // A marker value: it shows that a failed start leaves the address of an open browser
        // window untouched.
        gstrBrowserURL = "kept";
        msgbox::QueueAnswer(vbOK);
        if (fromTheMenu)
            RunCommand("GetGPSCoordinates");
        else
            ShowDriverPositions("key1");
        installation::SetValue("Installation", "ServiceHost", host);
        QCOMPARE(
            msgbox::ShownPrompts(), QStringList { "The maker's web server cannot be reached." });
        QCOMPARE(msgbox::Shown().first().title, QString("Warning"));
        QCOMPARE(gstrBrowserURL, QString("kept"));
        QVERIFY(positions.targets().isEmpty());
        QVERIFY(gBrowsers.isEmpty());
    }

    // The caption while loading and after; another address typed; a refresh that reloads
    // the open window with a fresh map; closing empties the address.
    void browserWindow()
    {
        gstrBrowserURL = mapBase() + "NoC=0";
        auto* window = qobject_cast<frmWebBrowser*>(ShowWindow("frmWebBrowser"));
        QVERIFY(window);
        QCOMPARE(gBrowsers.size(), 1);
        ScriptedBrowser* browser = gBrowsers.first();
        QCOMPARE(browser->navigations, QStringList { mapBase() + "NoC=0" });
        QCOMPARE(window->cboAddress->currentText(), mapBase() + "NoC=0");
        QTRY_COMPARE(window->windowTitle(), QString("Working..."));
        browser->finish("Driver positions");
        // Compared without waiting: the caption has to change within loadFinished itself, while
        // "Working..." above may take some time to appear.
        QCOMPARE(window->windowTitle(), QString("Driver positions"));
        QTRY_VERIFY(!window->timTimer.isActive());

        window->cboAddress->setEditText("http://127.0.0.1:1/other");
        QTest::keyClick(window->cboAddress->lineEdit(), Qt::Key_Return);
        QCOMPARE(browser->navigations.last(), QString("http://127.0.0.1:1/other"));
        QCOMPARE(browser->navigations.size(), 2);
        QTRY_COMPARE(window->windowTitle(), QString("Working..."));

        positions.setReply(kHeading + "TRACKER-0001,Ann,1700000000,40.1,-70.2\n");
        // Refresh asks the position service again, so the window leaves the typed address for a
        // map of the new reply. The browser count stays at 1 because the same window is used.
        window->cmdRefresh->click();
        const QString fresh = mapBase() + "q1a=40.1&q1b=-70.2&q1c=Ann%20Lee&NoC=1";
        QCOMPARE(window->StartingAddress, fresh);
        QCOMPARE(browser->navigations.last(), fresh);
        QCOMPARE(gBrowsers.size(), 1);
        QCOMPARE(LoadedWindow("frmWebBrowser"), window);
        QVERIFY(!QApplication::activeModalWidget());

        window->cmdClose->click();
        QCOMPARE(gstrBrowserURL, QString());
        // Waits, because the window may be unloaded only after the click has returned, whereas
        // gstrBrowserURL must be empty at once.
        QTRY_VERIFY(!LoadedWindow("frmWebBrowser"));
    }

    void emptyAddressOpensAnEmptyWindow()
    {
        gstrBrowserURL.clear();
        frmWebBrowser window;
        // The window makes its browser even without an address, so first() is valid here; it just
        // never navigates.
        QVERIFY(gBrowsers.first()->navigations.isEmpty());
        QCOMPARE(window.cboAddress->currentText(), QString());
        QCOMPARE(window.cboAddress->count(), 0);
    }

    // The service's pages: the company's device list, and the map as plain escaped text.
    void servicePages()
    {
        QVERIFY(QDir().mkpath(service.dataDir() + "/GpsDevices"));
        QVERIFY(testenv::WriteFile(
            service.dataDir() + "/GpsDevices/" + gstrCompanyID + ".txt", "D1,A1|D2,A2"));
        QCOMPARE(
            service.get("/Kp/gps/retrieve_gps_device_keys.asp?i=" + gstrCompanyID.toUtf8()).body,
            QByteArray("D1,A1|D2,A2"));
        QCOMPARE(service.get("/Kp/gps/retrieve_gps_device_keys.asp?i=NoSuchCompany").status, 404);
        // Decodes to ../../x, a path out of the GpsDevices folder, and gets the same 404 as an
        // unknown company.
        QCOMPARE(service.get("/Kp/gps/retrieve_gps_device_keys.asp?i=..%2F..%2Fx").status, 404);
        // The count is too large for 32 bits and far above the devices given, and the second
        // device has no longitude. The page must still come back with status 200 and show the
        // first device's row.
        const DataServiceFixture::Reply map = service.get(
            "/Kp/gps/?q1a=45.5&q1b=-73&q1c=%3Cscript%3EAnn%20%26%20Co&q2a=1&NoC=99999999999");
        QCOMPARE(map.status, 200);
        QVERIFY(map.body.contains("<title>Driver positions</title>"));
        QVERIFY2(map.body.contains(
                     "<tr><td>&lt;script&gt;Ann &amp; Co</td><td>45.5</td><td>-73</td></tr>"),
            map.body.constData());
        QVERIFY(!map.body.contains("<script"));
        QVERIFY(!map.body.contains("src="));
        QVERIFY(service.get("/Kp/gps/?NoC=0").body.contains("<p>0 devices</p>"));
        // A name beyond Windows-1252 shows as sent: the page is UTF-8, and its header says so.
        const DataServiceFixture::Reply named = service.get(
            "/Kp/gps/?q1a=1&q1b=2&q1c=" + QUrl::toPercentEncoding("Łucja Ωmega 東京") + "&NoC=1");
        QCOMPARE(named.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY(QString::fromUtf8(named.body).contains("<td>Łucja Ωmega 東京</td>"));
    }
};

TAVELLE_TEST_MAIN(TestDriverPositions)
#include "tst_driverpositions.moc"

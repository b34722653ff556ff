/*
 * Asks a position service where the drivers' GPS devices are and shows them on a map page in the
 * browser window. GetGPSCoordinates reads the API keys from the data service and hands them,
 * joined by commas, to ShowDriverPositions. That step requests the positions, parses the reply,
 * looks up a driver's name for each device and builds the map address. The address reaches the
 * browser window through the global gstrBrowserURL, so it has to be stored before the window is
 * shown.
 */
#include "modDriverPositions.h"

#include "modGPSDevices.h"

#include "ansi.h"
#include "globals.h"
#include "httpclient.h"
#include "installation.h"
#include "modMessages.h"
#include "modOnlineReports.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "sqltext.h"
#include "windowregistry.h"

#include <QUrl>
#include <QWidget>

namespace {

// The position service answers within this or not at all.
constexpr int kPositionTimeoutMs = 2000;

QString Encoded(const QString& value)
{
    // Percent-encoding yields plain ASCII, so fromLatin1 loses nothing. A comma or & inside a
    // value becomes %2C or %26 and cannot be taken for a separator.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString PositionServiceEndpoint()
{
    // Trimmed, so that a setting of mere blanks counts as no service set up in
    // ShowDriverPositions.
    return installation::Setting(QStringLiteral("GpsPositionUrl")).trimmed();
}

bool MakerServerReachable()
{
    return httpclient::CheckConnection(installation::ServiceBase());
}

bool BrowserWindowOpen()
{
    QWidget* window = LoadedWindow(QStringLiteral("frmWebBrowser"));
    // A window that is loaded but hidden counts as closed and is shown anew.
    return window && window->isVisible();
}

} // namespace

QString DeviceApiKeysSQL()
{
    return QStringLiteral(
        "SELECT UserDefinedRef2, UserDefinedRef3 FROM VendorMaster WHERE Len(UserDefinedRef2) > 5");
}

QString PositionRequestAddress(const QString& endpoint, const QStringList& apiKeys)
{
    QStringList keys;
    for (const QString& key : apiKeys)
        keys << Encoded(key);
    // An endpoint that already has a query is continued with &. The keys "A1" and "B 2" end the
    // address with key=A1,B%202: the joining comma stays bare because the keys were encoded before
    // the join.
    return endpoint + (endpoint.contains(u'?') ? u'&' : u'?')
        + QStringLiteral("action=getPositions&key=") + keys.join(u',');
}

QList<DevicePosition> ParsePositions(const QString& reply)
{
    QList<DevicePosition> positions;
    const QStringList lines = reply.split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        // The reply is split at line feeds alone, so a CRLF reply leaves a carriage return that
        // would stick to the last field, the longitude on a line of five.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u',');
        if (line.isEmpty() || fields.size() < 5)
            continue;
        // "K1,x,y,40.7,-74.0" gives key K1, latitude 40.7 and longitude -74.0. The texts are kept
        // as received, without a check that they are numbers.
        positions.append({ fields[0], fields[3], fields[4] });
    }
    return positions;
}

QString MapAddress(
    const QString& serviceBase, const QList<DevicePosition>& positions, const QStringList& names)
{
    QString address = serviceBase + QStringLiteral("/Kp/gps/?");
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QString n = QString::number(i + 1);
        // Devices count from 1 in the address, from 0 in the lists. A names list that is too short
        // gives empty names through value(), not an index error.
        address += u'q' + n + QStringLiteral("a=") + Encoded(positions[i].latitude)
            + QStringLiteral("&q") + n + QStringLiteral("b=") + Encoded(positions[i].longitude)
            + QStringLiteral("&q") + n + QStringLiteral("c=") + Encoded(names.value(i)) + u'&';
    }
    return address + QStringLiteral("NoC=") + QString::number(positions.size());
}

QString DriverByDeviceSQL(const QString& deviceKey, bool firstTenOnly)
{
    const QString select
        = QStringLiteral("SELECT FirstName & ' ' & LastName FROM VendorMaster WHERE ");
    if (!firstTenOnly)
        return select + QStringLiteral("UserDefinedRef2 = ") + SqlText(deviceKey);
    return select + QStringLiteral("Left(UserDefinedRef2, 10) = ") + SqlText(deviceKey.left(10));
}

QString GetDriverByDevice(const QString& deviceKey)
{
    // An empty key would name every driver without a device.
    if (deviceKey.isEmpty())
        return {};
    // The whole key is asked for first, so an exact match wins over another driver whose key
    // merely shares the first ten characters.
    for (bool firstTen : { false, true }) {
        QueryResult rows;
        GetOnlineRecords(gstrCompanyID, DriverByDeviceSQL(deviceKey, firstTen), rows);
        if (!rows.IsNoRows() && !rows.IsRowLimit())
            return rows(1, 1);
        if (NoOnlineAnswer())
            return {};
    }
    return {};
}

QString ShowDriverPositions(const QString& keyList)
{
    if (!MakerServerReachable()) {
        MsgBox(MessageText(337), vbOKOnly | vbExclamation, MessageText(21));
        return {};
    }
    const QString endpoint = PositionServiceEndpoint();
    // Splitting an empty text would give one empty key, and the check for no keys below would miss
    // it.
    const QStringList keys = keyList.isEmpty() ? QStringList() : keyList.split(u',');
    QList<DevicePosition> positions;
    // A map without drivers says why before it shows.
    QString why;
    if (keys.isEmpty()) {
        why = NoDeviceAssignedText(ConfirmationInstanceID());
    } else if (endpoint.isEmpty()) {
        why = QStringLiteral("The drivers' positions cannot be shown: no position service is "
                             "set up (GpsPositionUrl in %1).")
                  .arg(installation::File());
    } else {
        const httpclient::Response reply
            = httpclient::Get(PositionRequestAddress(endpoint, keys), kPositionTimeoutMs);
        // An error page of the service holds no positions.
        if (reply.outcome == httpclient::Outcome::Ok && reply.status == 200)
            positions = ParsePositions(ansi::Decode(reply.body));
        if (reply.outcome != httpclient::Outcome::Ok)
            why = QStringLiteral("The position service %1 did not answer (%2).")
                      .arg(endpoint, reply.error);
        else if (reply.status != 200)
            why = QStringLiteral("The position service %1 refused the request (HTTP %2).")
                      .arg(endpoint)
                      .arg(reply.status);
        else if (positions.isEmpty())
            why = QStringLiteral("The position service has no position of the %1 assigned "
                                 "GPS device(s) yet.")
                      .arg(keys.size());
    }
    if (!why.isEmpty())
        MsgBox(why, vbOKOnly | vbInformation, QStringLiteral("Track Drivers by GPS"));
    QStringList names;
    for (const DevicePosition& position : std::as_const(positions))
        names << GetDriverByDevice(position.deviceKey);
    // Stored after a failed request too: the map then opens without drivers, its address ending in
    // ?NoC=0.
    gstrBrowserURL = MapAddress(installation::ServiceBase(), positions, names);
    // The open window's refresh navigates itself; showing it again would not.
    if (!BrowserWindowOpen())
        ShowWindow(QStringLiteral("frmWebBrowser"), ShowMode::Modal);
    return {};
}

QString GetGPSCoordinates()
{
    QueryResult rows;
    GetOnlineRecords(gstrCompanyID, DeviceApiKeysSQL(), rows);
    // No answer is not "no drivers": no map then. The maker's server down is told as such.
    if (NoOnlineAnswer()) {
        // The second server is tried only to choose the text of the message; either way no map
        // opens.
        MsgBox(MakerServerReachable() ? ServiceUnreachableText() : MessageText(337),
            vbOKOnly | vbExclamation, MessageText(21));
        return {};
    }
    QStringList keys;
    if (!rows.IsNoRows() && !rows.IsRowLimit())
        for (int row = 1; row <= rows.Rows(); ++row)
            keys << rows(row, 2);
    return ShowDriverPositions(keys.join(u','));
}

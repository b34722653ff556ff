#pragma once
// Where the drivers are: the position service is asked for the last positions of the
// devices assigned to drivers, and the maker's map page gets each device's latitude,
// longitude and driver's name in its address. The page opens in the browser window.
#include <QList>
#include <QString>
#include <QStringList>

struct DevicePosition {
    QString deviceKey;
    QString latitude;
    QString longitude;
};

// The drivers whose device key is longer than 5 characters: the device key (never empty,
// so the first row is told from no rows) and the API key.
QString DeviceApiKeysSQL();
// The position request: the endpoint, "action=getPositions&key=" and the keys joined by ",",
// each key encoded.
QString PositionRequestAddress(const QString& endpoint, const QStringList& apiKeys);
// Line 0 is the service's heading; every later line with five fields or more is a device.
QList<DevicePosition> ParsePositions(const QString& reply);
// The map page: q<n>a=latitude&q<n>b=longitude&q<n>c=name& for each device, then NoC=<n>;
// every value encoded. names[i] belongs to positions[i].
QString MapAddress(
    const QString& serviceBase, const QList<DevicePosition>& positions, const QStringList& names);
// The driver of a device: the whole key first, then the first 10 characters of it.
QString DriverByDeviceSQL(const QString& deviceKey, bool firstTenOnly);

// The live steps, against the data service and the position service.
QString GetDriverByDevice(const QString& deviceKey);
// Asks for the positions of the keys (joined by ","), stores the map address in
// gstrBrowserURL and shows the browser window, or only stores it while the window is open.
QString ShowDriverPositions(const QString& keyList);
// The key list of the company's drivers, then ShowDriverPositions.
QString GetGPSCoordinates();

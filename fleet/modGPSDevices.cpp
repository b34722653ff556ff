#include "modGPSDevices.h"

#include "programfolder.h"
#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"
#include "writeunit.h"

#include <QList>
#include <QUrl>

namespace {

QString WithoutTabs(const QString& text)
{
    return QString(text).remove(u'\t');
}

} // namespace

GpsDeviceList ParseDeviceList(const QString& reply)
{
    GpsDeviceList list;
    const QStringList entries = reply.split(u'|');
    for (const QString& entry : entries) {
        QString device, api;
        if (!entry.isEmpty()) {
            const QStringList parts = entry.split(u',');
            device = parts.value(0);
            api = parts.value(1);
            ++list.count;
        }
        list.deviceKeys << device;
        list.apiKeys << api;
    }
    return list;
}

QString HowDevicesAreListedText(const QString& companyKey)
{
    return QStringLiteral("The GPS service lists the devices registered with it under this "
                          "company's Instance ID, %1; a device registered there shows here under "
                          "Available Device Keys, to be assigned to a driver. With the office's "
                          "own data service the list is the file GpsDevices/%1.txt in its data "
                          "folder: one \"device key,API key\" per device, separated by \"|\".")
        .arg(companyKey);
}

QString NoDeviceAssignedText(const QString& companyKey)
{
    return QStringLiteral("No driver has a GPS device assigned. A device is assigned to its "
                          "driver in Assign GPS Devices to Drivers (the driver list), which offers "
                          "the devices the GPS service lists for this company's Instance ID, %1.")
        .arg(companyKey);
}

QString DeviceListAddress(const QString& serviceBase, const QString& companyKey)
{
    return serviceBase + QStringLiteral("/Kp/gps/retrieve_gps_device_keys.asp?i=")
        + QString::fromLatin1(QUrl::toPercentEncoding(companyKey));
}

QString DeviceGridSQL()
{
    return QStringLiteral(
        "SELECT VendorID, LastName & ', ' & FirstName AS Driver, "
        "UserDefinedRef2 AS [ASSIGNED DEVICE] FROM VendorMaster ORDER BY LastName");
}

QStringList UnassignedDeviceKeys(const GpsDeviceList& list, const QStringList& gridDevices)
{
    QStringList held;
    for (const QString& cell : gridDevices)
        held << vb::Trim(cell);
    QStringList keys;
    for (const QString& key : list.deviceKeys) {
        if (key.isEmpty() || held.contains(vb::Trim(WithoutTabs(key))))
            continue;
        keys << vb::LTrim(WithoutTabs(key));
    }
    return keys;
}

QString DeviceApiKey(const GpsDeviceList& list, const QString& deviceKey)
{
    QString api;
    if (deviceKey.isEmpty())
        return api;
    for (qsizetype i = 0; i < list.deviceKeys.size(); ++i)
        if (vb::Trim(WithoutTabs(list.deviceKeys[i])) == deviceKey)
            api = vb::Trim(list.apiKeys.value(i));
    return api;
}

QString DeviceAssignmentSQL(
    const QString& vendorId, const QString& deviceKey, const QString& apiKey)
{
    // The id is the grid's text as stored, so "007" finds its own row.
    return QStringLiteral("UPDATE VendorMaster SET UserDefinedRef2 = %1, UserDefinedRef3 = %2 "
                          "WHERE VendorID = %3")
        .arg(SqlText(deviceKey), SqlText(apiKey), SqlText(vendorId));
}

WriteTold SaveDeviceAssignments(const QList<DeviceAssignment>& rows)
{
    WriteUnit unit;
    for (const DeviceAssignment& row : rows)
        unit.add(DeviceAssignmentSQL(row.vendorId, row.deviceKey, row.apiKey));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("the device assignments"), QStringLiteral("saved"));
}

taskscheduler::EveryMinutesTask OstrandTask()
{
    return { QStringLiteral("Ostrand"), programfolder::Executable(QStringLiteral("ostrand")), {},
        5 };
}

/*
 * Reads the device list of the GPS service, works out which devices are still free and which API
 * key belongs to a device, and saves the assignments to the drivers' rows in VendorMaster.
 * ParseDeviceList turns the reply into two parallel lists, which UnassignedDeviceKeys and
 * DeviceApiKey then search. SaveDeviceAssignments compares the rows with what was read, then puts
 * the changed ones into a single WriteUnit with guards against changes from elsewhere.
 */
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
            // "A,1||B,2" gives the keys A, "", B, the API keys 1, "", 2 and a count of 2. An empty
            // reply still gives one empty entry, so count tells whether there are devices, not the
            // size of the lists.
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
    // Only the last name sorts the grid, so drivers who share one come in no set order.
    return QStringLiteral(
        "SELECT VendorID, LastName & ', ' & FirstName AS Driver, "
        "UserDefinedRef2 AS [ASSIGNED DEVICE], UserDefinedRef3 AS [API KEY] FROM VendorMaster "
        "ORDER BY LastName");
}

QStringList UnassignedDeviceKeys(const GpsDeviceList& list, const QStringList& gridDevices)
{
    QStringList held;
    for (const QString& cell : gridDevices)
        held << vb::Trim(cell);
    QStringList keys;
    for (const QString& key : list.deviceKeys) {
        // Both sides are compared without surrounding blanks, and the list's side without tabs, so
        // a difference in padding does not offer an assigned device again.
        if (key.isEmpty() || held.contains(vb::Trim(WithoutTabs(key))))
            continue;
        // Only leading blanks go here; trailing ones stay in the text returned.
        keys << vb::LTrim(WithoutTabs(key));
    }
    return keys;
}

QString DeviceApiKey(const GpsDeviceList& list, const QString& deviceKey)
{
    QString api;
    if (deviceKey.isEmpty())
        return api;
    // The loop runs on after a match, which lets a later entry replace an earlier one. Only the
    // list's side is trimmed, so deviceKey has to come trimmed already.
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

namespace {

QString StoredTrimmed(const QString& column)
{
    // A driver who never had a device may hold Null, which equals nothing in SQL; as '' it matches
    // the empty text that was read.
    return QStringLiteral("IIf(%1 Is Null, '', Trim(%1))").arg(column);
}

} // namespace

WriteTold SaveDeviceAssignments(const QList<DeviceAssignment>& rows)
{
    // Only the rows changed here are written, each while it still holds what the window read,
    // and a device given here is on no other driver then: another station's assignment of a
    // driver this window did not touch is kept, and one of a driver it changed is told.
    QList<const DeviceAssignment*> changed;
    QStringList changedIds;
    for (const DeviceAssignment& row : rows)
        if (vb::Trim(row.deviceKey) != vb::Trim(row.readDevice)
            || vb::Trim(row.apiKey) != vb::Trim(row.readApiKey)) {
            // Pointers into rows, which outlives the unit built here; the list must not be copied
            // or changed meanwhile.
            changed << &row;
            changedIds << SqlText(row.vendorId);
        }
    if (changed.isEmpty())
        return { WriteUnit::Outcome::Done, {} };
    WriteUnit unit;
    for (const DeviceAssignment* row : changed) {
        // One row has to match: none means that the driver is gone or that his device or API key
        // has changed since it was read.
        unit.guard(QStringLiteral("SELECT VendorID FROM VendorMaster WHERE VendorID = %1 AND %2 = %3 "
                                  "AND %4 = %5")
                       .arg(SqlText(row->vendorId), StoredTrimmed(QStringLiteral("UserDefinedRef2")),
                           SqlText(vb::Trim(row->readDevice)),
                           StoredTrimmed(QStringLiteral("UserDefinedRef3")),
                           SqlText(vb::Trim(row->readApiKey))),
            1, QStringLiteral("the device of driver %1 as listed").arg(row->vendorId));
        unit.add(DeviceAssignmentSQL(row->vendorId, row->deviceKey, row->apiKey));
    }
    // Drivers changed here are left out of the search, so a device can move between them in one
    // save: when driver 7 gives up D1 and driver 9 takes it, NOT IN ('7','9') keeps 7 from
    // blocking 9. Rows without a device are skipped, since many drivers may have none.
    for (const DeviceAssignment* row : changed)
        if (!vb::Trim(row->deviceKey).isEmpty())
            unit.guard(QStringLiteral("SELECT VendorID FROM VendorMaster WHERE %1 = %2 AND VendorID "
                                      "NOT IN (%3)")
                           .arg(StoredTrimmed(QStringLiteral("UserDefinedRef2")),
                               SqlText(vb::Trim(row->deviceKey)), changedIds.join(u',')),
                0, QStringLiteral("device %1 on no other driver").arg(vb::Trim(row->deviceKey)));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("the list of device assignments"), QStringLiteral("saved"));
}

taskscheduler::EveryMinutesTask OstrandTask()
{
    return { QStringLiteral("Ostrand"), programfolder::Executable(QStringLiteral("ostrand")), {},
        5 };
}

#pragma once
// The company's GPS devices as the maker's device-list page lists them, and their
// assignment to drivers (UserDefinedRef2 the device key, UserDefinedRef3 its key for the
// position service). The device window gathers its grid and list and calls these.
#include "taskscheduler.h"
#include "unitwords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The reply's entries in reply order; an empty entry keeps its place and stays empty.
struct GpsDeviceList {
    QStringList deviceKeys;
    QStringList apiKeys;
    int count = 0; // the non-empty entries
};

// "device,api|device,api|...".
GpsDeviceList ParseDeviceList(const QString& reply);
// The maker's device-list page for the company key, the key encoded.
QString DeviceListAddress(const QString& serviceBase, const QString& companyKey);
// How a device comes to be listed, said where none is: the GPS service lists the devices
// registered under the company's Instance ID.
QString HowDevicesAreListedText(const QString& companyKey);
// The map with no driver assigned: where a device is assigned, and where it is listed.
QString NoDeviceAssignedText(const QString& companyKey);

// Every driver with his device, by last name: VendorID, "Last, First", the device key.
QString DeviceGridSQL();
// The device keys no grid cell holds, in list order, as the list shows them.
QStringList UnassignedDeviceKeys(const GpsDeviceList& list, const QStringList& gridDevices);
// The API key of the device: the last entry with that key wins; empty when none.
QString DeviceApiKey(const GpsDeviceList& list, const QString& deviceKey);
// Writes both columns of the driver's row; an empty device key clears them.
QString DeviceAssignmentSQL(
    const QString& vendorId, const QString& deviceKey, const QString& apiKey);

// One driver's row of the device window as it is saved.
struct DeviceAssignment {
    QString vendorId, deviceKey, apiKey;
    QString readDevice, readApiKey; // as the window read the row
};
// The rows changed since they were read, in one unit: all written or none (a unit without an
// answer asked about once more first), each only while it is as read and with its device on
// no other driver; what was not written, or is not known to be, told in the clerk's words.
WriteTold SaveDeviceAssignments(const QList<DeviceAssignment>& rows);

// The movement checker's task: every 5 minutes, the program beside this one.
taskscheduler::EveryMinutesTask OstrandTask();

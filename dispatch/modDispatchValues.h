#pragma once
// A value of a job as a driver is to read it.
#include <QString>

// The value without surrounding blanks; empty for the editor's placeholders of an empty
// choice ("-- No Airline --", "-- Vehicle --", "-- Driver --" and their translations),
// which are no value to the driver.
QString DriverValue(const QString& value);

/*
 * Strips a job value down to what the driver should read.
 */
#include "modDispatchValues.h"

#include "vbruntime.h"

QString DriverValue(const QString& value)
{
    const QString v = vb::Trim(value);
    // The minimum of 4 keeps "--" and "---", whose hyphens would otherwise count as both start and
    // end.
    if (v.size() >= 4 && v.startsWith(QLatin1String("--")) && v.endsWith(QLatin1String("--")))
        return QString();
    return v;
}

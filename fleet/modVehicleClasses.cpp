/*
 * Builds the statements for the 'CS' rows of UserDefinedCodes and saves a class by sending its
 * delete and insert as one write unit.
 */
#include "modVehicleClasses.h"

#include "sqltext.h"
#include "unitwords.h"
#include "vbruntime.h"
#include "writeunit.h"

QString VehicleClassListSQL()
{
    return QStringLiteral(
        "SELECT Code, Description1 FROM UserDefinedCodes WHERE System = 'CS' ORDER BY Code");
}

QString VehicleClassCodesSQL()
{
    return QStringLiteral("SELECT Code FROM UserDefinedCodes WHERE System = 'CS' ORDER BY Code");
}

bool VehicleClassDefinitionAccepted(const QString& definition)
{
    // Blanks around the text do not count: " Van " leaves 3 characters and is refused, "Vans"
    // passes.
    return vb::Trim(definition).size() > 3;
}

QString VehicleClassDeleteSQL(const QString& code)
{
    return QStringLiteral("DELETE FROM UserDefinedCodes WHERE System = 'CS' AND Code = ")
        + SqlText(code);
}

QString VehicleClassInsertSQL(const QString& code, const QString& definition)
{
    return QStringLiteral("INSERT INTO UserDefinedCodes VALUES ('CS', ") + SqlText(code)
        + QStringLiteral(", ") + SqlText(definition) + QStringLiteral(", ' ')");
}

WriteTold SaveVehicleClass(const QString& code, const QString& definition)
{
    WriteUnit unit;
    // The delete goes first, since after the insert it would remove the new row too. A code not
    // yet stored simply matches nothing.
    unit.add(VehicleClassDeleteSQL(code));
    unit.add(VehicleClassInsertSQL(code, definition));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("the vehicle class"), QStringLiteral("saved"));
}

#pragma once
// Vehicle classes: 'CS' settings rows of UserDefinedCodes (Code, Description1 the
// definition, Description2 a blank), listed in code order. A code names its row.
#include "unitwords.h"

#include <QString>

QString VehicleClassListSQL();
// The codes alone, for the vehicle editor's class box.
QString VehicleClassCodesSQL();
// A definition is accepted when it is longer than three characters without its blanks.
bool VehicleClassDefinitionAccepted(const QString& definition);
QString VehicleClassDeleteSQL(const QString& code);
QString VehicleClassInsertSQL(const QString& code, const QString& definition);
// The class's row replaced (delete and insert) in one unit: never gone, never twice; what was
// not written, or is not known to be, told in the clerk's words.
WriteTold SaveVehicleClass(const QString& code, const QString& definition);

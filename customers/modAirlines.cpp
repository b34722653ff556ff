#include "modAirlines.h"

#include "sqltext.h"
#include "unitwords.h"
#include "writeunit.h"

QString AirlineText(const QString& text)
{
    return QString(text).remove(QLatin1Char('\''));
}

QString AirlinesSQL()
{
    return QStringLiteral("SELECT * FROM AirlineMaster ORDER BY Airline");
}

QString AirlineDeleteSQL(const QString& name)
{
    return QStringLiteral("DELETE FROM AirlineMaster WHERE Airline = ") + SqlText(name);
}

QString AirlineInsertSQL(const QString& name, const QString& code)
{
    return QStringLiteral("INSERT INTO AirlineMaster VALUES (") + SqlText(name)
        + QStringLiteral(", ") + SqlText(code) + QStringLiteral(")");
}

WriteTold ReplaceAirlineRows(
    const QString& oldName, const QString& name, const QString& code, bool rename)
{
    WriteUnit unit;
    if (rename)
        unit.guard(QStringLiteral("SELECT DISTINCT Airline FROM AirlineMaster WHERE Airline = ")
                + SqlText(oldName),
            1, QStringLiteral("airline %1").arg(oldName));
    unit.add(AirlineDeleteSQL(oldName));
    unit.add(AirlineInsertSQL(name, code));
    unit.commitOrAsk();
    WriteTold told = TellWrite(unit, QStringLiteral("the airline list"), QStringLiteral("changed"));
    if (told.outcome == WriteUnit::Outcome::GuardFailed)
        told.told = QStringLiteral("The airline list was not changed: %1 was changed or deleted "
                                   "on another station.")
                        .arg(oldName);
    return told;
}

WriteTold DeleteAirline(const QString& name)
{
    WriteUnit unit;
    unit.add(AirlineDeleteSQL(name));
    unit.commitOrAsk();
    return TellWrite(unit, QStringLiteral("the airline list"), QStringLiteral("changed"));
}

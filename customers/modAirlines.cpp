#include "modAirlines.h"

#include "sqltext.h"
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

AirlineWrite ReplaceAirlineRows(
    const QString& oldName, const QString& name, const QString& code, bool rename)
{
    WriteUnit unit;
    if (rename)
        unit.guard(QStringLiteral("SELECT DISTINCT Airline FROM AirlineMaster WHERE Airline = ")
                + SqlText(oldName),
            1, QStringLiteral("airline %1").arg(oldName));
    unit.add(AirlineDeleteSQL(oldName));
    unit.add(AirlineInsertSQL(name, code));
    WriteUnit::Outcome outcome = unit.commitOrAsk();
    return outcome == WriteUnit::Outcome::Done       ? AirlineWrite::Written
        : outcome == WriteUnit::Outcome::GuardFailed ? AirlineWrite::Gone
                                                     : AirlineWrite::Failed;
}

bool DeleteAirline(const QString& name)
{
    return WriteUnit::sendOne(AirlineDeleteSQL(name)).outcome() == WriteUnit::Outcome::Done;
}

#include "jobdispatchmark.h"

#include "dispatchmark.h"
#include "globals.h"
#include "modDateFunctions.h"
#include "modTQOnline.h"
#include "queryresult.h"
#include "sqltext.h"
#include "unitwords.h"
#include "writeunit.h"

#include <QDate>
#include <QStringList>

qint64 DispatchDaySerial(const QString& eventDate)
{
    const QStringList parts
        = eventDate.trimmed().section(QLatin1Char(' '), 0, 0).split(QLatin1Char('/'));
    if (parts.size() != 3)
        return -1;
    const QDate day(parts[2].toInt(), parts[0].toInt(), parts[1].toInt());
    return day.isValid() ? DaySerial(day) : -1;
}

JobDispatchState ReadJobDispatchState(qint32 reservation)
{
    JobDispatchState state;
    QueryResult row;
    GetOnlineRecords(gstrCompanyID,
        QStringLiteral("SELECT Nz(DispatchMark), EventDate, ")
            + DispatchedPartColumns().join(QStringLiteral(", "))
            + QStringLiteral(" FROM Reservations WHERE ID = ") + QString::number(reservation),
        row);
    if (!row.HasRows()) {
        state.noAnswer = row.IsNoAnswer();
        state.error = row.IsNoAnswer()
            ? QStringLiteral("its dispatch mark could not be read: ") + OnlineFailureReason()
            : QStringLiteral("the reservation is not there");
        return state;
    }
    state.read = true;
    state.stored = row.Value(1, 1);
    QStringList parts;
    for (int k = 0; k < DispatchedPartColumns().size(); ++k)
        parts << row.Value(1, k + 3);
    state.current = DispatchMarkFor(
        state.stored, DispatchPartsDigest(DispatchDaySerial(row.Value(1, 2)), parts));
    return state;
}

KeptDispatchMark KeepDispatchMark(qint32 reservation)
{
    // Another station dispatching the same job at once writes first; its mark is then read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const JobDispatchState state = ReadJobDispatchState(reservation);
        if (!state.read)
            return { {}, state.error };
        if (state.asDispatched())
            return { state.current, {} };
        WriteUnit unit;
        unit.guard(QStringLiteral("UPDATE Reservations SET DispatchMark = ")
                + SqlText(state.current) + QStringLiteral(" WHERE ID = ")
                + QString::number(reservation) + QStringLiteral(" AND Nz(DispatchMark) = ")
                + SqlText(state.stored),
            1, QStringLiteral("the dispatch mark as read"));
        const WriteUnit::Outcome outcome = unit.commit();
        if (outcome == WriteUnit::Outcome::Done)
            return { state.current, {} };
        if (outcome == WriteUnit::Outcome::NoAnswer)
            return { {},
                QStringLiteral("whether its dispatch mark was written is not known: ")
                    + unit.error() };
        if (outcome != WriteUnit::Outcome::GuardFailed)
            return { {},
                QStringLiteral("its dispatch mark could not be written: ") + unit.error() };
    }
    return { {}, QStringLiteral("its dispatch mark kept changing while it was written") };
}

WriteTold StoreDispatchStatus(qint32 reservation, const QString& status)
{
    const QString what = QStringLiteral("the status of reservation %1").arg(reservation);
    WriteUnit unit;
    unit.guard(QStringLiteral("UPDATE Reservations SET UserDefinedRef11 = ") + SqlText(status)
            + QStringLiteral(" WHERE ID = ") + QString::number(reservation),
        1, QStringLiteral("the reservation still there"));
    unit.commitOrAsk();
    return TellWrite(unit, what, QStringLiteral("written"));
}

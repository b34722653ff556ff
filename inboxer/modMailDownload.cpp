#include "modMailDownload.h"

#include "modEmailNormalize.h"
#include "modTQOnline.h"
#include "reservationcolumns.h"
#include "sqltext.h"
#include "vberror.h"
#include "vbruntime.h"

#include <cmath>

namespace {

constexpr qsizetype kStatusLimit = 32000;

bool IsPickupTimeColumn(const QString& column)
{
    return column == QLatin1String("txtPickupTime1") || column == QLatin1String("txtPickupTime2")
        || column == QLatin1String("txtPickupTime3") || column == QLatin1String("txtPickupTime4")
        || column == QLatin1String("FinalDismiss");
}

// The parser doubles every apostrophe for SQL text; the value is quoted again by SqlText,
// so a value cut through a doubled pair cannot end the literal early.
QString Undoubled(QString value)
{
    return value.replace(QLatin1String("''"), QLatin1String("'"));
}

} // namespace

int Pop3PortOf(const QString& portText)
{
    if (!vb::IsNumeric(portText))
        return kDefaultPop3Port;
    const double whole = std::trunc(vb::Val(portText));
    if (whole == 0 || std::abs(whole) > 65535)
        return kDefaultPop3Port;
    return int(whole);
}

bool SubjectMatches(const QString& subject, const QString& keyword)
{
    const QString key = QString(keyword).remove(QLatin1String("\r\n"));
    if (key.isEmpty())
        return true;
    return vb::Trim(subject).toUpper().contains(vb::Trim(key).toUpper());
}

QString AppendStatusLine(const QString& box, const QString& status, int type)
{
    const char* prefix = type == 1 ? "< " : type == 2 ? "> " : type == 4 ? "# " : type == 8 ? "! " : "? ";
    QString s = box + QLatin1String(prefix) + status + QLatin1String("\r\n");
    if (s.size() > kStatusLimit)
        s = s.right(kStatusLimit);
    return s + QLatin1String("\r\n");
}

QString BuildWebReservationInsert(const WebReservation& row, QStringList* unreadableDates)
{
    QStringList columns { QStringLiteral("ID"), QStringLiteral("UserDefinedRef1") };
    QStringList values { QString::number(row.id), QStringLiteral("' '") };
    if (row.orderCreated) {
        columns << QStringLiteral("UserDefinedRef11");
        values << QStringLiteral("'Order Created'");
    }
    columns << QStringLiteral("UserDefinedRef3") << QStringLiteral("UserDefinedRef5")
            << QStringLiteral("DriverID") << QStringLiteral("UserDefinedRef6");
    // No driver yet: an empty text, not the editor's "-- Driver --", which a run reading the
    // column would take for a driver's name.
    values << QStringLiteral("' '") << QStringLiteral("'0'") << QStringLiteral("''")
           << QStringLiteral("'Y'");

    for (int k = 1; k <= row.mapped; ++k) {
        const QString column = row.columns.value(k);
        if (column.isEmpty() && !row.orderCreated)
            continue;
        // Only a column of the row may come from the settings file into the statement.
        if (!ReservationColumns().contains(column, Qt::CaseInsensitive))
            throw VbError(kErrorColumnRefused,
                QStringLiteral("The mapping names \"%1\", which is not a column of Reservations.")
                    .arg(column));
        QString value = row.values.value(k);
        if (column == QLatin1String("EventDate")) {
            bool unreadable = false;
            const QString text = Undoubled(value);
            value = NormalizeEmailDate(text, row.dateFormat, row.today, &unreadable);
            if (unreadable && unreadableDates)
                *unreadableDates << text;
        } else if (IsPickupTimeColumn(column)) {
            value = NormalizeEmailTime(value);
        } else if (column == QLatin1String("AccountID") && vb::Trim(value).isEmpty()) {
            value = QStringLiteral("N/A");
        }
        columns << column;
        values << SqlText(vb::Trim(Undoubled(value).remove(QLatin1Char('\r'))));
    }
    return QStringLiteral("INSERT INTO Reservations (%1) VALUES (%2)")
        .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

void SendWebReservationInsert(const QString& companyId, const QString& statement, const QString& what)
{
    const QString reply = ExecuteOnlineSQL(companyId, statement);
    if (LastOnlineStatus() != OnlineStatus::Done || reply != QLatin1String("OK||1"))
        throw VbError(kErrorReservationNotSaved,
            QStringLiteral("%1 was not saved: %2")
                .arg(what, LastOnlineError().isEmpty() ? reply : LastOnlineError()));
}

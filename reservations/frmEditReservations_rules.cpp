/*
 * Turns stored reservation values into the text that the editor's boxes and lists show, and builds
 * the queries that fetch bill-to and passenger addresses. The functions keep no state and touch no
 * window. The three totals share Sum and differ only in how they format its result.
 */
#include "frmEditReservations.h"
#include "modDateFunctions.h"
#include "money.h"
#include "sqltext.h"
#include "vbruntime.h"

using namespace vb;

// A stored date is month first: "3/7/2024 10:15:00" gives "03/07/2024" for MM/DD/YYYY and
// "07/03/2024" for any other format.
QString EditorEventDate(const QString& stored, const QString& appDateFormat)
{
    // A date column may come back with a time of day after a blank.
    const QStringList parts = stored.trimmed().section(u' ', 0, 0).split(u'/');
    // Text without exactly three parts, an empty one included, gives an empty result.
    if (parts.size() != 3)
        return {};
    const QString month = Right(u'0' + parts[0], 2);
    const QString day = Right(u'0' + parts[1], 2);
    const QString year = Right(u'0' + parts[2], 4);
    if (appDateFormat == QLatin1String("MM/DD/YYYY"))
        return month + u'/' + day + u'/' + year;
    return day + u'/' + month + u'/' + year;
}

// The number is read from the first 26 characters and the expiry from the last four. On false
// neither output is touched.
bool SplitEditorCardField(const QString& clear, QString& number, QString& expiry)
{
    if (Trim(clear).size() <= 4)
        return false;
    number = Trim(Left(clear, 26));
    expiry = Right(clear, 4);
    return true;
}

void EditorStandardTimeParts(const QString& stored, QString& box, QString& amPm)
{
    const QString shown = ConvertDBTimeToStandard(stored, true);
    amPm = Right(shown, 2);
    box = stored.size() >= 3 ? Left(shown, 5) : QString();
}

QStringList WaitListItems()
{
    QStringList items;
    // Counts in half hours: 3 gives "1.5", and the last entry is "24.0".
    for (int half = 0; half <= 48; ++half)
        items << Format(half / 2.0, u"0.0");
    return items;
}

QStringList StopListItems()
{
    QStringList items;
    for (int n = 0; n <= 10; ++n)
        items << QString::number(n);
    return items;
}

QStringList TollDistanceItems()
{
    QStringList items;
    for (int km = 0; km <= 300; km += 5)
        items << QString::number(km);
    return items;
}

namespace {

double Sum(const QStringList& texts)
{
    double total = 0;
    for (const QString& text : texts)
        total += Val(text);
    return total;
}

} // namespace

QString StopsTotalText(const QStringList& texts)
{
    return CStr(Sum(texts));
}

QString WaitTotalText(const QStringList& texts)
{
    return Format(Sum(texts), u"0.0");
}

QString TollDistTotalText(const QStringList& texts)
{
    return Format(Sum(texts), u"0");
}

QString TollTextAfterKey(const QString& text, int keyCode)
{
    QString upper = UCase(text);
    // The text is in upper case by now, so key code 88 takes the X out of "12x" and leaves "12".
    // Codes too large for a QChar are passed by.
    if (!IsNumeric(upper) && keyCode > 0 && keyCode < 0x10000)
        upper.remove(QChar(keyCode));
    return upper;
}

QString TollTextOnLeave(const QString& text)
{
    if (!IsNumeric(text))
        return text;
    return money::FormattedShort(Val(text));
}

QString BillToAccountSQL(const QString& accountId)
{
    return QStringLiteral("SELECT FirstName, LastName, Address, UserDefinedRef2, City, Province, "
                          "PostalCode, Telephone, Fax, Email FROM Accounts WHERE AccountID = ")
        + SqlText(accountId);
}

QString PassengerAddressByIdSQL(const QString& passengerId)
{
    return QStringLiteral("SELECT Company, Address, City FROM PassPickupLocation WHERE "
                          "PassengerID = ")
        + SqlText(passengerId);
}

// The name must be written exactly as the query joins it: last name, comma, one blank, first name.
QString PassengerAddressByNameSQL(const QString& displayName)
{
    return QStringLiteral("SELECT Company, Address, City FROM PassPickupLocation WHERE "
                          "LastName & ', ' & FirstName = ")
        + SqlText(displayName) + u';';
}

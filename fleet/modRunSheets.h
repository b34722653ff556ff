#pragma once
// What the run sheets, the reservation history and the meet-and-greet sign compute: the
// selection of reservations, the template of each mode, and the sign's preview text.
#include <QString>
#include <QStringList>

class SqliteDb;

// The filters of the run-sheet window.
struct RunSheetChoice {
    bool history = false;
    QString accountId; // history only
    QString driver; // run sheets: a driver's "First Last"
    bool allDrivers = false;
    QString driverPlaceholder; // message 148, what the editor stores for no driver
};

// The service's day number of a date text of the application format ("MM/DD/YYYY" or
// "DD/MM/YYYY"); 0 when the text does not make a day.
int RunSheetDaySerial(const QString& text, const QString& appDateFormat);

// Every column of the reservations the choice selects between two day numbers (both
// included), in the order the report prints them.
QString RunSheetSQL(const RunSheetChoice& choice, int fromSerial, int toSerial);

// Template file, label set and zoom of a mode.
struct RunSheetReport {
    QString templateName;
    QString labelSet;
    int zoom = 0;
};
RunSheetReport RunSheetReportOf(bool history, bool summary);

// The sign's reservation: the leading number of the list's text, 0 when there is none.
qint32 GreetSignReservationId(const QString& reservationText);
QString GreetSignSQL(qint32 id);
// The preview: the reservation as held, the customer and the four passengers (the three
// headings are messages 153, 232 and 256).
QString GreetSignPreviewText(const QString& reservationText, const QString& firstName,
    const QString& lastName, const QStringList& passengers, const QStringList& headings);
// The staged reservation of a sign held up for no passenger names the customer in its first
// passenger, as the preview shows it (the local report file only); false with *error.
bool StageSignCustomerName(SqliteDb& db, const QString& name, QString* error);

#pragma once
// E-mailed dates and times in the forms the reservation columns take: EventDate as
// month/day/year text, the pickup times and FinalDismiss as 24-hour "HH:MM".
#include <QDate>
#include <QString>

// A date text whose parts stand in the order of dateFormat ("MM DD YYYY", "DD MM YYYY" or
// "YYYY MM DD"), separated by blanks, "/", "\" or "-"; months as numbers or English names.
// A text that makes no real date gives 31 December of today's year; *unreadable tells so.
QString NormalizeEmailDate(
    const QString& text, const QString& dateFormat, const QDate& today, bool* unreadable = nullptr);
// The same with the DateFormat setting of the settings file and Today().
QString NormalizeEmailDate(const QString& text, bool* unreadable = nullptr);

// A time text ("10:30 PM", "10 30 pm", "9", "7.45", ...) as 24-hour "HH:MM"; "00:00" for
// an empty text. *unreadable tells when the result is no time of day (00:00 to 23:59) or
// the text was empty.
QString NormalizeEmailTime(const QString& text, bool* unreadable = nullptr);

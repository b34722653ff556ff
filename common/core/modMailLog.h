#pragma once
// The two mail logs of the program folder, written by every mail of the main program:
// SMTP.log, the technical log of each exchange, and UserSMTP.log, the user's summary of
// the e-invoices sent. Each write opens the file, appends and closes it again, so another
// program (or the log viewer) can read it at any time. Lines end in CR LF and are UTF-8;
// lines an older version wrote in Windows-1252 still read (platform/core textfile.h).
#include <QString>
#include <QStringList>

inline const QString kSmtpLog = QStringLiteral("SMTP.log");
inline const QString kUserSmtpLog = QStringLiteral("UserSMTP.log");
// The rule that opens each exchange of the e-invoice sender (61 hyphens).
inline const QString kMailLogRule = QString(61, QLatin1Char('-'));

// The current date and time as the lines begin with them (short date, blank, time).
QString MailLogStamp();
// Appends the lines as they stand; false when the file cannot be written.
bool AppendMailLog(const QString& fileName, const QStringList& lines);
// Appends each line after the current date and time.
bool AppendStampedMailLog(const QString& fileName, const QStringList& lines);

// A text file of the program folder read line by line (a line ends at CR LF, CR or LF),
// each line followed by CR LF, as the mail windows show a log or use the message
// template; "" when there is no such file.
QString ReadFileLinesCrLf(const QString& fileName);

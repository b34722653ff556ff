#include "modMailLog.h"

#include "modDateFunctions.h"
#include "programfolder.h"
#include "textfile.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

QString MailLogStamp()
{
    // The injectable clock, so that tests read fixed stamps.
    const QLocale locale;
    const QDateTime now = Now();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::LongFormat);
}

bool AppendMailLog(const QString& fileName, const QStringList& lines)
{
    QFile log(programfolder::Path(fileName));
    if (!log.open(QIODevice::Append))
        return false;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += textfile::Encode(line) + "\r\n";
    return log.write(bytes) == bytes.size();
}

bool AppendStampedMailLog(const QString& fileName, const QStringList& lines)
{
    const QString stamp = MailLogStamp();
    QStringList stamped;
    for (const QString& line : lines)
        stamped << stamp + line;
    return AppendMailLog(fileName, stamped);
}

QString ReadFileLinesCrLf(const QString& fileName)
{
    QFile file(programfolder::Path(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = textfile::Decode(file.readAll()).split(breaks);
    // The last line break ends a line; it does not start one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

/*
 * Appends stamped lines to a text file and parses them back from a byte offset. A caller takes the
 * size before a run and passes it to the reader afterwards. The file is the only state shared,
 * opened anew for each append or read.
 */
#include "webimportlog.h"

#include "modDateFunctions.h"
#include "programfolder.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kProblemMark = QStringLiteral("! ");

} // namespace

QString WebImportLogPath()
{
    return programfolder::Path(QStringLiteral("Inboxer.log"));
}

void AppendWebImportLog(const QStringList& lines, bool problem)
{
    QFile file(WebImportLogPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString stamp = Now().toString(QStringLiteral("[yyyy-MM-dd HH:mm] "));
    for (QString line : lines) {
        // One entry a line, whatever the message held.
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        file.write((stamp + (problem ? kProblemMark : QString()) + line + QLatin1Char('\n')).toUtf8());
    }
}

qint64 WebImportLogSize()
{
    // 0 while the file does not exist, so a first run is read from its start.
    return QFileInfo(WebImportLogPath()).size();
}

QStringList WebImportLogSince(qint64 offset, QStringList* problems)
{
    QFile file(WebImportLogPath());
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || offset < 0 || !file.seek(offset))
        return lines;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        // In "[2024-05-01 09:30] ! No date" stampEnd is 17, and the text from 19 on stays; only
        // then does the mark stand in front.
        const qsizetype stampEnd = line.indexOf(QLatin1String("] "));
        if (line.startsWith(QLatin1Char('[')) && stampEnd > 0)
            line = line.mid(stampEnd + 2);
        if (line.isEmpty())
            continue;
        if (line.startsWith(kProblemMark)) {
            line = line.mid(kProblemMark.size());
            if (problems)
                *problems << line;
        }
        // A problem goes into both lists, without its mark.
        lines << line;
    }
    return lines;
}

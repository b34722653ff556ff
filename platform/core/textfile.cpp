#include "textfile.h"

#include "ansi.h"

#include <QStringDecoder>

namespace textfile {

QByteArray Encode(QStringView text)
{
    return text.toUtf8();
}

QString Decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QString text;
    text.reserve(bytes.size());
    // Line by line: "\n" is one byte in both forms and never inside a UTF-8 sequence. A
    // Windows-1252 line that holds a letter beyond ASCII is almost never valid UTF-8.
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView line = end < 0 ? bytes : bytes.first(end + 1);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        text += utf8.hasError() ? ansi::Decode(line) : decoded;
        bytes = bytes.sliced(line.size());
    }
    return text;
}

} // namespace textfile

/*
 * Converts between UTF-16 text and single bytes by position, with one table for 0x80-0x9F that
 * serves both directions.
 */
#include "ansi.h"

namespace ansi {
namespace {

// 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QChar CharOf(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

unsigned char ByteOf(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    // The index found is the offset from 0x80: 0x20AC stands at index 0 and gives 0x80, 0x0178 at
    // index 31 gives 0x9F.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

QByteArray Encode(QStringView text)
{
    // One byte per UTF-16 unit, so a character held as a surrogate pair becomes two question
    // marks.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    for (QChar ch : text)
        *p++ = static_cast<char>(ByteOf(ch));
    return out;
}

QString Decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (char b : bytes)
        *p++ = CharOf(static_cast<unsigned char>(b));
    return out;
}

}  // namespace ansi

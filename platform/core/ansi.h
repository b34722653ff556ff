#pragma once
// Windows-1252, the one byte per character that the wire, the signature, the scrambler
// and the text files count in. Every byte 0-255 maps to one character and back; the five
// bytes that Windows-1252 leaves undefined map to the C1 controls of the same value.
#include <QByteArray>
#include <QString>

namespace ansi {

// The character of one byte.
QChar CharOf(unsigned char byte);
// The byte of one character; '?' for a character the code page lacks.
unsigned char ByteOf(QChar ch);

QByteArray Encode(QStringView text);
QString Decode(QByteArrayView bytes);

}  // namespace ansi

#pragma once
// The text files of the program folder that the office edits or the programs write (the mail
// template, the logs, SMSURL.txt, the cheque layout, the invoice comment). They are written
// in UTF-8, so whatever the office types is kept as typed. Programs of before wrote them in
// Windows-1252, and a log they appended to may now hold lines of both.
#include <QByteArray>
#include <QString>

namespace textfile {

QByteArray Encode(QStringView text);
// Each line as UTF-8 where it is valid UTF-8, else as Windows-1252; a leading byte-order mark
// (as editors of Windows write) is dropped.
QString Decode(QByteArrayView bytes);

} // namespace textfile

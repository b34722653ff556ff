#pragma once
// EmailMessage.htm, the body every e-invoice carries: a greeting, a free message, a
// separator and a signature whose first line is bold, as preformatted HTML. The editor
// writes it whole; the sender reads it line by line into the message.
#include <QString>
#include <array>

inline const QString kEmailMessageFile = QStringLiteral("EmailMessage.htm");
inline const QString kEmailMessageSeparator = QString(20, QLatin1Char('-'));

// The editor's boxes Text1 to Text9 (index 0 to 8); the message (Text2) holds its lines
// joined by CR LF.
using EmailMessageBoxes = std::array<QString, 9>;

// The file's text, every line ending in CR LF. A message that already ends in a line
// break gets no second one, so saving what was read gives the same file.
QString EmailMessageText(const EmailMessageBoxes& boxes);
// The boxes of a file's text; lines the file lacks leave their boxes empty.
EmailMessageBoxes ParseEmailMessage(const QString& text);

// The defaults: messages 65, 66 and 67, and the company's 'RG' settings of the signature.
EmailMessageBoxes DefaultEmailMessage();

bool EmailMessageExists();
// Reads or writes the program folder's file (UTF-8; a file of before, in Windows-1252,
// still reads).
EmailMessageBoxes ReadEmailMessage();
bool WriteEmailMessage(const EmailMessageBoxes& boxes);

/*
 * Keeps the cheque distances as lines of text whose position in the file is the only key to their
 * meaning. Reading and writing pass the texts through as they are; numbers are made of them only
 * for display or printing. ChequeLayoutInUse chooses between the saved file and the built-in
 * default.
 */
#include "modChequePrintLayout.h"

#include "modInvoicesStaging.h"
#include "programfolder.h"
#include "textfile.h"
#include "vbruntime.h"

#include <QFile>
#include <QSaveFile>

QString ChequeLayoutFilePath()
{
    return programfolder::Path(QStringLiteral("ChequeFormat.ini"));
}

ChequeLayout ReadChequeLayoutFile(const QString& path)
{
    ChequeLayout layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return layout;
    const QStringList lines = textfile::Decode(file.readAll()).split(u'\n');
    for (int i = 0; i < ChequeLayoutLines && i < lines.size(); ++i) {
        QString line = lines[i];
        // Splitting at the line feed leaves the carriage return of a CR LF ending on the text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        layout[i] = line;
    }
    return layout;
}

ChequeLayout DefaultChequeLayout()
{
    ChequeLayout layout;
    const std::pair<ChequeLayoutLine, const char*> lines[] = { { PayeeX, "1.2" }, { PayeeY, "1.3" },
        { WordsX, "0.5" }, { WordsY, "1.7" }, { AmountX, "6.9" }, { AmountY, "1.3" },
        { DateX, "6.6" }, { DateY, "0.7" }, { MemoX, "0.8" }, { MemoY, "2.9" }, { Copy1X, "0" },
        { Copy1Y, "0" } };
    // Copies 2 and 3 get no text, which ChequePage takes as not wanted.
    for (const auto& [line, inches] : lines)
        layout[line] = QString::fromLatin1(inches);
    return layout;
}

ChequeLayout ChequeLayoutInUse()
{
    const QString path = ChequeLayoutFilePath();
    // The default is never mixed into a file: lines missing from it stay empty.
    return QFile::exists(path) ? ReadChequeLayoutFile(path) : DefaultChequeLayout();
}

bool WriteChequeLayoutFile(const QString& path, const ChequeLayout& layout)
{
    QString text;
    for (const QString& line : layout)
        text += line + QStringLiteral("\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write needs no check here, because QSaveFile remembers it and commit then returns
    // false.
    file.write(textfile::Encode(text));
    return file.commit();
}

QString ChequeLayoutBoxText(const QString& line)
{
    return vb::CStrSingle(static_cast<float>(LeadingNumber(line)));
}

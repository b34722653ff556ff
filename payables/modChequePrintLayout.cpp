#include "modChequePrintLayout.h"

#include "ansi.h"
#include "modInvoicesStaging.h"
#include "programfolder.h"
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
    const QStringList lines = ansi::Decode(file.readAll()).split(u'\n');
    for (int i = 0; i < ChequeLayoutLines && i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        layout[i] = line;
    }
    return layout;
}

bool WriteChequeLayoutFile(const QString& path, const ChequeLayout& layout)
{
    QString text;
    for (const QString& line : layout)
        text += line + QStringLiteral("\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ansi::Encode(text));
    return file.commit();
}

QString ChequeLayoutBoxText(const QString& line)
{
    return vb::CStrSingle(static_cast<float>(LeadingNumber(line)));
}

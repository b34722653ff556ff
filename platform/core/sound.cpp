#include "sound.h"

#include "launcher.h"

#include <QFileInfo>
#include <QStandardPaths>

bool PlaySoundFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (player.isEmpty())
        return false;
    // Without a device aplay ends with an error of its own; nobody waits for it.
    return launcher::Start(player, { QStringLiteral("-q"), QStringLiteral("--"), path });
}

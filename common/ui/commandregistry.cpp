#include "commandregistry.h"

#include "msgbox.h"

#include <QHash>

namespace {

QHash<QString, Command>& Commands()
{
    static QHash<QString, Command> commands;
    return commands;
}

} // namespace

void RegisterCommand(const QString& name, Command command)
{
    Commands().insert(name, std::move(command));
}

bool HasCommand(const QString& name)
{
    return Commands().contains(name);
}

QVariant RunCommand(const QString& name, const QVariantList& arguments)
{
    const auto it = Commands().constFind(name);
    if (it == Commands().cend() || !*it) {
        MsgBox(QStringLiteral("%1 is not available.").arg(name), vbOKOnly | vbInformation);
        return {};
    }
    // A copy, so that a command may register or replace commands while it runs.
    const Command command = *it;
    return command(arguments);
}

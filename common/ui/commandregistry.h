#pragma once
// Procedures of later folders called by name, so that an earlier folder need not link them.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

using Command = std::function<QVariant(const QVariantList& arguments)>;

void RegisterCommand(const QString& name, Command command);
bool HasCommand(const QString& name);
// The command's result; an unregistered name says it is not available and gives an
// invalid QVariant.
QVariant RunCommand(const QString& name, const QVariantList& arguments = {});

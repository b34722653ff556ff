#include "keyedsave.h"

#include "directwrite.h"
#include "globals.h"
#include "modTQOnline.h"
#include "sqltext.h"

KeyedSave InsertNewRow(const QString& insert, const QString& table, const QString& where)
{
    const int changed
        = ExecuteOnlineSQLCount(gstrCompanyID, SqlInsertIfMissing(insert, table, where));
    return changed < 0 ? KeyedSave::Failed : changed == 0 ? KeyedSave::Taken : KeyedSave::Saved;
}

KeyedSave SaveKeyedRow(bool stored, const QString& update, const QString& insert,
    const QString& table, const QString& where)
{
    if (!stored)
        return InsertNewRow(insert, table, where);
    return ExecuteOnlineSQLCount(gstrCompanyID, update) < 0 ? KeyedSave::Failed : KeyedSave::Saved;
}

QString TakenElsewhereText(const QString& what, const QString& key, const QString& next)
{
    return QStringLiteral("%1 \"%2\" was not saved: another station stored one under \"%2\" a "
                          "moment ago, and that one is kept as stored there. What you typed is "
                          "still here. %3")
        .arg(what, key, next);
}

QString SaveOverNextText()
{
    return QStringLiteral("OK again saves it over that one.");
}

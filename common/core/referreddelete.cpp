#include "referreddelete.h"

#include "modMessages.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "recordversion.h"
#include "writeunit.h"

int DeleteUnreferred(const QString& table, const QString& key, qint64 version,
    const Referrers& referrers, const QString& deleteSql, QString* error)
{
    WriteUnit unit;
    guardVersion(unit, table, key, version, QStringLiteral("record as read"));
    for (const auto& [referrer, where] : referrers)
        guardNone(unit, referrer, where);
    unit.add(deleteSql);
    switch (unit.commitOrAsk()) {
    case WriteUnit::Outcome::Done:
        return 1;
    case WriteUnit::Outcome::GuardFailed:
        return 0;
    case WriteUnit::Outcome::NoAnswer:
        if (error)
            *error = OnlineFailureMessage(QStringLiteral("It may or may not be deleted."));
        return -1;
    default:
        if (error)
            *error = unit.error();
        return -1;
    }
}

QString CountedRows(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

bool SetStatusByKey(const QString& updateSql, QString* error)
{
    WriteUnit unit;
    unit.add(updateSql);
    if (unit.commitOrAsk() == WriteUnit::Outcome::Done)
        return true;
    if (error)
        *error = unit.error();
    return false;
}

bool DeleteOrOfferInactive(const QString& what, const ReferredDeleteSteps& steps)
{
    const QString title = MessageText(27);
    // A second round only after a reference was added between the read and the delete.
    for (int round = 0; round < 2; ++round) {
        const std::optional<QString> refs = steps.read();
        if (!refs) {
            MsgBox(OnlineFailureMessage(QStringLiteral("%1 was not deleted.").arg(what)),
                vbOKOnly | vbExclamation, title);
            return false;
        }
        QString error;
        if (!refs->isEmpty()) {
            if (MsgBox(QStringLiteral("%1 cannot be deleted, as other records refer to it: "
                                      "%2.\n\nSet it inactive instead?")
                           .arg(what, *refs),
                    vbYesNo | vbExclamation, title)
                != vbYes)
                return false;
            if (steps.setInactive(&error))
                return true;
            MsgBox(QStringLiteral("%1 was not set inactive: %2").arg(what, error),
                vbOKOnly | vbExclamation, title);
            return false;
        }
        if (round == 0 && MsgBox(MessageText(26), vbOKCancel | vbQuestion, title) != vbOK)
            return false;
        const int deleted = steps.remove(&error);
        if (deleted < 0)
            MsgBox(QStringLiteral("%1 was not deleted: %2").arg(what, error),
                vbOKOnly | vbExclamation, title);
        if (deleted != 0)
            return deleted > 0;
    }
    return false;
}

#include "keyedsave.h"

#include "globals.h"
#include "modTQOnline.h"
#include "recordversion.h"
#include "sqltext.h"
#include "writeunit.h"

namespace {

// A save of one statement without a version: its changed rows, or why none are known.
KeyedSave SendKeyedStatement(const QString& sql, bool insert)
{
    WriteUnit unit;
    unit.add(sql);
    switch (unit.commitOrAsk()) {
    case WriteUnit::Outcome::Done:
        return insert && unit.rows(1) == 0 ? KeyedSave::Taken : KeyedSave::Saved;
    case WriteUnit::Outcome::NoAnswer:
        return KeyedSave::NotKnown;
    default:
        return KeyedSave::Failed;
    }
}

} // namespace

KeyedSave InsertNewRow(const QString& insert, const QString& table, const QString& where)
{
    return SendKeyedStatement(SqlInsertIfMissing(insert, table, where), true);
}

std::optional<bool> SettleUnansweredSave(KeyedVersion& version)
{
    if (!version.unanswered)
        return false;
    switch (version.unanswered->ask()) {
    case WriteUnit::Outcome::Done: {
        const bool applied
            = version.unansweredWrite == 0 || version.unanswered->rows(version.unansweredWrite) > 0;
        if (applied)
            version.loaded = ReadRecordVersion(version.unanswered->value(version.unansweredBack));
        version.unanswered.reset();
        return applied;
    }
    case WriteUnit::Outcome::NoAnswer:
        return std::nullopt;
    default: // held by none, or it had met a changed count or a refusal: nothing written
        version.unanswered.reset();
        return false;
    }
}

KeyedSave SaveKeyedRow(bool stored, const QString& update, const QString& insert,
    const QString& table, const QString& where, KeyedVersion* version)
{
    if (!version) {
        if (!stored)
            return InsertNewRow(insert, table, where);
        return SendKeyedStatement(update, false);
    }
    if (!SettleUnansweredSave(*version).has_value())
        return KeyedSave::Failed;
    WriteUnit unit;
    // A record loaded without a count is only inserted where none is, as without a version.
    if (version->loaded > 0)
        guardVersion(unit, version->table, version->key, version->loaded,
            QStringLiteral("%1 as loaded").arg(version->key));
    const int write = unit.add(stored ? update : SqlInsertIfMissing(insert, table, where));
    const int back = readVersionBack(unit, version->table, version->key);
    switch (unit.commit()) {
    case WriteUnit::Outcome::Done:
        if (!stored && unit.rows(write) == 0)
            return KeyedSave::Taken;
        version->loaded = ReadRecordVersion(unit.value(back));
        return KeyedSave::Saved;
    case WriteUnit::Outcome::GuardFailed:
        return KeyedSave::Changed;
    case WriteUnit::Outcome::NoAnswer:
        version->unanswered = unit;
        version->unansweredBack = back;
        version->unansweredWrite = write;
        return KeyedSave::NotKnown;
    default:
        return KeyedSave::Failed;
    }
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

QString KeyedSaveFailureText(const QString& what, const KeyedVersion* version, KeyedSave outcome)
{
    // The reason is a sentence of its own: its full stop is not doubled.
    QString reason = OnlineFailureReason().trimmed();
    while (reason.endsWith(u'.'))
        reason.chop(1);
    QString subject = what;
    if (!subject.isEmpty())
        subject[0] = subject[0].toLower();
    if (version && version->unanswered)
        return QStringLiteral("It is not known whether %1 was saved: no answer came from the data "
                              "service (%2). The next OK first asks the data service whether it "
                              "was, so nothing is written twice.")
            .arg(subject, reason);
    if (outcome == KeyedSave::NotKnown)
        return QStringLiteral("It is not known whether %1 was saved: no answer came from the data "
                              "service (%2). Look for it once the data service answers, before "
                              "saving it again.")
            .arg(subject, reason);
    return QStringLiteral("%1 was not saved: %2.").arg(what, reason);
}

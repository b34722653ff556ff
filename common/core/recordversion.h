#pragma once
// A record's change count. The company's triggers raise it on every write of the record
// (by any writer, stations of an older program too) and negate it when the record is
// deleted, so a number used again goes on counting. A window reads the count with the
// record; its save or delete is guarded by it, so nothing is written over a change made
// on another station since, and the clerk is told what changed.
//
//     table: "SELECT ..., " + RecordVersionSql("VendorMaster", RecordKey(id)) + " FROM ..."
//     WriteUnit unit;
//     guardVersion(unit, "VendorMaster", RecordKey(id), loaded, "vendor as opened");
//     unit.guard("UPDATE VendorMaster SET ... WHERE VendorID = ...");
//     const int back = readVersionBack(unit, "VendorMaster", RecordKey(id));
#include "queryresult.h"
#include "writeunit.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The key of a record as the triggers write it: the text of its key columns, joined by "|".
QString RecordKey(qint64 number);
QString RecordKey(const QString& text);
QString RecordKey(const QString& first, qint64 second);
QString RecordKey(const QString& first, const QString& second);

// A column of a SELECT: the record's count, Null when it has none (never stored or deleted
// before the count was kept).
QString RecordVersionSql(const QString& table, const QString& key);
// The same for every row of a list whose key is one text column (keyColumn, qualified as
// the list's FROM names it).
QString RecordVersionOfSql(const QString& table, const QString& keyColumn);
// The same read in one join for a whole list, not looked up row by row: the column (after the
// list's other columns) and the join (after the list's FROM and its tables, before WHERE).
QString RecordVersionJoinedSql();
QString RecordVersionJoinSql(const QString& table, const QString& keyColumn);
// The statement without that join, for a count of the list's rows that needs no counts.
QString WithoutRecordVersionJoin(const QString& sql);
// A count as a cell of RecordVersionSql read it: 0 for Null or a deleted record.
qint64 ReadRecordVersion(const QString& cell);

// The guard that the record is stored with the count loaded; loaded 0 (a record not yet
// stored): that no record of the key is stored. Its number in the unit.
int guardVersion(WriteUnit& unit, const QString& table, const QString& key, qint64 loaded,
    const QString& why = {});
// The guard that no row of table meets where (an SQL condition): a record deleted only
// while nothing refers to it, however many rows would.
int guardNone(WriteUnit& unit, const QString& table, const QString& where, const QString& why = {});
// A last statement that reads the count back as the unit left it: unit.value(k) after Done.
int readVersionBack(WriteUnit& unit, const QString& table, const QString& key);

// What another station changed, between the cells as loaded and as stored now, each named
// by its caption: "Toll 3.00 (now 12.00), Notes". Empty when they are alike.
QString ChangedFields(
    const QStringList& captions, const QStringList& loaded, const QStringList& stored);

// The message of a save that lost: what was saved over what this window loaded, that
// nothing was written and what was typed is kept, and the question whether to load the
// stored record (Yes) or keep the typed one (No). gone: the record was deleted meanwhile
// (no question: an OK).
QString LostSaveQuestion(const QString& what, const QString& changes, bool gone);

// A save that lost to another station, as its module tells it to the window.
struct LostSave {
    QString text; // LostSaveQuestion's
    bool gone = false; // deleted meanwhile: nothing to load
    // The count stored now (0: gone or not read): with No, the window takes it as loaded,
    // so its next save writes what was typed over the stored record, knowingly.
    qint64 version = 0;
};
// The record read again after its save lost (stored: its cells in the captions' order, an
// empty list when it is gone, nothing when the read was not answered; storedVersion its
// count), told against the cells as loaded.
LostSave LostSaveOf(const QString& what, const QStringList& captions, const QStringList& loaded,
    const std::optional<QStringList>& stored, qint64 storedVersion);
// The same of the row just read again (the client's last request): cells picks what the
// editor compares of it, its count in versionColumn; not answered, what changed is not known.
LostSave LostSaveOfRow(const QString& what, const QStringList& captions, const QStringList& loaded,
    const QueryResult& row, const std::function<QStringList(const QueryResult&)>& cells,
    int versionColumn);

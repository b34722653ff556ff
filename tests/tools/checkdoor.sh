#!/usr/bin/env bash
# tools/check-door on a small tree: refused for a window that sends a write (by its name, and
# by its class), a module writing past the unit, a unit the table does not name, a table row
# without its version; passed once the writes are in the module and the table names them.
set -euo pipefail
check=${1:?usage: checkdoor.sh <tools/check-door>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/things" "$work/tools"
table() {
  printf '%s\n' "## Writes of several statements" "" \
    "| action | folder | unit's statements | guard | version | test |" \
    "| --- | --- | --- | --- | --- | --- |" "$@" "" "## Traps" >"$work/docs/ARCHITECTURE.md"
}
table "| thing saved (\`SaveThing\`) | things | update | none | \`Things.ChangeCount\` | tst_things |"
cat >"$work/things/modThings.cpp" <<'CPP'
#include "writeunit.h"

bool SaveThing(int id)
{
    WriteUnit unit;
    unit.add(QStringLiteral("UPDATE Things SET Name = 'x' WHERE ID = ") + QString::number(id));
    return unit.commit() == WriteUnit::Outcome::Done;
}
CPP
cat >"$work/things/frmThings.cpp" <<'CPP'
#include "frmThings.h"

// A comment may say DELETE FROM Things; only code counts.
void frmThings::cmdSave_Click()
{
    SaveThing(txtID->text().toInt());
}
CPP
cat >"$work/things/thingbox.h" <<'CPP'
#pragma once
#include <QDialog>

class ThingBox : public QDialog {
    Q_OBJECT
};
CPP
printf '%s\n' '#pragma once' '#include "thingbox.h"' 'class ThingPane : public ThingBox {' '};' >"$work/things/thingpane.h"
cat >"$work/things/thingbox.cpp" <<'CPP'
#include "thingbox.h"

QString ThingText() { return QStringLiteral("Update the thing, then set it"); }
CPP
refused() { # refused <what> <expected text>
  if out=$("$check" "$work" 2>&1); then
    echo "FAIL: passed with $1: $out"
    exit 1
  fi
  grep -qF "$2" <<<"$out" || { echo "FAIL: $1 is not named ($2): $out"; exit 1; }
}
"$check" "$work" >/dev/null || { echo "FAIL: a clean tree was refused: $("$check" "$work" 2>&1)"; exit 1; }

cp "$work/things/frmThings.cpp" "$work/saved"
cat >>"$work/things/frmThings.cpp" <<'CPP'
void frmThings::cmdDelete_Click()
{
    WriteOnline(QStringLiteral("DELETE FROM Things WHERE ID = 1"));
}
CPP
refused "a frm window that sends a write" "things/frmThings.cpp: a window file builds or sends a write (a direct write call; write text \"DELETE FROM Things WHERE ID = 1\")"
cp "$work/saved" "$work/things/frmThings.cpp"

# A window by its class, through a class of the project's own.
printf '%s\n' '#include "thingpane.h"' 'void Rename(WriteUnit& u) { u.add("update Things set Name = 1"); }' >"$work/things/thingpane.cpp"
refused "a window known by its class" "things/thingpane.cpp: a window file builds or sends a write (a WriteUnit; write text \"update Things set Name = 1\")"
rm "$work/things/thingpane.cpp"

cat >>"$work/things/modThings.cpp" <<'CPP'

void DropThing(int id)
{
    ExecuteOnlineSQL(gstrCompanyID, QStringLiteral("DELETE FROM Things"));
}
CPP
refused "a module writing past the unit" "things/modThings.cpp: writes past the write unit"
sed -i 's/    ExecuteOnlineSQL(gstrCompanyID, QStringLiteral("DELETE FROM Things"));/    WriteUnit::sendOne(QStringLiteral("DELETE FROM Things"));/' "$work/things/modThings.cpp"
refused "a unit the table does not name" "DropThing builds a unit but is not named (\`DropThing\`)"
table "| thing saved (\`SaveThing\`) | things | update | none | \`Things.ChangeCount\` | tst_things |" \
  "| thing dropped (\`DropThing\`) | things | delete | none |  | tst_things |"
refused "a row without its version" "has no version"
table "| thing saved (\`SaveThing\`) | things | update | none | \`Things.ChangeCount\` | tst_things |" \
  "| thing dropped (\`DropThing\`) | things | delete | none | - | tst_things |"
"$check" "$work" >/dev/null || { echo "FAIL: the mended tree was refused: $("$check" "$work" 2>&1)"; exit 1; }

# A file left to its owner passes by name, until it no longer writes.
printf '%s\n' "things/frmThings.cpp someone" >"$work/tools/check-door.known"
refused "a known file that no longer writes" "things/frmThings.cpp: listed as left to someone, but it no longer writes"
echo 'void frmThings::cmdDrop_Click() { WriteOnline("DELETE FROM Things"); }' >>"$work/things/frmThings.cpp"
"$check" "$work" >/dev/null || { echo "FAIL: a known file was refused: $("$check" "$work" 2>&1)"; exit 1; }
# A module that sends a write through a read call: as text there, made in a variable, or
# by a function of the file.
cp "$work/things/modThings.cpp" "$work/saved"
cat >>"$work/things/modThings.cpp" <<'CPP'

void ClearThings()
{
    GetOnlineRecords(gstrCompanyID, QStringLiteral("DELETE FROM Things"), gastrQueryResult);
}
CPP
refused "a write sent as a read" "things/modThings.cpp:16: ClearThings sends a write through a read call (write text \"DELETE FROM Things\")"
cp "$work/saved" "$work/things/modThings.cpp"
cat >>"$work/things/modThings.cpp" <<'CPP'

QString RenameSQL(int id) { return QStringLiteral("UPDATE Things SET Name = 'y' WHERE ID = %1").arg(id); }

QString RenameThing(int id)
{
    const QString sql = QStringLiteral("UPDATE Things SET Name = 'x' WHERE ID = ") + QString::number(id);
    const QStringList first = GetOnlineValue(sql);
    return GetOnlineValue(RenameSQL(id)).value(0) + first.value(0);
}
CPP
refused "a write read through a variable" "RenameThing sends a write through a read call (write text \"UPDATE Things SET Name = 'x' WHERE ID = \")"
sed -i 's/    const QStringList first = GetOnlineValue(sql);/    const QStringList first;/' "$work/things/modThings.cpp"
refused "a write read through a function of the file" "RenameThing sends a write through a read call (write text \"UPDATE Things SET Name = 'y' WHERE ID = %1\")"
cp "$work/saved" "$work/things/modThings.cpp"
"$check" "$work" >/dev/null || { echo "FAIL: reads were refused: $("$check" "$work" 2>&1)"; exit 1; }

# A helper that takes statement text and sends it: whole, joined, through a variable or a
# loop; a value quoted into a statement of the module's own is no statement text.
for body in 'unit.add(sql);' 'unit.guard(sql + QStringLiteral(" AND ID > 0"), 1);' \
  'const QString text = sql; unit.add(text);' 'for (const QString& s : QStringList { sql }) unit.add(s);' \
  'WriteUnit::sendOne(sql);'; do
  printf '%s\n' '#include "writeunit.h"' 'bool RunThing(const QString& sql)' '{' '    WriteUnit unit;' \
    "    $body" '    return unit.commit() == WriteUnit::Outcome::Done;' '}' >"$work/things/modRun.cpp"
  table "| thing saved (\`SaveThing\`) | things | update | none | \`Things.ChangeCount\` | tst_things |" \
    "| thing run (\`RunThing\`) | things | any | none | - | tst_things |" "| thing dropped (\`DropThing\`) | things | delete | none | - | tst_things |"
  refused "a helper that sends statement text ($body)" "things/modRun.cpp:3: RunThing takes statement text (sql) and sends it"
done
printf '%s\n' '#include "writeunit.h"' 'bool RunThing(const QString& name)' '{' '    WriteUnit unit;' \
  '    unit.add(QStringLiteral("UPDATE Things SET Name = %1").arg(SqlText(name)));' \
  '    return unit.commit() == WriteUnit::Outcome::Done;' '}' >"$work/things/modRun.cpp"
"$check" "$work" >/dev/null || { echo "FAIL: a value quoted into a statement was refused: $("$check" "$work" 2>&1)"; exit 1; }
rm "$work/things/modRun.cpp"
table "| thing saved (\`SaveThing\`) | things | update | none | \`Things.ChangeCount\` | tst_things |" "| thing dropped (\`DropThing\`) | things | delete | none | - | tst_things |"

# An UPDATE or DELETE of a versioned table (the list parsed from versionedtables.cpp) is
# written through the seen-row calls, or by a function whose row names a justified guard.
mkdir -p "$work/common/core"
printf '%s\n' '#include "versionedtables.h"' 'const char* const kVersionedTableList = R"(' \
  '# a note' 'Things: ID' 'Pairs: A, B' ')";' >"$work/common/core/versionedtables.cpp"
refused "an UPDATE of a versioned table without its seen row" "SaveThing writes an UPDATE or DELETE of Things, a versioned table, in its own text"
table "| thing saved (\`SaveThing\`) | things | update | the row as loaded; justified for Pairs: another table | \`Things.ChangeCount\` | tst_things |" "| thing dropped (\`DropThing\`) | things | delete | none; justified for Things: every thing, on purpose | - | tst_things |"
refused "a justification of another table" "SaveThing writes an UPDATE or DELETE of Things"
table "| thing saved (\`SaveThing\`) | things | update | the row as loaded; justified for Pairs, \`Things\`: the count the editor loaded | \`Things.ChangeCount\` | tst_things |" "| thing dropped (\`DropThing\`) | things | delete | none; justified for Things: every thing, on purpose | - | tst_things |"
"$check" "$work" >/dev/null || { echo "FAIL: a justified guard was refused: $("$check" "$work" 2>&1)"; exit 1; }
table "| thing saved (\`SaveThing\`) | things | update | the row as listed | \`Things.ChangeCount\` | tst_things |" "| thing dropped (\`DropThing\`) | things | delete | none; justified for Things: every thing, on purpose | - | tst_things |"
sed -i 's/    unit.add(QStringLiteral("UPDATE Things SET Name = .x. WHERE ID = ") + QString::number(id));/    unit.updateSeen(row, QStringLiteral("Name = '"'"'x'"'"'"));/' "$work/things/modThings.cpp"
"$check" "$work" >/dev/null || { echo "FAIL: a write through updateSeen was refused: $("$check" "$work" 2>&1)"; exit 1; }
echo 'void StageThings(SqliteDb& db) { db.exec("DELETE FROM Things"); }' >>"$work/things/modThings.cpp"
"$check" "$work" >/dev/null || { echo "FAIL: a local file's statement was taken for the company's: $("$check" "$work" 2>&1)"; exit 1; }
echo 'void DropPair(WriteUnit& u) { u.add("DELETE FROM [Pairs] WHERE A = 1"); }' >>"$work/things/modThings.cpp"
refused "a DELETE of a versioned table" "DropPair writes an UPDATE or DELETE of Pairs"
echo "PASS"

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
echo "PASS"

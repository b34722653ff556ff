#!/usr/bin/env bash
# tools/check-symbols on two small static libraries: refused when both define one function,
# passed when the second keeps its own in an anonymous namespace.
set -euo pipefail
check=${1:?usage: checksymbols.sh <tools/check-symbols>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
library() {
  mkdir -p "$work/$1"
  printf '%s\n' "$2" >"$work/$1/$1.cpp"
  c++ -c -o "$work/$1/$1.o" "$work/$1/$1.cpp"
  ar rcs "$work/$1/lib$1.a" "$work/$1/$1.o"
}
library invoicing 'int AccountSql(int n) { return n + 1; } int Inline(); inline int Shared() { return 3; } int Use() { return Shared(); }'
library receivables 'int AccountSql(int n) { return n + 2; } inline int Shared() { return 3; } int Other() { return Shared(); }'
if out=$("$check" "$work" 2>&1); then
  echo "FAIL: a symbol defined in two libraries passed: $out"
  exit 1
fi
grep -q "AccountSql(int)" <<<"$out" || { echo "FAIL: the clash is not named: $out"; exit 1; }
grep -q "Shared" <<<"$out" && { echo "FAIL: an inline function was taken for a clash: $out"; exit 1; }
rm -rf "$work/receivables"
library receivables 'namespace { int AccountSql(int n) { return n + 2; } } int Other() { return AccountSql(1); }'
"$check" "$work" >/dev/null || { echo "FAIL: file-local functions were taken for a clash"; exit 1; }
echo "PASS"

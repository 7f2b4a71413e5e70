#!/usr/bin/env bash
# quellor-cli.exe rename under Wine on the rename fixture: every name
# lowercased but the held and the colliding ones, the references carried, as
# the oracle (run from the Linux side, which tells case apart) says; and the
# redirect rules written as natively.
# Usage: wine_rename.sh QUELLOR-CLI.EXE WINE-EXEC
set -u
exe=$1
wine_exec=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fixture.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }
win() { local path=$1; echo "Z:${path//\//\\}"; }

make_site "$dir/site"
"$wine_exec" "$exe" rename -r --redirects=nginx "$(win "$dir/site")" >"$dir/rules" 2>"$dir/err"
status=$?
[ "$status" = 1 ] || fail "exit status $status (the held and the twins make it 1): $(cat "$dir/err")"
(cd "$dir/site" && find . ! -name '*.quellor-*.tmp' | LC_ALL=C sort) >"$dir/names"
renamed_names | LC_ALL=C sort | cmp -s - "$dir/names" ||
  fail "names: $(renamed_names | LC_ALL=C sort | diff - "$dir/names") $(cat "$dir/err")"
python3 "$here/links_oracle.py" --marked "$dir/site" >"$dir/oracle" ||
  fail "references: $(grep -v ': exact$' "$dir/oracle")"
grep -q 'Pics.Pic2.GIF: held, not renamed: a script in' "$dir/err" || fail "hold not reported: $(cat "$dir/err")"
grep -q 'twins.a.htm: not renamed: A.htm, a.htm would share this name' "$dir/err" ||
  fail "collision not reported: $(cat "$dir/err")"
tr -d '\r' <"$dir/rules" | grep -qx 'location = "/Images/Logo.GIF" { return 301 /images/logo.gif$is_args$args; }' ||
  fail "rules: $(cat "$dir/rules")"

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

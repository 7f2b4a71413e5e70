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
grep -q 'Pics: held, not renamed: a script in' "$dir/err" || fail "hold not reported: $(cat "$dir/err")"
grep -q 'twins.a.htm: not renamed: A.htm, a.htm would share this name' "$dir/err" ||
  fail "collision not reported: $(cat "$dir/err")"
tr -d '\r' <"$dir/rules" | grep -qx 'location = "/Images/Logo.GIF" { return 301 /images/logo.gif$is_args$args; }' ||
  fail "rules: $(cat "$dir/rules")"

# Hidden and read-only files are left as they are, as the conversion leaves them.
if command -v setfattr >/dev/null; then
  mkdir "$dir/kept"
  printf 'x' >"$dir/kept/Hidden.HTM"
  printf 'x' >"$dir/kept/ReadOnly.HTM"
  printf 'x' >"$dir/kept/Plain.HTM"
  setfattr -n user.DOSATTRIB -v 0x307832 "$dir/kept/Hidden.HTM"  # the text 0x2
  chmod 444 "$dir/kept/ReadOnly.HTM"
  "$wine_exec" "$exe" rename "$(win "$dir/kept")" >/dev/null 2>"$dir/err"
  [ "$(cd "$dir/kept" && LC_ALL=C ls | tr '\n' ' ')" = "Hidden.HTM ReadOnly.HTM plain.htm " ] ||
    fail "protected files: $(ls "$dir/kept") $(cat "$dir/err")"
  grep -q 'Hidden.HTM: left as it is: read-only, hidden or system' "$dir/err" ||
    fail "hidden file not reported: $(cat "$dir/err")"
fi

# A Unix link among the files: Wine opens it as what it leads to, so a rename
# through its handle would move its target. It keeps its name, and so does
# its target, since its text cannot be changed from here.
mkdir "$dir/linked"
printf '<img src="Logo2.GIF"> <img src="Logo.GIF">\n' >"$dir/linked/Index.HTM"
printf 'GIF89a' >"$dir/linked/Logo.GIF"
ln -s Logo.GIF "$dir/linked/Logo2.GIF"
"$wine_exec" "$exe" rename "$(win "$dir/linked")" >/dev/null 2>"$dir/err"
[ -f "$dir/linked/Logo.GIF" ] && [ ! -L "$dir/linked/Logo.GIF" ] && [ "$(readlink "$dir/linked/Logo2.GIF")" = Logo.GIF ] ||
  fail "a link and its target: $(ls -l "$dir/linked") $(cat "$dir/err")"
grep -q 'Logo2.GIF: held, not renamed: a link that this system opens as what it leads to' "$dir/err" ||
  fail "the link's hold not reported: $(cat "$dir/err")"
python3 "$here/links_oracle.py" --marked "$dir/linked" >"$dir/oracle" ||
  fail "references next to a link: $(grep -v ': exact$' "$dir/oracle")"

# An entry a killed run left between the two steps of its case-only rename
# takes the name it was going to (no process of Wine has that id).
mkdir "$dir/halfway"
printf 'page' >"$dir/halfway/.index.htm.quellor-999999-0.renaming"
"$wine_exec" "$exe" rename "$(win "$dir/halfway")" >/dev/null 2>"$dir/err"
[ "$(cat "$dir/halfway/index.htm" 2>/dev/null)" = page ] ||
  fail "the halfway entry: $(ls -a "$dir/halfway") $(cat "$dir/err")"

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

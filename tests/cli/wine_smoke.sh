#!/usr/bin/env bash
# quellor-cli.exe under Wine: the filter keeps every byte, files convert in place,
# and a folder tree with a cycle of links is walked once. The tree is made from
# the Linux side, since Wine cannot make symbolic links itself.
set -u
exe=$1
wine_exec=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }
win() { local path=$1; echo "Z:${path//\//\\}"; }
run() { "$wine_exec" "$exe" "$@"; }

# The filter: NUL, lone CR and LF, bytes above 0x7F pass through untouched.
printf 'a\r\nhref="AB.HTM"\r\xC0\xFF\0 src="C.GIF"\n\r' >"$dir/in"
printf 'a\r\nhref="ab.htm"\r\xC0\xFF\0 src="C.GIF"\n\r' >"$dir/expected"
run <"$dir/in" >"$dir/out" 2>"$dir/err" || fail "filter exit status $?"
cmp -s "$dir/out" "$dir/expected" || fail "filter output: $(od -c "$dir/out")"
[ ! -s "$dir/err" ] || fail "filter wrote to standard error: $(cat "$dir/err")"

# In place, with an unchanged and a missing file.
mkdir "$dir/files"
printf 'addItem("A","B.HTM","C")' >"$dir/files/a.js"
printf 'nothing here' >"$dir/files/b.htm"
run "$(win "$dir/files/a.js")" "$(win "$dir/files/b.htm")" "$(win "$dir/files/none.htm")" \
  >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" = 1 ] || fail "in-place exit status $status, expected 1"
[ "$(cat "$dir/files/a.js")" = 'addItem("A","b.htm","C")' ] || fail "a.js holds $(cat "$dir/files/a.js")"
[ ! -e "$dir/files/none.htm" ] || fail "a missing file was created"
grep -q 'none.htm: no such file or folder' "$dir/err" || fail "no read error reported: $(cat "$dir/err")"
tr -d '\r' <"$dir/err" | grep -qx '1 converted, 1 unchanged, 1 failed' || fail "summary: $(cat "$dir/err")"

# Backups: made beside the file, and never replaced.
printf 'href="X.HTM"' >"$dir/files/c.htm"
run --backup "$(win "$dir/files/c.htm")" >/dev/null 2>"$dir/err" || fail "backup run: $(cat "$dir/err")"
[ "$(cat "$dir/files/c.htm")" = 'href="x.htm"' ] || fail "c.htm holds $(cat "$dir/files/c.htm")"
[ "$(cat "$dir/files/c.htm.orig")" = 'href="X.HTM"' ] || fail "backup holds $(cat "$dir/files/c.htm.orig" 2>&1)"
printf 'href="Y.HTM"' >"$dir/files/c.htm"
run --backup "$(win "$dir/files/c.htm")" >/dev/null 2>"$dir/err"
[ $? = 1 ] || fail "an existing backup did not fail the file"
[ "$(cat "$dir/files/c.htm.orig")" = 'href="X.HTM"' ] || fail "an existing backup was replaced"
[ "$(cat "$dir/files/c.htm")" = 'href="Y.HTM"' ] || fail "a file with a taken backup name was converted"
run --version | tr -d '\r' | grep -qx 'quellor-cli [0-9.]*' || fail "--version"

# Hidden files are left as they are, as the search shows them: Wine counts a
# name that starts with a dot as hidden, and keeps the hidden bit of others in
# an extended attribute.
mkdir "$dir/hidden"
for name in .dot.htm marked.htm plain.htm; do printf 'href="X.HTM"' >"$dir/hidden/$name"; done
# Wine's own form is the text "0x2" (a bare 0x2 would be read by setfattr as one byte).
setfattr -n user.DOSATTRIB -v '"0x2"' "$dir/hidden/marked.htm"
run --mask='*.htm' "$(win "$dir/hidden")" >/dev/null 2>"$dir/err"
for name in .dot.htm marked.htm; do
  [ "$(cat "$dir/hidden/$name")" = 'href="X.HTM"' ] || fail "hidden $name was converted"
  grep -qF "$name: hidden or system file" "$dir/err" || fail "hidden $name: $(cat "$dir/err")"
done
[ "$(cat "$dir/hidden/plain.htm")" = 'href="x.htm"' ] || fail "plain.htm holds $(cat "$dir/hidden/plain.htm")"

# A tree whose links lead back into it.
tree=$dir/tree
mkdir -p "$tree/S1/deeper" "$tree/S2"
for file in a.txt S1/b.txt S1/deeper/c.txt S2/d.txt; do printf 'href="X.HTM"' >"$tree/$file"; done
ln -s "$tree" "$tree/S1/deeper/back"
ln -s ../S1 "$tree/S2/toS1"
ln -s . "$tree/S2/self"
listed=$(timeout 60 "$wine_exec" "$exe" --list -r "$(win "$tree")" | tr -d '\r' | sed 's/.*\\//' | sort | tr '\n' ' ')
[ "$listed" = "a.txt b.txt c.txt d.txt " ] || fail "tree with link cycles listed: $listed"
run -r -j4 "$(win "$tree")" >/dev/null 2>"$dir/err"
tr -d '\r' <"$dir/err" | grep -qx '4 converted, 0 unchanged, 0 failed' || fail "tree conversion: $(cat "$dir/err")"

# Ctrl+C (Wine turns SIGINT into it) in the middle of a run: the file in hand is
# finished, no temporary file stays, each page is wholly old or wholly new, and
# the summary counts what was done. The signal waits for the first converted page.
site=$dir/site
mkdir "$site"
for i in $(seq 1 1500); do printf 'href="PAGE.HTM" %0400d' 0 >"$site/p$i.htm"; done
run --mask='*.htm' -r "$(win "$site")" >/dev/null 2>"$dir/err" &
runner=$!
for _ in $(seq 600); do [ -n "$(grep -L PAGE "$site"/p*.htm | head -1)" ] && break; sleep 0.05; done
# The program's own process carries its Windows command line (Z:\...).
kill -INT "$(pgrep -f '^Z:.*quellor-cli\.exe --mask=\*\.htm -r' | head -1)" 2>/dev/null
wait "$runner"
status=$?
[ "$status" = 58 ] || fail "interrupted run exit status $status, expected 58 (STATUS_CONTROL_C_EXIT)"
leftover=$(ls -A "$site" | grep -v '^p[0-9]*\.htm$')
[ -z "$leftover" ] || fail "left behind: $leftover"
converted=$(grep -L PAGE "$site"/p*.htm | wc -l)
whole=$(grep -lx 'href="page.htm" 0*' "$site"/p*.htm | wc -l)
[ "$converted" = "$whole" ] || fail "$converted pages changed, $whole of them whole"
[ "$converted" -lt 1500 ] || fail "the run was not interrupted"
tr -d '\r' <"$dir/err" | grep -qx "$converted converted, 0 unchanged, 0 failed" ||
  fail "interrupted summary ($converted converted): $(cat "$dir/err")"

# Two runs at once over the same pages: nothing is left behind, no page is torn,
# and a page a run could not take is reported as held or changed by the other,
# never passed over in silence.
both=$dir/both
mkdir "$both"
for i in $(seq 1 300); do printf 'href="PAGE.HTM" %0400d' 0 >"$both/p$i.htm"; done
run --mask='*.htm' -r "$(win "$both")" >/dev/null 2>"$dir/err1" &
first=$!
run --mask='*.htm' -r "$(win "$both")" >/dev/null 2>"$dir/err2"
wait "$first"
leftover=$(ls -A "$both" | grep -v '^p[0-9]*\.htm$')
[ -z "$leftover" ] || fail "two runs left behind: $leftover"
# A page both runs were refused is left as it was, and both say so.
for page in $(grep -Lx 'href="page.htm" 0*' "$both"/p*.htm); do
  grep -qx 'href="PAGE.HTM" 0*' "$page" || fail "two runs: $page is neither old nor new"
  name=${page##*/}
  grep -q "\\$name: " "$dir/err1" && grep -q "\\$name: " "$dir/err2" ||
    fail "two runs: $name left unconverted without a word from both"
done
unexplained=$(cat "$dir/err1" "$dir/err2" | tr -d '\r' | grep '^quellor-cli: ' |
  grep -v -e 'in use by another program' -e 'changed while being converted')
[ -z "$unexplained" ] || fail "two runs: $unexplained"

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

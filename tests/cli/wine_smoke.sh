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

# Signals sent to the PID the caller holds (the program itself: wine-exec starts
# a 32-bit program with the 32-bit loader). Each waits for the first converted
# page of a fresh site.
interrupted_run() {
  local signal=$1 site=$dir/site-$1
  mkdir "$site"
  for i in $(seq 1 1500); do printf 'href="PAGE.HTM" %0400d' 0 >"$site/p$i.htm"; done
  # Started directly, not through run(): a function would run in a subshell.
  "$wine_exec" "$exe" --mask='*.htm' -r "$(win "$site")" >/dev/null 2>"$dir/err" &
  local runner=$!
  for _ in $(seq 600); do [ -n "$(grep -L PAGE "$site"/p*.htm | head -1)" ] && break; sleep 0.05; done
  kill "-$signal" "$runner"
  wait "$runner"
  status=$?
  converted=$(grep -L PAGE "$site"/p*.htm | wc -l)
  whole=$(grep -lx 'href="page.htm" 0*' "$site"/p*.htm | wc -l)
  [ "$converted" = "$whole" ] || fail "$signal: $converted pages changed, $whole of them whole"
  [ "$converted" -lt 1500 ] || fail "$signal: the run was not interrupted"
  leftover=$(ls -A "$site" | grep -v '^p[0-9]*\.htm$')
}

# SIGINT, which Wine turns into Ctrl+C: as on Linux, the files in hand are
# finished, no temporary file stays, the summary counts what was done, and the
# status is 130.
interrupted_run INT
[ "$status" = 130 ] || fail "SIGINT: exit status $status, expected 130"
[ -z "$leftover" ] || fail "SIGINT: left behind: $leftover"
tr -d '\r' <"$dir/err" |
  grep -qx "$converted converted, 0 unchanged, 0 failed, $((1500 - converted)) not converted" ||
  fail "SIGINT: summary ($converted converted): $(cat "$dir/err")"
tr -d '\r' <"$dir/err" | grep -q 'interrupted by signal 2;' || fail "SIGINT: $(cat "$dir/err")"

# SIGINT to the filter waiting on its input (before a run watches for signals):
# it ends at once, and says so by its status, as on Linux; Wine's own handling
# would end it with 0, like a filter that had finished.
mkfifo "$dir/fifo"
exec 3<>"$dir/fifo"
"$wine_exec" "$exe" <"$dir/fifo" >/dev/null 2>&1 &
filter=$!
# Twice a pipe's buffer goes in only once the filter has read from it: it runs.
timeout 60 head -c 131072 /dev/zero >&3 || fail "the filter read nothing"
kill -INT "$filter"
wait "$filter"
status=$?
exec 3>&-
[ "$status" = 130 ] || fail "SIGINT to the filter: exit status $status, expected 130"

# SIGTERM: Wine installs no handler for it, so the program ends at once, as by
# SIGKILL. What still holds: each page is wholly old or wholly new, and what may
# stay are our own temporary files, one for each file that was in hand.
interrupted_run TERM
[ "$status" = 143 ] || fail "SIGTERM: exit status $status, expected 143"
stray=$(grep -v '^\.p[0-9]*\.htm\.quellor-[0-9]*-[0-9]*\.tmp$' <<<"$leftover" | grep .)
[ -z "$stray" ] || fail "SIGTERM: left behind: $stray"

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

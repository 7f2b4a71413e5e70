#!/usr/bin/env bash
# What rename holds back and what it carries, one small site a row: each is
# renamed with rename -r, its names compared with those expected, its message
# looked for, and the result judged by the site's oracle (tests/site/oracle.py,
# which shares no code with quellor-cli): no reference that worked may break,
# none may be left working only ignoring case, no byte outside a reference
# may change. Last, an entry that a killed run left in the middle of a
# case-only rename is given its name, and only when that run is gone.
#   holds.sh QUELLOR-CLI
set -u
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3) || { echo "no python3: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# page FILE TEXT: a page of the model site.
page() { mkdir -p "$(dirname "$work/model/$1")" && printf '%s\n' "$2" >"$work/model/$1"; }
file() { mkdir -p "$(dirname "$work/model/$1")" && printf 'x' >"$work/model/$1"; }

# row NAME MESSAGE NAMES...: renames a copy of the model; MESSAGE must be on
# standard error ("" for none), NAMES are every name afterwards.
row() {
  local name=$1 message=$2 before=$failures
  shift 2
  rm -rf "$work/site"
  cp -a "$work/model" "$work/site"
  "$cli" rename -r "$work/site" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -le 1 ] || fail "$name: exit status $status: $(cat "$work/err")"
  if [ -n "$message" ] && ! grep -q -- "$message" "$work/err"; then
    fail "$name: no '$message' in: $(cat "$work/err")"
  fi
  local expected actual
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  actual=$(cd "$work/site" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  [ "$expected" = "$actual" ] || fail "$name: names differ: $(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | tr '\n' ' ') $(cat "$work/err")"
  "$python" "$here/../site/oracle.py" judge --renamed "$work/model" "$work/site" >"$work/judged" 2>&1 ||
    fail "$name: the judge: $(grep -v '^summary' "$work/judged" | head -5)"
  [ "$failures" = "$before" ] && echo "ok: $name"
  rm -rf "$work/model"
}

# A Java class keeps its name, and so do its package's folders; the codebase
# is a URL like any other.
page Index.htm '<applet code="Com/Acme/Ticker.class" codebase="Classes/" width=9 height=9></applet>'
file Classes/Com/Acme/Ticker.class
file Classes/Other/Clock.CLASS
row "an applet's class" "Classes/Com: held, not renamed: an applet in .*Index.htm runs it" \
  index.htm classes classes/Com classes/Com/Acme classes/Com/Acme/Ticker.class \
  classes/other classes/other/Clock.CLASS

# An external script run by pages in two folders, where one folder's Images
# is held (a script builds names in it) and the other's would be renamed: no
# one spelling of 'Images/Logo.GIF' would serve both pages, so both keep theirs.
page Index.htm '<script src="Scripts/Menu.js"></script>'
page Pages/Page.htm '<script src="../Scripts/Menu.js"></script><script>var p = "Images/pic" + n;</script>'
page Scripts/Menu.js "var logo = 'Images/Logo.GIF';"
file Images/Logo.GIF
file Pages/Images/Logo.GIF
file Pages/Images/pic1.gif
row "a script whose pages disagree" "Images: held, not renamed: .*Menu.js, run by pages in different folders" \
  index.htm Images Images/Logo.GIF pages pages/page.htm pages/Images pages/Images/Logo.GIF \
  pages/Images/pic1.gif scripts scripts/menu.js

# A link that several names match ignoring case: which was meant cannot be
# told, so the folder on its way keeps its name.
page Index.htm '<a href="TWINS/A.HTM">a</a> <a href="Twins/b.htm">b</a>'
file Twins/A.htm
file Twins/a.htm
file Twins/b.htm
row "an ambiguous link" "Twins: held, not renamed: .*Index.htm names it on a way where a name matches several" \
  index.htm Twins Twins/A.htm Twins/a.htm Twins/b.htm

# A link to a folder of the site is followed, as the server follows it: the
# pages' references through it are carried, and the link itself moves along.
page Index.htm '<a href="Gallery/About.HTM">a</a> <a href="Pages/About.HTM">b</a>'
file Pages/About.HTM
ln -s Pages "$work/model/Gallery"
row "a link to a folder of the site" "" index.htm gallery pages pages/about.htm
[ "$(readlink "$work/site/gallery")" = pages ] || fail "the link was not carried: $(readlink "$work/site/gallery")"

# Server code in a link's query: the browser still asks for its path, which
# is carried (before, the whole value was taken for code, and the link broke).
page Index.asp '<a href="Pages/List.ASP?pg=<%=i+1%>">next</a>'
file Pages/List.ASP
row "server code after a path" "" index.asp pages pages/list.asp
grep -q 'href="pages/list.asp?pg=<%=i+1%>"' "$work/site/index.asp" || fail "not carried: $(cat "$work/site/index.asp")"

# The middle of a case-only rename (made on folders that ignore case): the
# killed run's entry takes the name it was going to; a running one's is left.
rm -rf "$work/site" && mkdir -p "$work/site"
sleep 60 &
running=$!
dead=$( (sh -c 'echo $$') )
printf '<a href="about.htm">a</a>\n' >"$work/site/.index.htm.quellor-$dead-0.renaming"
printf 'x' >"$work/site/.other.htm.quellor-$running-0.renaming"
printf '<a href="index.htm">home</a>\n' >"$work/site/about.htm"
"$cli" rename -n -r "$work/site" >"$work/out" 2>"$work/err"
grep -q "renaming -> .*site/index.htm" "$work/out" || fail "the plan does not show the halfway entry: $(cat "$work/out")"
[ -e "$work/site/.index.htm.quellor-$dead-0.renaming" ] || fail "a dry run moved the halfway entry"
"$cli" rename -r "$work/site" >"$work/out" 2>"$work/err"
[ "$(cat "$work/site/index.htm" 2>/dev/null)" = '<a href="about.htm">a</a>' ] ||
  fail "the halfway entry has not its name: $(ls -a "$work/site") $(cat "$work/err")"
grep -q "renamed to .*site/index.htm, as an earlier run began to" "$work/err" || fail "not said: $(cat "$work/err")"
[ -e "$work/site/.other.htm.quellor-$running-0.renaming" ] || fail "a running process's entry was moved"
kill "$running"
[ "$failures" = 0 ] && echo "ok: an entry left halfway"

echo "$failures failed"
exit "$((failures != 0))"

#!/usr/bin/env bash
# check, --fix and rename on one small site, run natively (no RUNNER) and under
# Wine (RUNNER = scripts/wine-exec) against the same expected findings. Wine
# opens files ignoring case, yet must find the same: the checker compares the
# names a folder listing gives and never asks the system whether a name exists.
#   site_check.sh QUELLOR-CLI [RUNNER]
set -u
exe=$1
runner=${2:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

site=$dir/site
mkdir -p "$site/Pages/Sub" "$site/twins"
printf '<a href="pages/about.htm">a</a> <img src="Pages/Sub/LOGO.gif">\n<a href="Twins/a.HTM">t</a> <a href="none.htm">n</a> <a href="http://X.COM/">x</a>\n<IMG SRC=pages/sub/logo.gif onmouseover="swap(&#39;Pages/Sub/logo.GIF&#39;)"><!-- <a href="gone.htm"> -->\n' >"$site/Index.htm"
printf 'a { background: url(LOGO.gif) }\n' >"$site/Pages/Sub/Style.css"
printf '<a href="../index.htm#Top">home</a> <a href="Sub\\Logo.GIF">l</a> <a href="../../Up.htm">u</a>\n' >"$site/Pages/About.htm"
printf 'GIF89a' >"$site/Pages/Sub/Logo.GIF"
printf 'x' >"$site/twins/A.htm"
printf 'x' >"$site/twins/a.htm"

cat >"$dir/expected" <<'END'
site/Index.htm:1:10: case: pages/about.htm -> Pages/About.htm
site/Index.htm:1:43: case: Pages/Sub/LOGO.gif -> Pages/Sub/Logo.GIF
site/Index.htm:2:10: ambiguous: Twins/a.HTM
site/Index.htm:2:38: missing: none.htm
site/Index.htm:3:10: case: pages/sub/logo.gif -> Pages/Sub/Logo.GIF
site/Index.htm:3:52: case: Pages/Sub/logo.GIF -> Pages/Sub/Logo.GIF
site/Pages/About.htm:1:10: case: ../index.htm#Top -> ../Index.htm#Top
site/Pages/About.htm:1:46: backslash: Sub\Logo.GIF
site/Pages/About.htm:1:75: outside: ../../Up.htm
site/Pages/Sub/Style.css:1:21: case: LOGO.gif -> Logo.GIF
END
summary='5 files, 10 links checked: 6 case, 1 ambiguous, 1 missing, 1 outside, 1 backslash, 0 pages-disagree'

run() { (cd "$dir" && $runner "$exe" "$@"); }

# The file part of a line uses the platform's separator; the rest is the same.
run check -r site >"$dir/raw" 2>"$dir/err"
status=$?
tr -d '\r' <"$dir/raw" | sed ':a; s|^\([^:]*\)\\|\1/|; ta' >"$dir/out"
[ "$status" = 1 ] || fail "exit status $status"
cmp -s "$dir/expected" "$dir/out" || fail "findings differ: $(diff "$dir/expected" "$dir/out")"
[ "$(tr -d '\r' <"$dir/err")" = "$summary" ] || fail "summary: $(cat "$dir/err")"

# A link out of the site: never entered by --fix, and never written through,
# even with -L (Wine shows a Linux link as a reparse point).
mkdir "$dir/victim"
printf '<a href="PAGE.htm">me</a>\n' >"$dir/victim/page.htm"
cp "$dir/victim/page.htm" "$dir/victim.orig"
ln -s ../victim "$site/evil"
for follow in "" -L; do
  run check --fix $follow -r site >"$dir/out" 2>"$dir/err"
  cmp -s "$dir/victim/page.htm" "$dir/victim.orig" || fail "check --fix $follow wrote behind a link"
done
rm "$site/evil"

# --fix, then no case is left; the entity stays an entity.
run check --fix -r site >/dev/null 2>&1
run check -r site 2>/dev/null | grep -q ': case: ' && fail "case findings left after --fix"
grep -q "swap(&#39;Pages/Sub/Logo.GIF&#39;)" "$site/Index.htm" || fail "entities not kept: $(cat "$site/Index.htm")"

# Names: case-only renames work and the twins are both kept.
run rename -r site >/dev/null 2>"$dir/rename.err"
[ -f "$site/index.htm" ] && [ -f "$site/pages/about.htm" ] && [ -f "$site/pages/sub/logo.gif" ] ||
  fail "names not lowered: $(cd "$site" && find . | sort | tr '\n' ' ') $(cat "$dir/rename.err")"
[ -f "$site/twins/A.htm" ] && [ -f "$site/twins/a.htm" ] || fail "a collision lost a file"
grep -q 'twins.a.htm: not renamed: A.htm, a.htm would share this name' "$dir/rename.err" ||
  fail "collision not reported: $(cat "$dir/rename.err")"

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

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
printf '<a href="pages/about.htm">a</a> <img src="Pages/Sub/LOGO.gif">\n<a href="Twins/a.HTM">t</a> <a href="none.htm">n</a> <a href="http://X.COM/">x</a>\n' >"$site/Index.htm"
printf '<a href="../index.htm#Top">home</a> <a href="Sub\\Logo.GIF">l</a> <a href="../../Up.htm">u</a>\n' >"$site/Pages/About.htm"
printf 'GIF89a' >"$site/Pages/Sub/Logo.GIF"
printf 'x' >"$site/twins/A.htm"
printf 'x' >"$site/twins/a.htm"

cat >"$dir/expected" <<'END'
site/Index.htm:1:10: case: pages/about.htm -> Pages/About.htm
site/Index.htm:1:43: case: Pages/Sub/LOGO.gif -> Pages/Sub/Logo.GIF
site/Index.htm:2:10: ambiguous: Twins/a.HTM
site/Index.htm:2:38: missing: none.htm
site/Pages/About.htm:1:10: case: ../index.htm#Top -> ../Index.htm#Top
site/Pages/About.htm:1:46: backslash: Sub\Logo.GIF
site/Pages/About.htm:1:75: outside: ../../Up.htm
END
summary='4 files, 7 links checked: 3 case, 1 ambiguous, 1 missing, 1 outside, 1 backslash, 0 pages-disagree'

run() { (cd "$dir" && $runner "$exe" "$@"); }

# The file part of a line uses the platform's separator; the rest is the same.
run check -r site >"$dir/raw" 2>"$dir/err"
status=$?
tr -d '\r' <"$dir/raw" | sed ':a; s|^\([^:]*\)\\|\1/|; ta' >"$dir/out"
[ "$status" = 1 ] || fail "exit status $status"
cmp -s "$dir/expected" "$dir/out" || fail "findings differ: $(diff "$dir/expected" "$dir/out")"
[ "$(tr -d '\r' <"$dir/err")" = "$summary" ] || fail "summary: $(cat "$dir/err")"

# --fix, then no case is left.
run check --fix -r site >/dev/null 2>&1
run check -r site 2>/dev/null | grep -q ': case: ' && fail "case findings left after --fix"

# Names: case-only renames work and the twins are both kept.
run rename -r site >/dev/null 2>"$dir/rename.err"
[ -f "$site/index.htm" ] && [ -f "$site/pages/about.htm" ] && [ -f "$site/pages/sub/logo.gif" ] ||
  fail "names not lowered: $(cd "$site" && find . | sort | tr '\n' ' ') $(cat "$dir/rename.err")"
[ -f "$site/twins/A.htm" ] && [ -f "$site/twins/a.htm" ] || fail "a collision lost a file"
grep -q 'twins.a.htm: not renamed: A.htm, a.htm would share this name' "$dir/rename.err" ||
  fail "collision not reported: $(cat "$dir/rename.err")"

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

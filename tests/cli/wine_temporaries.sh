#!/usr/bin/env bash
# quellor-cli.exe under Wine and the temporary files that runs killed outright
# left behind: a run names them, --clean-temporaries removes those that are
# surely ours and leaves the others (here: one with a second name). The files
# are made from the Linux side, since Wine cannot make hard links itself.
set -u
exe=$1
wine_exec=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }
win() { local path=$1; echo "Z:${path//\//\\}"; }
run() { "$wine_exec" "$exe" "$@" >"$dir/out" 2>"$dir/err"; status=$?; }
said() { tr -d '\r' <"$dir/err" | grep -q -- "$1" || fail "$2: $(cat "$dir/err")"; }

# No Windows process has so high a number: the run that made these is gone.
mkdir -p "$dir/site/sub"
printf 'href="A.HTM"' >"$dir/site/sub/page.htm"
stale=$dir/site/sub/.page.htm.quellor-99999-1.tmp
linked=$dir/site/sub/.page.htm.quellor-99999-2.tmp
printf 'half-written' >"$stale"
printf 'half-written' >"$linked"
ln "$linked" "$dir/site/other"

run -r --mask='*.htm' "$(win "$dir/site")"
[ "$status" = 0 ] || fail "a run beside stale temporary files: exit $status"
said 'page.htm.quellor-99999-1.tmp: temporary file left by an ended run; --clean-temporaries removes it' \
  "the stale temporary file is not named"
said '^1 converted, 0 unchanged, 0 failed, 2 stale temporary files left$' "summary"
[ -e "$stale" ] || fail "a run without --clean-temporaries removed a temporary file"

run -r --mask='*.htm' --clean-temporaries "$(win "$dir/site")"
[ "$status" = 0 ] || fail "--clean-temporaries: exit $status"
[ ! -e "$stale" ] || fail "--clean-temporaries left the stale temporary file"
[ -e "$linked" ] || fail "--clean-temporaries removed a file with a second name"
said 'quellor-99999-2.tmp: .*left alone: it has other hard links' "the hard-linked file's reason"
said 'stale temporary file removed, 1 stale temporary file left$' "summary after cleaning"
[ "$(cat "$dir/site/sub/page.htm")" = 'href="a.htm"' ] || fail "the page was not converted"

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

#!/usr/bin/env bash
# quellor-cli.exe under Wine where folders are opened again for their files, and
# the temporary files that runs killed outright left behind: a run names them,
# --clean-temporaries removes those that are surely ours and leaves the others
# (here: one with a second name). The files are made from the Linux side, since
# Wine cannot make hard links itself.
# Usage: wine_faults.sh QUELLOR_CLI_EXE WINE_EXEC
set -u
. "$(cd "$(dirname "$0")" && pwd)/../files/fault_lib.sh" "$1" wine "$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
run() { run_tool "$@" >"$dir/out" 2>"$dir/err"; status=$?; }
check() {  # check DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else
    echo "FAIL: $what: $(cat "$dir/err")"
    failures=$((failures + 1))
  fi
}
said() { tr -d '\r' <"$dir/err" | grep -q -- "$1"; }

# No Windows process has so high a number: the run that made these is gone.
mkdir -p "$dir/site/sub"
printf 'href="A.HTM"' >"$dir/site/sub/page.htm"
stale=$dir/site/sub/.page.htm.quellor-99999-1.tmp
linked=$dir/site/sub/.page.htm.quellor-99999-2.tmp
printf 'half-written' >"$stale"
printf 'half-written' >"$linked"
ln "$linked" "$dir/site/other"

run -r --mask='*.htm' "$(tool_path "$dir/site")"
check "a run beside stale temporary files succeeds" [ "$status" = 0 ]
check "... names them" said 'quellor-99999-1.tmp: temporary file left by an ended run; --clean-temporaries removes it'
check "... counts them" said '^1 converted, 0 unchanged, 0 failed, 2 stale temporary files left$'
check "... and leaves them" test -e "$stale"

run -r --mask='*.htm' --clean-temporaries "$(tool_path "$dir/site")"
check "--clean-temporaries succeeds" [ "$status" = 0 ]
check "... removes the stale temporary file" test ! -e "$stale"
check "... not the one with a second name" test -e "$linked"
check "... saying why" said 'quellor-99999-2.tmp: .*left alone: it has other hard links'
check "... and counts both" said 'stale temporary file removed, 1 stale temporary file left$'
check "the page is converted" [ "$(cat "$dir/site/sub/page.htm")" = 'href="a.htm"' ]

# A drive-relative folder ("Z:" is the current folder of drive Z, here the
# Linux working folder) is opened again as it was named, not as the drive's
# root; the file named in it and the same file found in it count once.
mkdir "$dir/here"
printf 'href="A.HTM"' >"$dir/here/page.htm"
(cd "$dir/here" && run_tool Z:page.htm Z: --mask='*.htm' >"$dir/out" 2>"$dir/err")
check "a drive-relative file and folder: converted once" said '^1 converted, 0 unchanged, 0 failed$'
check "... the page is converted" [ "$(cat "$dir/here/page.htm")" = 'href="a.htm"' ]

# A full disk under the standard output is named in the C library's words, whose
# numbers are not Windows' own codes (ENOSPC read as one is "Out of paper").
mkdir "$dir/full"
printf 'href="A.HTM"' >"$dir/full/page.htm"
run_tool --list "$(tool_path "$dir/full/page.htm")" >/dev/full 2>"$dir/err"
status=$?
check "--list into a full disk fails" [ "$status" = 1 ]
check "... and says why" said 'cannot write standard output (No space left on device)$'

finish

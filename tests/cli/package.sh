#!/usr/bin/env bash
# The Debian package of quellor-cli, as an administrator would meet it: its
# control data, the files it puts in place, lintian's verdict where lintian is
# installed, and the unpacked program and man page working from where they land.
# Usage: package.sh BUILD_DIR
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

deb=$("$root/scripts/make-deb" "$build" "$scratch/out") || { echo "FAILED: make-deb"; exit 1; }
info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info"
for field in Package:.quellor-cli Version:.[0-9] Architecture:.$(dpkg --print-architecture) \
  Maintainer:. Depends:.*libc6 Description:.; do
  grep -qE "^ $field" <<<"$info" || fail "control lacks $field"
done

dpkg-deb -x "$deb" "$scratch/unpacked" || fail "dpkg-deb -x"
unpacked=$scratch/unpacked
for file in usr/bin/quellor-cli usr/share/man/man1/quellor-cli.1.gz \
  usr/share/bash-completion/completions/quellor-cli usr/share/doc/quellor-cli/copyright; do
  [ -f "$unpacked/$file" ] || fail "the package lacks /$file"
done
unexpected=$(cd "$unpacked" && find . -type f | grep -vE '^\./usr/(bin|share/(man|bash-completion|doc))/')
[ -z "$unexpected" ] || fail "files outside the expected places: $unexpected"

"$unpacked/usr/bin/quellor-cli" --version | grep -qx 'quellor-cli [0-9.]*' ||
  fail "the unpacked program: $("$unpacked/usr/bin/quellor-cli" --version 2>&1)"
problems=$(man -l "$unpacked/usr/share/man/man1/quellor-cli.1.gz" 2>&1 >/dev/null)
[ -z "$problems" ] || fail "man reports: $problems"
man -l "$unpacked/usr/share/man/man1/quellor-cli.1.gz" 2>/dev/null | grep -q 'quellor-cli' ||
  fail "the man page shows nothing"
bash -n "$unpacked/usr/share/bash-completion/completions/quellor-cli" || fail "completion is not valid bash"

if command -v lintian >/dev/null; then
  # Errors and warnings fail; information tags (a build without hardening
  # flags, as the tests' own build is) do not.
  verdict=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian: $verdict"
else
  echo "lintian is not installed: its verdict is not asked"
fi

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

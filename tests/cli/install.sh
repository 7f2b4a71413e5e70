#!/usr/bin/env bash
# cmake --install puts quellor-cli, its man page and its bash completion in
# place, and every long option of the help is in the man page and the completion.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
cli=$prefix/bin/quellor-cli
page=$prefix/share/man/man1/quellor-cli.1
completion=$prefix/share/bash-completion/completions/quellor-cli
for file in "$cli" "$page" "$completion"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ "$failed" = 0 ] || exit 1

"$cli" --version | grep -qx 'quellor-cli [0-9.]*' || fail "installed program: $("$cli" --version 2>&1)"
man -l "$page" 2>&1 >/dev/null | grep . && fail "man reports problems in the page"
bash -n "$completion" || fail "completion is not valid bash"
for option in $("$cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  escaped=${option//-/\\\\-}
  grep -q -- "$escaped" "$page" || fail "$option is missing from the man page"
  grep -q -- "$option" "$completion" || fail "$option is missing from the completion"
done

[ "$failed" = 0 ] && echo "all passed"
exit "$failed"

# Shared by the rename tests that hold or kill the CLI with strace: the
# checks that it can, and a scratch folder removed at the end.
# Usage: . strace_lib.sh  (after setting here)
command -v strace >/dev/null || { echo "strace is missing: skipped"; exit 77; }
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect DESCRIPTION CONDITION...: says ok, or counts a failure.
expect() {
  local what=$1
  shift
  "$@" && echo "ok: $what" || fail "$what"
}

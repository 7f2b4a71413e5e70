#!/usr/bin/env bash
# System calls made to fail in the middle of a write (strace fault injection):
# each time the target keeps its old content and, unless the process itself was
# killed, no temporary file stays behind.
# Usage: injected_faults.sh TOOL
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fault_lib.sh" "$1" native

command -v strace >/dev/null || { echo "strace is missing: skipped"; exit 77; }
command -v setfattr >/dev/null || { echo "setfattr is missing: skipped"; exit 77; }
# strace needs ptrace, which some containers forbid.
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }

# LeakSanitizer cannot run under a tracer; the rest of the sanitizers can.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=$work/site
mkdir "$dir"
head -c 40000 /dev/urandom >"$work/old"
# Several megabytes, so the text goes out in several requests and the second
# one can fail after the first has landed.
head -c 3000000 /dev/urandom >"$work/new"

inject() {
  strace -f -o /dev/null -e inject="$1" "$tool" write "$dir/page.html" "$work/new"
}

# How many times a clean run makes a system call; the program loader's own calls
# come first, so the last one is the tool's last use of it.
# count_calls CALL [PATTERN]: up to the first one whose line holds PATTERN.
count_calls() {
  local scratch=$work/scratch
  mkdir -p "$scratch"
  cp "$work/old" "$scratch/page.html"
  strace -f -y -o "$work/trace" -e trace="$1" "$tool" write "$scratch/page.html" "$work/new"
  rm -rf "$scratch"
  if [ -n "${2:-}" ]; then
    grep "$1(" "$work/trace" | grep -n -m1 -- "$2" | cut -d: -f1
  else
    grep -c "$1(" "$work/trace"
  fi
}
# Where the system allows it the temporary file has no name until just before
# the swap: the trace shows it as the folder's "#INODE (deleted)".
temporary='\.quellor-\|/#[0-9]*>(deleted)'
temporary_close=$(count_calls close "$temporary")
first_write=$(count_calls write "$temporary")
# The sanitizers write to a pipe of their own between ours, and fail when one of
# theirs is refused: there the writes cannot be singled out by count.
write_faults=("write:error=ENOSPC:when=$((first_write + 1))..$((first_write + 2))"
  "write:error=EIO:when=$first_write")
if grep -q __asan_init "$tool"; then write_faults=(); fi
last_read=$(count_calls read)     # the last part of the source

umask 022
for fault in "${write_faults[@]}" 'fsync:error=EIO' \
    "close:error=EIO:when=$temporary_close" 'renameat2:error=EXDEV' \
    'fchmod:error=EPERM' 'fsetxattr:error=EOPNOTSUPP'; do
  cp "$work/old" "$dir/page.html"
  setfattr -n user.kept -v 1 "$dir/page.html"  # so that there is an attribute to copy
  chmod 666 "$dir/page.html"  # more than the umask lets a new file have: set afterwards
  expect_exit 3 "injected $fault fails the write" inject "$fault"
  expect_same "$dir/page.html" "$work/old" "old content kept after $fault"
  expect_only "$dir" page.html
done

# A file system that cannot swap two names: a second name of the file as read
# is kept through the plain rename, and goes with it.
cp "$work/old" "$dir/page.html"
expect_exit 0 "without the swap the write still succeeds" inject 'renameat2:error=EINVAL'
expect_same "$dir/page.html" "$work/new" "the new text is in place"
expect_only "$dir" page.html

# Killed in the middle of writing: the target is intact, and the new text,
# which has no name yet, goes with the process.
if [ ${#write_faults[@]} != 0 ]; then
  cp "$work/old" "$dir/page.html"
  strace -f -o /dev/null -e inject=write:signal=SIGKILL:when=$((first_write + 1)) \
    "$tool" write "$dir/page.html" "$work/new" >/dev/null 2>&1
  expect_same "$dir/page.html" "$work/old" "old content kept when killed mid-write"
  expect_only "$dir" page.html
fi

# An unreadable source is never mistaken for an empty text.
cp "$work/old" "$dir/page.html"
expect_exit 4 "a read failing with EIO is reported" \
  strace -f -o /dev/null -e inject=read:error=EIO:when="$last_read" \
  "$tool" write "$dir/page.html" "$work/new"
expect_same "$dir/page.html" "$work/old" "nothing written after a failed read"

finish

#!/usr/bin/env bash
# quellor-cli on a file system that cannot swap two names (no RENAME_EXCHANGE,
# no unnamed files), as NFS clients, sshfs and most FUSE file systems are: a
# small FUSE passthrough (no_exchange_fs.c) stands for them. A change made to
# the file in the last moments before the plain rename that replaces it is
# seen through a second name of the file as read, and the other program's
# version stays.
# Usage: no_exchange.sh QUELLOR_CLI
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fault_lib.sh" "$1" native

[ "$(id -u)" = 0 ] || { echo "mounting needs root here: skipped"; exit 77; }
for needed in cc pkg-config strace mountpoint; do
  command -v "$needed" >/dev/null || { echo "$needed is missing: skipped"; exit 77; }
done
pkg-config --exists fuse3 || { echo "libfuse3-dev is missing: skipped"; exit 77; }
[ -c /dev/fuse ] || { echo "no /dev/fuse: skipped"; exit 77; }
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
mnt=$work/mnt
fs_pid=
cleanup() {
  if mountpoint -q "$mnt"; then umount "$mnt" 2>/dev/null || umount -l "$mnt"; fi
  [ -z "$fs_pid" ] || wait "$fs_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/backing" "$mnt"
# shellcheck disable=SC2046
cc -O1 -o "$work/no_exchange_fs" "$here/no_exchange_fs.c" $(pkg-config fuse3 --cflags --libs) ||
  { echo "the FUSE passthrough does not build: skipped"; exit 77; }
"$work/no_exchange_fs" "$work/backing" "$mnt" -f -o default_permissions,allow_other 2>"$work/fs.err" &
fs_pid=$!
for _ in $(seq 100); do mountpoint -q "$mnt" && break; sleep 0.05; done
mountpoint -q "$mnt" || { echo "FUSE cannot mount here: skipped ($(cat "$work/fs.err"))"; exit 77; }

mixed='<a href="Page.HTM">'
lowered='<a href="page.htm">'
page=$mnt/page.htm
new_page() {
  rm -f "$mnt"/* "$mnt"/.[!.]* 2>/dev/null
  printf '%s' "$mixed" >"$page"
  chmod 644 "$page"
}

new_page
"$tool" "$page" >"$work/out" 2>"$work/err"
status=$?
check "a file converts where names cannot be swapped" status_is 0
check "... holding the new text" holds "$page" "$lowered"
expect_only "$mnt" page.htm

new_page
"$tool" --backup "$page" >"$work/out" 2>"$work/err"
status=$?
check "a backup is made there too" status_is 0
check "... holding the old text" holds "$page.orig" "$mixed"
expect_only "$mnt" page.htm page.htm.orig

# Another program acts while the CLI is held in the plain rename.
while read -r action; do
  new_page
  strace -f -o /dev/null -e inject=renameat:delay_enter=1500000:when=1 "$tool" "$page" \
    >"$work/out" 2>"$work/err" &
  held_pid=$!
  for _ in $(seq 100); do [ "$(threads_in renameat)" -ge 1 ] && break; sleep 0.05; done
  case $action in
    append) printf ' appended' >>"$page" ;;
    chmod) chmod 600 "$page" ;;
    link) ln "$page" "$mnt/second.htm" ;;
  esac
  wait "$held_pid"
  status=$?
  check "$action before the rename is reported" status_is 1
  check "$action before the rename: says why" said "changed while being converted"
  case $action in
    append) check "the appended text stays" holds "$page" "$mixed appended" ;;
    chmod)
      check "chmod before the rename: the old text stays" holds "$page" "$mixed"
      check "chmod before the rename is not undone" [ "$(stat -c %a "$page")" = 600 ]
      ;;
    link)
      check "a link made before the rename: the old text stays" holds "$page" "$mixed"
      check "... and both names are one file" [ "$(stat -c %h "$page")" = 2 ]
      ;;
  esac
  leftover=$(ls -A "$mnt" | grep -v -x -e page.htm -e second.htm)
  check "$action before the rename: nothing else is left" [ -z "$leftover" ]
done <<TABLE
append
chmod
link
TABLE

finish

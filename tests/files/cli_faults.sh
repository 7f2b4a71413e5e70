#!/usr/bin/env bash
# quellor-cli over a live site, as root and as another user: links and folder
# swaps cannot redirect a write, other writers' changes are never lost, nothing
# fails in silence, one file's failure is its own, what the user set is kept,
# and an interrupted run leaves nothing behind. Swaps and other writers are made
# deterministic by holding the CLI in a system call (strace delay injection).
# Usage: cli_faults.sh QUELLOR_CLI
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fault_lib.sh" "$1" native

[ "$(id -u)" = 0 ] || { echo "needs root (other users, owners): skipped"; exit 77; }
for needed in strace setpriv setfattr getfattr; do
  command -v "$needed" >/dev/null || { echo "$needed is missing: skipped"; exit 77; }
done
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$tool" "$work/quellor-cli"
cli=$work/quellor-cli
chmod 755 "$cli"
group=$(id -gn nobody)

mixed='<a href="Page.HTM">'
lowered='<a href="page.htm">'

not_grep() { ! grep -q -- "$@"; }
not_readable_by_nobody() {
  ! setpriv --reuid=nobody --regid="$group" --clear-groups cat "$1" >/dev/null 2>&1
}
no_temporary() { ! find "$@" -name '*.quellor-*.tmp' | grep -q .; }

# run [ARGS...]: the CLI as root; status and stderr kept.
run() { "$cli" "$@" >"$work/out" 2>"$work/err"; status=$?; }
run_as_nobody() {
  setpriv --reuid=nobody --regid="$group" --clear-groups "$cli" "$@" >"$work/out" 2>"$work/err"
  status=$?
}
# held CALL SECONDS ARGS...: the CLI stopped for SECONDS at the first CALL, in the background.
held() {
  local call=$1 seconds=$2
  shift 2
  strace -f -o /dev/null -e inject="$call:delay_enter=$((seconds * 1000000)):when=1" \
    "$cli" "$@" >"$work/out" 2>"$work/err" &
  held_pid=$!
}
finish_held() { wait "$held_pid"; status=$?; }
# Every hold above comes after the temporary file is made: waiting for it to
# be in hand is waiting until the CLI is held. Where the system allows it a
# temporary file has no name until just before the swap, so the CLI's open
# descriptors tell as well as the folder's names.
temporaries_in_hand() {
  local pid unnamed=0
  for pid in $(held_cli); do
    unnamed=$((unnamed + $(ls -l "/proc/$pid/fd" 2>/dev/null | grep -c "$work/site/.*#[0-9]* (deleted)")))
  done
  echo $((unnamed + $(find "$work/site" -name '*.quellor-*.tmp' | wc -l)))
}
# wait_until_held [N]: until N workers are.
wait_until_held() {
  local workers=${1:-1}
  for _ in $(seq 100); do
    [ "$(temporaries_in_hand)" -ge "$workers" ] && return 0
    sleep 0.05
  done
  echo "FAIL: the CLI never reached the held call"
  failures=$((failures + 1))
}

new_site() {
  rm -rf "$work/site" "$work/outside"
  mkdir -p "$work/site/sub" "$work/outside"
  printf '%s' "$mixed" >"$work/site/sub/page.htm"
  printf '%s' "$mixed" >"$work/outside/page.htm"
}

# --- Confinement --------------------------------------------------------------
new_site
ln -s ../outside "$work/site/out"
ln -s ../outside/page.htm "$work/site/file.htm"
run -r --mask='*.htm' "$work/site"
check "links are not followed by default" status_is 0
check "the folder behind a link is untouched" holds "$work/outside/page.htm" "$mixed"
check "the site's own file is converted" holds "$work/site/sub/page.htm" "$lowered"
check "links stay links" test -L "$work/site/out" -a -L "$work/site/file.htm"
run -n "$work/site/file.htm"
check "a link named by the user is shown as named" holds "$work/out" "$work/site/file.htm"
run "$work/site/file.htm"
check "... and converted where it leads" holds "$work/outside/page.htm" "$lowered"
check "... staying a link" test -L "$work/site/file.htm"

new_site
ln -s ../outside "$work/site/out"
ln -s ../outside "$work/site/sub/again"
ln -s .. "$work/site/sub/loop"
run -rL --mask='*.htm' "$work/site"
check "-L follows links, each folder once" status_is 0
check "-L converts behind the link" holds "$work/outside/page.htm" "$lowered"
check "each file converted once" said "^2 converted, 0 unchanged, 0 failed"

# A folder swapped for a link to a root-only folder while its file is converted:
# the write stays in the folder that was listed.
new_site
mkdir -m 700 "$work/private"
printf '%s' "$mixed" >"$work/private/page.htm"
held flistxattr 2 -r --mask='*.htm' "$work/site"
wait_until_held
mv "$work/site/sub" "$work/site/moved"
ln -s ../private "$work/site/sub"
finish_held
check "the swapped run ends" status_is 0
check "the root-only folder's file is untouched" holds "$work/private/page.htm" "$mixed"
expect_only "$work/private" page.htm
check "the file that was listed is the one converted" holds "$work/site/moved/page.htm" "$lowered"

# --- No lost update -----------------------------------------------------------
# Another program acts while the CLI holds the file's text, before the replace
# (first flistxattr) or between its last check and the swap (first renameat2).
while read -r call action left message; do
  new_site
  page=$work/site/sub/page.htm
  held "$call" 2 "$page"
  wait_until_held
  case $action in
    append) printf ' appended' >>"$page" ;;
    save) printf 'saved' >"$work/site/sub/new" && mv "$work/site/sub/new" "$page" ;;
    delete) rm "$page" ;;
  esac
  finish_held
  check "$action during $call is reported" status_is 1
  check "$action during $call: says why" said "$message"
  case $left in
    nothing) check "a deleted file is not recreated" test ! -e "$page" ;;
    appended) check "the appended text stays" holds "$page" "$mixed appended" ;;
    saved) check "the editor's text stays" holds "$page" saved ;;
  esac
  check "$action during $call leaves no temporary file" no_temporary "$work/site"
done <<TABLE
flistxattr append appended changed while being converted
flistxattr save    saved    changed while being converted
flistxattr delete  nothing  removed while being converted
renameat2  append  appended changed while being converted
TABLE

# A backup is made from the bytes that were read; when the replace is then refused
# it goes again, so that the next run is not blocked by it.
new_site
page=$work/site/sub/page.htm
held flistxattr 2 --backup "$page"
sleep 1
printf ' appended' >>"$page"
finish_held
check "--backup: the change is reported" status_is 1
check "--backup: the appended text stays" holds "$page" "$mixed appended"
check "--backup: the refused file's backup is removed" test ! -e "$page.orig"
run --backup "$page"
check "--backup: the next run converts" status_is 0
check "--backup: the backup holds what was read" holds "$page.orig" "$mixed appended"

# Two runs at once on one file: the later replace wins only if it read the
# result of the earlier one; here the first run read the old text, so it fails.
new_site
page=$work/site/sub/page.htm
printf '<a href="A.HTM"><img src="B.GIF">' >"$page"
held flistxattr 2 --passes=href "$page"
first_pid=$held_pid
wait_until_held
"$cli" --passes=src "$page" 2>"$work/err2"
second=$?
wait "$first_pid"
status=$?
check "the second run converts" [ "$second" = 0 ]
check "the first run reports the change" status_is 1
check "the second run's change is kept" holds "$page" '<a href="A.HTM"><img src="b.gif">'

# A run never converts another's temporary file, whatever the mask.
new_site
printf '%s' "$mixed" >"$work/site/sub/.page.htm.quellor-99-1.tmp"
run -r --mask= --list "$work/site"
check "temporary files are never listed" not_grep quellor- "$work/out"

# --- Nothing silent -----------------------------------------------------------
new_site
chown -R nobody:"$group" "$work/site"
mkdir -m 000 "$work/site/closed"
chown nobody "$work/site/closed"
run_as_nobody -r --mask='*.htm' "$work/site"
check "an unlistable folder fails the run" status_is 1
check "the unlistable folder is named, with the reason" said "closed.*cannot be listed (Permission denied)"
check "it counts as a failure, the rest is converted" said "^1 converted, 0 unchanged, 1 failed"

# A device found by the search is named but never opened: opening one can act on it.
new_site
mknod "$work/site/null.htm" c 1 3
strace -f -o "$work/trace" -e trace=open,openat "$cli" --mask='*.htm' "$work/site" >/dev/null 2>"$work/err"
check "a device is reported" said "null.htm: not a regular file"
check "a device is never opened" not_grep null.htm "$work/trace"

# A file deeper than the longest path the system takes is still reached, through
# the folders' handles.
rm -rf "$work/deep"
long=$(printf 'n%.0s' $(seq 200))
deep=$work/deep
for _ in $(seq 22); do deep=$deep/$long; done
mkdir -p "$deep"
(cd "$work/deep" && for _ in $(seq 22); do cd "$long"; done && printf '%s' "$mixed" >page.htm)
run -r --mask='*.htm' "$work/deep"
check "a path over 4096 bytes is converted" said "^1 converted, 0 unchanged, 0 failed"
rm -rf "$work/deep"

# As another user, each refusal says why and changes nothing.
while read -r owner mode folder_owner says; do
  new_site
  page=$work/site/sub/page.htm
  chown nobody:"$group" "$work/site"
  chown "$folder_owner" "$work/site/sub"
  chown "$owner" "$page"
  chmod "$mode" "$page"
  run_as_nobody "$page"
  check "$owner $mode in a folder of $folder_owner: fails" status_is 1
  check "$owner $mode in a folder of $folder_owner: says \"$says\"" said "page.htm: $says"
  check "$owner $mode in a folder of $folder_owner: unchanged" holds "$page" "$mixed"
  check "$owner $mode in a folder of $folder_owner: no temporary" no_temporary "$work/site"
done <<TABLE
nobody 444 nobody read-only
root   644 nobody permission denied
nobody 000 nobody permission denied
nobody 644 root   permission denied: its folder
TABLE

# Where the kernel lacks faccessat2 (ENOSYS) or a sandbox refuses it (EPERM), the
# right to write is asked by opening the file: the same answers.
for error in ENOSYS EPERM; do
  new_site
  page=$work/site/sub/page.htm
  chown -R nobody:"$group" "$work/site"
  printf '%s' "$mixed" >"$work/site/theirs.htm"
  strace -f -o /dev/null -e inject=faccessat2:error=$error \
    setpriv --reuid=nobody --regid="$group" --clear-groups \
    "$cli" "$page" "$work/site/theirs.htm" >"$work/out" 2>"$work/err"
  status=$?
  check "faccessat2 $error: the own file converts" holds "$page" "$lowered"
  check "faccessat2 $error: root's file is refused" said "theirs.htm: permission denied"
  check "faccessat2 $error: ... and unchanged" holds "$work/site/theirs.htm" "$mixed"
done

# Files the system keeps from changing, even for root: refused before anything is
# written (immutable) or by the swap itself (append-only), and left as they were.
if command -v chattr >/dev/null && touch "$work/probe" && chattr +i "$work/probe" 2>/dev/null; then
  chattr -i "$work/probe"
  for flag in i a; do
    new_site
    page=$work/site/sub/page.htm
    chattr +"$flag" "$page"
    run "$page"
    chattr -"$flag" "$page"
    check "chattr +$flag: fails" status_is 1
    check "chattr +$flag: says \"permission denied\"" said "page.htm: permission denied"
    check "chattr +$flag: unchanged" holds "$page" "$mixed"
    check "chattr +$flag: no temporary" no_temporary "$work/site"
  done
else
  echo "chattr does not work here: immutable files not tried"
fi

for option in --list --dry-run; do
  new_site
  "$cli" -r --mask='*.htm' "$option" "$work/site" >/dev/full 2>"$work/err"
  status=$?
  check "$option fails when its output cannot be written" status_is 1
  check "$option says why" said "cannot write standard output (No space left on device)"
done

# --- One file's failure is its own --------------------------------------------
# The text is held once plus what the passes add: a big file converts within a
# memory limit well under twice its size, and fails alone below its size.
while IFS='|' read -r flag amount file_size says summary; do
  limit="$flag $amount"
  # AddressSanitizer reserves terabytes of address space up front.
  if [ "$flag" = -v ] && grep -q __asan_init "$cli"; then continue; fi
  new_site
  printf '%s' "$mixed" >"$work/site/a.htm"
  printf '%s' "$mixed" >"$work/site/z.htm"
  # Spaces, not a sparse file's NULs: the passes stop at the first NUL.
  head -c "$file_size" /dev/zero | tr '\0' ' ' >"$work/site/big.htm"
  printf '%s' "$mixed" >>"$work/site/big.htm"
  # One malloc arena: each thread's own arena reserves address space that a -v
  # limit counts, as much or as little as the threads happen to meet.
  (ulimit "$flag" "$amount"; MALLOC_ARENA_MAX=1 "$cli" --mask='*.htm' "$work/site" \
    >"$work/out" 2>"$work/err")
  status=$?
  check "ulimit $limit, $file_size file: $summary" said "^$summary"
  check "ulimit $limit: $says" said "$says"
  check "ulimit $limit: no temporary file" no_temporary "$work/site"
done <<TABLE
-v|300000|200M|0 failed|3 converted, 0 unchanged, 0 failed
-v|150000|200M|big.htm: out of memory|2 converted, 0 unchanged, 1 failed
-f|64|100K|big.htm: too large (File too large)|2 converted, 0 unchanged, 1 failed
TABLE

# Two big files that fit one at a time but not side by side: the one that ran out
# of memory beside the other is tried again alone, and both convert.
if ! grep -q __asan_init "$cli"; then
  new_site
  for name in a b; do
    head -c 100M /dev/zero | tr '\0' ' ' >"$work/site/$name.htm"
    printf '%s' "$mixed" >>"$work/site/$name.htm"
  done
  (ulimit -v 230000; MALLOC_ARENA_MAX=1 "$cli" -j2 --mask='*.htm' "$work/site" \
    >"$work/out" 2>"$work/err")
  status=$?
  check "two big files under one limit: both converted" said "^2 converted, 0 unchanged, 0 failed"
  check "two big files: no temporary file" no_temporary "$work/site"
fi

# --- What the user set ----------------------------------------------------------
new_site
page=$work/site/sub/page.htm
chown nobody:"$group" "$page"
chmod 640 "$page"
setfattr -n user.origin -v kept "$page"
# user::rw- user:nobody:rw- group::r-- mask::rw- other::r--
acl=0x0200000001000600ffffffff02000600feff000004000400ffffffff10000600ffffffff20000400ffffffff
setfattr -n system.posix_acl_access -v "$acl" "$page"
before=$(stat -c '%U %G %a' "$page"; getfattr -d -m - -e hex "$page" 2>/dev/null)
run "$page"
check "a file with an ACL and attributes converts" status_is 0
check "owner, group, mode, ACL and attributes kept" \
  [ "$(stat -c '%U %G %a' "$page"; getfattr -d -m - -e hex "$page" 2>/dev/null)" = "$before" ]

# In a folder with a default ACL a new file is born with that ACL: a page whose
# own ACL was removed must not get it back (here it would let nobody read a 640
# page), and a page with an ACL of its own keeps that one.
default_acl=0x0200000001000700ffffffff02000700feff000004000500ffffffff10000700ffffffff20000500ffffffff
for own in removed "its own"; do
  new_site
  page=$work/site/sub/page.htm
  setfattr -n system.posix_acl_default -v "$default_acl" "$work/site/sub"
  printf '%s' "$mixed" >"$page.new" && mv "$page.new" "$page"
  if [ "$own" = removed ]; then
    setfattr -x system.posix_acl_access "$page"
  else
    setfattr -n system.posix_acl_access -v "$acl" "$page"
  fi
  chmod 640 "$page"
  before=$(stat -c '%a' "$page"; getfattr -d -m - -e hex "$page" 2>/dev/null)
  run "$page"
  check "default ACL, page's ACL $own: converts" status_is 0
  check "default ACL, page's ACL $own: mode and ACL as they were" \
    [ "$(stat -c '%a' "$page"; getfattr -d -m - -e hex "$page" 2>/dev/null)" = "$before" ]
done

new_site
page=$work/site/sub/page.htm
ln "$page" "$work/site/other-name.htm"
run "$page"
check "a hard-linked file is refused" status_is 1
check "the refusal names the links" said "hard links"
check "both names keep the old text" holds "$work/site/other-name.htm" "$mixed"
run check --fix "$page"
check "check --fix refuses it too" said "hard links"
check "... and leaves both names alone" holds "$work/site/other-name.htm" "$mixed"

# As a user who may write the file but cannot give a new file its group.
new_site
chown -R nobody:"$group" "$work/site"
chgrp root "$work/site/sub/page.htm"
chmod 664 "$work/site/sub/page.htm"
run_as_nobody "$work/site/sub/page.htm"
check "a group that cannot be kept leaves the file alone" status_is 1
check "it says so" said "owner or group cannot be kept"
check "the file keeps its text and group" \
  [ "$(cat "$work/site/sub/page.htm") $(stat -c %G "$work/site/sub/page.htm")" = "$mixed root" ]
no_temporary "$work/site" || { echo "FAIL: temporary left"; failures=$((failures + 1)); }

# --- A failed flush ---------------------------------------------------------------
# With more than one job the workers' new texts reach the disk in a flush of the
# file system they share: when it fails, every text it was to cover stays off
# the files, which keep their old ones.
new_site
for name in a b c; do printf '%s' "$mixed" >"$work/site/$name.htm"; done
strace -f -o /dev/null -e inject=syncfs:error=EIO "$cli" -j3 --mask='*.htm' "$work/site" \
  >"$work/out" 2>"$work/err"
status=$?
check "a failed shared flush fails the run" status_is 1
check "... and is reported" said "Input/output error"
check "... and no file took a text that may not be on disk" \
  [ "$(cat "$work/site"/*.htm)" = "$mixed$mixed$mixed" ]
check "... and no temporary file is left" no_temporary "$work/site"

# The first flush fails only after all three texts were written: the error it
# reports may be any of theirs, and the next flush, which covers the two that
# waited for it, will not tell it again (strace counts calls per thread, and the
# worker that ran the failed flush runs the next one too, which succeeds). So
# all three keep their old text.
new_site
for name in a b c; do printf '%s' "$mixed" >"$work/site/$name.htm"; done
strace -f -o /dev/null -e inject=syncfs:error=EIO:delay_enter=1000000:when=1 \
  "$cli" -j3 --mask='*.htm' "$work/site" >"$work/out" 2>"$work/err"
status=$?
check "a slow failed flush fails the texts written meanwhile" said "^0 converted, 0 unchanged, 3 failed"
check "... which keep their old text" [ "$(cat "$work/site"/*.htm)" = "$mixed$mixed$mixed" ]
check "... and leave no temporary file" no_temporary "$work/site"

# --- Interruptions --------------------------------------------------------------
# With one job one file is in hand when the signal comes; with more, each worker's
# file is (strace holds the first worker to flush the file system for all of
# them, the others waiting for that flush), and all of them finish.
while read -r signal code jobs finished call; do
  new_site
  for name in a b c; do printf '%s' "$mixed" >"$work/site/$name.htm"; done
  held "$call" 2 "$jobs" --mask='*.htm' "$work/site"
  wait_until_held "$finished"
  kill -s "$signal" $(cat "/proc/$held_pid/task/$held_pid/children")  # the CLI, not strace
  finish_held
  check "SIG$signal $jobs: exit $code" status_is "$code"
  check "SIG$signal $jobs: the summary so far" said "^$finished converted, 0 unchanged, 0 failed"
  check "SIG$signal $jobs: no temporary file" no_temporary "$work/site"
  check "SIG$signal $jobs: the files not reached are untouched" \
    [ "$(cat "$work/site"/*.htm | grep -o Page | wc -l)" = $((3 - finished)) ]
done <<TABLE
INT 130 -j1 1 fsync
TERM 143 -j1 1 fsync
HUP 129 -j1 1 fsync
INT 130 -j3 3 syncfs
TABLE

# --- The last moments of an update ---------------------------------------------
# Between the last look at a file and the swap that replaces it, and between
# that swap and the swap back, other programs still act. What they did must be
# seen, and nothing of theirs lost or undone.

wait_in_call() {
  for _ in $(seq 100); do
    [ "$(threads_in "$1")" -ge 1 ] && return 0
    sleep 0.05
  done
  echo "FAIL: the CLI never reached $1"
  failures=$((failures + 1))
}
never_opened() { ! grep "$1" "$work/trace" | grep -qv O_PATH; }
mode_is() { [ "$(stat -c %a "$1")" = "$2" ]; }
links_are() { [ "$(stat -c %h "$1")" = "$2" ]; }
attribute_is() { [ "$(getfattr --only-values -n "$2" "$1" 2>/dev/null)" = "$3" ]; }

# Held just before the swap (the first renameat2).
while read -r action; do
  new_site
  page=$work/site/sub/page.htm
  chmod 644 "$page"
  held renameat2 2 "$page"
  wait_until_held
  case $action in
    chmod) chmod 600 "$page" ;;
    setfattr) setfattr -n user.mark -v theirs "$page" ;;
    link) ln "$page" "$work/site/sub/second.htm" ;;
  esac
  finish_held
  check "$action before the swap is reported" status_is 1
  check "$action before the swap: says why" said "changed while being converted"
  check "$action before the swap: the text is the one they changed" holds "$page" "$mixed"
  case $action in
    chmod) check "chmod before the swap is not undone" mode_is "$page" 600 ;;
    setfattr) check "setfattr before the swap is not undone" attribute_is "$page" user.mark theirs ;;
    link) check "a link made before the swap is not split" links_are "$page" 2 ;;
  esac
  check "$action before the swap leaves no temporary file" no_temporary "$work/site"
done <<TABLE
chmod
setfattr
link
TABLE

# Two editors save by renaming, one just before the swap, the other just
# before the swap back: the later save keeps the name, the earlier one is kept
# beside it under the name the report gives, and nothing is deleted.
new_site
page=$work/site/sub/page.htm
strace -f -o /dev/null -e inject=renameat2:delay_enter=1500000:when=1..2 "$cli" "$page" \
  >"$work/out" 2>"$work/err" &
held_pid=$!
wait_until_held
printf 'first save' >"$work/site/sub/a" && mv "$work/site/sub/a" "$page"
for _ in $(seq 100); do holds "$page" "$lowered" && break; sleep 0.05; done
printf 'second save' >"$work/site/sub/b" && mv "$work/site/sub/b" "$page"
finish_held
kept=$(sed -n 's/.*the other version is kept as //p' "$work/err")
check "two saves: reported" status_is 1
check "two saves: the later save has the name" holds "$page" "second save"
check "two saves: the earlier save is kept where the report says" holds "$kept" "first save"
check "two saves: nothing else is left" no_temporary "$work/site"

# A device put in a found file's place after the search is looked at, never
# opened (held at the end of the folder's listing).
new_site
printf '%s' "$mixed" >"$work/site/dev.htm"
strace -f -o "$work/trace" -e trace=openat,open,getdents64 \
  -e inject=getdents64:delay_enter=1500000:when=2 "$cli" --mask='*.htm' "$work/site" \
  >"$work/out" 2>"$work/err" &
held_pid=$!
wait_in_call getdents64
rm "$work/site/dev.htm"
mknod "$work/site/dev.htm" c 1 3
finish_held
check "a device swapped in after the search is reported" said "dev.htm: not a regular file"
check "... and never opened" never_opened dev.htm

# A backup is as private as its original: a user the original's ACL shuts out
# cannot read the backup either.
new_site
page=$work/site/sub/page.htm
chmod 644 "$page"
# user::rw- user:nobody:--- group::r-- mask::r-- other::r--
setfattr -n system.posix_acl_access \
  -v 0x0200000001000600ffffffff02000000$(printf '%08x' "$(id -u nobody)" |
    sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/')04000400ffffffff10000400ffffffff20000400ffffffff "$page"
setpriv --reuid=nobody --regid="$group" --clear-groups cat "$page" >/dev/null 2>&1 &&
  echo "FAIL: the ACL does not shut nobody out" && failures=$((failures + 1))
run --backup "$page"
check "--backup with an ACL converts" status_is 0
check "--backup: the backup keeps the ACL" \
  [ "$(getfattr -n system.posix_acl_access -e hex "$page.orig" 2>/dev/null | tail -n +2)" = \
    "$(getfattr -n system.posix_acl_access -e hex "$page" 2>/dev/null | tail -n +2)" ]
check "--backup: the user the ACL shuts out cannot read the backup" \
  not_readable_by_nobody "$page.orig"

# Killed outright while writing (SIGKILL at the flush): the new text had no
# name yet, so nothing stays behind.
for jobs in -j1 -j3; do
  new_site
  for name in a b c; do printf '%s' "$mixed" >"$work/site/$name.htm"; done
  if [ "$jobs" = -j1 ]; then call=fsync; else call=syncfs; fi
  strace -f -o /dev/null -e inject=$call:signal=SIGKILL "$cli" "$jobs" --mask='*.htm' \
    "$work/site" >/dev/null 2>&1
  check "killed at the $call ($jobs): no temporary file" no_temporary "$work/site"
  check "killed at the $call ($jobs): no file is torn" \
    [ -z "$(grep -L -x -e "$mixed" -e "$lowered" "$work/site"/*.htm)" ]
done

finish

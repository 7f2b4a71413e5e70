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
# The filter names the reason too, for its input and for its output.
printf '%s' "$mixed" | "$cli" - >/dev/full 2>"$work/err"
status=$?
check "the filter into a full disk fails" status_is 1
check "... and says why" said "cannot write standard output (No space left on device)$"
"$cli" - <"$work/site" >/dev/null 2>"$work/err"
status=$?
check "the filter reading a folder fails" status_is 1
check "... and says why" said "cannot read standard input (Is a directory)$"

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

# --- check --fix: the same containment and interruptions -------------------------
# Each page links to itself miscased, so --fix rewrites it.
selflink='<a href="PAGE.htm">'
selffixed='<a href="page.htm">'
new_fix_site() {
  rm -rf "$work/site" "$work/outside" "$work/private"
  mkdir -p "$work/site/sub" "$work/outside"
  mkdir -m 700 "$work/private"
  for file in site/sub/page.htm outside/page.htm private/page.htm; do
    printf '%s' "$selflink" >"$work/$file"
  done
}

# A folder swapped for a link while its file is in hand: the write stays in the
# folder that was listed. Swapped before its folder is reached: the link is
# refused, and nothing behind it is written.
new_fix_site
held flistxattr 2 check --fix -r "$work/site"
wait_until_held
mv "$work/site/sub" "$work/site/moved"
ln -s ../private "$work/site/sub"
finish_held
check "check --fix, swap in hand: the root-only folder's file is untouched" \
  holds "$work/private/page.htm" "$selflink"
expect_only "$work/private" page.htm
check "check --fix, swap in hand: the file that was listed is fixed" \
  holds "$work/site/moved/page.htm" "$selffixed"

new_fix_site
printf '%s' "$selflink" >"$work/site/page.htm"  # fixed first, while sub waits
held flistxattr 2 check --fix -r "$work/site"
wait_until_held
mv "$work/site/sub" "$work/site/moved"
ln -s ../private "$work/site/sub"
finish_held
check "check --fix, swap before its folder: fails" status_is 1
check "check --fix, swap before its folder: the link is named" said "sub/page.htm: symbolic link"
check "check --fix, swap before its folder: nothing behind the link is written" \
  holds "$work/private/page.htm" "$selflink"
check "check --fix, swap before its folder: the first page is fixed" \
  holds "$work/site/page.htm" "$selffixed"

# A link out of the tree is not entered, and with -L is read but never written.
for follow in "" -L; do
  new_fix_site
  ln -s ../outside "$work/site/evil"
  run check --fix $follow -r "$work/site"
  check "check --fix $follow: the folder behind a link is untouched" \
    holds "$work/outside/page.htm" "$selflink"
  check "check --fix $follow: the site's own page is fixed" holds "$work/site/sub/page.htm" "$selffixed"
  check "check --fix $follow: the link stays a link" test -L "$work/site/evil"
done
check "check --fix -L: says why the page behind the link is not fixed" \
  said "evil/page.htm: behind a symbolic link: checked, not fixed"

# A link into a folder that cannot be listed names that folder; it is not "missing".
new_fix_site
printf '<a href="closed/x.htm">' >"$work/site/index.htm"
mkdir -m 000 "$work/site/closed"
chown -R nobody:"$group" "$work/site"
run_as_nobody check "$work/site"
check "an unlistable folder behind a link fails the check" status_is 1
check "... and is named, with the reason" said "site/closed: folder cannot be listed (Permission denied)"
check "... and its link is not called missing" not_grep ": missing: " "$work/out"

# A page the checker may not read is named with the reason, and counts as failed.
new_fix_site
chown -R nobody:"$group" "$work/site"
chmod 000 "$work/site/sub/page.htm"
run_as_nobody check -r "$work/site"
check "check, unreadable page: fails" status_is 1
check "check, unreadable page: named with the reason" said "sub/page.htm: permission denied$"
check "check, unreadable page: counted as failed" said "0 files, 0 links checked:.*; 1 failed"

# SIGINT while a fix is flushed: the file in hand is finished, no other is
# started, no temporary stays, the summary so far is printed, exit 130.
new_fix_site
for name in a b c; do printf '<a href="%s.HTM">' "${name^^}" >"$work/site/$name.htm"; done
held fsync 2 check --fix "$work/site"
wait_until_held
kill -s INT $(cat "/proc/$held_pid/task/$held_pid/children")  # the CLI, not strace
finish_held
check "check --fix, SIGINT: exit 130" status_is 130
check "check --fix, SIGINT: the summary so far" said "; 1 links in 1 files fixed"
check "check --fix, SIGINT: says it was interrupted" said "interrupted by signal 2"
check "check --fix, SIGINT: no temporary file" no_temporary "$work/site"
check "check --fix, SIGINT: the file in hand was finished, the others untouched" \
  [ "$(cat "$work/site"/*.htm)" = '<a href="a.htm"><a href="B.HTM"><a href="C.HTM">' ]

# --- A hostile server: closed output, descriptors, the same file twice ---------
# many_pages DIR FOLDERS PAGES: a site of FOLDERS folders of PAGES pages each.
many_pages() {
  local dir=$1 folders=$2 pages=$3 f p
  rm -rf "$dir"
  for ((f = 0; f < folders; f++)); do
    mkdir -p "$dir/f$f"
    for ((p = 0; p < pages; p++)); do printf '%s' "$mixed" >"$dir/f$f/p$p.htm"; done
  done
}
# Every page holds its old text or its new one, whole: nothing else, no error line.
pages_whole() {
  local odd
  odd=$(find "$1" -name '*.htm' -exec grep -L -x -e "$mixed" -e "$lowered" {} + | head -3)
  [ -z "$odd" ] || { echo "  not whole: $odd"; false; }
}
# The summary's counts add up to N: every page found is accounted for.
counted() {
  local line
  line=$(grep -E '^[0-9]+ (converted|to convert), ' "$work/err")
  [ "$(echo "$line" | grep -oE '[0-9]+' | awk '{ n += $1 } END { print n }')" = "$1" ] ||
    { echo "  summary: $line"; false; }
}

# A reader that goes away: the files in hand finish, none is started after,
# nothing is left half-done, and what was not reached is counted.
# into_closed_pipe FD COMMAND...: COMMAND with FD (1 or 2) a pipe nobody reads.
into_closed_pipe() {
  python3 -c '
import os, subprocess, sys
read, write = os.pipe()
os.close(read)
streams = {"stdout" if sys.argv[1] == "1" else "stderr": write}
status = subprocess.call(sys.argv[2:], **streams)
sys.exit(128 - status if status < 0 else status)  # as a shell tells a signal' "$@"
}
many_pages "$work/site" 20 100
# One job, so that the loss is seen after the first buffer of output, long
# before the last page (with many, every page may be examined before the first
# print). --list prints no summary.
for option in -n --diff --list; do
  into_closed_pipe 1 "$cli" -j1 -r "$option" --mask='*.htm' "$work/site" 2>"$work/err"
  status=$?
  check "$option into a closed pipe: exit 141" status_is 141
  check "$option: says why" said "cannot write standard output (Broken pipe)"
  [ "$option" = --list ] && continue
  check "$option: counts every page, the ones not examined too" counted 2000
  check "$option: naming the ones not examined" said "not examined$"
done

# The reader's end closed while a page is in hand (held after its temporary
# file is made): the signal of the failed write, sent here by hand.
new_site
held flistxattr 2 "$work/site/sub/page.htm"
wait_until_held
kill -s PIPE $(cat "/proc/$held_pid/task/$held_pid/children")
finish_held
check "SIGPIPE with a page in hand: exit 141" status_is 141
check "... the page in hand is finished" holds "$work/site/sub/page.htm" "$lowered"
check "... with the summary" said "^1 converted, 0 unchanged, 0 failed$"
check "... and no temporary file" no_temporary "$work/site"

# Error lines into a pipe nobody reads; the first comes after 200 pages (the
# conversion takes the list from its end), when every worker has a page in hand.
many_pages "$work/site" 20 100
"$cli" -r --list --mask='*.htm' "$work/site" | tac | tail -n +201 | sed -n "1~10p" | xargs chmod 444
into_closed_pipe 2 "$cli" -r --mask='*.htm' "$work/site" >/dev/null
check "error lines into a closed pipe: exit 141" status_is 141
check "... no temporary file is left" no_temporary "$work/site"
check "... every page is old or new, whole" pages_whole "$work/site"

# A standard stream closed outright by whoever started us: its number must not
# go to a file of ours, where the error lines would end up in a page.
many_pages "$work/site" 4 50
find "$work/site" -name 'p*[02468].htm' -exec chmod 444 {} +
"$cli" -r --mask='*.htm' "$work/site" 2>&- >/dev/null
status=$?
check "standard error closed: the failures give exit 1" status_is 1
check "... no page holds an error line" pages_whole "$work/site"
check "... no temporary file is left" no_temporary "$work/site"
"$cli" -r --list --mask='*.htm' "$work/site" >&- 2>"$work/err"
status=$?
check "--list with standard output closed: exit 1" status_is 1
check "... says why" said "cannot write standard output (Bad file descriptor)"

# Descriptors: a folder is not held open from its search to its conversion, nor
# the folders above it during the search, and the soft limit is raised.
many_pages "$work/site" 3000 1
while IFS='|' read -r limit what; do
  (ulimit $limit; "$cli" -r --mask='*.htm' "$work/site" >"$work/out" 2>"$work/err")
  status=$?
  check "3,000 folders under ulimit $limit: $what" said "^3000 converted, 0 unchanged, 0 failed$"
  find "$work/site" -name '*.htm' -print0 |
    xargs -0 sh -c 'for page; do printf "%s" "$0" >"$page"; done' "$mixed"
done <<TABLE
-n 1024|all converted
-S -n 64|the soft limit raised, all converted
TABLE
rm -rf "$work/site"
deep=$work/site
for level in $(seq 400); do deep=$deep/d; done
mkdir -p "$deep"
(cd "$work/site" && for level in $(seq 400); do printf '%s' "$mixed" >page.htm && cd d; done)
(ulimit -n 64; "$cli" -r --mask='*.htm' "$work/site" >"$work/out" 2>"$work/err")
status=$?
check "400 folders deep under ulimit -n 64: all converted" said "^400 converted, 0 unchanged, 0 failed$"

# A folder closed after its search is opened again for its files and must be
# the folder that was searched: swapped meanwhile for another folder or for a
# link, it is refused, and nothing is written there nor where it leads. One
# job, held in the first page's write, while the second page's folder is swapped.
while IFS='|' read -r what swap says; do
  new_site
  mkdir -p "$work/site/a" "$work/site/tree/sub" "$work/private"
  chmod 700 "$work/private"
  for page in a/page.htm tree/sub/page.htm; do printf '%s' "$mixed" >"$work/site/$page"; done
  printf '%s' "$mixed" >"$work/private/page.htm"
  held flistxattr 2 -j1 "$work/site/a/page.htm" "$work/site/sub/page.htm" -r --mask='*.htm' \
    "$work/site/tree"
  wait_until_held
  (cd "$work/site" && eval "$swap")
  finish_held
  check "$what: refused" said "$says"
  check "$what: the folder behind it is untouched" holds "$work/private/page.htm" "$mixed"
  check "$what: the page moved away is untouched" \
    [ "$(cat "$work/site/moved/page.htm" 2>/dev/null)" = "$mixed" ]
  check "$what: the held page is converted" holds "$work/site/a/page.htm" "$lowered"
  check "$what: the run fails" status_is 1
done <<TABLE
a named file's folder swapped for another|mv sub moved && mkdir sub && printf '%s' "\$mixed" >sub/page.htm|sub/page.htm: its folder was replaced since the search; left alone
a named file's folder swapped for a link|mv sub moved && ln -s ../private sub|sub/page.htm: its folder was replaced since the search; left alone
a searched folder swapped for a link|mv tree/sub moved && ln -s ../../private tree/sub|tree/sub/page.htm: its folder was replaced since the search; left alone
a searched folder moved away|mv tree/sub moved|tree/sub/page.htm: its folder was removed or moved since the search; left alone
TABLE

# A folder whose listing fails is one failure, however many masks are given.
new_site
strace -f -o /dev/null -e inject=getdents64:error=EIO "$cli" -r --mask='*.htm' "$work/site" \
  >"$work/out" 2>"$work/err"
status=$?
check "an unlistable folder is one failure" said "^0 converted, 0 unchanged, 1 failed$"
check "... named once" [ "$(grep -c 'cannot be listed' "$work/err")" = 1 ]

# The same file met twice is converted once, not taken for another program's change.
while IFS='|' read -r what args; do
  new_site
  ln -s sub/page.htm "$work/site/link.htm"
  (cd "$work" && eval "\"\$cli\" $args" >"$work/out" 2>"$work/err")
  status=$?
  check "$what: converted once" said "^1 converted, 0 unchanged, 0 failed$"
  check "$what: not failed" status_is 0
  check "$what: the page is converted" holds "$work/site/sub/page.htm" "$lowered"
done <<TABLE
a path named twice|site/sub/page.htm ./site/sub/page.htm
named twice, one job|-j1 site/sub/page.htm site//sub/page.htm
a link to it followed by -L|-rL --mask='*.htm' site
a link to it named beside it|site/link.htm site/sub/page.htm
its folder named inside another|-r --mask='*.htm' site/sub site
TABLE

# --- Temporary files of ended runs ---------------------------------------------
not() { ! "$@"; }
# A run killed outright with a page in hand leaves nothing here: its temporary
# file had no name yet.
new_site
page=$work/site/sub/page.htm
held flistxattr 2 "$page"
wait_until_held
kill -s KILL $(cat "/proc/$held_pid/task/$held_pid/children")
{ finish_held; } 2>/dev/null
check "a run killed outright leaves no temporary file" no_temporary "$work/site"
# Where the file system has no unnamed files (NFS, most FUSE), the temporary
# has a name and stays: the next run names it, and --clean-temporaries removes it.
# The process id of a process that has ended:
true &
gone=$!
wait "$gone"
printf '%s' "$mixed" >"$work/site/sub/.page.htm.quellor-$gone-1.tmp"
run -r --mask='*.htm' "$work/site"
check "the next run converts" status_is 0
check "... and names the temporary file" said "sub/\.page\.htm\.quellor-[0-9]*-[0-9]*\.tmp: temporary file left by an ended run; --clean-temporaries removes it"
check "... counting it" said "^1 converted, 0 unchanged, 0 failed, 1 stale temporary file left$"
check "... leaving it" not no_temporary "$work/site"
run -r --mask='*.htm' --clean-temporaries -n "$work/site"
check "--clean-temporaries -n says what it would remove" said "tmp: .*--clean-temporaries would remove it"
check "... and removes nothing" not no_temporary "$work/site"
run -r --mask='*.htm' --clean-temporaries "$work/site"
check "--clean-temporaries removes it" no_temporary "$work/site"
check "... says so" said "tmp: temporary file left by an ended run: removed"
check "... and counts it" said "^0 converted, 1 unchanged, 0 failed, 1 stale temporary file removed$"
check "... the page is whole" holds "$page" "$lowered"
run --clean-temporaries --list "$work/site"
check "--clean-temporaries does not go with --list" status_is 2

# Names of our form that are not surely ours are left, each with its reason.
sleep 60 &
running=$!
while IFS='|' read -r what make runner kept; do
  new_site
  chown -R nobody:"$group" "$work/site"
  temporary=$work/site/sub/.page.htm.quellor-$gone-7.tmp
  (cd "$work/site/sub" && eval "$make")
  if [ "$runner" = nobody ]; then
    run_as_nobody -r --mask='*.htm' --clean-temporaries "$work/site"
  else
    run -r --mask='*.htm' --clean-temporaries "$work/site"
  fi
  if [ "$kept" = removed ]; then
    check "$what: removed" test ! -e "$temporary" -a ! -L "$temporary"
  else
    check "$what: left alone" test -e "$temporary" -o -L "$temporary"
    check "$what: says why" said "but left alone: $kept"
  fi
  check "$what: the run does not fail" status_is 0
done <<TABLE
a temporary file of the page's owner, as root|printf x >\$temporary && chown nobody \$temporary|root|removed
a temporary file of one's own, as another user|printf x >\$temporary && chown nobody \$temporary|nobody|removed
one with another name too|printf x >\$temporary && ln \$temporary ../other|root|it has other hard links
a link|ln -s page.htm \$temporary|root|it is not a regular file
a folder|mkdir \$temporary|root|it is not a regular file
another user's, beside root's page|printf x >\$temporary && chown nobody \$temporary && chown root page.htm|root|it belongs to another user
root's, as another user|printf x >\$temporary && chown root \$temporary|nobody|it belongs to another user
TABLE
# Process ids no process of ours can have: 0 (which kill() takes for the whole
# process group) and one beyond any process id.
for id in 0 99999999999; do
  new_site
  printf x >"$work/site/sub/.page.htm.quellor-$id-1.tmp"
  run -r --mask='*.htm' --clean-temporaries "$work/site"
  check "process id $id: left alone" test -e "$work/site/sub/.page.htm.quellor-$id-1.tmp"
  check "process id $id: says why" said "but left alone: its name holds no process id of ours"
  check "process id $id: the run goes on" status_is 0
done
new_site
printf x >"$work/site/sub/.page.htm.quellor-$running-1.tmp"
run -r --mask='*.htm' --clean-temporaries "$work/site"
check "a running process's temporary file is left" test -e "$work/site/sub/.page.htm.quellor-$running-1.tmp"
check "... without a word" not_grep quellor- "$work/err"
kill "$running"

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

#!/usr/bin/env bash
# rename -r over a site that another user changes under it, as root: a folder
# swapped for a link while the run holds it, links out of the tree, another
# program's entry put where our alias was, and another run's temporary files.
# Nothing outside the site changes, links are renamed and never followed, and
# nothing of the other program's is lost. The swaps are made deterministic by
# holding the CLI in a system call (strace delay injection).
# Usage: containment.sh QUELLOR-CLI
set -u
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" = 0 ] || { echo "needs root: skipped"; exit 77; }
[ "$(uname -m)" = x86_64 ] || { echo "system call numbers known for x86_64 only: skipped"; exit 77; }
. "$here/strace_lib.sh"
said() { grep -q -- "$1" "$work/err"; }
outside_untouched() { [ "$(cd "$work/outside" && find . -printf '%p %s\n' | sort)" = "$outside_before" ]; }
links_exact() { python3 "$here/links_oracle.py" "$1" >"$work/oracle"; }
oracle_clean() { python3 "$here/links_oracle.py" "$work/site" >"$work/oracle" || { grep broken "$work/oracle"; false; }; }

new_site() {
  rm -rf "$work/site" "$work/outside" "$work/moved"
  mkdir -p "$work/site/Sub" "$work/outside/Inner"
  printf 'x' >"$work/outside/Inner.HTM"
  printf 'x' >"$work/outside/Inner/Deep.HTM"
  printf '<a href="Sub/Page.HTM">p</a> <a href="Out/Inner.HTM">o</a>\n' >"$work/site/Index.HTM"
  printf '<a href="../Index.HTM">home</a>\n' >"$work/site/Sub/Page.HTM"
  ln -s ../outside "$work/site/Out"
  ln -s ../outside/Inner.HTM "$work/site/File.HTM"
  outside_before=$(cd "$work/outside" && find . -printf '%p %s\n' | sort)
}
# held CALL WHEN ARGS...: the CLI stopped for 5 s at that call, in the
# background; returns once it is held there: a task of it in that call at two
# looks half a second apart (strace stops it briefly at every call, which
# under load lasts long enough for one look to see an earlier call).
declare -A call_number=([getdents64]=217 [symlinkat]=266 [renameat2]=316)
in_call() {
  local pid task
  for pid in $(cat "/proc/$held_pid/task/$held_pid/children" 2>/dev/null); do
    for task in /proc/"$pid"/task/*; do
      [ "$(cut -d' ' -f1 "$task/syscall" 2>/dev/null)" = "$1" ] && return 0
    done
  done
  return 1
}
held() {
  local call=$1 when=$2
  shift 2
  strace -f -o /dev/null "${trace_filter[@]}" -e inject="$call:delay_enter=5000000:when=$when" \
    "$cli" "$@" >"$work/out" 2>"$work/err" &
  held_pid=$!
  for _ in $(seq 400); do
    if in_call "${call_number[$call]}"; then
      sleep 0.5
      in_call "${call_number[$call]}" && return 0
    fi
    sleep 0.02
  done
  fail "the CLI was never held at $call"
}
trace_filter=()

# --- Links out of the tree -------------------------------------------------------
new_site
"$cli" rename -r "$work/site" >"$work/out" 2>"$work/err"
expect "a site with links out of it renames" [ "$?" = 0 ]
expect "links are renamed and stay links" test -L "$work/site/out" -a -L "$work/site/file.htm"
expect "... and the tree behind them is untouched" outside_untouched
expect "references through a renamed link follow it" oracle_clean

# --- A folder swapped for a link ------------------------------------------------
# Once the root is listed (its second getdents64 finds the end), before the
# folder is entered; and once every folder is open and the aliases are being
# made (the first symlinkat).
for hold in getdents64:2 symlinkat:1; do
  new_site
  held "${hold%%:*}" "${hold##*:}" rename -r "$work/site"
  mv "$work/site/Sub" "$work/moved"
  ln -s ../outside "$work/site/Sub"
  wait "$held_pid"
  expect "swap during ${hold%%:*}: nothing outside changes" outside_untouched
  expect "swap during ${hold%%:*}: the swapped-in link is a link still" \
    test -L "$work/site/Sub" -o -L "$work/site/sub"
done

# --- Another program's entry where our alias was, just before the swap ----------
# In a site whose one entry to rename is Sub, the root's renameat2 calls are
# the alias's move into place, the page's update, and then the swap.
new_site
rm -rf "$work/site"/* && mkdir "$work/site/Sub"
printf '<a href="Sub/page.htm">p</a>\n' >"$work/site/index.htm"
printf 'x' >"$work/site/Sub/page.htm"
trace_filter=(-P "$work/site")
held renameat2 3 rename -r "$work/site"
trace_filter=()
rm "$work/site/sub"
mkdir "$work/site/sub"
printf 'theirs' >"$work/site/sub/mine.txt"
wait "$held_pid"
status=$?
expect "an alias replaced meanwhile fails the run" [ "$status" = 1 ]
expect "... and says so" said "site/Sub: not renamed: another program put its own entry at sub"
expect "the other program's folder stays, with its file" [ "$(cat "$work/site/sub/mine.txt")" = theirs ]
expect "our folder keeps its name and page" [ -f "$work/site/Sub/page.htm" ]

# --- Pages that cannot be rewritten -----------------------------------------------
# What such a page names is held, as it was: renaming it would break the page.
# Before, the rename went ahead, the update of the page failed, and the names
# it held stayed split between an entry and an alias.
chmod 755 "$work"
for blocker in "hard link" "owned by root"; do
  new_site
  chown -R nobody:"$(id -gn nobody)" "$work/site"
  case $blocker in
    "hard link") ln "$work/site/Index.HTM" "$work/site/Copy.HTM" ;;
    "owned by root") chown root "$work/site/Index.HTM" ;;
  esac
  setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups \
    "$cli" rename -r "$work/site" >"$work/out" 2>"$work/err"
  expect "page with a $blocker: the run says what it held" said "site/Sub: held, not renamed: named in .*HTM, which cannot be rewritten"
  expect "page with a $blocker: every reference still resolves" oracle_clean
  expect "page with a $blocker: no alias is left" python3 "$here/links_oracle.py" --marked "$work/site"
  expect "page with a $blocker: the names it does not hold are lowered" test -f "$work/site/index.htm" -o "$blocker" = "hard link"
done

# A page we cannot read, or a folder we cannot list, may name anything: the run
# renames nothing and names it.
for closed in page folder; do
  new_site
  chown -R nobody:"$(id -gn nobody)" "$work/site"
  case $closed in
    page) chmod 000 "$work/site/Sub/Page.HTM" ;;
    folder) mkdir -m 000 "$work/site/Sub/Closed" && chown nobody "$work/site/Sub/Closed" ;;
  esac
  setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups \
    "$cli" rename -r "$work/site" >"$work/out" 2>"$work/err"
  expect "unreadable $closed: named with its reason" said "Sub/.*: cannot be .*[Pp]ermission denied"
  expect "unreadable $closed: nothing renamed" [ -f "$work/site/Index.HTM" -a -d "$work/site/Sub" ]
  expect "unreadable $closed: the run says why" said "nothing renamed: every"
done

# More folders than descriptors, under a low limit: folders are not held open
# for the whole run, and the workers and the folders kept open are fitted to
# the limit, so that the site is renamed whole and every link carried (before,
# a site with more folders than the limit was refused).
rm -rf "$work/many"
for i in $(seq 1100); do
  mkdir -p "$work/many/Dir$i"
  printf '<a href="../Dir%d/Page.HTM">x</a>' $((i % 1100 + 1)) >"$work/many/Dir$i/Page.HTM"
done
(ulimit -n 40 && ulimit -Hn 40 && "$cli" rename -r "$work/many" >"$work/out" 2>"$work/err")
expect "more folders than descriptors: the run succeeds" [ "$?" = 0 ]
expect "... every name is lowered" [ -z "$(find "$work/many" -name 'Dir*' -o -name 'Page.HTM')" ]
expect "... every link is carried" links_exact "$work/many"

# Out of descriptors even so: the run fails and says why, and every link still
# works. Not under the sanitizers, whose own checks need descriptors (UBSan
# then takes objects it cannot read for objects of the wrong type).
if ! grep -q __ubsan_handle "$cli"; then
  rm -rf "$work/many"
  for i in $(seq 60); do
    mkdir -p "$work/many/Dir$i"
    printf '<a href="../Dir1/Page.HTM">x</a>' >"$work/many/Dir$i/Page.HTM"
  done
  (ulimit -n 6 && ulimit -Hn 6 && "$cli" rename -r "$work/many" >"$work/out" 2>"$work/err")
  expect "out of descriptors: the run fails" [ "$?" = 1 ]
  expect "out of descriptors: says why" said "Too many open files"
  expect "out of descriptors: every link still works" links_exact "$work/many"
fi

# --- Temporary files of other runs -----------------------------------------------
new_site
printf 'half' >"$work/site/.Page.HTM.quellor-99-1.tmp"
mkdir "$work/site/.Dir.quellor-99-2.tmp"
"$cli" rename -r "$work/site" >"$work/out" 2>"$work/err"
expect "another run's temporary file is left as it is" [ "$(cat "$work/site/.Page.HTM.quellor-99-1.tmp")" = half ]
expect "... and its temporary folder" test -d "$work/site/.Dir.quellor-99-2.tmp"

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"

#!/usr/bin/env bash
# rename killed outright (SIGKILL from strace at the Nth call of each kind of
# step: the alias made, renames, removals, page flushes) and run again. After
# every kill and after every rerun an oracle that shares no code with
# quellor-cli (links_oracle.py, which follows links as a server does) finds
# every reference of the site resolving exactly; after every rerun the site's
# judge (tests/site/oracle.py, which takes a path through one of our aliases
# for another file, so it judges only finished runs) finds no violation; and
# the rerun leaves the names the run should have given and no alias behind.
# Usage: kill.sh QUELLOR-CLI
set -u
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fixture.sh"
. "$here/strace_lib.sh"
kills=0
oracle() { python3 "$here/links_oracle.py" "$@" >"$work/oracle" 2>&1; }
# judge WHAT [MODEL]: the site against its model (by default $work/model).
judge() {
  # A process killed outright may leave the temporary file of each page it was
  # writing (the README says so); the pages themselves are whole.
  find "$work/site" -type f -name '.*.quellor-*.tmp' -delete
  /usr/bin/python3 "$here/../site/oracle.py" judge --renamed "${2:-$work/model}" "$work/site" >"$work/judged" 2>&1 ||
    fail "$1: the site's judge: $(grep -v '^summary' "$work/judged" | head -5)"
}

# killed_at CALL N: rename -r over $work/site, killed at the Nth call of CALL;
# false when the run ended by itself before it (nothing more to try).
killed_at() {
  local status
  # The shell's own "Killed" line goes where nobody reads it.
  status=$( (strace -f -o /dev/null -e inject="$1:signal=SIGKILL:when=$2" \
    "$cli" rename -r "$work/site" >/dev/null 2>"$work/err"; echo $?) 2>/dev/null)
  [ "$status" = 137 ]
}

make_site "$work/model"
oracle "$work/model" || fail "the fixture itself has broken references: $(grep broken "$work/oracle")"

for call in symlinkat renameat2 unlinkat syncfs fsync; do
  for n in 1 2 3 5 8 13 21; do
    rm -rf "$work/site"
    cp -a "$work/model" "$work/site"
    killed_at "$call" "$n" || break
    kills=$((kills + 1))
    oracle "$work/site" || fail "killed at $call #$n: $(grep -v ': exact$' "$work/oracle")"
    "$cli" rename -r "$work/site" >/dev/null 2>"$work/err"
    oracle --marked "$work/site" ||
      fail "rerun after $call #$n: $(grep -v ': exact$' "$work/oracle")"
    judge "rerun after $call #$n"
    (cd "$work/site" && find . ! -name '*.quellor-*.tmp' | LC_ALL=C sort) >"$work/names"
    renamed_names | LC_ALL=C sort | cmp -s - "$work/names" ||
      fail "rerun after $call #$n left other names: $(renamed_names | LC_ALL=C sort | diff - "$work/names")"
  done
done
[ "$kills" -ge 12 ] || fail "only $kills kill points were reached"

# The site oracle's fixture, with every form of reference rename carries
# (script strings, srcset, entities, includes, a user's link, ...): killed at
# points spread over the run, run again, and judged.
fixture=$here/../site/fixture
for call in symlinkat renameat2 unlinkat; do
  for n in 1 3 7 15; do
    rm -rf "$work/site"
    cp -a "$fixture" "$work/site"
    killed_at "$call" "$n" || break
    kills=$((kills + 1))
    "$cli" rename -r "$work/site" >/dev/null 2>"$work/err"
    # An alias left behind is an entry added, which the judge names.
    judge "the fixture, rerun after $call #$n" "$fixture"
  done
done

# SIGINT, SIGTERM and SIGHUP end the run between steps: the summary, 128 + N,
# every link working, and a rerun completes it.
while read -r signal code call; do
  rm -rf "$work/site"
  cp -a "$work/model" "$work/site"
  strace -f -o /dev/null -e inject="$call:signal=SIG$signal:when=2" \
    "$cli" rename -r "$work/site" >/dev/null 2>"$work/err"
  status=$?
  [ "$status" = "$code" ] || fail "SIG$signal at $call: exit $status: $(cat "$work/err")"
  grep -q "interrupted by signal .*run rename again" "$work/err" || fail "SIG$signal: $(cat "$work/err")"
  grep -q ' renamed, .* failed; ' "$work/err" || fail "SIG$signal: no summary: $(cat "$work/err")"
  oracle "$work/site" || fail "SIG$signal at $call: $(grep -v ': exact$' "$work/oracle")"
  "$cli" rename -r "$work/site" >/dev/null 2>&1
  oracle --marked "$work/site" || fail "rerun after SIG$signal: $(grep -v ': exact$' "$work/oracle")"
  judge "rerun after SIG$signal"
done <<TABLE
INT 130 symlinkat
TERM 143 renameat2
HUP 129 unlinkat
TABLE
# The redirect rules are on disk before the first entry takes its new name: a
# run killed while it renames has written all of them.
rm -rf "$work/site" "$work/rules"
cp -a "$work/model" "$work/site"
status=$( (strace -f -o /dev/null -e inject=unlinkat:signal=SIGKILL:when=3 "$cli" rename -r \
  --redirects=apache --redirects-file="$work/rules" "$work/site" >/dev/null 2>&1; echo $?) 2>/dev/null)
[ "$status" = 137 ] || fail "the run with redirects was not killed: $status"
[ -e "$work/site/Index.HTM" ] || [ -e "$work/site/Images" ] || [ -e "$work/site/Style" ] ||
  fail "the kill came after the renames"
for rule in '"/Images" "/images"' '"/Images/Photo One.JPG" "/images/photo%20one.jpg"' \
  '"/Pics/Other.GIF" "/Pics/other.gif"' '"/Index.HTM" "/index.htm"'; do
  grep -qx "Redirect permanent $rule" "$work/rules" || fail "killed with redirects: no rule $rule"
done
oracle "$work/site" || fail "killed with redirects: $(grep -v ': exact$' "$work/oracle")"

# Where renameat2 takes no flags at all (NFS clients, most FUSE file systems
# refuse them with EINVAL), the run still ends with every name and link as it
# should be. (Before, every folder failed to replace its alias and kept both.)
rm -rf "$work/site"
cp -a "$work/model" "$work/site"
strace -f -o /dev/null -e inject=renameat2:error=EINVAL "$cli" rename -r "$work/site" >/dev/null 2>"$work/err"
oracle --marked "$work/site" || fail "without renameat2's flags: $(grep -v ': exact$' "$work/oracle")"
judge "without renameat2's flags"
(cd "$work/site" && find . | LC_ALL=C sort) >"$work/names"
renamed_names | LC_ALL=C sort | cmp -s - "$work/names" ||
  fail "without renameat2's flags: $(renamed_names | LC_ALL=C sort | diff - "$work/names") $(cat "$work/err")"

echo "$kills kill points tried"
[ "$failures" = 0 ] && echo "all checks passed"
exit "$((failures != 0))"

#!/usr/bin/env bash
# The fixture site moved each way quellor-cli offers, each copy judged by the
# oracle (which shares no code with quellor-cli):
#   fix           check --fix -r: names kept, references respelled to them
#   rename        rename -r: names lowered, references carried along
#   lower-rename  the conversion with --links=local over pages, style sheets
#                 and scripts, then rename -r
#   check-only    check -r alone: not a byte, a name or a permission changes
#   moves.sh QUELLOR-CLI [--runner=CMD] [ROW...]
# CMD runs the program (scripts/wine-exec for the Windows build). Prints a
# PASS or FAIL line per row, the judge's findings under a failed one, and exits
# 1 when any row failed, 77 when it cannot run here.
set -u
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: moves.sh QUELLOR-CLI [--runner=CMD] [ROW...]" >&2; exit 2; }
[ -f "$1" ] || { echo "moves.sh: no program at $1" >&2; exit 77; }
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
runner=
rows=()
for arg in "$@"; do
  case $arg in
    --runner=*) runner=${arg#--runner=} ;;
    fix | rename | lower-rename | check-only) rows+=("$arg") ;;
    *) echo "moves.sh: unknown argument: $arg" >&2; exit 2 ;;
  esac
done
[ ${#rows[@]} -gt 0 ] || rows=(fix rename lower-rename check-only)
# The system's Python, whatever else PATH offers: the oracle needs its standard library only.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3) || { echo "moves.sh: no python3 here" >&2; exit 77; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# run ARGS...: the program on the copy, from its parent folder so that a
# relative path serves both Linux and Wine. Exit 0 and 1 are answers; anything
# else (a usage error, a crash) fails the row.
run() {
  (cd "$dir" && $runner "$exe" "$@") >>"$dir/program.out" 2>&1
  local status=$?
  if [ "$status" -gt 1 ]; then
    echo "quellor-cli $* exited with $status"
    return 1
  fi
}

move() {
  case $1 in
    fix) run check --fix -r site ;;
    rename) run rename -r site ;;
    lower-rename)
      run --links=local -r --mask='*.htm' --mask='*.html' --mask='*.shtml' --mask='*.asp' \
        --mask='*.css' --mask='*.js' site && run rename -r site ;;
    check-only) run check -r site ;;
  esac
}

# Every name with its kind, permissions and link target, for what diff -r does not compare.
entries() { (cd "$1" && find . -printf '%p %y %m %l\n' | LC_ALL=C sort); }

judge() {
  case $1 in
    fix) "$python" "$here/oracle.py" judge "$dir/before" "$dir/site" ;;
    rename | lower-rename) "$python" "$here/oracle.py" judge --renamed "$dir/before" "$dir/site" ;;
    check-only) diff -r "$dir/before" "$dir/site" && diff <(entries "$dir/before") <(entries "$dir/site") ;;
  esac
}

for row in "${rows[@]}"; do
  rm -rf "$dir/before" "$dir/site" "$dir/program.out"
  cp -a "$here/fixture" "$dir/before"
  if [ "$row" = lower-rename ]; then
    # The fixture's About.htm and about.htm, two names of one folder that differ
    # only in case, cannot both exist on a Windows disk, so no Windows-made site
    # holds such a pair. Lowering a reference to About.htm makes it name the
    # other file, and no text pass can tell them apart; this row judges what it
    # promises, a Windows-made site, so the lowercase twin goes first. (The rename
    # row keeps the pair: rename refuses the collision.)
    rm "$dir/before/about.htm"
  fi
  cp -a "$dir/before" "$dir/site"
  if findings=$(move "$row" && judge "$row" 2>&1); then
    echo "PASS $row"
  else
    echo "FAIL $row"
    sed 's/^/    /' <<<"$findings"
    failed=1
  fi
done
exit "$failed"

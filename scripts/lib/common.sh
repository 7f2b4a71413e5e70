# Shared by the scripts: paths, Wine environment, and which Windows build Wine can run.
QUELLOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QUELLOR_BUILD=${QUELLOR_BUILD:-$QUELLOR_ROOT/build}
QUELLOR_WINEPREFIX=${QUELLOR_WINEPREFIX:-$QUELLOR_BUILD/wineprefix}
export QUELLOR_ROOT QUELLOR_BUILD QUELLOR_WINEPREFIX

# configure_preset PRESET [cmake args...]: configures the preset of CMakePresets.json
# in $QUELLOR_BUILD/PRESET (build/PRESET unless QUELLOR_BUILD says otherwise).
configure_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" -B "$QUELLOR_BUILD/$preset" "$@"
}

say() { printf '[quellor] %s\n' "$*" >&2; }

wine_env() {
  export WINEPREFIX=$QUELLOR_WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine's programs need the locale, not this shell: a shell that started before
  # setup generated it cannot load it and would warn about it.
  { export LC_ALL=ru_RU.UTF-8; } 2>/dev/null
}

# The 64-bit loader starts 32-bit programs too where the kernel runs 32-bit code.
wine_loader() {
  if [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64; else command -v wine; fi
}
# The loader for one program: a 32-bit program through the 64-bit loader runs in
# a second process behind start.exe, which takes the signals sent to the PID its
# caller knows and swallows SIGINT; the 32-bit loader runs it in that very process
# (and starts it in half the time).
wine_loader_for() {
  if [ -x /usr/lib/wine/wine ] && is_32bit_windows_program "$1"; then
    echo /usr/lib/wine/wine
  else
    wine_loader
  fi
}
# Whether the file is a PE image for i386 (machine 0x14c after the "PE\0\0" that
# the DOS header's offset at byte 60 points to).
is_32bit_windows_program() {
  [ -f "$1" ] || return 1
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ') || return 1
  [ -n "$offset" ] && [ "$(od -An -tx1 -j"$offset" -N6 "$1" 2>/dev/null | tr -d ' ')" = 504500004c01 ]
}
wineserver_bin() {
  if [ -x /usr/lib/wine/wineserver64 ]; then /usr/lib/wine/wineserver64 "$@"; else wineserver "$@"; fi
}

# Some kernels (ours among them) have 32-bit emulation switched off; Wine then
# cannot run the 32-bit build, and the Windows tests run on a 64-bit build of the
# same sources instead. The shipped program is always the 32-bit one.
host_runs_32bit() {
  [ -x /usr/lib/wine/wineserver32 ] && /usr/lib/wine/wineserver32 --version >/dev/null 2>&1
}
windows_test_arch() { if host_runs_32bit; then echo i686; else echo x86_64; fi; }

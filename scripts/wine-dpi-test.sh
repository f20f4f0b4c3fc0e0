#!/usr/bin/env bash
# wine-dpi-test.sh TARVIKMAN_EXE LINUX_TARVIK_DS PREFIX WORKDIR
# tarvikman.exe's main window at 96 DPI (in PREFIX) and at 144 DPI (in PREFIX-dpi144, made
# once and set to 144 DPI in the registry, as winecfg sets it), on the display in DISPLAY. The
# layout is in pixels, so the window keeps its size at 144 DPI: no strip left empty at its
# bottom. Leaves main-96.png and main-144.png in WORKDIR.
set -euo pipefail
tarvikman=$1
linux_ds=$2
prefix=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=${WINEDEBUG:--all,err+all}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -n "${DISPLAY:-}" ] || fail "no display: set DISPLAY (./check starts a private Xvfb)"
[ -f "$tarvikman" ] || fail "$tarvikman is not built"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$linux_ds" demo game --cars 24 >/dev/null

dpi_prefix=$prefix-dpi144
if [ ! -f "$dpi_prefix/dpi144" ]; then
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    "$here/wine-run.sh" "$dpi_prefix" reg add "$key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
      fail "cannot set 144 DPI in $dpi_prefix"
  done
  WINEPREFIX=$dpi_prefix wineserver -w
  touch "$dpi_prefix/dpi144"
fi

# The main window's size in prefix $1, and its picture in main-$2.png.
main_window() {
  local pid id= geometry= end=$((SECONDS + 60))
  (cd game && exec "$here/wine-run.sh" "$1" "$tarvikman") >"stderr-$2.txt" 2>&1 &
  pid=$!
  while [ -z "$id" ] && [ "$SECONDS" -lt "$end" ]; do
    for w in $(xdotool search --onlyvisible --name '^Tarvik Manager$' 2>/dev/null); do
      geometry=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')
      # Not the splash; nor a window gone before its size was read (the splash closing).
      [ -n "$geometry" ] && [ "$geometry" != 512x288 ] && id=$w && break
    done
    sleep 0.1
  done
  [ -n "$id" ] || { kill "$pid" 2>/dev/null; fail "no main window at $2 DPI: $(cat "stderr-$2.txt")"; }
  sleep 1
  import -window "$id" "main-$2.png" || fail "no picture of the main window at $2 DPI"
  echo "$geometry"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

at96=$(main_window "$prefix" 96)
at144=$(main_window "$dpi_prefix" 144)
WINEPREFIX=$dpi_prefix wineserver -k 2>/dev/null || true
echo "main window: $at96 at 96 DPI, $at144 at 144 DPI"
[ "$at144" = "$at96" ] || fail "at 144 DPI the main window is $at144, at 96 DPI $at96"

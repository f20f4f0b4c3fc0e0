#!/usr/bin/env bash
# The one way our scripts and tests find a window of ours on the display in DISPLAY (xdotool).
#
#   scripts/find-window.sh [--class CLASS] [--size WxH] [--seconds S] [--pid PID] NAME
#       prints the id of a visible window named exactly NAME, of class CLASS and of size WxH
#       (an extended regular expression, "544x4[0-9][0-9]") when given. Waits up to S seconds
#       (default 30; 0 looks once) for one to show; exits 1 when none does in time, or when
#       process PID, the program expected to show it, ends first.
#   scripts/find-window.sh --list
#       prints every visible window as "NAME" WxH, one a line: for a failure's message.
set -euo pipefail

usage() {
  echo "usage: find-window.sh [--class CLASS] [--size WxH] [--seconds S] [--pid PID] NAME | --list" >&2
  exit 2
}
command -v xdotool >/dev/null || { echo "find-window.sh: xdotool is missing (Debian package xdotool)" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "find-window.sh: no display (DISPLAY is not set)" >&2; exit 2; }

geometry() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }

class="" size="" seconds=30 pid="" name=""
while [ $# -gt 0 ]; do
  case "$1" in
    --list)
      # A window may go while we look: xdotool's complaints about it are not ours.
      for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        printf '"%s" %s\n' "$(xdotool getwindowname "$id" 2>/dev/null)" "$(geometry "$id")"
      done
      exit 0
      ;;
    --class) class=${2:?}; shift 2 ;;
    --size) size=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --pid) pid=${2:?}; shift 2 ;;
    -*) usage ;;
    *) [ -z "$name" ] || usage; name=$1; shift ;;
  esac
done
[ -n "$name" ] || usage

# xdotool searches by regular expression: the name (or class) is matched literally.
literal() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"; }
if [ -n "$class" ]; then
  search=(--class "$(literal "$class")")
else
  search=(--name "$(literal "$name")")
fi

end=$(($(date +%s%N) / 1000000 + ${seconds%.*} * 1000))
while :; do
  for id in $(xdotool search --onlyvisible "${search[@]}" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ] || continue
    if [ -n "$size" ] && ! [[ "$(geometry "$id")" =~ ^($size)$ ]]; then
      continue
    fi
    echo "$id"
    exit 0
  done
  [ "$(($(date +%s%N) / 1000000))" -lt "$end" ] || exit 1
  # An ended program its parent has not yet waited for counts as ended.
  if [ -n "$pid" ] && { [ ! -r "/proc/$pid/stat" ] || [ "$(sed 's/.*) //' "/proc/$pid/stat" | cut -d' ' -f1)" = Z ]; }; then
    echo "find-window.sh: the program (process $pid) ended before its window \"$name\" showed" >&2
    exit 1
  fi
  sleep 0.05
done

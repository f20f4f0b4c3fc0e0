#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM.exe [ARG...]: runs a Windows program under Wine in PREFIX, making
# the prefix first when it is not there yet (once, however many tests start at the same time).
# CTest runs the Windows build's tests through it (CMAKE_CROSSCOMPILING_EMULATOR).
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    [ -f "$prefix/system.reg" ] || wineboot -i >/dev/null 2>&1
    wineserver -w
  ) 9>"$prefix.lock"
fi
exec wine "$@"

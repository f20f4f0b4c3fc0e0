#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM.exe [ARG...]: runs a Windows program under Wine in PREFIX, making
# the prefix first when it is not there yet (scripts/wine-prefix.sh). CTest runs the Windows
# build's tests through it (CMAKE_CROSSCOMPILING_EMULATOR).
set -euo pipefail
prefix=$1
shift
source "$(dirname "$0")/wine-prefix.sh"
tarvik_wine_make "$prefix"
WINEPREFIX=$prefix exec wine "$@"

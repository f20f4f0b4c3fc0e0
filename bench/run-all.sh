#!/bin/sh
# Every figure of the programs against its floor, side by side in one run:
#   start-up to the painted main window against the floor program at 24, 256 and 1024 cars,
#     on Linux without and with a window manager, and under Wine with one; the Linux
#     start-up at 1024 cars split by phase;
#   tarvik-ds check of 1024 cars against cat of the same files;
#   tarvik-ds install of a 1 GB pack of 100 cars against bsdtar -xf && sync;
#   the rewrite of five 60 MB front ends against cat + cp + sync, and apply of 256 cars
#     against its floor.
#
#   bench/run-all.sh [ROUNDS] [WINDOWS_BUILD]
#
# ROUNDS (11) is the number of runs of each program per figure (the install: 3, the rewrite
# and apply: as Google Benchmark decides). WINDOWS_BUILD (build-windows-x64) must hold
# tarvikman.exe and bench/floor_window.exe; without it the Wine figures are left out. Build
# first: the dev preset (build/) and, for Wine, the windows-x64 preset.
# The machine's load (uptime) is printed before and after: figures from a loaded machine are
# noisy, and the ratios from one run are what to compare.
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-11}
windows=${2:-build-windows-x64}
sizes=24,256,1024

section() { printf '\n== %s ==\n' "$*"; }

section "load before: $(uptime)"
section "start-up against the floor, Linux, no window manager"
build/bench/startup_bench --cars "$sizes" --rounds "$rounds"
section "where the start-up's time goes at 1024 cars, Linux"
build/bench/startup_bench --phases 1024 --rounds 7
section "start-up against the floor, Linux, openbox"
build/bench/startup_bench --openbox --cars "$sizes" --rounds "$rounds"
if [ -x "$windows/tarvikman.exe" ] && [ -f "$windows/bench/floor_window.exe" ]; then
  section "start-up against the floor, Wine, openbox"
  build/bench/wine_startup "$windows" "$rounds" --openbox --cars "$sizes"
else
  section "start-up under Wine: left out, $windows/tarvikman.exe or bench/floor_window.exe is not built"
fi
section "tarvik-ds check of 1024 cars against cat"
build/bench/check_speed "$((rounds * 2 + 1))" 1024
section "tarvik-ds install of a 1 GB pack of 100 cars against bsdtar -xf && sync"
build/bench/install_speed 3 "" 100 10
section "rewrite of five front ends against cat + cp + sync"
build/bench/rewrite_bench --benchmark_counters_tabular=true
section "apply of 256 cars against its floor"
build/bench/apply_bench --benchmark_counters_tabular=true --benchmark_filter=BM_ApplyVsCat
section "load after: $(uptime)"

#!/usr/bin/env bash
# The fuzz targets for longer: builds build-fuzz, explores with every target's fast build
# for SECONDS (default 600) at low priority, two targets at a time, then replays all that
# was found through the sanitizer build (see fuzz/CMakeLists.txt).
#   scripts/fuzz-long.sh [SECONDS] [TARGET ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVIK_BUILD_FUZZ=ON -DTARVIK_BUILD_GUI=OFF -DTARVIK_BUILD_BENCH=OFF >/dev/null
nice -n 10 cmake --build build-fuzz -j 2 --target tarvik_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in build-fuzz/fuzz/*_fuzz; do targets+=("$(basename "$bin" _fuzz)"); done
fi

status=0
pids=()
for target in "${targets[@]}"; do
  nice -n 10 fuzz/run-targets.sh --fast "$seconds" "$target" &
  pids+=($!)
  if [ ${#pids[@]} -eq 2 ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[1]}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
nice -n 10 fuzz/run-targets.sh --replay "${targets[@]}" || status=1
exit $status

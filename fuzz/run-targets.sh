#!/usr/bin/env bash
# Runs fuzz targets already built in build-fuzz, one after the other.
#   fuzz/run-targets.sh SECONDS [TARGET ...]          each target for SECONDS (sanitizer build)
#   fuzz/run-targets.sh --fast SECONDS [TARGET ...]   the same with the fast build
#   fuzz/run-targets.sh --replay [TARGET ...]         every input found so far, once, through
#                                                     the sanitizer build
# Targets: frontend_reader round_trip car_reader selection_file install_engine (default: all
# built).
# New inputs go to build-fuzz/corpus/<target>/ (the seeds in fuzz/corpus/ are only read).
# A finding is saved as build-fuzz/findings/<target>-crash-... and ends the run with an
# error. Every run adds a line to build-fuzz/logs/runs.tsv.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=asan
case "${1:-}" in
  --fast) mode=fast; shift ;;
  --replay) mode=replay; shift ;;
esac
seconds=0
if [ "$mode" != replay ]; then
  seconds=${1:?usage: fuzz/run-targets.sh [--fast] SECONDS [TARGET ...] | --replay [TARGET ...]}
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in build-fuzz/fuzz/*_fuzz; do targets+=("$(basename "$bin" _fuzz)"); done
fi

mkdir -p build-fuzz/findings build-fuzz/logs
status=0
for target in "${targets[@]}"; do
  bin=build-fuzz/fuzz/${target}_fuzz
  [ "$mode" = fast ] && bin=${bin}_fast
  [ -x "$bin" ] || { echo "no fuzz target $bin" >&2; exit 2; }
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  dict=fuzz/dataset.dict
  [ "$target" = selection_file ] && dict=fuzz/selection.dict
  [ "$target" = install_engine ] && dict=fuzz/archive.dict
  log=build-fuzz/logs/$target-$mode.log
  common=(-timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
          -artifact_prefix="build-fuzz/findings/$target-")
  if [ "$mode" = replay ]; then
    args=("${common[@]}" -runs=0 "$work" "fuzz/corpus/$target")
  else
    args=("${common[@]}" -dict="$dict" -max_total_time="$seconds" "$work" "fuzz/corpus/$target")
  fi
  started=$(date +%s)
  if "$bin" "${args[@]}" >"$log" 2>&1; then result=clean; else result=FOUND; status=1; fi
  elapsed=$(( $(date +%s) - started ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$target" "$mode" "$elapsed" "${runs:-?}" "$result" \
    >>build-fuzz/logs/runs.tsv
  if [ "$result" = clean ]; then
    echo "fuzz $target ($mode): ${elapsed}s, ${runs:-?} runs, nothing found"
  else
    echo "fuzz $target ($mode): FOUND A FAULT (log: $log)" >&2
    grep -E 'ERROR|SUMMARY|Test unit written|runtime error' "$log" >&2 || tail -n 30 "$log" >&2
  fi
done
exit $status

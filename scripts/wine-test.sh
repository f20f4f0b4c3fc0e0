#!/usr/bin/env bash
# wine-test.sh PREFIX TEST.exe [ARG...]: runs a GoogleTest program of the Windows build under
# Wine with all its cases in one Wine process (each start of a program under Wine costs
# about a second), as one CTest test. When it fails, the last lines name each case that
# failed, or the case that was running when the program ended without a result.
set -uo pipefail
prefix=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$(dirname "$0")/wine-run.sh" "$prefix" "$@" --gtest_color=no 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] && exit 0

program=$(basename "$1")
mapfile -t failed < <(tr -d '\r' <"$log" | sed -nE 's/^\[  FAILED  \] ([A-Za-z0-9_/]+\.[A-Za-z0-9_/]+).*/\1/p' | sort -u)
if [ ${#failed[@]} -gt 0 ]; then
  echo "$program: ${#failed[@]} failed case(s):"
  printf '  %s\n' "${failed[@]}"
else
  running=$(tr -d '\r' <"$log" | sed -nE 's/^\[ RUN      \] (.*)/\1/p' | tail -n 1)
  done_last=$(tr -d '\r' <"$log" | grep -cE "^\[       OK \] ${running//./\\.}( |$)" || true)
  if [ -n "$running" ] && [ "$done_last" = 0 ]; then
    echo "$program ended with status $status in the case $running"
  else
    echo "$program ended with status $status outside any case"
  fi
fi
exit "$status"

#!/usr/bin/env bash
# wine-desktop.sh hold PREFIX KEEPER.exe | release PREFIX
# Keeps Wine's desktop of PREFIX up between hold and release, with desktop_keeper.exe
# (tests/windows/desktop_keeper.cpp) running in the background. The Windows build's tests
# run between the two (a CTest fixture, tests/CMakeLists.txt); the keeper's source says why.
set -euo pipefail
action=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
pid_file=$prefix.desktop-keeper.pid
ready_file=$prefix.desktop-keeper.ready
log_file=$prefix.desktop-keeper.log

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

release() {
  local pid
  pid=$(cat "$pid_file" 2>/dev/null || true)
  if alive "$pid"; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
    alive "$pid" && kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$pid_file" "$ready_file"
}

case "$action" in
hold)
  keeper=$(realpath -m "$3")
  [ -f "$keeper" ] || { echo "wine-desktop.sh: $keeper is not built" >&2; exit 1; }
  if alive "$(cat "$pid_file" 2>/dev/null || true)" && [ -f "$ready_file" ]; then
    echo "the desktop keeper already runs (pid $(cat "$pid_file"))"
    exit 0
  fi
  release
  # The prefix is made first (wine-run.sh does it once), so that a slow first start of Wine
  # is not taken for a keeper that cannot start.
  if [ ! -f "$prefix/system.reg" ]; then
    "$here/wine-run.sh" "$prefix" cmd /c exit </dev/null >/dev/null 2>&1 || true
  fi
  # A keeper that starts as an earlier desktop closes may itself get no window: it says so
  # and ends, and is started again once that desktop has gone.
  for attempt in 1 2 3 4 5; do
    # Its own session and no output of the caller's held open, or CTest would wait for it.
    # The shell writes its own process number and becomes Wine's process for the keeper.
    rm -f "$pid_file"
    (cd "$(dirname "$prefix")" &&
      exec setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$pid_file" \
        "$here/wine-run.sh" "$prefix" "$keeper" "$(basename "$ready_file")") </dev/null >"$log_file" 2>&1 &
    pid=
    for _ in $(seq 300); do
      [ -n "$pid" ] || pid=$(cat "$pid_file" 2>/dev/null || true)
      [ -f "$ready_file" ] && break
      [ -z "$pid" ] || alive "$pid" || break
      sleep 0.1
    done
    if [ -f "$ready_file" ]; then
      echo "the desktop keeper runs (pid $pid, attempt $attempt)"
      exit 0
    fi
    echo "the desktop keeper did not start (attempt $attempt):" >&2
    cat "$log_file" >&2 || true
    release
    sleep 2
  done
  exit 1
  ;;
release)
  release
  echo "the desktop keeper is ended"
  ;;
*)
  echo "usage: wine-desktop.sh hold PREFIX KEEPER.exe | release PREFIX" >&2
  exit 2
  ;;
esac

#!/usr/bin/env bash
# The one way our scripts, tests and benchmarks prepare a Wine prefix and keep it up.
#
#   scripts/wine-prefix.sh make PREFIX
#       makes the prefix when it is not there yet: once, however many start at the same time.
#   scripts/wine-prefix.sh up PREFIX [KEEPER.exe]
#       the prefix made, its server started to stay up until `down` and its services started
#       by one program run, so no later program pays for them; with KEEPER.exe (the tests'
#       desktop_keeper.exe), Wine's desktop held up as well (tests/windows/desktop_keeper.cpp
#       says why). All of them start in a session of their own with no output of the
#       caller's held open: a CTest fixture or a test started this way would have CTest wait
#       for them otherwise.
#   scripts/wine-prefix.sh down PREFIX
#       ends the keeper and the prefix's server, with every program still running in it.
#
# The environment every Wine program of ours runs with: Wine's messages off unless WINEDEBUG
# says otherwise, and no offer to install Mono or Gecko.
set -euo pipefail

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

tarvik_wine_make() {
  local prefix=$1
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1 || true
      WINEPREFIX=$prefix wineserver -w
      [ -f "$prefix/system.reg" ] || { echo "wine-prefix.sh: wineboot could not make $prefix" >&2; exit 1; }
    fi
  ) 9>"$prefix.lock"
}

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

tarvik_wine_release_keeper() {
  local prefix=$1 pid
  pid=$(cat "$prefix.desktop-keeper.pid" 2>/dev/null || true)
  if alive "$pid"; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
    alive "$pid" && kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$prefix.desktop-keeper.pid" "$prefix.desktop-keeper.ready"
}

tarvik_wine_hold_desktop() {
  local prefix=$1 keeper pid_file=$1.desktop-keeper.pid ready_file=$1.desktop-keeper.ready log_file=$1.desktop-keeper.log
  keeper=$(realpath -m "$2")
  [ -f "$keeper" ] || { echo "wine-prefix.sh: $keeper is not built" >&2; return 1; }
  if alive "$(cat "$pid_file" 2>/dev/null || true)" && [ -f "$ready_file" ]; then
    echo "the desktop keeper already runs (pid $(cat "$pid_file"))"
    return 0
  fi
  tarvik_wine_release_keeper "$prefix"
  # A keeper that starts as an earlier desktop closes may itself get no window: it says so
  # and ends, and is started again once that desktop has gone.
  local attempt pid
  for attempt in 1 2 3 4 5; do
    # The shell writes its own process number and becomes Wine's process for the keeper.
    rm -f "$pid_file"
    (cd "$(dirname "$prefix")" &&
      WINEPREFIX=$prefix exec setsid sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$pid_file" \
        wine "$keeper" "$(basename "$ready_file")") </dev/null >"$log_file" 2>&1 &
    pid=
    for _ in $(seq 300); do
      [ -n "$pid" ] || pid=$(cat "$pid_file" 2>/dev/null || true)
      [ -f "$ready_file" ] && break
      [ -z "$pid" ] || alive "$pid" || break
      sleep 0.1
    done
    if [ -f "$ready_file" ]; then
      echo "the desktop keeper runs (pid $pid, attempt $attempt)"
      return 0
    fi
    echo "the desktop keeper did not start (attempt $attempt):" >&2
    cat "$log_file" >&2 || true
    tarvik_wine_release_keeper "$prefix"
    sleep 2
  done
  return 1
}

tarvik_wine_up() {
  local prefix=$1
  tarvik_wine_make "$prefix"
  WINEPREFIX=$prefix setsid wineserver -p </dev/null >/dev/null 2>&1
  WINEPREFIX=$prefix setsid wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  if [ -n "${2:-}" ]; then
    tarvik_wine_hold_desktop "$prefix" "$2"
  fi
}

tarvik_wine_down() {
  local prefix=$1
  tarvik_wine_release_keeper "$prefix"
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  echo "the Wine prefix's server is ended"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case "${1:-} ${2:+prefix}" in
    "make prefix") tarvik_wine_make "$2" ;;
    "up prefix") tarvik_wine_up "$2" "${3:-}" ;;
    "down prefix") tarvik_wine_down "$2" ;;
    *)
      echo "usage: wine-prefix.sh make PREFIX | up PREFIX [KEEPER.exe] | down PREFIX" >&2
      exit 2
      ;;
  esac
fi

#!/usr/bin/env bash
# The one way our scripts, tests and benchmarks start a private X server.
#
#   scripts/x-server.sh COMMAND [ARG...]
#       runs COMMAND with DISPLAY set to a private X server, and ends the server after it;
#       exits with COMMAND's status.
#   scripts/x-server.sh --fd FD
#       becomes the server itself, writing its display number and a newline to descriptor FD:
#       for a program that keeps the server as its own child (the window tests, the timings).
#   source scripts/x-server.sh; tarvik_start_x_server; ...; tarvik_stop_x_server
#       the same for the rest of a shell script: sets DISPLAY and tarvik_x_server_pid.
#
# The server is Xvfb, 1280 x 1024 in 24 bits, on no TCP port. It picks a free display number
# itself, so servers of programs running side by side never collide. It never resets: a
# server that resets when its last client leaves refuses connections while it does, and
# under Wine a program often starts just as the one before it ends.

tarvik_x_server_command=(Xvfb -noreset -screen 0 1280x1024x24 -nolisten tcp)

# Starts the server in the background and points DISPLAY at it; fails when it does not come
# up within 10 seconds.
tarvik_start_x_server() {
  command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; return 1; }
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo" || return 1
  "${tarvik_x_server_command[@]}" -displayfd 3 3>"$fifo" </dev/null >/dev/null 2>&1 &
  tarvik_x_server_pid=$!
  # The fifo is opened for reading with a time-out, so a server that dies early cannot hang us.
  read -r -t 10 number <>"$fifo" || number=""
  rm -f "$fifo"
  if [ -z "$number" ]; then
    tarvik_stop_x_server
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

tarvik_stop_x_server() {
  if [ -n "${tarvik_x_server_pid:-}" ]; then
    kill "$tarvik_x_server_pid" 2>/dev/null || true
    wait "$tarvik_x_server_pid" 2>/dev/null || true
    tarvik_x_server_pid=""
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  if [ "${1:-}" = --fd ]; then
    [ -n "${2:-}" ] || { echo "usage: x-server.sh --fd FD | COMMAND [ARG...]" >&2; exit 2; }
    exec "${tarvik_x_server_command[@]}" -displayfd "$2"
  fi
  [ $# -gt 0 ] || { echo "usage: x-server.sh --fd FD | COMMAND [ARG...]" >&2; exit 2; }
  tarvik_start_x_server
  trap tarvik_stop_x_server EXIT
  status=0
  "$@" || status=$?
  exit "$status"
fi

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when one is missing.
# Sourced by ./run and ./check.
tarvik_packages=(
  cmake ninja-build g++ pkg-config
  libfltk1.3-dev libfontconfig-dev libjpeg62-turbo-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libarchive-dev libarchive-tools libglib2.0-dev libz-mingw-w64-dev dpkg-dev debian-archive-keyring
  xvfb xdotool x11-utils imagemagick fonts-liberation openbox desktop-file-utils
  libgtk2.0-0
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64
)

tarvik_install_deps() {
  local missing=()
  local p
  for p in "${tarvik_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

tarvik_build() {
  local dir=${1:-build}
  shift || true
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

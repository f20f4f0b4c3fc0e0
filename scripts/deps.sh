#!/usr/bin/env bash
# The Debian packages the build and the tests need, by who needs them, and the installer.
# Sourced by ./run and ./check.

# Building and running the two Linux programs (./run).
tarvik_program_packages=(
  cmake ninja-build g++ pkg-config
  libfltk1.3-dev libfontconfig-dev libjpeg62-turbo-dev libx11-dev fonts-liberation
  # cars from archives, the desktop's trash (their headers to build; the programs load the
  # libraries these bring when first needed), and the desktop's folder chooser
  libarchive-dev libglib2.0-dev libgtk2.0-0
)
# Showing the tool without a display: a private X server, its window found and photographed.
tarvik_headless_packages=(xvfb xdotool imagemagick)
# The native suite and the benchmarks (./check --quick): the test libraries, the window
# tests' window manager, the install test's validator, and the compiler cache.
tarvik_native_test_packages=(
  "${tarvik_program_packages[@]}" "${tarvik_headless_packages[@]}"
  ccache libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev openbox desktop-file-utils
  libarchive-tools  # bsdtar, the install bench's baseline
)
# The Debian package and its checks (scripts/deb-test.sh): dpkg-shlibdeps, which works out
# its Depends and Recommends, lintian, and the validators of the desktop entry and the
# software centre's entry.
tarvik_package_packages=(dpkg-dev lintian appstream desktop-file-utils)
# The rest of what ./check needs: the sanitizer and fuzzing toolchain, the Windows
# cross-compilers, Wine, what building libarchive for Windows from Debian's sources takes, and
# what the Debian package takes.
tarvik_cross_packages=(
  libz-mingw-w64-dev dpkg-dev debian-archive-keyring
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64
  "${tarvik_package_packages[@]}"
)

# tarvik_install_deps PACKAGE...: installs those of the packages that are missing.
tarvik_install_deps() {
  local missing installed
  installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "$@" 2>/dev/null | sed -n 's/^installed //p' || true)
  mapfile -t missing < <(printf '%s\n' "$@" | grep -vxF -f <(printf '%s\n' "$installed") || true)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo="sudo"
  fi
  # The package lists once a run: a second install of the same run uses them as they are.
  if [ -z "${tarvik_apt_updated:-}" ]; then
    $sudo apt-get update -qq
    tarvik_apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

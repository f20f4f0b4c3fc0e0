#!/usr/bin/env bash
# The Debian package from end to end: makes dist/tarvik-manager_VERSION_amd64.deb from a
# built folder, holds its fields and files against what they should be, runs lintian on it,
# installs it with dpkg into a throwaway root (never the machine's own /usr), runs both
# programs from there (tarvikman on a private Xvfb, with a screenshot of its main window),
# validates its desktop entry and software-centre entry, and removes it again, checking that
# nothing is left. Each step fails the whole on failure.
#
#   scripts/deb-test.sh [BUILD_DIR]     (default build; configured with dpkg-dev installed)
#
# The screenshot is kept as BUILD_DIR/packaging/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x-server.sh

build=$(cd "${1:-build}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package=tarvik-manager
deb=$PWD/dist/${package}_${version}_amd64.deb

fail() {
  echo "deb-test: $*" >&2
  exit 1
}
step() { echo "-- $*"; }

work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  tarvik_stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

step "making $deb"
rm -f "$deb"
cmake --build "$build" --target dist-deb
[ -f "$deb" ] || fail "cpack made no $deb"
echo "$(stat -c %s "$deb") bytes"

step "fields"
dpkg-deb --info "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "the package is named \"$(field Package)\", not $package"
[ "$(field Version)" = "$version" ] || fail "the package's version is \"$(field Version)\", not $version"
[ "$(field Architecture)" = amd64 ] || fail "the package is for \"$(field Architecture)\", not amd64"
# names PACKAGE...: the package names of a relation field, alternatives included.
names() { field "$1" | tr ',|' '\n\n' | sed -e 's/(.*//' -e 's/[[:space:]]//g' | sed '/^$/d' | sort -u; }
depends=$(names Depends)
recommends=$(names Recommends)
# The windows link FLTK and libjpeg; libarchive and GIO are loaded when first needed, so a
# system without them still runs the tool.
for needed in libfltk1.3 libjpeg62-turbo libc6 libstdc++6; do
  grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
for loaded in libarchive13 libglib2.0-0; do
  grep -qx "$loaded" <<<"$recommends" || fail "Recommends lacks $loaded: $(field Recommends)"
  ! grep -qx "$loaded" <<<"$depends" || fail "Depends names $loaded, which the programs load only when first needed: $(field Depends)"
done
[ "$(wc -l <<<"$recommends")" = 2 ] || fail "Recommends names more than libarchive13 and libglib2.0-0: $(field Recommends)"

step "contents"
expected=(
  ./usr/bin/tarvik-ds
  ./usr/bin/tarvikman
  ./usr/share/applications/tarvikman.desktop
  ./usr/share/doc/tarvik-manager/README.md
  ./usr/share/doc/tarvik-manager/changelog.gz
  ./usr/share/doc/tarvik-manager/copyright
  ./usr/share/man/man1/tarvik-ds.1.gz
  ./usr/share/man/man1/tarvikman.1.gz
  ./usr/share/metainfo/org.example.tarvikman.metainfo.xml
)
for size in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tarvikman.png")
done
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$files" != "$(printf '%s\n' "${expected[@]}" | sort)" ]; then
  diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$files") || true
  fail "the package's files differ from the list (< expected, > packed)"
fi
# Everything root's, and no file anyone but root may change.
bad=$(dpkg-deb --contents "$deb" | awk '$2 != "root/root" || $1 ~ /^.....w|^........w/')
[ -z "$bad" ] || fail "files not root's or writable by others:"$'\n'"$bad"

step "lintian"
# Errors fail the package; the warnings left are named in README ("The Debian package").
lintian --fail-on error --display-info "$deb"

step "installing into a throwaway root"
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root/var/log"
: >"$admin/available"
# The root's package database knows the packages the package depends on, as this machine has
# them, so that dpkg checks the Depends for real; their files stay the machine's own.
: >"$admin/status"
while read -r name; do
  if dpkg-query -s "$name" >/dev/null 2>&1; then
    dpkg-query -s "$name" >>"$admin/status"
    echo >>"$admin/status"
    : >"$admin/info/$(dpkg-query -W -f='${binary:Package}' "$name").list"
  fi
done <<<"$depends"
# The root is ours: a user other than root may install into it too.
not_root=()
[ "$(id -u)" = 0 ] || not_root=(--force-not-root)
dpkg_root() { dpkg --root="$root" --log="$root/var/log/dpkg.log" "${not_root[@]}" "$@"; }
snapshot() { (cd "$root" && find . -path ./var -prune -o -print | sort); }
before=$(snapshot)
dpkg_root --install "$deb"
[ "$(dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' "$package")" = "ii " ] ||
  fail "dpkg does not call $package installed"
for file in "${expected[@]}"; do
  [ -f "$root/${file#./}" ] || fail "the installed package lacks ${file#./}"
done

step "tarvik-ds --version, tarvik-ds demo"
out=$("$root/usr/bin/tarvik-ds" --version)
[ "$out" = "tarvik-ds $version" ] || fail "installed tarvik-ds --version gave \"$out\""
"$root/usr/bin/tarvik-ds" demo "$work/game"
[ -s "$work/game/FrontEnd2/FrontEnd.ds" ] || fail "tarvik-ds demo made no FrontEnd2/FrontEnd.ds"
"$root/usr/bin/tarvik-ds" check "$work/game"

step "man pages"
for page in tarvik-ds tarvikman; do
  warnings=$(man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man finds fault with $page.1.gz: $warnings"
done

step "tarvikman on Xvfb"
tarvik_start_x_server
(cd "$work/game" && exec "$root/usr/bin/tarvikman") &
app_pid=$!
# The main window, "Tarvik Manager", 544 x 443 (the splash window has the same name).
window=$(scripts/find-window.sh --pid "$app_pid" --size 544x443 --seconds 20 "Tarvik Manager") ||
  fail "no main window of the installed tarvikman within 20 seconds"
sleep 0.3  # let it finish painting
mkdir -p "$build/packaging"
import -window "$window" "$build/packaging/screenshot.png"
[ "$(identify -format '%wx%h' "$build/packaging/screenshot.png")" = 544x443 ] ||
  fail "the screenshot is not of the 544 x 443 main window"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
tarvik_stop_x_server
echo "screenshot: $build/packaging/screenshot.png"

step "desktop-file-validate, appstreamcli validate"
out=$(desktop-file-validate "$root/usr/share/applications/tarvikman.desktop" 2>&1) ||
  fail "desktop-file-validate rejects the desktop entry: $out"
[ -z "$out" ] || fail "desktop-file-validate finds fault with the desktop entry: $out"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.tarvikman.metainfo.xml"
# The same entry among the installed files: its launchable names the installed desktop entry.
appstreamcli validate-tree --no-net "$root"

step "removing"
dpkg_root --purge "$package"
[ -z "$(dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | tr -d ' n')" ] ||
  fail "dpkg still knows $package after the purge"
after=$(snapshot)
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") || true
  fail "the purge left files behind (> left)"
fi
! ls "$admin/info/$package".* >/dev/null 2>&1 || fail "dpkg's records of $package are left: $(ls "$admin/info/$package".*)"
echo "ok: $deb"

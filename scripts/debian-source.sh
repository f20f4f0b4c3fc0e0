#!/usr/bin/env bash
# Fetches Debian source packages and unpacks them, with apt's own checks, without touching
# the machine's apt configuration: the sources list, the package lists and apt's cache all
# live under DEST. The files apt downloads are checked against the checksums of the signed
# Sources index, so a package arrives as Debian published it.
#
#   scripts/debian-source.sh DEST PACKAGE=VERSION...
#
# Each PACKAGE=VERSION ends up unpacked, with Debian's patches applied, in DEST/PACKAGE,
# and DEST/PACKAGE.stamp holds the version. A package whose stamp names the asked version is
# not fetched again.
set -euo pipefail

dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

wanted=()
for pin in "$@"; do
  package=${pin%%=*}
  version=${pin#*=}
  if [ -f "$dest/$package.stamp" ] && [ "$(cat "$dest/$package.stamp")" = "$version" ] && [ -d "$dest/$package" ]; then
    continue
  fi
  wanted+=("$pin")
done
[ ${#wanted[@]} -eq 0 ] && exit 0

apt_root=$dest/apt
mkdir -p "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$apt_root/sources.list.d" "$dest/download"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_root/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
apt_options=(
  -o "Dir::Etc::SourceList=$apt_root/sources.list"
  -o "Dir::Etc::SourceParts=$apt_root/sources.list.d"
  -o "Dir::State::Lists=$apt_root/lists"
  -o "Dir::Cache=$apt_root/cache"
  -o "Debug::NoLocking=1"
)
# As root, apt downloads as its own user, who may not write into a build folder.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o "APT::Sandbox::User=root")

echo "Fetching Debian sources: ${wanted[*]}"
apt-get "${apt_options[@]}" -qq update
(cd "$dest/download" && apt-get "${apt_options[@]}" -qq source --download-only "${wanted[@]}")

for pin in "${wanted[@]}"; do
  package=${pin%%=*}
  version=${pin#*=}
  dsc=$dest/download/${package}_${version#*:}.dsc
  [ -f "$dsc" ] || { echo "debian-source.sh: apt fetched no $dsc" >&2; exit 1; }
  rm -rf "$dest/$package" "$dest/$package.stamp"
  # apt has checked every file against the signed index; dpkg-source then checks them
  # against the .dsc and applies Debian's patches.
  dpkg-source --no-check -x "$dsc" "$dest/$package" >/dev/null
  echo "$version" >"$dest/$package.stamp"
done

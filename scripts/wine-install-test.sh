#!/usr/bin/env bash
# wine-install-test.sh LINUX_TARVIK_DS WINDOWS_TARVIK_DS_EXE PREFIX WORKDIR MAKE_TEST_PACKS
# tarvik-ds.exe install under Wine puts the same folders in place as the Linux tarvik-ds: a
# zip, a 7z and a tar.xz of the same cars (one at the pack's top, the others nested), made
# by the tests' own writer, each installed by both into copies of one demo game, then the
# two game folders compared file by file, with what each program said (each naming the car
# folders in its own path form). Run by CTest in the Windows build.
set -euo pipefail
linux=$1
exe=$2
prefix=$3
work=$4
make_packs=$5
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
cd "$work"
wine_ds() { "$here/wine-run.sh" "$prefix" "$exe" "$@"; }

"$make_packs" packs
"$linux" demo game --cars 3 >/dev/null
for pack in Pack.zip Pack.7z Pack.tar.xz; do
  rm -rf linux-game wine-game
  cp -r game linux-game
  cp -r game wine-game
  "$linux" install linux-game "packs/$pack" >linux-out.txt
  # Each names the car folders in its own system's path form: Autos/Kestrel, Autos\Kestrel.
  wine_ds install wine-game "packs/$pack" | tr -d '\r' | sed 's#^\(installed\|replaced\) Autos\\#\1 Autos/#' >wine-out.txt
  grep -q '^installed Autos/' linux-out.txt
  diff linux-out.txt wine-out.txt
  diff -r linux-game wine-game
  for car in Pack Kestrel Nova Wren; do [ -d "wine-game/Autos/$car" ]; done
  echo "$pack: the same folders and files, byte for byte"
done

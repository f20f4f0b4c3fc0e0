#!/usr/bin/env bash
# wine-apply-test.sh LINUX_TARVIK_DS WINDOWS_TARVIK_DS_EXE PREFIX WORKDIR
# tarvik-ds.exe under Wine writes the same bytes as the Linux tarvik-ds: the same demo game,
# applied by each with every car ticked, then again from the ticks in TarvikMan.ini, must
# leave two byte-identical game folders (front end, back-up, settings file). The demo games
# each program makes are compared too. Run by CTest in the Windows build.
set -euo pipefail
linux=$1
exe=$2
prefix=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
cd "$work"
wine_ds() { "$here/wine-run.sh" "$prefix" "$exe" "$@"; }

"$linux" demo linux-game --cars 40 >/dev/null
wine_ds demo wine-made --cars 40 >/dev/null
diff -r linux-game wine-made
echo "demo games: identical"
cp -r linux-game wine-game

mapfile -t cars < <(ls linux-game/Autos)
"$linux" apply linux-game --cars "${cars[@]}" >linux-out.txt
wine_ds apply wine-game --cars "${cars[@]}" | tr -d '\r' >wine-out.txt
diff linux-out.txt wine-out.txt
diff -r linux-game wine-game
echo "apply --cars with ${#cars[@]} cars: identical"

# The ticks back from TarvikMan.ini, minus one car.
"$linux" apply linux-game --cars "${cars[@]:1}" >/dev/null
wine_ds apply wine-game --cars "${cars[@]:1}" >/dev/null
"$linux" apply linux-game >linux-out.txt
wine_ds apply wine-game | tr -d '\r' >wine-out.txt
diff linux-out.txt wine-out.txt
diff -r linux-game wine-game
cmp linux-game/FrontEnd2/FrontEnd.ds wine-game/FrontEnd2/FrontEnd.ds
echo "apply from TarvikMan.ini: identical"

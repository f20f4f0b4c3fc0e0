#!/usr/bin/env bash
# wine-apply-test.sh LINUX_TARVIK_DS WINDOWS_TARVIK_DS_EXE PREFIX WORKDIR
# tarvik-ds.exe under Wine writes the same bytes as the Linux tarvik-ds. The demo games each
# program makes are compared; then each car of one in turn is applied by both programs, then
# applied again from the tick in TarvikMan.ini, and the two game folders (front end, back-up,
# settings file) must be byte-identical every time. Several cars ticked at once are
# registered in the order the platform lists the car folders (Wine sorts them by name, as
# NTFS does; Linux file systems keep an order of their own), so those files differ in that
# order only, and the registered cars are compared as a set. Last, a car set passed from one
# program to the other. Run by CTest in the Windows build.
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
for car in "${cars[@]:0:12}"; do
  rm -rf linux-one wine-one
  cp -r linux-game linux-one
  cp -r linux-game wine-one
  "$linux" apply linux-one --cars "$car" >linux-out.txt
  wine_ds apply wine-one --cars "$car" | tr -d '\r' >wine-out.txt
  diff linux-out.txt wine-out.txt
  diff -r -x "TarvikMan sets" linux-one wine-one  # the applied sets are named by the time
  "$linux" apply linux-one >linux-out.txt
  wine_ds apply wine-one | tr -d '\r' >wine-out.txt
  diff linux-out.txt wine-out.txt
  diff -r -x "TarvikMan sets" linux-one wine-one  # the applied sets are named by the time
done
echo "apply of each of 12 cars, then from TarvikMan.ini: identical"

# The registered cars, and the one the note says sits at a list position never registered:
# together, every car.
"$linux" apply linux-game --cars "${cars[@]}" >linux-out.txt 2>linux-err.txt
wine_ds apply wine-game --cars "${cars[@]}" 2>wine-err.txt | tr -d '\r' >wine-out.txt
printf '%s\n' "${cars[@]}" | sort >all-cars.txt
for side in linux wine; do
  { cut -f2 "$side-out.txt"; tr -d '\r' <"$side-err.txt" | sed -n 's/.*note: car [0-9]* (\(.*\)) is ticked.*/\1/p'; } |
    sort | diff all-cars.txt -
done
[ "$(wc -l <linux-out.txt)" = "$(wc -l <wine-out.txt)" ]
cmp linux-game/FrontEnd2/FrontEnd.bak wine-game/FrontEnd2/FrontEnd.bak
echo "apply of all ${#cars[@]} cars: the same number registered, every car accounted for, the same back-up"

# A car set made by the Linux program reaches the Windows one as a file (as friends pass them
# on): imported byte for byte, it registers what apply --cars registers for its cars, and the
# ticks the apply replaced are kept as an applied set.
rm -rf linux-set wine-set wine-twin
cp -r wine-made linux-set
cp -r wine-made wine-set
cp -r wine-made wine-twin
"$linux" sets linux-set --save "GT season" --cars "${cars[3]}" "${cars[7]}" "${cars[11]}" >/dev/null
"$linux" sets linux-set --export "GT season" "GT season.txt" >/dev/null
wine_ds sets wine-set --import "GT season.txt" | tr -d '\r' >wine-out.txt
grep -qx 'imported set "GT season": 3 cars' wine-out.txt
cmp "GT season.txt" "wine-set/TarvikMan sets/GT season.txt"
wine_ds apply wine-set --set "gt season" | tr -d '\r' >wine-out.txt
wine_ds apply wine-twin --cars "${cars[3]}" "${cars[7]}" "${cars[11]}" | tr -d '\r' >wine-twin-out.txt
diff wine-out.txt wine-twin-out.txt
cmp wine-set/FrontEnd2/FrontEnd.ds wine-twin/FrontEnd2/FrontEnd.ds
cmp wine-set/TarvikMan.ini wine-twin/TarvikMan.ini
wine_ds sets wine-set --json | tr -d '\r' | grep -q '"name": "Applied '
ls "wine-set/TarvikMan sets/Applied" | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\.[0-9]{2}\.txt$'
echo "a set from the Linux program, imported and applied by the Windows one: as apply --cars"

#!/usr/bin/env bash
# wine-e2e-test.sh CASE TARVIKMAN_EXE TARVIK_DS_EXE KALVORA_EXE LINUX_TARVIK_DS PREFIX WORKDIR
# tarvikman.exe under Wine, in game folders made by tarvik-ds demo, driven with the real
# pointer and keyboard (xdotool) at the laid-out places on the display in DISPLAY, as the
# Linux end-to-end tests drive build/tarvikman. Each CASE is one CTest test of the Windows
# build (tests/CMakeLists.txt); its folder WORKDIR is made afresh and left for a look.
# ScreenshotsOfTheWindows leaves splash.png, main.png, about.png and error.png there.
set -euo pipefail
case_name=$1
tarvikman=$2
tarvik_ds=$3
kalvora=$4
linux_ds=$5
prefix=$6
work=$7
here=$(cd "$(dirname "$0")" && pwd)
# Wine's own errors go with the program's standard error, which a failure shows.
export WINEDEBUG=${WINEDEBUG:--all,err+all}

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/stderr.txt" ]; then
    echo "--- tarvikman.exe's standard error:" >&2
    cat "$work/stderr.txt" >&2
  fi
  exit 1
}
[ -n "${DISPLAY:-}" ] || fail "no display: set DISPLAY (./check starts a private Xvfb)"
[ -f "$tarvikman" ] || fail "$tarvikman is not built"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/deps.sh installs it)"

rm -rf "$work"
mkdir -p "$work"
cd "$work"

wine_run() { "$here/wine-run.sh" "$prefix" "$@"; }

# tarvikman.exe started in folder $1 (further arguments are its own), in the background.
tool_pid=
start_tool() {
  local folder=$1
  shift
  (cd "$folder" && exec "$here/wine-run.sh" "$prefix" "$tarvikman" "$@") 2>"$work/stderr.txt" >/dev/null &
  tool_pid=$!
}
# The same, with tarvikman.exe started from $1 while it lies in folder $2 (a copy of it there).
start_tool_in() {
  local folder=$1 lies_in=$2
  shift 2
  cp "$tarvikman" "$lies_in/tarvikman.exe"
  (cd "$folder" && exec "$here/wine-run.sh" "$prefix" "$lies_in/tarvikman.exe" "$@") 2>"$work/stderr.txt" >/dev/null &
  tool_pid=$!
}
# Whether tarvikman.exe still runs (an ended one not yet waited for does not).
running() {
  [ -n "$tool_pid" ] && [ -r "/proc/$tool_pid/stat" ] && [ "$(sed 's/.*) //' "/proc/$tool_pid/stat" | cut -d' ' -f1)" != Z ]
}
stop_tool() {
  if running; then
    kill -9 "$tool_pid" 2>/dev/null || true
  fi
  [ -z "$tool_pid" ] || wait "$tool_pid" 2>/dev/null || true
  tool_pid=
}
trap stop_tool EXIT

# Waits for tarvikman.exe to end, at most $1 seconds, and sets exit_status to its status.
exit_status=
wait_exit() {
  local end=$((SECONDS + $1))
  while running; do
    [ "$SECONDS" -lt "$end" ] || fail "tarvikman.exe still runs after $1 s"
    sleep 0.1
  done
  exit_status=0
  wait "$tool_pid" || exit_status=$?
  tool_pid=
}

# A visible window named exactly $1, of size $2 (WxH, a pattern; "" for any), within $3 seconds
# (default 30): prints its id, or nothing (scripts/find-window.sh).
find_window() {
  local size=()
  [ -z "${2:-}" ] || size=(--size "$2")
  "$here/find-window.sh" "${size[@]}" --seconds "${3:-30}" "$1" || true
}
# Every visible window's name and size, for a failure's message.
windows_shown() { "$here/find-window.sh" --list | tr '\n' ';'; }
# The splash and the main window share their name; their sizes tell them apart. The main
# window's client area is 544 x 443 for a caption of 17 pixels and grows with it (Wine's is 19).
main_window() { find_window "Tarvik Manager" "544x4[0-9][0-9]" "$@"; }
splash_window() { find_window "Tarvik Manager" 512x288 "$@"; }
# tarvikman.exe started in folder $1, and its main window, in main (else the test fails;
# $2 says more of the case in the failure).
start_main() {
  start_tool "$1"
  main=$(main_window)
  [ -n "$main" ] || fail "no main window${2:+ ($2)}; windows: $(windows_shown)"
}

# A click with the real pointer at $2, $3 of the main window's panel (at 2, 16 of its client
# area, which is the X window: without a window manager, Wine's windows have no frame).
click_panel() {
  xdotool mousemove --window "$1" $((2 + $2)) $((16 + $3)) sleep 0.1 click 1 sleep 0.2
}
key() {
  xdotool mousemove --window "$1" 5 5 windowfocus --sync "$1" sleep 0.1 key "$2" sleep 0.2
}
# Waits until file $1 exists and its bytes differ from file $2 (or exists, without $2).
await_change() {
  local end=$((SECONDS + 30))
  while :; do
    if [ -f "$1" ] && { [ -z "${2:-}" ] || ! cmp -s "$1" "$2"; }; then return 0; fi
    [ "$SECONDS" -lt "$end" ] || fail "$1 did not change within 30 s"
    sleep 0.1
  done
}
# A box of the tool's titled $1 that is not its main window (in main), within 30 seconds.
error_box() {
  local end=$((SECONDS + 30)) id
  while [ "$SECONDS" -lt "$end" ]; do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      [ "$id" != "${main:-}" ] && echo "$id" && return 0
    done
    sleep 0.1
  done
}
shot() { import -window "$1" "$work/$2.png" || fail "no screenshot of $2"; }
# What the screen shows where window $1 is, the windows above it included (a window's own
# picture has what covers it in black: Xvfb keeps no hidden pixels).
shot_screen() {
  local WIDTH HEIGHT X Y WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$2.png" || fail "no screenshot of $2"
}

# Laid-out places on the panel: the middle of each control.
select_all=(370 268)
apply_changes=(423 316)
apply_and_run=(423 356)
about_button=(423 396)

demo() { "$linux_ds" demo "$1" --cars "$2" >/dev/null; }
car_names() { ls "$1/Autos"; }

case "$case_name" in
SplashThenMainWindow)
  # 256 cars keep the splash up while they are read; it goes once the list is filled. One
  # watch for both, so a splash is seen however soon the main window follows it.
  demo game 256
  start_tool game
  splash= main=
  end=$((SECONDS + 60))
  while [ -z "$main" ] && [ "$SECONDS" -lt "$end" ]; do
    [ -n "$splash" ] || splash=$(splash_window 0)
    main=$(main_window 0)
    running || fail "tarvikman.exe ended"
  done
  [ -n "$main" ] || fail "no main window (Tarvik Manager, 544 wide) within 60 s; windows: $(windows_shown)"
  [ -n "$splash" ] || fail "the main window came without a splash window (Tarvik Manager, 512x288) before it"
  sleep 0.5
  [ -z "$(splash_window 0)" ] || fail "the splash window stays up beside the main window"
  running || fail "tarvikman.exe ended"
  echo "splash $splash, then main window $main"
  ;;

SelectAllThenApplyChangesWritesWhatTarvikDsWrites)
  # Every car ticked and applied in the window writes the bytes tarvik-ds apply writes with
  # every car named. Windows lists folders by name, a Linux file system in an order of its
  # own, and several cars are registered in list order: a game of one car is compared with
  # the Linux tarvik-ds, one of 50 (both never-registered list places 16 and 42 in play) with
  # tarvik-ds.exe under Wine, which lists as tarvikman.exe does (and itself writes what the
  # Linux tarvik-ds writes, car by car: WineApply.SameBytesAsTheLinuxProgram).
  for cars in 1 50; do
    rm -rf game twin
    demo game "$cars"
    demo twin "$cars"
    cp game/FrontEnd2/FrontEnd.ds before.ds
    start_main game "$cars cars"
    click_panel "$main" "${select_all[@]}"
    click_panel "$main" "${apply_changes[@]}"
    await_change game/TarvikMan.ini
    sleep 0.5  # the ini is the save's last file
    running || fail "Apply changes ended the program"
    stop_tool
    mapfile -t names < <(car_names twin)
    [ "${#names[@]}" = "$cars" ] || fail "the twin game has ${#names[@]} cars, not $cars"
    if [ "$cars" = 1 ]; then
      "$linux_ds" apply twin --cars "${names[@]}" >/dev/null 2>&1 || fail "the Linux tarvik-ds apply failed"
      against="the Linux tarvik-ds"
    else
      wine_run "$tarvik_ds" apply twin --cars "${names[@]}" >/dev/null 2>&1 || fail "tarvik-ds.exe apply failed"
      against="tarvik-ds.exe"
    fi
    ! cmp -s game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end is unchanged ($cars cars)"
    for f in FrontEnd2/FrontEnd.ds FrontEnd2/FrontEnd.bak TarvikMan.ini; do
      cmp "game/$f" "twin/$f" || fail "$f differs from what $against wrote ($cars cars)"
    done
    cmp game/FrontEnd2/FrontEnd.bak before.ds || fail "the back-up is not the old front end"
    diff <(ls -A game) <(ls -A twin) || fail "the game folders hold different files"
    echo "$cars cars: the same front end, back-up and TarvikMan.ini as $against"
  done
  ;;

ApplyAndRunStartsTheGameInItsFolder)
  demo game 5
  cp "$kalvora" game/Kalvora.exe
  cp game/FrontEnd2/FrontEnd.ds before.ds
  start_main game
  click_panel "$main" "${select_all[@]}"
  click_panel "$main" "${apply_and_run[@]}"
  wait_exit 30
  [ "$exit_status" = 0 ] || fail "tarvikman.exe ended with $exit_status"
  await_change game/Kalvora-started.txt
  expected=$(wine_run winepath -w "$work/game" 2>/dev/null | tr -d '\r')
  started_in=$(sed -n 1p game/Kalvora-started.txt | tr -d '\r')
  [ "${started_in,,}" = "${expected,,}" ] || fail "Kalvora.exe started in \"$started_in\", not \"$expected\""
  command_line=$(sed -n 2p game/Kalvora-started.txt | tr -d '\r')
  [[ "${command_line,,}" == *kalvora.exe* ]] || fail "Kalvora.exe's command line: \"$command_line\""
  ! cmp -s game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end is unchanged"
  for car in Alpha Bora Cirrus Delta Etna; do
    grep -q "^$car"$'\r'"\$" game/TarvikMan.ini || fail "$car is not ticked in TarvikMan.ini"
  done
  echo "Kalvora.exe started in $started_in, command line $command_line"
  ;;

ApplyAndRunSaysWhyTheGameDidNotStartAndEndsOnlyOnceItStarts)
  # A game that does not start: the box names the file and why, the changes are applied, and
  # the window stays until the game does start.
  demo game 5
  cp game/FrontEnd2/FrontEnd.ds before.ds
  start_main game
  click_panel "$main" "${select_all[@]}"
  game_file=$(wine_run winepath -w "$work/game/Kalvora.exe" 2>/dev/null | tr -d '\r')
  for refusal in "no game" "not a program"; do
    cause="there is no such file"
    if [ "$refusal" = "not a program" ]; then
      echo "not a program" >game/Kalvora.exe
      cause="it is not a program Windows can run"
    fi
    click_panel "$main" "${apply_and_run[@]}"
    box=$(find_window Error "" 30)
    [ -n "$box" ] || fail "no error box ($refusal); windows: $(windows_shown)"
    key "$box" Return
    gone=$((SECONDS + 10))
    while [ -n "$(find_window Error "" 0)" ]; do
      [ "$SECONDS" -lt "$gone" ] || fail "the error box stays ($refusal)"
      sleep 0.1
    done
    running || fail "tarvikman.exe ended ($refusal)"
    [ -n "$(main_window 5)" ] || fail "the main window is gone ($refusal)"
    text="[Error] Can't start the game \"$game_file\": $cause."
    grep -qiF -- "$text" "$work/stderr.txt" || fail "the box did not say: $text"
    ! cmp -s game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end is unchanged ($refusal)"
    grep -q "^Etna"$'\r'"\$" game/TarvikMan.ini || fail "Etna is not ticked in TarvikMan.ini ($refusal)"
    [ ! -e game/Kalvora-started.txt ] || fail "a game started ($refusal)"
    echo "$refusal: the box said why, the window stays"
  done
  grep -qF "The changes are applied." "$work/stderr.txt" || fail "the box does not say the changes are applied"
  # The game now: it starts in its folder and the tool ends.
  cp "$kalvora" game/Kalvora.exe
  click_panel "$main" "${apply_and_run[@]}"
  wait_exit 30
  [ "$exit_status" = 0 ] || fail "tarvikman.exe ended with $exit_status"
  await_change game/Kalvora-started.txt
  echo "the game started, the tool ended"
  ;;

AFolderWithoutTheFrontEndFileShowsTheErrorAndCreatesNothing)
  # An empty folder, and one holding only add-on cars: nothing may be made in either.
  mkdir empty
  demo cars 3
  rm -r cars/FrontEnd2
  for folder in empty cars; do
    (cd "$folder" && find . | sort) >before.txt
    start_tool "$folder"
    box=$(find_window Error "" 30)
    [ -n "$box" ] || fail "no error box ($folder); windows: $(windows_shown)"
    [ -z "$(main_window 0)" ] || fail "the main window is up beside the error box ($folder)"
    key "$box" Return
    wait_exit 20
    [ "$exit_status" = 1 ] || fail "tarvikman.exe ended with $exit_status, not 1 ($folder)"
    grep -qF '[Error] "FrontEnd2\FrontEnd.ds" not found. You need to run TarvikMan from Brennvale folder.' \
      "$work/stderr.txt" || fail "the error box's text is not the missing front end's ($folder)"
    (cd "$folder" && find . | sort) | diff before.txt - || fail "files were made in the folder ($folder)"
    echo "$folder: the error box, exit 1, nothing made"
  done
  ;;

ChooseFolderPicksTheGameAndRemembersIt)
  # tarvikman.exe --choose-folder: the system's folder dialog, opened at the game folder picked
  # last (kept under %APPDATA%); a folder that is no game folder gets the tool's message and
  # the dialog again; the folder picked is the game the windows work on, and is remembered.
  # Wine's dialog takes a typed name, relative to the folder it shows, but not an empty one.
  demo game 3
  mkdir -p start home/Downloads
  appdata=$(wine_run cmd /c "echo %APPDATA%" 2>/dev/null | tr -d '\r')
  config="$(wine_run winepath -u "$appdata" 2>/dev/null | tr -d '\r')/TarvikMan"
  [ -n "$appdata" ] && [ "$config" != /TarvikMan ] || fail "no %APPDATA% folder in the prefix"
  rm -rf "$config"
  mkdir -p "$config"
  windows_path() { wine_run winepath -w "$1" 2>/dev/null | tr -d '\r'; }
  game_w=$(windows_path "$work/game")
  printf '%s\r\n' "$(windows_path "$work/home")" >"$config/LastGameFolder.txt"
  cp game/FrontEnd2/FrontEnd.ds before.ds
  chooser() { find_window "Choose the Brennvale folder" "" 30; }

  start_tool start --choose-folder
  dialog=$(chooser)
  [ -n "$dialog" ] || fail "no folder dialog; windows: $(windows_shown)"
  # "Downloads" is a folder of the last one picked, not of the folder the tool started in.
  xdotool mousemove --window "$dialog" 5 5 windowfocus --sync "$dialog" sleep 0.2 type --delay 20 Downloads
  key "$dialog" Return
  box=$(find_window Error "" 30)
  [ -n "$box" ] || fail "no message for a folder that is no game folder; windows: $(windows_shown)"
  grep -qiF "[Error] \"FrontEnd2\\FrontEnd.ds\" not found in \"$(windows_path "$work/home/Downloads")\"." \
    "$work/stderr.txt" || fail "the message does not name the folder picked"
  key "$box" Return
  dialog=$(chooser)
  [ -n "$dialog" ] || fail "no folder dialog after the message; windows: $(windows_shown)"
  xdotool mousemove --window "$dialog" 5 5 windowfocus --sync "$dialog" sleep 0.2 type --delay 20 "$game_w"
  key "$dialog" Return
  main=$(main_window)
  [ -n "$main" ] || fail "no main window on the game picked; windows: $(windows_shown)"
  click_panel "$main" "${select_all[@]}"
  click_panel "$main" "${apply_changes[@]}"
  await_change game/TarvikMan.ini
  ! cmp -s game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end is unchanged"
  [ "$(tr -d '\r' <"$config/LastGameFolder.txt")" = "$game_w" ] || fail "the game folder is not remembered"
  [ -z "$(find home start -type f)" ] || fail "files were made outside the game"
  stop_tool

  # Cancelled: the tool ends at once, having read and written nothing.
  cp game/FrontEnd2/FrontEnd.ds applied.ds
  start_tool start --choose-folder
  dialog=$(chooser)
  [ -n "$dialog" ] || fail "no folder dialog the second time"
  key "$dialog" Escape
  wait_exit 20
  [ "$exit_status" = 0 ] || fail "a cancelled dialog ended tarvikman.exe with $exit_status"
  cmp -s game/FrontEnd2/FrontEnd.ds applied.ds || fail "the front end changed"
  [ -z "$(main_window 0)" ] || fail "a main window after the cancel"
  echo "the dialog picked $game_w and the tool remembered it; a cancel ended it"
  ;;

StartedFromAnotherFolderOrSystem32ItWorksOnTheGameItLiesIn)
  # tarvikman.exe in the game folder, started by a shortcut without "Start in", a command
  # prompt elsewhere, or "Run as administrator", which starts in System32: the game it lies
  # in is worked on, and nothing is written where it started.
  system32="$prefix/drive_c/windows/system32"
  [ -d "$system32" ] || fail "no System32 in the prefix: $system32"
  mkdir start
  for from in start "$system32"; do
    rm -rf game
    demo game 3
    cp game/FrontEnd2/FrontEnd.ds before.ds
    touch stamp
    start_tool_in "$from" "$work/game"
    main=$(main_window)
    [ -n "$main" ] || fail "no main window started from $from; windows: $(windows_shown)"
    click_panel "$main" "${select_all[@]}"
    click_panel "$main" "${apply_changes[@]}"
    await_change game/TarvikMan.ini
    ! cmp -s game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end is unchanged (started from $from)"
    stop_tool
    [ -z "$(find "$from" -maxdepth 2 -newer stamp \( -iname 'TarvikMan*' -o -iname 'FrontEnd*' \))" ] \
      || fail "files were made in $from"
    echo "started from $from: the game it lies in was worked on"
  done
  ;;

AGamePathPast260CharactersStartsAddsCarsAndRunsTheGame)
  # A game folder in a library several folders deep, its Windows path past 280 characters,
  # tarvikman.exe in it and started there, as a double click does (Wine can't take the folder
  # as the process's current one and starts it in C:\windows). "Add cars…" opens at a folder
  # the dialog can take and installs the pack typed in it; "Apply && Run Tarvik" saves and
  # starts the game, or says why it could not, in a box that fits on the screen.
  make_packs="$(dirname "$linux_ds")/tests/make_test_packs"
  [ -x "$make_packs" ] || fail "$make_packs is not built (the native build's tests)"
  "$make_packs" packs
  deep="$work/library"
  while [ $((2 + ${#deep})) -lt 285 ]; do deep="$deep/Folder_of_games_${#deep}"; done
  game="$deep/Brennvale"
  mkdir -p "$deep"
  demo "$game" 3
  [ $((2 + ${#game})) -ge 280 ] || fail "the game's path is only $((2 + ${#game})) characters"
  cp "$kalvora" "$game/Kalvora.exe"
  start_tool_in "$game" "$game"
  main=$(main_window)
  [ -n "$main" ] || fail "no main window in a game folder of $((2 + ${#game})) characters; windows: $(windows_shown)"
  click_panel "$main" 423 30  # "Add cars…"
  dialog=$(find_window "Add cars" "" 30)
  running || fail "\"Add cars…\" ended the program"
  [ -n "$dialog" ] || fail "no \"Add cars\" dialog; windows: $(windows_shown)"
  name=$(wine_run winepath -w "$work/packs/Pack.7z" 2>/dev/null | tr -d '\r')
  xdotool windowfocus --sync "$dialog" sleep 0.3 type --delay 20 "$name"
  xdotool key --window "$dialog" Return
  end=$((SECONDS + 30))
  until [ -d "$game/Autos/Kestrel" ] && [ -d "$game/Autos/Wren" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the pack's cars are not in the game within 30 s: $(ls "$game/Autos" | tr '\n' ' ')"
    running || fail "tarvikman.exe ended while adding cars"
    sleep 0.1
  done
  sleep 1
  cp "$game/FrontEnd2/FrontEnd.ds" before.ds
  # "Apply && Run Tarvik" saves, and hands the shell the game's short form. Wine itself starts
  # no program from a path past MAX_PATH, by any form of it (CreateProcessW fails with
  # ERROR_INVALID_NAME): the box says so, names the long path wrapped, and fits on the screen.
  click_panel "$main" "${apply_and_run[@]}"
  box=$(find_window Error "" 30)
  if [ -z "$box" ]; then
    # A Wine that starts it: the game ran, and the tool ended.
    await_change "$game/Kalvora-started.txt"
    wait_exit 30
    [ "$exit_status" = 0 ] || fail "tarvikman.exe ended with $exit_status after starting the game"
  else
    eval "$(xdotool getwindowgeometry --shell "$box")"
    read -r screen_w _ < <(xdotool getdisplaygeometry)
    [ "$WIDTH" -le "$screen_w" ] || fail "the error box is $WIDTH pixels wide on a screen of $screen_w"
    grep -qF "Windows can't start a program from a path this long" "$work/stderr.txt" \
      || fail "the box does not say why the game did not start"
    shot "$box" long-path-error
    key "$box" Return
    sleep 0.5
    running || fail "the box ended the program"
    stop_tool
    echo "the game not started by this Wine: the box is $WIDTH pixels wide on a screen of $screen_w"
  fi
  ! cmp -s "$game/FrontEnd2/FrontEnd.ds" before.ds || fail "the front end was not saved"
  grep -q Kestrel "$game/TarvikMan.ini" || fail "the cars added were not saved ticked"
  echo "a game path of $((2 + ${#game})) characters: started, cars added and saved"
  ;;

AnArchiveGivenAsTheArgumentIsInstalledAndAddCarsOpensWhereArchivesWerePickedLast)
  # tarvikman.exe Pack.zip, as Explorer passes an archive dropped on the icon: the window opens
  # on the game it lies in with the pack's cars installed and ticked, nothing saved until
  # "Apply changes". Then "Add cars…" with a 7z picked in the dialog; the next "Add cars…"
  # opens in that folder (a bare name typed is found there), kept beside the last game folder.
  make_packs="$(dirname "$linux_ds")/tests/make_test_packs"
  [ -x "$make_packs" ] || fail "$make_packs is not built (the native build's tests)"
  "$make_packs" packs
  mkdir -p more
  cp packs/Pack.7z more/Other.7z
  appdata=$(wine_run cmd /c "echo %APPDATA%" 2>/dev/null | tr -d '\r')
  config="$(wine_run winepath -u "$appdata" 2>/dev/null | tr -d '\r')/TarvikMan"
  rm -f "$config/LastArchiveFolder.txt"
  demo game 3
  cp game/FrontEnd2/FrontEnd.ds before.ds
  zip_w=$(wine_run winepath -w "$work/packs/Pack.zip" 2>/dev/null | tr -d '\r')
  start_tool_in game "$work/game" "$zip_w"
  main=$(main_window)
  [ -n "$main" ] || fail "no main window with an archive as the argument; windows: $(windows_shown)"
  end=$((SECONDS + 30))
  until [ -d game/Autos/Kestrel ] && [ -d game/Autos/Wren ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the archive's cars are not in the game: $(ls game/Autos | tr '\n' ' ')"
    running || fail "tarvikman.exe ended"
    sleep 0.1
  done
  sleep 1
  cmp -s game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end changed before Apply changes"
  click_panel "$main" "${apply_changes[@]}"
  await_change game/TarvikMan.ini
  grep -q Kestrel game/TarvikMan.ini || fail "the archive's cars were not ticked"
  echo "the archive given as the argument: installed, ticked, saved by Apply changes"

  # Picked in "Add cars…", then remembered.
  more_w=$(wine_run winepath -w "$work/more" 2>/dev/null | tr -d '\r')
  click_panel "$main" 423 30
  dialog=$(find_window "Add cars" "" 30)
  [ -n "$dialog" ] || fail "no \"Add cars\" dialog; windows: $(windows_shown)"
  xdotool windowfocus --sync "$dialog" sleep 0.3 type --delay 20 "$more_w\\Other.7z"
  xdotool key --window "$dialog" Return
  end=$((SECONDS + 30))
  until [ -f "$config/LastArchiveFolder.txt" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the archive folder is not remembered in $config"
    sleep 0.1
  done
  [ "$(tr -d '\r' <"$config/LastArchiveFolder.txt")" = "$more_w" ] \
    || fail "remembered \"$(cat "$config/LastArchiveFolder.txt")\", not \"$more_w\""
  sleep 2
  stop_tool
  # Its cars taken out again, so that the next archive's go in (and before the start, which
  # would name Pack and Other, the same car, in its Warning box).
  rm -rf game/Autos/Kestrel game/Autos/Nova game/Autos/Wren game/Autos/Pack game/TarvikMan.ini
  start_tool_in game "$work/game"
  main=$(main_window)
  [ -n "$main" ] || fail "no main window the second time"
  cp packs/Pack.zip more/Third.zip
  click_panel "$main" 423 30
  dialog=$(find_window "Add cars" "" 30)
  [ -n "$dialog" ] || fail "no \"Add cars\" dialog the second time"
  xdotool windowfocus --sync "$dialog" sleep 0.3 type --delay 20 "Third.zip"
  xdotool key --window "$dialog" Return
  end=$((SECONDS + 30))
  until [ -d game/Autos/Third ]; do
    [ "$SECONDS" -lt "$end" ] || fail "a bare name typed was not found where archives were picked last: $(ls game/Autos | tr '\n' ' ')"
    running || fail "tarvikman.exe ended"
    sleep 0.1
  done
  stop_tool
  echo "\"Add cars…\" opened in $more_w, where archives were picked last"
  ;;

TwoWindowsOnOneGameAskBeforeOneReplacesTheOthersTicks)
  # Two windows on one game: the second saves; the first's "Apply changes" then asks, in the
  # system's box with Yes and No; Enter (No, the default) saves nothing, Y replaces them.
  demo game 5
  start_tool game
  first_pid=$tool_pid
  first=$(main_window)
  [ -n "$first" ] || fail "no first window"
  (cd game && exec "$here/wine-run.sh" "$prefix" "$tarvikman") 2>"$work/stderr-second.txt" >/dev/null &
  second_pid=$!
  second=
  end=$((SECONDS + 30))
  while [ -z "$second" ] && [ "$SECONDS" -lt "$end" ]; do
    for id in $(xdotool search --onlyvisible --name '^Tarvik Manager$' 2>/dev/null); do
      [ "$id" != "$first" ] && [ -n "$(xdotool getwindowgeometry "$id" | grep -E '544x4[0-9][0-9]')" ] && second=$id
    done
    sleep 0.2
  done
  [ -n "$second" ] || fail "no second window; windows: $(windows_shown)"
  click_panel "$second" "${select_all[@]}"
  click_panel "$second" "${apply_changes[@]}"
  await_change game/TarvikMan.ini
  sleep 0.5
  cp game/TarvikMan.ini second.ini
  cp game/FrontEnd2/FrontEnd.ds second.ds
  kill -9 "$second_pid" 2>/dev/null || true
  wait "$second_pid" 2>/dev/null || true
  click_panel "$first" "${apply_changes[@]}"
  box=$(find_window Warning "" 30)
  [ -n "$box" ] || fail "no question before replacing the other window's ticks; windows: $(windows_shown)"
  grep -qF '[Warning] "TarvikMan.ini" was saved by another Tarvik Manager window' "$work/stderr.txt" \
    || fail "the question is not the one asked"
  shot "$box" question
  key "$box" Return
  end=$((SECONDS + 10))
  until grep -qF '[Warning] No' "$work/stderr.txt"; do
    [ "$SECONDS" -lt "$end" ] || fail "Enter did not answer No; windows: $(windows_shown)"
    sleep 0.1
  done
  cmp game/TarvikMan.ini second.ini || fail "No replaced the other window's ticks"
  cmp game/FrontEnd2/FrontEnd.ds second.ds || fail "No wrote the front end"
  click_panel "$first" "${apply_changes[@]}"
  box=$(find_window Warning "" 30)
  [ -n "$box" ] || fail "no question the second time"
  key "$box" y
  await_change game/TarvikMan.ini second.ini
  [ "$(tr -d '\r' <game/TarvikMan.ini | grep -c .)" = 2 ] || fail "Yes did not save the first window's ticks (none): $(cat game/TarvikMan.ini)"
  stop_tool
  echo "No kept the other window's ticks; Yes replaced them"
  ;;

CarSixteenIsGreyWithAHintAndTickingItSaysWhy)
  # 45 cars: the 16th's tick, with the real pointer, says once that it is never registered;
  # the list and its hint are left in main-16.png for a look.
  demo game 45
  start_main game
  click_panel "$main" $((7 + 8)) $((18 + 2 + 15 * 13 + 6))
  box=$(find_window Warning "" 30)
  [ -n "$box" ] || fail "no Warning box after ticking car 16; windows: $(windows_shown)"
  grep -qF ') is ticked, but the cars at list positions 16 and 42 are never registered' "$work/stderr.txt" \
    || fail "the box does not say why"
  key "$box" Return
  sleep 0.5
  shot "$main" main-16
  click_panel "$main" $((7 + 8)) $((18 + 2 + 15 * 13 + 6))
  click_panel "$main" $((7 + 8)) $((18 + 2 + 15 * 13 + 6))
  sleep 1
  [ "$(grep -c 'are never registered' "$work/stderr.txt")" = 1 ] || fail "said more than once"
  stop_tool
  echo "car 16: the box once"
  ;;

ABackUpOfAnotherVersionIsNamedInTheWarningBox)
  # A patch of the game wrote a new front end after the back-up was made (here the label of
  # table 2, and cars were registered before): the start-up's one Warning box says the
  # back-up is from another version of the game, naming the first difference and the way to
  # back up this version; the back-up is left as it is.
  demo game 5
  "$linux_ds" apply game --cars Alpha Bora >/dev/null
  cp game/FrontEnd2/FrontEnd.bak old.bak
  at=$(grep -obUa Tracks game/FrontEnd2/FrontEnd.ds | head -n 1 | cut -d: -f1)
  [ -n "$at" ] || fail "no label \"Tracks\" in the demo front end"
  printf z | dd of=game/FrontEnd2/FrontEnd.ds bs=1 seek=$((at + 5)) conv=notrunc status=none
  start_main game
  box=$(find_window Warning "" 30)
  [ -n "$box" ] || fail "no Warning box at start-up; windows: $(windows_shown)"
  # The box breaks its long lines: read it as one.
  said=$(tr '\r\n' '  ' <"$work/stderr.txt" | tr -s ' ')
  for text in 'is from another version of the game' \
    'first at table 2, label: "Tracks" in the back-up, "Trackz" now (offset' \
    'untick every car, press "Apply changes", then run "tarvik-ds restore --refresh-backup"'; do
    grep -qF -- "$text" <<<"$said" || fail "the box did not say: $text"
  done
  key "$box" Return
  gone=$((SECONDS + 10))
  while [ -n "$(find_window Warning "" 0)" ]; do
    [ "$SECONDS" -lt "$gone" ] || fail "the Warning box stays"
    sleep 0.1
  done
  [ "$(grep -c '^\[Warning\]' "$work/stderr.txt")" = 1 ] || fail "more than one Warning box"
  running || fail "tarvikman.exe ended after the Warning box"
  cmp -s game/FrontEnd2/FrontEnd.bak old.bak || fail "the back-up was changed"
  stop_tool
  echo "a back-up of another version: the Warning box names it"
  ;;

AboutBoxUnderOpenboxMinimisesNothing)
  # Under openbox, as a player's desktop: the About box is a dialog without minimise and
  # maximise boxes (its styles), the frame openbox draws is left in about-openbox.png, and a
  # minimise asked of the About box through the window manager leaves the main window up.
  command -v openbox >/dev/null || fail "openbox is missing (scripts/deps.sh installs it)"
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  trap 'stop_tool; kill "$wm_pid" 2>/dev/null || true' EXIT
  sleep 1
  demo game 3
  start_tool game
  main=$(main_window)
  [ -n "$main" ] || fail "no main window under openbox; windows: $(windows_shown)"
  sleep 1
  click_panel "$main" "${about_button[@]}"
  about=$(find_window "About ..." "" 30)
  [ -n "$about" ] || fail "no About box; windows: $(windows_shown)"
  sleep 0.5
  # With the frame openbox draws round it: the title bar above, the borders beside.
  eval "$(xdotool getwindowgeometry --shell "$about")"
  import -window root -crop "$((WIDTH + 20))x$((HEIGHT + 40))+$((X - 10))+$((Y - 30))" +repage about-openbox.png \
    || fail "no screenshot of the About box"
  xprop -id "$about" _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR >about-hints.txt 2>&1 || true
  cat about-hints.txt
  xdotool windowminimize "$about"
  sleep 3
  running || fail "minimising the About box ended the program"
  [ -n "$(xdotool search --onlyvisible --name '^Tarvik Manager$' 2>/dev/null)" ] \
    || fail "minimising the About box took the main window off the screen"
  stop_tool
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  echo "the About box minimised through openbox: the main window stays up"
  ;;

AReadOnlyTicksFileStopsApplyChangesBeforeEitherFileChanges)
  # TarvikMan.ini made read-only with attrib +r, as a Windows player does: "Apply changes"
  # shows the error box, saying that nothing was saved, and neither file changes.
  demo game 5
  printf 'Tarvik Manager INI file\r\n\r\nCars:\r\nBora\r\n' >game/TarvikMan.ini
  wine_run attrib +r "$(wine_run winepath -w "$work/game/TarvikMan.ini" 2>/dev/null | tr -d '\r')" \
    || fail "attrib +r failed"
  [ ! -w game/TarvikMan.ini ] || [ "$(id -u)" = 0 ] || fail "attrib +r left TarvikMan.ini writable"
  cp game/FrontEnd2/FrontEnd.ds before.ds
  cp game/TarvikMan.ini before.ini
  start_main game
  click_panel "$main" "${select_all[@]}"
  click_panel "$main" "${apply_changes[@]}"
  box=
  end=$((SECONDS + 30))
  while [ -z "$box" ] && [ "$SECONDS" -lt "$end" ]; do
    for id in $(xdotool search --onlyvisible --name '^Tarvik Manager$' 2>/dev/null); do
      [ "$id" = "$main" ] || box=$id
    done
    sleep 0.1
  done
  [ -n "$box" ] || fail "no error box after Apply changes; windows: $(windows_shown)"
  grep -qF '[Tarvik Manager] File access denied (the file is read-only)' "$work/stderr.txt" \
    || fail "the box does not name the read-only attribute as the cause"
  grep -qF 'File: TarvikMan.ini' "$work/stderr.txt" || fail "the box does not name TarvikMan.ini from the game folder"
  grep -qF 'Nothing was saved: "FrontEnd2\FrontEnd.ds" and "TarvikMan.ini" are as they were.' "$work/stderr.txt" \
    || fail "the box does not say that nothing was saved"
  key "$box" Return
  sleep 0.5
  running || fail "the error ended the program"
  [ -n "$(main_window 5)" ] || fail "the main window is gone"
  cmp game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end changed"
  cmp game/TarvikMan.ini before.ini || fail "TarvikMan.ini changed"
  ls -A game/FrontEnd2 | grep -q '\.new-' && fail "a new file was left in FrontEnd2"
  stop_tool
  echo "the error box, nothing saved, both files as they were"
  ;;

KeysPressOnlyTheFocusedButton)
  # Space, and Enter, on the focused button run that button's action and nothing else, as in
  # every Windows dialog. The game's TarvikMan.ini ticks Alpha and Bora while its front end
  # registers no car, so a save shows in the front end, and "Select all" or "Select none"
  # show in the ticks the next "Apply changes" (a click) saves.
  demo template 5
  demo ticked 5
  "$linux_ds" apply ticked --cars Alpha Bora >/dev/null
  cp ticked/TarvikMan.ini template/TarvikMan.ini
  cp "$kalvora" template/Kalvora.exe
  ticks() { { grep -v -e '^Tarvik Manager INI file' -e '^Cars:' -e '^.$' game/TarvikMan.ini || true; } | tr -d '\r' | tr '\n' ' '; }
  about_shown() { [ -n "$(find_window "About ..." "" "${1:-0}")" ]; }
  # The outcome of one key press on one button (focused by Tab from the car list, which has
  # the keyboard first, or by a click when $3 is "click").
  press() {
    local button=$1 key=$2 focus=${3:-tab} tabs
    case $button in
      SaveChanges) tabs=1 ;; BitBtn2) tabs=2 ;; BitBtn1) tabs=3 ;; SAll) tabs=4 ;; SNone) tabs=5 ;;
    esac
    local what="$key on $button (focused by $focus)"
    rm -rf game
    cp -r template game
    start_main game "$what"
    xdotool mousemove --window "$main" 5 5 windowfocus --sync "$main" sleep 0.2
    if [ "$focus" = click ]; then
      click_panel "$main" "${select_all[@]}"  # focuses "Select all" and ticks every car
    else
      for _ in $(seq "$tabs"); do xdotool key Tab sleep 0.1; done
    fi
    xdotool key "$key"
    # The button's own action first, then time enough for another to show: a save, the game
    # started, the program ended.
    case $button in
      SaveChanges) await_change game/FrontEnd2/FrontEnd.ds template/FrontEnd2/FrontEnd.ds ;;
      BitBtn2) await_change game/Kalvora-started.txt ;;
      BitBtn1) about_shown 10 || fail "$what showed no About box; windows: $(windows_shown)" ;;
    esac
    sleep 3
    case $button in
      SaveChanges)
        [ "$(ticks)" = "Alpha Bora " ] || fail "$what saved the ticks \"$(ticks)\", not Alpha and Bora"
        ;;
      BitBtn2)
        wait_exit 30
        [ "$exit_status" = 0 ] || fail "$what: tarvikman.exe ended with $exit_status"
        ! cmp -s game/FrontEnd2/FrontEnd.ds template/FrontEnd2/FrontEnd.ds || fail "$what did not save the front end"
        ;;
    esac
    if [ "$button" != BitBtn2 ]; then
      running || fail "$what ended the program"
      [ "$button" = BitBtn1 ] || ! about_shown || fail "$what showed the About box"
    fi
    if [ "$button" != SaveChanges ] && [ "$button" != BitBtn2 ]; then
      cmp -s game/FrontEnd2/FrontEnd.ds template/FrontEnd2/FrontEnd.ds || fail "$what wrote the front end"
      cmp -s game/TarvikMan.ini template/TarvikMan.ini || fail "$what wrote TarvikMan.ini"
    fi
    [ "$button" = BitBtn2 ] || [ ! -e game/Kalvora-started.txt ] || fail "$what started the game"
    if [ "$button" = SAll ] || [ "$button" = SNone ]; then
      # The ticks the key left, saved by a click on "Apply changes".
      click_panel "$main" "${apply_changes[@]}"
      await_change game/TarvikMan.ini template/TarvikMan.ini
      local want="Alpha Bora Cirrus Delta Etna "
      [ "$button" = SAll ] || want=""
      [ "$(ticks)" = "$want" ] || fail "$what left the ticks \"$(ticks)\", not \"$want\""
    fi
    stop_tool
    echo "$what: only its own action ran"
  }
  for button in SaveChanges BitBtn2 BitBtn1 SAll SNone; do
    for key in space Return; do press "$button" "$key"; done
  done
  # As first seen: "Select all" clicked, so that it has the keyboard, then Space.
  press SAll space click
  ;;

TypingALetterFindsACarAndOnlySpaceTicksIt)
  # The car list has the keyboard first. A letter typed makes the next car beginning with it
  # current, in either letter case, wrapping round past the last; only Space ticks. The ticks
  # the keys left, saved by a click on "Apply changes", are what tarvik-ds.exe applies for
  # those cars.
  demo game 24
  demo twin 24
  start_main game
  xdotool mousemove --window "$main" 5 5 windowfocus --sync "$main" sleep 0.2
  # Zephyr, the last car; round to Bora; then Cirrus, current but not ticked.
  for k in z space shift+b space c; do xdotool key "$k" sleep 0.2; done
  click_panel "$main" "${apply_changes[@]}"
  await_change game/TarvikMan.ini
  sleep 0.5  # the ini is the save's last file
  running || fail "Apply changes ended the program"
  stop_tool
  wine_run "$tarvik_ds" apply twin --cars Bora Zephyr >/dev/null 2>&1 || fail "tarvik-ds.exe apply failed"
  for f in FrontEnd2/FrontEnd.ds TarvikMan.ini; do
    cmp "game/$f" "twin/$f" ||
      fail "$f differs from what tarvik-ds.exe wrote for Bora and Zephyr; the ticks saved: $(tr -d '\r' <game/TarvikMan.ini | tr '\n' ' ')"
  done
  echo "z, Space, B, Space, c: Zephyr and Bora ticked and applied as tarvik-ds.exe applies them"
  ;;

AFrontEndHeldByAnotherProgramIsReportedWithTheHint)
  # Another program holding FrontEnd.ds: the tool tries again for about a second, then says
  # so, with the hint tarvik-ds apply gives, at start-up and on saving; nothing is written.
  hint='File access denied (it is in use by another program; the game may still be running)'
  hold_file=$(dirname "$kalvora")/hold_file.exe
  # hold FILE SHARE: hold_file.exe holding FILE until released (at most 120 s).
  hold() {
    rm -f "$1.held" "$1.release"
    wine_run "$hold_file" "$1" "$2" 120 >/dev/null 2>&1 &
    holder=$!
    local end=$((SECONDS + 30))
    until [ -e "$1.held" ]; do
      [ "$SECONDS" -lt "$end" ] || fail "hold_file.exe did not take $1"
      sleep 0.1
    done
  }
  release() {
    touch "$1.release"
    wait "$holder" || fail "hold_file.exe failed"
    rm -f "$1.held" "$1.release"
  }
  demo game 5
  frontend=game/FrontEnd2/FrontEnd.ds
  cp "$frontend" before.ds

  # At start-up, held sharing nothing (as an editor may hold it).
  hold "$frontend" none
  main=
  start_tool game
  box=$(error_box "Application Error")
  [ -n "$box" ] || fail "no Application Error box at start-up; windows: $(windows_shown)"
  key "$box" Return
  wait_exit 20
  [ "$exit_status" = 1 ] || fail "tarvikman.exe ended with $exit_status at start-up, not 1"
  grep -qF "$hint" "$work/stderr.txt" || fail "the start-up's box has no hint"
  release "$frontend"
  cmp "$frontend" before.ds || fail "the start-up changed the front end"
  echo "start-up: the Application Error box with the hint, exit 1"

  # On saving, held by the running game (which lets others read it, not replace it).
  start_main game
  hold "$frontend" read
  click_panel "$main" "${select_all[@]}"
  click_panel "$main" "${apply_changes[@]}"
  box=$(error_box "Tarvik Manager")
  [ -n "$box" ] || fail "no error box on saving; windows: $(windows_shown)"
  key "$box" Return
  grep -qF "[Tarvik Manager] $hint" "$work/stderr.txt" || fail "the save's box has no hint"
  running || fail "the refused save ended the program"
  release "$frontend"
  cmp "$frontend" before.ds || fail "the refused save changed the front end"
  [ ! -e game/TarvikMan.ini ] || fail "the refused save wrote TarvikMan.ini"
  [ -z "$(find game -name '.*.new-*')" ] || fail "the refused save left its new files behind"
  # Let go, the next press saves.
  click_panel "$main" "${apply_changes[@]}"
  await_change game/TarvikMan.ini
  ! cmp -s "$frontend" before.ds || fail "the front end was not saved once let go"
  echo "saving: the box with the hint, nothing written; saved once the file was let go"
  ;;

CarsDroppedOrPickedWithAddCarsComeTickedAndApplyAsTarvikDsInstallTick)
  # A real drop onto the list: our drag source (a native test program of the Linux build)
  # drags a zip from outside by the X drag-and-drop protocol; Wine hands the list, which takes
  # files, a WM_DROPFILES. Then a 7z picked in the "Add cars" dialog (GetOpenFileNameW) by
  # typing its name. Each time the new cars come ticked and nothing is saved until "Apply
  # changes", which writes what tarvik-ds.exe install --tick writes into a twin game.
  make_packs="$(dirname "$linux_ds")/tests/make_test_packs"
  drag="$(dirname "$linux_ds")/tests/xdnd_drag_source"
  [ -x "$make_packs" ] || fail "$make_packs is not built (the native build's tests)"
  [ -x "$drag" ] || fail "$drag is not built (the native build's tests)"
  "$make_packs" packs
  # Waits until the game folder $1 holds every car of the packs.
  await_cars() {
    local end=$((SECONDS + 30))
    until [ -d "$1/Autos/Pack" ] && [ -d "$1/Autos/Kestrel" ] && [ -d "$1/Autos/Nova" ] && [ -d "$1/Autos/Wren" ]; do
      [ "$SECONDS" -lt "$end" ] || fail "the cars of the pack are not in $1/Autos within 30 s: $(ls "$1/Autos" | tr '\n' ' ')"
      running || fail "tarvikman.exe ended"
      sleep 0.1
    done
    sleep 1  # the list is filled again after the last car
  }
  for way in drop chooser; do
    pack=Pack.zip
    [ "$way" = drop ] || pack=Pack.7z
    rm -rf game twin
    demo game 3
    demo twin 3
    cp game/FrontEnd2/FrontEnd.ds before.ds
    start_main game "$way"
    sleep 0.5
    if [ "$way" = drop ]; then
      # Onto the list, at 100, 50 of it (the list lies at 7, 18 of the panel).
      "$drag" "$main" $((2 + 7 + 100)) $((16 + 18 + 50)) "$work/packs/$pack" ||
        fail "the main window did not take the drop of $pack"
    else
      click_panel "$main" 423 30  # "Add cars…"
      dialog=$(find_window "Add cars" "" 30)
      [ -n "$dialog" ] || fail "no \"Add cars\" dialog; windows: $(windows_shown)"
      name=$(wine_run winepath -w "$work/packs/$pack" 2>/dev/null | tr -d '\r')
      xdotool windowfocus --sync "$dialog" sleep 0.3 type --delay 20 "$name"
      xdotool key --window "$dialog" Return
    fi
    await_cars game
    running || fail "adding cars ended the program ($way)"
    cmp -s game/FrontEnd2/FrontEnd.ds before.ds || fail "the front end changed before Apply changes ($way)"
    [ ! -e game/TarvikMan.ini ] || fail "TarvikMan.ini was written before Apply changes ($way)"
    click_panel "$main" "${apply_changes[@]}"
    await_change game/TarvikMan.ini
    sleep 0.5
    stop_tool
    wine_run "$tarvik_ds" install twin "packs/$pack" --tick >/dev/null 2>&1 || fail "tarvik-ds.exe install --tick failed"
    for f in FrontEnd2/FrontEnd.ds TarvikMan.ini; do
      cmp "game/$f" "twin/$f" || fail "$f differs from what tarvik-ds.exe install --tick wrote ($way)"
    done
    diff -r game/Autos twin/Autos || fail "the cars' folders differ from tarvik-ds.exe's ($way)"
    echo "$way: $pack installed, its cars ticked, and applied as tarvik-ds.exe install --tick applies them"
  done
  ;;

RemoveAndReplaceFromTheWindowAsTarvikDsDoes)
  # Removing: the Delete key on a car made current by typing its letter, then the system's
  # question box; Y moves its folder to the desktop's trash (Wine's Recycle Bin is the
  # desktop's trash: this case's own) or, where that refuses it, into "TarvikMan removed",
  # and the front end and TarvikMan.ini are what tarvik-ds.exe remove writes into a twin. The
  # context menu, opened with Shift+F10 and with the right button, asks about the current car;
  # N changes nothing. Replacing: a pack given as the argument, two of its car names taken
  # (Kestrel ticked and applied, Wren not); Y replaces Kestrel and registers the new one at
  # once, as tarvik-ds.exe install --replace does; N leaves the old Wren.
  make_packs="$(dirname "$linux_ds")/tests/make_test_packs"
  [ -x "$make_packs" ] || fail "$make_packs is not built (the native build's tests)"
  "$make_packs" packs
  export XDG_DATA_HOME="$work/xdg"
  mkdir -p "$XDG_DATA_HOME"
  # Kestrel and Wren are other cars than the pack's (and than the game's: no duplicates).
  demo more 8
  for g in game twin; do
    demo "$g" 6
    cp -r more/Autos/Gale "$g/Autos/Kestrel"
    cp -r more/Autos/Hydra "$g/Autos/Wren"
    wine_run "$tarvik_ds" apply "$g" --cars Alpha Bora Kestrel >/dev/null 2>&1 || fail "tarvik-ds.exe apply failed ($g)"
  done
  cp game/Autos/Bora/EditCar.car bora.car
  cp game/Autos/Wren/EditCar.car wren.car
  # The question box shares the main window's name: the window of that name that is not $1.
  question_box() {
    local end=$((SECONDS + 30)) id
    while [ "$SECONDS" -lt "$end" ]; do
      for id in $(xdotool search --onlyvisible --name '^Tarvik Manager$' 2>/dev/null); do
        [ "$id" = "$1" ] || { echo "$id"; return 0; }
      done
      sleep 0.2
    done
  }
  # Waits until standard error has line $1.
  await_line() {
    local end=$((SECONDS + 30))
    until grep -qxF "$1" <(tr -d '\r' <"$work/stderr.txt"); do
      [ "$SECONDS" -lt "$end" ] || fail "no \"$1\" within 30 s; windows: $(windows_shown)"
      running || fail "tarvikman.exe ended"
      sleep 0.1
    done
  }
  # Answers the question $2 over main window $1 with key $3.
  answer() {
    await_line "[Tarvik Manager] $2"
    local box
    box=$(question_box "$1")
    [ -n "$box" ] || fail "no question box for: $2"
    key "$box" "$3"
  }

  start_main game
  cp game/FrontEnd2/FrontEnd.ds before.ds
  cp game/TarvikMan.ini before.ini
  xdotool mousemove --window "$main" 5 5 windowfocus --sync "$main" sleep 0.2 key b sleep 0.2 key Delete
  answer "$main" 'Move the car folder "Bora" to the trash?' y
  await_change game/TarvikMan.ini before.ini
  sleep 0.5
  [ ! -e game/Autos/Bora ] || fail "the folder of Bora is still in Autos"
  trashed=$( (ls -d "$XDG_DATA_HOME"/Trash/files/Bora* "game/TarvikMan removed/Bora" 2>/dev/null || true) | head -1)
  [ -n "$trashed" ] || fail "the folder of Bora is neither in the trash nor in \"TarvikMan removed\""
  cmp "$trashed/EditCar.car" bora.car || fail "the removed folder's car file changed"
  wine_run "$tarvik_ds" remove twin Bora >/dev/null 2>&1 || fail "tarvik-ds.exe remove failed"
  for f in FrontEnd2/FrontEnd.ds TarvikMan.ini; do
    cmp "game/$f" "twin/$f" || fail "$f differs from what tarvik-ds.exe remove wrote"
  done
  echo "Delete and Y: Bora in $trashed, saved as tarvik-ds.exe remove saves"

  cp game/FrontEnd2/FrontEnd.ds before.ds
  cp game/TarvikMan.ini before.ini
  # Cirrus current (the list has the keyboard), then the menu from the keyboard.
  xdotool mousemove --window "$main" 5 5 windowfocus --sync "$main" sleep 0.2 key c sleep 0.2 key shift+F10 sleep 0.5 \
    key Down sleep 0.2 key Return
  answer "$main" 'Move the car folder "Cirrus" to the trash?' n
  await_line "[Tarvik Manager] No"
  # The right button on the first car, Alpha.
  xdotool mousemove --window "$main" $((2 + 7 + 120)) $((16 + 18 + 2 + 6)) sleep 0.1 click 3 sleep 0.5 \
    key Down sleep 0.2 key Return
  answer "$main" 'Move the car folder "Alpha" to the trash?' n
  sleep 0.5
  [ -d game/Autos/Cirrus ] && [ -d game/Autos/Alpha ] || fail "No removed a car"
  cmp game/FrontEnd2/FrontEnd.ds before.ds || fail "No changed the front end"
  cmp game/TarvikMan.ini before.ini || fail "No changed TarvikMan.ini"
  stop_tool
  echo "Shift+F10 and the right button: the menu asks about the current car; N changes nothing"

  cp game/TarvikMan.ini before.ini
  cp game/FrontEnd2/FrontEnd.ds before.ds
  zip_w=$(wine_run winepath -w "$work/packs/Pack.zip" 2>/dev/null | tr -d '\r')
  start_tool_in game "$work/game" "$zip_w"
  main=$(main_window)
  [ -n "$main" ] || fail "no main window with the pack as the argument; windows: $(windows_shown)"
  answer "$main" 'A car named "Kestrel" is already in Autos. Replace it? The old folder goes to the trash.' y
  answer "$main" 'A car named "Wren" is already in Autos. Replace it? The old folder goes to the trash.' n
  end=$((SECONDS + 30))
  until [ -d game/Autos/Pack ] && [ -d game/Autos/Nova ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the pack's new cars are not in the game: $(ls game/Autos | tr '\n' ' ')"
    running || fail "tarvikman.exe ended"
    sleep 0.1
  done
  await_change game/FrontEnd2/FrontEnd.ds before.ds
  sleep 1
  stop_tool
  cmp game/Autos/Wren/EditCar.car wren.car || fail "No replaced Wren"
  cmp game/TarvikMan.ini before.ini || fail "replacing changed TarvikMan.ini"
  wine_run "$tarvik_ds" install twin packs/Pack.zip --replace >/dev/null 2>&1 || fail "tarvik-ds.exe install --replace failed"
  cmp game/Autos/Kestrel/EditCar.car twin/Autos/Kestrel/EditCar.car || fail "Y did not put the new Kestrel in place"
  cmp game/FrontEnd2/FrontEnd.ds twin/FrontEnd2/FrontEnd.ds ||
    fail "the front end differs from what tarvik-ds.exe install --replace wrote for the ticked Kestrel"
  echo "the pack: Y replaced the ticked Kestrel and saved the front end as tarvik-ds.exe does; N kept Wren"
  ;;

ClosingAsksFirstWithTicksPendingOrCarsBeingAdded)
  # The close button's question with ticks waiting for "Apply changes": Esc is Cancel (the
  # window stays), N closes and saves nothing, Y saves as tarvik-ds.exe apply would and closes.
  # Then a long install (an 800 MB pack given as the argument): the buttons look disabled and a
  # press does nothing; a close asks whether to stop; a second close meanwhile, with the box up,
  # ends nothing; No goes on with the install; Yes, the next time, stops it and leaves nothing of
  # it.
  # Waits until the program's standard error has $1 as a whole line $2 times (default 1).
  await_line() {
    local end=$((SECONDS + 30))
    until [ "$(tr -d '\r' <"$work/stderr.txt" | grep -cxF -- "$1")" -ge "${2:-1}" ]; do
      [ "$SECONDS" -lt "$end" ] || fail "no \"$1\" within 30 s; windows: $(windows_shown)"
      sleep 0.1
    done
  }
  close_main() { xdotool mousemove --window "$main" 5 5 windowfocus "$main" sleep 0.2 key alt+F4 sleep 0.3; }
  question='[Tarvik Manager] Apply the changes before closing?'
  demo game 5
  demo twin 5
  cp game/FrontEnd2/FrontEnd.ds before.ds
  start_main game
  click_panel "$main" 15 $((18 + 2 + 13 + 6))  # the second car's tick
  close_main
  box=$(error_box "Tarvik Manager")
  [ -n "$box" ] || fail "no question on closing with a tick pending; windows: $(windows_shown)"
  await_line "$question"
  key "$box" Escape
  await_line "[Tarvik Manager] Cancel"
  sleep 0.5
  running || fail "Cancel closed the window"
  [ ! -e game/TarvikMan.ini ] || fail "Cancel saved the ticks"
  close_main
  box=$(error_box "Tarvik Manager")
  [ -n "$box" ] || fail "no question the second time"
  key "$box" n
  wait_exit 20
  [ "$exit_status" = 0 ] || fail "No ended the program with $exit_status"
  [ ! -e game/TarvikMan.ini ] || fail "No saved the ticks"
  cmp game/FrontEnd2/FrontEnd.ds before.ds || fail "No changed the front end"
  start_main game "the third start"
  click_panel "$main" 15 $((18 + 2 + 13 + 6))
  close_main
  box=$(error_box "Tarvik Manager")
  [ -n "$box" ] || fail "no question the third time"
  key "$box" y
  wait_exit 20
  [ "$exit_status" = 0 ] || fail "Yes ended the program with $exit_status"
  wine_run "$tarvik_ds" apply twin --cars "$(car_names twin | sed -n 2p)" >/dev/null 2>&1 || fail "tarvik-ds.exe apply failed"
  for f in FrontEnd2/FrontEnd.ds TarvikMan.ini; do
    cmp "game/$f" "twin/$f" || fail "Yes saved $f otherwise than tarvik-ds.exe apply"
  done
  echo "the close question: Esc kept the window, N closed saving nothing, Y saved and closed"

  make_packs="$(dirname "$linux_ds")/tests/make_test_packs"
  [ -x "$make_packs" ] || fail "$make_packs is not built (the native build's tests)"
  "$make_packs" packs --big 800
  big_w=$(wine_run winepath -w "$work/packs/Big.tar" 2>/dev/null | tr -d '\r')
  work_folders() { find game/Autos -maxdepth 1 -name '.tarvik-work-*' | wc -l; }
  # A fresh game of 3 cars, and the program started on it with the big pack as the argument,
  # until the pack's install has begun ($1 says which time, for a failure).
  start_big_install() {
    rm -rf game
    demo game 3
    cp game/FrontEnd2/FrontEnd.ds before.ds
    start_tool_in game "$work/game" "$big_w"
    main=$(main_window)
    [ -n "$main" ] || fail "no main window with the big pack as the argument ($1); windows: $(windows_shown)"
    local end=$((SECONDS + 30))
    until [ "$(work_folders)" -gt 0 ]; do
      [ "$SECONDS" -lt "$end" ] || fail "the install did not start ($1)"
      sleep 0.05
    done
  }
  # The share of dark pixels in the caption "Apply changes" (its words, right of the picture):
  # a disabled caption has none.
  dark_caption() {
    shot "$main" "$1"
    convert "$work/$1.png" -crop 78x16+$((2 + 315 + 88))+$((16 + 296 + 12)) +repage -colorspace gray \
      -threshold 35% -format '%[fx:1-mean]' info:
  }
  start_big_install "the first time"
  click_panel "$main" "${select_all[@]}"
  close_main
  box=$(error_box Warning)
  [ -n "$box" ] || fail "no question on closing during the install; windows: $(windows_shown)"
  await_line '[Warning] Cars are still being added.'
  # The install waits for the answer; the button below the box shows how it looked.
  waiting=$(dark_caption installing)
  # The main window waits for the box: a second close does nothing, the box stays.
  close_main
  sleep 0.5
  running || fail "a close with the box up ended the program"
  [ -n "$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null)" ] || fail "a close with the box up took the box away"
  key "$box" Return
  await_line '[Warning] No'
  end=$((SECONDS + 60))
  until [ -d game/Autos/Big ] && [ "$(work_folders)" = 0 ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the install did not end after No: $(ls -a game/Autos | tr '\n' ' ')"
    running || fail "No to stopping ended the program"
    sleep 0.1
  done
  sleep 1
  ready=$(dark_caption ready)
  awk -v w="$waiting" -v r="$ready" 'BEGIN { exit !(w < 0.01 && r > 0.05) }' \
    || fail "\"Apply changes\" did not look disabled during the install (dark share $waiting, then $ready)"
  click_panel "$main" "${apply_changes[@]}"
  await_change game/TarvikMan.ini
  sleep 0.5
  [ "$(tr -d '\r' <game/TarvikMan.ini | sed '1,/^Cars:/d' | tr '\n' ' ')" = "Big " ] \
    || fail "Select all pressed during the install was not ignored: $(cat game/TarvikMan.ini)"
  close_main
  wait_exit 20
  echo "during the install: the buttons waited, a close asked, a second close did nothing, No went on"

  start_big_install "the second time"
  close_main
  box=$(error_box Warning)
  [ -n "$box" ] || fail "no question on closing during the second install"
  key "$box" y
  wait_exit 30
  [ "$exit_status" = 0 ] || fail "Yes to stopping ended the program with $exit_status"
  [ ! -e game/Autos/Big ] || fail "the stopped install left its car"
  [ "$(work_folders)" = 0 ] || fail "the stopped install left its work folder"
  [ ! -e game/TarvikMan.ini ] || fail "the stopped install saved ticks"
  cmp game/FrontEnd2/FrontEnd.ds before.ds || fail "the stopped install changed the front end"
  echo "Yes stopped the install and left nothing of it"
  ;;

ScreenshotsOfTheWindows)
  # A game without its front end: the error box over the splash, which stays up under it.
  mkdir broken
  start_tool broken
  box=$(find_window Error "" 30)
  [ -n "$box" ] || fail "no error box"
  splash=$(splash_window 5)
  [ -n "$splash" ] || fail "no splash window under the error box"
  shot_screen "$splash" splash
  shot "$box" error
  key "$box" Return
  wait_exit 20
  demo game 24
  start_main game
  click_panel "$main" 16 26  # the first car's tick box
  sleep 0.3
  shot "$main" main
  click_panel "$main" "${about_button[@]}"
  about=$(find_window "About ..." "[0-9]+x192" 30)
  [ -n "$about" ] || fail "no About box (About ..., 192 high)"
  sleep 0.3
  shot "$about" about
  ls -l "$work"/*.png
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac

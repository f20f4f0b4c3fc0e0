#pragma once
// The program's fixed texts and names.

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tarvik::app {

inline constexpr const char* kApplicationTitle = "Tarvik Manager";

// Start-up.
// (The texts of the game folder's loading are in startup/game_folder.h.)
inline constexpr const char* kScanningCaption = "Scanning:";
inline constexpr const char* kScanningCarsCaption = "Scanning: Cars ...";
inline constexpr const char* kErrorTitle = "Error";
inline constexpr const char* kWarningTitle = "Warning";
inline constexpr const char* kApplicationErrorTitle = "Application Error";
inline constexpr const char* kModuleName = "tarvikman";

// The game, started by "Apply && Run Tarvik".
inline constexpr const char* kGameProgram = "Kalvora.exe";

// "Apply && Run Tarvik" when the game did not start: the file, why, and that the changes
// are applied all the same.
inline std::string GameNotStartedMessage(const std::string& game, const std::string& cause) {
  return "Can't start the game \"" + game + "\": " + cause + ".\n\nThe changes are applied.";
}

// Adding cars from archives or folders ("Add cars..." and files dropped onto the list).
// "Add cars" and the ellipsis of the windows' text (ui::Ellipsis()).
inline std::string AddCarsCaption(const std::string& ellipsis) { return "Add cars" + ellipsis; }
inline constexpr const char* kAddCarsTitle = "Add cars";
inline constexpr const char* kCarArchivesFilter = "Car archives";

// Closing the main window while cars are being added.
inline constexpr const char* kStopInstallQuestion =
    "Cars are still being added.\n\nStop adding them and close? The cars not yet in \"Autos\" are not added.";

// A refused archive or folder, in the installer's words: what, which entry, why.
inline std::string InstallRefusedMessage(const std::string& source, const std::string& entry, const std::string& cause) {
  return "Can't add the cars of \"" + source + "\"" + (entry.empty() ? "" : ", entry \"" + entry + "\"") + ": " + cause +
         ".\n\nNothing of it was installed.";
}

// An archive's car whose name a folder in "Autos\" has: Yes puts it in that folder's place.
inline std::string ReplaceCarQuestion(const std::string& name) {
  return "A car named \"" + name + "\" is already in Autos. Replace it? The old folder goes to the trash.";
}

// Replaced cars that TarvikMan.ini ticks are registered at once; a save that failed leaves
// the front end describing the old cars.
inline std::string ReplacedNotSavedMessage(const std::string& cause) {
  return "The cars are in place, but saving \"" + ShownPath("FrontEnd2\\FrontEnd.ds") +
         "\" for the replaced ticked cars failed: " + cause +
         ".\n\nThe front end describes the old cars until the next \"Apply changes\".";
}

// Removing a car from the list: the Delete key, or the list's context menu.
// "Move to trash" and the ellipsis of the windows' text (ui::Ellipsis()).
inline std::string MoveToTrashCaption(const std::string& ellipsis) { return "Move to trash" + ellipsis; }
inline std::string RemoveCarQuestion(const std::string& name) {
  return "Move the car folder \"" + name + "\" to the trash?";
}
// Where the folder went when the desktop's trash refused it.
inline std::string RemovedElsewhereMessage(const std::string& name, const std::string& keptAt, const std::string& why) {
  return "The desktop's trash refused the car folder \"" + name + "\" (" + why + "), so it was moved into \"" +
         ShownPath(keptAt) + "\" in the game folder, where you can take it back.";
}
inline std::string RemoveFailedMessage(const std::string& name, const std::string& cause) {
  return "Can't remove the car \"" + name + "\": " + cause + ".";
}

// Cars unpacked one folder too deep, found at start-up: each "\"Autos\\Pack\" holds no
// EditCar.car, but ..." line, then the fix.
inline std::string NestedCarsMessage(const std::string& lines) {
  return "Some cars are one folder too deep, so the list does not show them:\n\n" + lines +
         "\nMove each car's folder up into \"" + ShownPath("Autos\\") +
         "\", or drop the outer folder onto the car list, which moves its cars up.";
}

// Lines of TarvikMan.ini that tick no car: a car folder removed by hand while its car was
// ticked, mostly. lines: one "Falcon (line 5: no car folder has that name)" each.
inline std::string UnusedTicksMessage(const std::string& lines) {
  return "\"TarvikMan.ini\" ticks cars that are not in \"" + ShownPath("Autos\\") + "\":\n\n" + lines +
         "\nThe next \"Apply changes\" drops them from \"TarvikMan.ini\".";
}

// "Apply changes" saved the front end and the ticks, but the ticks it replaced could not be
// kept as a car set (problem says why, naming the file).
inline std::string AppliedSetLostMessage(const std::string& problem) {
  return "The changes are applied, but " + problem + ".";
}

// "Apply changes" when another window on the game, or tarvik-ds, saved ticks meanwhile.
inline constexpr const char* kTicksChangedQuestion =
    "\"TarvikMan.ini\" was saved by another Tarvik Manager window or by tarvik-ds since this window read it, "
    "so it may tick other cars than this list.\n\nReplace them with the ticks of this list?";

// The cars at list positions 16 and 42 are never registered: the list greys them, with
// this hint, and ticking one says why.
inline constexpr const char* kNeverRegisteredHint = "Grey: never registered (16 and 42).";
inline std::string NeverRegisteredMessage(std::int32_t car, const std::string& folder) {
  return "Car " + std::to_string(car) + " (" + folder +
         ") is ticked, but the cars at list positions 16 and 42 are never registered: the game will not offer "
         "it.\n\nRename its folder under \"" + ShownPath("Autos\\") + "\" to move it to another position.";
}

// A car whose EditCar.car can't be read: its item shows this where its number stands.
inline constexpr const char* kDamagedMark = "damaged";

// What to do about a damaged car.
inline constexpr const char* kDamagedCarFix =
    "Move the car's folder out of \"Autos\\\", then add the car again from its archive (\"Add cars\" or a drop "
    "onto the list).";

// A click or Space on a damaged car: which car, why (file, offset, cause) and the fix.
inline std::string DamagedCarMessage(const std::string& name, const std::string& damage) {
  return "The car \"" + name + "\" can't be ticked: " + damage + ".\n\n" + kDamagedCarFix;
}

// Every damaged car found at start-up, one "car file ... at offset ..." line each.
inline std::string DamagedCarsMessage(const std::string& lines) {
  return "Some car files can't be read, so their cars are listed as damaged and can't be ticked:\n\n" + lines + "\n" +
         kDamagedCarFix;
}

// Cars whose car files are the same, byte for byte: one line each group, then the hint.
inline std::string DuplicateCarsMessage(const std::string& lines) {
  return "Some cars are listed more than once, under other folder names:\n\n" + lines +
         "\nOften that is an update installed beside the old version. Nothing was removed: move the folders you "
         "don't want out of \"Autos\\\".";
}

// More car folders than the list holds: which were left out, then the fix.
inline std::string LeftOutCarsMessage(const std::string& leftOut) {
  return "The list shows the first cars only. " + leftOut + ".\n\nMove car folders out of \"Autos\\\" until at most "
         "1024 are left.";
}

// The one-time back-up is of another version of the game than the front end now:
// mismatch names the first difference ("\"FrontEnd2\\FrontEnd.bak\" is from another
// version of the game: ..."); registered: whether cars are registered in the front end.
inline std::string BackUpVersionMessage(const std::string& mismatch, bool registered) {
  return "The back-up " + mismatch +
         ".\n\nThe game was probably updated or repaired since Tarvik Manager first ran here, and putting the "
         "back-up back would undo that. To back up this version instead, " +
         (registered ? "untick every car, press \"Apply changes\", then run" : "run") +
         " \"tarvik-ds restore --refresh-backup\" on this game folder.";
}

// Closing the main window with ticks not yet saved.
inline constexpr const char* kApplyBeforeClosing = "Apply the changes before closing?";

// The About box.
inline constexpr const char* kVersionLine = "Tarvik Manager       Version 0.1c (08 Aug 2010)";
inline constexpr const char* kDescription = "Manages Tarvik addon cars";
inline constexpr const char* kToolId = "TarvikMan";

// The author's addresses: build settings, with their defaults in src/app/CMakeLists.txt
// (TARVIK_AUTHOR_EMAIL, TARVIK_AUTHOR_SITE), handed to every file that includes this one.
#if !defined(TARVIK_AUTHOR_EMAIL) || !defined(TARVIK_AUTHOR_SITE)
#error "TARVIK_AUTHOR_EMAIL and TARVIK_AUTHOR_SITE come from the build (src/app/CMakeLists.txt)"
#endif
inline constexpr const char* kAuthorEmail = TARVIK_AUTHOR_EMAIL;
inline constexpr const char* kAuthorSite = TARVIK_AUTHOR_SITE;

}  // namespace tarvik::app

#pragma once
// Picking the game folder in the desktop's folder chooser, for a start from the menu: the
// chooser opens at the game folder picked last time, which the tool keeps in the user's
// configuration folder, and asks again until the player picks a game folder or cancels.

#include <optional>
#include <ostream>
#include <string>

#include "platform/file_system.h"
#include "ui/folder_chooser.h"
#include "ui/message_box.h"

namespace tarvik::app {

inline constexpr const char* kChooseFolderTitle = "Choose the Brennvale folder";
// The tool's folder in the user's configuration folder, and the file in it.
inline constexpr const char* kConfigFolderName = "TarvikMan";
inline constexpr const char* kLastGameFolderFile = "LastGameFolder.txt";
// Beside it, the folder archives were last picked from in "Add cars…".
inline constexpr const char* kLastArchiveFolderFile = "LastArchiveFolder.txt";

// The message for a folder picked that is no game folder; empty for a game folder (one
// holding "FrontEnd2\FrontEnd.ds", found whatever its letter case).
std::string NotAGameFolder(FileSystem& fs, const std::string& folder);

// The game folder picked last time, as kept under configFolder; empty when none is.
// A file that can't be read is said on err.
std::string LastGameFolder(FileSystem& fs, const std::string& configFolder, std::ostream& err);

// Keeps folder as the game folder picked last, under configFolder, which is made when
// missing. A failure is said on err and changes nothing else: the tool goes on without it.
void RememberGameFolder(FileSystem& fs, const std::string& configFolder, const std::string& folder,
                        std::ostream& err);

// The same for the folder archives were picked from last ("Add cars…"): kept, and read, in
// kLastArchiveFolderFile.
std::string LastArchiveFolder(FileSystem& fs, const std::string& configFolder, std::ostream& err);
void RememberArchiveFolder(FileSystem& fs, const std::string& configFolder, const std::string& folder,
                           std::ostream& err);

// Shows the chooser, opened at the last game folder (or the current folder), until the
// player picks a game folder, which is remembered and returned, or cancels (nothing).
// A folder that is no game folder gets the tool's message, and the chooser again, opened
// there. The chooser's own failure is raised.
std::optional<std::string> ChooseGameFolder(FileSystem& fs, ui::FolderChooser& chooser, MessageBoxes& messages,
                                            const std::string& configFolder, std::ostream& err);

}  // namespace tarvik::app

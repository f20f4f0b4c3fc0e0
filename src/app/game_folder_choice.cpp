/*
 * Asks for a folder until one passes the test or the player cancels, and keeps folders between
 * runs as one-line text files. ChooseGameFolder drives the loop: the folder read from disk sets
 * the first start, NotAGameFolder judges the pick, and only an accepted pick is written back. The
 * game folder and the archive folder share one reader and one writer, told apart by the file name.
 * An InOutError from these files becomes a line on err, so the choice itself goes on.
 */
#include "app/game_folder_choice.h"

#include "app/texts.h"
#include "platform/safe_replace.h"
#include "registration/save_ds.h"
#include "util/errors.h"

namespace tarvik::app {

namespace {

constexpr const char* kPickAgain = "\n\nChoose the Brennvale folder: the one that holds FrontEnd2.";

std::string ToolFolder(const std::string& configFolder) { return configFolder + "\\" + kConfigFolderName; }

std::string FileInToolFolder(const std::string& configFolder, const char* name) {
  return ToolFolder(configFolder) + "\\" + name;
}

// The first line of the file name in the tool's configuration folder; empty when there is
// none. A file that can't be read is said on err, with what it keeps (what).
std::string ReadRemembered(FileSystem& fs, const std::string& configFolder, const char* name, const char* what,
                           std::ostream& err) {
  // Silent here: Remember is the one that tells of a missing configuration folder.
  if (configFolder.empty()) return {};
  const std::string file = FileInToolFolder(configFolder, name);
  if (!fs.FileExists(file)) return {};
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs.ReadWholeFile(file);
  } catch (const InOutError& e) {
    err << "tarvikman: can't read the last " << what << " from \"" << fs.NativePath(file) << "\": " << e.what() << "\n";
    return {};
  }
  // The first line; a line end of either system is not part of it.
  std::string folder(bytes.begin(), bytes.end());
  // Without a line end find_first_of gives npos and the whole text stays. "D:\Game\r\n" becomes
  // "D:\Game"; an empty file gives an empty string, the same as nothing remembered.
  folder = folder.substr(0, folder.find_first_of("\r\n"));
  return folder;
}

void Remember(FileSystem& fs, const std::string& configFolder, const char* name, const char* what,
              const std::string& folder, std::ostream& err) {
  if (configFolder.empty()) {
    err << "tarvikman: the system names no configuration folder, so the " << what << " is not remembered\n";
    return;
  }
  const std::string file = FileInToolFolder(configFolder, name);
  try {
    // The parent first, since the tool's folder lies inside it.
    fs.MakeDirectory(configFolder);
    fs.MakeDirectory(ToolFolder(configFolder));
    std::string text = folder + "\n";
    ReplaceFileContents(fs, file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  } catch (const InOutError& e) {
    // What failed may be one of the two folders and not the file, so the error's own path is named
    // when it has one.
    err << "tarvikman: can't remember the " << what << " in \"" << fs.NativePath(e.Path().empty() ? file : e.Path())
        << "\": " << e.what() << "\n";
  }
}

}  // namespace

std::string NotAGameFolder(FileSystem& fs, const std::string& folder) {
  try {
    // Entering the folder shows that it opens, and lets the relative kFrontEndFile be looked up in
    // it. The change outlasts the call: after an accepted pick, fs stands in the game folder.
    fs.SetCurrentDir(folder);
  } catch (const InOutError& e) {
    return "Can't open the folder \"" + folder + "\": " + WithFullStop(e.what()) + kPickAgain;
  }
  if (fs.FileExists(kFrontEndFile)) return {};
  return std::string("\"") + kFrontEndFile + "\" not found in \"" + folder + "\"." + kPickAgain;
}

std::string LastGameFolder(FileSystem& fs, const std::string& configFolder, std::ostream& err) {
  return ReadRemembered(fs, configFolder, kLastGameFolderFile, "game folder", err);
}

void RememberGameFolder(FileSystem& fs, const std::string& configFolder, const std::string& folder,
                        std::ostream& err) {
  Remember(fs, configFolder, kLastGameFolderFile, "game folder", folder, err);
}

std::string LastArchiveFolder(FileSystem& fs, const std::string& configFolder, std::ostream& err) {
  return ReadRemembered(fs, configFolder, kLastArchiveFolderFile, "archive folder", err);
}

void RememberArchiveFolder(FileSystem& fs, const std::string& configFolder, const std::string& folder,
                           std::ostream& err) {
  Remember(fs, configFolder, kLastArchiveFolderFile, "archive folder", folder, err);
}

std::optional<std::string> ChooseGameFolder(FileSystem& fs, ui::FolderChooser& chooser, MessageBoxes& messages,
                                            const std::string& configFolder, std::ostream& err) {
  std::string start = LastGameFolder(fs, configFolder, err);
  // Taken before the loop, because NotAGameFolder moves the current folder.
  if (start.empty() || !fs.DirectoryExists(start)) start = fs.GetCurrentDir();
  for (;;) {
    std::optional<std::string> picked = chooser.ChooseFolder(kChooseFolderTitle, start);
    // A cancel leaves before RememberGameFolder, so the folder kept from an earlier run stays.
    if (!picked) return std::nullopt;
    std::string problem = NotAGameFolder(fs, *picked);
    if (problem.empty()) {
      RememberGameFolder(fs, configFolder, *picked, err);
      return picked;
    }
    messages.Show(nullptr, problem, kErrorTitle);
    start = *picked;
  }
}

}  // namespace tarvik::app

#pragma once
// The desktop's own folder chooser, for picking a folder the program works on. A service of
// the widget layer, as message boxes are: each backend shows its platform's chooser.

#include <optional>
#include <string>
#include <vector>

namespace tarvik::ui {

class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  // Shows the chooser with title, opened at startFolder (a native path; the chooser's own
  // choice when empty or gone), and waits for the user. The folder picked, as a native
  // path in the program's text; nothing when the user cancelled. Throws std::runtime_error
  // when the chooser can't be shown.
  virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
  // Shows the desktop's chooser for opening files, several at once, opened at startFolder,
  // offering the files that match one of patterns ("*.zip", "*.tar.gz") as filterName, and
  // all files as the other choice. The files picked, as native paths in the program's text;
  // none when the user cancelled. Throws std::runtime_error when the chooser can't be shown.
  virtual std::vector<std::string> ChooseFiles(const std::string& title, const std::string& startFolder,
                                               const std::string& filterName,
                                               const std::vector<std::string>& patterns) = 0;
};

}  // namespace tarvik::ui

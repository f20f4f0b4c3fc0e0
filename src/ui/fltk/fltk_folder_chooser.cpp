// The folder chooser on Linux: FLTK's native chooser, which is GTK's where the GTK library is
// installed and FLTK's own chooser elsewhere.

#include <FL/Fl_Native_File_Chooser.H>

#include <stdexcept>

#include "ui/fltk/fltk_driver.h"

namespace tarvik::ui {

namespace {

class FltkFolderChooser : public FolderChooser {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
  std::vector<std::string> ChooseFiles(const std::string& title, const std::string& startFolder,
                                       const std::string& filterName, const std::vector<std::string>& patterns) override;
};

}  // namespace

// Waits in show() until the user is done, then maps its result to three outcomes: the chosen path,
// nullopt for a cancel or an empty name, and an exception for anything else.
std::optional<std::string> FltkFolderChooser::ChooseFolder(const std::string& title, const std::string& startFolder) {
  Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
  chooser.title(title.c_str());
  if (!startFolder.empty()) chooser.directory(startFolder.c_str());
  switch (chooser.show()) {
    case 0:
      // The name's storage belongs to the local chooser, so it is copied into a string before the
      // chooser is destroyed.
      if (chooser.filename() && *chooser.filename()) return std::string(chooser.filename());
      return std::nullopt;
    case 1:
      return std::nullopt;
    default: {
      // Building a std::string from a null pointer is undefined, so a null or empty message is
      // replaced by a fixed text.
      const char* why = chooser.errmsg();
      throw std::runtime_error(std::string("The folder chooser can't be shown: ") + (why && *why ? why : "no reason given"));
    }
  }
}

// A cancel gives an empty list, as does a choice without usable names, so callers can't tell the
// two apart; a failure throws as in ChooseFolder.
std::vector<std::string> FltkFolderChooser::ChooseFiles(const std::string& title, const std::string& startFolder,
                                                        const std::string& filterName,
                                                        const std::vector<std::string>& patterns) {
  Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_MULTI_FILE);
  chooser.title(title.c_str());
  if (!startFolder.empty()) chooser.directory(startFolder.c_str());
  // "Car archives\t{*.zip,*.tar.gz}\nAll files\t*": the toolkit's filter, one choice a line.
  std::string filter = filterName + "\t{";
  // The comma goes before each pattern but the first: *.zip and *.tar.gz give {*.zip,*.tar.gz}
  // once the brace is closed.
  for (std::size_t i = 0; i < patterns.size(); ++i) filter += (i ? "," : "") + patterns[i];
  filter += "}\nAll files\t*";
  chooser.filter(filter.c_str());
  switch (chooser.show()) {
    case 0: {
      std::vector<std::string> files;
      for (int i = 0; i < chooser.count(); ++i) {
        // Null and empty names are skipped, so the list can be shorter than count().
        if (chooser.filename(i) && *chooser.filename(i)) files.emplace_back(chooser.filename(i));
      }
      return files;
    }
    case 1:
      return {};
    default: {
      const char* why = chooser.errmsg();
      throw std::runtime_error(std::string("The file chooser can't be shown: ") + (why && *why ? why : "no reason given"));
    }
  }
}

// The shared object has no fields; each call builds its own toolkit chooser.
FolderChooser& NativeFolderChooser() {
  static FltkFolderChooser chooser;
  return chooser;
}

}  // namespace tarvik::ui

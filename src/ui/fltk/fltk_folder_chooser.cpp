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
};

}  // namespace

std::optional<std::string> FltkFolderChooser::ChooseFolder(const std::string& title, const std::string& startFolder) {
  Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
  chooser.title(title.c_str());
  if (!startFolder.empty()) chooser.directory(startFolder.c_str());
  switch (chooser.show()) {
    case 0:
      if (chooser.filename() && *chooser.filename()) return std::string(chooser.filename());
      return std::nullopt;
    case 1:
      return std::nullopt;
    default: {
      const char* why = chooser.errmsg();
      throw std::runtime_error(std::string("The folder chooser can't be shown: ") + (why && *why ? why : "no reason given"));
    }
  }
}

FolderChooser& NativeFolderChooser() {
  static FltkFolderChooser chooser;
  return chooser;
}

}  // namespace tarvik::ui

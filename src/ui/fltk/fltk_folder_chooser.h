/*
 * Declares a stateless implementation of the FolderChooser interface: one call returns an optional
 * folder, the other a list of files picked under a named pattern filter.
 */
#pragma once
// The folder chooser of the FLTK backend.

#include "ui/folder_chooser.h"

namespace tarvik::ui {

class FltkFolderChooser : public FolderChooser {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
  std::vector<std::string> ChooseFiles(const std::string& title, const std::string& startFolder,
                                       const std::string& filterName, const std::vector<std::string>& patterns) override;
};

}  // namespace tarvik::ui

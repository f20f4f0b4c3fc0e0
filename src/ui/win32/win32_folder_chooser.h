#pragma once
// The folder chooser of the Win32 backend: IFileOpenDialog with FOS_PICKFOLDERS.

#include "ui/folder_chooser.h"

namespace tarvik::ui {

class Win32FolderChooser : public FolderChooser {
 public:
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
};

}  // namespace tarvik::ui

#pragma once
// The desktop's services for a program with windows: message boxes, the folder chooser and
// the measures window layouts depend on. Default() hands out the running toolkit's (its
// message boxes come through Application::ShowMessage). Tests make their own services instead.

#include "ui/system_metrics.h"
#include "ui/folder_chooser.h"
#include "ui/message_box.h"

namespace tarvik::ui {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Made on first use and kept for the process.
  static Desktop& Default();
  virtual MessageBoxes& Messages() = 0;
  virtual SystemMetrics& Metrics() = 0;
  virtual FolderChooser& Folders() = 0;
};

}  // namespace tarvik::ui

/*
 * Hands out one process-wide set of services: its own message boxes, with metrics and folder
 * chooser asked of the current driver on each call.
 */
#include "ui/desktop.h"

#include "ui/driver.h"

namespace tarvik::ui {

namespace {

class SystemDesktop : public Desktop {
 public:
  MessageBoxes& Messages() override { return messages_; }
  SystemMetrics& Metrics() override { return CurrentDriver().Metrics(); }
  FolderChooser& Folders() override { return CurrentDriver().Folders(); }

 private:
  SystemMessageBoxes messages_;
};

}  // namespace

Desktop& Desktop::Default() {
  static SystemDesktop desktop;
  return desktop;
}

}  // namespace tarvik::ui

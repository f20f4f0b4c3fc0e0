/*
 * Bundles the message boxes, system metrics and folder chooser into one Desktop object, built on
 * the first call of Desktop::Default() and handed to later callers by reference.
 */
#include "ui/desktop.h"
#include "ui/fltk/fltk_folder_chooser.h"
#include "ui/fltk/x11.h"

namespace tarvik::ui {

namespace {

class FltkDesktop : public Desktop {
 public:
  MessageBoxes& Messages() override { return messages_; }
  SystemMetrics& Metrics() override { return metrics_; }
  FolderChooser& Folders() override { return folders_; }

 private:
  SystemMessageBoxes messages_;
  X11SystemMetrics metrics_;
  FltkFolderChooser folders_;
};

}  // namespace

Desktop& Desktop::Default() {
  static FltkDesktop desktop;
  return desktop;
}

}  // namespace tarvik::ui

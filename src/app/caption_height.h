#pragma once
// Adapts a window laid out for an 18-pixel caption bar to the caption bar of this desktop.

#include "ui/system_metrics.h"
#include "ui/form.h"

namespace tarvik::app {

// With d the caption height minus 18: every direct child anchored to the top and the
// bottom gets d pixels shorter, every other one anchored to the bottom moves d pixels up;
// then the client area grows by d, and the anchors take them back to where they were. So
// the window gains d pixels of free space at the bottom.
void AdjustForCaptionHeight(ui::Form& window, SystemMetrics& metrics);

}  // namespace tarvik::app

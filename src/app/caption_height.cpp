/*
 * Compensates bottom-anchored children first, then resizes the form; calling it twice adds the
 * difference twice.
 */
#include "app/caption_height.h"

namespace tarvik::app {

void AdjustForCaptionHeight(ui::Form& window, SystemMetrics& metrics) {
  // Negative for a caption under 18 pixels, which reverses the adjustments below.
  int d = metrics.CaptionHeight() - kDefaultCaptionHeight;
  for (ui::Control* child : window.Children()) {
    ui::Anchors a = child->GetAnchors();
    if ((a & ui::akTop) && (a & ui::akBottom)) {
      child->SetHeight(child->Height() - d);
    } else if (a & ui::akBottom) {
      child->SetTop(child->Top() - d);
    }
  }
  window.SetClientHeight(window.ClientHeight() + d);
}

}  // namespace tarvik::app

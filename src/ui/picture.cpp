/*
 * The current driver makes and measures the pictures; a Picture only shares ownership of the data,
 * so copies are cheap and an empty one measures 0 x 0.
 */
#include "ui/picture.h"

#include "ui/driver.h"

namespace tarvik::ui {

Picture Picture::FromXpm(const char* const* xpm) {
  Picture p;
  p.data_ = CurrentDriver().PictureFromXpm(xpm);
  return p;
}

Picture Picture::FromRgb(int width, int height, std::vector<std::uint8_t> rgb) {
  Picture p;
  p.data_ = CurrentDriver().PictureFromRgb(width, height, std::move(rgb));
  return p;
}

int Picture::Width() const { return data_ ? CurrentDriver().PictureWidth(*data_) : 0; }
int Picture::Height() const { return data_ ? CurrentDriver().PictureHeight(*data_) : 0; }

}  // namespace tarvik::ui

#include "ui/picture.h"

#include <FL/Fl_Image.H>
#include <FL/Fl_Pixmap.H>

#include <stdexcept>

#include "ui/fltk/picture_data.h"

namespace tarvik::ui {

Picture Picture::FromXpm(const char* const* xpm) {
  Picture p;
  p.data_ = std::make_shared<PictureData>();
  auto pixmap = std::make_unique<Fl_Pixmap>(xpm);
  if (pixmap->w() <= 0 || pixmap->h() <= 0) throw std::runtime_error("picture: XPM data is not readable");
  p.data_->image = std::move(pixmap);
  return p;
}

Picture Picture::FromRgb(int width, int height, std::vector<std::uint8_t> rgb) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
    throw std::runtime_error("picture: pixel data does not match its size");
  }
  Picture p;
  p.data_ = std::make_shared<PictureData>();
  p.data_->pixels = std::move(rgb);
  p.data_->image = std::make_unique<Fl_RGB_Image>(p.data_->pixels.data(), width, height, 3);
  return p;
}

int Picture::Width() const { return data_ ? data_->image->w() : 0; }
int Picture::Height() const { return data_ ? data_->image->h() : 0; }

}  // namespace tarvik::ui

// Pictures on the toolkit's side: an XPM pixmap, or an RGB image drawing from the bytes kept.

#include <FL/Fl_Image.H>
#include <FL/Fl_Pixmap.H>

#include <stdexcept>

#include "ui/fltk/fltk_driver.h"
#include "ui/fltk/picture_data.h"
#include "ui/scale.h"

namespace tarvik::ui {

std::shared_ptr<PictureData> FltkDriver::PictureFromXpm(const char* const* xpm) {
  auto data = std::make_shared<PictureData>();
  auto pixmap = std::make_unique<Fl_Pixmap>(xpm);
  // Fl_Pixmap's constructor throws nothing on bad data, so its size is the only sign that the XPM
  // header was read.
  if (pixmap->w() <= 0 || pixmap->h() <= 0) throw std::runtime_error("picture: XPM data is not readable");
  data->image = std::move(pixmap);
  return data;
}

std::shared_ptr<PictureData> FltkDriver::PictureFromRgb(int width, int height, std::vector<std::uint8_t> rgb) {
  // The cast makes the whole product std::size_t, so a 2 x 2 picture needs exactly 12 bytes. The
  // image would read past a shorter buffer.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
    throw std::runtime_error("picture: pixel data does not match its size");
  }
  auto data = std::make_shared<PictureData>();
  // Fl_RGB_Image keeps the pointer it is given, so the bytes move to their final home first and
  // must not be resized while the image lives.
  data->pixels = std::move(rgb);
  data->image = std::make_unique<Fl_RGB_Image>(data->pixels.data(), width, height, 3);
  return data;
}

Fl_Image& DrawnImage(PictureData& data) {
  if (Scale() == 1) return *data.image;
  if (!data.scaled) {
    // Bilinear, not pixel doubling; a pixmap becomes RGBA first, its clear pixels kept clear.
    Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
    // Keeps the converted pixmap alive until the copy below is made, since source may point into
    // it.
    std::unique_ptr<Fl_RGB_Image> rgb;
    Fl_Image* source = data.image.get();
    if (auto* pixmap = dynamic_cast<Fl_Pixmap*>(source)) {
      rgb = std::make_unique<Fl_RGB_Image>(pixmap, FL_BACKGROUND_COLOR);
      source = rgb.get();
    }
    data.scaled.reset(source->copy(Scaled(source->w()), Scaled(source->h())));
  }
  return *data.scaled;
}

// Unscaled size: a 10-pixel-wide picture reports 10 at any Scale().
int FltkDriver::PictureWidth(const PictureData& data) { return data.image->w(); }
int FltkDriver::PictureHeight(const PictureData& data) { return data.image->h(); }

}  // namespace tarvik::ui

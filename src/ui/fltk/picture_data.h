#pragma once
// What a Picture holds on the toolkit's side. Private to the widget layer.

#include <FL/Fl_Image.H>

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvik::ui {

struct PictureData {
  std::vector<std::uint8_t> pixels;  // the RGB bytes an RGB image draws from
  std::unique_ptr<Fl_Image> image;
  std::unique_ptr<Fl_RGB_Image> asIcon;  // made on first use as a window icon
  std::unique_ptr<Fl_Image> scaled;      // the picture at the windows' scale, made on first use
};

// The picture as it is drawn: itself at scale 1, else enlarged smoothly to the scale.
Fl_Image& DrawnImage(PictureData& data);

}  // namespace tarvik::ui

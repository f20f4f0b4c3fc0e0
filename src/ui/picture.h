#pragma once
// A picture for the picture control and the buttons: from XPM text compiled into the
// program, or from decoded RGB pixels (the splash picture).

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvik::ui {

struct PictureData;

class Picture {
 public:
  Picture() = default;
  // XPM data as an XPM file declares it; "None" pixels are drawn transparently.
  static Picture FromXpm(const char* const* xpm);
  // width x height pixels, 3 bytes (red, green, blue) each, row by row.
  static Picture FromRgb(int width, int height, std::vector<std::uint8_t> rgb);

  bool Empty() const { return !data_; }
  int Width() const;
  int Height() const;

  PictureData* Data() const { return data_.get(); }

 private:
  std::shared_ptr<PictureData> data_;
};

}  // namespace tarvik::ui

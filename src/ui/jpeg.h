#pragma once
// Decoding a JPEG picture held in memory: with libjpeg on Linux (fltk/jpeg.cpp), with WIC on
// Windows (win32/wic_jpeg.cpp).

#include <cstdint>
#include <span>
#include <vector>

namespace tarvik::ui {

struct DecodedJpeg {
  int width = 0;
  int height = 0;
  bool progressive = false;
  std::vector<std::uint8_t> rgb;  // width x height pixels of 3 bytes, row by row
};

// Throws std::runtime_error with libjpeg's own text when the bytes are not a JPEG picture.
DecodedJpeg DecodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace tarvik::ui

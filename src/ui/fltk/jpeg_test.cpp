// Decoding JPEG pictures that the test makes itself with libjpeg.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

#include "ui/jpeg.h"
#include "ui/picture.h"

namespace tarvik::ui {
namespace {

// A width x height picture: red rising to the right, green rising downwards.
std::vector<std::uint8_t> Encode(int width, int height, bool progressive) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0, libjpeg allocates the output itself and may replace it as it
  // grows. mem and size are final only after jpeg_finish_compress, and the caller must free mem.
  jpeg_mem_dest(&info, &mem, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. Quality and progression change
  // these defaults and so come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Dividing by width - 1 makes the last column reach exactly 255: at width 64, x = 63 gives
      // 255 and x = 32 gives 129. Width and height must therefore be at least 2.
      row[x * 3] = static_cast<std::uint8_t>(x * 255 / (width - 1));
      row[x * 3 + 1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
      row[x * 3 + 2] = 64;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> out(mem, mem + size);
  std::free(mem);
  return out;
}

TEST(JpegTest, DecodesProgressiveAndBaselinePictures) {
  for (bool progressive : {true, false}) {
    DecodedJpeg d = DecodeJpeg(Encode(64, 32, progressive));
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 32);
    EXPECT_EQ(d.progressive, progressive);
    ASSERT_EQ(d.rgb.size(), 64u * 32u * 3u);
    // Rows are packed without padding: at(0, 31, 1) reads byte (31 * 64 + 0) * 3 + 1 = 5953.
    auto at = [&](int x, int y, int c) { return static_cast<int>(d.rgb[(static_cast<std::size_t>(y) * 64 + x) * 3 + c]); };
    // JPEG is lossy even at quality 95, so samples are compared within 8 levels.
    EXPECT_NEAR(at(0, 0, 0), 0, 8);
    EXPECT_NEAR(at(63, 0, 0), 255, 8);
    EXPECT_NEAR(at(0, 31, 1), 255, 8);
    EXPECT_NEAR(at(32, 16, 2), 64, 8);
  }
}

TEST(JpegTest, BytesThatAreNoJpegAreAnErrorWithLibjpegsText) {
  std::vector<std::uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  try {
    DecodeJpeg(garbage);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("JPEG picture: Not a JPEG file"), std::string::npos) << e.what();
  }
  EXPECT_THROW(DecodeJpeg({}), std::runtime_error);
}

TEST(JpegTest, APictureMustHoldAsManyPixelsAsItsSizeSays) {
  // A 2 x 2 picture needs 2 * 2 * 3 = 12 bytes, so 11 is one short.
  EXPECT_THROW(Picture::FromRgb(2, 2, std::vector<std::uint8_t>(11)), std::runtime_error);
  // Zero bytes do match 0 x 2 pixels, so here the zero width itself must be refused.
  EXPECT_THROW(Picture::FromRgb(0, 2, {}), std::runtime_error);
}

}  // namespace
}  // namespace tarvik::ui

#include "ui/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace tarvik::ui {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back to
// DecodeJpeg with the message, where it becomes an exception outside libjpeg's frames.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->back, 1);
}

void OnMessage(j_common_ptr) {}  // warnings are not printed

}  // namespace

DecodedJpeg DecodeJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw std::runtime_error("JPEG picture: no data");
  jpeg_decompress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.output_message = OnMessage;
  err.message[0] = '\0';
  // Everything the jump could skip lives outside this frame's automatic C++ objects.
  static thread_local DecodedJpeg* out = nullptr;
  DecodedJpeg result;
  out = &result;
  if (setjmp(err.back)) {
    jpeg_destroy_decompress(&info);
    throw std::runtime_error(std::string("JPEG picture: ") + err.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  out->progressive = jpeg_has_multiple_scans(&info);
  jpeg_start_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
  out->rgb.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out->rgb.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace tarvik::ui

// The program's pictures, from the resources of the Windows program: the splash JPEG, and
// the button pictures and the icon as the text of their XPM files.

#include <string>
#include <string_view>
#include <vector>

#include "app/pictures.h"
#include "ui/jpeg.h"
#include "ui/resources.h"

namespace tarvik::app {

namespace {

// The XPM file's rows: its quoted strings in order (the header, the colours, the pixels).
ui::Picture FromXpmResource(const char* name) {
  std::span<const std::uint8_t> bytes = ui::ResourceBytes(name);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string> rows;
  std::size_t pos = 0;
  while ((pos = text.find('"', pos)) != std::string_view::npos) {
    std::size_t end = text.find('"', pos + 1);
    if (end == std::string_view::npos) break;
    rows.emplace_back(text.substr(pos + 1, end - pos - 1));
    pos = end + 1;
  }
  std::vector<const char*> pointers;
  for (const auto& r : rows) pointers.push_back(r.c_str());
  pointers.push_back(nullptr);
  return ui::Picture::FromXpm(pointers.data());
}

}  // namespace

ui::Picture SplashPicture() {
  ui::DecodedJpeg jpeg = ui::DecodeJpeg(ui::ResourceBytes("SPLASH_JPG"));
  return ui::Picture::FromRgb(jpeg.width, jpeg.height, std::move(jpeg.rgb));
}

// The decoder starts COM on its own thread, so the picture decodes while the windows are
// being made (under Wine, loading the imaging component alone takes tens of milliseconds).
std::future<ui::DecodedJpeg> DecodeSplashInBackground() {
  return std::async(std::launch::async, [] { return ui::DecodeJpeg(ui::ResourceBytes("SPLASH_JPG")); });
}

ui::Picture SplashPicture(std::future<ui::DecodedJpeg>& decoding) {
  if (!decoding.valid()) return SplashPicture();
  ui::DecodedJpeg jpeg = decoding.get();
  return ui::Picture::FromRgb(jpeg.width, jpeg.height, std::move(jpeg.rgb));
}

ui::Picture SaveChangesGlyph() { return FromXpmResource("SAVE_CHANGES_XPM"); }
ui::Picture ApplyRunGlyph() { return FromXpmResource("APPLY_RUN_XPM"); }
ui::Picture InfoGlyph() { return FromXpmResource("ABOUT_INFO_XPM"); }
ui::Picture ProgramIcon() { return FromXpmResource("TARVIKMAN_ICON_XPM"); }

}  // namespace tarvik::app

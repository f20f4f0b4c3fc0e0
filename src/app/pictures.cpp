/*
 * Turns image data compiled into the program into ui::Picture objects, the splash from JPEG bytes
 * and the rest from XPM arrays. Splash decoding is split from building the picture, so a worker
 * thread can decode while the Picture is made by SplashPicture's caller.
 */
#include "app/pictures.h"

#include <cstddef>
#include <span>

#include "about_info.xpm"
#include "apply_run.xpm"
#include "save_changes.xpm"
#include "tarvikman_icon.xpm"
#include "ui/jpeg.h"

// The splash JPEG's bytes, generated from assets/splash.jpg at build time.
extern const unsigned char kSplashJpeg[];
extern const std::size_t kSplashJpegSize;

namespace tarvik::app {

namespace {
ui::DecodedJpeg DecodeSplash() {
  return ui::DecodeJpeg(std::span<const std::uint8_t>(kSplashJpeg, kSplashJpegSize));
}
ui::Picture PictureOf(ui::DecodedJpeg jpeg) {
  return ui::Picture::FromRgb(jpeg.width, jpeg.height, std::move(jpeg.rgb));
}
}  // namespace

ui::Picture SplashPicture() { return PictureOf(DecodeSplash()); }

// The explicit async policy starts the decoding now; the default policy could defer it until
// get().
std::future<ui::DecodedJpeg> DecodeSplashInBackground() { return std::async(std::launch::async, DecodeSplash); }

ui::Picture SplashPicture(std::future<ui::DecodedJpeg>& decoding) {
  // get() rethrows a decoding error and leaves the future invalid, so a second call decodes
  // afresh.
  return decoding.valid() ? PictureOf(decoding.get()) : SplashPicture();
}

ui::Picture SaveChangesGlyph() { return ui::Picture::FromXpm(save_changes_xpm); }
ui::Picture ApplyRunGlyph() { return ui::Picture::FromXpm(apply_run_xpm); }
ui::Picture InfoGlyph() { return ui::Picture::FromXpm(about_info_xpm); }
ui::Picture ProgramIcon() { return ui::Picture::FromXpm(tarvikman_icon_xpm); }

}  // namespace tarvik::app

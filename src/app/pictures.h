#pragma once
// The program's pictures, built into it.

#include <future>

#include "ui/jpeg.h"
#include "ui/picture.h"

namespace tarvik::app {

ui::Picture SplashPicture();       // 512 x 288, decoded from the JPEG built into the program
// The same picture decoded on a thread of its own, started before the windows are made, so
// that the decoding overlaps the connection to the display; SplashPicture(decoding) then
// takes it (and waits for it if need be). An empty future decodes on the spot.
std::future<ui::DecodedJpeg> DecodeSplashInBackground();
ui::Picture SplashPicture(std::future<ui::DecodedJpeg>& decoding);
ui::Picture SaveChangesGlyph();    // a disk drive with a diskette
ui::Picture ApplyRunGlyph();       // a car with a plus sign
ui::Picture InfoGlyph();           // an information speech bubble
ui::Picture ProgramIcon();

}  // namespace tarvik::app

#pragma once
// The program's pictures, built into it.

#include "ui/picture.h"

namespace tarvik::app {

ui::Picture SplashPicture();       // 512 x 288, decoded from the JPEG built into the program
ui::Picture SaveChangesGlyph();    // a disk drive with a diskette
ui::Picture ApplyRunGlyph();       // a car with a plus sign
ui::Picture InfoGlyph();           // an information speech bubble
ui::Picture ProgramIcon();

}  // namespace tarvik::app

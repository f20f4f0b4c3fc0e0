#pragma once
// The headless "Apply changes": start-up and apply without windows, on any file layer.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tarvik::cli {

struct ApplyRequest {
  std::string gameDir;
  // When set, the ticked cars are exactly these folder names instead of TarvikMan.ini's.
  bool pickCars = false;
  std::vector<std::string> cars;
};

// Enters the game folder, makes the one-time back-up FrontEnd2\FrontEnd.bak, reads the
// front-end file, scans the cars, ticks them (TarvikMan.ini or the request), then SaveDS.
// Prints "k<TAB>folder" per registered car to out and returns 0. Refuses, with a message
// on err and exit code 1, and without writing FrontEnd.ds or TarvikMan.ini: a missing
// front-end file, one the reader stopped early in, a damaged car file, a folder name the
// request gives that is no car, and a data set too small for the cars. A failed write is
// reported the same way; the front-end file is then the old one.
int ApplyGame(FileSystem& fs, const ApplyRequest& request, std::ostream& out, std::ostream& err);

}  // namespace tarvik::cli

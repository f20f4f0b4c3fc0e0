#pragma once
// The headless "Apply changes": start-up and apply without windows, on any file layer.

#include <iosfwd>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "platform/file_system.h"

namespace tarvik::cli {

struct ApplyRequest {
  std::string gameDir;
  // When set, the ticked cars are exactly these folder names instead of TarvikMan.ini's.
  bool pickCars = false;
  std::vector<std::string> cars;
};

// How a name typed for a car finds it, the same for every command that takes car names: the
// folder of that name, or else the one folder whose name differs from it only in letter case
// (a full name typed for a folder listed by its short name is that folder's name by now).
struct CarMatch {
  enum Kind { kFound, kNone, kLeftOut, kAmbiguous } kind = kNone;
  std::vector<std::int32_t> cars;  // kFound: the car; kAmbiguous: the folders it could be
};
CarMatch MatchCarName(const CarList& cars, const std::string& name);

// Enters the game folder, makes the one-time back-up FrontEnd2\FrontEnd.bak, reads the
// front-end file, scans the cars, ticks them (TarvikMan.ini or the request), then SaveDS.
// Prints "k<TAB>folder" per registered car to out and returns 0. Refuses, with a message
// on err and exit code 1, and without writing FrontEnd.ds or TarvikMan.ini: a missing
// front-end file, one the reader stopped early in, a damaged car file, a folder name the
// request gives that is no car, an unknown car set, and a data set too small for the cars. A failed write is
// reported the same way; the front-end file is then the old one.
int ApplyGame(FileSystem& fs, const ApplyRequest& request, std::ostream& out, std::ostream& err);

// ApplyGame with the cars of a car set (sets/car_sets.h) in place of the ticks: those
// installed are registered as --cars registers them, the others named on err. An unknown
// set, or one whose file does not read, is refused before anything is written.
int ApplySet(FileSystem& fs, const std::string& gameDir, const std::string& setName, std::ostream& out,
             std::ostream& err);

}  // namespace tarvik::cli

// tarvik-ds list GAMEDIR [--json]: the cars in list order, their ticks and registration.

#include <algorithm>
#include <iomanip>
#include <memory>
#include <ostream>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/car_reader.h"
#include "catalogue/car_scan.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "cli/commands.h"
#include "cli/game_commands.h"
#include "cli/text_format.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "registration/add_tracks.h"
#include "registration/registration_rules.h"
#include "registration/save_ds.h"
#include "startup/game_folder.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

constexpr const char* kPrefix = "tarvik-ds list: ";

// One output row, built in full before printing so that the text and the JSON form show the same
// facts.
struct Line {
  std::int32_t position;
  std::string name;
  bool ticked;
  // The car's 1-based rank among the registered cars, not its list position: with 3, 16 and 20
  // ticked, car 3 has k 1 and car 20 has k 2.
  std::int32_t k;      // 0: not registered
  std::string reason;  // why not
};

// Takes two passes, since the name column must be as wide as the longest name (at least 4) before
// the first row goes out. Width counts bytes, not characters.
void PrintText(const std::vector<Line>& lines, std::ostream& out) {
  std::size_t width = 4;
  for (const Line& l : lines) width = std::max(width, l.name.size());
  for (const Line& l : lines) {
    // std::left stays set on the stream, unlike setw, so std::right has to restore it or the next
    // row's position would be left-aligned.
    out << std::setw(4) << l.position << "  " << std::left << std::setw(static_cast<int>(width)) << l.name
        << std::right << "  " << (l.ticked ? "ticked      " : "not ticked  ");
    if (l.k > 0) {
      out << "k " << l.k;
    } else {
      out << "not registered: " << l.reason;
    }
    out << "\n";
  }
}

// The separator goes before each object except the first, which leaves no trailing comma; an empty
// list comes out as "[]".
void PrintJson(const std::vector<Line>& lines, std::ostream& out) {
  out << "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    out << (i ? ",\n" : "\n") << "{\"position\":" << l.position << ",\"name\":" << JsonUtf8(NameAsUtf8(l.name))
        << ",\"ticked\":" << (l.ticked ? "true" : "false") << ",\"registered\":" << (l.k > 0 ? "true" : "false")
        << ",\"k\":" << (l.k > 0 ? std::to_string(l.k) : "null")
        << ",\"reason\":" << (l.k > 0 ? "null" : JsonString(l.reason)) << "}";
  }
  out << (lines.empty() ? "]\n" : "\n]\n");
}

}  // namespace

// Only the list goes to out; warnings and notes go to err, which keeps the JSON parseable even for
// a game with problems.
int ListGame(FileSystem& fs, const std::string& dir, bool json, std::ostream& out, std::ostream& err) {
  std::string gameDir;
  if (!EnterGameFolder(fs, dir, kPrefix, err, &gameDir)) return 1;
  if (!EntryExists(fs, kFrontEndFile)) {
    err << kPrefix << QuotedPath(kFrontEndFile) << " not found in " << QuotedPath(gameDir) << ": not a game folder\n";
    return 1;
  }

  // What would stop the tool from starting: the list is shown all the same, as the ticks
  // and the folders are, but no save can register it until the files are mended.
  std::vector<std::string> problems;
  DataSet ds;
  EarlyStop stop;
  // A front end that does not read is kept for the end instead of returning here; it turns the
  // exit code into 1.
  if (std::string problem = ReadFrontEndProblem(fs, ds, &stop); !problem.empty()) problems.push_back(problem);

  // The list and the ticks as the tool builds them at start-up.
  CarList cars;
  try {
    std::vector<std::string> folders;
    std::vector<std::string> leftOut;
    std::vector<std::string> carFileFolders;
    if (!FindCarFolders(fs, gameDir, &folders, &leftOut, &carFileFolders)) {
      err << kPrefix << "warning: " << kAutosMissingMessage << "\n";
    }
    for (const std::string& name : leftOut) err << kPrefix << "warning: " << LeftOutFolderText(name) << "\n";
    for (const std::string& name : carFileFolders) err << kPrefix << "warning: " << CarFileFolderText(name) << "\n";
    // The list as the tool starts with it: past its capacity, folders are left out.
    if (folders.size() > static_cast<std::size_t>(kAddonCarCapacity)) {
      // The surplus names must be copied before the resize drops them.
      cars.LeftOut.assign(folders.begin() + kAddonCarCapacity, folders.end());
      folders.resize(kAddonCarCapacity);
    }
    // AddonCars is filled from slot 1, so folders[i] is car i + 1; the damage callback below
    // relies on this offset.
    for (const std::string& name : folders) cars.AddonCars[++cars.AddonCarCount].FolderName = name;
    if (!cars.LeftOut.empty()) err << kPrefix << "warning: " << LeftOutCarsText(cars) << "\n";
    // A damaged car is listed as the tool lists it: marked, and never registered.
    DescriptionStore store;
    // An index within the count is a listed car, whose damage becomes its own mark. A failure at a
    // later index belongs to no listed car and counts as a problem of the whole game.
    ReadEveryCarFile(fs, gameDir, folders, store, [&](std::size_t i, const std::string& carFile, const std::exception& e) {
      if (i < static_cast<std::size_t>(cars.AddonCarCount)) {
        cars.AddonCars[static_cast<std::int32_t>(i) + 1].Damage = CarDamageText(carFile, e);
      } else {
        problems.push_back(DescribeReadError(e, carFile));
      }
    });
    for (const NestedCar& nested : FindNestedCars(fs, gameDir)) {
      err << kPrefix << "note: " << NestedCarText(nested) << "; it is not listed (tarvik-ds install GAMEDIR "
          << QuotedPath("Autos\\" + nested.folder) << " moves it up)\n";
    }
    // Needs the filled list, because the file ticks cars by folder name.
    ReadINI(fs, gameDir, cars);
    for (const std::string& w : UnusedTickWarnings(fs, gameDir, cars, "; the next save drops it")) {
      err << kPrefix << "warning: " << w << "\n";
    }
  } catch (const std::exception& e) {
    // Nothing has gone to out yet, so a failure here never leaves half a list behind.
    err << kPrefix << DescribeReadError(e, kSelectionFileName) << "\n";
    return 1;
  }

  // One element more than there are cars, so a car number indexes it directly; 0 stays for cars
  // that are not registered.
  std::vector<std::int32_t> k(static_cast<std::size_t>(cars.AddonCarCount) + 1, 0);
  const std::vector<std::int32_t> registered = RegisteredCars(cars);
  for (std::size_t i = 0; i < registered.size(); ++i) k[static_cast<std::size_t>(registered[i])] = static_cast<std::int32_t>(i) + 1;

  std::vector<Line> lines;
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    const TAddonCar& c = cars.AddonCars[car];
    // Damage is tested first because a damaged car can be ticked as well. A ticked car 16 gets
    // "position 16", an unticked one "not ticked"; for a registered car the reason stays empty.
    std::string reason;
    if (c.Damaged()) {
      reason = c.Selected ? "its car file is damaged; TarvikMan.ini keeps the tick until the car is mended"
                          : "its car file is damaged";
    } else if (!c.Selected) {
      reason = "not ticked";
    } else if (IsNeverRegistered(car)) {
      reason = "position " + std::to_string(car);
    }
    lines.push_back({car, c.FolderName, c.Selected, k[static_cast<std::size_t>(car)], reason});
  }
  if (json) {
    PrintJson(lines, out);
  } else {
    PrintText(lines, out);
  }
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    const TAddonCar& c = cars.AddonCars[car];
    if (c.Damaged()) err << kPrefix << "warning: car " << car << " is damaged: " << c.Damage << "; it is listed but never registered\n";
  }
  for (const std::string& problem : problems) {
    err << kPrefix << "warning: " << problem << "; the tool does not start here, so no save registers the cars as listed\n";
  }
  // A damaged listed car alone still gives 0; only the collected problems give 1.
  return problems.empty() ? 0 : 1;
}

// Wrong arguments return 2 before any file is touched, apart from the 1 of a game that cannot be
// listed or has problems.
int RunList(const Args& args, std::ostream& out, std::ostream& err) {
  GameArgs game;
  if (!ParseGameArgs(args, "list", /*allowJson=*/true, err, &game)) return 2;
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  return ListGame(*files, game.gameDir, game.json, out, err);
}

}  // namespace tarvik::cli

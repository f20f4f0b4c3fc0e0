// tarvik-ds sets GAMEDIR [--json | --save NAME [--cars CAR ...] | --delete NAME |
// --export NAME FILE | --import FILE [--as NAME]]: the game's named car sets.

#include <algorithm>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "catalogue/car_list.h"
#include "catalogue/car_names.h"
#include "catalogue/car_scan.h"
#include "catalogue/selection_file.h"
#include "cli/apply.h"
#include "cli/commands.h"
#include "cli/game_commands.h"
#include "cli/help.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "platform/safe_replace.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "sets/car_sets.h"
#include "startup/error_text.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

// Lists, saves, deletes, exports and imports the named car sets of a game folder. RunSets turns
// the words into a SetsArgs, answering misuse with 2 and the usage, and hands it to SetsGame,
// which enters the game folder and carries out one action. Saving, deleting and importing hold a
// SaveLock while they change the sets; listing and exporting take none. Listing, saving and the
// report after an import compare names with a fresh scan of the installed cars.
constexpr const char* kPrefix = "tarvik-ds sets: ";

// The installed cars as the tool lists them, those past its capacity kept apart.
CarList InstalledCars(FileSystem& fs, const std::string& gameDir, std::vector<std::string>* folders) {
  CarList cars;
  FindCarFolders(fs, gameDir, folders);
  for (std::size_t i = 0; i < folders->size(); ++i) {
    // The count is raised before it is used as an index, so cars sit in slots 1 to AddonCarCount:
    // folder 0 goes to slot 1. Loops over AddonCars must start at 1.
    if (i < static_cast<std::size_t>(kAddonCarCapacity)) cars.AddonCars[++cars.AddonCarCount].FolderName = (*folders)[i];
    else cars.LeftOut.push_back((*folders)[i]);
  }
  // Whatever folder the scan ended in, callers carry on with the game folder as the current one.
  fs.SetCurrentDir(gameDir);
  return cars;
}

// The cars of a set that are not installed, as the set names them: those that name no car
// folder as apply --cars matches names.
std::vector<std::string> MissingCars(FileSystem& fs, const std::string& gameDir, const CarList& cars,
                                     const std::vector<std::string>& folders, const CarSet& set) {
  // named and from grow together. If the second of three cars gives no folder name, named holds
  // the first and third and from holds 0 and 2; the second is never marked installed and so ends
  // up missing.
  std::vector<std::string> missing, named;
  std::vector<std::size_t> from;  // the set's car each of named stands for
  for (std::size_t i = 0; i < set.cars.size(); ++i) {
    if (std::optional<std::string> folder = CarFolderName(fs, set.cars[i])) {
      named.push_back(*folder);
      from.push_back(i);
    }
  }
  // The next loop pairs the results with from by index, so it relies on one name coming back for
  // each name given, in the same order.
  named = NamesOfCarFolders(fs, gameDir, folders, named);
  std::vector<bool> installed(set.cars.size(), false);
  // Only kNone counts as missing. A car past the capacity, or a name that fits several folders, is
  // still installed.
  for (std::size_t k = 0; k < named.size(); ++k) installed[from[k]] = MatchCarName(cars, named[k]).kind != CarMatch::kNone;
  for (std::size_t i = 0; i < set.cars.size(); ++i) {
    if (!installed[i]) missing.push_back(set.cars[i]);
  }
  return missing;
}

// A set's car as this system shows it: the folder's name where it can name one so.
std::string Shown(FileSystem& fs, const std::string& car) { return CarFolderName(fs, car).value_or(car); }

// How many letters a terminal shows for the name ("Été" is three, in five bytes of UTF-8).
std::size_t Letters(const std::string& name) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so É, stored as C3 89,
  // counts once for its C3.
  const std::string text = NameAsUtf8(name);
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string CountText(std::size_t n) { return std::to_string(n) + (n == 1 ? " car" : " cars"); }

int ListSetsOf(FileSystem& fs, const std::string& gameDir, bool json, std::ostream& out, std::ostream& err) {
  std::vector<std::string> folders;
  const CarList cars = InstalledCars(fs, gameDir, &folders);
  const SetListing listing = ListSets(fs, gameDir);
  std::vector<std::vector<std::string>> missing;
  // missing[i] belongs to listing.sets[i]; both output forms below depend on that.
  for (const CarSet& set : listing.sets) missing.push_back(MissingCars(fs, gameDir, cars, folders, set));

  if (json) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();  // name first, as people read it
    for (std::size_t i = 0; i < listing.sets.size(); ++i) {
      // dump throws on a string that is not valid UTF-8, hence the conversion of the name.
      all.push_back({{"name", NameAsUtf8(listing.sets[i].name)}, {"cars", listing.sets[i].cars}, {"missing", missing[i]}});
    }
    out << all.dump(1) << "\n";
  } else {
    // The name column is at least four wide, so a lone "GT" gets two spaces of padding before the
    // gap.
    std::size_t width = 4;
    for (const CarSet& set : listing.sets) width = std::max(width, Letters(set.name));
    for (std::size_t i = 0; i < listing.sets.size(); ++i) {
      const CarSet& set = listing.sets[i];
      // The padding is worked out by letters because setw counts bytes and would leave "Été" two
      // columns short. width is the largest of these counts, so the subtraction cannot wrap below
      // zero.
      out << set.name << std::string(width - Letters(set.name), ' ') << "  " << std::setw(9)
          << CountText(set.cars.size()) << "  ";
      if (missing[i].empty()) {
        out << "all installed";
      } else {
        out << missing[i].size() << " not installed:";
        for (std::size_t k = 0; k < missing[i].size(); ++k) out << (k ? ", " : " ") << Shown(fs, missing[i][k]);
      }
      out << "\n";
    }
  }
  for (const std::string& problem : listing.problems) err << kPrefix << "warning: " << problem << "; it is not listed\n";
  // One unreadable set makes the exit code 1 even though the others have been printed.
  return listing.problems.empty() ? 0 : 1;
}

// The folder names a saved set gets: the cars named, matched as apply --cars matches them,
// or the cars TarvikMan.ini ticks. False, with the reason on err, for a name that is no car.
bool CarsToSave(FileSystem& fs, const std::string& gameDir, const SetsArgs& args, std::vector<std::string>* saved,
                std::ostream& err) {
  std::vector<std::string> folders;
  CarList cars = InstalledCars(fs, gameDir, &folders);
  if (!args.pickCars) {
    ReadINI(fs, gameDir, cars);
    // No ticks at all still succeeds and yields an empty set. Only cars in the numbered slots are
    // looked at here, not those in LeftOut.
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
      if (cars.AddonCars[car].Selected) saved->push_back(cars.AddonCars[car].FolderName);
    }
    return true;
  }
  // A bad name clears ok but the loop goes on, so one run reports every wrong name.
  bool ok = true;
  for (const std::string& name : NamesOfCarFolders(fs, gameDir, folders, args.cars)) {
    const CarMatch match = MatchCarName(cars, name);
    std::string folder;
    if (match.kind == CarMatch::kFound) {
      // The folder's own spelling is stored, so "lynx" is saved as "Lynx".
      folder = cars.AddonCars[match.cars[0]].FolderName;
    } else if (match.kind == CarMatch::kLeftOut) {
      // A car past the capacity has no slot in AddonCars to take the spelling from, so the matched
      // name itself is used.
      folder = name;
    } else if (match.kind == CarMatch::kAmbiguous) {
      err << kPrefix << "\"" << name << "\" names more than one car folder, in letter case only different:";
      for (std::size_t i = 0; i < match.cars.size(); ++i) {
        err << (i ? " and " : " ") << "\"" << cars.AddonCars[match.cars[i]].FolderName << "\"";
      }
      err << "; give the name exactly; no set was saved\n";
      ok = false;
      continue;
    } else {
      err << kPrefix << "no car folder \"" << name << "\" with an EditCar.car under " << QuotedPath("Autos\\")
          << "; no set was saved\n";
      ok = false;
      continue;
    }
    // Repeats are dropped after matching and the first position is kept: lynx, Alpha, CIRRUS,
    // Alpha becomes Lynx, Alpha, Cirrus.
    if (std::find(saved->begin(), saved->end(), folder) == saved->end()) saved->push_back(folder);
  }
  return ok;
}

// Only informs: it returns nothing, so an import with missing cars still exits with 0.
void NameMissing(FileSystem& fs, const std::string& gameDir, const CarSet& set, std::ostream& err) {
  std::vector<std::string> folders;
  const CarList cars = InstalledCars(fs, gameDir, &folders);
  for (const std::string& car : MissingCars(fs, gameDir, cars, folders, set)) {
    err << kPrefix << "car \"" << Shown(fs, car) << "\" of set \"" << set.name << "\" is not installed\n";
  }
}

// "GT season.txt" is the set "GT season"; a file of another kind keeps its whole name.
std::string NameOfSetFile(const std::string& path) {
  // Either slash ends the folder part, on every system; a path without one is taken whole.
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  // The size must exceed 4 so that a file called just ".txt" does not end up with an empty name.
  if (name.size() > 4 && SameIgnoringCase(name.substr(name.size() - 4), ".txt")) name.resize(name.size() - 4);
  return name;
}

}  // namespace

int SetsGame(FileSystem& fs, const SetsArgs& args, std::ostream& out, std::ostream& err) {
  // A file named on the command line is found from the folder we were started in.
  const std::string file = args.file.empty() ? std::string() : fs.NativePath(args.file);
  std::string gameDir;
  // From here relative paths start at the game folder, which is why args.file had to be resolved
  // first.
  if (!EnterGameFolder(fs, args.gameDir, kPrefix, err, &gameDir)) return 1;
  if (!EntryExists(fs, kFrontEndFile)) {
    err << kPrefix << QuotedPath(kFrontEndFile) << " not found in " << QuotedPath(gameDir) << ": not a game folder\n";
    return 1;
  }
  try {
    switch (args.action) {
      case SetsArgs::kList:
        return ListSetsOf(fs, gameDir, args.json, out, err);
      case SetsArgs::kSave: {
        std::vector<std::string> cars;
        // CarsToSave has already put its reason on err, and nothing has been written yet.
        if (!CarsToSave(fs, gameDir, args, &cars, err)) return 1;
        const std::vector<std::uint8_t> bytes =
            FormatSetFile("Tarvik Manager car set \"" + NameAsUtf8(args.name) + "\"", cars);
        // The names are settled and the bytes built before the lock is taken, so it is held only
        // for the write and the message. The case's braces end its life.
        SaveLock lock(fs, gameDir);
        const bool replaced = SaveSet(fs, gameDir, args.name, bytes);
        out << (replaced ? "replaced" : "saved") << " set \"" << args.name << "\": " << CountText(cars.size()) << "\n";
        return 0;
      }
      case SetsArgs::kDelete: {
        SaveLock lock(fs, gameDir);
        const CarSet gone = DeleteSet(fs, gameDir, args.name);
        // The name comes from the set that was deleted, not from the word typed.
        out << "deleted set \"" << gone.name << "\"\n";
        return 0;
      }
      case SetsArgs::kExport: {
        const CarSet set = FindSet(fs, gameDir, args.name);
        std::vector<std::string> cars;
        // The file's bytes are passed on unparsed, so its comments and line ends survive; cars is
        // filled only for the count in the message.
        const std::vector<std::uint8_t> bytes = ReadSetFile(fs, set.file, &cars);
        ReplaceFileContents(fs, file, bytes);
        out << "exported set \"" << set.name << "\" to " << QuotedPath(args.file) << ": " << CountText(cars.size())
            << "\n";
        return 0;
      }
      case SetsArgs::kImport: {
        CarSet set;
        // A name given with --as wins over the one taken from the file.
        set.name = args.name.empty() ? NameOfSetFile(args.file) : args.name;
        // Reading comes before the lock and the save, so a file that is no car set throws while
        // the stored sets are still untouched.
        const std::vector<std::uint8_t> bytes = ReadSetFile(fs, file, &set.cars);
        SaveLock lock(fs, gameDir);
        const bool replaced = SaveSet(fs, gameDir, set.name, bytes);
        out << (replaced ? "replaced" : "imported") << " set \"" << set.name << "\": " << CountText(set.cars.size())
            << "\n";
        NameMissing(fs, gameDir, set, err);
        return 0;
      }
    }
  } catch (const SetError& e) {
    err << kPrefix << e.what() << "; nothing was changed\n";
    return 1;
  } catch (const SaveBusyError& e) {
    err << kPrefix << e.what() << " (the lock on " << QuotedPath(e.LockFile()) << " is held)\n";
    return 1;
  } catch (const std::exception& e) {
    err << kPrefix << ErrorText(e, args.action == SetsArgs::kExport ? args.file : std::string()) << "; nothing was changed\n";
    return 1;
  }
  // Every case returns, so only an action value outside the switch gets here.
  return 1;
}

// Reads words until the first mistake, which is kept in wrong and ends the loop. Checks on how
// options combine wait until all words are read, since the options may come in different orders.
int RunSets(const Args& args, std::ostream& out, std::ostream& err) {
  SetsArgs sets;
  std::string wrong;
  std::string option;  // the one being read
  // Takes the word after the option and moves i onto it, so the loop does not read it again. A
  // missing or empty word sets wrong and leaves i alone.
  const auto take = [&](std::size_t& i, const char* what, std::string* into) {
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      wrong = "\"" + option + "\" needs " + what;
    } else {
      *into = args[++i];
    }
  };
  const auto act = [&](SetsArgs::Action action) {
    // kList stands for "no action chosen yet", so any other value means a second action option,
    // even the same one repeated.
    if (sets.action != SetsArgs::kList) wrong = "one of --save, --delete, --export and --import at a time";
    sets.action = action;
  };
  bool as = false;
  for (std::size_t i = 0; i < args.size() && wrong.empty(); ++i) {
    const std::string& a = args[i];
    option = a;
    // This test comes first because after --cars each further word is a car, even one that looks
    // like an option. The game folder therefore has to come earlier.
    if (sets.pickCars) {
      if (a == "--cars") wrong = "\"--cars\" is given twice; name all the cars after one \"--cars\"";
      else sets.cars.push_back(NameFromArgument(a));  // list --json's \xNN back to bytes
    } else if (a == "--json") {
      sets.json = true;
    } else if (a == "--save" || a == "--delete" || a == "--export") {
      act(a == "--save" ? SetsArgs::kSave : a == "--delete" ? SetsArgs::kDelete : SetsArgs::kExport);
      if (wrong.empty()) take(i, "the set's name", &sets.name);
      // Export takes two words, and the second take goes on from where the first left i: in G
      // --export GT out.txt it moves from 1 to 2, then to 3.
      if (wrong.empty() && sets.action == SetsArgs::kExport) take(i, "the set's name and the file to write", &sets.file);
    } else if (a == "--import") {
      act(SetsArgs::kImport);
      if (wrong.empty()) take(i, "the file to read", &sets.file);
    } else if (a == "--as") {
      as = true;
      take(i, "the set's name", &sets.name);
    } else if (a == "--cars") {
      sets.pickCars = true;
    } else if (!a.empty() && a[0] == '-') {
      wrong = "unknown option \"" + a + "\"";
    } else if (a.empty()) {
      // An empty word must be caught before the next branch; stored as gameDir it would look as if
      // no folder had been given.
      wrong = "the game folder named is empty";
    } else if (sets.gameDir.empty()) {
      sets.gameDir = a;
    } else {
      wrong = "one game folder at a time, not \"" + sets.gameDir + "\" and \"" + a + "\"";
    }
  }
  if (wrong.empty() && sets.gameDir.empty()) wrong = "no GAMEDIR given";
  if (wrong.empty() && sets.json && sets.action != SetsArgs::kList) wrong = "\"--json\" goes with the list of sets alone";
  if (wrong.empty() && sets.pickCars && sets.action != SetsArgs::kSave) wrong = "\"--cars\" goes with \"--save\" alone";
  // The name alone cannot show that --as was used, because --save fills the same field; hence the
  // separate flag.
  if (wrong.empty() && as && sets.action != SetsArgs::kImport) wrong = "\"--as\" goes with \"--import\" alone";
  if (!wrong.empty()) {
    err << kPrefix << wrong << "\nusage: " << CommandUsage("sets") << "\n";
    return 2;
  }
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  return SetsGame(*files, sets, out, err);
}

}  // namespace tarvik::cli

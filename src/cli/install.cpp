// tarvik-ds install GAMEDIR ARCHIVE|FOLDER... and tarvik-ds remove GAMEDIR CAR...: cars in
// and out of "Autos\", as src/install does it.

#include <cstdlib>
#include <memory>
#include <ostream>

#include "catalogue/car_reader.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/game_commands.h"
#include "cli/text_format.h"
#include "install/car_install.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "registration/save_ds.h"
#include "registration/save_lock.h"
#include "startup/error_text.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {


// Where a car folder went out of "Autos\", as MoveCarAway answered.
std::string WhereItWent(const std::string& keptAt, const std::string& trashRefused) {
  // An empty keptAt means that the trash took the folder. Both answers begin with a space and a
  // verb, because callers put them straight after a subject such as "; its folder".
  if (keptAt.empty()) return " is in the trash";
  return " is in " + QuotedPath(keptAt) + " in the game folder, where you can take it back (the desktop's trash refused it: " +
         trashRefused + ")";
}

// "4G", "512M", "100000": a size in bytes, with K, M or G for binary kilo, mega, giga.
bool ParseSize(const std::string& text, std::uint64_t* bytes) {
  // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge number, so the
  // first character has to be a digit.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  // Everything after the digits has to be the unit, so "4GB" and "4 G" are refused. With no unit
  // the shift stays 0 and the number counts bytes.
  std::string unit(end);
  int shift = 0;
  if (unit == "K" || unit == "k") shift = 10;
  else if (unit == "M" || unit == "m") shift = 20;
  else if (unit == "G" || unit == "g") shift = 30;
  else if (!unit.empty()) return false;
  // The right side is the largest number that survives the shift. "4G" gives 4 << 30 = 4294967296,
  // while "17179869184G" is 2^34 shifted by 30, which would wrap round to 0, and is refused.
  if (n > (~0ull >> shift)) return false;
  *bytes = static_cast<std::uint64_t>(n) << shift;
  // Zero passes here; RunInstall refuses it, because a sizeLimit of 0 stands for no limit given.
  return true;
}

// What a failed save or load says, naming the file and what became of it, in the words the
// other commands use (a folder that refuses new files named as the cause).
std::string DescribeSaveError(const std::exception& e) {
  // A busy lock is singled out because its exception also knows the lock file, which the message
  // then names.
  if (const auto* busy = dynamic_cast<const SaveBusyError*>(&e)) {
    return std::string(busy->what()) + " (the lock on " + QuotedPath(busy->LockFile()) + " is held)";
  }
  return ErrorText(e);
}

// "Autos/Kestrel" on Linux, "Autos\Kestrel" on Windows.
std::string CarFolderShown(const std::string& name) { return ShownPath(std::string(kAutosFolder) + "\\" + name); }

}  // namespace

// Installs each source on its own, so that one refused archive does not keep the others out, and
// saves the front end at most once after the last of them. Messages for people go to out as things
// happen, while the JSON is collected and written at the end. Returns 0 only when no source and no
// save failed, else 1.
int InstallGame(FileSystem& fs, const InstallArgs& args, std::ostream& out, std::ostream& err) {
  constexpr const char* kPrefix = "tarvik-ds install: ";
  // The archives as the user named them, from the folder the command was started in.
  std::vector<std::string> sources;
  // This has to come before EnterGameFolder: once the game folder is entered, a relative name
  // would no longer start from the user's folder. The list runs parallel to args.sources, whose
  // entries are kept for the messages.
  for (const std::string& s : args.sources) sources.push_back(fs.NativePath(s));

  std::string gameDir;
  // EnterGameFolder has already printed the reason, so nothing is added here. Leaving at this
  // point, or when the installer cannot be made, writes no JSON even with --json.
  if (!EnterGameFolder(fs, args.gameDir, kPrefix, err, &gameDir)) return 1;
  std::unique_ptr<CarInstaller> installer;
  try {
    installer = std::make_unique<CarInstaller>(fs, gameDir);
  } catch (const std::exception& e) {
    err << kPrefix << DescribeSaveError(e) << "; nothing was installed\n";
    return 1;
  }

  InstallOptions options;
  options.replace = args.replace;
  // Zero means that --max-size was not given; the defaults of InstallOptions then stand.
  if (args.sizeLimit != 0) {
    // The player's own limit: it takes the place of the ratio that marks a bomb.
    options.sizeLimit = args.sizeLimit;
    options.ratioCheck = false;
  }
  InstallObserver quiet;
  bool allWent = true;
  std::vector<std::string> placed;
  std::vector<std::string> replaced;
  std::string jsonCars;
  std::string jsonRefused;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string& named = args.sources[i];
    // The try block stands inside the loop, so a failure ends only this source and the loop goes
    // on with the next.
    try {
      const InstallResult result = installer->Install(sources[i], options, quiet);
      for (const PlacedCar& car : result.cars) {
        // Cars that were already installed are listed too, so --tick ticks them as well as the new
        // ones.
        placed.push_back(car.name);
        if (car.replaced) replaced.push_back(car.name);
        // A car with an entry is shown as source and entry, such as "pack.zip: Zephyr"; without
        // one the source alone names it.
        const std::string from = car.entry.empty() ? named : named + ": " + car.entry;
        if (!args.json) {
          // alreadyInstalled is tested before replaced and so decides the word when both are set.
          out << (car.alreadyInstalled ? "already installed " : car.replaced ? "replaced " : "installed ")
              << CarFolderShown(car.name) << " from " << from << " ("
              << car.files << (car.files == 1 ? " file, " : " files, ") << car.bytes << " bytes)";
          if (car.replaced) out << "; the old " << CarFolderShown(car.replacedFolder) << WhereItWent(car.replacedKeptAt, car.trashRefused);
          if (car.alreadyInstalled) out << ": it was there, file for file the same, and was left as it was";
          out << "\n";
        }
        // Built with or without --json, as the text is used only when the object is written below.
        // The first item starts with a line end and later ones with a comma and a line end, so no
        // comma trails. "keptAt" appears only when the old folder was kept in the game folder.
        jsonCars += std::string(jsonCars.empty() ? "\n" : ",\n") + "{\"name\":" + JsonString(car.name) +
                    ",\"source\":" + JsonString(named) + ",\"entry\":" + JsonString(car.entry) +
                    ",\"files\":" + std::to_string(car.files) + ",\"bytes\":" + std::to_string(car.bytes) +
                    ",\"replaced\":" + (car.replaced ? "true" : "false") +
                    ",\"alreadyInstalled\":" + (car.alreadyInstalled ? "true" : "false") +
                    (car.replacedKeptAt.empty() ? "" : ",\"keptAt\":" + JsonString(ShownPath(car.replacedKeptAt))) + "}";
      }
      if (result.leftOut > 0 && !args.json) {
        out << "note: " << result.leftOut << (result.leftOut == 1 ? " file" : " files") << " of " << named
            << " in no car's folder left out\n";
      }
    } catch (const InstallError& e) {
      // InstallError carries the entry and the cause apart, so both can be named, and here the
      // message can promise that nothing of the source went in. The general handler below makes no
      // such promise and leaves the JSON entry empty.
      allWent = false;
      err << kPrefix << Quote(named) << (e.Entry().empty() ? "" : ", entry " + Quote(e.Entry())) << ": " << e.Cause()
          << "; nothing of it was installed\n";
      jsonRefused += std::string(jsonRefused.empty() ? "\n" : ",\n") + "{\"source\":" + JsonString(named) +
                     ",\"entry\":" + JsonString(e.Entry()) + ",\"cause\":" + JsonString(e.Cause()) + "}";
    } catch (const std::exception& e) {
      allWent = false;
      err << kPrefix << Quote(named) << ": " << DescribeSaveError(e) << "\n";
      jsonRefused += std::string(jsonRefused.empty() ? "\n" : ",\n") + "{\"source\":" + JsonString(named) +
                     ",\"entry\":\"\",\"cause\":" + JsonString(DescribeSaveError(e)) + "}";
    }
  }

  // A ticked car that was replaced: the front end still holds the old car's values until it
  // is saved again, so it is saved now (with --tick it is saved below anyway).
  if (!args.tick && !replaced.empty()) {
    try {
      // Only the names that SaveIfTicked returns are reported; when it returns none, nothing is
      // printed.
      for (const std::string& name : installer->SaveIfTicked(replaced)) {
        if (!args.json) {
          out << "saved " << QuotedPath(kFrontEndFile) << ": the ticked " << CarFolderShown(name)
              << " is registered as the new car\n";
        }
      }
    } catch (const std::exception& e) {
      // The cars stay in place, yet the exit code becomes 1. This failure is told on err alone and
      // has no field in the JSON.
      allWent = false;
      err << kPrefix << "the cars are in place, but saving the front end for the replaced ticked cars failed: "
          << DescribeSaveError(e) << "; it still describes the old cars until the next apply\n";
    }
  }

  std::string jsonRegistered;
  // When no source placed a car there is nothing to tick, and the front end is not saved.
  if (args.tick && !placed.empty()) {
    try {
      const std::vector<std::string> registered = installer->SaveTicking(placed);
      for (std::size_t k = 0; k < registered.size(); ++k) {
        // Registration numbers count from 1 while k counts from 0, so the first car is printed as
        // "1", a tab and its folder, in the form apply uses.
        if (!args.json) out << k + 1 << "\t" << registered[k] << "\n";
        jsonRegistered += std::string(k ? "," : "") + JsonString(registered[k]);
      }
    } catch (const std::exception& e) {
      allWent = false;
      err << kPrefix << "the cars are in place, but saving their ticks failed: " << DescribeSaveError(e) << "\n";
    }
  }
  if (args.json) {
    // One object is written after all the work, so it can hold both lists in full. The line end
    // before a closing bracket depends on the list having items, so an empty list reads "[]".
    out << "{\"installed\":[" << jsonCars << (jsonCars.empty() ? "" : "\n") << "],\"refused\":[" << jsonRefused
        << (jsonRefused.empty() ? "" : "\n") << "]";
    // With --tick the field is present even when the save failed or was not tried; the list is
    // then empty.
    if (args.tick) out << ",\"registered\":[" << jsonRegistered << "]";
    out << "}\n";
  }
  return allWent ? 0 : 1;
}

// Hands all the names to the installer in one call and prints only after that call has returned.
// An exception from it therefore leaves no half-written JSON on out, only a message on err and
// exit code 1.
int RemoveGameCars(FileSystem& fs, const std::string& dir, const std::vector<std::string>& names, bool json,
                   std::ostream& out, std::ostream& err) {
  constexpr const char* kPrefix = "tarvik-ds remove: ";
  std::string gameDir;
  if (!EnterGameFolder(fs, dir, kPrefix, err, &gameDir)) return 1;
  try {
    CarInstaller installer(fs, gameDir);
    const std::vector<RemovedCar> removed = installer.Remove(names);
    if (json) out << "{\"removed\":[";
    for (std::size_t i = 0; i < removed.size(); ++i) {
      const RemovedCar& car = removed[i];
      if (json) {
        out << (i ? ",\n" : "\n") << "{\"name\":" << JsonString(car.name)
            << ",\"wasTicked\":" << (car.wasTicked ? "true" : "false")
            << (car.keptAt.empty() ? "" : ",\"keptAt\":" + JsonString(ShownPath(car.keptAt))) << "}";
      } else {
        out << "removed " << CarFolderShown(car.name) << (car.wasTicked ? " (it was ticked; the front end no longer lists it)" : "")
            << "; its folder" << WhereItWent(car.keptAt, car.trashRefused) << "\n";
      }
    }
    // Matches the line end that each item puts before itself: with no items the whole output is
    // {"removed":[]} on one line.
    if (json) out << (removed.empty() ? "]}\n" : "\n]}\n");
    return 0;
  } catch (const std::exception& e) {
    err << kPrefix << DescribeSaveError(e) << "\n";
    return 1;
  }
}

// Options may stand anywhere among the arguments. The first word that is not an option is the game
// folder and the others are sources, in the order given. Returns 2 for wrong arguments, else what
// InstallGame returns.
int RunInstall(const Args& args, std::ostream& out, std::ostream& err) {
  InstallArgs request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--replace") {
      request.replace = true;
    } else if (a == "--tick") {
      request.tick = true;
    } else if (a == "--json") {
      request.json = true;
    } else if (a == "--max-size" && i + 1 < args.size()) {
      // ++i takes the next word as the value, so args[i] in the message below is that value and
      // not the option. When --max-size is the last word the test above fails, and it is reported
      // as an unexpected argument.
      if (!ParseSize(args[++i], &request.sizeLimit) || request.sizeLimit == 0) {
        err << "tarvik-ds install: --max-size takes a size such as 8G, 700M or 100000, not \"" << args[i] << "\"\n";
        return 2;
      }
    } else if (!a.empty() && a[0] == '-') {
      // Every other word with a leading dash ends up here, so a folder whose name starts with one
      // has to be written with a path before it, such as "./-cars".
      err << "tarvik-ds install: unexpected argument \"" << a << "\"\n";
      err << "usage: " << CommandUsage("install") << "\n";
      return 2;
    } else if (request.gameDir.empty()) {
      request.gameDir = a;
    } else {
      request.sources.push_back(a);
    }
  }
  if (request.gameDir.empty() || request.sources.empty()) {
    err << "usage: " << CommandUsage("install") << "\n";
    return 2;
  }
  // The file layer is made only once the arguments have passed, so a mistyped command touches no
  // files.
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();
  return InstallGame(*files, request, out, err);
}

// Sorts its words as RunInstall does, with --json as the only option: the first plain word is the
// game folder, the rest are car names, passed on as typed.
int RunRemove(const Args& args, std::ostream& out, std::ostream& err) {
  std::string gameDir;
  std::vector<std::string> names;
  bool json = false;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (!a.empty() && a[0] == '-') {
      err << "tarvik-ds remove: unexpected argument \"" << a << "\"\n";
      err << "usage: " << CommandUsage("remove") << "\n";
      return 2;
    } else if (gameDir.empty()) {
      gameDir = a;
    } else {
      names.push_back(a);
    }
  }
  // At least one car has to be named; a game folder alone is a usage error with exit code 2, not a
  // request to remove all cars.
  if (gameDir.empty() || names.empty()) {
    err << "usage: " << CommandUsage("remove") << "\n";
    return 2;
  }
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();
  return RemoveGameCars(*files, gameDir, names, json, out, err);
}

}  // namespace tarvik::cli

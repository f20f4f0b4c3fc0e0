// tarvik-ds demo DIR [--cars N]: writes a synthetic game folder.

#include <charconv>
#include <ostream>
#include <stdexcept>

#include "cli/commands.h"
#include "demo/demo_game.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

// Turns the arguments into a folder name and a car count, then has demo::WriteDemoGame write the
// game through the platform's file layer. Bad arguments return 2 before that layer is made, and an
// exception caught during the write returns 1. The count parser succeeds only if the number uses
// up the whole text, so "12x" and an empty text both fail.
bool ParseCarCount(const std::string& text, std::int32_t* count) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *count);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int RunDemo(const Args& args, std::ostream& out, std::ostream& err) {
  std::string dir;
  std::int32_t cars = demo::kDefaultDemoCars;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--cars") {
      if (i + 1 >= args.size()) {
        err << "tarvik-ds demo: --cars needs a number\n";
        return 2;
      }
      // Stepping i here keeps the loop from taking the number as the folder on its next turn.
      const std::string& n = args[++i];
      // The parse runs first, so the range tests see a parsed count: "-1" parses and is then
      // refused by cars < 0.
      if (!ParseCarCount(n, &cars) || cars < 0 || cars > demo::kMaxDemoCars) {
        err << "tarvik-ds demo: --cars wants a number from 0 to " << demo::kMaxDemoCars << ", not \"" << n
            << "\"\n";
        return 2;
      }
    } else if (dir.empty() && !args[i].empty() && args[i][0] != '-') {
      dir = args[i];
    } else {
      err << "tarvik-ds demo: unexpected argument \"" << args[i] << "\"\n"
          << "usage: tarvik-ds demo DIR [--cars N]\n";
      return 2;
    }
  }
  if (dir.empty()) {
    err << "usage: tarvik-ds demo DIR [--cars N]\n";
    return 2;
  }

  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  FileSystem& fs = *files;
  try {
    demo::WriteDemoGame(fs, dir, cars);
  } catch (const InOutError& e) {
    err << "tarvik-ds demo: \"" << ShownPath(e.Path()) << "\": " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "tarvik-ds demo: " << e.what() << "\n";
    return 1;
  }
  out << "Demo game with " << cars << " cars written to " << dir << "\n";
  return 0;
}

}  // namespace tarvik::cli

// tarvik-ds: the data-set tool for modders and scripts.

#include <exception>
#include <iostream>

#include "cli/commands.h"
#include "util/errors.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvik-ds dump [--json] FILE          print a data set as text or JSON\n"
    "       tarvik-ds dump --car FILE             print what the car reader keeps of an EditCar.car\n"
    "       tarvik-ds rewrite IN OUT              read a data set and write it back as the tool would\n"
    "       tarvik-ds demo DIR [--cars N]         write a synthetic game folder (default 24 cars)\n"
    "       tarvik-ds apply GAMEDIR [--cars NAME ...]\n"
    "                                             register the ticked cars, as \"Apply changes\" does\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvik::cli;
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  std::string command = argv[1];
  Args args(argv + 2, argv + argc);
  try {
    if (command == "dump") return RunDump(args, std::cout, std::cerr);
    if (command == "rewrite") return RunRewrite(args, std::cout, std::cerr);
    if (command == "demo") return RunDemo(args, std::cout, std::cerr);
    if (command == "apply") return RunApply(args, std::cout, std::cerr);
    if (command == "--help" || command == "-h" || command == "help") {
      std::cout << kUsage;
      return 0;
    }
  } catch (const tarvik::InOutError& e) {
    std::cerr << "tarvik-ds: " << (e.Path().empty() ? "" : "\"" + e.Path() + "\": ") << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "tarvik-ds: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "tarvik-ds: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}

// tarvik-ds: the data-set tool for modders and scripts.

#include <algorithm>
#include <exception>
#include <iostream>

#include "cli/commands.h"
#include "cli/help.h"
#include "util/errors.h"

namespace {

using namespace tarvik::cli;

struct Runner {
  std::string_view name;
  int (*run)(const Args&, std::ostream&, std::ostream&);
};

constexpr Runner kRunners[] = {
    {"dump", RunDump}, {"rewrite", RunRewrite}, {"demo", RunDemo}, {"apply", RunApply}, {"restore", RunRestore}, {"check", RunCheck}, {"list", RunList}, {"diff", RunDiff}, {"install", RunInstall}, {"remove", RunRemove},
};

int Help(const Args& args) {
  if (args.empty()) {
    PrintOverview(std::cout);
    return 0;
  }
  const CommandHelp* command = FindCommand(args[0]);
  if (command == nullptr) {
    std::cerr << "tarvik-ds: no command \"" << args[0] << "\"\n";
    PrintOverview(std::cerr);
    return 2;
  }
  PrintCommandHelp(*command, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintOverview(std::cerr);
    return 2;
  }
  std::string command = argv[1];
  Args args(argv + 2, argv + argc);
  if (command == "--version") {
    std::cout << "tarvik-ds " << Version() << "\n";
    return 0;
  }
  if (command == "--help" || command == "-h" || command == "help") return Help(args);

  const Runner* runner = std::find_if(std::begin(kRunners), std::end(kRunners),
                                      [&](const Runner& r) { return r.name == command; });
  if (runner == std::end(kRunners)) {
    std::cerr << "tarvik-ds: unknown command \"" << command << "\"\n";
    PrintOverview(std::cerr);
    return 2;
  }
  // "apply --help"; after --cars every word is a folder name.
  for (const std::string& a : args) {
    if (command == "apply" && a == "--cars") break;
    if (a == "--help" || a == "-h") return Help({command});
  }
  try {
    return runner->run(args, std::cout, std::cerr);
  } catch (const tarvik::InOutError& e) {
    std::cerr << "tarvik-ds: " << (e.Path().empty() ? "" : "\"" + e.Path() + "\": ") << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "tarvik-ds: " << e.what() << "\n";
  }
  // diff keeps 1 for "they differ"
  return command == "diff" ? 2 : 1;
}

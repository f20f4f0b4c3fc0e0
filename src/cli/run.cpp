// tarvik-ds's command line: which command runs, and what an error leaving it looks like.

#include <algorithm>
#include <exception>
#include <ostream>

#include "cli/commands.h"
#include "cli/help.h"
#include "startup/error_text.h"

namespace tarvik::cli {

namespace {

// Turns the argument list into one command's run and an exit code. The first word is tried as a
// version request, then as a help request, then as a name in a table of function pointers, and the
// words after it go to the function found. Misuse noticed here gives 2 with the help text on err,
// while a std::exception leaving a command becomes one line on err.
struct Runner {
  std::string_view name;
  int (*run)(const Args&, std::ostream&, std::ostream&);
};

constexpr Runner kRunners[] = {
    {"dump", RunDump},       {"rewrite", RunRewrite}, {"demo", RunDemo},   {"apply", RunApply},
    {"restore", RunRestore}, {"check", RunCheck},     {"list", RunList},   {"diff", RunDiff},
    {"install", RunInstall}, {"remove", RunRemove},
    {"sets", RunSets},
};

bool IsHelpOption(std::string_view a) { return a == "--help" || a == "-h"; }

// "help", "help COMMAND", "help --help".
int Help(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    PrintOverview(out);
    return 0;
  }
  if (args.size() > 1) {
    err << "tarvik-ds help: one command at a time, not " << args.size() << "\n"
        << "usage: " << CommandUsage("help") << "\n";
    return 2;
  }
  // "help --help" and "help -h" are looked up as "help", so an option never reaches FindCommand as
  // a name.
  const CommandHelp* command = FindCommand(IsHelpOption(args[0]) ? "help" : args[0]);
  if (command == nullptr) {
    err << "tarvik-ds help: no command \"" << args[0] << "\"\n";
    PrintOverview(err);
    return 2;
  }
  PrintCommandHelp(*command, out);
  return 0;
}

}  // namespace

int RunTarvikDs(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "tarvik-ds: no command given\n";
    PrintOverview(err);
    return 2;
  }
  const std::string& command = args[0];
  // The empty case has returned by now, so begin() + 1 is valid; a lone command gets an empty
  // list.
  const Args rest(args.begin() + 1, args.end());
  if (command == "--version") {
    out << "tarvik-ds " << Version() << "\n";
    return 0;
  }
  if (IsHelpOption(command) || command == "help") return Help(rest, out, err);

  const Runner* runner = std::find_if(std::begin(kRunners), std::end(kRunners),
                                      [&](const Runner& r) { return r.name == command; });
  if (runner == std::end(kRunners)) {
    err << "tarvik-ds: unknown command \"" << command << "\"\n";
    PrintOverview(err);
    return 2;
  }
  // "apply --help"; after --cars every word is a folder name.
  for (const std::string& a : rest) {
    if ((command == "apply" || command == "sets") && a == "--cars") break;
    // A help word wins over any misuse beside it, because no command has read its arguments yet.
    if (IsHelpOption(a)) return Help({command}, out, err);
  }
  try {
    return runner->run(rest, out, err);
  } catch (const std::exception& e) {
    err << "tarvik-ds " << command << ": " << ErrorText(e) << "\n";
  }
  // diff keeps 1 for "they differ"
  return command == "diff" ? 2 : 1;
}

}  // namespace tarvik::cli

/*
 * Parses in two stages: a loop takes out the options that may accompany a folder, then the one
 * argument left over selects folder, help, version or an error. The first mistake found ends the
 * parse, so check action before using the other fields.
 */
#include "app/command_line.h"

namespace tarvik::app {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  auto wrong = [&](std::string why) {
    line.action = CommandLine::Action::kWrong;
    line.wrong = std::move(why);
    return line;
  };
  std::vector<std::string> rest;
  bool scaleGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--scale" || a.rfind("--scale=", 0) == 0) {
      if (scaleGiven) return wrong("\"--scale\" is given twice");
      scaleGiven = true;
      if (a == "--scale") {
        if (i + 1 == args.size()) return wrong("\"--scale\" needs a number: 1, 2 or 3");
        // Takes the next argument whatever it looks like: in "--scale --help" the value is
        // "--help", which the check below rejects.
        line.scale = args[++i];
      } else {
        line.scale = a.substr(8);
      }
      if (line.scale != "1" && line.scale != "2" && line.scale != "3") {
        return wrong("\"--scale\" is 1, 2 or 3, not \"" + line.scale + "\"");
      }
    } else if (a != "--choose-folder") {
      rest.push_back(a);
    } else if (line.chooseFolder) {
      return wrong("\"--choose-folder\" is given twice");
    } else {
      line.chooseFolder = true;
    }
  }
  // Help and version count here too, so "--help x" is an error, not a request for help.
  if (rest.size() > 1) {
    std::string named;
    for (const std::string& a : rest) named += (named.empty() ? "\"" : ", \"") + a + "\"";
    return wrong("one game folder at most, not " + std::to_string(rest.size()) + " (" + named + ")");
  }
  if (rest.empty()) return line;
  const std::string& arg = rest[0];
  if (arg == "--version") {
    line.action = CommandLine::Action::kVersion;
  } else if (arg == "--help" || arg == "-h") {
    line.action = CommandLine::Action::kHelp;
  } else if (arg.empty()) {
    // Without this case "" would end up in gameDir, where empty means the current folder.
    return wrong("the game folder named is empty");
  } else if (arg[0] == '-') {
    return wrong("unknown option \"" + arg + "\"");
  } else {
    line.gameDir = arg;
  }
  return line;
}

}  // namespace tarvik::app

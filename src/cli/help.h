#pragma once
// What tarvik-ds says about itself: its version, the list of commands and each
// command's own help (tarvik-ds help apply, tarvik-ds apply --help).

#include <iosfwd>
#include <span>
#include <string_view>

namespace tarvik::cli {

struct CommandHelp {
  std::string_view name;
  std::string_view usage;    // "tarvik-ds apply GAMEDIR [--cars NAME ...]"
  std::string_view summary;  // one line for the overview
  std::string_view details;  // the rest of the command's help, lines ending in "\n"
};

std::span<const CommandHelp> Commands();
const CommandHelp* FindCommand(std::string_view name);  // nullptr for no such command
std::string_view CommandUsage(std::string_view name);

// The project's version, as CMake's project() gives it: "0.1".
std::string_view Version();

void PrintOverview(std::ostream& out);
void PrintCommandHelp(const CommandHelp& command, std::ostream& out);

}  // namespace tarvik::cli

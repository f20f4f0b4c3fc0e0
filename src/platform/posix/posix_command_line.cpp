/*
 * Copies the arguments after argv[0] into strings.
 */
#include "platform/command_line.h"

namespace tarvik {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // Without the check, argc 0 would reverse the range.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace tarvik

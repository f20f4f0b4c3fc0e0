#pragma once
// The program's arguments as program text, the way each system hands them over.

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// The arguments after the program's name. On POSIX they are argv's bytes. On Windows they
// are read in UTF-16 from the system rather than through the ANSI code page, which turns a
// letter it lacks into '?' and so names no file; each is then given as program text (see
// ArgumentAsProgramText in win32/win32_command_line.h), argc and argv being left unused.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// What a help text says of the folders named on the command line beyond a plain path on
// this system: on Linux that Wine drive paths are looked up in the Wine prefix; on Windows
// how cmd quotes a path with spaces. One sentence, starting with a space.
std::string_view FolderArgumentsNote();

}  // namespace tarvik

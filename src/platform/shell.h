#pragma once
// Starting other programs: the desktop's "open" on a file, a program with one argument,
// and the command the desktop has registered for HTML documents. Nothing here goes through
// a command interpreter: every argument reaches the program as it is.

#include <string>

namespace tarvik {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens the file (a native path) the way the desktop opens files of its kind, with
  // workDir as the started program's current directory. Not waited for. Returns whether a
  // program was started.
  virtual bool OpenFile(const std::string& nativeFile, const std::string& workDir) = 0;
  // Starts program (a path, or a name looked up on PATH) with argument as its one argument.
  // Not waited for. Returns whether it was started.
  virtual bool StartProgram(const std::string& program, const std::string& argument) = 0;
  // The command line of the desktop's default application for HTML documents; empty when
  // there is none.
  virtual std::string HtmlBrowserCommand() = 0;
};

}  // namespace tarvik

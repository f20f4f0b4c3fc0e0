#pragma once
// Starting other programs: the desktop's "open" on a file, a program with one argument,
// and the command the desktop has registered for HTML documents. Nothing here goes through
// a command interpreter: every argument reaches the program as it is.

#include <string>
#include <vector>

namespace tarvik {

// What came of handing a file to the desktop.
struct OpenOutcome {
  bool started = false;
  // Why nothing was started, in the player's words ("there is no program to open it
  // with"); empty when a program was started.
  std::string cause;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens the file (a native path) the way the desktop opens files of its kind, with
  // workDir as the started program's current directory. The started program is not waited
  // for; the desktop's own refusal (no such file, no program for its kind) is reported.
  virtual OpenOutcome OpenFile(const std::string& nativeFile, const std::string& workDir) = 0;
  // Starts commandLine[0] (a path, or a name looked up on PATH) with the rest as its
  // arguments, each reaching it as it is. Not waited for. Returns whether it was started.
  virtual bool StartProgram(const std::vector<std::string>& commandLine) = 0;
  // The command line that opens link in the desktop's default application for HTML
  // documents, read as the desktop reads its registered command; empty when there is none.
  virtual std::vector<std::string> HtmlBrowserCommandLine(const std::string& link) = 0;
};

}  // namespace tarvik

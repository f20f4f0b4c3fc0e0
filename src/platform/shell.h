#pragma once
// Starting other programs: the desktop's "open" on a file, a program with one argument,
// and the command the desktop has registered for HTML documents. Nothing here goes through
// a command interpreter: every argument reaches the program as it is.

#include <string>
#include <vector>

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

// Starts argv[0] with the arguments argv (argv[0] is looked up on PATH when it holds no
// slash) in workDir (empty: ours), detached: not waited for and never left behind as a
// zombie. Returns false when the program could not be started (not found, not executable,
// workDir missing).
bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir);

// The folders where the desktop keeps its settings and application entries.
struct XdgDirs {
  std::string configHome;                // $XDG_CONFIG_HOME, default ~/.config
  std::vector<std::string> configDirs;   // $XDG_CONFIG_DIRS, default /etc/xdg
  std::string dataHome;                  // $XDG_DATA_HOME, default ~/.local/share
  std::vector<std::string> dataDirs;     // $XDG_DATA_DIRS, default /usr/local/share, /usr/share
  static XdgDirs FromEnvironment();
};

// The Exec line of the default application for text/html: the first application named for
// it under [Default Applications] in the mimeapps.list files (and then defaults.list) whose
// desktop entry exists. Empty when there is none.
std::string XdgHtmlCommand(const XdgDirs& dirs);

// The shell of a Linux desktop. Files are opened with xdg-open, or with the program named
// by the environment variable TARVIK_OPEN_WITH when it is set (tests point it at a stand-in).
class PosixShell : public Shell {
 public:
  bool OpenFile(const std::string& nativeFile, const std::string& workDir) override;
  bool StartProgram(const std::string& program, const std::string& argument) override;
  std::string HtmlBrowserCommand() override;
};

}  // namespace tarvik

#pragma once
// The shell on POSIX desktops: programs started without a command interpreter, files opened
// with xdg-open, the HTML browser found from the desktop's application settings.

#include <chrono>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace tarvik {

// What became of a program started detached, as far as the wait for it saw.
struct LaunchReport {
  enum Kind {
    kNotStarted,    // value: the errno of the failed chdir or exec
    kExited,        // value: its exit status
    kSignalled,     // value: the signal that ended it
    kStillRunning,  // it ran on past the wait
  };
  Kind kind = kNotStarted;
  int value = 0;
  bool folderRefused = false;  // kNotStarted: workDir could not be entered
};

// Starts argv[0] with the arguments argv (argv[0] is looked up on PATH when it holds no
// slash) in workDir (empty: ours), detached: never left behind as a zombie. Waits up to
// `wait` for it to end, so that a program that only hands the work on (an opener) can say
// how that went; one that runs on is left running.
LaunchReport Launch(const std::vector<std::string>& argv, const std::string& workDir,
                    std::chrono::milliseconds wait);

// Launch without waiting. Returns false when the program could not be started (not
// found, not executable, workDir missing).
bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir);

// Why an opener (xdg-open, or one that answers as it does) did not open a file, from its
// report; empty when it did, or runs on. The exit statuses are xdg-open's: 1 a command
// line it refused, 2 no such file, 3 no program for the file's kind, 4 that program failed.
std::string OpenerFailure(const std::string& opener, const LaunchReport& report);

// The folders where the desktop keeps its settings and application entries.
struct XdgDirs {
  std::string configHome;                // $XDG_CONFIG_HOME, default ~/.config (a relative one is ignored)
  std::vector<std::string> configDirs;   // $XDG_CONFIG_DIRS, default /etc/xdg
  std::string dataHome;                  // $XDG_DATA_HOME, default ~/.local/share
  std::vector<std::string> dataDirs;     // $XDG_DATA_DIRS, default /usr/local/share, /usr/share
  static XdgDirs FromEnvironment();
};

// The Exec line of the default application for text/html: the first application named for
// it under [Default Applications] in the mimeapps.list files (and then defaults.list) whose
// desktop entry exists. Empty when there is none.
std::string XdgHtmlCommand(const XdgDirs& dirs);

// The program and arguments of a desktop entry's Exec value, read by the rules of
// desktop entries: the value's own escapes (\s \n \t \r \\), then words split at
// blanks, with double quotes holding blanks and a backslash taking the next character as
// it is inside them. The field codes %f %F %u %U become link, where they stand (a word
// holding only the code becomes link as one word); %% is a percent sign; the other field
// codes are removed, and a word left empty by that goes. Without a file or link field
// code, link is added as the last word. Empty when the value names no program.
std::vector<std::string> DesktopExecCommandLine(const std::string& exec, const std::string& link);

// The shell of a Linux desktop. Files are opened with xdg-open, or with the program named
// by the environment variable TARVIK_OPEN_WITH when it is set (tests point it at a stand-in).
// The opener is given openerWait to say whether it could open the file: xdg-open answers at
// once on a desktop, but without one it runs the program it found until that ends, and a
// program still running then has been started.
class PosixShell : public Shell {
 public:
  static constexpr std::chrono::milliseconds kOpenerWait{5000};
  explicit PosixShell(std::chrono::milliseconds openerWait = kOpenerWait) : openerWait_(openerWait) {}
  OpenOutcome OpenFile(const std::string& nativeFile, const std::string& workDir) override;
  bool StartProgram(const std::vector<std::string>& commandLine) override;
  std::vector<std::string> HtmlBrowserCommandLine(const std::string& link) override;

 private:
  std::chrono::milliseconds openerWait_;
};

}  // namespace tarvik

/*
 * Starts programs without a command interpreter and works out what opens a file or a link. Opening
 * a file and starting a program both go through Launch, which forks twice, learns through pipes
 * whether the exec worked and returns a LaunchReport; OpenerFailure turns that into words, with an
 * empty text meaning success. For links, the desktop's folders are taken from the environment and
 * searched for the default HTML application, whose Exec value becomes an argument list. That list
 * is returned without starting anything.
 */
#include "platform/posix/posix_shell.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tarvik {

namespace {

// Empty parts are dropped, so "/a::/b" gives /a and /b, and a value of just ":" gives the
// fallback.
std::vector<std::string> SplitPaths(const char* value, std::vector<std::string> fallback) {
  if (!value || !*value) return fallback;
  std::vector<std::string> out;
  std::stringstream in(value);
  std::string part;
  while (std::getline(in, part, ':')) {
    if (!part.empty()) out.push_back(part);
  }
  return out.empty() ? fallback : out;
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The value of key in group of an ini-style desktop file, "" when absent.
std::string DesktopValue(const std::string& path, const std::string& group, const std::string& key) {
  std::ifstream in(path);
  if (!in) return {};
  std::string line, current;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A lone "[" fails the test for a closing bracket, so the line has at least two characters
      // here and the subtraction can't wrap.
      current = line.substr(1, line.size() - 2);
      continue;
    }
    if (current != group) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
    // The first match in the group wins, and only the first "=" divides the line: "Exec=env A=1
    // app" gives "env A=1 app".
    return Trim(line.substr(eq + 1));
  }
  return {};
}

bool IsFile(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// Waits for pid, retrying when a signal interrupts the wait.
pid_t WaitFor(pid_t pid, int* status, int options) {
  pid_t got;
  while ((got = ::waitpid(pid, status, options)) < 0 && errno == EINTR) {
  }
  return got;
}

// Reads exactly size bytes unless the pipe ends first; returns how many came.
std::size_t ReadFull(int fd, void* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, static_cast<char*>(data) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the pipe. Callers compare the count with the full size, so a partial
    // report is treated as none.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// The raw bytes can be sent as they are because both ends are forks of the same process and share
// the struct's layout. A failed write is noticed by the reader as a short read.
void WriteReport(int fd, const LaunchReport& report) {
  ssize_t ignored = ::write(fd, &report, sizeof report);
  (void)ignored;
}

std::int64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// Three processes take part: the caller, a middle child, and the program as the middle child's own
// child. The caller blocks until the middle child has ended, which takes as long as the exec plus
// at most about the given wait, and then collects the report left in the pipe.
LaunchReport Launch(const std::vector<std::string>& argv, const std::string& workDir,
                    std::chrono::milliseconds wait) {
  // This is the answer for an empty command, and also when the middle child ends without
  // delivering a report.
  LaunchReport failed{LaunchReport::kNotStarted, ENOENT, false};
  if (argv.empty() || argv[0].empty()) return failed;
  // Everything the children need is prepared before the fork; they then only call
  // functions that are safe there.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* dir = workDir.empty() ? nullptr : workDir.c_str();
  const std::int64_t waitMs = wait.count();

  // The child reports through this pipe how its own child, the program, fared.
  int toParent[2];
  // Close-on-exec keeps the program from holding the write end; otherwise the caller's read could
  // hang for as long as the program runs if no report was written.
  if (::pipe2(toParent, O_CLOEXEC) != 0) return {LaunchReport::kNotStarted, errno, false};
  pid_t child = ::fork();
  if (child < 0) {
    failed.value = errno;
    ::close(toParent[0]);
    ::close(toParent[1]);
    return failed;
  }
  if (child == 0) {
    // The child starts the program as its own child, watches it for the wait and ends, so
    // the program is handed to init and we never wait for it beyond that.
    ::setsid();
    int execReport[2];
    if (::pipe2(execReport, O_CLOEXEC) != 0) {
      WriteReport(toParent[1], {LaunchReport::kNotStarted, errno, false});
      ::_exit(0);
    }
    pid_t program = ::fork();
    if (program == 0) {
      // A failed start writes its errno; a successful exec closes the pipe unwritten.
      LaunchReport report{LaunchReport::kNotStarted, 0, false};
      if (dir && ::chdir(dir) != 0) {
        report.folderRefused = true;
      } else {
        ::execvp(args[0], args.data());
      }
      // errno must be read directly after the failed chdir or execvp, before another call can
      // change it.
      report.value = errno;
      WriteReport(execReport[1], report);
      ::_exit(127);
    }
    ::close(execReport[1]);
    if (program < 0) {
      WriteReport(toParent[1], {LaunchReport::kNotStarted, errno, false});
      ::_exit(0);
    }
    LaunchReport report{};
    // Blocks until the exec is decided. This process has closed its own write end, so a successful
    // exec closes the last one and the read returns 0 bytes; a full report means the start failed.
    if (ReadFull(execReport[0], &report, sizeof report) == sizeof report) {
      WaitFor(program, nullptr, 0);
      WriteReport(toParent[1], report);
      ::_exit(0);
    }
    report = {LaunchReport::kStillRunning, 0, false};
    const std::int64_t end = MonotonicMs() + waitMs;
    for (;;) {
      int status = 0;
      // The program is checked before the deadline, so even a wait of 0 looks once and may report
      // a program that has already ended. Later checks come roughly every 10 ms.
      if (WaitFor(program, &status, WNOHANG) == program) {
        report = WIFEXITED(status) ? LaunchReport{LaunchReport::kExited, WEXITSTATUS(status), false}
                                   : LaunchReport{LaunchReport::kSignalled, WTERMSIG(status), false};
        break;
      }
      if (MonotonicMs() >= end) break;
      timespec pause{0, 10 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
    WriteReport(toParent[1], report);
    ::_exit(0);
  }
  ::close(toParent[1]);
  // Waiting before reading can't deadlock, because the small report fits in the pipe's buffer and
  // the child never blocks on writing it.
  WaitFor(child, nullptr, 0);
  LaunchReport report{};
  bool came = ReadFull(toParent[0], &report, sizeof report) == sizeof report;
  ::close(toParent[0]);
  return came ? report : failed;
}

bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir) {
  // A program that started and then failed or was killed still counts as started.
  return Launch(argv, workDir, std::chrono::milliseconds(0)).kind != LaunchReport::kNotStarted;
}

std::string OpenerFailure(const std::string& opener, const LaunchReport& report) {
  const std::string named = "\"" + opener + "\"";
  switch (report.kind) {
    case LaunchReport::kStillRunning:
      return {};
    case LaunchReport::kNotStarted:
      // Tested before ENOENT, since a missing folder gives that errno too and would be mistaken
      // for a missing opener.
      if (report.folderRefused) return std::string("its folder can't be entered (") + std::strerror(report.value) + ")";
      if (report.value == ENOENT) return "there is no program to open it with (" + named + " is not installed)";
      return named + " could not be started (" + std::strerror(report.value) + ")";
    case LaunchReport::kSignalled:
      return named + " was ended by signal " + std::to_string(report.value);
    case LaunchReport::kExited:
      switch (report.value) {
        case 0: return {};
        case 1: return named + " refused its command line";
        case 2: return named + " found no such file";
        case 3: return "there is no program to open it with (" + named + " found none for its kind of file)";
        case 4: return "the program that opens it failed (" + named + " ended with status 4)";
        default: return named + " ended with status " + std::to_string(report.value);
      }
  }
  return {};
}

XdgDirs XdgDirs::FromEnvironment() {
  XdgDirs d;
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "";
  // With HOME unset or empty, the home folder comes from the user database, and "/" is the last
  // resort.
  if (h.empty()) {
    const passwd* user = ::getpwuid(::getuid());
    h = user && user->pw_dir ? user->pw_dir : "/";
  }
  // A relative folder in these variables is not valid, and is passed over as unset.
  auto absolute = [](const char* value) { return value && value[0] == '/'; };
  const char* ch = std::getenv("XDG_CONFIG_HOME");
  d.configHome = absolute(ch) ? ch : h + "/.config";
  d.configDirs = SplitPaths(std::getenv("XDG_CONFIG_DIRS"), {"/etc/xdg"});
  const char* dh = std::getenv("XDG_DATA_HOME");
  d.dataHome = absolute(dh) ? dh : h + "/.local/share";
  d.dataDirs = SplitPaths(std::getenv("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
  return d;
}

std::string XdgHtmlCommand(const XdgDirs& dirs) {
  // Order is precedence: each mimeapps.list comes before the first defaults.list, and within both
  // kinds the user's folder comes before the system's.
  std::vector<std::string> lists;
  lists.push_back(dirs.configHome + "/mimeapps.list");
  for (const auto& d : dirs.configDirs) lists.push_back(d + "/mimeapps.list");
  lists.push_back(dirs.dataHome + "/applications/mimeapps.list");
  for (const auto& d : dirs.dataDirs) lists.push_back(d + "/applications/mimeapps.list");
  lists.push_back(dirs.dataHome + "/applications/defaults.list");
  for (const auto& d : dirs.dataDirs) lists.push_back(d + "/applications/defaults.list");

  // The user's folder comes first, so an entry there hides one of the same name in a system
  // folder.
  std::vector<std::string> appDirs{dirs.dataHome + "/applications"};
  for (const auto& d : dirs.dataDirs) appDirs.push_back(d + "/applications");

  for (const auto& list : lists) {
    std::string ids = DesktopValue(list, "Default Applications", "text/html");
    std::stringstream in(ids);
    std::string id;
    // With "missing.desktop;browser.desktop;" the first id is found in no folder, so the second is
    // tried.
    while (std::getline(in, id, ';')) {
      id = Trim(id);
      // A desktop file id names a file, never a path.
      if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") continue;
      for (const auto& dir : appDirs) {
        std::string entry = dir + "/" + id;
        if (!IsFile(entry)) continue;
        std::string exec = DesktopValue(entry, "Desktop Entry", "Exec");
        // An entry without an Exec value does not end the search; the next folder is tried, then
        // the next id.
        if (!exec.empty()) return exec;
      }
    }
  }
  return {};
}

OpenOutcome PosixShell::OpenFile(const std::string& nativeFile, const std::string& workDir) {
  const char* opener = std::getenv("TARVIK_OPEN_WITH");
  std::string program = opener && *opener ? opener : "xdg-open";
  std::string cause = OpenerFailure(program, Launch({program, nativeFile}, workDir, openerWait_));
  return {cause.empty(), cause};
}

bool PosixShell::StartProgram(const std::vector<std::string>& commandLine) { return StartDetached(commandLine, {}); }

std::vector<std::string> PosixShell::HtmlBrowserCommandLine(const std::string& link) {
  // Without a default application the command is empty, and the result is then empty too, not a
  // list holding just the link.
  return DesktopExecCommandLine(XdgHtmlCommand(XdgDirs::FromEnvironment()), link);
}

// Works in three passes: undo the value's escapes, split it into words, then replace field codes.
// The link goes in last, so blanks, quotes and percent signs inside it are never interpreted.
std::vector<std::string> DesktopExecCommandLine(const std::string& exec, const std::string& link) {
  // The escapes every string value of a desktop entry may hold.
  std::string value;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '\\' || i + 1 == exec.size()) {
      value += exec[i];
      continue;
    }
    switch (char c = exec[++i]) {
      case 's': value += ' '; break;
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      case 'r': value += '\r'; break;
      case '\\': value += '\\'; break;
      // An unknown escape keeps its backslash, which the quoting pass may still use.
      default: value += '\\'; value += c; break;
    }
  }

  // Words, each with the field codes still in it; a quoted percent sign is no field code.
  struct Word {
    std::string text;
    // Runs parallel to text, one flag per character, so both must be appended together.
    std::vector<bool> quoted;
  };
  std::vector<Word> words;
  bool inWord = false, inQuotes = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (!inQuotes && (c == ' ' || c == '\t' || c == '\n')) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      // The word is created before the quote is examined, so "" yields an empty word instead of
      // vanishing.
      words.emplace_back();
      inWord = true;
    }
    if (c == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    // Makes the next character literal, so an escaped quote does not close the quoted part.
    if (inQuotes && c == '\\' && i + 1 < value.size()) c = value[++i];
    words.back().text += c;
    words.back().quoted.push_back(inQuotes);
  }

  std::vector<std::string> out;
  bool linkPlaced = false;
  for (const Word& w : words) {
    std::string text;
    bool removedCode = false;
    for (std::size_t i = 0; i < w.text.size(); ++i) {
      // A percent sign that is quoted or ends its word is kept as it is.
      if (w.text[i] != '%' || w.quoted[i] || i + 1 == w.text.size()) {
        text += w.text[i];
        continue;
      }
      char code = w.text[++i];
      if (code == '%') {
        text += '%';
      } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
        text += link;  // put in once, never looked at again for codes
        linkPlaced = true;
      } else {
        removedCode = true;  // %i %c %k and the deprecated ones
      }
    }
    // Only words emptied by a removed code go. In `app "" %i` the quoted empty argument stays and
    // %i disappears.
    if (text.empty() && removedCode) continue;
    out.push_back(std::move(text));
  }
  // Checked before the link is appended, so the link can never end up as the program to run.
  if (out.empty() || out[0].empty()) return {};
  if (!linkPlaced) out.push_back(link);
  return out;
}

}  // namespace tarvik

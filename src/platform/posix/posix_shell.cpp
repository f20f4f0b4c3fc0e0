#include "platform/posix/posix_shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tarvik {

namespace {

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
      current = line.substr(1, line.size() - 2);
      continue;
    }
    if (current != group) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
    return Trim(line.substr(eq + 1));
  }
  return {};
}

bool IsFile(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

}  // namespace

bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir) {
  if (argv.empty() || argv[0].empty()) return false;
  // Everything the child needs is prepared before the fork; the child then only calls
  // functions that are safe there.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* dir = workDir.empty() ? nullptr : workDir.c_str();

  // The grandchild reports a failed start through this pipe, closed on a successful exec.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    // The child starts the program as its own child and ends at once, so the program is
    // handed to init and we never wait for it.
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      int err = 0;
      if (dir && ::chdir(dir) != 0) {
        err = errno;
      } else {
        ::execvp(args[0], args.data());
        err = errno;
      }
      ssize_t ignored = ::write(report[1], &err, sizeof err);
      (void)ignored;
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return n == 0;  // nothing written: the exec succeeded
}

XdgDirs XdgDirs::FromEnvironment() {
  XdgDirs d;
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "/root";
  const char* ch = std::getenv("XDG_CONFIG_HOME");
  d.configHome = ch && *ch ? ch : h + "/.config";
  d.configDirs = SplitPaths(std::getenv("XDG_CONFIG_DIRS"), {"/etc/xdg"});
  const char* dh = std::getenv("XDG_DATA_HOME");
  d.dataHome = dh && *dh ? dh : h + "/.local/share";
  d.dataDirs = SplitPaths(std::getenv("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
  return d;
}

std::string XdgHtmlCommand(const XdgDirs& dirs) {
  std::vector<std::string> lists;
  lists.push_back(dirs.configHome + "/mimeapps.list");
  for (const auto& d : dirs.configDirs) lists.push_back(d + "/mimeapps.list");
  lists.push_back(dirs.dataHome + "/applications/mimeapps.list");
  for (const auto& d : dirs.dataDirs) lists.push_back(d + "/applications/mimeapps.list");
  lists.push_back(dirs.dataHome + "/applications/defaults.list");
  for (const auto& d : dirs.dataDirs) lists.push_back(d + "/applications/defaults.list");

  std::vector<std::string> appDirs{dirs.dataHome + "/applications"};
  for (const auto& d : dirs.dataDirs) appDirs.push_back(d + "/applications");

  for (const auto& list : lists) {
    std::string ids = DesktopValue(list, "Default Applications", "text/html");
    std::stringstream in(ids);
    std::string id;
    while (std::getline(in, id, ';')) {
      id = Trim(id);
      // A desktop file id names a file, never a path.
      if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") continue;
      for (const auto& dir : appDirs) {
        std::string entry = dir + "/" + id;
        if (!IsFile(entry)) continue;
        std::string exec = DesktopValue(entry, "Desktop Entry", "Exec");
        if (!exec.empty()) return exec;
      }
    }
  }
  return {};
}

bool PosixShell::OpenFile(const std::string& nativeFile, const std::string& workDir) {
  const char* opener = std::getenv("TARVIK_OPEN_WITH");
  std::string program = opener && *opener ? opener : "xdg-open";
  return StartDetached({program, nativeFile}, workDir);
}

bool PosixShell::StartProgram(const std::vector<std::string>& commandLine) { return StartDetached(commandLine, {}); }

std::vector<std::string> PosixShell::HtmlBrowserCommandLine(const std::string& link) {
  return DesktopExecCommandLine(XdgHtmlCommand(XdgDirs::FromEnvironment()), link);
}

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
      default: value += '\\'; value += c; break;
    }
  }

  // Words, each with the field codes still in it; a quoted percent sign is no field code.
  struct Word {
    std::string text;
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
      words.emplace_back();
      inWord = true;
    }
    if (c == '"') {
      inQuotes = !inQuotes;
      continue;
    }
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
    if (text.empty() && removedCode) continue;
    out.push_back(std::move(text));
  }
  if (out.empty() || out[0].empty()) return {};
  if (!linkPlaced) out.push_back(link);
  return out;
}

}  // namespace tarvik

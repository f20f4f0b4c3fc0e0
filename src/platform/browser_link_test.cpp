#include "platform/browser_link.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/win32/win32_shell.h"
#else
#include "platform/posix/posix_shell.h"
#endif

namespace tarvik {
namespace {

// A shell that records what it was asked to start. The browser's registered command is read
// by the platform's own reader: a desktop entry's Exec value on Linux, the registry's
// command on Windows.
class RecordingShell : public Shell {
 public:
  std::string command;  // the registered command; empty: no browser is registered
  std::vector<std::vector<std::string>> started;
  OpenOutcome OpenFile(const std::string&, const std::string&) override { return {false, "not here"}; }
  bool StartProgram(const std::vector<std::string>& commandLine) override {
    started.push_back(commandLine);
    return true;
  }
  std::vector<std::string> HtmlBrowserCommandLine(const std::string& link) override {
#ifdef _WIN32
    if (command.empty()) return {};  // as Win32Shell, when nothing is registered for .html
    std::vector<std::string> out;
    for (const std::wstring& arg : CommandLineFor(Wide(command), Wide(link))) out.emplace_back(arg.begin(), arg.end());
    return out;
#else
    return DesktopExecCommandLine(command, link);
#endif
  }

 private:
  // The commands here are plain ASCII.
  static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
};

// A registered command in the platform's own form, with the link where %1 (Windows) or %u
// (a desktop entry) stands.
#ifdef _WIN32
std::string Registered(const std::string& program, const std::string& args) {
  return "\"" + program + "\" " + args + " \"%1\"";
}
#else
std::string Registered(const std::string& program, const std::string& args) {
  return "\"" + program + "\" " + args + " %u";
}
#endif

TEST(BrowserLinkTest, BothLinksGoToTheBrowserWhereItsCommandTakesTheLink) {
  RecordingShell shell;
  shell.command = Registered("/opt/My Browser/browser", "-arg");
  OpenMailTo(shell, "vexel@example.org", "", "");
  OpenSitePage(shell, "TarvikMan", "http://www.example.org");
  ASSERT_EQ(shell.started.size(), 2u);
  EXPECT_EQ(shell.started[0],
            (std::vector<std::string>{"/opt/My Browser/browser", "-arg", "mailto:vexel@example.org?subject=&body="}));
  EXPECT_EQ(shell.started[1],
            (std::vector<std::string>{"/opt/My Browser/browser", "-arg", "http://www.example.org/index_r.php?t=TarvikMan"}));
}

// A command that begins with a launcher gives the link to the browser, not to the launcher;
// a command that names no place for the link gets it as its last argument.
TEST(BrowserLinkTest, ACommandBeginningWithALauncherStillOpensTheLink) {
  const struct {
    const char* command;
    std::vector<std::string> started;
  } cases[] = {
#ifdef _WIN32
      {"rundll32.exe url.dll,FileProtocolHandler %1", {"rundll32.exe", "url.dll,FileProtocolHandler", "http://x/"}},
      {"\"C:\\Launcher\\run.exe\" browser.exe \"%1\"", {"C:\\Launcher\\run.exe", "browser.exe", "http://x/"}},
      {"browser.exe -new", {"browser.exe", "-new", "http://x/"}},
#else
      {"env VAR=1 browser %u", {"env", "VAR=1", "browser", "http://x/"}},
      {"flatpak run org.example.Browser %u", {"flatpak", "run", "org.example.Browser", "http://x/"}},
      {"browser --new", {"browser", "--new", "http://x/"}},
#endif
  };
  for (const auto& c : cases) {
    RecordingShell shell;
    shell.command = c.command;
    EXPECT_TRUE(OpenInBrowser(shell, "http://x/")) << c.command;
    EXPECT_EQ(shell.started, std::vector<std::vector<std::string>>{c.started}) << c.command;
  }
}

TEST(BrowserLinkTest, WithoutARegisteredBrowserNothingStarts) {
  RecordingShell shell;
  EXPECT_FALSE(OpenInBrowser(shell, "mailto:x"));
  shell.command = "\"\" %1";  // a quoted program with no name
  EXPECT_FALSE(OpenInBrowser(shell, "mailto:x"));
  EXPECT_TRUE(shell.started.empty());
  shell.command = "browser";
  EXPECT_TRUE(OpenInBrowser(shell, "mailto:x"));
  EXPECT_EQ(shell.started, (std::vector<std::vector<std::string>>{{"browser", "mailto:x"}}));
}

}  // namespace
}  // namespace tarvik

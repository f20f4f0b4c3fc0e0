// Starting programs without a shell in between, and finding the desktop's HTML browser.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/posix_shell.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stand-in program: records its argument count, each argument on a line, and where it
    // ran; then waits until the test lets it go.
    recorder = dir / "recorder";
    Write(recorder,
          "#!/bin/sh\n"
          "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd; } > \"$RECORD.tmp\"\n"
          "mv \"$RECORD.tmp\" \"$RECORD\"\n"
          "while [ ! -e \"$RECORD.go\" ]; do sleep 0.02; done\n"
          "echo ended >> \"$RECORD\"\n");
    fs::permissions(recorder, fs::perms::owner_all);
    record = dir / "record";
    ::setenv("RECORD", record.c_str(), 1);
  }
  void TearDown() override {
    Write(fs::path(record.string() + ".go"), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  static void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    testing::WriteFileText(p, text);
  }
  // The record once the stand-in has written it, or "" after a few seconds.
  std::string AwaitRecord() {
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(record) ? testing::ReadFileText(record) : "";
  }

  testing::TempFolder temp_{"shell_test"};
  const fs::path dir = temp_.path();
  fs::path recorder, record;
};

TEST_F(ShellTest, TheArgumentReachesTheProgramWholeAndUninterpreted) {
  std::string link = "http://example.org/index_r.php?t=x&y=1 \"quoted\" $(touch " + (dir / "pwned").string() +
                     "); `id` ; rm -rf /nothing";
  ASSERT_TRUE(StartDetached({recorder.string(), link}, dir.string()));
  std::string rec = AwaitRecord();
  EXPECT_EQ(rec, "1\n" + link + "\n" + dir.string() + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(ShellTest, TheProgramIsNotWaitedFor) {
  // The stand-in waits for the go-ahead file; StartDetached has returned before it is made.
  ASSERT_TRUE(StartDetached({recorder.string(), "x"}, ""));
  std::string rec = AwaitRecord();
  EXPECT_EQ(rec.find("ended"), std::string::npos) << rec;
  Write(fs::path(record.string() + ".go"), "");
  for (int i = 0; i < 300 && AwaitRecord().find("ended") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(AwaitRecord().find("ended"), std::string::npos);
}

TEST_F(ShellTest, AProgramThatCannotStartIsReported) {
  EXPECT_FALSE(StartDetached({(dir / "missing").string(), "x"}, ""));
  EXPECT_FALSE(StartDetached({"tarvik-no-such-program-anywhere", "x"}, ""));
  EXPECT_FALSE(StartDetached({recorder.string(), "x"}, (dir / "no-such-folder").string()));
  EXPECT_FALSE(StartDetached({}, ""));
  Write(dir / "not-executable", "#!/bin/sh\n");
  EXPECT_FALSE(StartDetached({(dir / "not-executable").string()}, ""));
}

TEST_F(ShellTest, OpenFileUsesTheOpenerProgramInTheGivenFolder) {
  ::setenv("TARVIK_OPEN_WITH", recorder.c_str(), 1);
  // The stand-in runs on until the test ends: an opener still running after the wait has
  // started what it opens.
  PosixShell shell(std::chrono::milliseconds(300));
  fs::path game = dir / "game folder";
  fs::create_directories(game);
  std::string file = (game / "Kalvora.exe").string();
  OpenOutcome outcome = shell.OpenFile(file, game.string());
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.cause, "");
  EXPECT_EQ(AwaitRecord(), "1\n" + file + "\n" + game.string() + "\n");
  ::unsetenv("TARVIK_OPEN_WITH");
}

// The opener's answer comes back: xdg-open's exit statuses, an opener that is missing or
// can't run, and a folder that can't be entered, each with the player's words for it.
TEST_F(ShellTest, OpenFileReportsWhyTheOpenerDidNotOpenTheFile) {
  fs::path game = dir / "game";
  fs::create_directories(game);
  auto opener = [&](const std::string& name, const std::string& body, bool executable = true) {
    fs::path p = dir / name;
    Write(p, "#!/bin/sh\n" + body + "\n");
    if (executable) fs::permissions(p, fs::perms::owner_all);
    return p.string();
  };
  struct Case {
    std::string opener;
    std::string workDir;
    bool started;
    std::string cause;  // with OPENER for the opener's path
  };
  const std::string missing = (dir / "no-such-opener").string();
  const Case cases[] = {
      {opener("opens", "exit 0"), game.string(), true, ""},
      {opener("refuses", "exit 1"), game.string(), false, "\"OPENER\" refused its command line"},
      {opener("no-file", "exit 2"), game.string(), false, "\"OPENER\" found no such file"},
      {opener("no-method", "echo 'xdg-open: no method available' >&2; exit 3"), game.string(), false,
       "there is no program to open it with (\"OPENER\" found none for its kind of file)"},
      {opener("fails", "exit 4"), game.string(), false, "the program that opens it failed (\"OPENER\" ended with status 4)"},
      {opener("odd", "exit 9"), game.string(), false, "\"OPENER\" ended with status 9"},
      {opener("killed", "kill -TERM $$"), game.string(), false, "\"OPENER\" was ended by signal 15"},
      {missing, game.string(), false, "there is no program to open it with (\"OPENER\" is not installed)"},
      {opener("not-executable", "exit 0", false), game.string(), false,
       "\"OPENER\" could not be started (Permission denied)"},
      {opener("elsewhere", "exit 0"), (dir / "gone").string(), false,
       "its folder can't be entered (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ::setenv("TARVIK_OPEN_WITH", c.opener.c_str(), 1);
    PosixShell shell(std::chrono::seconds(30));  // each of them ends at once
    OpenOutcome outcome = shell.OpenFile((game / "Kalvora.exe").string(), c.workDir);
    std::string cause = c.cause;
    if (auto at = cause.find("OPENER"); at != std::string::npos) cause.replace(at, 6, c.opener);
    EXPECT_EQ(outcome.started, c.started);
    EXPECT_EQ(outcome.cause, cause);
  }
  ::unsetenv("TARVIK_OPEN_WITH");
}

class XdgTest : public ShellTest {
 protected:
  XdgDirs Dirs() {
    XdgDirs d;
    d.configHome = (dir / "config").string();
    d.configDirs = {(dir / "etc-xdg").string()};
    d.dataHome = (dir / "data").string();
    d.dataDirs = {(dir / "share1").string(), (dir / "share2").string()};
    return d;
  }
};

TEST_F(XdgTest, TheDefaultApplicationForHtmlGivesItsExecLine) {
  Write(dir / "config/mimeapps.list",
        "[Added Associations]\ntext/html=other.desktop;\n"
        "[Default Applications]\ntext/plain=editor.desktop\ntext/html=missing.desktop;browser.desktop;\n");
  Write(dir / "share2/applications/browser.desktop",
        "[Desktop Entry]\nName=Browser\nExec=\"/opt/My Browser/browser\" --new-window %u\n"
        "[Desktop Action private]\nExec=/opt/elsewhere --private %u\n");
  EXPECT_EQ(XdgHtmlCommand(Dirs()), "\"/opt/My Browser/browser\" --new-window %u");
}

TEST_F(XdgTest, EarlierListsWinAndDefaultsListIsTheLastResort) {
  Write(dir / "share1/applications/defaults.list", "[Default Applications]\ntext/html=late.desktop\n");
  Write(dir / "data/applications/late.desktop", "[Desktop Entry]\nExec=late %u\n");
  EXPECT_EQ(XdgHtmlCommand(Dirs()), "late %u");
  Write(dir / "etc-xdg/mimeapps.list", "[Default Applications]\ntext/html=early.desktop\n");
  Write(dir / "share1/applications/early.desktop", "[Desktop Entry]\nExec=early %U\n");
  EXPECT_EQ(XdgHtmlCommand(Dirs()), "early %U");
}

// Exec values as desktop entries write them, and what is started for the link L.
TEST(DesktopExecTest, QuotingAndFieldCodesAsDesktopEntriesHaveThem) {
  using Line = std::vector<std::string>;
  const std::pair<std::string, Line> cases[] = {
      {"env VAR=1 browser %u", {"env", "VAR=1", "browser", "L"}},
      {"flatpak run org.example.Browser %u", {"flatpak", "run", "org.example.Browser", "L"}},
      {"\"/opt/My Browser/browser\" --new-window %U", {"/opt/My Browser/browser", "--new-window", "L"}},
      {"browser %f", {"browser", "L"}},
      {"browser %F --end", {"browser", "L", "--end"}},
      {"browser --url=%u", {"browser", "--url=L"}},
      {"browser %i %c %k %d %D %n %N %v %m --x %u", {"browser", "--x", "L"}},
      {"browser 100%% %u", {"browser", "100%", "L"}},
      {"browser", {"browser", "L"}},
      {"  browser   --a\t%u  ", {"browser", "--a", "L"}},
      // the value's own escapes come first: \\ in the file is one backslash, which then
      // escapes the quote inside the quoted word
      {R"("say \\"hi\\" \\\\ \\$x" %u)", {R"(say "hi" \ $x)", "L"}},
      {"\"%u\" %u", {"%u", "L"}},
      {"a\\sb %u", {"a", "b", "L"}},  // \s is a blank like any other outside quotes
      {"\"\" %u", {}},
      {"%i", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& [exec, line] : cases) EXPECT_EQ(DesktopExecCommandLine(exec, "L"), line) << exec;
}

// The link is put in whole, once, and never read for field codes or by a shell.
TEST(DesktopExecTest, TheLinkIsOneWordWhateverItHolds) {
  const std::string link = "http://x/a b?c=%u&d=$(rm -rf ~);\"e\"";
  EXPECT_EQ(DesktopExecCommandLine("browser %u", link), (std::vector<std::string>{"browser", link}));
}

TEST_F(XdgTest, NoRegisteredBrowserGivesNothing) {
  EXPECT_EQ(XdgHtmlCommand(Dirs()), "");
  // A name that is a path is no desktop file id and is not followed.
  Write(dir / "config/mimeapps.list", "[Default Applications]\ntext/html=../../evil.desktop\n");
  Write(dir / "evil.desktop", "[Desktop Entry]\nExec=evil\n");
  EXPECT_EQ(XdgHtmlCommand(Dirs()), "");
}

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config.
TEST(UserConfigFolderTest, XdgConfigHomeOrTheConfigFolderAtHome) {
  auto restore = [](const char* name, const char* old) {
    if (old) {
      ::setenv(name, old, 1);
    } else {
      ::unsetenv(name);
    }
  };
  const char* oldHome = std::getenv("HOME");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  std::string savedHome = oldHome ? oldHome : "", savedConfig = oldConfig ? oldConfig : "";
  ::setenv("HOME", "/home/player", 1);
  struct Case {
    const char* xdgConfigHome;  // nullptr: unset
    const char* folder;
  };
  const Case cases[] = {
      {"/srv/settings", "/srv/settings"}, {nullptr, "/home/player/.config"},
      {"", "/home/player/.config"},       {"relative/config", "/home/player/.config"},
  };
  for (const Case& c : cases) {
    restore("XDG_CONFIG_HOME", c.xdgConfigHome);
    EXPECT_EQ(Platform::Default().UserConfigFolder(), c.folder) << (c.xdgConfigHome ? c.xdgConfigHome : "unset");
  }
  restore("HOME", oldHome ? savedHome.c_str() : nullptr);
  restore("XDG_CONFIG_HOME", oldConfig ? savedConfig.c_str() : nullptr);
}

}  // namespace
}  // namespace tarvik

// build/tarvikman itself, in game folders made by tarvik-ds demo, driven with the real
// pointer and keyboard (xdotool) at the laid-out places, on the test's own X server.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ui/gui_testing.h"

extern char** environ;

namespace tarvik::app {
namespace {

namespace fs = std::filesystem;
using ui::guitest::RunProgram;

const std::string kBinaryDir = TARVIK_BINARY_DIR;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class TarvikManRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::guitest::RequireDisplay();
    root = fs::temp_directory_path() /
           ("e2e_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    game = root / "game";
  }
  void TearDown() override {
    Stop();
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(root, ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }

  void Demo(const fs::path& where, int cars) {
    std::string out;
    ASSERT_EQ(RunProgram({kBinaryDir + "/tarvik-ds", "demo", where.string(), "--cars", std::to_string(cars)}, 60, &out), 0)
        << out;
  }

  // Starts build/tarvikman in folder, with args after the program's name, its standard
  // error going to a file beside it.
  void Start(const fs::path& folder, const std::vector<std::string>& env = {}, std::vector<std::string> args = {}) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = kBinaryDir + "/tarvikman";
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    stderrFile = root / "stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // The exit status once the program has ended, -1 if it is still running after seconds.
  int WaitForExit(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  bool Running() {
    int status;
    return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
  }
  void Stop() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }

  // A visible window found by xdotool's search (its one pattern), whose name is `name` and
  // whose size is `geometry` when given; "" if none appears within seconds.
  std::string FindWindow(const std::vector<std::string>& search, const std::string& name,
                         const std::string& geometry = "", double seconds = 15) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      std::string ids;
      std::vector<std::string> argv{"xdotool", "search", "--onlyvisible"};
      argv.insert(argv.end(), search.begin(), search.end());
      RunProgram(argv, 5, &ids, true);
      for (const std::string& id : Words(ids)) {
        // A window may go while we look: xdotool's complaints about it are not ours.
        std::string n, g;
        RunProgram({"xdotool", "getwindowname", id}, 5, &n, true);
        RunProgram({"xdotool", "getwindowgeometry", id}, 5, &g, true);
        if (!name.empty() && n != name + "\n") continue;
        if (!geometry.empty() && g.find("Geometry: " + geometry) == std::string::npos) continue;
        return id;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return {};
  }
  std::string MainWindow() { return FindWindow({"--name", "^Tarvik Manager$"}, "Tarvik Manager", "544x443"); }
  // A message box of the program: its windows have the class TarvikMessage.
  std::string MessageBox(const std::string& title, double seconds = 15) {
    return FindWindow({"--class", "^TarvikMessage$"}, title, "", seconds);
  }

  // A click with the real pointer at x, y of a control on the main window's panel.
  bool ClickPanel(const std::string& window, int x, int y) {
    return RunProgram({"xdotool", "mousemove", "--window", window, std::to_string(2 + x), std::to_string(16 + y),
                       "sleep", "0.05", "click", "1", "sleep", "0.1"}, 10) == 0;
  }
  bool Key(const std::string& window, const std::string& key) {
    return RunProgram({"xdotool", "mousemove", "--window", window, "5", "5", "windowfocus", window, "sleep", "0.05",
                       "key", key, "sleep", "0.1"}, 10) == 0;
  }
  // Waits until the file's bytes differ from before; false after seconds.
  bool AwaitChange(const fs::path& p, const std::string& before, double seconds = 15) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (fs::exists(p) && Read(p) != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  fs::path root, game, stderrFile;
  pid_t pid = -1;
};

// Laid-out places on the panel: the middle of each control.
constexpr int kSelectAll[] = {316 + 54, 256 + 12};
constexpr int kApplyChanges[] = {315 + 108, 296 + 20};
constexpr int kApplyAndRun[] = {315 + 108, 336 + 20};

TEST_F(TarvikManRun, SelectAllThenApplyChangesWritesWhatTheHeadlessApplyWritesForEveryCar) {
  Demo(game, 50);  // more than 42 cars, so both excepted list places are in play
  fs::path twin = root / "twin";
  Demo(twin, 50);
  std::string before = Read(game / "FrontEnd2/FrontEnd.ds");
  Start(game);
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << Read(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_TRUE(Running()) << "Apply changes leaves the window open";

  std::vector<std::string> apply{kBinaryDir + "/tarvik-ds", "apply", twin.string(), "--cars"};
  for (auto& e : fs::directory_iterator(twin / "Autos")) apply.push_back(e.path().filename().string());
  ASSERT_EQ(apply.size(), 4u + 50u);
  std::string out;
  ASSERT_EQ(RunProgram(apply, 60, &out), 0) << out;

  std::string written = Read(game / "FrontEnd2/FrontEnd.ds");
  EXPECT_NE(written, before);
  EXPECT_TRUE(written == Read(twin / "FrontEnd2/FrontEnd.ds")) << "the two front-end files differ";
  EXPECT_EQ(Read(game / "TarvikMan.ini"), Read(twin / "TarvikMan.ini"));
  EXPECT_EQ(Read(game / "FrontEnd2/FrontEnd.bak"), before);
}

// Under a window manager a minimised window is unmapped; the program must go on until the
// main window is closed, with the ticks not yet saved, and save them when restored.
TEST_F(TarvikManRun, MinimisingTheMainWindowUnderAWindowManagerKeepsTheProgramAndItsTicks) {
  ui::guitest::WindowManager wm;
  ASSERT_TRUE(wm.Running());
  Demo(game, 5);
  const std::string before = Read(game / "FrontEnd2/FrontEnd.ds");
  Start(game);
  const std::string window = FindWindow({"--name", "^Tarvik Manager$"}, "Tarvik Manager");
  ASSERT_FALSE(window.empty()) << Read(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));  // ticks not yet saved

  ASSERT_EQ(RunProgram({"xdotool", "windowminimize", "--sync", window}, 10), 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(Running()) << "minimising ended the program";
  EXPECT_FALSE(fs::exists(game / "TarvikMan.ini"));

  ASSERT_EQ(RunProgram({"xdotool", "windowactivate", "--sync", window}, 10), 0);
  ASSERT_FALSE(FindWindow({"--name", "^Tarvik Manager$"}, "Tarvik Manager").empty()) << "not restored";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the frame settles
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_NE(Read(game / "FrontEnd2/FrontEnd.ds"), before);
  EXPECT_EQ(Words(Read(game / "TarvikMan.ini")).size(), 5u + 5u) << Read(game / "TarvikMan.ini");  // header words and five cars
  EXPECT_TRUE(Running());
}

TEST_F(TarvikManRun, ApplyAndRunAppliesEndsAndStartsTheGameInItsFolder) {
  Demo(game, 5);
  // The stand-in game notes where it was started; the shell's "open" runs it with sh.
  std::ofstream(game / "Kalvora.exe") << "#!/bin/sh\npwd > \"" << (root / "game-started").string() << "\"\n";
  std::string before = Read(game / "FrontEnd2/FrontEnd.ds");
  Start(game, {"TARVIK_OPEN_WITH=/bin/sh"});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << Read(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(window, kApplyAndRun[0], kApplyAndRun[1]));
  EXPECT_EQ(WaitForExit(15), 0) << Read(stderrFile);
  ASSERT_TRUE(AwaitChange(root / "game-started", ""));
  EXPECT_EQ(Read(root / "game-started"), fs::canonical(game).string() + "\n");
  EXPECT_NE(Read(game / "FrontEnd2/FrontEnd.ds"), before);
  for (const char* car : {"Alpha", "Bora", "Cirrus", "Delta", "Etna"}) {
    EXPECT_NE(Read(game / "TarvikMan.ini").find(std::string("\r\n") + car + "\r\n"), std::string::npos) << car;
  }
}

// A game that does not start: the box says which file and why, the changes are applied,
// and the window stays until the game does start. The opener refuses as xdg-open does
// when no program opens files of the game's kind, while the file "refuse" exists.
TEST_F(TarvikManRun, ApplyAndRunSaysWhyTheGameDidNotStartAndEndsOnlyOnceItStarts) {
  Demo(game, 5);
  fs::path opener = root / "opener";
  std::ofstream(opener) << "#!/bin/sh\n"
                        << "if [ -e \"" << (root / "refuse").string() << "\" ]; then\n"
                        << "  echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3\n"
                        << "fi\n"
                        << "exec /bin/sh \"$1\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  const std::string before = Read(game / "FrontEnd2/FrontEnd.ds");
  const std::string gameFile = (fs::canonical(game) / "Kalvora.exe").string();
  Start(game, {"TARVIK_OPEN_WITH=" + opener.string()});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << Read(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));

  struct Refusal {
    const char* name;
    std::function<void()> arrange;
    std::string cause;
  };
  const Refusal refusals[] = {
      {"no game", [] {}, "there is no such file"},
      {"no program for it",
       [&] {
         std::ofstream(game / "Kalvora.exe") << "#!/bin/sh\npwd > \"" << (root / "game-started").string() << "\"\n";
         std::ofstream(root / "refuse") << "";
       },
       "there is no program to open it with (\"" + opener.string() + "\" found none for its kind of file)"},
  };
  std::size_t shown = 0;
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    r.arrange();
    ASSERT_TRUE(ClickPanel(window, kApplyAndRun[0], kApplyAndRun[1]));
    std::string box = MessageBox("Error");
    ASSERT_FALSE(box.empty()) << Read(stderrFile);
    ASSERT_TRUE(Key(box, "Return"));
    EXPECT_TRUE(MessageBox("Error", 0).empty()) << "the box is dismissed";
    std::string log = Read(stderrFile);
    std::string text = "[Error] Can't start the game \"" + gameFile + "\": " + r.cause + ".\n\nThe changes are applied.";
    std::size_t at = log.find(text, shown);
    ASSERT_NE(at, std::string::npos) << log;
    shown = at + text.size();
    EXPECT_TRUE(Running());
    EXPECT_FALSE(MainWindow().empty());
    EXPECT_NE(Read(game / "FrontEnd2/FrontEnd.ds"), before);
    EXPECT_NE(Read(game / "TarvikMan.ini").find("\r\nEtna\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "game-started"));
  }

  // The opener opens it now: the game starts in its folder and the tool ends.
  fs::remove(root / "refuse");
  ASSERT_TRUE(ClickPanel(window, kApplyAndRun[0], kApplyAndRun[1]));
  EXPECT_EQ(WaitForExit(15), 0) << Read(stderrFile);
  ASSERT_TRUE(AwaitChange(root / "game-started", ""));
  EXPECT_EQ(Read(root / "game-started"), fs::canonical(game).string() + "\n");
}

TEST_F(TarvikManRun, AFolderWithoutTheFrontEndFileShowsTheErrorAndCreatesNothing) {
  fs::create_directories(game);
  Start(game);
  std::string box = MessageBox("Error");
  ASSERT_FALSE(box.empty()) << Read(stderrFile);
  ASSERT_TRUE(Key(box, "Return"));
  EXPECT_EQ(WaitForExit(10), 1);
  EXPECT_NE(Read(stderrFile).find(
                "[Error] \"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder."),
            std::string::npos)
      << Read(stderrFile);
  EXPECT_TRUE(fs::is_empty(game));
}

TEST_F(TarvikManRun, AWriteProtectedFrontEndFileShowsTheErrorBoxAndKeepsWindowAndFile) {
  Demo(game, 5);
  std::ofstream(game / "Kalvora.exe") << "#!/bin/sh\ntouch \"" << (root / "game-started").string() << "\"\n";
  fs::path frontEnd = game / "FrontEnd2/FrontEnd.ds";
  std::string before = Read(frontEnd);
  fs::permissions(frontEnd, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Start(game, {"TARVIK_OPEN_WITH=/bin/sh"});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << Read(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));

  for (const int* button : {kApplyChanges, kApplyAndRun}) {
    ASSERT_TRUE(ClickPanel(window, button[0], button[1]));
    std::string box = MessageBox("Tarvik Manager");
    ASSERT_FALSE(box.empty()) << Read(stderrFile);
    ASSERT_TRUE(Key(box, "Return"));
    EXPECT_TRUE(MessageBox("Tarvik Manager", 0).empty()) << "the box is dismissed";
    EXPECT_TRUE(Running());
    EXPECT_FALSE(MainWindow().empty());
  }
  std::string log = Read(stderrFile);
  std::string shown = "[Tarvik Manager] File access denied.\nFile: FrontEnd2\\FrontEnd.ds";
  std::size_t first = log.find(shown);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(shown, first + 1), std::string::npos) << log;
  EXPECT_EQ(Read(frontEnd), before);
  EXPECT_FALSE(fs::exists(game / "TarvikMan.ini"));
  EXPECT_FALSE(fs::exists(root / "game-started"));
}

// tarvikman GAMEDIR works on GAMEDIR, a path relative to where it was started, whatever
// that folder holds: its developer marker is not looked for, so the missing developer
// game folder does not stop it.
TEST_F(TarvikManRun, AGameFolderOnTheCommandLineIsTheOneWorkedOn) {
  Demo(game, 3);
  std::ofstream(root / "vexel.dev") << "";
  std::string before = Read(game / "FrontEnd2/FrontEnd.ds");
  Start(root, {"WINEPREFIX=" + (root / "no-wine").string()}, {"game"});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << Read(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_EQ(Read(game / "FrontEnd2/FrontEnd.bak"), before);
  EXPECT_NE(Read(game / "FrontEnd2/FrontEnd.ds"), before);
  for (const char* car : {"Alpha", "Bora", "Cirrus"}) {
    EXPECT_NE(Read(game / "TarvikMan.ini").find(std::string("\r\n") + car + "\r\n"), std::string::npos) << car;
  }
  Stop();
  std::vector<std::string> top;
  for (auto& e : fs::directory_iterator(root)) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"game", "stderr.txt", "vexel.dev"})) << "nothing written where it started";
}

TEST_F(TarvikManRun, AGameFolderOnTheCommandLineThatCannotBeOpenedIsAnError) {
  fs::create_directories(game);
  Start(game, {}, {(root / "nowhere").string()});
  std::string box = MessageBox("Error");
  ASSERT_FALSE(box.empty()) << Read(stderrFile);
  ASSERT_TRUE(Key(box, "Return"));
  EXPECT_EQ(WaitForExit(10), 1);
  EXPECT_NE(Read(stderrFile).find("[Error] Can't open the game folder \"" + (root / "nowhere").string() +
                                  "\": File not found.\n\nTarvik Manager ends here;"),
            std::string::npos)
      << Read(stderrFile);
  EXPECT_TRUE(fs::is_empty(game));
  EXPECT_FALSE(fs::exists(root / "nowhere"));
}

TEST_F(TarvikManRun, VersionHelpAndAWrongOption) {
  std::string out;
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "--version"}, 10, &out), 0);
  EXPECT_EQ(out, std::string("tarvikman ") + TARVIK_VERSION + "\n");
  out.clear();
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "--help"}, 10, &out), 0);
  EXPECT_EQ(out.rfind("usage: tarvikman [GAMEDIR]\n", 0), 0u) << out;
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "--frobnicate"}, 10, &out, true), 2);
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "a", "b"}, 10, &out, true), 2);
}

}  // namespace
}  // namespace tarvik::app

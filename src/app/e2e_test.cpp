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
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "support/temp_folder.h"
#include "ui/fltk/gui_testing.h"

extern char** environ;

namespace tarvik::app {
namespace {

namespace fs = std::filesystem;
using ui::guitest::RunProgram;

const std::string kBinaryDir = TARVIK_BINARY_DIR;
const std::string kSourceDir = TARVIK_SOURCE_DIR;

using tarvik::testing::ReadFileText;

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class TarvikManRun : public ::testing::Test {
 protected:
  void SetUp() override { ui::guitest::RequireDisplay(); }
  void TearDown() override { Stop(); }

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
    std::string binary = program;
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    stderrFile = root / stderrName;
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

  // A visible window named `name`, of class `windowClass` and size `geometry` when given
  // (scripts/find-window.sh); "" if none appears within seconds.
  std::string FindWindow(const std::string& name, const std::string& windowClass = "", const std::string& geometry = "",
                         double seconds = 15) {
    std::vector<std::string> argv{kSourceDir + "/scripts/find-window.sh", "--seconds", std::to_string(seconds)};
    if (!windowClass.empty()) argv.insert(argv.end(), {"--class", windowClass});
    if (!geometry.empty()) argv.insert(argv.end(), {"--size", geometry});
    argv.push_back(name);
    std::string id;
    if (RunProgram(argv, seconds + 30, &id) != 0) return {};
    while (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  }
  std::string MainWindow() { return FindWindow("Tarvik Manager", "", "544x443"); }
  // A message box of the program: its windows have the class TarvikMessage.
  std::string MessageBox(const std::string& title, double seconds = 15) {
    return FindWindow(title, "TarvikMessage", "", seconds);
  }

  // A click with the real pointer at x, y of a control on the main window's panel, laid out
  // as at scale 1 and drawn at scale.
  bool ClickPanel(const std::string& window, int x, int y, int scale = 1) {
    return RunProgram({"xdotool", "mousemove", "--window", window, std::to_string(scale * (2 + x)),
                       std::to_string(scale * (16 + y)), "sleep", "0.05", "click", "1", "sleep", "0.1"}, 10) == 0;
  }
  bool Key(const std::string& window, const std::string& key) {
    return RunProgram({"xdotool", "mousemove", "--window", window, "5", "5", "windowfocus", window, "sleep", "0.05",
                       "key", key, "sleep", "0.1"}, 10) == 0;
  }
  // Waits until the file's bytes differ from before; false after seconds.
  bool AwaitChange(const fs::path& p, const std::string& before, double seconds = 15) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (fs::exists(p) && ReadFileText(p) != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  tarvik::testing::TempFolder temp_{"e2e"};
  const fs::path root = temp_.path(), game = root / "game";
  std::string program = kBinaryDir + "/tarvikman";  // the program started
  std::string stderrName = "stderr.txt";             // its standard error, in root
  fs::path stderrFile;
  pid_t pid = -1;
};

// Laid-out places on the panel: the middle of each control.
constexpr int kSelectAll[] = {316 + 54, 256 + 12};
constexpr int kApplyChanges[] = {315 + 108, 296 + 20};
constexpr int kApplyAndRun[] = {315 + 108, 336 + 20};
constexpr int kAbout[] = {315 + 108, 376 + 20};
// The second car's tick box: the list's place, its edge, a row down, inside the box.
constexpr int kSecondTick[] = {7 + 2 + 6, 18 + 2 + 13 + 6};

TEST_F(TarvikManRun, SelectAllThenApplyChangesWritesWhatTheHeadlessApplyWritesForEveryCar) {
  Demo(game, 50);  // more than 42 cars, so both excepted list places are in play
  fs::path twin = root / "twin";
  Demo(twin, 50);
  std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Start(game);
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_TRUE(Running()) << "Apply changes leaves the window open";

  std::vector<std::string> apply{kBinaryDir + "/tarvik-ds", "apply", twin.string(), "--cars"};
  for (auto& e : fs::directory_iterator(twin / "Autos")) apply.push_back(e.path().filename().string());
  ASSERT_EQ(apply.size(), 4u + 50u);
  std::string out;
  ASSERT_EQ(RunProgram(apply, 60, &out), 0) << out;

  std::string written = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  EXPECT_NE(written, before);
  EXPECT_TRUE(written == ReadFileText(twin / "FrontEnd2/FrontEnd.ds")) << "the two front-end files differ";
  EXPECT_EQ(ReadFileText(game / "TarvikMan.ini"), ReadFileText(twin / "TarvikMan.ini"));
  EXPECT_EQ(ReadFileText(game / "FrontEnd2/FrontEnd.bak"), before);
}

// Under a window manager a minimised window is unmapped; the program must go on until the
// main window is closed, with the ticks not yet saved, and save them when restored.
TEST_F(TarvikManRun, MinimisingTheMainWindowUnderAWindowManagerKeepsTheProgramAndItsTicks) {
  ui::guitest::WindowManager wm;
  ASSERT_TRUE(wm.Running());
  Demo(game, 5);
  const std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Start(game);
  // The main window, not the splash window of the same name before it.
  const std::string window = FindWindow("Tarvik Manager", "", "544x4[0-9][0-9]");
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));  // ticks not yet saved

  ASSERT_EQ(RunProgram({"xdotool", "windowminimize", "--sync", window}, 10), 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(Running()) << "minimising ended the program";
  EXPECT_FALSE(fs::exists(game / "TarvikMan.ini"));

  ASSERT_EQ(RunProgram({"xdotool", "windowactivate", "--sync", window}, 10), 0);
  ASSERT_FALSE(FindWindow("Tarvik Manager", "", "544x4[0-9][0-9]").empty()) << "not restored";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the frame settles
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_NE(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
  EXPECT_EQ(Words(ReadFileText(game / "TarvikMan.ini")).size(), 5u + 5u) << ReadFileText(game / "TarvikMan.ini");  // header words and five cars
  EXPECT_TRUE(Running());
}

// Under a window manager, closing the window (Alt+F4, which openbox turns into the close
// request) with a tick not yet applied asks first: Esc is Cancel and the window stays, No
// closes saving nothing, and Yes saves what tarvik-ds apply writes for that car, then closes.
TEST_F(TarvikManRun, ClosingWithATickPendingUnderAWindowManagerAsksFirst) {
  ui::guitest::WindowManager wm;
  ASSERT_TRUE(wm.Running());
  Demo(game, 5);
  const fs::path twin = root / "twin";
  Demo(twin, 5);
  const std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  auto close = [](const std::string& window) {
    return RunProgram({"xdotool", "windowactivate", "--sync", window, "sleep", "0.2", "key", "alt+F4", "sleep", "0.2"},
                      10) == 0;
  };
  auto tickSecondAndClose = [&](const std::string& window) {
    ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
    ASSERT_TRUE(ClickPanel(window, kSecondTick[0], kSecondTick[1]));
    ASSERT_TRUE(close(window));
  };

  // openbox may give the window a few pixels less height than it asked for.
  auto mainWindow = [&] { return FindWindow("Tarvik Manager", "", "544x4[0-9][0-9]"); };
  Start(game);
  const std::string window = mainWindow();
  tickSecondAndClose(window);
  std::string box = MessageBox("Tarvik Manager");
  ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(box, "Escape"));
  ASSERT_TRUE(MessageBox("Tarvik Manager", 1).empty()) << "the question is still up";
  EXPECT_TRUE(Running()) << "Cancel closed the window";
  EXPECT_FALSE(fs::exists(game / "TarvikMan.ini"));

  ASSERT_TRUE(close(window));
  box = MessageBox("Tarvik Manager");
  ASSERT_FALSE(box.empty()) << "no question the second time";
  ASSERT_TRUE(Key(box, "Tab"));  // from Yes to No
  ASSERT_TRUE(Key(box, "space"));
  EXPECT_EQ(WaitForExit(10), 0);
  EXPECT_FALSE(fs::exists(game / "TarvikMan.ini")) << "No saved the ticks";
  EXPECT_EQ(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
  const std::string log = ReadFileText(stderrFile);
  for (const char* line : {"[Tarvik Manager] Apply the changes before closing?\n[Tarvik Manager] Cancel\n",
                           "[Tarvik Manager] Apply the changes before closing?\n[Tarvik Manager] No\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << log;
  }

  stderrName = "stderr-yes.txt";
  Start(game);
  tickSecondAndClose(mainWindow());
  box = MessageBox("Tarvik Manager");
  ASSERT_FALSE(box.empty()) << "no question the third time";
  ASSERT_TRUE(Key(box, "Return"));  // Yes has the keyboard
  EXPECT_EQ(WaitForExit(10), 0);
  const std::vector<std::string> ticks = Words(ReadFileText(game / "TarvikMan.ini"));
  ASSERT_EQ(ticks.size(), 5u + 1u) << "the header words and one car";
  std::string out;
  ASSERT_EQ(RunProgram({kBinaryDir + "/tarvik-ds", "apply", twin.string(), "--cars", ticks.back()}, 60, &out), 0) << out;
  EXPECT_TRUE(ReadFileText(game / "FrontEnd2/FrontEnd.ds") == ReadFileText(twin / "FrontEnd2/FrontEnd.ds"))
      << "Yes saved another front end than tarvik-ds apply";
  EXPECT_EQ(ReadFileText(game / "TarvikMan.ini"), ReadFileText(twin / "TarvikMan.ini"));
}

TEST_F(TarvikManRun, ApplyAndRunAppliesEndsAndStartsTheGameInItsFolder) {
  Demo(game, 5);
  // The stand-in game notes where it was started; the shell's "open" runs it with sh.
  std::ofstream(game / "Kalvora.exe") << "#!/bin/sh\npwd > \"" << (root / "game-started").string() << "\"\n";
  std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Start(game, {"TARVIK_OPEN_WITH=/bin/sh"});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(window, kApplyAndRun[0], kApplyAndRun[1]));
  EXPECT_EQ(WaitForExit(15), 0) << ReadFileText(stderrFile);
  ASSERT_TRUE(AwaitChange(root / "game-started", ""));
  EXPECT_EQ(ReadFileText(root / "game-started"), fs::canonical(game).string() + "\n");
  EXPECT_NE(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
  for (const char* car : {"Alpha", "Bora", "Cirrus", "Delta", "Etna"}) {
    EXPECT_NE(ReadFileText(game / "TarvikMan.ini").find(std::string("\r\n") + car + "\r\n"), std::string::npos) << car;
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
  const std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  const std::string gameFile = (fs::canonical(game) / "Kalvora.exe").string();
  Start(game, {"TARVIK_OPEN_WITH=" + opener.string()});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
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
    ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
    ASSERT_TRUE(Key(box, "Return"));
    EXPECT_TRUE(MessageBox("Error", 0).empty()) << "the box is dismissed";
    std::string log = ReadFileText(stderrFile);
    std::string text = "[Error] Can't start the game \"" + gameFile + "\": " + r.cause + ".\n\nThe changes are applied.";
    std::size_t at = log.find(text, shown);
    ASSERT_NE(at, std::string::npos) << log;
    shown = at + text.size();
    EXPECT_TRUE(Running());
    EXPECT_FALSE(MainWindow().empty());
    EXPECT_NE(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
    EXPECT_NE(ReadFileText(game / "TarvikMan.ini").find("\r\nEtna\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "game-started"));
  }

  // The opener opens it now: the game starts in its folder and the tool ends.
  fs::remove(root / "refuse");
  ASSERT_TRUE(ClickPanel(window, kApplyAndRun[0], kApplyAndRun[1]));
  EXPECT_EQ(WaitForExit(15), 0) << ReadFileText(stderrFile);
  ASSERT_TRUE(AwaitChange(root / "game-started", ""));
  EXPECT_EQ(ReadFileText(root / "game-started"), fs::canonical(game).string() + "\n");
}

TEST_F(TarvikManRun, AFolderWithoutTheFrontEndFileShowsTheErrorAndCreatesNothing) {
  fs::create_directories(game);
  Start(game);
  std::string box = MessageBox("Error");
  ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(box, "Return"));
  EXPECT_EQ(WaitForExit(10), 1);
  EXPECT_NE(ReadFileText(stderrFile).find(
                "[Error] \"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder."),
            std::string::npos)
      << ReadFileText(stderrFile);
  EXPECT_TRUE(fs::is_empty(game));
}

TEST_F(TarvikManRun, AWriteProtectedFrontEndFileShowsTheErrorBoxAndKeepsWindowAndFile) {
  Demo(game, 5);
  std::ofstream(game / "Kalvora.exe") << "#!/bin/sh\ntouch \"" << (root / "game-started").string() << "\"\n";
  fs::path frontEnd = game / "FrontEnd2/FrontEnd.ds";
  std::string before = ReadFileText(frontEnd);
  fs::permissions(frontEnd, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Start(game, {"TARVIK_OPEN_WITH=/bin/sh"});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));

  for (const int* button : {kApplyChanges, kApplyAndRun}) {
    ASSERT_TRUE(ClickPanel(window, button[0], button[1]));
    std::string box = MessageBox("Tarvik Manager");
    ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
    ASSERT_TRUE(Key(box, "Return"));
    EXPECT_TRUE(MessageBox("Tarvik Manager", 0).empty()) << "the box is dismissed";
    EXPECT_TRUE(Running());
    EXPECT_FALSE(MainWindow().empty());
  }
  std::string log = ReadFileText(stderrFile);
  std::string shown = "[Tarvik Manager] File access denied (the file is read-only)\nFile: FrontEnd2/FrontEnd.ds";
  std::size_t first = log.find(shown);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(shown, first + 1), std::string::npos) << log;
  EXPECT_EQ(ReadFileText(frontEnd), before);
  EXPECT_FALSE(fs::exists(game / "TarvikMan.ini"));
  EXPECT_FALSE(fs::exists(root / "game-started"));
}

// tarvikman GAMEDIR works on GAMEDIR, a path relative to where it was started, whatever
// that folder holds: its developer marker is not looked for, so the missing developer
// game folder does not stop it.
TEST_F(TarvikManRun, AGameFolderOnTheCommandLineIsTheOneWorkedOn) {
  Demo(game, 3);
  std::ofstream(root / "vexel.dev") << "";
  std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Start(root, {"WINEPREFIX=" + (root / "no-wine").string()}, {"game"});
  std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_EQ(ReadFileText(game / "FrontEnd2/FrontEnd.bak"), before);
  EXPECT_NE(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
  for (const char* car : {"Alpha", "Bora", "Cirrus"}) {
    EXPECT_NE(ReadFileText(game / "TarvikMan.ini").find(std::string("\r\n") + car + "\r\n"), std::string::npos) << car;
  }
  Stop();
  std::vector<std::string> top;
  for (auto& e : fs::directory_iterator(root)) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"game", "stderr.txt", "vexel.dev"})) << "nothing written where it started";
}

// The program put in the game folder and started from another folder (a launcher, a
// terminal elsewhere): its own folder is the game. Saving writes there and nothing where
// it started.
TEST_F(TarvikManRun, StartedFromAnotherFolderItWorksOnTheGameItLiesIn) {
  Demo(game, 3);
  fs::copy_file(program, game / "tarvikman");
  program = (game / "tarvikman").string();
  const fs::path elsewhere = root / "home";
  fs::create_directories(elsewhere);
  const std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Start(elsewhere);
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(ClickPanel(window, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_NE(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
  Stop();
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "something was written where it started";
}

// An archive given as the argument, as the desktop entry's "Open with" passes it (with the
// folder chooser first) or as a terminal does in the game folder: the window opens on the
// game with the archive's cars installed and ticked; nothing is saved until "Apply changes".
TEST_F(TarvikManRun, AnArchiveGivenAsTheArgumentIsInstalledWhenTheWindowOpens) {
  Demo(game, 3);
  std::string out;
  ASSERT_EQ(RunProgram({kBinaryDir + "/tests/make_test_packs", (root / "packs").string()}, 60, &out), 0) << out;
  const std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Start(game, {}, {(root / "packs" / "Pack.zip").string()});
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(fs::exists(game / "Autos/Kestrel") && fs::exists(game / "Autos/Wren")) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(game / "Autos/Kestrel")) << ReadFileText(stderrFile);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
  EXPECT_FALSE(fs::exists(game / "TarvikMan.ini"));
  ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  const std::string ticks = ReadFileText(game / "TarvikMan.ini");
  EXPECT_NE(ticks.find("\r\nKestrel\r\n"), std::string::npos) << ticks;
  EXPECT_NE(ticks.find("\r\nWren\r\n"), std::string::npos) << ticks;
  EXPECT_TRUE(Running());
}

// Two windows on one game: the second saves its ticks; the first, pressing "Apply changes"
// after, is asked before it replaces them. Enter answers No and saves nothing; Yes saves.
TEST_F(TarvikManRun, TwoWindowsOnOneGameAskBeforeOneReplacesTheOthersTicks) {
  Demo(game, 5);
  Start(game);
  const std::string first = MainWindow();
  ASSERT_FALSE(first.empty()) << ReadFileText(stderrFile);
  const pid_t firstPid = pid;
  const fs::path firstLog = stderrFile;
  pid = -1;
  stderrName = "stderr-second.txt";
  Start(game);
  // The second program's main window, not its splash window of the same name (which may
  // also be gone by the time it is clicked).
  std::string second;
  for (int i = 0; i < 150 && second.empty(); ++i) {
    std::string ids;
    RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^Tarvik Manager$"}, 10, &ids);
    for (const std::string& id : Words(ids)) {
      std::string geometry;
      if (id == first || RunProgram({"xdotool", "getwindowgeometry", id}, 10, &geometry) != 0) continue;
      if (geometry.find("Geometry: 544x443") != std::string::npos) second = id;
    }
    if (second.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(second.empty()) << ReadFileText(stderrFile);

  ASSERT_TRUE(ClickPanel(second, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(second, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string savedBySecond = ReadFileText(game / "TarvikMan.ini");
  const std::string frontEndOfSecond = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Stop();
  pid = firstPid;

  // The first window ticks nothing and applies: asked, Enter (No), nothing saved.
  ASSERT_TRUE(ClickPanel(first, kApplyChanges[0], kApplyChanges[1]));
  std::string question = MessageBox("Warning");
  ASSERT_FALSE(question.empty()) << ReadFileText(firstLog);
  ASSERT_TRUE(Key(question, "Return"));
  ASSERT_TRUE(MessageBox("Warning", 1).empty()) << "the question is still up";
  EXPECT_EQ(ReadFileText(game / "TarvikMan.ini"), savedBySecond);
  EXPECT_EQ(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), frontEndOfSecond);
  const std::string log = ReadFileText(firstLog);
  EXPECT_NE(log.find("[Warning] \"TarvikMan.ini\" was saved by another Tarvik Manager window"), std::string::npos) << log;
  EXPECT_NE(log.find("[Warning] No"), std::string::npos) << log;

  // Asked again, Yes: its own ticks (none) are saved.
  ASSERT_TRUE(ClickPanel(first, kApplyChanges[0], kApplyChanges[1]));
  question = MessageBox("Warning");
  ASSERT_FALSE(question.empty());
  ASSERT_TRUE(Key(question, "shift+Tab"));  // from No to Yes
  ASSERT_TRUE(Key(question, "space"));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", savedBySecond));
  EXPECT_EQ(Words(ReadFileText(game / "TarvikMan.ini")).size(), 5u) << "the header words alone";
  EXPECT_TRUE(Running());
}

TEST_F(TarvikManRun, AGameFolderOnTheCommandLineThatCannotBeOpenedIsAnError) {
  fs::create_directories(game);
  Start(game, {}, {(root / "nowhere").string()});
  std::string box = MessageBox("Error");
  ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(box, "Return"));
  EXPECT_EQ(WaitForExit(10), 1);
  EXPECT_NE(ReadFileText(stderrFile).find("[Error] Can't open the game folder \"" + (root / "nowhere").string() +
                                  "\": File not found.\n\nTarvik Manager ends here;"),
            std::string::npos)
      << ReadFileText(stderrFile);
  EXPECT_TRUE(fs::is_empty(game));
  EXPECT_FALSE(fs::exists(root / "nowhere"));
}

// The menu's start: the folder chooser (GTK's, through FLTK's native chooser), opened at the
// game folder picked last; a folder that is no game folder gets the tool's message and the
// chooser again; the folder picked is the game the windows work on, and is remembered.
TEST_F(TarvikManRun, TheMenusStartPicksTheGameFolderInTheChooserAndRemembersIt) {
  Demo(game, 3);
  const fs::path home = root / "home", downloads = root / "home/Downloads", config = root / "config";
  fs::create_directories(downloads);
  fs::create_directories(config / "TarvikMan");
  const fs::path remembered = config / "TarvikMan/LastGameFolder.txt";
  std::ofstream(remembered) << downloads.string() << "\n";
  const std::string before = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + config.string()};
  auto chooser = [&] {
    return FindWindow("Choose the Brennvale folder");
  };

  Start(home, env, {"--choose-folder"});
  std::string window = chooser();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  // "Open" with nothing picked takes the folder the chooser shows: the one picked last.
  ASSERT_TRUE(Key(window, "alt+o"));
  std::string box = MessageBox("Error");
  ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
  EXPECT_NE(ReadFileText(stderrFile).find("[Error] \"FrontEnd2\\FrontEnd.ds\" not found in \"" + downloads.string() +
                                  "\".\n\nChoose the Brennvale folder: the one that holds FrontEnd2."),
            std::string::npos)
      << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(box, "Return"));
  window = chooser();
  ASSERT_FALSE(window.empty()) << "the chooser again";
  ASSERT_TRUE(Key(window, "ctrl+l"));
  ASSERT_EQ(RunProgram({"xdotool", "type", "--delay", "20", game.string()}, 30), 0);
  ASSERT_TRUE(Key(window, "Return"));
  std::string main = MainWindow();
  ASSERT_FALSE(main.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(ClickPanel(main, kSelectAll[0], kSelectAll[1]));
  ASSERT_TRUE(ClickPanel(main, kApplyChanges[0], kApplyChanges[1]));
  ASSERT_TRUE(AwaitChange(game / "TarvikMan.ini", ""));
  EXPECT_NE(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), before);
  EXPECT_EQ(ReadFileText(remembered), game.string() + "\n");
  EXPECT_TRUE(fs::is_empty(downloads));
  Stop();

  // The next start opens at the game: "Open" starts on it at once.
  Start(home, env, {"--choose-folder"});
  window = chooser();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(window, "alt+o"));
  EXPECT_FALSE(MainWindow().empty()) << ReadFileText(stderrFile);
  Stop();

  // Cancelled: the tool ends, having read and written nothing.
  const std::string applied = ReadFileText(game / "FrontEnd2/FrontEnd.ds");
  Start(home, env, {"--choose-folder"});
  window = chooser();
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(window, "Escape"));
  EXPECT_EQ(WaitForExit(10), 0) << ReadFileText(stderrFile);
  EXPECT_EQ(ReadFileText(game / "FrontEnd2/FrontEnd.ds"), applied);
  EXPECT_EQ(ReadFileText(remembered), game.string() + "\n");
}

// Under a window manager, as on a player's desktop: the chooser and the tool's message come
// up framed, and the folder typed in the chooser is the game worked on.
TEST_F(TarvikManRun, TheChooserPicksTheGameUnderAWindowManager) {
  ui::guitest::WindowManager wm;
  ASSERT_TRUE(wm.Running());
  Demo(game, 2);
  const fs::path home = root / "home";
  fs::create_directories(home);
  Start(home, {"XDG_CONFIG_HOME=" + (root / "config").string()}, {"--choose-folder"});
  std::string window = FindWindow("Choose the Brennvale folder");
  ASSERT_FALSE(window.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(window, "alt+o"));  // the home folder, where the menu starts the tool
  std::string box = MessageBox("Error");
  ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(box, "Return"));
  window = FindWindow("Choose the Brennvale folder");
  ASSERT_FALSE(window.empty()) << "the chooser again";
  ASSERT_TRUE(Key(window, "ctrl+l"));
  ASSERT_EQ(RunProgram({"xdotool", "type", "--delay", "20", game.string()}, 30), 0);
  ASSERT_TRUE(Key(window, "Return"));
  ASSERT_FALSE(FindWindow("Tarvik Manager").empty()) << ReadFileText(stderrFile);
  EXPECT_NE(ReadFileText(stderrFile).find("not found in \"" + home.string() + "\"."), std::string::npos) << ReadFileText(stderrFile);
  EXPECT_EQ(ReadFileText(root / "config/TarvikMan/LastGameFolder.txt"), game.string() + "\n");
}

TEST_F(TarvikManRun, VersionHelpAndAWrongOption) {
  std::string out;
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "--version"}, 10, &out), 0);
  EXPECT_EQ(out, std::string("tarvikman ") + TARVIK_VERSION + "\n");
  out.clear();
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "--help"}, 10, &out), 0);
  EXPECT_EQ(out.rfind("usage: tarvikman [--choose-folder] [--scale N] [GAMEDIR]\n", 0), 0u) << out;
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "--frobnicate"}, 10, &out, true), 2);
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "a", "b"}, 10, &out, true), 2);
  EXPECT_EQ(RunProgram({kBinaryDir + "/tarvikman", "--scale", "4"}, 10, &out, true), 2);
}

// At scale 2 the windows are twice as large, and the same clicks tick the same car and
// save the same files as at scale 1; the About box and a message box come twice as large.
TEST_F(TarvikManRun, AtScaleTwoTheWindowsAreTwiceAsLargeAndTheSameClicksSaveTheSameFiles) {
  fs::path twin = root / "twin";
  Demo(game, 5);
  Demo(twin, 5);
  int aboutSize[3][2] = {};  // the About box at scales 1 and 2
  for (int scale : {1, 2}) {
    const fs::path& folder = scale == 1 ? twin : game;
    Start(folder, {}, {"--scale", std::to_string(scale)});
    const std::string size = std::to_string(544 * scale) + "x" + std::to_string(443 * scale);
    std::string window = FindWindow("Tarvik Manager", "", size);
    ASSERT_FALSE(window.empty()) << "no " << size << " main window at scale " << scale << ": " << ReadFileText(stderrFile);
    ASSERT_TRUE(ClickPanel(window, kSecondTick[0], kSecondTick[1], scale));
    ASSERT_TRUE(ClickPanel(window, kApplyChanges[0], kApplyChanges[1], scale));
    ASSERT_TRUE(AwaitChange(folder / "TarvikMan.ini", "")) << "scale " << scale;
    ASSERT_TRUE(ClickPanel(window, kAbout[0], kAbout[1], scale));
    std::string about = FindWindow("About ...");
    ASSERT_FALSE(about.empty()) << "no About box at scale " << scale;
    std::string geometry;
    ASSERT_EQ(RunProgram({"xdotool", "getwindowgeometry", about}, 10, &geometry), 0);
    std::size_t at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &aboutSize[scale][0], &aboutSize[scale][1]), 2);
    Stop();
  }
  // Its width follows its longest text, measured in the font as drawn, which is not exactly
  // twice as wide at twice the size.
  EXPECT_NEAR(aboutSize[2][0], 2 * aboutSize[1][0], 8) << aboutSize[1][0] << " wide at scale 1";
  EXPECT_EQ(aboutSize[2][1], 2 * aboutSize[1][1]);
  const std::string ticks = ReadFileText(game / "TarvikMan.ini");
  EXPECT_EQ(ticks, ReadFileText(twin / "TarvikMan.ini"));
  const std::size_t cars = ticks.find("Cars:");
  ASSERT_NE(cars, std::string::npos) << ticks;
  EXPECT_EQ(std::count(ticks.begin() + static_cast<std::ptrdiff_t>(cars), ticks.end(), '\n'), 2)
      << "one car ticked: " << ticks;
  EXPECT_TRUE(ReadFileText(game / "FrontEnd2/FrontEnd.ds") == ReadFileText(twin / "FrontEnd2/FrontEnd.ds"))
      << "the two front-end files differ";

  // A message box: the folder without a front-end file, at scale 2, at least twice the
  // narrowest box (160 pixels) wide.
  fs::path empty = root / "empty";
  fs::create_directories(empty);
  Start(empty, {}, {"--scale", "2"});
  std::string box = FindWindow("Error", "TarvikMessage", "(3[2-9][0-9]|[4-9][0-9][0-9]|[0-9]{4})x[0-9]+");
  ASSERT_FALSE(box.empty()) << ReadFileText(stderrFile);
  ASSERT_TRUE(Key(box, "Return"));
  EXPECT_EQ(WaitForExit(10), 1);
}

}  // namespace
}  // namespace tarvik::app

// Picking the game folder in the folder chooser: where it opens, the message for a folder
// that is no game folder, the folder remembered for the next time, and the start-up that
// follows the pick.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_testing.h"
#include "app/game_folder_choice.h"
#include "app/main_form.h"
#include "app/program.h"
#include "platform/fault_injecting_file_system.h"
#include "ui/application.h"

namespace tarvik::app {
namespace {

namespace fs = std::filesystem;
using testing::AppFixture;

// Gives the tests a demo game in dir and a separate home folder as the current one, so a start at
// home can be told from a start at a picked or remembered folder. The configuration folder is only
// named, not made, which lets a test see whether the code under test created it.
class ChooseFolderTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    WriteDemo(3);
    home = root / "home";
    downloads = root / "home/Downloads";
    fs::create_directories(downloads);
    config = root / "home/.config";
    // Before "::" the name fs means the std::filesystem alias; elsewhere in the fixture it is the
    // member, the tool's own file system.
    this->fs->SetCurrentDir(home.string());  // where the desktop starts the tool
  }
  // Binary, so that "\r\n" and "\n" stay distinct in the comparisons; a missing file reads as an
  // empty string.
  std::string Remembered() const {
    std::ifstream in(config / "TarvikMan/LastGameFolder.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Takes the file system as an argument so that a fault-injecting one can stand in front of the
  // real one.
  std::optional<std::string> Choose(FileSystem& layer) {
    return ChooseGameFolder(layer, *chooser, *messages, config.string(), err);
  }
  // Spelled out in full and not built from the program's constants, so a changed wording fails the
  // tests.
  std::string NotAGame(const fs::path& folder) const {
    return "\"FrontEnd2\\FrontEnd.ds\" not found in \"" + folder.string() +
           "\".\n\nChoose the Brennvale folder: the one that holds FrontEnd2.";
  }

  fs::path home, downloads, config;
  std::ostringstream err;
};

TEST_F(ChooseFolderTest, TheFirstTimeItOpensAtTheCurrentFolderAndAsksAgainUntilAGameFolderIsPicked) {
  // One answer for each way through the loop: a folder that opens but holds no front end, one that
  // can't be entered, and the game folder.
  chooser->answers = {downloads.string(), (root / "nowhere").string(), dir.string()};
  EXPECT_EQ(Choose(*fs), dir.string());

  ASSERT_EQ(chooser->shown.size(), 3u);
  EXPECT_EQ(chooser->shown[0].title, "Choose the Brennvale folder");
  EXPECT_EQ(chooser->shown[0].startFolder, home.string());
  EXPECT_EQ(chooser->shown[1].startFolder, downloads.string()) << "opens again where the player was";
  ASSERT_EQ(messages->shown.size(), 2u);
  for (const auto& m : messages->shown) {
    EXPECT_EQ(m.title, "Error");
    EXPECT_FALSE(m.errorIcon);
    EXPECT_EQ(m.owner, nullptr);
  }
  EXPECT_EQ(messages->shown[0].text, NotAGame(downloads));
  // The full stop after "File not found" comes from WithFullStop.
  EXPECT_EQ(messages->shown[1].text, "Can't open the folder \"" + (root / "nowhere").string() +
                                         "\": File not found.\n\nChoose the Brennvale folder: the one that holds FrontEnd2.");
  EXPECT_EQ(Remembered(), dir.string() + "\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(ChooseFolderTest, ItOpensAtTheFolderPickedLastAndACancelChangesNothing) {
  fs::create_directories(config / "TarvikMan");
  std::ofstream(config / "TarvikMan/LastGameFolder.txt") << dir.string() << "\r\n";
  chooser->answers = {std::nullopt};
  EXPECT_EQ(Choose(*fs), std::nullopt);
  ASSERT_EQ(chooser->shown.size(), 1u);
  EXPECT_EQ(chooser->shown[0].startFolder, dir.string());
  EXPECT_TRUE(messages->shown.empty());
  // The "\r\n" still there shows that nothing was rewritten: Remember would have ended the line
  // with "\n" alone.
  EXPECT_EQ(Remembered(), dir.string() + "\r\n");

  // A remembered folder that is gone: the current folder instead.
  std::ofstream(config / "TarvikMan/LastGameFolder.txt") << (root / "gone").string() << "\n";
  chooser->shown.clear();
  chooser->answers = {std::nullopt};
  EXPECT_EQ(Choose(*fs), std::nullopt);
  // Still home, as a cancelled choice never reaches the SetCurrentDir in NotAGameFolder.
  EXPECT_EQ(chooser->shown.at(0).startFolder, home.string());
}

// The folder can't be remembered: the player is told on standard error, and the game folder
// picked is worked on all the same.
TEST_F(ChooseFolderTest, AFolderThatCannotBeRememberedIsSaidAndTheGameGoesOn) {
  FaultInjectingFileSystem failing(*fs);
  // Fails at the first step of Remember, so the message names the configuration folder and not the
  // file.
  failing.FailOn(FileOp::MakeDirectory, EACCES);
  chooser->answers = {dir.string()};
  EXPECT_EQ(Choose(failing), dir.string());
  EXPECT_EQ(err.str(), "tarvikman: can't remember the game folder in \"" + config.string() + "\": File access denied\n");
  EXPECT_FALSE(fs::exists(config));

  err.str("");
  // With the first fault lifted both folders can be made, and the failure moves on to writing the
  // file; the error then names the file.
  failing.Clear();
  failing.FailOn(FileOp::CreateTemp, ENOSPC);
  chooser->shown.clear();
  chooser->answers = {dir.string()};
  EXPECT_EQ(Choose(failing), dir.string());
  EXPECT_EQ(err.str(), "tarvikman: can't remember the game folder in \"" +
                           (config / "TarvikMan/LastGameFolder.txt").string() + "\": Disk full\n");
  EXPECT_TRUE(fs::is_directory(config / "TarvikMan"));
  // Neither a half-written file nor a temporary one is left behind.
  EXPECT_TRUE(fs::is_empty(config / "TarvikMan"));
}

TEST_F(ChooseFolderTest, ACancelledChooserEndsTheProgramBeforeAnythingIsReadOrWritten) {
  // Taken before ProgramEntry, to be compared with the same listing after the cancel.
  const auto before = FilesUnder(root);
  state->chooseFolder = true;
  state->configFolder = config.string();
  chooser->answers = {std::nullopt};
  // A cancel counts as a normal end, so the exit code is 0.
  EXPECT_EQ(ProgramEntry(*state), 0);
  EXPECT_EQ(chooser->shown.size(), 1u);
  EXPECT_EQ(state->Form1, nullptr) << "no window was made";
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(FilesUnder(root), before);
}

TEST_F(ChooseFolderTest, TheFolderPickedIsTheGameTheWindowsWorkOn) {
  state->chooseFolder = true;
  state->configFolder = config.string();
  chooser->answers = {dir.string()};
  // Stays -1 if the timed action never runs, so the check for 3 can't pass by accident.
  int cars = -1;
  // Set up before ProgramEntry, which returns only after the window has closed; the cars are
  // counted before Close.
  ui::Application::After(0.2, [&] {
    cars = state->Form1->CLBCars->Count();
    state->Form1->Close();
  });
  EXPECT_EQ(ProgramEntry(*state), 0);
  EXPECT_EQ(state->GameDir, dir.string());
  EXPECT_EQ(cars, 3);
  EXPECT_TRUE(fs::exists(dir / "FrontEnd2/FrontEnd.bak"));
  EXPECT_EQ(Remembered(), dir.string() + "\n");
}

TEST_F(ChooseFolderTest, AGameFolderNamedOnTheCommandLineNeedsNoChooser) {
  state->chooseFolder = true;
  state->configFolder = config.string();
  // Both are set, as by "--choose-folder GAMEDIR"; the named folder wins.
  state->startFolder = dir.string();
  ui::Application::After(0.2, [&] { state->Form1->Close(); });
  EXPECT_EQ(ProgramEntry(*state), 0);
  EXPECT_TRUE(chooser->shown.empty());
  EXPECT_EQ(state->GameDir, dir.string());
  EXPECT_FALSE(fs::exists(config)) << "only a folder picked in the chooser is remembered";
}

}  // namespace
}  // namespace tarvik::app

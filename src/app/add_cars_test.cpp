// Adding cars in the main window: "Add cars…", files dropped onto the list, the list filled
// again, and the cars found one folder too deep at start-up. Real windows, game folders and
// archives of our own making.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "app/app_testing.h"
#include "app/main_form.h"
#include "app/program.h"
#include "app/texts.h"
#include "cli/apply.h"
#include "cli/commands.h"
#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "install/car_install.h"
#include "install/test_archives.h"
#include "platform/fault_injecting_file_system.h"
#include "support/environment.h"
#include "support/files.h"
#include "ui/application.h"
#include "ui/fltk/gui_testing.h"

namespace tarvik::app {
namespace {

namespace fs = std::filesystem;
using tarvik::testing::File;
using tarvik::testing::Shown;
using tarvik::testing::TreeOf;
using tarvik::testing::WriteArchive;

// Cars moved up out of a pack go to the trash: this test program's own, set before GLib
// first looks.
const std::string& TrashHome() {
  static const std::string home = [] {
    const std::string dir =
        (fs::temp_directory_path() / ("tarvik-app-trash-" + std::to_string(std::random_device()()))).string();
    fs::create_directories(dir);
    tarvik::testing::SetEnvironment("XDG_DATA_HOME", dir);
    return dir;
  }();
  return home;
}
[[maybe_unused]] const std::string& kTrashHomeSetEarly = TrashHome();

// The game folder as it was, but for the save lock's empty file, which stays once made.
// Names what differs, rather than printing two trees of binary files.
void ExpectSameGame(std::map<std::string, std::string> after, std::map<std::string, std::string> before) {
  after.erase("TarvikMan.lock");
  before.erase("TarvikMan.lock");
  for (const auto& [path, bytes] : before) {
    auto it = after.find(path);
    if (it == after.end()) ADD_FAILURE() << path << " is gone";
    else if (it->second != bytes) ADD_FAILURE() << path << " changed";
  }
  for (const auto& [path, bytes] : after) {
    if (before.count(path) == 0) ADD_FAILURE() << path << " is new";
  }
}

// Runs the test's drag source (a file manager's drag, by the X protocol) against the form,
// handling the window's events meanwhile, as the drop needs its answers. Whether the
// source ended with status 0: the window took the drop and finished it.
bool DragFilesOnto(ui::Form& form, int x, int y, const std::vector<std::string>& files) {
  std::vector<std::string> args{TARVIK_XDND_SOURCE, std::to_string(form.NativeWindowId()), std::to_string(x),
                                std::to_string(y)};
  args.insert(args.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (!ui::Application::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string CarBytes(std::int32_t car) {
  const std::vector<std::uint8_t> bytes = SerializeDS(demo::MakeCarDescription(car));
  return std::string(bytes.begin(), bytes.end());
}

class AddCarsTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    WriteDemo(6);
    frontEnd = ReadBytes(dir / "FrontEnd2/FrontEnd.ds");
  }
  void Start() {
    StartUp(*state);
    form = state->Form1.get();
  }
  std::vector<std::string> Folders() const {
    std::vector<std::string> names;
    for (int i = 1; i <= state->cars.AddonCarCount; ++i) names.push_back(state->cars.AddonCars[i].FolderName);
    return names;
  }
  // The folders ticked in the list; each item's tick and its car's flag agree.
  std::vector<std::string> Ticked() const {
    std::vector<std::string> names;
    for (int k = 0; k < form->CLBCars->Count(); ++k) {
      EXPECT_EQ(form->CLBCars->Checked(k), state->cars.AddonCars[k + 1].Selected) << k;
      EXPECT_EQ(form->CLBCars->Item(k).substr(0, state->cars.AddonCars[k + 1].FolderName.size()),
                state->cars.AddonCars[k + 1].FolderName);
      if (form->CLBCars->Checked(k)) names.push_back(state->cars.AddonCars[k + 1].FolderName);
    }
    return names;
  }
  int IndexOf(const std::string& folder) const {
    for (int i = 1; i <= state->cars.AddonCarCount; ++i) {
      if (state->cars.AddonCars[i].FolderName == folder) return i - 1;
    }
    return -1;
  }
  // A zip of one car, Big, with 6 MB of noise that does not compress: an install long
  // enough for the window to handle events during it. noise gets those bytes.
  std::string WriteBig(std::string* noise) {
    noise->assign(6 << 20, '\0');
    std::mt19937 random(7);
    for (char& c : *noise) c = static_cast<char>(random());
    const std::string big = (root / "Big.zip").string();
    WriteArchive(big, "zip", {File("Big/EditCar.car", CarBytes(11)), File("Big/track.dat", *noise)});
    return big;
  }
  // A zip of two cars: one at the top (it takes the archive's name), one nested.
  std::string WritePack() {
    const std::string pack = (root / "Sprint Pack.zip").string();
    WriteArchive(pack, "zip",
                 {File("EditCar.car", CarBytes(7)), File("skin.dds", "sprint"),
                  File("Extra/Cars/Kestrel/EditCar.car", CarBytes(8)), File("Extra/Cars/Kestrel/body.dds", "kestrel")});
    return pack;
  }
  // The front end and ticks file "Apply changes" must give: the same archive installed in a
  // copy of the demo game, and the same cars applied by tarvik-ds.
  std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> Expected(const std::string& pack,
                                                                             const std::vector<std::string>& cars) {
    const fs::path other = root / "other";
    DiskFileSystem layer;
    demo::WriteDemoGame(layer, other.string(), 6);
    {
      CarInstaller installer(layer, other.string());
      InstallObserver quiet;
      installer.Install(pack, {}, quiet);
    }
    std::ostringstream out, err;
    EXPECT_EQ(cli::ApplyGame(layer, cli::ApplyRequest{other.string(), true, cars}, out, err), 0) << err.str();
    return {ReadBytes(other / "FrontEnd2/FrontEnd.ds"), ReadBytes(other / "TarvikMan.ini")};
  }

  TForm1* form = nullptr;
  std::vector<std::uint8_t> frontEnd;
};

TEST_F(AddCarsTest, TheButtonLiesInThePanelsEmptyPartAboveSelectAllAndTheOtherControlsKeepTheirPlaces) {
  Start();
  EXPECT_EQ(form->AddCars->Caption(), "Add cars\u2026");
  EXPECT_EQ(form->AddCars->Parent(), form->Panel1);
  struct Box {
    const char* name;
    int left, top, width, height;
  };
  for (const Box& b : {Box{"CLBCars", 7, 18, 300, 399}, Box{"Label3", 15, 4, 24, 13}, Box{"SaveChanges", 315, 296, 217, 41},
                       Box{"BitBtn2", 315, 336, 217, 41}, Box{"BitBtn1", 315, 376, 217, 41},
                       Box{"SAll", 316, 256, 108, 25}, Box{"SNone", 423, 256, 108, 25}}) {
    const ui::Control* c = nullptr;
    for (const ui::Control* child : form->Panel1->Children()) {
      if (child->Name() == b.name) c = child;
    }
    ASSERT_NE(c, nullptr) << b.name;
    // The label takes the width of its text.
    const bool label = c == form->Label3;
    EXPECT_EQ((std::vector<int>{c->Left(), c->Top(), label ? 0 : c->Width(), c->Height()}),
              (std::vector<int>{b.left, b.top, label ? 0 : b.width, b.height}))
        << b.name;
  }
  // The new controls overlap none of the others and stay inside the panel's edges.
  const std::initializer_list<const ui::Control*> addedControls{form->AddCars, form->LInstall, form->LNeverRegistered};
  for (const ui::Control* added : addedControls) {
    EXPECT_GE(added->Left(), 2);
    EXPECT_LE(added->Left() + added->Width(), form->Panel1->Width() - 2);
    for (const ui::Control* other : form->Panel1->Children()) {
      if (other == added) continue;
      const bool apart = added->Left() + added->Width() <= other->Left() || other->Left() + other->Width() <= added->Left() ||
                         added->Top() + added->Height() <= other->Top() || other->Top() + other->Height() <= added->Top();
      EXPECT_TRUE(apart) << added->Name() << " overlaps " << other->Name();
    }
  }
}

// The real pointer on "Add cars…": the chooser offers archives from the game folder, and the
// cars picked appear ticked beside the ticks the player set and did not save. Nothing is
// written until "Apply changes", which then gives what tarvik-ds gives for the same cars.
TEST_F(AddCarsTest, CarsAddedThroughTheChooserComeTickedAndTheUnsavedTicksStay) {
  Start();
  const std::string pack = WritePack();
  chooser->fileAnswers = {{pack}};
  // A tick the player set and did not save, and one unset that TarvikMan.ini never had.
  const std::string kept = Folders()[2];
  form->CLBCars->SetChecked(2, true);
  form->CLBCarsClick(nullptr);
  form->Show();
  ASSERT_TRUE(ui::guitest::ClickInForm(*form, 2 + form->AddCars->Left() + 40, 16 + form->AddCars->Top() + 10));

  ASSERT_EQ(chooser->filesShown.size(), 1u);
  EXPECT_EQ(chooser->filesShown[0].title, "Add cars");
  EXPECT_EQ(chooser->filesShown[0].startFolder, dir.string());
  EXPECT_EQ(chooser->filesShown[0].filterName, "Car archives");
  for (const char* pattern : {"*.zip", "*.7z", "*.rar", "*.tar", "*.tar.gz", "*.tgz", "*.tar.xz", "*.txz", "*.tar.bz2",
                              "*.tbz2", "*.tbz"}) {
    EXPECT_NE(std::find(chooser->filesShown[0].patterns.begin(), chooser->filesShown[0].patterns.end(), pattern),
              chooser->filesShown[0].patterns.end())
        << pattern;
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
  ASSERT_EQ(form->CLBCars->Count(), 8);
  ASSERT_GE(IndexOf("Sprint Pack"), 0);
  ASSERT_GE(IndexOf("Kestrel"), 0);
  std::vector<std::string> ticked = Ticked();
  std::sort(ticked.begin(), ticked.end());
  std::vector<std::string> want = {kept, "Kestrel", "Sprint Pack"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(ticked, want);
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos/Kestrel/body.dds").string()), "kestrel");
  EXPECT_EQ(form->LInstall->Caption(), "") << "the progress is gone once the install is done";
  // Nothing saved yet.
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));

  ASSERT_TRUE(ui::guitest::ClickInForm(*form, 2 + 315 + 100, 16 + 296 + 20));  // Apply changes
  EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
  const auto [wantFrontEnd, wantTicks] = Expected(pack, Ticked());
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), wantFrontEnd);
  EXPECT_EQ(ReadBytes(dir / "TarvikMan.ini"), wantTicks);
}

// A real drop: an archive dragged from outside onto the list by the X drag-and-drop protocol,
// its name with a space and a letter outside ASCII, as file managers escape them in URIs.
TEST_F(AddCarsTest, AnArchiveDroppedOntoTheListFromOutsideIsInstalledAndItsCarsComeTicked) {
  Start();
  const std::string pack = (root / "Sprint K\xC3\xA4" "fer.tar.gz").string();
  WriteArchive(pack, "tar.gz", {File("Wren/EditCar.car", CarBytes(9)), File("Nested/Hawk/editcar.CAR", CarBytes(10))});
  const std::string kept = Folders()[3];
  form->CLBCars->SetChecked(3, true);
  form->CLBCarsClick(nullptr);
  form->Show();
  ui::Application::WaitUntil([&] { return form->IsOnScreen(); }, 3);
  ASSERT_TRUE(DragFilesOnto(*form, 2 + 7 + 100, 16 + 18 + 50, {pack}));
  ui::Application::WaitUntil([&] { return form->CLBCars->Count() != 6 || !messages->shown.empty(); }, 10);
  EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
  ASSERT_EQ(form->CLBCars->Count(), 8);
  std::vector<std::string> ticked = Ticked();
  std::sort(ticked.begin(), ticked.end());
  std::vector<std::string> want = {kept, "Hawk", "Wren"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(ticked, want);
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos/Hawk/editcar.CAR").string()), CarBytes(10));
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
}

// Outside the list the window takes no files: the drag is refused and nothing is installed.
TEST_F(AddCarsTest, FilesDraggedOntoTheButtonsAreRefused) {
  Start();
  const std::string pack = WritePack();
  form->Show();
  ui::Application::WaitUntil([&] { return form->IsOnScreen(); }, 3);
  EXPECT_FALSE(DragFilesOnto(*form, 2 + 315 + 100, 16 + 296 + 20, {pack}));
  EXPECT_EQ(form->CLBCars->Count(), 6);
  EXPECT_FALSE(fs::exists(dir / "Autos/Kestrel"));
}

// While a long install runs the window handles its events: the panel shows how far it is, the
// buttons look disabled and a button pressed meanwhile does nothing, and closing the window
// asks whether to stop the install: No goes on with it, and the window stays.
TEST_F(AddCarsTest, ALongInstallShowsItsProgressAndTheButtonsWaitAndAClosedWindowAsksFirst) {
  Start();
  form->Show();
  std::string noise;
  const std::string big = WriteBig(&noise);
  std::vector<std::string> captions;
  bool pressed = false;
  // The dark, smoothed pixels of the caption "Apply changes" as the display has it: a
  // disabled caption is drawn in grey and has none. (The picture's black is not counted.)
  auto darkCaption = [&] {
    int dark = 0;
    for (std::uint32_t c : ui::guitest::Grab(*form, 2 + 315 + 6, 16 + 296 + 6, 217 - 12, 41 - 12).rgb) {
      const std::uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (c != 0 && std::max({r, g, b}) < 0x58 && std::max({r, g, b}) - std::min({r, g, b}) < 8) ++dark;
    }
    return dark;
  };
  ASSERT_GT(darkCaption(), 20);
  bool greyedWhileWaiting = false;
  std::function<void()> sample = [&] {
    if (!form->Installing()) return;
    captions.push_back(form->LInstall->Caption());
    // From the second round on the display has what the first asked for.
    if (pressed && !greyedWhileWaiting) greyedWhileWaiting = darkCaption() == 0;
    if (!pressed) {
      for (ui::Button* b : {form->SaveChanges, form->BitBtn2, form->BitBtn1, form->SAll, form->SNone, form->AddCars}) {
        EXPECT_FALSE(b->Enabled()) << b->Name() << " looks as if it could be pressed during the install";
      }
      pressed = true;
      form->SAll->Click();
      form->SaveChanges->Click();
      form->Close();  // answered No
      EXPECT_FALSE(form->Closed()) << "closed in the middle of the install";
    }
    ui::Application::After(0.001, sample);  // from the next round of events
  };
  ui::Application::After(0, sample);
  form->CLBCars->DropFiles({big});
  // The sampler's last round runs while what it looks at is still there.
  ui::Application::WaitUntil([] { return false; }, 0.1);

  ASSERT_TRUE(pressed) << "no event was handled during the install";
  const bool bytesShown = std::any_of(captions.begin(), captions.end(), [](const std::string& c) {
    return c.rfind("Adding cars from Big.zip: 1 car, ", 0) == 0 && c.find(" MB read (") != std::string::npos;
  });
  EXPECT_TRUE(bytesShown) << ::testing::PrintToString(captions);
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos/Big/track.dat").string()), noise);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].question);
  EXPECT_EQ(messages->shown[0].text, kStopInstallQuestion);
  EXPECT_FALSE(form->Closed()) << "the player said No to stopping";
  EXPECT_TRUE(greyedWhileWaiting) << "\"Apply changes\" did not look disabled during the install";
  for (ui::Button* b : {form->SaveChanges, form->BitBtn2, form->BitBtn1, form->SAll, form->SNone, form->AddCars}) {
    EXPECT_TRUE(b->Enabled()) << b->Name();
  }
  EXPECT_EQ(Ticked(), std::vector<std::string>{"Big"}) << "Select all was pressed during the install";
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini"));
}

// Yes to the question: the install stops where it is, nothing of the archive stays (no car,
// no work folder), the archives still waiting are not installed, and the window closes.
TEST_F(AddCarsTest, StoppingAnInstallOnCloseLeavesNothingOfItAndCloses) {
  Start();
  form->Show();
  std::string noise;
  const std::string big = WriteBig(&noise);
  const std::string next = WritePack();
  const auto before = TreeOf(dir.string());
  messages->answers = {true};
  bool closed = false;
  std::function<void()> close = [&] {
    if (!form->Installing()) return ui::Application::After(0.001, close);
    form->Close();
    closed = true;
  };
  ui::Application::After(0, close);
  form->CLBCars->DropFiles({big, next});
  ASSERT_TRUE(closed) << "no event was handled during the install";
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, kStopInstallQuestion);
  EXPECT_TRUE(form->Closed());
  ExpectSameGame(TreeOf(dir.string()), before);
  for (const auto& e : fs::directory_iterator(dir / "Autos")) {
    EXPECT_FALSE(IsWorkFolderName(e.path().filename().string())) << e.path();
  }
}

// "Add cars…" opens in the game folder the first time, then where the player picked archives
// last, in this run and the next, kept beside the last game folder; a folder since removed
// is passed over. A cancel remembers nothing.
TEST_F(AddCarsTest, TheChooserOpensWhereArchivesWerePickedLast) {
  const fs::path config = root / "config";
  state->configFolder = config.string();
  Start();
  const fs::path downloads = root / "Downloads";
  fs::create_directories(downloads);
  const std::string pack = (downloads / "Sprint Pack.zip").string();
  fs::rename(WritePack(), pack);
  chooser->fileAnswers = {{}, {pack}, {}};
  form->AddCars->Click();
  form->AddCars->Click();
  form->AddCars->Click();
  ASSERT_EQ(chooser->filesShown.size(), 3u);
  EXPECT_EQ(chooser->filesShown[0].startFolder, dir.string());
  EXPECT_EQ(chooser->filesShown[1].startFolder, dir.string()) << "a cancel remembers nothing";
  EXPECT_EQ(chooser->filesShown[2].startFolder, downloads.string());
  EXPECT_EQ(tarvik::testing::ReadFileText((config / "TarvikMan" / "LastArchiveFolder.txt").string()),
            downloads.string() + "\n");
  EXPECT_GE(IndexOf("Sprint Pack"), 0);

  // The next run.
  MakeState();
  state->configFolder = config.string();
  Start();
  chooser->fileAnswers = {{}, {}};
  form->AddCars->Click();
  EXPECT_EQ(chooser->filesShown.at(0).startFolder, downloads.string());
  fs::remove_all(downloads);
  form->AddCars->Click();
  EXPECT_EQ(chooser->filesShown.at(1).startFolder, dir.string()) << "the folder is gone";
}

// An archive or a folder of cars named on the command line (dropped on the program's icon,
// "Open with"): the game folder is found as without it, and the window opens with its cars
// installed and ticked, nothing saved. A game folder, or a folder without cars, stays the
// folder to work on.
TEST_F(AddCarsTest, AnArchiveOrAFolderOfCarsGivenAsTheArgumentIsInstalledWhenTheWindowOpens) {
  const fs::path downloads = root / "Downloads";
  fs::create_directories(downloads / "Unpacked/Falcon");
  const std::string pack = (downloads / "Sprint Pack.zip").string();
  fs::rename(WritePack(), pack);
  tarvik::testing::WriteFileText((downloads / "Unpacked/Falcon/EditCar.car").string(), CarBytes(9));
  fs::create_directories(downloads / "Empty");

  struct Case {
    const char* what;
    std::string argument;
    std::vector<std::string> newCars;  // "": the argument stays the game folder
  };
  const Case cases[] = {
      {"an archive", pack, {"Kestrel", "Sprint Pack"}},
      {"an archive named from the current folder", "../Downloads/Sprint Pack.zip", {"Kestrel", "Sprint Pack"}},
      {"a folder of cars", (downloads / "Unpacked").string(), {"Falcon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteDemo(6);
    MakeState();
    state->startFolder = c.argument;
    TakeCarsArgument(*state);
    EXPECT_EQ(state->startFolder, "");
    ASSERT_EQ(state->carsToInstall.size(), 1u);
    EXPECT_TRUE(fs::path(state->carsToInstall[0]).is_absolute()) << state->carsToInstall[0];
    Start();
    form->Show();
    ui::Application::WaitUntil([&] { return form->CLBCars->Count() == 6 + static_cast<int>(c.newCars.size()); }, 20);
    ui::Application::WaitUntil([&] { return !form->Installing(); }, 20);
    std::vector<std::string> ticked = Ticked();
    std::sort(ticked.begin(), ticked.end());
    EXPECT_EQ(ticked, c.newCars);
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
    EXPECT_FALSE(fs::exists(dir / "TarvikMan.ini")) << "nothing is saved unasked";
  }
  EXPECT_TRUE(fs::exists(downloads / "Unpacked/Falcon/EditCar.car")) << "the folder given is copied, not moved";

  // What stays a game folder to work on.
  for (const fs::path& folder : {dir, downloads / "Empty"}) {
    MakeState();
    state->startFolder = folder.string();
    TakeCarsArgument(*state);
    EXPECT_EQ(state->startFolder, folder.string());
    EXPECT_TRUE(state->carsToInstall.empty());
  }
}

TEST_F(AddCarsTest, ACancelledChooserChangesNothing) {
  Start();
  chooser->fileAnswers = {{}};
  const auto before = TreeOf(dir.string());
  form->AddCars->Click();
  EXPECT_EQ(chooser->filesShown.size(), 1u);
  EXPECT_EQ(form->CLBCars->Count(), 6);
  EXPECT_TRUE(messages->shown.empty());
  ExpectSameGame(TreeOf(dir.string()), before);
}

// Each refused archive is its own box naming the archive, the entry and the cause; the
// archives beside it still go in, and the game folder holds nothing of the refused one.
TEST_F(AddCarsTest, ARefusedArchiveIsABoxNamingArchiveEntryAndCauseAndTheOthersStillGoIn) {
  Start();
  const std::string bad = (root / "bad.zip").string();
  WriteArchive(bad, "zip", {File("Wren/EditCar.car", CarBytes(9)), File("../../evil.txt", "x")});
  const std::string damaged = (root / "damaged.tar.xz").string();
  WriteArchive(damaged, "tar.xz", {File("Hawk/EditCar.car", "not a car file")});
  const std::string good = WritePack();
  const std::string first = Folders()[0];
  form->CLBCars->SetChecked(0, true);
  form->CLBCarsClick(nullptr);
  form->CLBCars->DropFiles({bad, damaged, good});

  ASSERT_EQ(messages->shown.size(), 2u);
  for (const auto& [shown, archive, entry] : {std::tuple{messages->shown[0], bad, std::string("../../evil.txt")},
                                              std::tuple{messages->shown[1], damaged, std::string("Hawk/EditCar.car")}}) {
    EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(shown.owner, form);
    EXPECT_EQ(shown.text.rfind("Can't add the cars of \"" + archive + "\", entry \"" + entry + "\": ", 0), 0u) << shown.text;
    EXPECT_NE(shown.text.find("\n\nNothing of it was installed."), std::string::npos) << shown.text;
  }
  EXPECT_FALSE(fs::exists(dir / "Autos/Wren"));
  EXPECT_FALSE(fs::exists(dir / "Autos/Hawk"));
  EXPECT_FALSE(fs::exists(root / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  std::vector<std::string> ticked = Ticked();
  std::sort(ticked.begin(), ticked.end());
  std::vector<std::string> want = {first, "Kestrel", "Sprint Pack"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(ticked, want);
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
}

// A car whose name is taken asks; No leaves the old car, and the list keeps its cars and
// ticks as they are.
TEST_F(AddCarsTest, ANameAlreadyInAutosAsksAndNoLeavesTheGameAndTheListAsTheyWere) {
  Start();
  const std::string taken = Folders()[1];
  const std::string pack = (root / "again.zip").string();
  WriteArchive(pack, "zip", {File(taken + "/EditCar.car", CarBytes(3))});
  const auto before = TreeOf(dir.string());
  form->CLBCars->SetChecked(4, true);
  form->CLBCarsClick(nullptr);
  form->CLBCars->DropFiles({pack});
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].question);
  EXPECT_EQ(messages->shown[0].owner, form);
  EXPECT_EQ(messages->shown[0].title, "Tarvik Manager");
  EXPECT_EQ(messages->shown[0].text,
            "A car named \"" + taken + "\" is already in Autos. Replace it? The old folder goes to the trash.");
  ExpectSameGame(TreeOf(dir.string()), before);
  EXPECT_EQ(form->CLBCars->Count(), 6);
  EXPECT_EQ(Ticked(), std::vector<std::string>{Folders()[4]});
  EXPECT_TRUE(form->CLBCars->ItemMarked(4));
}

// Removing and replacing cars from the window, as tarvik-ds remove and install --replace do.
// Each game starts with cars ticked and applied, and with ticks the player set and did not
// save; the desktop's trash is this test program's own.
class RemoveCarsTest : public AddCarsTest {
 protected:
  void SetUp() override {
    AddCarsTest::SetUp();
    for (int i = 1; i <= 6; ++i) n[i] = demo::DemoCarName(i);
    fs::remove_all(TrashHome() + "/Trash");
  }
  void TearDown() override {
    fs::remove_all(TrashHome() + "/Trash");
    AddCarsTest::TearDown();
  }
  // "Apply changes" with these cars ticked, as tarvik-ds apply does it.
  static void ApplyTicks(const fs::path& game, const std::vector<std::string>& cars) {
    DiskFileSystem layer;
    std::ostringstream out, err;
    ASSERT_EQ(cli::ApplyGame(layer, cli::ApplyRequest{game.string(), true, cars}, out, err), 0) << err.str();
  }
  // A twin of the game: the demo game with these cars applied, then changed by change.
  std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> Twin(
      const std::vector<std::string>& ticks, const std::function<void(DiskFileSystem&, const std::string&)>& change) {
    const fs::path twin = root / "twin";
    fs::remove_all(twin);
    DiskFileSystem layer;
    demo::WriteDemoGame(layer, twin.string(), 6);
    ApplyTicks(twin, ticks);
    change(layer, twin.string());
    return {ReadBytes(twin / "FrontEnd2/FrontEnd.ds"), ReadBytes(twin / "TarvikMan.ini")};
  }
  // The player's own ticks, not saved: one applied car unticked, one other ticked.
  void SetUnsavedTicks(const std::string& untick, const std::string& tick) {
    form->CLBCars->SetChecked(IndexOf(untick), false);
    form->CLBCars->SetChecked(IndexOf(tick), true);
    form->CLBCarsClick(nullptr);
  }
  // Each car's tick and pending mark, in the list's order: "name", "name ticked", "name
  // ticked*", ...
  std::vector<std::string> Shown() const {
    std::vector<std::string> items;
    for (int k = 0; k < form->CLBCars->Count(); ++k) {
      items.push_back(state->cars.AddonCars[k + 1].FolderName + (form->CLBCars->Checked(k) ? " ticked" : "") +
                      (form->CLBCars->ItemMarked(k) ? "*" : ""));
    }
    std::sort(items.begin(), items.end());
    return items;
  }
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(ui::Application::WaitUntil([&] { return form->IsOnScreen(); }, 3));
  }
  // The middle of an item's text in the form's client area (the list lies at 7, 18 of the
  // panel, which lies at 2, 16).
  int ItemX() const { return 2 + 7 + 120; }
  int ItemY(int index) const { return 16 + 18 + ui::CheckListBox::kEdge + 13 * index + 6; }
  std::string Trashed(const std::string& name) const { return TrashHome() + "/Trash/files/" + name; }

  std::string n[7];
};

// The real Delete key on a car the player had made current with the pointer: the question,
// then the folder in the trash, the front end and TarvikMan.ini as tarvik-ds remove leaves
// them, and the player's unsaved ticks of other cars still unsaved and marked.
TEST_F(RemoveCarsTest, TheDeleteKeyTrashesTheCarAndSavesAsTarvikDsRemoveKeepingTheOtherUnsavedTicks) {
  ApplyTicks(dir, {n[1], n[2], n[3]});
  const std::string carFile = tarvik::testing::ReadFileText((dir / "Autos" / n[2] / "EditCar.car").string());
  Start();
  SetUnsavedTicks(n[1], n[5]);
  ShowForm();
  const int index = IndexOf(n[2]);
  ASSERT_TRUE(ui::guitest::ClickInForm(*form, ItemX(), ItemY(index)));
  ASSERT_EQ(form->CLBCars->ItemIndex(), index);
  messages->answers = {true};
  ASSERT_TRUE(ui::guitest::KeyInForm(*form, "Delete"));

  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].question);
  EXPECT_EQ(messages->shown[0].owner, form);
  EXPECT_EQ(messages->shown[0].text, "Move the car folder \"" + n[2] + "\" to the trash?");
  EXPECT_FALSE(fs::exists(dir / "Autos" / n[2]));
  EXPECT_EQ(tarvik::testing::ReadFileText(Trashed(n[2]) + "/EditCar.car"), carFile);
  const auto [frontEnd, ticks] = Twin({n[1], n[2], n[3]}, [&](DiskFileSystem& layer, const std::string& twin) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::RemoveGameCars(layer, twin, {n[2]}, false, out, err), 0) << err.str();
  });
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_EQ(ReadBytes(dir / "TarvikMan.ini"), ticks);
  EXPECT_EQ(Shown(), (std::vector<std::string>{n[1] + "*", n[3] + " ticked", n[4], n[5] + " ticked*", n[6]}));
  EXPECT_EQ(form->CLBCars->ItemIndex(), std::min(index, 4)) << "the next car is current, for the next Delete";

  // This window's own save came after the remove: "Apply changes" asks nothing.
  form->SaveChanges->Click();
  EXPECT_EQ(messages->shown.size(), 1u) << messages->shown.back().text;
  const auto [appliedFrontEnd, appliedTicks] = Twin({n[3], n[5]}, [&](DiskFileSystem& layer, const std::string& twin) {
    CarInstaller(layer, twin).Remove({n[2]});
    ApplyTicks(twin, {n[3], n[5]});
  });
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), appliedFrontEnd);
  EXPECT_EQ(ReadBytes(dir / "TarvikMan.ini"), appliedTicks);
}

// No leaves every file byte for byte, and the list, its ticks and marks as they were.
TEST_F(RemoveCarsTest, NoToTheQuestionChangesNothing) {
  ApplyTicks(dir, {n[1], n[2]});
  Start();
  SetUnsavedTicks(n[1], n[5]);
  const auto before = TreeOf(dir.string());
  const std::vector<std::string> shown = Shown();
  form->CLBCars->SetItemIndex(IndexOf(n[2]));
  form->CLBCars->PressKey(ui::CheckListBox::kKeyDelete);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, "Move the car folder \"" + n[2] + "\" to the trash?");
  ExpectSameGame(TreeOf(dir.string()), before);
  EXPECT_EQ(Shown(), shown);
  EXPECT_FALSE(fs::exists(TrashHome() + "/Trash/files"));
}

// The list's context menu, opened with the real pointer's right button on a damaged car (how
// a player gets rid of a broken download): "Move to trash…" chosen with the keys removes it,
// and TarvikMan.ini's kept tick of it goes with it. The menu key and Shift+F10 open the menu
// at the current car.
TEST_F(RemoveCarsTest, TheContextMenuRemovesADamagedCarAndOpensFromTheKeyboardToo) {
  tarvik::testing::WriteFileText((dir / "Autos" / n[4] / "EditCar.car").string(), "NDHD");  // cut short
  tarvik::testing::WriteFileText((dir / "TarvikMan.ini").string(),
                                 "Tarvik Manager INI file\r\n\r\nCars:\r\n" + n[1] + "\r\n" + n[4] + "\r\n");
  Start();
  EXPECT_EQ(form->CarsMenu.Items().size(), 1u);
  EXPECT_EQ(form->CarsMenu.Items()[0].caption, "Move to trash\u2026");
  ShowForm();
  ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 3);  // the start-up's Warning box
  ASSERT_EQ(messages->shown.size(), 1u);
  const std::string id = std::to_string(form->NativeWindowId());

  // From the keyboard, each answered No: the question names the current car.
  const int first = IndexOf(n[1]);
  ASSERT_TRUE(ui::guitest::ClickInForm(*form, ItemX(), ItemY(first)));
  for (const char* key : {"Menu", "shift+F10"}) {
    ASSERT_TRUE(ui::guitest::Xdotool(
        {"windowfocus", id, "sleep", "0.1", "key", key, "sleep", "0.5", "key", "Down", "sleep", "0.1", "key", "Return"}))
        << key;
    ASSERT_EQ(messages->shown.size(), 2u) << key;
    EXPECT_EQ(messages->shown.back().text, "Move the car folder \"" + n[1] + "\" to the trash?") << key;
    messages->shown.pop_back();
  }
  EXPECT_TRUE(fs::exists(dir / "Autos" / n[1]));

  // A right click on the damaged car makes it current and opens the menu at the pointer.
  const int damaged = IndexOf(n[4]);
  messages->answers = {true};
  messages->asked = 0;
  ASSERT_TRUE(ui::guitest::Xdotool({"mousemove", "--window", id, std::to_string(ItemX()), std::to_string(ItemY(damaged)),
                                    "sleep", "0.1", "click", "3", "sleep", "0.5", "key", "Down", "sleep", "0.1", "key",
                                    "Return"}));
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].text, "Move the car folder \"" + n[4] + "\" to the trash?");
  EXPECT_EQ(tarvik::testing::ReadFileText(Trashed(n[4]) + "/EditCar.car"), "NDHD");
  EXPECT_FALSE(fs::exists(dir / "Autos" / n[4]));
  const std::string ini = tarvik::testing::ReadFileText((dir / "TarvikMan.ini").string());
  EXPECT_EQ(ini.find(n[4]), std::string::npos) << ini;
  EXPECT_NE(ini.find(n[1] + "\r\n"), std::string::npos) << ini;
  EXPECT_EQ(form->CLBCars->Count(), 5);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(form->CLBCars->ItemEnabled(k)) << k;
}

// Where the desktop's trash refuses the folder, it goes into the game folder's "TarvikMan
// removed", and a box says where; where that fails too, an error box names the car and both
// causes, and nothing changed.
TEST_F(RemoveCarsTest, ATrashThatRefusesKeepsTheFolderInTheGameFolderAndAFailureChangesNothing) {
  ApplyTicks(dir, {n[2], n[3]});
  FaultInjectingFileSystem faulty(*fs);
  state = std::make_unique<AppState>(AppServices{faulty, *messages, *shell, *metrics, *chooser});
  statePtr = state.get();
  Start();
  SetUnsavedTicks(n[2], n[6]);
  faulty.FailOn(FileOp::Trash, EIO);
  faulty.FailOn(FileOp::Rename, EACCES);
  const auto before = TreeOf(dir.string());
  const std::vector<std::string> shown = Shown();
  messages->answers = {true, true};
  form->CLBCars->SetItemIndex(IndexOf(n[3]));
  form->CLBCars->PressKey(ui::CheckListBox::kKeyDelete);
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].title, "Error");
  EXPECT_EQ(messages->shown[1].text.rfind("Can't remove the car \"" + n[3] + "\": ", 0), 0u) << messages->shown[1].text;
  EXPECT_NE(messages->shown[1].text.find("the desktop's trash refused it ("), std::string::npos) << messages->shown[1].text;
  EXPECT_NE(messages->shown[1].text.find("\"TarvikMan removed\" failed too"), std::string::npos) << messages->shown[1].text;
  ExpectSameGame(TreeOf(dir.string()), before);
  EXPECT_EQ(Shown(), shown);

  faulty.Clear();
  faulty.FailOn(FileOp::Trash, EIO);
  form->CLBCars->PressKey(ui::CheckListBox::kKeyDelete);
  ASSERT_EQ(messages->shown.size(), 4u);
  EXPECT_EQ(messages->shown[3].text.rfind("The desktop's trash refused the car folder \"" + n[3] + "\" (", 0), 0u)
      << messages->shown[3].text;
  EXPECT_NE(messages->shown[3].text.find("), so it was moved into \"" + tarvik::testing::Shown("TarvikMan removed\\" + n[3]) +
                                         "\" in the game folder, where you can take it back."),
            std::string::npos)
      << messages->shown[3].text;
  EXPECT_TRUE(fs::exists(dir / "TarvikMan removed" / n[3] / "EditCar.car"));
  const auto [frontEnd, ticks] = Twin({n[2], n[3]}, [&](DiskFileSystem& layer, const std::string& twin) {
    CarInstaller(layer, twin).Remove({n[3]});
  });
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_EQ(ReadBytes(dir / "TarvikMan.ini"), ticks);
  EXPECT_EQ(Shown(), (std::vector<std::string>{n[1], n[2] + "*", n[4], n[5], n[6] + " ticked*"}));
}

// An archive with two taken names and a new car: Yes replaces the first (ticked and applied,
// so the front end is saved for the new car at once, as install --replace does), No leaves
// the second as it was, and the new car goes in either way. The player's unsaved tick stays.
TEST_F(RemoveCarsTest, ReplaceAsksPerTakenCarYesReplacesNoSkipsAndTheOtherCarsGoIn) {
  ApplyTicks(dir, {n[2], n[5]});
  const std::string oldSecond = tarvik::testing::ReadFileText((dir / "Autos" / n[2] / "EditCar.car").string());
  const std::string oldThird = tarvik::testing::ReadFileText((dir / "Autos" / n[3] / "EditCar.car").string());
  const std::vector<std::uint8_t> applied = ReadBytes(dir / "FrontEnd2/FrontEnd.ds");
  Start();
  form->CLBCars->SetChecked(IndexOf(n[6]), true);
  form->CLBCarsClick(nullptr);
  const std::string pack = (root / "Update.zip").string();
  WriteArchive(pack, "zip", {File(n[2] + "/EditCar.car", CarBytes(20)), File(n[2] + "/new.dds", "new"),
                             File(n[3] + "/EditCar.car", CarBytes(21)), File("Wren/EditCar.car", CarBytes(9))});
  messages->answers = {true, false};
  form->CLBCars->DropFiles({pack});

  ASSERT_EQ(messages->shown.size(), 2u) << messages->shown.back().text;
  for (int i : {0, 1}) {
    EXPECT_TRUE(messages->shown[i].question);
    EXPECT_EQ(messages->shown[i].text, "A car named \"" + n[2 + i] +
                                           "\" is already in Autos. Replace it? The old folder goes to the trash.");
  }
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos" / n[2] / "EditCar.car").string()), CarBytes(20));
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos" / n[2] / "new.dds").string()), "new");
  EXPECT_EQ(tarvik::testing::ReadFileText(Trashed(n[2]) + "/EditCar.car"), oldSecond);
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos" / n[3] / "EditCar.car").string()), oldThird);
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos/Wren/EditCar.car").string()), CarBytes(9));
  // The twin: the same cars put in by install --replace, and its save for the ticked one.
  const std::string taken = (root / "Taken.zip").string();
  WriteArchive(taken, "zip", {File(n[2] + "/EditCar.car", CarBytes(20)), File(n[2] + "/new.dds", "new"),
                              File("Wren/EditCar.car", CarBytes(9))});
  const auto [frontEnd, ticks] = Twin({n[2], n[5]}, [&](DiskFileSystem& layer, const std::string& twin) {
    CarInstaller installer(layer, twin);
    InstallObserver quiet;
    InstallOptions replace;
    replace.replace = true;
    installer.Install(taken, replace, quiet);
    EXPECT_EQ(installer.SaveIfTicked({n[2]}), std::vector<std::string>{n[2]});
  });
  EXPECT_NE(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), applied) << "the front end describes the new car";
  EXPECT_EQ(ReadBytes(dir / "FrontEnd2/FrontEnd.ds"), frontEnd);
  EXPECT_EQ(ReadBytes(dir / "TarvikMan.ini"), ticks);
  // The new and the replaced cars come ticked; the one applied before shows no mark.
  EXPECT_EQ(Shown(), (std::vector<std::string>{n[1], n[2] + " ticked", n[3], n[4], n[5] + " ticked", n[6] + " ticked*",
                                               "Wren ticked*"}));
}

// Cars one folder too deep are named once, in one box over the main window, with the fix;
// dropping the pack's folder onto the list moves them up, ticked.
TEST_F(AddCarsTest, CarsOneFolderTooDeepAreNamedOnceWithTheFixAndDroppingThePackMovesThemUp) {
  tarvik::testing::WriteFileText((dir / "Autos/Pack/Kestrel/EditCar.car").string(), CarBytes(8));
  tarvik::testing::WriteFileText((dir / "Autos/Pack/Nova/EditCar.car").string(), CarBytes(9));
  Start();
  EXPECT_EQ(form->CLBCars->Count(), 6);
  form->Show();
  ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 3);
  ui::Application::WaitUntil([] { return false; }, 0.2);
  ASSERT_EQ(messages->shown.size(), 1u);
  const std::string& text = messages->shown[0].text;
  EXPECT_EQ(messages->shown[0].title, "Warning");
  EXPECT_EQ(messages->shown[0].owner, form);
  EXPECT_NE(text.find("\"Autos/Pack\" holds no EditCar.car, but \"Autos/Pack/Kestrel\" does\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Autos/Pack\" holds no EditCar.car, but \"Autos/Pack/Nova\" does\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nMove each car's folder up into \"" + Shown("Autos\\") + "\", or drop the outer folder onto the car list, which "
                      "moves its cars up."),
            std::string::npos)
      << text;

  form->CLBCars->DropFiles({(dir / "Autos/Pack").string()});
  EXPECT_EQ(messages->shown.size(), 1u) << messages->shown.back().text;
  EXPECT_EQ(form->CLBCars->Count(), 8);
  std::vector<std::string> ticked = Ticked();
  std::sort(ticked.begin(), ticked.end());
  EXPECT_EQ(ticked, (std::vector<std::string>{"Kestrel", "Nova"}));
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos/Kestrel/EditCar.car").string()), CarBytes(8));
  EXPECT_FALSE(fs::exists(dir / "Autos/Pack/Kestrel"));
}

// A car folder removed by hand while its car was ticked: the next start names it in the
// start-up's one Warning box, beside the cars too deep, and keeps the other ticks.
TEST_F(AddCarsTest, ATickedCarWhoseFolderWasRemovedIsNamedAtTheNextStart) {
  const fs::path autos = dir / "Autos";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(autos)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  tarvik::testing::WriteFileText((dir / "TarvikMan.ini").string(),
                                 "Tarvik Manager INI file\r\n\r\nCars:\r\n" + names[0] + "\r\n" + names[1] + "\r\n");
  fs::remove_all(autos / names[1]);
  tarvik::testing::WriteFileText((autos / "Pack/Kestrel/EditCar.car").string(), CarBytes(8));
  Start();
  form->Show();
  ui::Application::WaitUntil([&] { return !messages->shown.empty(); }, 3);
  ui::Application::WaitUntil([] { return false; }, 0.2);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].title, "Warning");
  EXPECT_EQ(messages->shown[0].owner, form);
  const std::string& text = messages->shown[0].text;
  EXPECT_NE(text.find("\"" + Shown("Autos\\Pack") + "\" holds no EditCar.car, but \"" + Shown("Autos\\Pack\\Kestrel") + "\" does\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\n\"TarvikMan.ini\" ticks cars that are not in \"" + Shown("Autos\\") + "\":\n\n" + names[1] +
                      " (line 5: no car folder has that name)\n\nThe next \"Apply changes\" drops them from "
                      "\"TarvikMan.ini\"."),
            std::string::npos)
      << text;
  EXPECT_EQ(Ticked(), std::vector<std::string>{names[0]});
}

TEST_F(AddCarsTest, AGameWithNoCarTooDeepShowsNoBox) {
  Start();
  form->Show();
  ui::Application::WaitUntil([] { return false; }, 0.3);
  EXPECT_TRUE(messages->shown.empty());
}

// The work folder a killed install left (its cars half in it) goes once the window is up,
// under the save lock; a folder of the player's that only looks alike stays.
TEST_F(AddCarsTest, TheWorkFolderOfAKilledInstallGoesOnceTheWindowIsUp) {
  tarvik::testing::WriteFileText((dir / "Autos/.tarvik-work-k1lled/u/Kestrel/EditCar.car").string(), CarBytes(8));
  tarvik::testing::WriteFileText((dir / "Autos/.tarvik-work-mine/keep.txt").string(), "not the tool's");
  Start();
  EXPECT_EQ(form->CLBCars->Count(), 6);
  form->Show();
  ui::Application::WaitUntil([&] { return !fs::exists(dir / "Autos/.tarvik-work-k1lled"); }, 3);
  EXPECT_FALSE(fs::exists(dir / "Autos/.tarvik-work-k1lled"));
  EXPECT_EQ(tarvik::testing::ReadFileText((dir / "Autos/.tarvik-work-mine/keep.txt").string()), "not the tool's");
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(form->CLBCars->Count(), 6);
}

// "text/uri-list" as a drop delivers it.
TEST(FilesOfUriListTest, LocalFileUrisAndPlainPathsAreFilesAndTheRestIsLeftOut) {
  struct Case {
    const char* text;
    std::vector<std::string> files;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"file:///tmp/Sprint%20Pack.zip\r\nfile:///home/p/K%C3%A4fer.7z\r\n",
            {"/tmp/Sprint Pack.zip", "/home/p/K\xC3\xA4" "fer.7z"}},
           {"file://localhost/a/b.zip\nfile:/c.zip", {"/a/b.zip", "/c.zip"}},
           {"# a comment\r\n\r\nhttp://example.org/x.zip\r\nfile://otherhost/x.zip\r\n/plain/path.rar", {"/plain/path.rar"}},
           {"file:///100%25.zip\nfile:///bad%zz.zip\nfile:///cut%4", {"/100%.zip", "/bad%zz.zip", "/cut%4"}},
           {"relative/path.zip\nfile://", {}},
       }) {
    EXPECT_EQ(ui::FilesOfUriList(c.text), c.files) << c.text;
  }
}

}  // namespace
}  // namespace tarvik::app

#include "app/app_testing.h"

#include <unistd.h>

#include <fstream>

#include "app/splash_form.h"
#include "demo/demo_game.h"
#include "ui/gui_testing.h"

namespace tarvik::app::testing {

namespace fs = std::filesystem;

void RecordingMessages::Record(ui::Form* owner, const std::string& text, const std::string& title, bool icon) {
  ShownMessage m{owner, title, text, icon};
  if (*state_ && (*state_)->Form2) {
    m.splashShowing = (*state_)->Form2->Showing();
    m.splashOnTop = (*state_)->Form2->GetFormStyle() == ui::FormStyle::fsStayOnTop &&
                    (*state_)->Form2->IsStayOnTopOnScreen();
  }
  shown.push_back(m);
}

void AppFixture::SetUp() {
  ui::guitest::RequireDisplay();
  root = fs::temp_directory_path() /
         ("app_test_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root);
  dir = root / "Brennvale";
  fs::create_directories(dir);
  MakeState();
}

void AppFixture::TearDown() {
  state.reset();
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto& e : fs::recursive_directory_iterator(root, ec)) {
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root, ec);
}

void AppFixture::MakeState(int captionHeight) {
  state.reset();
  fs = std::make_unique<DiskFileSystem>();
  fs->SetCurrentDir(dir.string());
  messages = std::make_unique<RecordingMessages>(&statePtr);
  shell = std::make_unique<RecordingShell>();
  metrics = std::make_unique<FixedMetrics>(captionHeight);
  chooser = std::make_unique<ScriptedChooser>();
  state = std::make_unique<AppState>(AppServices{*fs, *messages, *shell, *metrics, *chooser});
  statePtr = state.get();
}

void AppFixture::WriteDemo(int cars) {
  DiskFileSystem layer;
  demo::WriteDemoGame(layer, dir.string(), cars);
}

std::vector<std::uint8_t> AppFixture::ReadBytes(const fs::path& p) const {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppFixture::WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) const {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> AppFixture::FilesUnder(const fs::path& p) const {
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(p)) out.push_back(fs::relative(e.path(), p).string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tarvik::app::testing

#include "app/app_testing.h"

#include "app/splash_form.h"
#include "demo/demo_game.h"
#include "support/files.h"
#include "ui/fltk/gui_testing.h"

namespace tarvik::app::testing {

namespace fs = std::filesystem;

void RecordingMessages::Record(ui::Form* owner, const std::string& text, const std::string& title, bool icon) {
  ShownMessage m{owner, title, text, icon};
  // Without a state or a Form2, both splash flags stay false.
  if (*state_ && (*state_)->Form2) {
    m.splashShowing = (*state_)->Form2->Showing();
    m.splashOnTop = (*state_)->Form2->GetFormStyle() == ui::FormStyle::fsStayOnTop &&
                    (*state_)->Form2->IsStayOnTopOnScreen();
  }
  // Ask and AskYesNoCancel mark shown.back() as a question right after this, so the entry must go
  // last.
  shown.push_back(m);
}

void AppFixture::SetUp() {
  ui::guitest::RequireDisplay();
  dir = root / "Brennvale";
  fs::create_directories(dir);
  MakeState();
}

void AppFixture::TearDown() {
  state.reset();
}

void AppFixture::MakeState(int captionHeight) {
  // The old state goes before the services it was built over are replaced.
  state.reset();
  fs = std::make_unique<DiskFileSystem>();
  fs->SetCurrentDir(dir.string());
  // The state does not exist yet, so the recorder gets the pointer's address and reads it at each
  // message.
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

std::vector<std::uint8_t> AppFixture::ReadBytes(const fs::path& p) const { return tarvik::testing::ReadFileBytes(p); }

void AppFixture::WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) const {
  fs::create_directories(p.parent_path());
  tarvik::testing::WriteFileBytes(p, bytes);
}

std::vector<std::string> AppFixture::FilesUnder(const fs::path& p) const {
  std::vector<std::string> out;
  // Subfolders are listed too: a/b.txt yields "a" and "a/b.txt".
  for (auto& e : fs::recursive_directory_iterator(p)) out.push_back(fs::relative(e.path(), p).string());
  // Directory iteration has no specified order; sorting lets tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tarvik::app::testing

#include "app/program.h"

#include <cctype>
#include <iostream>

#include "app/about_form.h"
#include "app/game_folder_choice.h"
#include "app/main_form.h"
#include "app/splash_form.h"
#include "app/texts.h"
#include "catalogue/car_reader.h"
#include "install/entry_names.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "registration/save_ds.h"
#include "startup/error_text.h"
#include "ui/application.h"
#include "util/errors.h"

namespace tarvik::app {

namespace {

// The file an error concerns, when it knows one, and where in it: "\nFile: FrontEnd2/FrontEnd.ds
// at offset 100 (...)".
std::string FileLine(const std::exception& e, const std::string& gameDir = {}) {
  if (IsNotAFileError(e)) return {};  // the message begins with the file
  const FileError* file = FileErrorOf(e);
  if (!file || file->Path().empty()) return {};
  std::string path = file->Path();
  if (!gameDir.empty() && path.size() > gameDir.size() + 1 && path.compare(0, gameDir.size(), gameDir) == 0) {
    const char after = path[gameDir.size()];
    const char last = gameDir.back();
    if (last == '\\' || last == '/') {
      path.erase(0, gameDir.size());  // a drive's root
    } else if (after == '\\' || after == '/') {
      path.erase(0, gameDir.size() + 1);
    }
  }
  return "\nFile: " + ShownPath(path) + PlaceText(e);
}

// The error's own words: "File access denied", or "\"FrontEnd2/FrontEnd.ds\" is a folder" for
// something other than a file in a file's place.
std::string BoxMessage(const std::exception& e) { return IsNotAFileError(e) ? ErrorText(e) : MessageWithHint(e); }

// Whether folder holds a car file, at most depth folders down: a folder of cars, as
// downloaded and unpacked.
bool HoldsCarFile(FileSystem& fs, const std::string& folder, int depth) {
  std::vector<DirEntry> entries;
  try {
    entries = fs.ListDirectory(folder);
  } catch (const std::exception&) {
    return false;
  }
  for (const DirEntry& e : entries) {
    if (e.name == "." || e.name == "..") continue;
    std::string path;
    if (!JoinChild(folder, e.name, &path)) continue;
    if (!e.isDirectory && FoldCase(e.name) == FoldCase(kCarFileName)) return true;
    if (e.isDirectory && depth > 0 && HoldsCarFile(fs, path, depth - 1)) return true;
  }
  return false;
}

bool IsAbsolutePath(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])));
}

}  // namespace

void TakeCarsArgument(AppState& state) {
  const std::string& named = state.startFolder;
  if (named.empty()) return;
  FileSystem& fs = state.fs;
  std::string gameFile;
  const bool cars = fs.FileExists(named) ||
                    (fs.DirectoryExists(named) && JoinChild(named, "FrontEnd2", &gameFile) &&
                     !EntryExists(fs, gameFile + "\\FrontEnd.ds") && HoldsCarFile(fs, named, 3));
  if (!cars) return;
  // The game folder is entered before the install: the path must not depend on the current one.
  std::string full = named;
  if (!IsAbsolutePath(named)) {
    full = fs.GetCurrentDir();
    if (full.back() != '\\' && full.back() != '/') full += '\\';
    full += named;
  }
  state.carsToInstall = {fs.NativePath(full)};
  state.startFolder.clear();
}

AppState::AppState(AppServices services)
    : fs(services.fs),
      messages(services.messages),
      shell(services.shell),
      metrics(services.metrics),
      folders(services.folders) {}

// The windows go first: they refer to the rest.
AppState::~AppState() {
  AboutForm.reset();
  Form2.reset();
  Form1.reset();
}

std::string ApplicationErrorText(const std::exception& e) {
  return "Exception " + ErrorKindName(e) + " in module " + kModuleName + ".\n" +
         ui::Application::ErrorBoxText(BoxMessage(e)) + FileLine(e);
}

std::string HandlerErrorText(const std::exception& e, const std::string& gameDir) {
  std::string text = ui::Application::ErrorBoxText(BoxMessage(e)) + FileLine(e, gameDir);
  // A failed "Apply changes": what became of the front end and the ticks.
  if (auto* save = dynamic_cast<const SaveError*>(&e)) text += "\n\n" + SaveOutcomeText(*save);
  return text;
}

void StartUp(AppState& state) {
  ui::Application::SetTitle(kApplicationTitle);
  // Errors that leave a handler: the standard error box, owned by the main window.
  ui::Application::SetExceptionHandler([&state](const std::exception& e) {
    state.messages.ShowError(state.Form1.get(), HandlerErrorText(e, state.GameDir), ui::Application::Title());
  });
  state.Form1 = std::make_unique<TForm1>(state);
  state.Form2 = std::make_unique<TForm2>(state);
  state.Form1->FormCreate(nullptr);
}

int ProgramEntry(AppState& state) {
  TakeCarsArgument(state);
  try {
    if (state.chooseFolder && state.startFolder.empty()) {
      std::optional<std::string> picked =
          ChooseGameFolder(state.fs, state.folders, state.messages, state.configFolder, std::cerr);
      if (!picked) return 0;  // the player cancelled: nothing was read or written
      state.startFolder = *picked;
    }
    StartUp(state);
  } catch (const std::exception& e) {
    // Nothing of the start-up catches it: the program ends without the main window.
    if (state.Form2) state.Form2->SetFormStyle(ui::FormStyle::fsNormal);
    state.messages.ShowError(nullptr, ApplicationErrorText(e), kApplicationErrorTitle);
    ui::Application::SetExceptionHandler(nullptr);
    return 1;
  }
  ui::Application::Run(*state.Form1);
  ui::Application::SetExceptionHandler(nullptr);
  return state.startupFailed ? 1 : 0;
}

}  // namespace tarvik::app

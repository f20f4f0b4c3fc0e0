#include "app/program.h"

#include <iostream>

#include "app/about_form.h"
#include "app/game_folder_choice.h"
#include "app/main_form.h"
#include "app/splash_form.h"
#include "app/texts.h"
#include "platform/file_system.h"
#include "registration/save_ds.h"
#include "startup/error_text.h"
#include "ui/application.h"
#include "util/errors.h"

namespace tarvik::app {

namespace {

// The file an error concerns, when it knows one, and where in it: "\nFile: FrontEnd2/FrontEnd.ds
// at offset 100 (...)".
std::string FileLine(const std::exception& e) {
  if (IsNotAFileError(e)) return {};  // the message begins with the file
  const FileError* file = FileErrorOf(e);
  if (!file || file->Path().empty()) return {};
  return "\nFile: " + ShownPath(file->Path()) + PlaceText(e);
}

// The error's own words: "File access denied", or "\"FrontEnd2/FrontEnd.ds\" is a folder" for
// something other than a file in a file's place.
std::string BoxMessage(const std::exception& e) { return IsNotAFileError(e) ? ErrorText(e) : MessageWithHint(e); }

}  // namespace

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

std::string HandlerErrorText(const std::exception& e) {
  std::string text = ui::Application::ErrorBoxText(BoxMessage(e)) + FileLine(e);
  // A failed "Apply changes": what became of the front end and the ticks.
  if (auto* save = dynamic_cast<const SaveError*>(&e)) text += "\n\n" + SaveOutcomeText(*save);
  return text;
}

void StartUp(AppState& state) {
  ui::Application::SetTitle(kApplicationTitle);
  // Errors that leave a handler: the standard error box, owned by the main window.
  ui::Application::SetExceptionHandler([&state](const std::exception& e) {
    state.messages.ShowError(state.Form1.get(), HandlerErrorText(e), ui::Application::Title());
  });
  state.Form1 = std::make_unique<TForm1>(state);
  state.Form2 = std::make_unique<TForm2>(state);
  state.Form1->FormCreate(nullptr);
}

int ProgramEntry(AppState& state) {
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

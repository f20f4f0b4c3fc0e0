#include "app/program.h"


#include "app/about_form.h"
#include "app/main_form.h"
#include "app/splash_form.h"
#include "app/texts.h"
#include "ui/application.h"
#include "util/errors.h"

namespace tarvik::app {

namespace {

// The file an error concerns, when it knows one.
std::string FileOf(const std::exception& e) {
  if (auto* io = dynamic_cast<const InOutError*>(&e)) return io->Path();
  if (auto* damaged = dynamic_cast<const DamagedFileError*>(&e)) return damaged->Path();
  return {};
}

}  // namespace

AppState::AppState(AppServices services)
    : fs(services.fs), messages(services.messages), shell(services.shell), metrics(services.metrics) {}

// The windows go first: they refer to the rest.
AppState::~AppState() {
  AboutForm.reset();
  Form2.reset();
  Form1.reset();
}

std::string ApplicationErrorText(const std::exception& e) {
  std::string text = "Exception " + ErrorKindName(e) + " in module " + kModuleName + ".\n" +
                     ui::Application::ErrorBoxText(MessageWithHint(e));
  std::string file = FileOf(e);
  if (!file.empty()) text += "\nFile: " + file;
  return text;
}

std::string HandlerErrorText(const std::exception& e) {
  std::string text = ui::Application::ErrorBoxText(MessageWithHint(e));
  std::string file = FileOf(e);
  if (!file.empty()) text += "\nFile: " + file;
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
  state.AboutForm = std::make_unique<TAboutForm>(state);
  state.Form1->FormCreate(nullptr);
}

int ProgramEntry(AppState& state) {
  try {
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

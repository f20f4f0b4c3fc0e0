#pragma once
// The application object: the title, the message loop, the standard error box, and the
// message boxes the program shows.

#include <exception>
#include <functional>
#include <string>

namespace tarvik::ui {

class Form;

enum class DialogIcon { diNone, diError };
// The answer to a question box: its Yes, No or Cancel button (closing the box, or Esc, is Cancel).
enum class DialogAnswer { daYes, daNo, daCancel };

class Application {
 public:
  // Connects to the display. Throws std::runtime_error naming the display when none can be
  // opened. Safe to call again.
  static void Initialize();
  static bool Initialized();

  // The program's title, shown by the task bar and on the standard error box.
  static void SetTitle(const std::string& title);
  static const std::string& Title();

  // Shows mainForm, unless it was closed already, and handles events until it is closed.
  static void Run(Form& mainForm);
  // Handles the events that are waiting, then returns.
  static void ProcessMessages();
  // Handles events for up to seconds, or until done() holds; returns done().
  static bool WaitUntil(const std::function<bool()>& done, double seconds);
  // Runs action once, after seconds, from the message loop.
  static void After(double seconds, std::function<void()> action);

  // An error that left a handler: by default the standard error box; tests may replace it.
  static void HandleException(const std::exception& e);
  static void SetExceptionHandler(std::function<void(const std::exception&)> handler);
  // The standard error box: the title, an error icon, the message, one OK button.
  static void ShowException(const std::exception& e);
  // The message as the error box shows it: a full stop is added when the last character
  // comes after the full stop in character order, as letters and digits do.
  static std::string ErrorBoxText(const std::string& message);

  // A message box as the toolkit behind the layer shows boxes: modal, one OK button, placed
  // over owner (or the screen's centre), returning when it is dismissed. Every box, the error
  // box too, comes this way and is also written to standard error, with its title.
  static void ShowMessage(Form* owner, const std::string& title, const std::string& text, DialogIcon icon);
  // The layer's own message dialog, drawn with its controls: a backend without a message box
  // of its own shows its boxes with it. Writes nothing to standard error.
  static void MessageDialog(Form* owner, const std::string& title, const std::string& text,
                            DialogIcon icon);
  // A question box: Yes and No, No the default (Esc and closing the box answer No); true for
  // Yes. Written to standard error with its title and the answer, as ShowMessage writes boxes.
  static bool AskQuestion(Form* owner, const std::string& title, const std::string& text);
  // The layer's own question dialog, for a backend without a question box of its own.
  static bool QuestionDialog(Form* owner, const std::string& title, const std::string& text);
  // A question box as the toolkit shows boxes: modal, with Yes, No and Cancel, placed as a
  // message box; also written to standard error, with its title and the answer.
  static DialogAnswer AskYesNoCancel(Form* owner, const std::string& title, const std::string& text);
  // The layer's own question dialog: the message dialog with Yes, No and Cancel. Yes has
  // the keyboard first; Tab moves between the buttons, Enter or Space presses the one that
  // has it, and Esc or the close button is Cancel.
  static DialogAnswer YesNoCancelDialog(Form* owner, const std::string& title, const std::string& text);
};

}  // namespace tarvik::ui

#pragma once
// The program entry, apart from the real services: main() hands it the real ones, tests
// their own.

#include "app/app_state.h"

namespace tarvik::app {

// Sets the application's title and its error box for errors leaving handlers, creates the
// three windows (the main window, the splash window, the About box) and runs the start-up.
// Errors escaping the start-up are raised.
void StartUp(AppState& state);

// StartUp, then the message loop until the main window is closed. An error that escapes
// the start-up is shown in the "Application Error" box and ends the program without the
// main window. Returns the exit status: 0, or 1 when the start-up failed. When the state
// asks for it, the game folder is first picked in the folder chooser; a player who cancels
// it ends the program (status 0) before anything is read.
int ProgramEntry(AppState& state);

// When the folder named on the command line is an archive, or a folder of cars that is no
// game folder, moves it, as a full path, from startFolder to carsToInstall: the game folder
// is then found as without one.
void TakeCarsArgument(AppState& state);

// The "Application Error" box's text for an error that escaped the start-up.
std::string ApplicationErrorText(const std::exception& e);

// The text of the standard error box for an error that left a handler. A file in gameDir is
// named from the game folder ("TarvikMan.ini", "FrontEnd2\FrontEnd.ds"), as the rest of
// the text names the game's files.
std::string HandlerErrorText(const std::exception& e, const std::string& gameDir = {});

}  // namespace tarvik::app

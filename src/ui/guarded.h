#pragma once
// Handlers that the toolkit calls (a click, a key, a timer) run through Guarded: an error
// leaving one goes to the application's error box instead of through the toolkit's loop.

#include <functional>

namespace tarvik::ui {

void Guarded(const std::function<void()>& handler);

}  // namespace tarvik::ui

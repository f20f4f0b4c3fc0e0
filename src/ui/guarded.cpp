/*
 * Runs a handler and passes whatever it throws to Application::HandleException, wrapping anything
 * but a std::exception in a runtime_error.
 */
#include "ui/guarded.h"

#include <exception>
#include <stdexcept>

#include "ui/application.h"

namespace tarvik::ui {

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    Application::HandleException(e);
  } catch (...) {
    Application::HandleException(std::runtime_error("Unknown error"));
  }
}

}  // namespace tarvik::ui

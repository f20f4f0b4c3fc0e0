/*
 * Changes one variable of the process environment and puts back its former value, or its absence,
 * on destruction.
 */
#include "support/environment.h"

#include <stdlib.h>

#include <cstdlib>

namespace tarvik::testing {

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // An empty value removes the variable there.
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // Copied before the change, which may invalidate getenv's pointer; an unset variable leaves old_
  // empty.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  SetEnvironment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { SetEnvironment(name_, old_); }

}  // namespace tarvik::testing

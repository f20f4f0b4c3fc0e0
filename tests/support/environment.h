#pragma once
// An environment variable set (or removed) for a scope and put back as it was when the
// object goes, on Linux and Windows alike.

#include <optional>
#include <string>

namespace tarvik::testing {

class ScopedEnvironment {
 public:
  // value std::nullopt removes the variable for the scope.
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Sets, or with std::nullopt removes, a variable of this process's environment.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

}  // namespace tarvik::testing

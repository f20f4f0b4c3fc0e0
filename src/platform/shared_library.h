#pragma once
// A system library loaded when a feature first needs it, rather than linked: a program that
// never reads an archive or empties a folder into the trash then never pays for loading
// libarchive or GIO and the dozen libraries they bring. The POSIX backend loads by soname;
// the Windows programs link their few libraries statically and have no use for it.

#include <string>
#include <utility>

namespace tarvik {

class SharedLibrary {
 public:
  // The library of that name (a soname on Linux: "libarchive.so.13"), loaded on the first
  // call and kept for the life of the program. purpose says what it is needed for ("to read
  // archives"), for the message. Throws LibraryLoadError naming the library and the
  // system's reason when it cannot be loaded; a later call tries again.
  static const SharedLibrary& Load(const std::string& name, const std::string& purpose);

  // The address of the library's function of that name, as F. Throws LibraryLoadError
  // naming the library and the function when it has none (a version too old).
  template <typename F>
  F Function(const char* symbol) const {
    return reinterpret_cast<F>(Address(symbol));
  }

  const std::string& Name() const { return name_; }

  SharedLibrary(std::string name, std::string purpose, void* handle)
      : name_(std::move(name)), purpose_(std::move(purpose)), handle_(handle) {}

 private:
  void* Address(const char* symbol) const;

  std::string name_;
  std::string purpose_;
  void* handle_;
};

// For tests: while one lives, loading that library fails as it would where it is not
// installed, whether or not it has been loaded already.
class RefuseLibraryForTesting {
 public:
  explicit RefuseLibraryForTesting(std::string name);
  ~RefuseLibraryForTesting();
  RefuseLibraryForTesting(const RefuseLibraryForTesting&) = delete;
  RefuseLibraryForTesting& operator=(const RefuseLibraryForTesting&) = delete;

 private:
  std::string name_;
};

}  // namespace tarvik

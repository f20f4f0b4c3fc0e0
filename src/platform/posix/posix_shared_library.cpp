/*
 * Opens system libraries at run time and keeps each opened one in a process-wide table, so a later
 * request for the same name returns the same object. Functions are then looked up through that
 * object, and a failure at either step is thrown as a LibraryLoadError naming the library and its
 * purpose. One mutex guards the table, the refusals and the lookups.
 */
#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/shared_library.h"
#include "util/errors.h"

namespace tarvik {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// Loaded libraries by name; never unloaded, since their code may still be on a stack.
std::map<std::string, std::unique_ptr<SharedLibrary>>& Loaded() {
  // The map is never destroyed, so references from Load stay valid even while static objects are
  // torn down at exit.
  static auto* loaded = new std::map<std::string, std::unique_ptr<SharedLibrary>>;
  return *loaded;
}

// A multiset lets refusals of one name overlap: with two alive, ending one leaves the other in
// force.
std::multiset<std::string>& Refused() {
  static auto* refused = new std::multiset<std::string>;
  return *refused;
}

[[noreturn]] void ThrowNotLoaded(const std::string& name, const std::string& purpose, const std::string& why) {
  throw LibraryLoadError(name, "the system library \"" + name + "\", needed " + purpose +
                                   ", could not be loaded (" + why +
                                   "); install it with the system's package manager");
}

}  // namespace

const SharedLibrary& SharedLibrary::Load(const std::string& name, const std::string& purpose) {
  std::lock_guard<std::mutex> hold(Lock());
  // Checked before the table, so a library that is already loaded is refused too.
  if (Refused().count(name) != 0) ThrowNotLoaded(name, purpose, name + ": refused for a test");
  auto& loaded = Loaded();
  if (auto found = loaded.find(name); found != loaded.end()) return *found->second;
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    ThrowNotLoaded(name, purpose, why != nullptr ? why : "no reason given");
  }
  auto library = std::make_unique<SharedLibrary>(name, purpose, handle);
  return *loaded.emplace(name, std::move(library)).first->second;
}

void* SharedLibrary::Address(const char* symbol) const {
  std::lock_guard<std::mutex> hold(Lock());
  ::dlerror();
  void* address = ::dlsym(handle_, symbol);
  if (address == nullptr) {
    const char* why = ::dlerror();
    throw LibraryLoadError(name_, "the system library \"" + name_ + "\", needed " + purpose_ + ", has no function " +
                                      symbol + " (" + (why != nullptr ? why : "no reason given") +
                                      "); it may be older than this program needs");
  }
  return address;
}

RefuseLibraryForTesting::RefuseLibraryForTesting(std::string name) : name_(std::move(name)) {
  std::lock_guard<std::mutex> hold(Lock());
  Refused().insert(name_);
}

RefuseLibraryForTesting::~RefuseLibraryForTesting() {
  std::lock_guard<std::mutex> hold(Lock());
  // Erasing by iterator removes a single entry; erasing by name would end overlapping refusals as
  // well.
  Refused().erase(Refused().find(name_));
}

}  // namespace tarvik

#include "registration/save_lock.h"

#include <thread>

#include "platform/path_text.h"
#include "util/errors.h"

namespace tarvik {

namespace {
// Short enough that the wait ends soon after the other save does.
constexpr std::chrono::milliseconds kRetryEvery{25};
}  // namespace

SaveLock::SaveLock(FileSystem& fs, const std::string& gameDir, std::chrono::milliseconds wait) : fs_(fs) {
  std::string path;
  JoinChild(gameDir, kSaveLockFile, &path);
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  while (!fs_.TryLockExclusive(path, lock_)) {
    if (std::chrono::steady_clock::now() >= giveUp) throw SaveBusyError(path);
    std::this_thread::sleep_for(kRetryEvery);
  }
}

SaveLock::~SaveLock() { fs_.Unlock(lock_); }

}  // namespace tarvik

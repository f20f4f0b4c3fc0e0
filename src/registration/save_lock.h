#pragma once
// SaveLock: one save of a game at a time. The tool's windows, a second window and
// tarvik-ds may all save the same game; each replaces its files whole, but without the
// lock the front end could come from one save and the ticks from the other.

#include <chrono>
#include <string>

#include "platform/file_system.h"

namespace tarvik {

// The lock file, in the game folder. It is left there after a save: only the lock on it
// counts, and the system drops that lock when the process that held it ends.
inline constexpr const char* kSaveLockFile = "TarvikMan.lock";

// How long a save waits for another one to finish before it gives up.
inline constexpr std::chrono::milliseconds kSaveLockWait{3000};

// Holds the exclusive lock on gameDir\TarvikMan.lock from construction to destruction.
// Construction waits up to wait for another holder to let go, then throws SaveBusyError;
// a lock file that cannot be opened or locked is the file layer's InOutError.
class SaveLock {
 public:
  SaveLock(FileSystem& fs, const std::string& gameDir, std::chrono::milliseconds wait = kSaveLockWait);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  FileSystem& fs_;
  LockedFile lock_;
};

}  // namespace tarvik

#pragma once
// The one place where POSIX error numbers become the program's I/O error codes.

#include <string>

namespace tarvik {

// ENOENT is "File not found" (2), EACCES "File access denied" (5), ENOSPC "Disk full" (101)
// and so on; numbers without a code of their own become 1000 + errno ("I/O error 1005" for EIO).
int IoCodeFromErrno(int err);

// Throws the InOutError of errno err for path.
[[noreturn]] void ThrowIoErrno(int err, const std::string& path);

// Throws the InOutError of errno err from making a new file or folder at path in folder:
// where the error means that the folder refused it (EACCES, EPERM, EROFS) or is not there
// (ENOENT), the folder is named as the cause (FolderRefusedError).
[[noreturn]] void ThrowCreateErrno(int err, const std::string& path, const std::string& folder);

// Whether a failed link() means that the file system has no hard links at all.
bool ErrnoMeansNoHardLinks(int err);

}  // namespace tarvik

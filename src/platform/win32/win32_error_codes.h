#pragma once
// The one place where Win32 error codes (GetLastError) become the program's I/O error codes.

#include <string>

namespace tarvik {

// Codes 2 to 5 are the same numbers on both sides. A file another program holds
// (ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION) is "File access denied", a full disk
// "Disk full", a bad name "Invalid filename"; other codes stay the system's own number
// ("I/O error 1117").
int IoCodeFromWin32(unsigned long error);

// Throws the InOutError of Win32 error code error for path.
[[noreturn]] void ThrowIoWin32(unsigned long error, const std::string& path);

// Throws the InOutError of error from making a new file or folder at path in folder: where
// the error means that the folder refused it (ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT) or
// is not there (ERROR_PATH_NOT_FOUND), the folder is named as the cause (FolderRefusedError).
[[noreturn]] void ThrowCreateWin32(unsigned long error, const std::string& path, const std::string& folder);

}  // namespace tarvik

/*
 * Sorts Win32 errors into the program's smaller set of I/O codes and throws them as InOutError.
 * Both throwing functions take their code from the one switch, so a failure keeps the same number
 * whether or not a folder is blamed for it.
 */
#include "platform/win32/win32_error_codes.h"

#include <windows.h>

#include "platform/file_system.h"
#include "util/errors.h"

namespace tarvik {

int IoCodeFromWin32(unsigned long error) {
  switch (error) {
    // A missing folder on the way is not found, as a missing file is: "Invalid filename" is
    // for a name the system cannot take.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return kFileNotFound;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NO_UNICODE_TRANSLATION: return kInvalidFilename;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyOpenFiles;
    // Different causes end in one code here, so a caller that must tell them apart, as to retry a
    // sharing violation, has to test the raw error first.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CURRENT_DIRECTORY: return kFileAccessDenied;
    case ERROR_HANDLE_EOF: return kReadBeyondEnd;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return kDiskFull;
    default: return static_cast<int>(error);
  }
}

void ThrowIoWin32(unsigned long error, const std::string& path) { throw InOutError(IoCodeFromWin32(error), path); }

void ThrowCreateWin32(unsigned long error, const std::string& path, const std::string& folder) {
  // Chosen by the raw error: the mapped code is kFileAccessDenied for both a missing right and a
  // read-only disk.
  switch (error) {
    case ERROR_ACCESS_DENIED:
      throw FolderRefusedError(IoCodeFromWin32(error), path, folder, FolderRefusal::kNoRight);
    case ERROR_WRITE_PROTECT:
      throw FolderRefusedError(IoCodeFromWin32(error), path, folder, FolderRefusal::kReadOnlyDisk);
    case ERROR_PATH_NOT_FOUND:
      throw FolderRefusedError(IoCodeFromWin32(error), path, folder, FolderRefusal::kMissing);
    default: ThrowIoWin32(error, path);
  }
}

}  // namespace tarvik

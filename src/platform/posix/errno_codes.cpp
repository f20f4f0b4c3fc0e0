#include "platform/posix/errno_codes.h"

// Plain C error numbers: the Windows build keeps this map too, since the fault-injecting
// file layer names the faults it injects by them. Numbers a C library lacks are left out.

#include <cerrno>

#include "platform/file_system.h"
#include "util/errors.h"

namespace tarvik {

int IoCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
#ifdef ELOOP
    case ELOOP:
#endif
      return kInvalidFilename;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    case EEXIST: return kFileAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return kDiskFull;
    default: return 1000 + err;
  }
}

void ThrowIoErrno(int err, const std::string& path) { throw InOutError(IoCodeFromErrno(err), path); }

void ThrowCreateErrno(int err, const std::string& path, const std::string& folder) {
  switch (err) {
    case EACCES:
    case EPERM: throw FolderRefusedError(IoCodeFromErrno(err), path, folder, FolderRefusal::kNoRight);
    case EROFS: throw FolderRefusedError(IoCodeFromErrno(err), path, folder, FolderRefusal::kReadOnlyDisk);
    case ENOENT: throw FolderRefusedError(IoCodeFromErrno(err), path, folder, FolderRefusal::kMissing);
    default: ThrowIoErrno(err, path);
  }
}

bool ErrnoMeansNoHardLinks(int err) {
  // EPERM is what FAT, exFAT and most FUSE file systems give; some network file systems
  // say "not supported" instead.
  return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS;
}

}  // namespace tarvik

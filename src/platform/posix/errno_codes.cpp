#include "platform/posix/errno_codes.h"

#include <cerrno>

#include "util/errors.h"

namespace tarvik {

int IoCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return kInvalidFilename;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    default: return 1000 + err;
  }
}

void ThrowIoErrno(int err, const std::string& path) { throw InOutError(IoCodeFromErrno(err), path); }

bool ErrnoMeansNoHardLinks(int err) {
  // EPERM is what FAT, exFAT and most FUSE file systems give; some network file systems
  // say "not supported" instead.
  return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS;
}

}  // namespace tarvik

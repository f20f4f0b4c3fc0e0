#include "platform/posix/posix_trash.h"

#include <gio/gio.h>

#include <cerrno>

#include "platform/posix/errno_codes.h"
#include "util/errors.h"

namespace tarvik {

void TrashNative(const std::string& native, const std::string& path) {
  GFile* file = g_file_new_for_path(native.c_str());
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (trashed) return;
  int err = EIO;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) err = ENOENT;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED)) err = EACCES;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NO_SPACE)) err = ENOSPC;
  std::string why = error != nullptr ? error->message : "";
  g_error_free(error);
  throw InOutError(IoCodeFromErrno(err), path, why);
}

}  // namespace tarvik

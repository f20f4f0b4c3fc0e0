#include "platform/posix/posix_trash.h"

#include <gio/gio.h>

#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/errno_codes.h"
#include "platform/shared_library.h"
#include "util/errors.h"

namespace tarvik {

namespace {

// GIO is loaded when the first folder goes to the trash: it brings GObject, GLib and half a
// dozen more libraries, and most runs of either program never trash anything.
constexpr const char* kGioLibrary = "libgio-2.0.so.0";

struct Gio {
  explicit Gio(const SharedLibrary& gio)
      : newForPath(gio.Function<decltype(&g_file_new_for_path)>("g_file_new_for_path")),
        trash(gio.Function<decltype(&g_file_trash)>("g_file_trash")),
        unref(gio.Function<decltype(&g_object_unref)>("g_object_unref")),
        errorMatches(gio.Function<decltype(&g_error_matches)>("g_error_matches")),
        errorFree(gio.Function<decltype(&g_error_free)>("g_error_free")),
        ioErrorQuark(gio.Function<decltype(&g_io_error_quark)>("g_io_error_quark")) {}
  decltype(&g_file_new_for_path) newForPath;
  decltype(&g_file_trash) trash;
  decltype(&g_object_unref) unref;
  decltype(&g_error_matches) errorMatches;
  decltype(&g_error_free) errorFree;
  decltype(&g_io_error_quark) ioErrorQuark;
};

// Bound once; a load that failed is tried again on the next call.
const Gio& LoadGio() {
  const SharedLibrary& library = SharedLibrary::Load(kGioLibrary, "to move files to the desktop's trash");
  static const Gio gio(library);
  return gio;
}

}  // namespace

void TrashNative(const std::string& native, const std::string& path) {
  const Gio* gio = nullptr;
  try {
    gio = &LoadGio();
  } catch (const LibraryLoadError& e) {
    throw InOutError(IoCodeFromErrno(EIO), path, e.what());
  }
  GFile* file = gio->newForPath(native.c_str());
  GError* error = nullptr;
  const bool trashed = gio->trash(file, nullptr, &error);
  gio->unref(file);
  if (trashed) return;
  const GQuark ioError = gio->ioErrorQuark();
  int err = EIO;
  // GIO says "not found" also for a trash folder it could not find or make on that disk:
  // only a file that is not there is not found.
  struct stat st;
  if (gio->errorMatches(error, ioError, G_IO_ERROR_NOT_FOUND) && ::lstat(native.c_str(), &st) != 0) err = ENOENT;
  if (gio->errorMatches(error, ioError, G_IO_ERROR_PERMISSION_DENIED)) err = EACCES;
  if (gio->errorMatches(error, ioError, G_IO_ERROR_NO_SPACE)) err = ENOSPC;
  std::string why = error != nullptr ? error->message : "";
  gio->errorFree(error);
  throw InOutError(IoCodeFromErrno(err), path, why);
}

}  // namespace tarvik

/*
 * Builds the message a player reads from an exception: the file in quotes, the cause, then the
 * place in the file. ErrorText joins the parts, and CauseText and PlaceText give one part each for
 * callers that name the file themselves.
 */
#include "startup/error_text.h"

#include "platform/file_system.h"
#include "platform/path_text.h"
#include "util/errors.h"

namespace tarvik {

namespace {

std::string At(const FilePlace& place) {
  if (place.offset < 0) return {};
  return " at offset " + std::to_string(place.offset) + (place.detail.empty() ? "" : " (" + place.detail + ")");
}

std::string Named(const std::string& path) { return path.empty() ? "" : QuotedPath(path) + ": "; }

}  // namespace

std::string QuotedPath(const std::string& path) {
  // built by appending: "x" + a temporary string sets off a false -Wrestrict of GCC 12
  std::string quoted = "\"";
  quoted += ShownPath(path);
  quoted += '"';
  return quoted;
}

std::string PlaceText(const std::exception& e) {
  const FileError* file = FileErrorOf(e);
  return file ? At(file->Place()) : std::string();
}

std::string CauseText(const std::exception& e) {
  const auto* io = dynamic_cast<const InOutError*>(&e);
  // The folder's refusal leads and the system's message follows in brackets; without both folder
  // and hint, the usual order applies.
  if (io && !io->Folder().empty() && !io->Hint().empty()) return io->Hint() + " (" + e.what() + ")";
  return MessageWithHint(e);
}

std::string ErrorText(const std::exception& e, const std::string& file) {
  if (dynamic_cast<const DamagedFileError*>(&e) != nullptr) return e.what();
  const FileError* named = FileErrorOf(e);
  // The error's own path wins over the caller's, which is only a fallback.
  const std::string& path = named && !named->Path().empty() ? named->Path() : file;
  // Here the message continues the sentence that the path begins, so no colon is put between.
  if (IsNotAFileError(e) && !path.empty()) return QuotedPath(path) + " " + e.what();
  return Named(path) + CauseText(e) + PlaceText(e);
}

}  // namespace tarvik

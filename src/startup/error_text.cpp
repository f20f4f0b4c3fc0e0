#include "startup/error_text.h"

#include "platform/file_system.h"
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
  if (const auto* io = dynamic_cast<const InOutError*>(&e)) return At(io->Place());
  if (const auto* range = dynamic_cast<const RangeError*>(&e)) return At(range->Place());
  return {};
}

std::string CauseText(const std::exception& e) {
  const auto* io = dynamic_cast<const InOutError*>(&e);
  if (io && !io->Folder().empty() && !io->Hint().empty()) return io->Hint() + " (" + e.what() + ")";
  return MessageWithHint(e);
}

std::string ErrorText(const std::exception& e, const std::string& file) {
  if (dynamic_cast<const DamagedFileError*>(&e) != nullptr) return e.what();
  std::string path = file;
  if (const auto* io = dynamic_cast<const InOutError*>(&e); io && !io->Path().empty()) path = io->Path();
  if (const auto* range = dynamic_cast<const RangeError*>(&e); range && !range->Path().empty()) path = range->Path();
  if (IsNotAFileError(e) && !path.empty()) return QuotedPath(path) + " " + e.what();
  return Named(path) + CauseText(e) + PlaceText(e);
}

}  // namespace tarvik

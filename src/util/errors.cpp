/*
 * Turns error codes and caught exceptions into text for the user, and does 32-bit arithmetic that
 * throws instead of wrapping. The exception helpers look for extra facts with dynamic_cast, so an
 * unrelated type gets a plain fallback.
 */
#include "util/errors.h"

namespace tarvik {

std::string IoErrorText(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kInvalidFilename: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kFileAccessDenied: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    case kIsAFolder: return "is a folder";
    case kNotARegularFile: return "is not a regular file";
    default: return "I/O error " + std::to_string(code);
  }
}

bool IsNotAFileError(const std::exception& e) {
  const auto* io = dynamic_cast<const InOutError*>(&e);
  return io && (io->Code() == kIsAFolder || io->Code() == kNotARegularFile);
}

std::string WithFullStop(const std::string& message) {
  // Without the cast, bytes from 0x80 up would compare as negative where char is signed. A closing
  // bracket (0x29) sorts before the full stop (0x2E), so a message ending in a hint gets none.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string MessageWithHint(const std::exception& e) {
  const auto* io = dynamic_cast<const InOutError*>(&e);
  if (!io || io->Hint().empty()) return e.what();
  return std::string(e.what()) + " (" + io->Hint() + ")";
}

std::string ErrorKindName(const std::exception& e) {
  // Casts across to an unrelated base; LibraryLoadError lacks it and so yields "Exception".
  const auto* named = dynamic_cast<const NamedErrorKind*>(&e);
  return named ? named->KindName() : "Exception";
}

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  // The builtin detects overflow without undefined behaviour: 2147483647 + 1 throws.
  if (__builtin_add_overflow(a, b, &r)) throw IntOverflowError();
  return r;
}

std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) throw IntOverflowError();
  return r;
}

}  // namespace tarvik

#pragma once
// The program's errors: the range error, integer overflow, the I/O error and the damaged
// file. Each is thrown where the fault is seen and caught only where it is shown to the user.
// Those that concern a file carry it in one common base, FileError.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace tarvik {

// Where in a file's bytes a reader met a fault: the byte offset, and what stands there
// ("the row block of table 6, row 2: 28 bytes needed, 3 left").
struct FilePlace {
  std::int64_t offset = -1;  // -1: no place in a file
  std::string detail;
};

// What an error knows of the file it concerns: Path() names the file (empty when the code
// that met the fault knew none), Place() is where in its bytes a reader was (no place when
// there is none, or the message says so itself). The range error, the I/O error and the
// damaged file carry it beside their standard exception; FileErrorOf finds it on any error.
class FileError {
 public:
  virtual ~FileError() = default;
  const std::string& Path() const { return path_; }
  const FilePlace& Place() const { return place_; }

 protected:
  explicit FileError(std::string path = {}, FilePlace place = {}) : path_(std::move(path)), place_(std::move(place)) {}

 private:
  std::string path_;
  FilePlace place_;
};

// The class name an error of ours goes by in the "Application Error" box (ErrorKindName),
// as the game's own platform names its exceptions.
class NamedErrorKind {
 public:
  virtual ~NamedErrorKind() = default;
  virtual const char* KindName() const = 0;
};

// The file part of e, or null for an error that concerns no file.
inline const FileError* FileErrorOf(const std::exception& e) { return dynamic_cast<const FileError*>(&e); }

// An access by number outside an array, or a count past a fixed capacity. The list
// controls name the index in their own words ("List index out of bounds (3)"). A count
// read from a file that is past a capacity names the file and where the count stands.
class RangeError : public std::out_of_range, public FileError, public NamedErrorKind {
 public:
  const char* KindName() const override { return "ERangeError"; }
  RangeError() : std::out_of_range("Range check error") {}
  explicit RangeError(const std::string& message) : std::out_of_range(message) {}
  RangeError(std::string path, FilePlace place)
      : std::out_of_range("Range check error"), FileError(std::move(path), std::move(place)) {}
};

// Checked integer arithmetic that left the 32-bit range.
class IntOverflowError : public std::runtime_error, public NamedErrorKind {
 public:
  const char* KindName() const override { return "EIntOverflow"; }
  IntOverflowError() : std::runtime_error("Integer overflow") {}
};

// I/O error codes, as the player knows them from the game's own platform. Each platform
// backend maps its system's error numbers to them in one place of its own.
enum IoCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kFileAccessDenied = 5,
  kReadBeyondEnd = 100,
  kDiskFull = 101,
  kInvalidNumericInput = 106,
  // Our own, for what the platforms' codes do not tell apart: something other than a file
  // stands where a file is read or written (a folder, a pipe, a device).
  kIsAFolder = 900,
  kNotARegularFile = 901,
};

// The platform's text for an I/O error code: "File not found", ..., "I/O error 1005".
// kIsAFolder and kNotARegularFile read on from the file's name: "is a folder".
std::string IoErrorText(int code);

// Whether the error is one of those that read on from the file's name.
bool IsNotAFileError(const std::exception& e);

// A failed file operation. what() is the platform text alone, as the error box shows it;
// Path() names the file, for messages and logs that want it; Hint() is what the user may do
// about it when the file layer knows more than the code says ("the game may still be
// running"), or empty; Place() is where in the file a reader was, for a file that ends
// inside one of its pieces.
class InOutError : public std::runtime_error, public FileError, public NamedErrorKind {
 public:
  const char* KindName() const override { return "EInOutError"; }
  explicit InOutError(int code, std::string path = {}, std::string hint = {})
      : std::runtime_error(IoErrorText(code)), FileError(std::move(path)), code_(code), hint_(std::move(hint)) {}
  // A new file at path that its folder would not take: the folder is the cause, not the file.
  InOutError(int code, std::string path, std::string hint, std::string folder)
      : std::runtime_error(IoErrorText(code)), FileError(std::move(path)), code_(code), hint_(std::move(hint)),
        folder_(std::move(folder)) {}
  InOutError(int code, std::string path, FilePlace place)
      : std::runtime_error(IoErrorText(code)), FileError(std::move(path), std::move(place)), code_(code) {}
  int Code() const { return code_; }
  const std::string& Hint() const { return hint_; }
  // The folder that refused to have the file made in it (no right, a read-only disk, not
  // there), when that is the cause; else empty. Hint() then says so in the player's words.
  const std::string& Folder() const { return folder_; }

 private:
  int code_;
  std::string hint_;
  std::string folder_;
};

// A file whose bytes break the container format in a way the format cannot carry on from
// (a negative text length, a text that cannot fit the buffer, a walk past the end). Its
// message names the file and the offset itself, so it has no Place().
class DamagedFileError : public std::runtime_error, public FileError, public NamedErrorKind {
 public:
  const char* KindName() const override { return "EDamagedFile"; }
  DamagedFileError(const std::string& what, std::string path, std::int64_t offset)
      : std::runtime_error(what), FileError(std::move(path)), offset_(offset) {}
  std::int64_t Offset() const { return offset_; }

 private:
  std::int64_t offset_;
};

// Another save of the same game holds its save lock, and did not let go of it in the
// while a save waits for it. Nothing has been written.
class SaveBusyError : public std::runtime_error, public NamedErrorKind {
 public:
  const char* KindName() const override { return "ESaveBusy"; }
  explicit SaveBusyError(std::string lockFile)
      : std::runtime_error("Another save of this game is running; nothing has been written"),
        lockFile_(std::move(lockFile)) {}
  const std::string& LockFile() const { return lockFile_; }

 private:
  std::string lockFile_;
};

// A system library that a feature loads when first used (libarchive to read archives, GIO
// for the trash) is not there, or lacks a function we call. Its message names the library,
// what it is needed for and the system's reason.
class LibraryLoadError : public std::runtime_error {
 public:
  LibraryLoadError(std::string library, const std::string& message)
      : std::runtime_error(message), library_(std::move(library)) {}
  const std::string& Library() const { return library_; }

 private:
  std::string library_;
};

// A message as the error box shows it: a full stop is added when the last character comes
// after the full stop in character order, as letters and digits do.
std::string WithFullStop(const std::string& message);

// The error's message with the file layer's hint, when it has one, as both programs show
// it: "File access denied (it is in use by another program; the game may still be running)".
std::string MessageWithHint(const std::exception& e);

// The class name shown in the "Application Error" box for an error escaping start-up.
std::string ErrorKindName(const std::exception& e);

// Checked 32-bit arithmetic.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);
std::int32_t CheckedMul(std::int32_t a, std::int32_t b);

}  // namespace tarvik

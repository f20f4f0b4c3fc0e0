#pragma once
// OpenDS: loads a data-set file into the model.

#include <cstdint>
#include <span>
#include <string>

#include "dataset/model.h"
#include "platform/file_system.h"

namespace tarvik {

// Where the reading ended short of the file's end. Either the reader stopped at a value tag
// byte that does not belong to the format (the model then holds only what came before, and
// writing it back would lose the rest), or it read every table and bytes follow the last
// one, which no table holds: writing the model back would lose them as well.
struct EarlyStop {
  bool stopped = false;
  std::int64_t offset = 0;  // of the tag byte
  std::int32_t table = 0;
  std::int32_t row = 0;
  std::int32_t value = 0;
  std::uint8_t tag = 0;

  // Bytes after the last table (never set after a stop): how many, and where they start.
  std::int64_t trailingBytes = 0;
  std::int64_t trailingOffset = 0;

  // "unknown value tag 3 at offset 1234 (table 2, row 5, value 1)"
  std::string Describe() const;
  // "12 bytes after the last table, at offset 5000"
  std::string DescribeTrailing() const;
};

// Reads the file into ds (which is emptied first). Errors: InOutError with the platform
// text ("File not found", "Read beyond end of file" with what was read kept in ds),
// RangeError for a "Cond" count above 255, DamagedFileError for a value text length that
// is negative or cannot fit the scratch buffer. An unknown value tag is no error: the
// reading stops there and the result says where. readable: a file named on a command line
// may be a pipe.
EarlyStop OpenDS(FileSystem& fs, DataSet& ds, const std::string& fileName,
                 Readable readable = Readable::kRegularFile);

// The same, on bytes already in memory; fileName only names the file in errors.
EarlyStop ParseDS(std::span<const std::uint8_t> bytes, DataSet& ds, const std::string& fileName);

}  // namespace tarvik

#pragma once
// GetAutoInfo: loads one add-on car's EditCar.car into the description store. Of the
// file it keeps the table count, each table's row count and each row's typed values;
// labels, ids, conditions and row texts are passed over.

#include <cstdint>
#include <span>
#include <string>

#include "catalogue/description_store.h"
#include "platform/file_system.h"

namespace tarvik {

inline constexpr const char* kAutosFolder = "Autos";
inline constexpr const char* kCarFileName = "EditCar.car";

// gameDir\Autos\folderName\EditCar.car. False when folderName holds a path separator (or
// is "." or ".."): such a name cannot come from a game folder and must not steer the path.
bool CarFilePath(const std::string& gameDir, const std::string& folderName, std::string* path);

// Reads gameDir\Autos\folderName\EditCar.car in one go into the store's read buffer and parses it
// into the store under the car number. Errors: InOutError from the file layer (InvalidFilename
// for a folder name CarFilePath refuses), and those of ParseCarDescription.
// Returns the file's size: its bytes stay at the front of the store's read buffer until the
// next file is read.
std::size_t GetAutoInfo(FileSystem& fs, const std::string& gameDir, const std::string& folderName, std::int32_t car,
                        DescriptionStore& store);

// A range error or an integer overflow met while the car file at path was read as car
// number car, raised again as a DamagedFileError that names the file and says what is
// wrong: "car file \"...\" cannot be read at offset 8: it counts 4 tables, and a car file
// may have at most 3", or "... cannot be read: it is car 257, and at most 256 cars can be
// read (Range check error)".
[[noreturn]] void ThrowCarFileError(const std::string& path, std::int32_t car, const std::exception& e);

// Parses a whole car file already in memory into the store under the car number.
// fileName only names the file in errors. Errors:
// - DamagedFileError for a file larger than the 1,024,000-byte scratch buffer, a piece
//   that runs past the end of the file, a negative text length or a value tag other than
//   1, 2 and 16; the message names the file, the fault and its offset;
// - RangeError for a car number outside 1..256, and for a fourth table, a 513th row or a
//   "Cond" block of more than 255 texts, naming the file and where the count stands, with
//   the limit in its detail.
// Slots filled before an error keep what they got.
void ParseCarDescription(std::span<const std::uint8_t> bytes, std::int32_t car, DescriptionStore& store,
                         const std::string& fileName);

}  // namespace tarvik

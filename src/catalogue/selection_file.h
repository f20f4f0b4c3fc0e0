#pragma once
// TarvikMan.ini, the settings file that remembers the ticked cars by folder name:
//
//   Tarvik Manager INI file
//   (empty line)
//   Cars:
//   <FolderName of each selected car, in car-number order>
//
// every line ending in CR LF.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/car_list.h"
#include "platform/file_system.h"

namespace tarvik {

inline constexpr const char* kSelectionFileName = "TarvikMan.ini";

// gameDir\TarvikMan.ini.
std::string SelectionFilePath(const std::string& gameDir);

// The file's bytes for the cars whose Selected flag is set.
std::vector<std::uint8_t> FormatINI(const CarList& cars);

// Sets Selected on every car whose FolderName a car section of the file names, byte for
// byte. The first two lines are skipped unread; a "Cars:" line opens a section that runs to
// the next empty line or the end of the file; there may be several. Other flags stay.
void ParseINI(std::span<const std::uint8_t> bytes, CarList& cars);

// Every name the car sections of the file list, in file order, as ParseINI reads them:
// what the file ticks, whether or not such a car exists.
std::vector<std::string> ListedNames(std::span<const std::uint8_t> bytes);

// A line of the file that ticks no car, although it says something: the next WriteINI
// drops it.
struct UnusedLine {
  std::int32_t line = 0;  // from 1
  std::string text;       // as the file has it
  std::string why;        // "no car folder has that name", ...
};

// Every line that ticks none of the cars, read by ParseINI's rules, except what the tool
// itself writes there (the first line's title, empty lines, "Cars:"): a line 1 or 2 other
// than those, a line outside a car section, and a name that matches no car folder byte
// for byte; the reason says when it differs from one only in letter case or spaces.
std::vector<UnusedLine> UnusedLines(std::span<const std::uint8_t> bytes, const CarList& cars);

// The same name apart from the letter case of A to Z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// Sets the current directory to gameDir and replaces gameDir\TarvikMan.ini with FormatINI
// the safe way (new file, flushed, renamed over the old), so a failure keeps the old file.
// Errors: InOutError.
void WriteINI(FileSystem& fs, const std::string& gameDir, const CarList& cars);

// Sets the current directory to gameDir; when gameDir\TarvikMan.ini exists, reads it and
// ticks the cars it names (ParseINI). A missing file ticks nothing. Errors: InOutError.
void ReadINI(FileSystem& fs, const std::string& gameDir, CarList& cars);

}  // namespace tarvik

#pragma once
// Named car sets: lists of car folder names a player keeps, switches between and shares.
//
// They live in the game folder, in "TarvikMan sets", one plain text file a set, the set's
// name in the file name ("GT season.txt"): UTF-8, one car folder name a line, lines that
// begin with "#" being comments. The same file is what players pass on.
//
// Beside them, in "TarvikMan sets\Applied", every apply keeps the ticks it replaced, as a
// set named by its date and time ("Applied 2026-12-18 10:22"); the last ten are kept.
// Windows holds no ':' in a file name, so that one is "2026-12-18 10.22.txt"; a second
// apply in the same minute makes "2026-12-18 10.22 (2).txt", "Applied 2026-12-18 10:22 (2)".
// A player's own set can never take such a name, since it may not hold a ':'.
//
// Every change is made the safe way (a new file renamed over the old) by a caller that holds
// the game's save lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/local_time.h"

namespace tarvik {

inline constexpr const char* kSetsFolder = "TarvikMan sets";
inline constexpr const char* kAppliedSetsFolder = "TarvikMan sets\\Applied";
inline constexpr std::size_t kAppliedSetsKept = 10;
// A list of car names is small; a larger file is something else dropped by mistake.
inline constexpr std::uint64_t kSetFileLimit = 1024 * 1024;

// A set asked for that is not there, or a name or a car that a set cannot hold. The message
// is whole, for the player.
class SetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CarSet {
  std::string name;   // as the player knows it, in the program's own form of names
  bool applied = false;  // kept by an apply
  std::string file;   // its file, under the game folder
  // The cars' names as the file holds them: UTF-8 text, in file order, each once.
  std::vector<std::string> cars;
};

// Why a player's set cannot be named so, or "" when it can: empty, a '/', '\' or "..", a
// name Windows cannot hold in a file name (a ':' among them), too long with its ".txt".
std::string SetNameProblem(std::string_view name);

// The file's bytes for a set of these cars (folder names in the program's form), with a
// comment that names the set. Throws SetError for a folder name that begins with "#",
// which would read back as a comment.
std::vector<std::uint8_t> FormatSetFile(std::string_view comment, const std::vector<std::string>& cars);

// The car names of a set file's bytes: comment and empty lines left out, a line ending in
// LF or CR LF, spaces at its end dropped, a UTF-8 byte order mark at the start passed over,
// a name given twice taken once. Throws DamagedFileError naming file and offset when the
// bytes are not text: a zero byte, or bytes that are not UTF-8.
std::vector<std::string> ParseSetFile(std::span<const std::uint8_t> bytes, const std::string& file);

// Reads a set file from anywhere (an import), refusing before reading it a file larger than
// kSetFileLimit (DamagedFileError), and what ParseSetFile refuses. Returns its bytes; cars
// gets its names. Errors of the file layer pass.
std::vector<std::uint8_t> ReadSetFile(FileSystem& fs, const std::string& path, std::vector<std::string>* cars);

// A car name of a set (UTF-8) as this system names a car folder, or nothing when it cannot
// name a file so (a letter the Windows code page lacks): no such car can be installed here.
std::optional<std::string> CarFolderName(FileSystem& fs, const std::string& utf8);

// Every set of the game: the player's own by name (in any letter case), then those the
// applies kept, newest first. A set file that does not read is left out and named in
// problems, with what is wrong with it.
struct SetListing {
  std::vector<CarSet> sets;
  std::vector<std::string> problems;
};
SetListing ListSets(FileSystem& fs, const std::string& gameDir);

// The set of that name: exactly, or else the one whose name differs in letter case only.
// Throws SetError when there is none, or more than one in letter case only different, and
// DamagedFileError when its file does not read.
CarSet FindSet(FileSystem& fs, const std::string& gameDir, const std::string& name);

// Saves a player's set from its file's bytes, replacing a set of the same name (in any
// letter case: that set keeps its file). Returns whether one was replaced. Throws SetError
// for a name SetNameProblem refuses; InOutError when a file step fails, the old set then
// being as it was. For callers holding the save lock.
bool SaveSet(FileSystem& fs, const std::string& gameDir, const std::string& name, std::span<const std::uint8_t> bytes);

// Removes a set, one the player saved or one an apply kept. Throws as FindSet does, and
// InOutError when the file stays. For callers holding the save lock.
CarSet DeleteSet(FileSystem& fs, const std::string& gameDir, const std::string& name);

// The time an apply now is named by: the system's local time, or the clock a test sets
// (nullptr: the system's again).
LocalTime AppliedSetTime();
void SetAppliedSetClock(LocalTime (*clock)());

// The name of the set an apply at that time keeps: "Applied 2026-12-18 10:22".
std::string AppliedSetName(const LocalTime& when);

// Keeps the ticks an apply replaced (folder names in the program's form) as the set
// AppliedSetName(when), or with " (2)", " (3)", ... when an apply of the same minute took
// that name, and removes the oldest so that kAppliedSetsKept stay. Returns the set's name.
// Throws InOutError when it cannot be written. For callers holding the save lock.
std::string KeepAppliedTicks(FileSystem& fs, const std::string& gameDir, const std::vector<std::string>& replaced,
                             const LocalTime& when);

}  // namespace tarvik

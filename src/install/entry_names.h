#pragma once
// The names inside an archive are data from outside: before one becomes a path it is split
// into its folder and file names and each is checked, so that nothing lands outside the
// folder it is unpacked into and every name is one Windows can hold.

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// An entry's name split at "/" and "\" (both separate folders in archives made on either
// system), with empty and "." parts dropped. refusal says why the name cannot be unpacked
// ("climbs out of its folder (\"..\")", "is an absolute path", ...); empty when it can.
// No parts and no refusal: the archive's own top folder ("./"), which is passed over.
struct EntryName {
  std::vector<std::string> parts;
  std::string refusal;
};
EntryName SplitEntryName(std::string_view name);

// Why Windows cannot hold a file or folder of this name, or "" when it can: a device name
// ("CON", "aux.txt"), a character it does not allow (":", "*", a control character, ...),
// a trailing dot or space, or more than 255 characters (counted as Windows counts them).
std::string WindowsNameProblem(std::string_view name);

// Letters in lower case, accented ones and those of other scripts too, as names are compared
// whatever their letter case and NTFS compares them; the result is UTF-8 text.
std::string FoldCase(std::string_view name);

// The parts joined with "/", as the entry is named in messages.
std::string JoinParts(const std::vector<std::string>& parts, std::size_t count);

}  // namespace tarvik

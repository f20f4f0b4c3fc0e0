#pragma once
// The names inside an archive are data from outside: before one becomes a path it is split
// into its folder and file names and each is checked, so that nothing lands outside the
// folder it is unpacked into and every name is one Windows can hold.

#include <string>
#include <string_view>
#include <vector>

// WindowsNameProblem and FoldCase, which the checks here use.
#include "catalogue/file_names.h"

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

// The parts joined with "/", as the entry is named in messages.
std::string JoinParts(const std::vector<std::string>& parts, std::size_t count);

}  // namespace tarvik

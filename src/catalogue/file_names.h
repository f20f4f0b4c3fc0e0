#pragma once
// What a file name may be on Windows, and names compared as NTFS compares them: for the
// names of car folders from archives and of the player's car sets alike.

#include <string>
#include <string_view>

namespace tarvik {

// Why Windows cannot hold a file or folder of this name, or "" when it can: a device name
// ("CON", "aux.txt"), a character it does not allow (":", "*", a control character, ...),
// a trailing dot or space, or more than 255 characters (counted as Windows counts them).
std::string WindowsNameProblem(std::string_view name);

// Letters in lower case, accented ones and those of other scripts too, as names are compared
// whatever their letter case and NTFS compares them; the result is UTF-8 text.
std::string FoldCase(std::string_view name);

}  // namespace tarvik

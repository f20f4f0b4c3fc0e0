#pragma once
// Car names as the user types them. A car is known by its folder's name as the listing gives
// it; on Windows a folder whose name the code page cannot hold is listed by its short (8.3)
// name, while the player knows it by its full name, as Explorer shows it.

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tarvik {

// The names, each one that is no folder's name (in any letter case of A to Z) but is the
// full name of one of the folders under gameDir\Autos replaced by that folder's name; the
// rest as they are. A full name matches exactly, or else in any letter case of A to Z when
// only one folder's does.
std::vector<std::string> NamesOfCarFolders(FileSystem& fs, const std::string& gameDir,
                                           const std::vector<std::string>& folders,
                                           const std::vector<std::string>& names);

}  // namespace tarvik

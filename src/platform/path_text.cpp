/*
 * Works on the text of a path alone, without asking the disk, and takes both kinds of slash as
 * separators on every system.
 */
#include "platform/path_text.h"

#include "util/utf8.h"

namespace tarvik {

std::string FolderOfPath(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {};
  if (cut == 0) return path.substr(0, 1);                    // the root
  // For "C:\Games" the cut is at 2, and the three characters "C:\" are kept.
  if (cut == 2 && path[1] == ':') return path.substr(0, 3);  // a drive's root
  return path.substr(0, cut);
}

std::string LastPathPart(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Refusing "." and ".." as well keeps the result directly inside folder. On false, *joined is left
// as it was.
bool JoinChild(const std::string& folder, const std::string& name, std::string* joined) {
  if (name.empty() || name.find_first_of("\\/") != std::string::npos) return false;
  if (name == "." || name == "..") return false;
  *joined = folder;
  // An empty folder gets no separator, so the name stays relative.
  if (!joined->empty() && joined->back() != '\\' && joined->back() != '/') *joined += '\\';
  *joined += name;
  return true;
}

std::string NameFromArgument(std::string_view argument) { return BytesFromEscapes(argument); }

}  // namespace tarvik

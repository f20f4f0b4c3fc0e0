/*
 * Turns a raw entry name into parts fit to be joined beneath a folder, and joins leading parts
 * back into text. The whole name is checked first, then each part in turn; the first problem ends
 * the work with a refusal and no parts.
 */
#include "install/entry_names.h"

#include <cctype>

namespace tarvik {

std::string JoinParts(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

EntryName SplitEntryName(std::string_view name) {
  EntryName out;
  if (name.empty()) {
    out.refusal = "has an empty name";
    return out;
  }
  // Must come before the split, which drops empty parts: "/etc/passwd" would otherwise pass as etc
  // and passwd.
  if (name[0] == '/' || name[0] == '\\') {
    out.refusal = "is an absolute path";
    return out;
  }
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    out.refusal = "names a drive (\"" + std::string(name.substr(0, 2)) + "\")";
    return out;
  }
  std::size_t start = 0;
  // After the last part start is size + 1, which ends the loop. For "a/" one more round runs at
  // start 2, and its empty part is dropped.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      out.parts.clear();
      out.refusal = "climbs out of its folder (\"..\")";
      return out;
    }
    if (std::string problem = WindowsNameProblem(part); !problem.empty()) {
      out.parts.clear();
      // Built piece by piece: GCC 12 warns falsely (-Wrestrict) on "..." + std::string.
      std::string refusal;
      refusal.reserve(part.size() + problem.size() + 3);
      refusal += '"';
      refusal += part;
      refusal += "\" ";
      refusal += problem;
      out.refusal = std::move(refusal);
      return out;
    }
    out.parts.emplace_back(part);
  }
  return out;
}

}  // namespace tarvik

#include "install/entry_names.h"

#include <array>
#include <cctype>

namespace tarvik {

std::string FoldCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string JoinParts(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

std::string WindowsNameProblem(std::string_view name) {
  if (name.size() > 255) return "is longer than the 255 characters Windows allows in a name";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20) return "holds a control character, which Windows does not allow in a name";
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return std::string("holds the character '") + c + "', which Windows does not allow in a name";
    }
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return "ends in a dot or a space, which Windows drops from a name";
  }
  // Windows opens the device for these names, with any extension and in any letter case.
  std::string stem = FoldCase(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static constexpr std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
  bool device = false;
  for (std::string_view d : kDevices) device = device || stem == d;
  if (stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9') {
    device = true;
  }
  if (device) return "is the name of a device on Windows (\"" + std::string(name) + "\")";
  return {};
}

EntryName SplitEntryName(std::string_view name) {
  EntryName out;
  if (name.empty()) {
    out.refusal = "has an empty name";
    return out;
  }
  if (name[0] == '/' || name[0] == '\\') {
    out.refusal = "is an absolute path";
    return out;
  }
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    out.refusal = "names a drive (\"" + std::string(name.substr(0, 2)) + "\")";
    return out;
  }
  std::size_t start = 0;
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

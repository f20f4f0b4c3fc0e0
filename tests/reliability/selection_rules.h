#pragma once
// The settings file's reading rules, written out plainly line by line, to hold the reader
// against:
//   a line ends at a line feed, and a carriage return right before it is not part of the
//   line; past the end of the file every line reads as empty. The first two lines are
//   skipped unread. Then, until the end of the file: a line that is exactly "Cars:" opens
//   a car section, whose lines name cars up to the first empty line; every car whose
//   folder name equals a name line byte for byte is ticked. Other lines are passed over.

#include <string>
#include <vector>

namespace tarvik::testing {

inline std::vector<std::string> SettingsLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    std::string line = text.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = lf + 1;
  }
  return lines;
}

// The name lines of every car section of the file.
inline std::vector<std::string> NamesToTick(const std::string& text) {
  std::vector<std::string> lines = SettingsLines(text);
  std::vector<std::string> names;
  std::size_t i = 2;
  while (i < lines.size()) {
    if (lines[i++] != "Cars:") continue;
    while (i < lines.size() && !lines[i].empty()) names.push_back(lines[i++]);
    ++i;  // the empty line that ends the section
  }
  return names;
}

}  // namespace tarvik::testing

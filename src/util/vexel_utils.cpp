/*
 * Builds padded numbers and links, and cuts the program out of a command line, from the arguments
 * alone.
 */
#include "util/vexel_utils.h"

#include "util/errors.h"

namespace tarvik {

std::string IntToPaddedStr(std::int32_t number, std::int32_t width) {
  if (width < 1 || width > 256) throw RangeError();
  std::string s = std::to_string(number);
  if (s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  // The longest number, -2147483648, has 11 characters, so the width is at most 10 here and ten
  // asterisks are enough for the cut below.
  if (s.size() > static_cast<std::size_t>(width)) s = "**********";
  return s.substr(0, static_cast<std::size_t>(width));
}

std::string MailToLink(const std::string& address, const std::string& subject, const std::string& body) {
  return "mailto:" + address + "?subject=" + subject + "&body=" + body;
}

std::string SitePageLink(const std::string& pageId, const std::string& site) {
  return site + "/index_r.php?t=" + pageId;
}

std::string BrowserProgram(const std::string& command) {
  std::size_t open = command.find('"');
  if (open != std::string::npos) {
    std::string rest = command.substr(open + 1);
    // Without a closing quote find gives npos, and substr then takes all the rest.
    return rest.substr(0, rest.find('"'));
  }
  // Desktop entries seldom quote the program: take the first word.
  std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  std::size_t end = command.find_first_of(" \t", start);
  return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace tarvik

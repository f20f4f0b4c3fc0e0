// The rules of captions and text that every backend shares: the ampersand, line wrapping,
// and the cut of a check list item too long for the list.

#include <algorithm>

#include "ui/driver.h"
#include "ui/layout.h"
#include "ui/scale.h"

namespace tarvik::ui {

std::string ShownText(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

std::vector<std::string> TextLines(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (width <= 0) {
      lines.push_back(para);
    } else {
      // Greedy wrap at spaces; a word longer than the width stands on a line of its own.
      std::string line;
      std::size_t i = 0;
      bool any = false;
      while (i <= para.size()) {
        std::size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string candidate = line.empty() && !any ? word : line + " " + word;
        if (any && CurrentDriver().TextWidth(candidate) > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        any = true;
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

ItemText LayOutItemText(const std::string& text, int width) {
  ItemText out;
  Driver& driver = CurrentDriver();
  std::size_t run = text.rfind("  ");
  std::size_t tailStart = run == std::string::npos ? run : text.find_first_not_of(' ', run);
  std::size_t headEnd = run == std::string::npos ? run : text.find_last_not_of(' ', run);
  if (driver.TextWidth(text) <= width || tailStart == std::string::npos || headEnd == std::string::npos) {
    out.head = text;
    return out;
  }
  out.head = text.substr(0, headEnd + 1);
  out.tail = text.substr(tailStart);
  out.tailLeft = width - driver.TextWidth(out.tail);
  out.headWidth = std::max(0, out.tailLeft - Scaled(4));
  return out;
}

}  // namespace tarvik::ui

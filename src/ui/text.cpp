// The rules of captions and text that every backend shares: the ampersand, line wrapping,
// and handlers called by the toolkit.

#include <exception>
#include <stdexcept>

#include "ui/application.h"
#include "ui/backend.h"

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
        if (any && TextWidth(candidate) > width) {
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

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    Application::HandleException(e);
  } catch (...) {
    Application::HandleException(std::runtime_error("Unknown error"));
  }
}

}  // namespace tarvik::ui

// Text and frame drawing shared by the controls.

#include <exception>
#include <stdexcept>

#include "ui/application.h"
#include "ui/peer.h"

namespace tarvik::ui {

namespace {
// Set up by Application::Initialize: the layout's sans-serif face, plain and bold.
constexpr Fl_Font kPlainFont = FL_FREE_FONT;
constexpr Fl_Font kBoldFont = FL_FREE_FONT + 1;
}  // namespace

void UseFont(bool bold) { fl_font(bold ? kBoldFont : kPlainFont, kFontPixels); }

void RegisterFonts() {
  // "Arial" resolves to the metric twin the system has (Liberation Sans, Nimbus Sans),
  // the closest to the layout's 8-point face; a system without one falls back to its sans.
  Fl::set_font(kPlainFont, " Arial");
  Fl::set_font(kBoldFont, "BArial");
}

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

int TextWidth(const std::string& text) {
  return static_cast<int>(fl_width(text.c_str(), static_cast<int>(text.size())) + 0.5);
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

void DrawLines(const std::vector<std::string>& lines, int x, int y, bool underline) {
  int baseline = y + fl_height() - fl_descent();
  for (const std::string& line : lines) {
    fl_draw(line.c_str(), static_cast<int>(line.size()), x, baseline);
    if (underline && !line.empty()) fl_xyline(x, baseline + 1, x + TextWidth(line) - 1);
    baseline += kLineHeight;
  }
}

void DrawFrame(int x, int y, int w, int h, Color topLeft, Color bottomRight) {
  if (w <= 0 || h <= 0) return;
  fl_color(ToFl(topLeft));
  fl_xyline(x, y, x + w - 1);
  fl_yxline(x, y, y + h - 1);
  fl_color(ToFl(bottomRight));
  fl_xyline(x, y + h - 1, x + w - 1);
  fl_yxline(x + w - 1, y, y + h - 1);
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

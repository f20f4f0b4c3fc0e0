/*
 * Picks the whole-number factor the windows are drawn at and keeps it for the program. ChooseScale
 * and XftDpiOf depend on their arguments alone; the two setters change the shared state, which has
 * no lock. Nothing here passes a chosen scale on to SetScale: that is the caller's step.
 */
#include "ui/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace tarvik::ui {

namespace {

int currentScale = 1;

// Built at the first call, so a static initialiser elsewhere may use it.
std::string& Option() {
  static std::string option;
  return option;
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A whole number made of digits alone, or -1.
long WholeNumber(const std::string& text) {
  // Six digits at most keep std::stol within range; a sign is refused, so -1 can only mean
  // failure.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(text);
}

int OurSetting(const std::string& name, const std::string& value) {
  long n = WholeNumber(value);
  if (n < 1 || n > kMaxScale) {
    throw std::runtime_error(name + ": \"" + value + "\" is not a scale the windows can be drawn at (1, 2 or 3)");
  }
  return static_cast<int>(n);
}

}  // namespace

int ChooseScale(const ScaleSettings& settings) {
  if (!settings.option.empty()) return OurSetting("--scale", settings.option);
  if (!settings.tarvikScale.empty()) return OurSetting("TARVIK_SCALE", settings.tarvikScale);
  long gdk = WholeNumber(Trimmed(settings.gdkScale));
  if (gdk >= 1) return static_cast<int>(std::min<long>(gdk, kMaxScale));
  if (settings.xftDpi > 0) {
    // 96 dots an inch is scale 1; half way to the next multiple rounds up, as desktops do.
    int scale = (settings.xftDpi + 48) / 96;
    // 143 gives 191 / 96 = 1, 144 gives 192 / 96 = 2; 47 and below give 0, which the clamp lifts
    // to 1.
    return std::clamp(scale, 1, kMaxScale);
  }
  return 1;
}

int XftDpiOf(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  int dpi = 0;
  while (std::getline(lines, line)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    // The value may be a fraction ("144.5"); the last line of a name counts, as in xrdb.
    std::string value = Trimmed(line.substr(colon + 1));
    char* end = nullptr;
    double d = std::strtod(value.c_str(), &end);
    // Text after the number ("192dpi") gives 0, and such a line also wipes out a good value read
    // before it.
    dpi = (!value.empty() && end && *end == '\0' && d >= 1 && d < 100000) ? static_cast<int>(std::lround(d)) : 0;
  }
  return dpi;
}

void SetScaleOption(const std::string& option) { Option() = option; }
const std::string& ScaleOption() { return Option(); }

int Scale() { return currentScale; }

void SetScale(int scale) { currentScale = std::clamp(scale, 1, kMaxScale); }

}  // namespace tarvik::ui

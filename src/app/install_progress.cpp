/*
 * Builds the progress line from the counts in InstallProgress, choosing kB or MB by size and
 * rounding to one decimal.
 */
#include "app/install_progress.h"

#include <cstdio>

#include "platform/path_text.h"

namespace tarvik::app {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// Exactly 1048576 bytes is already "1.0 MB"; one byte less rounds to "1024.0 kB".
const char* UnitOf(std::uint64_t bytes) { return bytes < kMegabyte ? "kB" : "MB"; }

// The caller passes the unit, so an amount can be shown in another amount's unit: 524288 bytes in
// MB give "0.5".
std::string Amount(std::uint64_t bytes, const char* unit) {
  const double divisor = unit[0] == 'k' ? 1024.0 : 1024.0 * 1024.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / divisor);
  return text;
}

}  // namespace

std::string SourceName(const std::string& source) { return LastPathPart(source); }

std::string ByteAmount(std::uint64_t bytes) {
  const char* unit = UnitOf(bytes);
  return Amount(bytes, unit) + " " + unit;
}

std::string InstallProgressText(const InstallProgress& p) {
  std::string text = "Adding cars from " + SourceName(p.source) + ": " + std::to_string(p.carsFound) +
                     (p.carsFound == 1 ? " car, " : " cars, ");
  // A size of 0 selects the folder wording, which has no total to compare with.
  if (p.sourceBytes > 0) {
    const char* unit = UnitOf(p.sourceBytes);
    text += Amount(p.bytesRead, unit) + " of " + ByteAmount(p.sourceBytes) + " read (" + ByteAmount(p.bytesUnpacked) +
            " unpacked)";
  } else {
    text += ByteAmount(p.bytesUnpacked) + " copied";
  }
  if (p.carsPlaced > 0) text += "; " + std::to_string(p.carsPlaced) + " in place";
  return text;
}

}  // namespace tarvik::app

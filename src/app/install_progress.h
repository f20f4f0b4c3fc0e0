#pragma once
// What the main window's panel says while cars are being installed.

#include <cstdint>
#include <string>

#include "install/car_install.h"

namespace tarvik::app {

// The archive's or folder's own name, without the folders it lies in.
std::string SourceName(const std::string& source);

// An amount of bytes with its unit, to one decimal: "12.5 MB", or "340.2 kB" below a
// megabyte, so that a small archive does not show as "0.0 MB".
std::string ByteAmount(std::uint64_t bytes);

// "Adding cars from Pack.zip: 3 cars, 12.5 of 200.0 MB read (40.1 MB unpacked)"; for a
// folder, whose size is not known ahead, "... 2 cars, 1.5 MB copied"; and "; 2 in place" once
// cars are. The amount read is in the unit of the archive's size.
std::string InstallProgressText(const InstallProgress& p);

}  // namespace tarvik::app

#pragma once
// The freedesktop.org trash, through GLib's GIO: what the desktop's file manager shows
// and restores from.

#include <string>

namespace tarvik {

// Moves the file or folder at native (a POSIX path) to the trash of the user's desktop.
// Throws InOutError naming path, with GIO's own words as the hint, when it cannot.
void TrashNative(const std::string& native, const std::string& path);

}  // namespace tarvik

#pragma once
// The data the Windows program carries as resources of its .exe (RCDATA): the splash JPEG
// and the button pictures, so that nothing lies beside it. The Linux program builds them
// into its code instead and has no such function.

#include <cstdint>
#include <span>

namespace tarvik::ui {

// The bytes of the RCDATA resource of that name in the program's own file. Throws
// std::runtime_error naming the resource when there is none.
std::span<const std::uint8_t> ResourceBytes(const char* name);

}  // namespace tarvik::ui

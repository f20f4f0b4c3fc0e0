/*
 * Looks up a raw data resource by name in the running executable and returns a view of its bytes
 * in place, without copying; a missing one throws std::runtime_error with the name in its message.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "ui/resources.h"

namespace tarvik::ui {

std::span<const std::uint8_t> ResourceBytes(const char* name) {
  std::wstring wide(name, name + std::char_traits<char>::length(name));  // resource names are ASCII
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(self, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) throw std::runtime_error(std::string("the program's resource \"") + name + "\" is missing");
  // The bytes stay mapped with the module, so nothing is freed.
  return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(self, found))};
}

}  // namespace tarvik::ui

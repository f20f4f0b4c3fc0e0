/*
 * Converts names between the ANSI code page, UTF-16 and UTF-8, and finds short forms for paths
 * that are too long or don't convert. Each conversion calls the system twice: once without a
 * buffer to learn the length, then again to fill a string of that size. ProgramText builds on
 * ToAnsi, trying the full path, then its short form, then a lossy conversion.
 */
#include "platform/win32/ansi_names.h"

#include <windows.h>

namespace tarvik::win32 {

std::optional<std::wstring> FromAnsi(const std::string& ansi) {
  // The system call fails on a length of zero, so without this an empty name would count as
  // invalid.
  if (ansi.empty()) return std::wstring();
  const int size = static_cast<int>(ansi.size());
  int n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, wide.data(), n) != n) {
    return std::nullopt;
  }
  return wide;
}

std::optional<std::string> ToAnsi(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
  // A replaced character still gives a positive length; only lossy reveals it.
  if (n <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(n), '\0');
  lossy = FALSE;
  if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), n, nullptr, &lossy) != n ||
      lossy) {
    return std::nullopt;
  }
  return ansi;
}

std::string Utf8FromWide(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
  // Empty input also ends here, so callers can't tell it from a failure.
  if (n <= 0) return {};
  std::string utf8(static_cast<std::size_t>(n), '\0');
  if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), n, nullptr, nullptr) != n) {
    return {};
  }
  return utf8;
}

std::wstring ShellPath(const std::wstring& full) {
  // MAX_PATH is 260 and counts the terminating null, so 259 characters still pass.
  if (full.size() < MAX_PATH) return full;
  // The short form is asked for through the "\\?\" form, the one a long path can be read in.
  std::wstring longForm = full;
  if (longForm.rfind(L"\\\\", 0) != 0) longForm = L"\\\\?\\" + longForm;
  DWORD n = ::GetShortPathNameW(longForm.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring shortPath(n, L'\0');
  n = ::GetShortPathNameW(longForm.c_str(), shortPath.data(), n);
  // The first call's size counts the terminating null, the second's doesn't: 5, then 4 for "C:\A".
  // A failed second call leaves the string empty.
  shortPath.resize(n);
  if (shortPath.rfind(L"\\\\?\\", 0) == 0) shortPath.erase(0, 4);
  return shortPath.size() < MAX_PATH ? shortPath : std::wstring();
}

std::string ProgramText(const std::wstring& full) {
  if (auto ansi = ToAnsi(full)) return *ansi;
  DWORD n = ::GetShortPathNameW(full.c_str(), nullptr, 0);
  if (n > 0) {
    std::wstring shortPath(n, L'\0');
    n = ::GetShortPathNameW(full.c_str(), shortPath.data(), n);
    shortPath.resize(n);
    if (auto ansi = ToAnsi(shortPath)) return *ansi;
  }
  // Without flags, similar or default characters are put in, so this text may name another file.
  int size = ::WideCharToMultiByte(CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_ACP, 0, full.data(), static_cast<int>(full.size()), text.data(), size, nullptr, nullptr);
  }
  return text;
}

}  // namespace tarvik::win32

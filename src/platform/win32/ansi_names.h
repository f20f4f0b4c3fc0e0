#pragma once
// The program's strings are bytes in the system's ANSI code page, as the game's own tools
// and the settings files on players' disks have them; the Win32 API is called with UTF-16.
// These two turn one into the other at that boundary.

#include <optional>
#include <string>

namespace tarvik::win32 {

// The ANSI bytes as UTF-16. Bytes that are not a valid sequence of the code page (only
// possible in a double-byte code page) give nothing: such a name cannot name a file.
std::optional<std::wstring> FromAnsi(const std::string& ansi);

// The UTF-16 text as ANSI bytes, or nothing when the code page cannot hold one of its
// characters. No best-fit guessing: "Ω" never silently becomes "O", which would name
// another file.
std::optional<std::string> ToAnsi(const std::wstring& wide);

// The UTF-16 text as UTF-8 (for JSON, scripts and matching names typed in full); empty when
// it holds an unpaired surrogate.
std::string Utf8FromWide(const std::wstring& wide);

// A full path as program text: ANSI, or the short (8.3) form of the path when the code
// page cannot hold a name in it; as a last resort the code page's stand-in characters,
// which are for messages only.
std::string ProgramText(const std::wstring& full);

// A full path in a form the shell and the common dialogs take, which stop at MAX_PATH: the
// path itself when shorter, else its short (8.3) form when that is; empty when neither is.
std::wstring ShellPath(const std::wstring& full);

}  // namespace tarvik::win32

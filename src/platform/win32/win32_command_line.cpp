#include "platform/win32/win32_command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/win32/ansi_names.h"

namespace tarvik {

namespace win32 {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The line with a backslash added before each quote that closes a quoted argument ending in
// a backslash, so that the system's rules read "...\" as the backslash and the closing quote.
std::wstring MendTrailingBackslashes(const std::wstring& line) {
  std::wstring out;
  std::size_t i = 0;
  // The program's name: up to the next quote when it starts with one, else to a blank; no
  // backslash rules there.
  if (i < line.size() && line[i] == L'"') {
    std::size_t close = line.find(L'"', 1);
    i = close == std::wstring::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !IsBlank(line[i])) ++i;
  }
  out = line.substr(0, i);
  bool quoted = false;
  while (i < line.size()) {
    std::size_t run = 0;
    while (i + run < line.size() && line[i + run] == L'\\') ++run;
    out.append(run, L'\\');
    i += run;
    if (i >= line.size()) break;
    wchar_t c = line[i];
    if (c != L'"') {
      out += c;
      ++i;
      continue;
    }
    bool ends = i + 1 == line.size() || IsBlank(line[i + 1]);
    if (run % 2 == 1) {
      // \" is a quote inside the argument, unless it ends a quoted one: then it closes it.
      if (quoted && ends) {
        out.append(run, L'\\');  // doubled, they stand for themselves before a closing quote
        out += c;
        quoted = false;
      } else {
        out += c;
      }
      ++i;
      continue;
    }
    if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
      out += L"\"\"";  // "" inside quotes is a quote, and the argument stays quoted
      i += 2;
      continue;
    }
    quoted = !quoted;
    out += c;
    ++i;
  }
  return out;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& line) {
  const std::wstring mended = MendTrailingBackslashes(line);
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(mended.c_str(), &count);
  std::vector<std::wstring> out;
  if (!argv) return out;
  for (int i = 1; i < count; ++i) out.emplace_back(argv[i]);
  ::LocalFree(argv);
  return out;
}

std::string ArgumentAsProgramText(const std::wstring& argument) {
  if (auto ansi = ToAnsi(argument)) return *ansi;
  // The longest part of it that names an existing file or folder, in short form, and the rest
  // as it is (a folder still to be made there), when the code page holds that rest.
  for (std::size_t end = argument.size(); end != 0 && end != std::wstring::npos;
       end = argument.find_last_of(L"\\/", end - 1)) {
    const std::wstring head = argument.substr(0, end);
    DWORD n = ::GetShortPathNameW(head.c_str(), nullptr, 0);
    if (n == 0) continue;
    std::wstring shortForm(n, L'\0');
    n = ::GetShortPathNameW(head.c_str(), shortForm.data(), n);
    shortForm.resize(n);
    std::optional<std::string> shortHead = ToAnsi(shortForm);
    std::optional<std::string> rest = ToAnsi(argument.substr(end));
    if (shortHead && rest) return *shortHead + *rest;
    break;
  }
  return Utf8FromWide(argument);
}

}  // namespace win32

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> out;
  for (const std::wstring& argument : win32::SplitCommandLine(::GetCommandLineW())) {
    out.push_back(win32::ArgumentAsProgramText(argument));
  }
  return out;
}

}  // namespace tarvik

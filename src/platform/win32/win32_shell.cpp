#include "platform/win32/win32_shell.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "platform/win32/ansi_names.h"

namespace tarvik {

using win32::FromAnsi;
using win32::ToAnsi;

namespace {

// One argument quoted for CommandLineToArgvW and the C runtime: backslashes double only
// where a quote follows them.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring OneArgumentCommandLine(const std::wstring& program, const std::wstring& argument) {
  std::wstring line;
  AppendQuoted(line, program);
  line += L' ';
  AppendQuoted(line, argument);
  return line;
}

bool Win32Shell::OpenFile(const std::string& nativeFile, const std::string& workDir) {
  auto file = FromAnsi(nativeFile);
  auto dir = FromAnsi(workDir);
  if (!file || !dir) return false;
  HINSTANCE result = ::ShellExecuteW(nullptr, L"open", file->c_str(), nullptr, dir->empty() ? nullptr : dir->c_str(),
                                     SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32Shell::StartProgram(const std::string& program, const std::string& argument) {
  auto exe = FromAnsi(program);
  auto arg = FromAnsi(argument);
  if (!exe || !arg) return false;
  std::wstring line = OneArgumentCommandLine(*exe, *arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The program is named on its own, so nothing of the argument can choose what runs.
  if (!::CreateProcessW(exe->c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

std::string Win32Shell::HtmlBrowserCommand() {
  DWORD size = 0;
  if (::AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, L".html", L"open", nullptr, &size) != S_FALSE ||
      size == 0) {
    return {};
  }
  std::wstring command(size, L'\0');
  if (::AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, L".html", L"open", command.data(), &size) != S_OK) {
    return {};
  }
  command.resize(size > 0 ? size - 1 : 0);
  return ToAnsi(command).value_or(std::string());
}

}  // namespace tarvik

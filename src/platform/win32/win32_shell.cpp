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

std::wstring QuotedCommandLine(const std::vector<std::wstring>& args) {
  std::wstring line;
  for (const std::wstring& arg : args) {
    if (!line.empty()) line += L' ';
    AppendQuoted(line, arg);
  }
  return line;
}

std::vector<std::wstring> CommandLineFor(const std::wstring& registered, const std::wstring& link) {
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(registered.c_str(), &count);
  if (!argv) return {};
  std::vector<std::wstring> args(argv, argv + count);
  ::LocalFree(argv);
  bool placed = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    for (const wchar_t* mark : {L"%1", L"%L", L"%l"}) {
      for (std::size_t at = args[i].find(mark); at != std::wstring::npos; at = args[i].find(mark, at + link.size())) {
        args[i].replace(at, 2, link);
        placed = true;
      }
    }
  }
  if (!args.empty() && !placed) args.push_back(link);
  return args;
}

bool Win32Shell::OpenFile(const std::string& nativeFile, const std::string& workDir) {
  auto file = FromAnsi(nativeFile);
  auto dir = FromAnsi(workDir);
  if (!file || !dir) return false;
  HINSTANCE result = ::ShellExecuteW(nullptr, L"open", file->c_str(), nullptr, dir->empty() ? nullptr : dir->c_str(),
                                     SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32Shell::StartProgram(const std::vector<std::string>& commandLine) {
  std::vector<std::wstring> args;
  for (const std::string& arg : commandLine) {
    auto wide = FromAnsi(arg);
    if (!wide) return false;
    args.push_back(std::move(*wide));
  }
  if (args.empty() || args[0].empty()) return false;
  std::wstring line = QuotedCommandLine(args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The program is the line's first, quoted, word: nothing of the arguments can choose what
  // runs, and no command interpreter reads them.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

std::vector<std::string> Win32Shell::HtmlBrowserCommandLine(const std::string& link) {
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
  auto wideLink = FromAnsi(link);
  if (!wideLink) return {};
  std::vector<std::string> out;
  for (const std::wstring& arg : CommandLineFor(command, *wideLink)) {
    auto ansi = ToAnsi(arg);
    if (!ansi) return {};
    out.push_back(std::move(*ansi));
  }
  return out;
}

}  // namespace tarvik

#include "platform/win32/win32_shell.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <string>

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

std::string OpenFailure(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "there is no such file";
    case ERROR_NO_ASSOCIATION:
      return "there is no program to open it with";
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return "it is not a program Windows can run";
    case ERROR_ACCESS_DENIED:
      return "access to it was denied";
    case ERROR_CANCELLED:
      return "its start was cancelled";
    default:
      break;
  }
  // Any other: the system's own words, and its number for a search.
  std::wstring text(512, L'\0');
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                             text.data(), static_cast<DWORD>(text.size()), nullptr);
  text.resize(n);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' ')) {
    text.pop_back();
  }
  auto ansi = ToAnsi(text);
  std::string number = "Windows error " + std::to_string(error);
  return ansi && !ansi->empty() ? *ansi + " (" + number + ")" : number;
}

OpenOutcome Win32Shell::OpenFile(const std::string& nativeFile, const std::string& workDir) {
  auto file = FromAnsi(nativeFile);
  auto dir = FromAnsi(workDir);
  if (!file || !dir) return {false, "its name can't be handed to Windows"};
  // The shell stops at MAX_PATH: a file or folder deeper than that goes by its short form.
  const std::size_t length = file->size();
  const bool isLong = length >= MAX_PATH || dir->size() >= MAX_PATH;
  const std::string tooLong =
      "Windows can't start a program from a path this long (" + std::to_string(length) + " characters)";
  *file = win32::ShellPath(*file);
  if (!dir->empty()) *dir = win32::ShellPath(*dir);
  if (file->empty() || (!workDir.empty() && dir->empty())) return {false, tooLong + ", and it has no short form"};
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Our own message says why the file did not open, not the shell's; and the answer is
  // waited for, so a refusal comes back here.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = file->c_str();
  info.lpDirectory = dir->empty() ? nullptr : dir->c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) {
    const DWORD error = ::GetLastError();
    // Wine takes no program past MAX_PATH, not even by its short form, and says the path
    // is not found; the file is there (the caller has looked).
    if (isLong && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)) {
      return {false, tooLong};
    }
    return {false, OpenFailure(error)};
  }
  return {true, {}};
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

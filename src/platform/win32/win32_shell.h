#pragma once
// The shell on Windows: files opened with ShellExecuteExW "open", programs started with
// CreateProcessW and one argument quoted as the C runtime splits a command line, the HTML
// browser found with AssocQueryStringW. No command interpreter is ever involved.

#include <string>
#include <vector>

#include "platform/shell.h"

namespace tarvik {

// The command line that hands the program (args[0]) exactly the other args as its arguments,
// whatever spaces, quotes and backslashes they hold.
std::wstring QuotedCommandLine(const std::vector<std::wstring>& args);

// A registered command ("\"C:\\...\\browser.exe\" -url \"%1\"") split as the system splits a
// command line, with link in place of %1 (or %L), or after the last argument when the command
// names no place for it.
std::vector<std::wstring> CommandLineFor(const std::wstring& registered, const std::wstring& link);

// Why ShellExecuteExW did not open a file, in the player's words, from its error code.
std::string OpenFailure(unsigned long error);

class Win32Shell : public Shell {
 public:
  OpenOutcome OpenFile(const std::string& nativeFile, const std::string& workDir) override;
  bool StartProgram(const std::vector<std::string>& commandLine) override;
  std::vector<std::string> HtmlBrowserCommandLine(const std::string& link) override;
};

}  // namespace tarvik

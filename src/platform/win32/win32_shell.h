#pragma once
// The shell on Windows: files opened with ShellExecuteW "open", programs started with
// CreateProcessW and one argument quoted as the C runtime splits a command line, the HTML
// browser found with AssocQueryStringW. No command interpreter is ever involved.

#include <string>

#include "platform/shell.h"

namespace tarvik {

// The command line that hands program exactly argument as its one argument (argv[1]),
// whatever spaces, quotes and backslashes it holds.
std::wstring OneArgumentCommandLine(const std::wstring& program, const std::wstring& argument);

class Win32Shell : public Shell {
 public:
  bool OpenFile(const std::string& nativeFile, const std::string& workDir) override;
  bool StartProgram(const std::string& program, const std::string& argument) override;
  std::string HtmlBrowserCommand() override;
};

}  // namespace tarvik

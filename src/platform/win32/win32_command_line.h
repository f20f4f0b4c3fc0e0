#pragma once
// The command line on Windows, read in UTF-16 and given to the program as program text.

#include <string>
#include <vector>

namespace tarvik::win32 {

// The arguments of a whole command line (the program's name first, as GetCommandLineW gives
// it), split by the system's rules (CommandLineToArgvW), without the program's name. One slip
// of cmd's quoting is mended: a quoted folder that ends in a backslash ("C:\Games\Brennvale
// Gold\") reads, by those rules, as a quote inside the argument, which then runs on into the
// next one. A quote after a backslash that ends an argument closes it instead: no file or
// folder name holds a quote.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

// One argument as program text: its bytes in the ANSI code page. One with a letter the code
// page lacks is given, when it names an existing file or folder (or one to be made in an
// existing folder), in the short (8.3) form of what exists, which is plain ASCII and opens the
// same one; otherwise in UTF-8, as a car folder's full name is matched (FullNameAsUtf8).
std::string ArgumentAsProgramText(const std::wstring& argument);

}  // namespace tarvik::win32

#pragma once
// VexelUtils: small stateless routines of the application shell, padded numbers and the
// links of the About box. (Handing a link to the browser is the shell's: platform/browser_link.h.)

#include <cstdint>
#include <string>

namespace tarvik {

// Number as exactly width characters: leading zeros when it fits (7, 3 gives "007"; the
// zeros go in front of a minus sign: -5, 3 gives "0-5"), width asterisks when it doesn't
// (1000, 3 gives "***"). A width outside 1..256 is the range error.
std::string IntToPaddedStr(std::int32_t number, std::int32_t width);

// "mailto:" address "?subject=" subject "&body=" body, nothing encoded.
std::string MailToLink(const std::string& address, const std::string& subject, const std::string& body);
// site "/index_r.php?t=" pageId, nothing encoded.
std::string SitePageLink(const std::string& pageId, const std::string& site);

// The browser program of a command line registered in the Windows registry: the text
// between its first two double quotes; a command without a quoted program path gives its
// first word instead. (A desktop entry's command is read by DesktopExecCommandLine.)
std::string BrowserProgram(const std::string& command);

}  // namespace tarvik

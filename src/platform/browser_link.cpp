#include "platform/browser_link.h"

#include <vector>

#include "util/vexel_utils.h"

namespace tarvik {

bool OpenInBrowser(Shell& shell, const std::string& link) {
  // The platform reads its own kind of registered command and puts the link in it.
  std::vector<std::string> commandLine = shell.HtmlBrowserCommandLine(link);
  if (commandLine.empty() || commandLine[0].empty()) return false;
  // The link reaches the program as one argument, whatever it holds; a failed start goes
  // unreported, as the shell's would.
  shell.StartProgram(commandLine);
  return true;
}

void OpenMailTo(Shell& shell, const std::string& address, const std::string& subject, const std::string& body) {
  OpenInBrowser(shell, MailToLink(address, subject, body));
}

void OpenSitePage(Shell& shell, const std::string& pageId, const std::string& site) {
  OpenInBrowser(shell, SitePageLink(pageId, site));
}

}  // namespace tarvik

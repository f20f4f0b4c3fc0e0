#pragma once
// Opening the About box's links: a link handed to the browser the desktop has registered
// for HTML documents, through the shell.

#include <string>

#include "platform/shell.h"

namespace tarvik {

// Hands link to the registered HTML browser, as the command the platform has registered
// says. False when no browser is registered (or its command names no program); nothing is
// started then.
bool OpenInBrowser(Shell& shell, const std::string& link);
// The About box's two links (MailToLink, SitePageLink) handed to the browser so.
void OpenMailTo(Shell& shell, const std::string& address, const std::string& subject, const std::string& body);
void OpenSitePage(Shell& shell, const std::string& pageId, const std::string& site);

}  // namespace tarvik

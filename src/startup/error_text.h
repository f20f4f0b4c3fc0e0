#pragma once
// An error in the words both programs show the player: the file it concerns, in the
// system's own path form, where in the file, and what is wrong.

#include <exception>
#include <string>

namespace tarvik {

// "\"FrontEnd2/FrontEnd.ds\": Read beyond end of file at offset 5000 (table 6, row 2: the
// row block needs 28 bytes, 3 are left)". A damaged file's message names its file and
// offset itself and is given as it is. file names the file for an error that names none
// ("" for none).
std::string ErrorText(const std::exception& e, const std::string& file = {});

// What went wrong, without the file: the error's message with the file layer's hint; for a
// new file that its folder refused, the folder first, as it is the cause: "the folder
// \"FrontEnd2\" does not let this user create files in it (File access denied)".
std::string CauseText(const std::exception& e);

// "\"FrontEnd2/FrontEnd.ds\"": a path in double quotes, as the player types it here.
std::string QuotedPath(const std::string& path);

// A name or other text in double quotes, as messages name it: "\"Kestrel\"".
inline std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// " at offset 5000 (table 6, ...)" for an error that knows where in a file it was met, else "".
std::string PlaceText(const std::exception& e);

}  // namespace tarvik

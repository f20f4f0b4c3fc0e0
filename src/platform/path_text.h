#pragma once
// Program paths as text: their parts, and how messages, JSON and the command line name them.

#include <string>
#include <string_view>

namespace tarvik {

// The folder part of a program path: "FrontEnd2" for "FrontEnd2\\FrontEnd.ds", "" for a name alone.
std::string FolderOfPath(const std::string& path);

// The last part of a path: "Kestrel" for "Autos\\Kestrel" or "Downloads/Kestrel"; the path
// itself when it has one part.
std::string LastPathPart(std::string_view path);

// Joins a folder and one name taken from a listing. A name that holds a path separator
// cannot come from a valid game folder; returns false for it so callers can pass it over.
bool JoinChild(const std::string& folder, const std::string& name, std::string* joined);

// A program path as a message shows it: in the form the player types on this system, with
// "/" between its parts on Linux and "\\" on Windows. Nothing else of it changes.
std::string ShownPath(std::string_view path);

// A folder name as UTF-8 text, for JSON and scripts: on Windows converted from the ANSI code
// page the names are kept in; on Linux the name's bytes, each byte that is not part of valid
// UTF-8 written as \xNN (Utf8WithByteEscapes), which NameFromArgument reads back.
std::string NameAsUtf8(std::string_view name);

// The last part of a path the system names (FileSystem::NativePath), in full, as UTF-8 text:
// on Windows the long name behind a short (8.3) one, as Explorer shows it; on Linux
// NameAsUtf8 of that part. Empty when the system cannot tell.
std::string FullNameAsUtf8(const std::string& nativePath);

// A folder name given on the command line, as the file layer names folders: each \xNN of
// NameAsUtf8 back to its byte. (The command line arrives in the names' own form: bytes on
// Linux, the ANSI code page on Windows.)
std::string NameFromArgument(std::string_view argument);

}  // namespace tarvik

#include "platform/win32/win32_command_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/ansi_names.h"

namespace tarvik::win32 {
namespace {

namespace stdfs = std::filesystem;

struct SplitCase {
  const wchar_t* line;
  std::vector<std::wstring> arguments;
};

// cmd's quoting as players write it: the system's rules, and a quoted folder ending in a
// backslash read as they mean it.
TEST(Win32CommandLineTest, SplitsByTheSystemsRulesAndMendsAQuotedFolderEndingInABackslash) {
  const SplitCase cases[] = {
      {L"tarvik-ds.exe list C:\\Games\\Brennvale", {L"list", L"C:\\Games\\Brennvale"}},
      {L"\"C:\\Program Files\\tarvik-ds.exe\" list \"C:\\Games\\Brennvale Gold\"",
       {L"list", L"C:\\Games\\Brennvale Gold"}},
      // The slip itself, at the end and before more arguments.
      {L"tarvik-ds list \"C:\\Games\\Brennvale Gold\\\"", {L"list", L"C:\\Games\\Brennvale Gold\\"}},
      {L"tarvik-ds apply \"C:\\Games\\Brennvale Gold\\\" --cars Alpha \"Bora X\"",
       {L"apply", L"C:\\Games\\Brennvale Gold\\", L"--cars", L"Alpha", L"Bora X"}},
      {L"tarvik-ds list \"\\\\server\\games\\\\\\\"", {L"list", L"\\\\server\\games\\\\\\"}},
      // What the rules themselves say stays: \\" is one backslash and a closing quote, and a
      // quote after a backslash inside an argument is a quote.
      {L"tarvik-ds list \"C:\\Games\\\\\"", {L"list", L"C:\\Games\\"}},
      {L"tarvik-ds dump a\\\"b", {L"dump", L"a\"b"}},
      {L"tarvik-ds", {}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << "line: " << std::string(c.line, c.line + wcslen(c.line));
  }
}

// A letter the code page lacks: an existing file or folder goes by its short form, which
// opens it; anything else by its UTF-8 text, as a car folder's full name is matched.
TEST(Win32CommandLineTest, AnArgumentTheCodePageCannotHoldIsGivenInAFormThatOpensIt) {
  const std::wstring games = L"\u0418\u0433\u0440\u044B";  // Игры
  ASSERT_FALSE(ToAnsi(games).has_value()) << "code page " << ::GetACP() << " holds Cyrillic";
  wchar_t temp[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
  const stdfs::path root = stdfs::path(temp) / ("tarvik-args-" + std::to_string(::GetCurrentProcessId()));
  const stdfs::path folder = root / games / L"Brennvale";
  stdfs::create_directories(folder);

  const std::string opened = ArgumentAsProgramText(folder.wstring());
  EXPECT_EQ(opened.find('?'), std::string::npos) << opened;
  std::optional<std::wstring> back = FromAnsi(opened);
  ASSERT_TRUE(back.has_value());
  DWORD attributes = ::GetFileAttributesW(back->c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << opened;
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  wchar_t full[MAX_PATH];
  ASSERT_GT(::GetLongPathNameW(back->c_str(), full, MAX_PATH), 0u);
  EXPECT_EQ(stdfs::path(full).filename(), L"Brennvale");
  EXPECT_EQ(stdfs::path(full).parent_path().filename(), games);

  // A folder still to be made in one that exists: the existing part in short form, the rest
  // as it is.
  const std::string toMake = ArgumentAsProgramText((folder / L"Gold").wstring());
  ASSERT_EQ(toMake.find('?'), std::string::npos) << toMake;
  ASSERT_EQ(toMake.substr(toMake.size() - 5), "\\Gold");
  back = FromAnsi(toMake.substr(0, toMake.size() - 5));
  ASSERT_TRUE(back.has_value());
  ASSERT_GT(::GetLongPathNameW(back->c_str(), full, MAX_PATH), 0u);
  EXPECT_EQ(stdfs::path(full).filename(), L"Brennvale");
  EXPECT_EQ(stdfs::path(full).parent_path().filename(), games);

  // Text the code page holds is kept as it is, existing or not.
  EXPECT_EQ(ArgumentAsProgramText(L"C:\\Games\\Brennvale Gold\\"), "C:\\Games\\Brennvale Gold\\");
  EXPECT_EQ(ArgumentAsProgramText(L"--cars"), "--cars");
  // A name that names nothing here (a car under another folder's Autos): UTF-8.
  EXPECT_EQ(ArgumentAsProgramText(L"\u0416\u0443\u043A"), "\xD0\x96\xD1\x83\xD0\xBA");  // Жук
  stdfs::remove_all(root);
}

}  // namespace
}  // namespace tarvik::win32

#include "platform/win32/win32_shell.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/ansi_names.h"

namespace tarvik {
namespace {

// Whatever an argument holds, the started program gets exactly it.
TEST(Win32Shell, EachArgumentReachesTheProgramAsItIs) {
  const std::vector<std::wstring> args = {
      L"C:\\Program Files\\Browser\\browser.exe", L"http://www.example.org/index_r.php?t=1&u=2",
      L"a \"quoted\" word", L"ends with a backslash\\", L"\\\\server\\share\\", L"", L"%1 & del *.* | echo"};
  const std::wstring line = QuotedCommandLine(args);
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(argv, nullptr);
  std::vector<std::wstring> back(argv, argv + count);
  ::LocalFree(argv);
  EXPECT_EQ(back, args);
}

TEST(Win32Shell, TheLinkTakesThePlaceTheRegisteredCommandGivesIt) {
  const std::wstring link = L"mailto:vexel@example.org?subject=Tarvik Manager&body=\"hi\"";
  struct Case {
    const wchar_t* registered;
    std::vector<std::wstring> want;
  };
  const Case cases[] = {
      {L"\"C:\\Program Files\\Fox\\fox.exe\" -osint -url \"%1\"",
       {L"C:\\Program Files\\Fox\\fox.exe", L"-osint", L"-url", link}},
      {L"C:\\windows\\system32\\winebrowser.exe -nohome", {L"C:\\windows\\system32\\winebrowser.exe", L"-nohome", link}},
      {L"browser.exe --url=%L", {L"browser.exe", L"--url=" + link}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineFor(c.registered, link), c.want) << c.registered;
}

// The shell's refusal comes back in the player's words: a missing file, and one that is no
// program. (A file of a kind no program is registered for is ERROR_NO_ASSOCIATION on
// Windows; Wine tries to run it as a program instead, so only the words are tested below.)
TEST(Win32Shell, OpenFileSaysWhyNothingStarted) {
  namespace stdfs = std::filesystem;
  wchar_t temp[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
  const stdfs::path dir = stdfs::path(temp) / ("tarvik-shell-" + std::to_string(::GetCurrentProcessId()));
  stdfs::create_directories(dir);
  std::ofstream(dir / "NotAProgram.exe") << "not a program";
  struct Case {
    const char* file;
    const char* cause;
  };
  const Case cases[] = {
      {"Kalvora.exe", "there is no such file"},
      {"NotAProgram.exe", "it is not a program Windows can run"},
  };
  Win32Shell shell;
  const std::string folder = win32::ToAnsi(dir.wstring()).value();
  for (const Case& c : cases) {
    OpenOutcome outcome = shell.OpenFile(folder + "\\" + c.file, folder);
    EXPECT_FALSE(outcome.started) << c.file;
    EXPECT_EQ(outcome.cause, c.cause) << c.file;
  }
  std::error_code ec;
  stdfs::remove_all(dir, ec);
}

TEST(Win32Shell, AnErrorWithoutWordsOfOurOwnKeepsTheSystemsTextAndNumber) {
  EXPECT_EQ(OpenFailure(ERROR_NO_ASSOCIATION), "there is no program to open it with");
  const std::string other = OpenFailure(ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_NE(other.find("(Windows error 8)"), std::string::npos) << other;
  EXPECT_GT(other.size(), std::string(" (Windows error 8)").size()) << other;
}

}  // namespace
}  // namespace tarvik

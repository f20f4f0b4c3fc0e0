#include "platform/win32/win32_shell.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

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

}  // namespace
}  // namespace tarvik

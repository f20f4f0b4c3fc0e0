// tarvik-ds.exe and tarvikman.exe started as Windows starts a program, with a UTF-16 command
// line: names the ANSI code page cannot hold, cmd's quoting, folders that are not there, the
// help texts, and the programs' own papers (version information, manifest).

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The folder of the programs: the test programs live in its "tests" folder.
std::wstring BuildFolder() {
  wchar_t self[MAX_PATH];
  DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  path.resize(path.find_last_of(L'\\'));  // ...\tests
  path.resize(path.find_last_of(L'\\'));
  return path;
}

std::wstring Program(const wchar_t* name) { return BuildFolder() + L"\\" + name; }

std::string Narrow(const std::wstring& w) {
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Drain(HANDLE pipe) {
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  return out;
}

struct Ran {
  DWORD code = 0xFFFFFFFF;
  std::string out, err;
};

// Runs a console program to its end with the command line given, its output and errors kept.
Ran RunToEnd(std::wstring commandLine) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  ::CreatePipe(&outRead, &outWrite, &inherit, 0);
  ::CreatePipe(&errRead, &errWrite, &inherit, 0);
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = outWrite;
  si.hStdError = errWrite;
  PROCESS_INFORMATION pi{};
  Ran ran;
  BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                  nullptr, &si, &pi);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (started) {
    std::thread errReader([&] { ran.err = Drain(errRead); });
    ran.out = Drain(outRead);
    errReader.join();
    ::WaitForSingleObject(pi.hProcess, 60000);
    ::GetExitCodeProcess(pi.hProcess, &ran.code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  }
  ::CloseHandle(outRead);
  ::CloseHandle(errRead);
  return ran;
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// tarvikman.exe running, and its windows found by their owner process.
class RunningTool {
 public:
  explicit RunningTool(std::wstring commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    started_ = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
  }
  ~RunningTool() {
    if (!started_) return;
    if (::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi_.hProcess, 99);
    ::WaitForSingleObject(pi_.hProcess, 10000);
    ::CloseHandle(pi_.hProcess);
    ::CloseHandle(pi_.hThread);
  }
  bool Started() const { return started_ != FALSE; }

  // EnumWindows' callback: a WNDENUMPROC, which is __stdcall on 32-bit Windows, so a
  // function of its own rather than a lambda (whose conversion has the default convention).
  static BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM self) {
    auto* me = reinterpret_cast<RunningTool*>(self);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    wchar_t text[64] = {};
    ::GetWindowTextW(hwnd, text, 64);
    RECT client{};
    ::GetClientRect(hwnd, &client);
    if (pid == me->pi_.dwProcessId && ::IsWindowVisible(hwnd) && me->caption_ == text &&
        (me->width_ == 0 || client.right == me->width_)) {
      me->found_ = hwnd;
      return FALSE;
    }
    return TRUE;
  }

  // A visible top-level window of the program with this caption (and this client width, when
  // given: the splash and the main window share theirs), within seconds; null if none.
  HWND WaitForWindow(const std::wstring& caption, int clientWidth = 0, double seconds = 60) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      found_ = nullptr;
      caption_ = caption;
      width_ = clientWidth;
      ::EnumWindows(&RunningTool::MatchWindow, reinterpret_cast<LPARAM>(this));
      if (found_) return found_;
      ::Sleep(50);
    } while (std::chrono::steady_clock::now() < end);
    return nullptr;
  }
  // The exit code once it has ended, or STILL_ACTIVE after seconds.
  DWORD WaitForExit(double seconds = 30) {
    ::WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(seconds * 1000));
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }

 private:
  BOOL started_ = FALSE;
  PROCESS_INFORMATION pi_{};
  HWND found_ = nullptr;
  std::wstring caption_;
  int width_ = 0;
};

// The text of a system message box (its static control).
std::wstring MessageBoxText(HWND box) {
  wchar_t text[1024] = {};
  ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return text;
}

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    root_ = std::wstring(temp) + L"tarvik-programs-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(::GetTickCount64());
    ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(root_), ec);
  }

  // A demo game of `cars` cars made by tarvik-ds.exe at root\name (any letters), its folders
  // renamed from the given ones to the given ones.
  std::wstring DemoGame(const std::wstring& name, int cars,
                        const std::vector<std::pair<std::wstring, std::wstring>>& renames = {}) {
    std::wstring made = root_ + L"\\made";
    Ran demo = RunToEnd(Quoted(Program(L"tarvik-ds.exe")) + L" demo " + Quoted(made) + L" --cars " +
                        std::to_wstring(cars));
    EXPECT_EQ(demo.code, 0u) << demo.err;
    for (const auto& [from, to] : renames) {
      EXPECT_TRUE(::MoveFileW((made + L"\\Autos\\" + from).c_str(), (made + L"\\Autos\\" + to).c_str()));
    }
    std::wstring game = root_ + L"\\" + name;
    std::wstring parent = game.substr(0, game.find_last_of(L'\\'));
    ::CreateDirectoryW(parent.c_str(), nullptr);
    EXPECT_TRUE(::MoveFileW(made.c_str(), game.c_str()));
    return game;
  }

  std::wstring root_;
};

const std::wstring kGames = L"\u0418\u0433\u0440\u044B";  // Игры
const std::wstring kBug = L"\u0416\u0443\u043A";          // Жук

// A game folder named with letters outside the code page opens when named, in both programs,
// and a car folder so named is taken by its long name wherever its short name is.
TEST_F(ProgramsTest, ANameOutsideTheCodePageOpensFromTheCommandLine) {
  BOOL lossy = FALSE;
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, kGames.c_str(), -1, nullptr, 0, nullptr, &lossy);
  ASSERT_TRUE(lossy) << "code page " << ::GetACP() << " holds Cyrillic";
  const std::wstring game = DemoGame(kGames + L"\\Brennvale", 3, {{L"Bora", kBug}});
  wchar_t shortPath[MAX_PATH];
  ASSERT_GT(::GetShortPathNameW((game + L"\\Autos\\" + kBug).c_str(), shortPath, MAX_PATH), 0u);
  std::wstring shortName(shortPath);
  shortName = shortName.substr(shortName.find_last_of(L'\\') + 1);

  Ran list = RunToEnd(Quoted(Program(L"tarvik-ds.exe")) + L" list " + Quoted(game));
  EXPECT_EQ(list.code, 0u) << list.err;
  EXPECT_NE(list.out.find(Narrow(shortName)), std::string::npos) << list.out;

  Ran apply = RunToEnd(Quoted(Program(L"tarvik-ds.exe")) + L" apply " + Quoted(game) + L" --cars " + kBug + L" Alpha");
  EXPECT_EQ(apply.code, 0u) << apply.err;
  HANDLE ini = ::CreateFileW((game + L"\\TarvikMan.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(ini, INVALID_HANDLE_VALUE);
  std::string ticks = Drain(ini);
  ::CloseHandle(ini);
  // The settings file keeps the short name, as the list shows it.
  EXPECT_NE(ticks.find("\r\n" + Narrow(shortName) + "\r\n"), std::string::npos) << ticks;
  EXPECT_NE(ticks.find("\r\nAlpha\r\n"), std::string::npos) << ticks;

  RunningTool tool(Quoted(Program(L"tarvikman.exe")) + L" " + Quoted(game));
  ASSERT_TRUE(tool.Started());
  HWND main = tool.WaitForWindow(L"Tarvik Manager", 544);
  ASSERT_NE(main, nullptr) << "no main window";
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(tool.WaitForExit(), 0u);
}

// cmd's quoting of a folder ending in a backslash ("C:\Games\Brennvale Gold\") leaves a quote
// at the end of the argument by the system's rules: the programs take the folder it means.
TEST_F(ProgramsTest, AQuotedFolderEndingInABackslashIsThatFolder) {
  const std::wstring game = DemoGame(L"Brennvale Gold", 2);
  const std::wstring ds = Quoted(Program(L"tarvik-ds.exe"));
  Ran list = RunToEnd(ds + L" list \"" + game + L"\\\"");
  EXPECT_EQ(list.code, 0u) << list.err;
  EXPECT_NE(list.out.find("Alpha"), std::string::npos) << list.out;
  Ran apply = RunToEnd(ds + L" apply \"" + game + L"\\\" --cars Alpha");
  EXPECT_EQ(apply.code, 0u) << apply.err;
  EXPECT_EQ(apply.out, "1\tAlpha\r\n");
}

// A game folder that is not there, or whose parent is not there, is not found, in both
// programs ("Invalid filename" is for a name the system cannot take).
TEST_F(ProgramsTest, AFolderThatIsNotThereIsNotFound) {
  const std::wstring ds = Quoted(Program(L"tarvik-ds.exe"));
  for (const std::wstring& missing : {root_ + L"\\Brennvale", root_ + L"\\Games\\Brennvale"}) {
    Ran list = RunToEnd(ds + L" list " + Quoted(missing));
    EXPECT_EQ(list.code, 1u);
    EXPECT_NE(list.err.find("File not found"), std::string::npos) << list.err;
    EXPECT_EQ(list.err.find("Invalid filename"), std::string::npos) << list.err;
  }

  RunningTool tool(Quoted(Program(L"tarvikman.exe")) + L" " + Quoted(root_ + L"\\Games\\Brennvale"));
  ASSERT_TRUE(tool.Started());
  HWND box = tool.WaitForWindow(L"Error");
  ASSERT_NE(box, nullptr) << "no error box";
  const std::wstring text = MessageBoxText(box);
  EXPECT_NE(text.find(L"Can't open the game folder \"" + root_ + L"\\Games\\Brennvale\": File not found."),
            std::wstring::npos)
      << Narrow(text);
  ::PostMessageW(box, WM_CLOSE, 0, 0);
  EXPECT_NE(tool.WaitForExit(), STILL_ACTIVE);
}

// The help speaks of Windows paths, with backslashes, and not of Wine.
TEST_F(ProgramsTest, TheHelpSpeaksOfWindowsPaths) {
  const std::wstring ds = Quoted(Program(L"tarvik-ds.exe"));
  Ran overview = RunToEnd(ds + L" --help");
  EXPECT_EQ(overview.code, 0u);
  EXPECT_NE(overview.out.find("the one holding FrontEnd2\\FrontEnd.ds."), std::string::npos) << overview.out;
  EXPECT_NE(overview.out.find("\"C:\\Games\\Brennvale Gold\""), std::string::npos) << overview.out;
  EXPECT_EQ(overview.out.find("Wine"), std::string::npos) << overview.out;
  for (const wchar_t* command : {L" apply --help", L" help restore", L" help demo"}) {
    Ran help = RunToEnd(ds + command);
    EXPECT_EQ(help.code, 0u) << help.err;
    EXPECT_NE(help.out.find("FrontEnd2\\FrontEnd."), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find('/'), std::string::npos) << help.out;
  }
  Ran tool = RunToEnd(Quoted(Program(L"tarvikman.exe")) + L" --help");
  EXPECT_EQ(tool.code, 0u);
  EXPECT_NE(tool.out.find("(the one holding FrontEnd2\\FrontEnd.ds)"), std::string::npos) << tool.out;
}

// One text of a program's version information, in its US English, Windows-1252 block.
std::wstring VersionText(const std::wstring& program, const wchar_t* name) {
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
  if (size == 0) return L"(no version information)";
  std::vector<char> info(size);
  if (!::GetFileVersionInfoW(program.c_str(), 0, size, info.data())) return L"(unreadable)";
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
  if (!::VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

// The manifest the loader reads from a program, as its bytes.
std::string Manifest(const std::wstring& program) {
  HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return "(not loaded)";
  std::string text = "(no manifest)";
  if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {  // RT_MANIFEST
    HGLOBAL loaded = ::LoadResource(module, found);
    text.assign(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module, found));
  }
  ::FreeLibrary(module);
  return text;
}

// Both programs carry version information and a manifest: run as the user who starts them,
// on the Windows versions named, unaware of DPI so that Windows scales their windows whole.
TEST_F(ProgramsTest, BothProgramsCarryVersionInformationAndAManifest) {
  struct Case {
    const wchar_t* file;
    const wchar_t* name;
  };
  for (const Case& c : {Case{L"tarvikman.exe", L"tarvikman"}, Case{L"tarvik-ds.exe", L"tarvik-ds"}}) {
    const std::wstring program = Program(c.file);
    EXPECT_EQ(VersionText(program, L"OriginalFilename"), c.file);
    EXPECT_EQ(VersionText(program, L"InternalName"), c.name);
    EXPECT_EQ(VersionText(program, L"ProductName"), L"TarvikMan");
    EXPECT_EQ(Narrow(VersionText(program, L"FileVersion")), TARVIK_VERSION);
    EXPECT_NE(VersionText(program, L"FileDescription").find(L"Tarvik Manager"), std::wstring::npos);

    const std::string manifest = Manifest(program);
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos) << manifest;  // Windows 10
    EXPECT_NE(manifest.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos) << manifest;  // Windows 7
    EXPECT_NE(manifest.find(">unaware</dpiAwareness>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("name=\"Vexel.TarvikMan." + Narrow(c.name) + "\""), std::string::npos) << manifest;
  }
}

}  // namespace

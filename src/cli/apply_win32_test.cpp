// tarvik-ds apply on Windows: what the Win32 file layer adds to a whole apply.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/apply.h"
#include "cli/commands.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "support/demo_game.h"
#include "support/files.h"

namespace tarvik::cli {
namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The whole file; one that cannot be read fails the test, named, rather than reading as empty.
Bytes Slurp(const stdfs::path& p) { return tarvik::testing::ReadFileBytes(p); }

struct Result {
  int code;
  std::string out, err;
};

class ApplyWin32Test : public tarvik::testing::DemoGameTest {
 protected:
  ApplyWin32Test() : DemoGameTest("apply") {}
  void SetUp() override {
    MakeGame(6);
    old_ = Slurp(frontEnd());
  }
  stdfs::path frontEnd() const { return FrontEndPath(); }

  Result Apply(std::vector<std::string> cars, bool pick = true) {
    std::ostringstream out, err;
    int code = ApplyGame(disk_, ApplyRequest{game_.string(), pick, std::move(cars)}, out, err);
    return {code, out.str(), err.str()};
  }

  Bytes old_;
};

// TarvikMan.ini made read-only (attrib +r), the usual way a Windows player meets it: the
// apply refuses before either file changes, and says so.
TEST_F(ApplyWin32Test, AReadOnlyTicksFileChangesNeitherFile) {
  const stdfs::path ticks = game_ / "TarvikMan.ini";
  std::ofstream(ticks, std::ios::binary) << "Tarvik Manager INI file\r\n\r\nCars:\r\nBora\r\n";
  const Bytes oldTicks = Slurp(ticks);
  ASSERT_TRUE(::SetFileAttributesW(ticks.c_str(), FILE_ATTRIBUTE_READONLY));
  Result r = Apply({"Alpha"});
  ::SetFileAttributesW(ticks.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "tarvik-ds apply: writing \"TarvikMan.ini\": File access denied (the file is read-only); FrontEnd.ds and "
            "TarvikMan.ini were left unchanged\n");
  EXPECT_EQ(Slurp(frontEnd()), old_);
  EXPECT_EQ(Slurp(ticks), oldTicks);
  for (const auto& e : stdfs::recursive_directory_iterator(game_)) {
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path() << " left behind";
  }
}

// The game running (its front end open without sharing delete) refuses the save after
// the retries; the message says so, and the user's files are as they were.
TEST_F(ApplyWin32Test, TheGameHoldingTheFrontEndRefusesTheSaveWithAHint) {
  HANDLE game = ::CreateFileW(frontEnd().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(game, INVALID_HANDLE_VALUE);
  Result r = Apply({"Alpha"});
  ::CloseHandle(game);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "tarvik-ds apply: writing \"FrontEnd2\\FrontEnd.ds\": File access denied (it is in use by another "
            "program; the game may still be running); FrontEnd.ds and TarvikMan.ini were left unchanged\n");
  EXPECT_EQ(Slurp(frontEnd()), old_);
  std::vector<std::string> left;
  for (const auto& e : stdfs::directory_iterator(game_ / "FrontEnd2")) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"FrontEnd.bak", "FrontEnd.ds"}));
}

// Held sharing nothing when the apply starts: the reading is tried again, then refused with
// the same hint as the save, and nothing is written.
TEST_F(ApplyWin32Test, AFrontEndHeldSharingNothingIsRefusedAtTheStartWithAHint) {
  HANDLE holder = ::CreateFileW(frontEnd().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Result r = Apply({"Alpha"});
  ::CloseHandle(holder);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "tarvik-ds apply: \"FrontEnd2\\FrontEnd.ds\": File access denied (it is in use by another program; the "
            "game may still be running); FrontEnd.ds and TarvikMan.ini were left unchanged\n");
  EXPECT_EQ(Slurp(frontEnd()), old_);
  EXPECT_FALSE(stdfs::exists(game_ / "TarvikMan.ini"));
}

// A car folder whose name the ANSI code page cannot hold goes by its short name: it can be
// ticked, is registered, and its tick is kept in TarvikMan.ini and found again.
TEST_F(ApplyWin32Test, ACarFolderTheCodePageCannotHoldIsTickedAndRemembered) {
  const std::wstring foreign = L"Bora \u4E2D\u03A9\u0416\u05D0 edition";
  BOOL lossy = FALSE;
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, foreign.c_str(), -1, nullptr, 0, nullptr, &lossy);
  ASSERT_TRUE(lossy) << "code page " << ::GetACP() << " holds every character";
  stdfs::rename(game_ / "Autos" / "Bora", game_ / "Autos" / foreign);

  wchar_t shortPath[MAX_PATH];
  ASSERT_GT(::GetShortPathNameW((game_ / "Autos" / foreign).c_str(), shortPath, MAX_PATH), 0u);
  const std::string shortName = stdfs::path(shortPath).filename().string();

  Result first = Apply({"Alpha", shortName});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("\t" + shortName + "\n"), std::string::npos) << first.out;
  const Bytes iniBytes = Slurp(game_ / "TarvikMan.ini");
  const std::string ini(iniBytes.begin(), iniBytes.end());
  EXPECT_NE(ini.find(shortName + "\r\n"), std::string::npos) << ini;
  const Bytes written = Slurp(frontEnd());

  Result again = Apply({}, /*pick=*/false);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(Slurp(frontEnd()), written);
  EXPECT_TRUE(stdfs::exists(game_ / "Autos" / foreign / "EditCar.car"));  // the folder itself is untouched
}

// A name from list --json is UTF-8; a script hands it back on a command line, which
// arrives in the ANSI code page the names are kept in; apply --cars then registers that car.
TEST_F(ApplyWin32Test, AJsonNameFromListRegistersItsCarThroughApply) {
  const std::wstring wide = L"B\u00F6ra & Co";
  stdfs::rename(game_ / "Autos" / "Bora", game_ / "Autos" / wide);
  std::ostringstream out, err;
  ASSERT_EQ(RunTarvikDs({"list", "--json", game_.string()}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\"name\":\"B\xC3\xB6ra & Co\""), std::string::npos) << out.str();  // UTF-8
  std::string name;
  for (const nlohmann::json& car : nlohmann::json::parse(out.str())) {
    if (car["name"].get<std::string>().starts_with("B\xC3\xB6ra")) name = car["name"];
  }
  ASSERT_FALSE(name.empty()) << out.str();

  // the command line's way: UTF-8 to UTF-16 to the code page
  const std::wstring arg = stdfs::path(std::u8string(name.begin(), name.end())).wstring();
  const int n = ::WideCharToMultiByte(CP_ACP, 0, arg.data(), static_cast<int>(arg.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, arg.data(), static_cast<int>(arg.size()), ansi.data(), n, nullptr, nullptr);

  std::ostringstream applied, applyErr;
  ASSERT_EQ(RunTarvikDs({"apply", game_.string(), "--cars", ansi}, applied, applyErr), 0) << applyErr.str();
  EXPECT_EQ(applied.str(), "1\t" + ansi + "\n");
  const Bytes ini = Slurp(game_ / "TarvikMan.ini");
  EXPECT_NE(std::string(ini.begin(), ini.end()).find("\r\n" + ansi + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tarvik::cli

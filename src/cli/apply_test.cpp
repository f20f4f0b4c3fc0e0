#include "cli/apply.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "cli/commands.h"
#include "dataset/reader.h"
#include "demo/demo_game.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/disk_file_system.h"
#include "registration/save_lock.h"

namespace tarvik::cli {
namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const stdfs::path& p, const Bytes& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Replaces the first occurrence of `from` in the file's bytes with `to`.
void Patch(const stdfs::path& p, const Bytes& from, const Bytes& to) {
  Bytes bytes = Slurp(p);
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end()) << "pattern not in " << p;
  std::copy(to.begin(), to.end(), at);
  Spit(p, bytes);
}

// The five bytes of an integer value.
Bytes IntValueBytes(std::int32_t x) {
  auto u = static_cast<std::uint32_t>(x);
  return {1, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Result {
  int code;
  std::string out, err;
};

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (stdfs::temp_directory_path() / "apply-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    game_ = root_ / "game";
  }
  void TearDown() override { stdfs::remove_all(root_); }

  void MakeGame(std::int32_t cars) {
    demo::WriteDemoGame(posix_, game_.string(), cars);
    old_ = FrontEnd();
  }
  Bytes FrontEnd() const { return Slurp(game_ / "FrontEnd2/FrontEnd.ds"); }

  Result Apply(std::vector<std::string> cars, bool pick = true, FileSystem* fs = nullptr) {
    ApplyRequest request{game_.string(), pick, std::move(cars)};
    std::ostringstream out, err;
    int code = ApplyGame(fs != nullptr ? *fs : posix_, request, out, err);
    return {code, out.str(), err.str()};
  }

  stdfs::path root_, game_;
  Bytes old_;
  DiskFileSystem posix_;
};

// The named cars are registered in list order, one line each; the next apply without
// names takes the same ticks from TarvikMan.ini and writes the same bytes; the back-up
// is the file as it was before the first apply and stays so.
TEST_F(ApplyTest, RegistersTheNamedCarsAndRemembersThem) {
  MakeGame(12);
  Result first = Apply({"Lynx", "Alpha", "Cirrus"});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  std::vector<std::string> lines = Lines(first.out);
  ASSERT_EQ(lines.size(), 3u);

  std::map<std::string, std::int32_t> demoNumber;
  for (std::int32_t i = 1; i <= 12; ++i) demoNumber[demo::DemoCarName(i)] = i;
  DataSet ds;
  ASSERT_FALSE(ParseDS(FrontEnd(), ds, "FrontEnd.ds").stopped);
  EXPECT_EQ(ds.DSRows[6][1].ValueCount, 7);
  std::vector<std::string> names;
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    const std::string& line = lines[k - 1];
    ASSERT_EQ(line.substr(0, 2), std::to_string(k) + "\t");
    std::string name = line.substr(2);
    names.push_back(name);
    EXPECT_EQ(ds.DSValues[6][4][4 + static_cast<std::int32_t>(k)].StrValue(), demo::CarText(demoNumber[name], 2, 4, 2));
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Alpha", "Cirrus", "Lynx"}));

  std::string ini = "Tarvik Manager INI file\r\n\r\nCars:\r\n";
  for (const std::string& name : names) ini += name + "\r\n";
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), Bytes(ini.begin(), ini.end()));
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old_);

  const Bytes written = FrontEnd();
  Result again = Apply({}, /*pick=*/false);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(FrontEnd(), written);
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), old_);
}

TEST_F(ApplyTest, AnExistingBackupIsNeverReplaced) {
  MakeGame(2);
  Spit(game_ / "FrontEnd2/FrontEnd.bak", Bytes{'m', 'i', 'n', 'e'});
  ASSERT_EQ(Apply({"Alpha"}).code, 0);
  EXPECT_EQ(Slurp(game_ / "FrontEnd2/FrontEnd.bak"), (Bytes{'m', 'i', 'n', 'e'}));
}

// `--cars` with no names unticks everything: the front end goes back to the game's own.
TEST_F(ApplyTest, NoNamesRegistersNothing) {
  MakeGame(3);
  ASSERT_EQ(Apply({"Alpha", "Bora"}).code, 0);
  Result none = Apply({});
  ASSERT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(FrontEnd(), old_);
}

// Everything that makes the apply refuse: a message naming the file and what is wrong,
// exit code 1, and neither FrontEnd.ds nor TarvikMan.ini written.
TEST_F(ApplyTest, RefusesAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(const stdfs::path& game)> arrange;
    std::vector<std::string> cars;
    std::vector<std::string> messages;
  } cases[] = {
      {"front end missing", [](const stdfs::path& g) { stdfs::remove(g / "FrontEnd2/FrontEnd.ds"); }, {"Alpha"},
       {"\"FrontEnd2\\FrontEnd.ds\" not found. You need to run TarvikMan from Brennvale folder."}},
      {"front end stops early",
       [](const stdfs::path& g) {
         Bytes from = IntValueBytes(-demo::FrontEndCode(6, 2, 1));
         Bytes to = from;
         to[0] = 3;
         Patch(g / "FrontEnd2/FrontEnd.ds", from, to);
       },
       {"Alpha"},
       {"\"FrontEnd2\\FrontEnd.ds\" cannot be read to its end: unknown value tag 3 at offset ",
        "(table 6, row 2, value 1)", "FrontEnd.ds and TarvikMan.ini were left unchanged"}},
      {"front end cut short",
       [](const stdfs::path& g) { stdfs::resize_file(g / "FrontEnd2/FrontEnd.ds", 5000); },
       {"Alpha"},
       {"\"FrontEnd2\\FrontEnd.ds\": Read beyond end of file; FrontEnd.ds and TarvikMan.ini were left "
        "unchanged"}},
      {"damaged car file",
       [](const stdfs::path& g) {
         Bytes from = IntValueBytes(demo::CarInt(2, 2, 50, 2));
         Bytes to = from;
         to[0] = 4;
         Patch(g / "Autos/Bora/EditCar.car", from, to);
       },
       {"Alpha"},
       {"Bora", "EditCar.car", "offset", "FrontEnd.ds and TarvikMan.ini were left unchanged"}},
      {"unknown car", [](const stdfs::path&) {}, {"Alpha", "Nope"},
       {"no car folder \"Nope\" with an EditCar.car under \"Autos\\\"; FrontEnd.ds and TarvikMan.ini were left "
        "unchanged"}},
      {"front end too small",
       [](const stdfs::path& g) {
         DiskFileSystem fs;
         DataSet ds = demo::MakeFrontEnd();
         ds.DSTables[10].RowCount = 4;
         demo::WriteDataSetFile(fs, (g / "FrontEnd2/FrontEnd.ds").string(), ds);
       },
       {"Alpha"},
       {"registering the cars in \"FrontEnd2\\FrontEnd.ds\": Range check error (table 10 has 4 rows; the cars "
        "need 5); FrontEnd.ds and TarvikMan.ini were left unchanged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(game_);
    MakeGame(3);
    c.arrange(game_);
    const bool hadFrontEnd = stdfs::exists(game_ / "FrontEnd2/FrontEnd.ds");
    const Bytes before = hadFrontEnd ? FrontEnd() : Bytes{};
    Result r = Apply(c.cars);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
    EXPECT_EQ(stdfs::exists(game_ / "FrontEnd2/FrontEnd.ds"), hadFrontEnd);
    if (hadFrontEnd) {
      EXPECT_EQ(FrontEnd(), before);
    }
    EXPECT_FALSE(stdfs::exists(game_ / "TarvikMan.ini"));
  }
  // no front end: no back-up either
  stdfs::remove_all(game_);
  MakeGame(1);
  stdfs::remove(game_ / "FrontEnd2/FrontEnd.ds");
  EXPECT_EQ(Apply({}).code, 1);
  EXPECT_FALSE(stdfs::exists(game_ / "FrontEnd2/FrontEnd.bak"));
}

TEST_F(ApplyTest, CommandLineErrors) {
  struct Case {
    Args args;
    int code;
    const char* message;
  } cases[] = {
      {{}, 2, "usage: tarvik-ds apply GAMEDIR [--cars NAME ...]"},
      {{"--cars", "Alpha"}, 2, "usage"},
      {{"a", "b"}, 2, "unexpected argument \"b\""},
      {{(root_ / "nowhere").string()}, 1, "cannot enter the game folder"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunApply(c.args, out, err), c.code);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

// All twenty cars ticked: the 16th of the list is left out, and the player is told.
TEST_F(ApplyTest, TheSixteenthCarIsLeftOutAndSaidSo) {
  MakeGame(20);
  std::vector<std::string> all;
  for (std::int32_t i = 1; i <= 20; ++i) all.push_back(demo::DemoCarName(i));
  Result r = Apply(all);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 19u);
  EXPECT_NE(r.err.find("note: car 16 ("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("never registered"), std::string::npos) << r.err;
}

// Both new files are written before either replaces its old one: a failure writing either
// leaves both as they were, and only a failed second rename leaves them apart. The message
// names the file and says which it was.
TEST_F(ApplyTest, AFailedWriteIsReportedAndKeepsBothFilesOrSaysWhichChanged) {
  MakeGame(3);
  Spit(game_ / "FrontEnd2/FrontEnd.bak", old_);  // so the front end's write is the first one
  const Bytes ticks = {'C', 'a', 'r', 's', ':', '\r', '\n'};
  struct Case {
    FileOp op;
    int skip;
    int err;
    bool frontEndSaved;
    std::string message;
  } cases[] = {
      {FileOp::Write, 0, ENOSPC, false,
       "tarvik-ds apply: writing \"FrontEnd2\\FrontEnd.ds\": Disk full; FrontEnd.ds and TarvikMan.ini were left "
       "unchanged\n"},
      {FileOp::Write, 1, ENOSPC, false,
       "tarvik-ds apply: writing \"TarvikMan.ini\": Disk full; FrontEnd.ds and TarvikMan.ini were left unchanged\n"},
      {FileOp::Flush, 1, EIO, false,
       "tarvik-ds apply: writing \"TarvikMan.ini\": I/O error 1005; FrontEnd.ds and TarvikMan.ini were left "
       "unchanged\n"},
      {FileOp::Rename, 0, EACCES, false,
       "tarvik-ds apply: writing \"FrontEnd2\\FrontEnd.ds\": File access denied; FrontEnd.ds and TarvikMan.ini were "
       "left unchanged\n"},
      {FileOp::Rename, 1, EIO, true,
       "tarvik-ds apply: replacing \"TarvikMan.ini\": I/O error 1005; \"FrontEnd2\\FrontEnd.ds\" was saved, but "
       "\"TarvikMan.ini\" still names the cars ticked before: the two disagree until the next apply\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Spit(game_ / "FrontEnd2/FrontEnd.ds", old_);
    Spit(game_ / "TarvikMan.ini", ticks);
    FaultInjectingFileSystem faulty(posix_);
    faulty.FailOn(c.op, c.err, c.skip);
    Result r = Apply({"Alpha"}, true, &faulty);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(FrontEnd() != old_, c.frontEndSaved);
    EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ticks);
    for (const auto& e : stdfs::recursive_directory_iterator(game_)) {
      EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path() << " left behind";
    }
  }
}

// The windows (or another apply) saving the same game: this apply waits a short while,
// then says so and writes nothing.
TEST_F(ApplyTest, AnotherSaveRunningIsReportedAndNothingIsWritten) {
  MakeGame(3);
  const Bytes ticks = {'x'};
  Spit(game_ / "TarvikMan.ini", ticks);
  DiskFileSystem other;
  SaveLock running(other, game_.string());
  Result r = Apply({"Alpha"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("tarvik-ds apply: Another save of this game is running; nothing has been written", 0), 0u)
      << r.err;
  EXPECT_NE(r.err.find("TarvikMan.lock"), std::string::npos) << r.err;
  EXPECT_EQ(FrontEnd(), old_);
  EXPECT_EQ(Slurp(game_ / "TarvikMan.ini"), ticks);
}

#ifndef _WIN32  // kills a forked apply
// A process killed at any moment of an apply leaves the front-end file either as it was
// or as the finished apply writes it, never a mix.
TEST_F(ApplyTest, AKilledApplyLeavesTheOldOrTheNewFile) {
  MakeGame(40);
  std::vector<std::string> all;
  for (std::int32_t i = 1; i <= 40; ++i) all.push_back(demo::DemoCarName(i));
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Apply(all).code, 0);
  const auto took = std::chrono::steady_clock::now() - start;
  const Bytes fresh = FrontEnd();
  ASSERT_NE(fresh, old_);

  auto restore = [&] {
    Spit(game_ / "FrontEnd2/FrontEnd.ds", old_);
    stdfs::remove(game_ / "TarvikMan.ini");
    for (const auto& e : stdfs::directory_iterator(game_ / "FrontEnd2")) {
      std::string name = e.path().filename().string();
      if (name != "FrontEnd.ds" && name != "FrontEnd.bak") stdfs::remove(e.path());
    }
  };
  constexpr int kTrials = 24;
  int sawOld = 0, sawNew = 0;
  for (int i = 0; i <= kTrials; ++i) {
    restore();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DiskFileSystem fs;
      std::ostringstream out, err;
      ::_exit(ApplyGame(fs, ApplyRequest{game_.string(), true, all}, out, err));
    }
    // kill at moments spread over a whole run; the last trial runs to its end
    if (i < kTrials) {
      std::this_thread::sleep_for(took * 3 * i / (2 * kTrials));
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (i == kTrials) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Bytes now = FrontEnd();
    if (now == old_) {
      ++sawOld;
    } else {
      ASSERT_EQ(now, fresh) << "trial " << i << ": the file is neither the old nor the new one";
      ++sawNew;
    }
  }
  EXPECT_GE(sawNew, 1);
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
}
#endif

}  // namespace
}  // namespace tarvik::cli

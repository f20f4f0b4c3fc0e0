// tarvik-ds apply killed with SIGKILL (TerminateProcess on Windows) at many moments of a large save (256 cars, all of
// them ticked): every time, FrontEnd2\FrontEnd.ds must read back as either the old file or
// the new one, TarvikMan.ini too (and never the new ticks beside the old front end), the
// one-time back-up is absent or whole, and a new file left half-written by the killed
// process is never taken for the real one.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <sstream>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/selection_file.h"
#include "cli/apply.h"
#include "dataset/reader.h"
#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "platform/safe_replace.h"
#include "tests/reliability/game_folder.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace tarvik {
namespace {

using testing::FileBytes;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::TextBytes;
using testing::WriteFileBytes;
namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kCars = 256;
constexpr int kKills = 150;

#ifdef _WIN32
using Pid = std::intptr_t;  // the process handle
constexpr DWORD kKilledCode = 0xDEAD;
bool WIFEXITED(int status) { return static_cast<DWORD>(status) != kKilledCode; }
int WEXITSTATUS(int status) { return status; }

// An argument quoted as the C runtime splits a command line.
std::wstring Quoted(const std::string& arg) {
  std::wstring wide = stdfs::path(arg).wstring(), out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// Starts tarvik-ds with its output thrown away; returns its process handle.
Pid Spawn(const std::vector<std::string>& args) {
  std::wstring line;
  for (const std::string& a : args) line += (line.empty() ? L"" : L" ") + Quoted(a);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE null = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = null;
  PROCESS_INFORMATION process{};
  // Under Wine on a loaded machine, a start right after a kill has now and then failed: a few
  // more tries, and the system's error when none succeeds.
  BOOL ok = FALSE;
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ok = ::CreateProcessW(stdfs::path(args[0]).wstring().c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process);
  }
  if (!ok) std::fprintf(stderr, "starting %s failed: system error %lu\n", args[0].c_str(), ::GetLastError());
  ::CloseHandle(null);
  if (!ok) return -1;
  ::CloseHandle(process.hThread);
  return reinterpret_cast<Pid>(process.hProcess);
}

void Kill(Pid pid) { ::TerminateProcess(reinterpret_cast<HANDLE>(pid), kKilledCode); }

int WaitFor(Pid pid) {
  HANDLE h = reinterpret_cast<HANDLE>(pid);
  ::WaitForSingleObject(h, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(h, &code);
  ::CloseHandle(h);
  return static_cast<int>(code);
}
#else
using Pid = pid_t;

// Starts tarvik-ds with its output thrown away; returns its process id.
Pid Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Kill(Pid pid) { ::kill(pid, SIGKILL); }

int WaitFor(Pid pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}
#endif

// The files in folder whose names are none of the given ones.
std::vector<std::string> OtherFiles(const stdfs::path& folder, const std::vector<std::string>& known) {
  std::vector<std::string> other;
  for (const auto& e : stdfs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (e.is_regular_file() && std::find(known.begin(), known.end(), name) == known.end()) other.push_back(name);
  }
  return other;
}

TEST(KilledSaveTest, AKilledApplyLeavesTheOldOrTheNewFilesNeverAMix) {
#ifdef _WIN32
  const std::string tool = (stdfs::path(TARVIK_BINARY_DIR) / "tarvik-ds.exe").string();
#else
  const std::string tool = std::string(TARVIK_BINARY_DIR) + "/tarvik-ds";
#endif
  ASSERT_TRUE(stdfs::exists(tool)) << tool;
  TempFolder root("tarvik-killed-save");
  const stdfs::path game = root.path() / "game";
  DiskFileSystem posix;
  demo::WriteDemoGame(posix, game.string(), kCars);
  const FileBytes oldTicks = TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\n" + demo::DemoCarName(3) + "\r\n");
  WriteFileBytes(game / "TarvikMan.ini", oldTicks);
  const FileBytes oldFrontEnd = ReadFileBytes(game / "FrontEnd2" / "FrontEnd.ds");

  std::vector<std::string> args = {tool, "apply", game.string(), "--cars"};
  for (std::int32_t car = 1; car <= kCars; ++car) args.push_back(demo::DemoCarName(car));

  // Runs to their end, in a copy of the folder, give the new files and the time a run
  // takes (the fastest of three: the first pays for cold caches). Each writes the same.
  const stdfs::path copy = root.path() / "copy";
  stdfs::copy(game, copy, stdfs::copy_options::recursive);
  std::vector<std::string> copyArgs = args;
  copyArgs[2] = copy.string();
  Clock::duration runTime = Clock::duration::max();
  FileBytes newFrontEnd, newTicks;
  for (int run = 0; run < 3; ++run) {
    const Clock::time_point started = Clock::now();
    const int copyStatus = WaitFor(Spawn(copyArgs));
    runTime = std::min(runTime, Clock::now() - started);
    ASSERT_TRUE(WIFEXITED(copyStatus) && WEXITSTATUS(copyStatus) == 0);
    if (run == 0) {
      newFrontEnd = ReadFileBytes(copy / "FrontEnd2" / "FrontEnd.ds");
      newTicks = ReadFileBytes(copy / "TarvikMan.ini");
    }
    ASSERT_EQ(ReadFileBytes(copy / "FrontEnd2" / "FrontEnd.ds"), newFrontEnd);
    ASSERT_EQ(ReadFileBytes(copy / "TarvikMan.ini"), newTicks);
  }
  ASSERT_NE(newFrontEnd, oldFrontEnd);
  ASSERT_NE(newTicks, oldTicks);
  ASSERT_GT(newFrontEnd.size(), 100000u);  // large enough that writing it takes a while

  // Kill moments: a third of them from 20 microseconds to a whole run, spread evenly on a
  // logarithmic scale (start-up, the back-up, the reading); the rest spread evenly over the
  // end of a run, where the files are written and renamed.
  const double runUs = std::chrono::duration<double, std::micro>(runTime).count();
  auto killAfter = [&](int i) {
    const int early = kKills / 3;
    double us = i < early ? 20.0 * std::pow(runUs / 20.0, static_cast<double>(i) / (early - 1))
                          : runUs * (0.5 + 0.8 * (i - early) / (kKills - early - 1));
    return std::chrono::microseconds(static_cast<std::int64_t>(us));
  };
  int trials = 0, sawOld = 0, sawNew = 0, sawNewFrontEndOldTicks = 0, ranToEnd = 0, leftOver = 0;
  auto trial = [&](std::chrono::microseconds delay) {
    ++trials;
    SCOPED_TRACE("kill after " + std::to_string(delay.count()) + " us");
    // a fresh start each time: the old files, no back-up, nothing left over
    for (const std::string& name : OtherFiles(game / "FrontEnd2", {"FrontEnd.ds"})) {
      stdfs::remove(game / "FrontEnd2" / name);
    }
    for (const std::string& name : OtherFiles(game, {"TarvikMan.ini"})) stdfs::remove(game / name);
    WriteFileBytes(game / "FrontEnd2" / "FrontEnd.ds", oldFrontEnd);
    WriteFileBytes(game / "TarvikMan.ini", oldTicks);

    const Pid pid = Spawn(args);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(delay);
    Kill(pid);
    const int status = WaitFor(pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      ++ranToEnd;
    }

    const FileBytes frontEnd = ReadFileBytes(game / "FrontEnd2" / "FrontEnd.ds");
    const FileBytes ticks = ReadFileBytes(game / "TarvikMan.ini");
    if (frontEnd == oldFrontEnd) {
      ++sawOld;
      EXPECT_EQ(ticks, oldTicks) << "the new ticks beside the old front end";
    } else {
      ASSERT_EQ(frontEnd, newFrontEnd) << "the front-end file is neither the old nor the new one";
      ++sawNew;
      EXPECT_TRUE(ticks == oldTicks || ticks == newTicks) << "TarvikMan.ini is neither the old nor the new one";
      sawNewFrontEndOldTicks += ticks == oldTicks;
    }
    if (stdfs::exists(game / "FrontEnd2" / "FrontEnd.bak")) {
      EXPECT_EQ(ReadFileBytes(game / "FrontEnd2" / "FrontEnd.bak"), oldFrontEnd) << "a partial back-up";
    }

    // Whatever the killed run left beside the files, the tool reads the real front end.
    std::vector<std::string> others = OtherFiles(game / "FrontEnd2", {"FrontEnd.ds", "FrontEnd.bak"});
    std::vector<std::string> gameOthers = OtherFiles(game, {"TarvikMan.ini"});
    leftOver += static_cast<int>(others.size() + gameOthers.size());
    if (!others.empty()) {
      posix.SetCurrentDir(game.string());
      EXPECT_EQ(posix.NativePath("FrontEnd2\\FrontEnd.ds"), (game / "FrontEnd2" / "FrontEnd.ds").string());
      DataSet ds;
      EarlyStop stop = OpenDS(posix, ds, "FrontEnd2\\FrontEnd.ds");
      EXPECT_FALSE(stop.stopped);
      EXPECT_EQ(ds.DSTableCount, oldFrontEnd[8]);
    }
  };
  for (int i = 0; i < kKills && !HasFatalFailure(); ++i) trial(killAfter(i));
  // A machine slower now than for the measured run may have killed every run before its
  // end: later kills then, until one run finishes.
  for (auto delay = 2 * killAfter(kKills - 1); sawNew == 0 && !HasFatalFailure() && delay < std::chrono::minutes(1);
       delay *= 2) {
    trial(delay);
  }
  if (HasFatalFailure()) return;
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  RecordProperty("kills", trials - ranToEnd);
  RecordProperty("saw_old", sawOld);
  RecordProperty("saw_new", sawNew);
  RecordProperty("saw_new_front_end_old_ticks", sawNewFrontEndOldTicks);
  RecordProperty("ran_to_end", ranToEnd);
  RecordProperty("files_left_over", leftOver);
  RecordProperty("run_us", static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(runTime).count()));

  // And after all that, an apply left to finish writes the new files over whatever is there.
  const int status = WaitFor(Spawn(args));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFileBytes(game / "FrontEnd2" / "FrontEnd.ds"), newFrontEnd);
  EXPECT_EQ(ReadFileBytes(game / "TarvikMan.ini"), newTicks);
  // and removes the new files that the last killed run left
  EXPECT_EQ(OtherFiles(game / "FrontEnd2", {"FrontEnd.ds", "FrontEnd.bak"}), std::vector<std::string>{});
  EXPECT_EQ(OtherFiles(game, {"TarvikMan.ini", "TarvikMan.lock"}), std::vector<std::string>{});
}

#ifndef _WIN32  // forks the apply it kills
// The file layer of a process that dies, as a killed one does (no unwinding, no clean-up),
// just before its n-th call that changes anything on the disk.
class DyingFileSystem : public DiskFileSystem {
 public:
  static constexpr int kDied = 86;
  explicit DyingFileSystem(int diesAt) : left_(diesAt) {}

  bool CopyFileFailIfExists(const std::string& from, const std::string& to) override {
    Step();
    return CopyThroughNewFile(*this, from, to);  // its steps count too
  }
  TempFile CreateTempBeside(const std::string& target) override { return Step(), DiskFileSystem::CreateTempBeside(target); }
  void Write(TempFile& file, const std::uint8_t* data, std::size_t size) override {
    Step();
    DiskFileSystem::Write(file, data, size);
  }
  void Flush(TempFile& file) override {
    Step();
    DiskFileSystem::Flush(file);
  }
  void Close(TempFile& file) override {
    Step();
    DiskFileSystem::Close(file);
  }
  void Rename(const std::string& from, const std::string& to) override {
    Step();
    DiskFileSystem::Rename(from, to);
  }
  bool LinkNoReplace(const std::string& from, const std::string& to) override {
    Step();
    return DiskFileSystem::LinkNoReplace(from, to);
  }
  void RenameNoReplace(const std::string& from, const std::string& to) override {
    Step();
    DiskFileSystem::RenameNoReplace(from, to);
  }
  void Remove(const std::string& path) noexcept override {
    Step();
    DiskFileSystem::Remove(path);
  }
  void RemoveLeftoverTemps(const std::string& target) noexcept override {
    Step();
    DiskFileSystem::RemoveLeftoverTemps(target);
  }
  bool TryLockExclusive(const std::string& path, LockedFile& lock) override {
    Step();
    return DiskFileSystem::TryLockExclusive(path, lock);
  }

 private:
  void Step() noexcept {
    if (--left_ == 0) ::_exit(kDied);
  }
  int left_;
};

// Reads a file that may be missing: std::nullopt then.
std::optional<FileBytes> ReadIfThere(const stdfs::path& p) {
  if (!stdfs::exists(p)) return std::nullopt;
  return ReadFileBytes(p);
}

// The same promise as above, held at every step instead of at moments picked by the clock:
// an apply killed just before each of its disk-changing calls in turn, among them the one
// between the two renames and the ones where both new files lie complete beside the old.
// From two starts: old ticks and no back-up yet; and a game whose back-up an earlier start
// made, without a ticks file, so that the apply writes the first TarvikMan.ini.
TEST(KilledSaveTest, AnApplyKilledBeforeEachOfItsStepsLeavesTheOldOrTheNewFiles) {
  const struct Start {
    const char* name;
    bool ticks, backUp;
  } starts[] = {
      {"old ticks, no back-up yet", true, false},
      {"no ticks file, the back-up made before", false, true},
  };
  for (const Start& from : starts) {
    SCOPED_TRACE(from.name);
    TempFolder root("tarvik-killed-steps");
    const stdfs::path game = root.path() / "game";
    DiskFileSystem disk;
    demo::WriteDemoGame(disk, game.string(), 6);
    const FileBytes oldFrontEnd = ReadFileBytes(game / "FrontEnd2" / "FrontEnd.ds");
    std::optional<FileBytes> oldTicks;
    if (from.ticks) {
      oldTicks = TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\n" + demo::DemoCarName(3) + "\r\n");
      WriteFileBytes(game / "TarvikMan.ini", *oldTicks);
    }
    if (from.backUp) WriteFileBytes(game / "FrontEnd2" / "FrontEnd.bak", oldFrontEnd);
    const testing::FolderSnapshot start = testing::Snapshot(game);
    const cli::ApplyRequest request{game.string(), true, {demo::DemoCarName(2), demo::DemoCarName(4)}};

    // The files an apply left to finish writes.
    {
      std::ostringstream out, err;
      ASSERT_EQ(cli::ApplyGame(disk, request, out, err), 0) << err.str();
    }
    const FileBytes newFrontEnd = ReadFileBytes(game / "FrontEnd2" / "FrontEnd.ds");
    const FileBytes newTicks = ReadFileBytes(game / "TarvikMan.ini");
    ASSERT_NE(newFrontEnd, oldFrontEnd);
    ASSERT_NE(newTicks, oldTicks);

    int steps = 0, sawApart = 0, sawBothNewFilesLeft = 0;
    for (int diesAt = 1; diesAt < 1000; ++diesAt) {
      SCOPED_TRACE("killed before disk step " + std::to_string(diesAt));
      testing::Restore(game, start);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        DyingFileSystem dying(diesAt);
        std::ostringstream out, err;
        ::_exit(cli::ApplyGame(dying, request, out, err));
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      const FileBytes frontEnd = ReadFileBytes(game / "FrontEnd2" / "FrontEnd.ds");
      const std::optional<FileBytes> ticks = ReadIfThere(game / "TarvikMan.ini");
      if (WEXITSTATUS(status) == 0) {  // it ran to its end before the step came
        EXPECT_EQ(frontEnd, newFrontEnd);
        EXPECT_EQ(ticks, newTicks);
        steps = diesAt - 1;
        break;
      }
      ASSERT_EQ(WEXITSTATUS(status), DyingFileSystem::kDied);
      if (frontEnd == oldFrontEnd) {
        EXPECT_EQ(ticks, oldTicks) << "the new ticks beside the old front end";
      } else {
        ASSERT_EQ(frontEnd, newFrontEnd) << "the front-end file is neither the old nor the new one";
        EXPECT_TRUE(ticks == oldTicks || ticks == newTicks) << "TarvikMan.ini is neither the old nor the new one";
        sawApart += ticks == oldTicks;
      }
      if (stdfs::exists(game / "FrontEnd2" / "FrontEnd.bak")) {
        EXPECT_EQ(ReadFileBytes(game / "FrontEnd2" / "FrontEnd.bak"), oldFrontEnd) << "a partial back-up";
      }
      // Whatever new files the killed run left, the tool reads the real ones.
      const bool leftBesideTicks = !OtherFiles(game, {"TarvikMan.ini", "TarvikMan.lock"}).empty();
      const bool leftBesideFrontEnd = !OtherFiles(game / "FrontEnd2", {"FrontEnd.ds", "FrontEnd.bak"}).empty();
      sawBothNewFilesLeft += leftBesideTicks && leftBesideFrontEnd;
      CarList written, read;
      written.AddonCarCount = read.AddonCarCount = 6;
      for (std::int32_t car = 1; car <= 6; ++car) {
        written.AddonCars[car].FolderName = read.AddonCars[car].FolderName = demo::DemoCarName(car);
      }
      if (ticks) ParseINI(*ticks, written);
      ReadINI(disk, game.string(), read);
      for (std::int32_t car = 1; car <= 6; ++car) {
        EXPECT_EQ(read.AddonCars[car].Selected, written.AddonCars[car].Selected) << car;
      }
      DataSet ds;
      disk.SetCurrentDir(game.string());
      EXPECT_FALSE(OpenDS(disk, ds, "FrontEnd2\\FrontEnd.ds").stopped);
    }
    ASSERT_GT(steps, 10);
    // One step lies between the two renames, and only there are the two files apart.
    EXPECT_EQ(sawApart, 1);
    EXPECT_GT(sawBothNewFilesLeft, 0);
    // The next apply removes what the killed ones left.
    {
      testing::Restore(game, start);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        DyingFileSystem dying(steps - 1);  // before the first rename: both new files are there
        std::ostringstream out, err;
        ::_exit(cli::ApplyGame(dying, request, out, err));
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      std::ostringstream out, err;
      ASSERT_EQ(cli::ApplyGame(disk, request, out, err), 0) << err.str();
      EXPECT_EQ(OtherFiles(game / "FrontEnd2", {"FrontEnd.ds", "FrontEnd.bak"}), std::vector<std::string>{});
      EXPECT_EQ(OtherFiles(game, {"TarvikMan.ini", "TarvikMan.lock"}), std::vector<std::string>{});
    }
    RecordProperty(from.ticks ? "disk_steps" : "disk_steps_first_ticks_file", steps);
  }
}
#endif

}  // namespace
}  // namespace tarvik

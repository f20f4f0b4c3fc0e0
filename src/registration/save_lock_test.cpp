#include "registration/save_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "dataset/writer.h"
#include "platform/disk_file_system.h"
#include "platform/fault_injecting_file_system.h"
#include "registration/save_ds.h"
#include "registration/test_game.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "util/errors.h"

namespace tarvik {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TestGame;

#ifdef _WIN32
// The holder the kill test starts: this test program again, told by its environment to take
// the lock of a game folder, say so with a file and wait to be killed, before any test runs.
constexpr wchar_t kHoldLockOf[] = L"TARVIK_TEST_HOLD_SAVE_LOCK_OF";
const bool kIsLockHolder = [] {
  wchar_t folder[MAX_PATH];
  const DWORD n = ::GetEnvironmentVariableW(kHoldLockOf, folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const stdfs::path game(folder);
  DiskFileSystem fs;
  SaveLock held(fs, game.string());
  testing::WriteFileText(game / "holder-ready", "held");
  ::Sleep(INFINITE);
  return true;
}();
#endif

using testing::ReadFileBytes;

class SaveLockTest : public ::testing::Test {
 protected:

  // Three cars, the first and the third ticked, and the front end on disk; its bytes.
  std::vector<std::uint8_t> WriteGame(TestGame& game) {
    game.AddCars(3);
    game.Tick({1, 3});
    stdfs::create_directories(dir_ / "FrontEnd2");
    std::vector<std::uint8_t> bytes = SerializeDS(game.ds);
    testing::WriteFileBytes(dir_ / "FrontEnd2/FrontEnd.ds", bytes);
    return bytes;
  }

  testing::TempFolder temp_{"save-lock"};
  const stdfs::path dir_ = temp_.path();
  const std::string game_ = dir_.string();
  DiskFileSystem posix_;
};

TEST_F(SaveLockTest, ASecondSaverWaitsAShortWhileThenGivesUp) {
  SaveLock first(posix_, game_);
  EXPECT_TRUE(stdfs::exists(dir_ / kSaveLockFile));
  // Another opening of the lock file, as another process would make it.
  DiskFileSystem other;
  const Clock::time_point started = Clock::now();
  try {
    SaveLock second(other, game_, 200ms);
    ADD_FAILURE() << "two saves held the lock at once";
  } catch (const SaveBusyError& e) {
    EXPECT_STREQ(e.what(), "Another save of this game is running; nothing has been written");
    EXPECT_NE(e.LockFile().find(kSaveLockFile), std::string::npos);
  }
  EXPECT_GE(Clock::now() - started, 200ms);
}

TEST_F(SaveLockTest, ASecondSaverGetsTheLockWhenTheFirstEndsWithinTheWait) {
  auto first = std::make_unique<SaveLock>(posix_, game_);
  std::thread finisher([&] {
    std::this_thread::sleep_for(150ms);
    first.reset();
  });
  DiskFileSystem other;
  EXPECT_NO_THROW(SaveLock second(other, game_, 5s));
  finisher.join();
}

#ifndef _WIN32  // forks a holder and kills it
TEST_F(SaveLockTest, TheLockDoesNotOutliveAKilledProcess) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DiskFileSystem fs;
    SaveLock held(fs, game_);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  {
    DiskFileSystem other;
    EXPECT_THROW(SaveLock(other, game_, 50ms), SaveBusyError) << "the child did not hold the lock";
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_NO_THROW(SaveLock(posix_, game_, 0ms));
}
#endif

#ifdef _WIN32
// The lock goes with its process: a holder ended by TerminateProcess, as Task Manager ends a
// program, leaves the lock file behind but not its lock, and the next save goes through.
TEST_F(SaveLockTest, TheLockDoesNotOutliveAKilledProcess) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
  ASSERT_TRUE(::SetEnvironmentVariableW(kHoldLockOf, dir_.wstring().c_str()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION holder{};
  const BOOL started = ::CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &holder);
  ::SetEnvironmentVariableW(kHoldLockOf, nullptr);
  ASSERT_TRUE(started) << ::GetLastError();
  ::CloseHandle(holder.hThread);
  const Clock::time_point deadline = Clock::now() + 30s;
  while (!stdfs::exists(dir_ / "holder-ready") && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(stdfs::exists(dir_ / "holder-ready")) << "the holder did not take the lock";
  {
    DiskFileSystem other;
    EXPECT_THROW(SaveLock(other, game_, 50ms), SaveBusyError) << "the holder did not hold the lock";
  }
  ASSERT_TRUE(::TerminateProcess(holder.hProcess, 9));
  EXPECT_EQ(::WaitForSingleObject(holder.hProcess, 10000), WAIT_OBJECT_0);
  ::CloseHandle(holder.hProcess);
  EXPECT_TRUE(stdfs::exists(dir_ / kSaveLockFile));

  // A whole save now: the front end and the settings file are written.
  TestGame game;
  const std::vector<std::uint8_t> old = WriteGame(game);
  ASSERT_NO_THROW(SaveDS(posix_, game_, game.ds, game.cars, game.store));
  EXPECT_NE(ReadFileBytes(dir_ / "FrontEnd2/FrontEnd.ds"), old);
  EXPECT_EQ(ReadFileBytes(dir_ / "FrontEnd2/FrontEnd.ds"), SerializeDS(game.ds));
  EXPECT_TRUE(stdfs::exists(dir_ / "TarvikMan.ini"));
}
#endif

TEST_F(SaveLockTest, ALockFileThatCannotBeOpenedIsAnIoErrorNamingIt) {
  FaultInjectingFileSystem faulty(posix_);
  faulty.FailOn(FileOp::Lock, EACCES);
  try {
    SaveLock lock(faulty, game_);
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
    EXPECT_NE(e.Path().find(kSaveLockFile), std::string::npos);
  }
}

// A save that finds another one running changes neither the model nor a file.
TEST_F(SaveLockTest, ASaveWhileAnotherRunsWritesNothing) {
  TestGame game;
  const std::vector<std::uint8_t> old = WriteGame(game);

  DiskFileSystem other;
  SaveLock running(other, game_);
  EXPECT_THROW(SaveDS(posix_, game_, game.ds, game.cars, game.store), SaveBusyError);
  EXPECT_EQ(ReadFileBytes(dir_ / "FrontEnd2/FrontEnd.ds"), old);
  EXPECT_EQ(SerializeDS(game.ds), old) << "registration ran before the lock was taken";
  EXPECT_FALSE(stdfs::exists(dir_ / "TarvikMan.ini"));
}

}  // namespace
}  // namespace tarvik

// The real tool as a user who is not root, on a game folder whose files and folders that
// user may not all write: root writes anywhere, so the rights the player meets are only
// met here. Run as root (as the tests are in CI), the tool is started as "nobody"; run as
// anyone else, as that user.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "demo/demo_game.h"
#include "platform/disk_file_system.h"
#include "tests/reliability/game_folder.h"

extern char** environ;

namespace tarvik {
namespace {

using testing::FileBytes;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::TextBytes;
using testing::WriteFileBytes;
namespace stdfs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct ToolRun {
  int code = -1;
  std::string out, err;
};

// tarvik-ds with args, as a user who is not root; its output caught in files under folder.
ToolRun RunTool(const std::vector<std::string>& args, const stdfs::path& folder) {
  std::vector<std::string> line;
  if (::geteuid() == 0) line = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  line.push_back(std::string(TARVIK_BINARY_DIR) + "/tarvik-ds");
  line.insert(line.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : line) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ToolRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  auto text = [](const std::string& p) {
    FileBytes b = ReadFileBytes(p);
    return std::string(b.begin(), b.end());
  };
  run.out = text(out);
  run.err = text(err);
  return run;
}

// A demo game owned by the user the tool runs as, in a folder that user may enter.
class NotRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DiskFileSystem disk;
    demo::WriteDemoGame(disk, game_.string(), 3);
    WriteFileBytes(game_ / "TarvikMan.ini", ticks_);
    frontEnd_ = ReadFileBytes(game_ / "FrontEnd2" / "FrontEnd.ds");
    stdfs::permissions(root_.path(), stdfs::perms::all);  // the tool's output files too
    if (::geteuid() == 0) {
      for (const auto& e : stdfs::recursive_directory_iterator(game_)) ASSERT_EQ(::chown(e.path().c_str(), kNobody, -1), 0);
      ASSERT_EQ(::chown(game_.c_str(), kNobody, -1), 0);
    }
  }
  void TearDown() override {
    // back to writable, so that the folder can go
    for (const stdfs::path& p : {game_, game_ / "FrontEnd2"}) {
      if (stdfs::exists(p)) stdfs::permissions(p, stdfs::perms::owner_all, stdfs::perm_options::add);
    }
  }

  TempFolder root_{"tarvik-not-root"};
  stdfs::path game_ = root_.path() / "game";
  const FileBytes ticks_ = TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\nBora\r\n");
  FileBytes frontEnd_;
};

// The half-applied save that was seen: a write-protected TarvikMan.ini must stop apply and
// restore before either file changes.
TEST_F(NotRootTest, AWriteProtectedTicksFileChangesNeitherFile) {
  ToolRun first = RunTool({"apply", game_.string(), "--cars", "Alpha"}, root_.path());  // makes the back-up
  ASSERT_EQ(first.code, 0) << first.err;
  struct stat made;
  ASSERT_EQ(::stat((game_ / "TarvikMan.lock").c_str(), &made), 0);
  ASSERT_NE(made.st_uid, 0u) << "the tool ran as root";
  const FileBytes applied = ReadFileBytes(game_ / "FrontEnd2" / "FrontEnd.ds");
  const FileBytes ticks = ReadFileBytes(game_ / "TarvikMan.ini");
  ASSERT_NE(applied, frontEnd_);
  stdfs::permissions(game_ / "TarvikMan.ini", stdfs::perms::owner_read | stdfs::perms::group_read |
                                                  stdfs::perms::others_read);

  ToolRun apply = RunTool({"apply", game_.string(), "--cars", "Bora"}, root_.path());
  EXPECT_EQ(apply.code, 1);
  EXPECT_EQ(apply.err,
            "tarvik-ds apply: writing \"TarvikMan.ini\": File access denied (the file is read-only); FrontEnd.ds and "
            "TarvikMan.ini were left unchanged\n");
  EXPECT_EQ(ReadFileBytes(game_ / "FrontEnd2" / "FrontEnd.ds"), applied);
  EXPECT_EQ(ReadFileBytes(game_ / "TarvikMan.ini"), ticks);

  ToolRun restore = RunTool({"restore", game_.string()}, root_.path());
  EXPECT_EQ(restore.code, 1);
  EXPECT_EQ(restore.err,
            "tarvik-ds restore: writing \"TarvikMan.ini\": File access denied (the file is read-only); nothing was "
            "changed\n");
  EXPECT_EQ(ReadFileBytes(game_ / "FrontEnd2" / "FrontEnd.ds"), applied);
  EXPECT_EQ(ReadFileBytes(game_ / "TarvikMan.ini"), ticks);
}

// Read-only folders, for real: the folder that refuses the new file is named as the cause
// (not the file it was to replace, nor a lock file "not found"), and check reports it
// before any save is tried.
TEST_F(NotRootTest, AFolderThatRefusesNewFilesIsNamedAndCheckReportsIt) {
  const std::string game = stdfs::canonical(game_).string();
  const std::string refuses = " does not let this user create files in it";
  const stdfs::perms readOnly = stdfs::perms::owner_read | stdfs::perms::owner_exec | stdfs::perms::group_read |
                                stdfs::perms::group_exec | stdfs::perms::others_read | stdfs::perms::others_exec;
  struct Case {
    const char* name;
    stdfs::path folder;
    std::string apply;  // after "tarvik-ds apply: "
    std::string check;  // a problem line of check
  } cases[] = {
      {"FrontEnd2", game_ / "FrontEnd2",
       "writing \"FrontEnd2/FrontEnd.ds\": the folder \"FrontEnd2\"" + refuses + " (File access denied)",
       "problem: the folder \"FrontEnd2\"" + refuses},
      {"the game folder", game_,
       "taking the save lock \"" + game + "/TarvikMan.lock\": the folder \"" + game + "\"" + refuses +
           " (File access denied)",
       "problem: the game folder \"" + game + "\"" + refuses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove(game_ / "TarvikMan.lock");  // as in a game where no save ran yet
    stdfs::permissions(c.folder, readOnly);
    ToolRun check = RunTool({"check", game_.string()}, root_.path());
    EXPECT_EQ(check.code, 1) << check.out << check.err;
    EXPECT_NE(check.out.find(c.check), std::string::npos) << check.out;
    ToolRun apply = RunTool({"apply", game_.string(), "--cars", "Alpha"}, root_.path());
    EXPECT_EQ(apply.code, 1);
    EXPECT_EQ(apply.err, "tarvik-ds apply: " + c.apply + "; FrontEnd.ds and TarvikMan.ini were left unchanged\n");
    EXPECT_EQ(ReadFileBytes(game_ / "FrontEnd2" / "FrontEnd.ds"), frontEnd_);
    EXPECT_EQ(ReadFileBytes(game_ / "TarvikMan.ini"), ticks_);
    stdfs::permissions(c.folder, stdfs::perms::owner_all, stdfs::perm_options::add);
  }
}

// A folder of cars with a link to the user's private key: the tool, as that user, could
// read the key, but a link in a folder source is refused as an archive's is, and nothing goes
// in. A folder without links goes in with files of the default mode of a new file, never
// with rights the folder's files had beyond it.
TEST_F(NotRootTest, InstallingAFolderNeverFollowsALinkOutOfIt) {
  const stdfs::path home = root_.path() / "home";
  const stdfs::path car = root_.path() / "Source" / "LinkCar";
  stdfs::create_directories(home / ".ssh");
  stdfs::create_directories(car);
  WriteFileBytes(home / ".ssh" / "id_rsa", TextBytes("a private key"));
  stdfs::permissions(home / ".ssh" / "id_rsa", stdfs::perms::owner_read | stdfs::perms::owner_write);
  WriteFileBytes(car / "EditCar.car", ReadFileBytes(game_ / "Autos" / demo::DemoCarName(1) / "EditCar.car"));
  WriteFileBytes(car / "paint.dds", TextBytes("paint"));
  stdfs::permissions(car / "paint.dds", stdfs::perms::all & ~stdfs::perms::owner_exec & ~stdfs::perms::group_exec &
                                            ~stdfs::perms::others_exec);  // 0666
  stdfs::create_symlink(home / ".ssh" / "id_rsa", car / "secret");
  if (::geteuid() == 0) {
    for (const stdfs::path& p : {home, home / ".ssh", home / ".ssh" / "id_rsa"}) {
      ASSERT_EQ(::chown(p.c_str(), kNobody, -1), 0);
    }
  }

  ToolRun refused = RunTool({"install", game_.string(), car.string()}, root_.path());
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "tarvik-ds install: \"" + car.string() +
                             "\", entry \"secret\": is a symbolic link; nothing of it was installed\n");
  EXPECT_FALSE(stdfs::exists(game_ / "Autos" / "LinkCar"));

  stdfs::remove(car / "secret");
  ToolRun installed = RunTool({"install", game_.string(), car.string()}, root_.path());
  ASSERT_EQ(installed.code, 0) << installed.err;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st;
  ASSERT_EQ(::stat((game_ / "Autos" / "LinkCar" / "paint.dds").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
  EXPECT_NE(st.st_uid, 0u) << "the tool ran as root";
}

}  // namespace
}  // namespace tarvik
#endif

/*
 * Checks the POSIX file layer against real files, pipes and folders on disk. The fixture enters a
 * fresh temporary folder, tests lay out their files with plain slash paths and exact letter case,
 * then reach them through backslash paths in other cases. Results are checked by going round the
 * layer with std::filesystem or the folder helper, so a mistake in the layer can't hide itself.
 * The copy test puts a fault-injecting wrapper around the same object to reach error paths a
 * healthy disk would not give. The ShownPath and JoinChild tests handle strings only and need no
 * folder.
 */
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>

#include "platform/fault_injecting_file_system.h"
#include "support/environment.h"
#include "support/temp_folder.h"
#include "util/errors.h"

namespace tarvik {
namespace {

namespace stdfs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  // Without this, relative paths in the tests would be taken from the process's working directory,
  // where the object starts.
  void SetUp() override { fs_.SetCurrentDir(dir_.string()); }

  void Put(const std::string& rel, const std::string& text) { temp_.WriteFile(rel, text); }
  std::string Get(const std::string& rel) { return temp_.ReadFile(rel); }

  testing::TempFolder temp_{"tarvik-fs"};
  // Must stay below temp_: members are initialised in the order they are declared, and this one is
  // taken from temp_.
  const stdfs::path dir_ = temp_.path();
  PosixFileSystem fs_;
};

TEST_F(FileSystemTest, BackslashPathsFindNamesWhateverTheirCase) {
  Put("FRONTEND2/frontend.DS", "abc");
  std::vector<std::uint8_t> bytes = fs_.ReadWholeFile("FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
  EXPECT_TRUE(fs_.FileExists("frontend2\\FRONTEND.ds"));
  // A name that matches apart from case is still not a file when it is a folder; the two questions
  // exclude each other.
  EXPECT_FALSE(fs_.FileExists("frontend2"));
  EXPECT_TRUE(fs_.DirectoryExists("Frontend2"));
  EXPECT_FALSE(fs_.DirectoryExists("FrontEnd2\\FrontEnd.ds"));
  // an exact match wins over one that differs in case
  Put("FrontEnd2/FrontEnd.ds", "exact");
  // FRONTEND2 and FrontEnd2 now stand side by side, so the same request that gave "abc" above must
  // give "exact". This needs a disk that tells letter case apart.
  bytes = fs_.ReadWholeFile("FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "exact");
}

// Messages show a program path as a Linux user types one; a Wine drive path stays as typed.
TEST(ShownPathTest, SlashesOnLinuxAndDrivePathsAsTyped) {
  EXPECT_EQ(ShownPath("FrontEnd2\\FrontEnd.ds"), "FrontEnd2/FrontEnd.ds");
  EXPECT_EQ(ShownPath("/tmp/g\\Autos\\Car060\\EditCar.car"), "/tmp/g/Autos/Car060/EditCar.car");
  EXPECT_EQ(ShownPath("Autos\\"), "Autos/");
  // The leading drive letter decides: without it, every backslash here would have been turned.
  EXPECT_EQ(ShownPath("C:\\Brennvale\\FrontEnd2"), "C:\\Brennvale\\FrontEnd2");
}

TEST_F(FileSystemTest, CurrentDirectoryGovernsRelativePaths) {
  Put("Autos/A/EditCar.car", "car");
  fs_.SetCurrentDir("autos");
  // The folder was entered as "autos", but the stored directory has the spelling on disk, "Autos".
  EXPECT_EQ(fs_.GetCurrentDir(), (dir_ / "Autos").string());
  EXPECT_TRUE(fs_.FileExists("A\\EditCar.car"));
  // An absolute path may mix a native front part with a backslash tail, and the tail is still
  // matched without regard to case.
  EXPECT_TRUE(fs_.FileExists(dir_.string() + "\\Autos\\a\\editcar.car"));
  fs_.SetCurrentDir("..");
  EXPECT_EQ(fs_.GetCurrentDir(), dir_.string());
}

TEST_F(FileSystemTest, EnteringAMissingFolderIsAnIoError) {
  Put("file", "x");
  struct Case {
    const char* path;
    const char* text;
  } cases[] = {{"nowhere", "File not found"}, {"file", "Invalid filename"}};
  for (const Case& c : cases) {
    try {
      fs_.SetCurrentDir(c.path);
      FAIL() << c.path;
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), c.text);
      // The error names the path as the caller gave it, not the absolute path it was resolved to.
      EXPECT_EQ(e.Path(), c.path);
    }
  }
  // A failed change leaves the current directory as it was.
  EXPECT_EQ(fs_.GetCurrentDir(), dir_.string());
}

TEST_F(FileSystemTest, ReadErrorsCarryThePlatformText) {
  stdfs::create_directory(dir_ / "folder");
  struct Case {
    const char* path;
    const char* text;
  } cases[] = {{"missing.ds", "File not found"}, {"folder", "is a folder"}};
  for (const Case& c : cases) {
    try {
      fs_.ReadWholeFile(c.path);
      FAIL() << c.path;
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

// A pipe, a device or a folder where a game's file belongs is refused at once, whether it
// is to be read or replaced: opening a pipe no writer has would otherwise wait for ever,
// and nothing is written beside it.
TEST_F(FileSystemTest, RefusesWhatIsNotARegularFileAtOnce) {
  stdfs::create_directories(dir_ / "FrontEnd2" / "FrontEnd.ds");
  ASSERT_EQ(::mkfifo((dir_ / "TarvikMan.ini").c_str(), 0644), 0);
  // The calls are wrapped in lambdas so that they run inside the try block below. The expected
  // path is the one typed: "TARVIKMAN.INI" is reported that way although the pipe on disk is
  // TarvikMan.ini.
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
    const char* path;
  } cases[] = {
      {"read a folder", [&] { fs_.ReadWholeFile("FrontEnd2\\FrontEnd.ds"); }, kIsAFolder, "FrontEnd2\\FrontEnd.ds"},
      {"read a pipe", [&] { fs_.ReadWholeFile("TarvikMan.ini"); }, kNotARegularFile, "TarvikMan.ini"},
      {"read a pipe in pieces", [&] { fs_.OpenForReading("TARVIKMAN.INI"); }, kNotARegularFile, "TARVIKMAN.INI"},
      {"read a device", [&] { fs_.ReadWholeFile("/dev/null"); }, kNotARegularFile, "/dev/null"},
      {"read a folder named as a stream", [&] { fs_.OpenForReading("FrontEnd2", Readable::kFileOrStream); },
       kIsAFolder, "FrontEnd2"},
      {"replace a folder", [&] { fs_.CreateTempBeside("FrontEnd2\\FrontEnd.ds"); }, kIsAFolder,
       "FrontEnd2\\FrontEnd.ds"},
      {"replace a pipe", [&] { ReplaceFileContents(fs_, "TarvikMan.ini", std::vector<std::uint8_t>{'x'}); },
       kNotARegularFile, "TarvikMan.ini"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the first
      // one.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const InOutError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.what;
      EXPECT_EQ(e.Path(), c.path) << c.what;
    }
  }
  EXPECT_TRUE(stdfs::is_fifo(dir_ / "TarvikMan.ini"));
  // The two entries are the FrontEnd2 folder and the pipe; a temporary file left by the refused
  // replacement would make three.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir_), stdfs::directory_iterator()), 2) << "no new file beside";
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir_ / "FrontEnd2"), stdfs::directory_iterator()), 1);
}

// A file named on a command line may be a pipe or a device: "<(...)" and "/dev/stdin" read.
TEST_F(FileSystemTest, StreamsReadWhenNamedAsSuch) {
  EXPECT_TRUE(ReadWholeFileInPieces(fs_, "/dev/null", Readable::kFileOrStream).empty());
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  // Opening a pipe for writing waits until a reader opens it, so the writer needs a thread of its
  // own; on one thread the test would hang.
  std::thread writer([&] { Put("pipe", "bytes"); });
  const std::vector<std::uint8_t> got = ReadWholeFileInPieces(fs_, "pipe", Readable::kFileOrStream);
  writer.join();
  EXPECT_EQ(std::string(got.begin(), got.end()), "bytes");
}

TEST_F(FileSystemTest, ListsEveryEntryHiddenOnesIncluded) {
  Put("Autos/Visible/x", "");
  Put("Autos/.Hidden/x", "");
  Put("Autos/plain.txt", "");
  std::vector<DirEntry> entries = fs_.ListDirectory("Autos");
  auto find = [&](const std::string& name) {
    // Entries are looked up by name because a listing has no promised order.
    return std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) { return e.name == name; });
  };
  ASSERT_EQ(entries.size(), 5u);  // ".", "..", two folders and a file
  EXPECT_TRUE(find(".")->isDirectory);
  EXPECT_TRUE(find("..")->isDirectory);
  EXPECT_TRUE(find("Visible")->isDirectory);
  EXPECT_TRUE(find(".Hidden")->isDirectory);
  EXPECT_TRUE(find(".Hidden")->isHidden);
  EXPECT_FALSE(find("plain.txt")->isDirectory);
}

std::vector<std::string> NamesIn(const stdfs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted to compare with a literal
  // list. Comparing whole lists also reveals any leftover temporary file.
  std::sort(names.begin(), names.end());
  return names;
}

// Where hard links are refused (FAT, exFAT, network shares), the copy is still made: the
// new file itself takes the name, so the back-up is whole or absent, never partial.
TEST_F(FileSystemTest, CopyWhereHardLinksAreRefused) {
  // The contents come to 100003 bytes, and the different ending makes a copy cut short show up.
  Put("FrontEnd2/FrontEnd.ds", std::string(100000, 'x') + "end");
  FaultInjectingFileSystem faulty(fs_);
  for (int err : {EPERM, EOPNOTSUPP, ENOSYS}) {
    SCOPED_TRACE(err);
    // The copy refuses an existing target, so the back-up from the round before has to go first.
    // In the first round there is none, and remove then just returns false.
    stdfs::remove(dir_ / "FrontEnd2/FrontEnd.bak");
    faulty.Clear();
    faulty.FailOn(FileOp::Link, err);
    EXPECT_TRUE(faulty.CopyFileFailIfExists("FrontEnd2\\FrontEnd.ds", "FrontEnd2\\FrontEnd.bak"));
    // One attempt per round: a refused link is not tried again before the rename takes over.
    EXPECT_EQ(faulty.Calls(FileOp::Link), 1);
    EXPECT_EQ(Get("FrontEnd2/FrontEnd.bak"), Get("FrontEnd2/FrontEnd.ds"));
    EXPECT_EQ(NamesIn(dir_ / "FrontEnd2"), (std::vector<std::string>{"FrontEnd.bak", "FrontEnd.ds"}));
  }

  // Any step of that copy failing leaves no back-up and no new file.
  struct Step {
    FileOp op;
    int err;
  } failing[] = {{FileOp::Link, EIO},  {FileOp::Rename, EIO},  {FileOp::Write, ENOSPC},
                 {FileOp::Flush, EIO}, {FileOp::Close, EIO},   {FileOp::CreateTemp, EACCES}};
  for (const Step& step : failing) {
    SCOPED_TRACE(static_cast<int>(step.op));
    stdfs::remove(dir_ / "FrontEnd2/FrontEnd.bak");
    faulty.Clear();
    // Refusing the link with EPERM sends the copy down the rename route, so a fault set on Rename
    // is reached at all. The Link row sets its own EIO instead, which does not count as "links not
    // supported": the copy must fail there without falling back.
    if (step.op != FileOp::Link) faulty.FailOn(FileOp::Link, EPERM);
    faulty.FailOn(step.op, step.err);
    EXPECT_FALSE(faulty.CopyFileFailIfExists("FrontEnd2\\FrontEnd.ds", "FrontEnd2\\FrontEnd.bak"));
    EXPECT_EQ(NamesIn(dir_ / "FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"});
  }
}

// The rename that stands in for a link still never replaces a file.
TEST_F(FileSystemTest, RenameNoReplaceRefusesAnExistingTarget) {
  Put("a", "new");
  Put("b", "old");
  try {
    fs_.RenameNoReplace("a", "b");
    ADD_FAILURE() << "replaced";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  // The refusal leaves both files untouched: the target keeps its old text and the source is still
  // there under its own name.
  EXPECT_EQ(Get("b"), "old");
  EXPECT_EQ(Get("a"), "new");
  fs_.RenameNoReplace("a", "c");
  EXPECT_EQ(Get("c"), "new");
  EXPECT_FALSE(stdfs::exists(dir_ / "a"));
}

TEST_F(FileSystemTest, DrivePathsMapToTheWinePrefix) {
  testing::ScopedEnvironment prefix("WINEPREFIX", (dir_ / "prefix").string());
  Put("prefix/drive_c/Brennvale/FrontEnd2/FrontEnd.ds", "x");
  EXPECT_TRUE(fs_.FileExists("C:\\Brennvale\\FrontEnd2\\FrontEnd.ds"));
  fs_.SetCurrentDir("C:\\Brennvale");
  // The current directory is reported as the native path under drive_c, not as the drive path that
  // was typed.
  EXPECT_EQ(fs_.GetCurrentDir(), (dir_ / "prefix/drive_c/Brennvale").string());
}

TEST(JoinChildTest, RefusesNamesThatWouldLeaveTheFolder) {
  std::string joined;
  EXPECT_TRUE(JoinChild("C:\\Game\\Autos", "Alpha", &joined));
  EXPECT_EQ(joined, "C:\\Game\\Autos\\Alpha");
  // A child must be a single plain component. "a\\..\\.." would climb out of the folder, and "x/y"
  // shows that a forward slash counts as a separator too.
  for (const char* bad : {"..", ".", "", "a\\..\\..", "x/y"}) EXPECT_FALSE(JoinChild("Autos", bad, &joined)) << bad;
}

}  // namespace
}  // namespace tarvik

// What every file layer promises, whatever the system under it: one suite that the POSIX
// layer passes on Linux and the Win32 layer under Windows (Wine), each beside the disk's
// layer that the tests use (a FileSystemWrapper over it). What only one system does (pipes
// and devices, attributes, the code page, held files) stays in that backend's own tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/disk_file_system.h"
#include "support/temp_folder.h"
#include "util/errors.h"
#ifdef _WIN32
#include "platform/win32/win32_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#endif

namespace tarvik {
namespace {

#ifdef _WIN32
using SystemLayer = Win32FileSystem;
#else
using SystemLayer = PosixFileSystem;
#endif

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

template <typename Layer>
class FileLayerContract : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.MakeDir("FrontEnd2");
    temp_.WriteFile("FrontEnd2/FrontEnd.ds", "old");
    files_.SetCurrentDir(temp_.Path());
  }
  std::string Get(const std::string& relative) const { return temp_.ReadFile(relative); }
  void Put(const std::string& relative, const std::string& text) const { temp_.WriteFile(relative, text); }
  bool Exists(const std::string& relative) const { return stdfs::exists(temp_.path() / relative); }
  // The names in a folder under the test's, sorted, without "." and "..".
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names = temp_.List(relative);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The InOutError code of call, -1 when it raised none.
  static int ErrorOf(const std::function<void()>& call, std::string* path = nullptr) {
    try {
      call();
    } catch (const InOutError& e) {
      if (path) *path = e.Path();
      return e.Code();
    }
    return -1;
  }

  testing::TempFolder temp_{"tarvik-layer"};
  Layer files_;
};

using Layers = ::testing::Types<SystemLayer, DiskFileSystem>;
TYPED_TEST_SUITE(FileLayerContract, Layers);

// A file and a folder are told apart; the game's paths name them in any letter case.
TYPED_TEST(FileLayerContract, FilesAndFoldersAreToldApartInAnyLetterCase) {
  auto& files = this->files_;
  EXPECT_TRUE(files.FileExists("FrontEnd2\\FrontEnd.ds"));
  EXPECT_TRUE(files.FileExists("frontend2\\FRONTEND.DS"));
  EXPECT_FALSE(files.FileExists("FrontEnd2"));
  EXPECT_TRUE(files.DirectoryExists("FRONTEND2"));
  EXPECT_FALSE(files.DirectoryExists("FrontEnd2\\FrontEnd.ds"));
  EXPECT_FALSE(files.FileExists("FrontEnd2\\Missing.ds"));
  EXPECT_FALSE(files.DirectoryExists("Missing"));
}

TYPED_TEST(FileLayerContract, MakeDirectoryMakesOneFolderAndLeavesAnExistingOne) {
  auto& files = this->files_;
  files.MakeDirectory("Config");
  files.MakeDirectory("config\\TarvikMan");
  EXPECT_TRUE(this->Exists("Config/TarvikMan"));
  files.MakeDirectory("FRONTEND2");  // there already, in another letter case
  EXPECT_EQ(this->Get("FrontEnd2/FrontEnd.ds"), "old");
  struct Case {
    const char* path;
    int code;
  };
  // A file in the way; a folder to make it in that is not there.
  const Case cases[] = {{"FrontEnd2\\FrontEnd.ds", kFileAccessDenied}, {"Nowhere\\Deeper", kFileNotFound}};
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(this->ErrorOf([&] { files.MakeDirectory(c.path); }, &path), c.code) << c.path;
    EXPECT_EQ(path, c.path);
  }
  EXPECT_EQ(this->Get("FrontEnd2/FrontEnd.ds"), "old");
  EXPECT_FALSE(this->Exists("Nowhere"));
}

// Every entry, "." and ".." included, each marked folder or file.
TYPED_TEST(FileLayerContract, ListsEveryEntryWithWhatItIs) {
  this->Put("Autos/Alpha/EditCar.car", "a");
  this->Put("Autos/readme.txt", "r");
  std::vector<DirEntry> entries = this->files_.ListDirectory("Autos");
  std::vector<std::string> seen;
  for (const DirEntry& e : entries) seen.push_back(e.name + (e.isDirectory ? "/" : ""));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"../", "./", "Alpha/", "readme.txt"}));
  EXPECT_EQ(this->ErrorOf([&] { this->files_.ListDirectory("Missing"); }), kFileNotFound);
}

// A whole file in one go, or in pieces with a reading position; a missing file and a folder
// are refused naming the path.
TYPED_TEST(FileLayerContract, ReadsWholeOrInPiecesAndRefusesWhatIsNoFile) {
  auto& files = this->files_;
  std::string text(70000, 'x');
  text += "end";
  this->Put("Data.bin", text);
  const Bytes whole = files.ReadWholeFile("data.BIN");
  EXPECT_EQ(std::string(whole.begin(), whole.end()), text);

  ReadingFile file = files.OpenForReading("Data.bin");
  {
    ReadingFileCloser closer(files, file);
    EXPECT_EQ(file.size, text.size());
    Bytes piece(50000);
    std::string read;
    for (std::size_t n; (n = files.ReadSome(file, piece.data(), piece.size())) > 0;) {
      read.append(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_EQ(read, text);
    EXPECT_EQ(files.SeekReading(file, -3, SEEK_END), text.size() - 3);
    ASSERT_EQ(files.ReadSome(file, piece.data(), piece.size()), 3u);
    EXPECT_EQ(std::string(piece.begin(), piece.begin() + 3), "end");
    EXPECT_EQ(files.SeekReading(file, 2, SEEK_SET), 2u);
    EXPECT_EQ(files.SeekReading(file, 1, SEEK_CUR), 3u);
  }
  EXPECT_FALSE(file.open);

  std::string path;
  EXPECT_EQ(this->ErrorOf([&] { files.ReadWholeFile("FrontEnd2\\Missing.ds"); }, &path), kFileNotFound);
  EXPECT_EQ(path, "FrontEnd2\\Missing.ds");
  EXPECT_EQ(this->ErrorOf([&] { files.OpenForReading("FrontEnd2"); }, &path), kIsAFolder);
  EXPECT_EQ(path, "FrontEnd2");
  EXPECT_EQ(this->ErrorOf([&] { files.ReadWholeFile("FrontEnd2"); }), kIsAFolder);
}

// The safe replace through the layer's steps: the new bytes under the old name, nothing
// left beside; a failure before the rename keeps the old file.
TYPED_TEST(FileLayerContract, TheSafeReplaceLeavesTheNewFileAndNothingBeside) {
  auto& files = this->files_;
  const std::string bytes(300000, 'n');
  ReplaceFileContents(files, "FrontEnd2\\FrontEnd.ds", Bytes(bytes.begin(), bytes.end()));
  EXPECT_EQ(this->Get("FrontEnd2/FrontEnd.ds"), bytes);
  EXPECT_EQ(this->Names("FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"});

  EXPECT_THROW(ReplaceFileWith(files, "FrontEnd2\\FrontEnd.ds",
                               [](const ByteWriter& write) {
                                 const std::uint8_t half[] = {'h', 'a', 'l', 'f'};
                                 write(half, sizeof half);
                                 throw InOutError(kFileAccessDenied, "elsewhere");
                               }),
               InOutError);
  EXPECT_EQ(this->Get("FrontEnd2/FrontEnd.ds"), bytes);
  EXPECT_EQ(this->Names("FrontEnd2"), std::vector<std::string>{"FrontEnd.ds"});
}

TYPED_TEST(FileLayerContract, CopyNeverReplacesAnExistingFile) {
  auto& files = this->files_;
  EXPECT_TRUE(files.CopyFileFailIfExists("FrontEnd2\\FrontEnd.ds", "FrontEnd2\\FrontEnd.bak"));
  EXPECT_EQ(this->Get("FrontEnd2/FrontEnd.bak"), "old");
  this->Put("FrontEnd2/FrontEnd.ds", "new");
  EXPECT_FALSE(files.CopyFileFailIfExists("FrontEnd2\\FrontEnd.ds", "FrontEnd2\\FrontEnd.bak"));
  EXPECT_EQ(this->Get("FrontEnd2/FrontEnd.bak"), "old");
  EXPECT_FALSE(files.CopyFileFailIfExists("FrontEnd2\\Missing.ds", "FrontEnd2\\Missing.bak"));
  EXPECT_EQ(this->Names("FrontEnd2"), (std::vector<std::string>{"FrontEnd.bak", "FrontEnd.ds"}));
}

TYPED_TEST(FileLayerContract, SecondNamesAndRenamesNeverReplace) {
  auto& files = this->files_;
  this->Put("FrontEnd2/New.ds", "5");
  EXPECT_TRUE(files.LinkNoReplace("FrontEnd2\\New.ds", "FrontEnd2\\Second.ds"));
  EXPECT_EQ(this->Get("FrontEnd2/Second.ds"), "5");
  EXPECT_THROW(files.LinkNoReplace("FrontEnd2\\New.ds", "FrontEnd2\\FrontEnd.ds"), InOutError);
  EXPECT_THROW(files.RenameNoReplace("FrontEnd2\\New.ds", "FrontEnd2\\FrontEnd.ds"), InOutError);
  EXPECT_EQ(this->Get("FrontEnd2/FrontEnd.ds"), "old");
  files.RenameNoReplace("FrontEnd2\\New.ds", "FrontEnd2\\Third.ds");
  EXPECT_EQ(this->Get("FrontEnd2/Third.ds"), "5");
  EXPECT_FALSE(this->Exists("FrontEnd2/New.ds"));
}

// The save lock belongs to one opening of the lock file: a second one, by another layer of
// this process or by another process, is refused until the first lets go.
TYPED_TEST(FileLayerContract, TheLockIsHeldByOneOpeningAtATime) {
  auto& files = this->files_;
  TypeParam other;
  other.SetCurrentDir(files.GetCurrentDir());
  LockedFile first, second;
  ASSERT_TRUE(files.TryLockExclusive("TarvikMan.lock", first));
  EXPECT_TRUE(this->Exists("TarvikMan.lock"));
  EXPECT_FALSE(other.TryLockExclusive("TarvikMan.lock", second));
  EXPECT_FALSE(second.held);
  files.Unlock(first);
  EXPECT_TRUE(other.TryLockExclusive("TarvikMan.lock", second));
  other.Unlock(second);
  EXPECT_TRUE(this->Exists("TarvikMan.lock"));  // the file stays
}

// A new file never left renamed or removed (its writer was killed) is removed later, and
// nothing that only looks like one.
TYPED_TEST(FileLayerContract, LeftoverTemporariesAreRemovedAndNothingElse) {
  auto& files = this->files_;
  TempFile temp = files.CreateTempBeside("FrontEnd2\\FrontEnd.ds");
  files.Close(temp);
  this->Put("FrontEnd2/.FrontEnd.ds.new-toolong", "1");
  this->Put("FrontEnd2/.FrontEnd.ds.new-ab_12c", "1");
  this->Put("FrontEnd2/.Other.ds.new-abc123", "1");
  this->temp_.MakeDir("FrontEnd2/.FrontEnd.ds.new-folder");
  ASSERT_EQ(this->Names("FrontEnd2").size(), 6u) << "the new file is not beside its target";
  files.RemoveLeftoverTemps("FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(this->Names("FrontEnd2"),
            (std::vector<std::string>{".FrontEnd.ds.new-ab_12c", ".FrontEnd.ds.new-folder", ".FrontEnd.ds.new-toolong",
                                      ".Other.ds.new-abc123", "FrontEnd.ds"}));
}

// Installs work in a folder of the layer's own: new files in it never replace, whole folders
// of it are renamed into place, and what a killed install left is removed, nothing else.
TYPED_TEST(FileLayerContract, WorkFoldersHoldNewFilesAndOnlyTheyAreRemovedAsLeftovers) {
  auto& files = this->files_;
  this->Put("Autos/Alpha/EditCar.car", "a");
  const std::string work = files.CreateWorkFolder("Autos");
  const std::string name = work.substr(work.find_last_of("\\/") + 1);
  EXPECT_TRUE(IsWorkFolderName(name)) << work;
  EXPECT_EQ(this->Names("Autos/" + name), std::vector<std::string>{});

  files.MakeDirectory(work + "\\Bora");
  TempFile file = files.CreateNewFile(work + "\\Bora\\EditCar.car");
  const std::uint8_t car[] = {'b'};
  files.Write(file, car, sizeof car);
  files.StartFlush(file);
  files.Close(file);
  EXPECT_THROW(files.CreateNewFile(work + "\\Bora\\EditCar.car"), InOutError);
  files.FlushFolder(work);
  files.RenameNoReplace(work + "\\Bora", "Autos\\Bora");
  EXPECT_EQ(this->Get("Autos/Bora/EditCar.car"), "b");

  this->Put("Autos/" + name + "/Left/EditCar.car", "left by a killed install");
  this->Put("Autos/.tarvik-work-toolong/keep", "k");
  files.RemoveLeftoverWorkFolders("Autos");
  EXPECT_EQ(this->Names("Autos"), (std::vector<std::string>{".tarvik-work-toolong", "Alpha", "Bora"}));

  files.RemoveTree("Autos\\Bora");
  EXPECT_EQ(this->Names("Autos"), (std::vector<std::string>{".tarvik-work-toolong", "Alpha"}));
}

// A name from an archive, in UTF-8, names a file the listing gives back under the same name.
TYPED_TEST(FileLayerContract, ANameFromUtf8ListsBackAsItself) {
  auto& files = this->files_;
  files.MakeDirectory("Autos");
  const std::string name = files.NameFromUtf8("Caf\xC3\xA9 GT");
  TempFile file = files.CreateNewFile("Autos\\" + name);
  files.Close(file);
  std::vector<std::string> listed;
  for (const DirEntry& e : files.ListDirectory("Autos")) {
    if (e.name != "." && e.name != "..") listed.push_back(e.name);
  }
  EXPECT_EQ(listed, std::vector<std::string>{name});
  EXPECT_EQ(NameAsUtf8(name), "Caf\xC3\xA9 GT");
}

}  // namespace
}  // namespace tarvik

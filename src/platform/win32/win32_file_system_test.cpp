#include "platform/path_text.h"
#include "platform/safe_replace.h"
#include "platform/win32/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "platform/win32/ansi_names.h"
#include "util/errors.h"
#include "support/files.h"

namespace tarvik {
namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The whole file; one that cannot be read fails the test, named, rather than reading as empty.
Bytes Slurp(const stdfs::path& p) { return tarvik::testing::ReadFileBytes(p); }

// The file whole, its folders made first; a write that fails throws.
void Spit(const stdfs::path& p, const Bytes& bytes) {
  stdfs::create_directories(p.parent_path());
  tarvik::testing::WriteFileBytes(p, bytes);
}

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& e : entries) {
    if (e.name != "." && e.name != "..") names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The first of the candidates the ANSI code page can hold (wanted) or cannot (!wanted).
std::optional<std::wstring> CharacterThatCodePage(bool canHold, std::initializer_list<const wchar_t*> candidates) {
  for (const wchar_t* c : candidates) {
    if (win32::ToAnsi(c).has_value() == canHold) return std::wstring(c);
  }
  return std::nullopt;
}

class Win32FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    root_ = stdfs::path(temp) / ("tarvik-win32-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                 std::to_string(::GetTickCount64()));
    stdfs::create_directories(root_ / "FrontEnd2");
    Spit(frontEnd(), old_);
    fs_.SetCurrentDir(win32::ToAnsi(root_.wstring()).value());
  }
  void TearDown() override {
    std::error_code ec;
    for (auto it = stdfs::recursive_directory_iterator(root_, ec); !ec && it != stdfs::recursive_directory_iterator();
         it.increment(ec)) {
      ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    stdfs::remove_all(root_, ec);
  }
  stdfs::path frontEnd() const { return root_ / "FrontEnd2" / "FrontEnd.ds"; }
  std::vector<std::string> FrontEndFolder() { return Names(fs_.ListDirectory("FrontEnd2")); }

  stdfs::path root_;
  Bytes old_{'o', 'l', 'd'};
  const Bytes new_ = Bytes(300000, 'n');
  Win32FileSystem fs_;
};

// Messages show a program path as a Windows user types one.
TEST(ShownPathTest, BackslashesOnWindows) {
  EXPECT_EQ(ShownPath("FrontEnd2\\FrontEnd.ds"), "FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(ShownPath("C:/Games/Brennvale\\Autos/Car060"), "C:\\Games\\Brennvale\\Autos\\Car060");
}

TEST_F(Win32FileSystemTest, NamesMatchWhateverTheirLetterCase) {
  Spit(root_ / "Autos" / "Alpha" / "EditCar.car", {1, 2, 3});
  EXPECT_TRUE(fs_.FileExists("autos\\ALPHA\\editcar.CAR"));
  EXPECT_TRUE(fs_.DirectoryExists("AUTOS/alpha"));
  EXPECT_FALSE(fs_.FileExists("AUTOS\\alpha"));  // a folder is no file
  EXPECT_EQ(fs_.ReadWholeFile("AUTOS\\alpha\\EDITCAR.CAR"), (Bytes{1, 2, 3}));
  EXPECT_EQ(Names(fs_.ListDirectory("autos")), std::vector<std::string>{"Alpha"});  // as it is on disk

  ReplaceFileContents(fs_, "frontend2\\FRONTEND.DS", new_);
  EXPECT_EQ(Slurp(frontEnd()), new_);
  EXPECT_EQ(FrontEndFolder(), std::vector<std::string>{"FrontEnd.ds"});  // the old name is kept
}

TEST_F(Win32FileSystemTest, ErrorsAreThePlayersCodesNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
    const char* path;
  };
  const Case cases[] = {
      {"missing file", [&] { fs_.ReadWholeFile("FrontEnd2\\Nothing.ds"); }, kFileNotFound, "FrontEnd2\\Nothing.ds"},
      {"missing folder", [&] { fs_.ListDirectory("Autos"); }, kFileNotFound, "Autos"},
      {"missing parent", [&] { fs_.SetCurrentDir("Games\\Brennvale"); }, kFileNotFound, "Games\\Brennvale"},
      {"enter a file", [&] { fs_.SetCurrentDir("FrontEnd2\\FrontEnd.ds"); }, kInvalidFilename,
       "FrontEnd2\\FrontEnd.ds"},
      {"read a folder", [&] { fs_.OpenForReading("FrontEnd2"); }, kIsAFolder, "FrontEnd2"},
      {"read a folder whole", [&] { fs_.ReadWholeFile("FrontEnd2"); }, kIsAFolder, "FrontEnd2"},
      {"read a folder named as a stream", [&] { fs_.OpenForReading("FrontEnd2", Readable::kFileOrStream); },
       kIsAFolder, "FrontEnd2"},
      {"replace a folder", [&] { fs_.CreateTempBeside("FrontEnd2"); }, kIsAFolder, "FrontEnd2"},
      {"read a device", [&] { fs_.ReadWholeFile("NUL"); }, kNotARegularFile, "NUL"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const InOutError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.what;
      EXPECT_EQ(e.Path(), c.path) << c.what;
    }
  }
}

// A new file in a folder that is not there: the folder is named as the cause, for every
// call that makes one; and the system, asked, lets us make files in our own folder.
TEST_F(Win32FileSystemTest, ANewFileInAFolderThatIsNotThereNamesTheFolder) {
  const std::function<void()> makes[] = {
      [&] { fs_.CreateTempBeside("Gone\\FrontEnd.ds"); },
      [&] { fs_.CreateNewFile("Gone\\EditCar.car"); },
      [&] { fs_.MakeDirectory("Gone\\Alpha"); },
      [&] {
        LockedFile lock;
        fs_.TryLockExclusive("Gone\\TarvikMan.lock", lock);
      },
  };
  for (const auto& make : makes) {
    try {
      make();
      ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
      EXPECT_EQ(e.Code(), kFileNotFound) << e.Path();
      EXPECT_EQ(e.Folder(), "Gone") << e.Path();
      EXPECT_EQ(e.Hint(), "the folder \"Gone\" is not there") << e.Path();
    }
  }
  EXPECT_FALSE(stdfs::exists(root_ / "Gone"));
  EXPECT_TRUE(fs_.MayCreateFilesIn("FrontEnd2"));
  EXPECT_TRUE(fs_.MayCreateFilesIn(win32::ToAnsi(root_.wstring()).value()));
  EXPECT_EQ(Names(fs_.ListDirectory("FrontEnd2")), std::vector<std::string>{"FrontEnd.ds"}) << "nothing made to find out";
}

// The replace keeps what the user set on the file: a hidden front end stays hidden.
TEST_F(Win32FileSystemTest, ReplaceKeepsTheFilesAttributes) {
  ASSERT_TRUE(::SetFileAttributesW(frontEnd().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ReplaceFileContents(fs_, "FrontEnd2\\FrontEnd.ds", new_);
  EXPECT_EQ(Slurp(frontEnd()), new_);
  DWORD attr = ::GetFileAttributesW(frontEnd().c_str());
  EXPECT_TRUE(attr & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(FrontEndFolder(), std::vector<std::string>{"FrontEnd.ds"});

  // A new file is a plain one, not hidden like the temporary it came from.
  ReplaceFileContents(fs_, "FrontEnd2\\New.ds", new_);
  EXPECT_FALSE(::GetFileAttributesW((root_ / "FrontEnd2" / "New.ds").c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// A game folder past MAX_PATH (a library several folders deep): made, entered, saved into,
// read and listed through the file layer, which names it as the player writes it, without
// the "\\?\" form it uses underneath; its short form, for the shell and the dialogs, is
// below MAX_PATH and names the same folder.
TEST_F(Win32FileSystemTest, AFolderPastMaxPathIsWorkedInAsAnyOther) {
  const std::string top = win32::ToAnsi(root_.wstring()).value() + "\\Library_of_many_games";
  std::string deep = top;
  fs_.MakeDirectory(deep);
  for (int i = 0; deep.size() < 280; ++i) {
    deep += "\\Another_folder_" + std::to_string(i);
    fs_.MakeDirectory(deep);
  }
  fs_.MakeDirectory(deep + "\\FrontEnd2");
  ReplaceFileContents(fs_, deep + "\\FrontEnd2\\FrontEnd.ds", new_);
  fs_.SetCurrentDir(deep);
  EXPECT_EQ(fs_.GetCurrentDir(), deep);
  EXPECT_TRUE(fs_.FileExists("FrontEnd2\\FrontEnd.ds"));
  EXPECT_TRUE(fs_.DirectoryExists("FrontEnd2"));
  EXPECT_EQ(fs_.ReadWholeFile("FrontEnd2\\FrontEnd.ds"), new_);
  ReplaceFileContents(fs_, "TarvikMan.ini", old_);
  ReplaceFileContents(fs_, "TarvikMan.ini", new_);  // over the old one
  EXPECT_EQ(fs_.ReadWholeFile("TarvikMan.ini"), new_);
  EXPECT_EQ(Names(fs_.ListDirectory(".")), (std::vector<std::string>{"FrontEnd2", "TarvikMan.ini"}));
  EXPECT_EQ(fs_.NativePath("TarvikMan.ini"), deep + "\\TarvikMan.ini");

  const std::wstring shortForm = win32::ShellPath(win32::FromAnsi(deep).value());
  ASSERT_FALSE(shortForm.empty());
  EXPECT_LT(shortForm.size(), static_cast<std::size_t>(MAX_PATH));
  EXPECT_NE(::GetFileAttributesW((shortForm + L"\\TarvikMan.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(win32::ShellPath(L"C:\\Games"), L"C:\\Games");

  fs_.SetCurrentDir(win32::ToAnsi(root_.wstring()).value());
  fs_.RemoveTree(top);
  EXPECT_FALSE(fs_.DirectoryExists(top));
}

TEST_F(Win32FileSystemTest, ReadOnlyAttributeRefusesTheSaveAndKeepsTheFile) {
  ASSERT_TRUE(::SetFileAttributesW(frontEnd().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(fs_.IsWriteProtected("FrontEnd2\\FrontEnd.ds"));
  EXPECT_FALSE(fs_.IsWriteProtected("FrontEnd2"));
  try {
    ReplaceFileContents(fs_, "FrontEnd2\\FrontEnd.ds", new_);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
    EXPECT_EQ(e.Path(), "FrontEnd2\\FrontEnd.ds");
    EXPECT_EQ(e.Hint(), "the file is read-only");  // no running game
  }
  EXPECT_EQ(Slurp(frontEnd()), old_);
  EXPECT_EQ(FrontEndFolder(), std::vector<std::string>{"FrontEnd.ds"});
}

// The running game reads its front end with a plain CreateFileW, which does not share delete,
// so the file cannot be replaced while it is open.
HANDLE OpenLikeTheGame(const stdfs::path& p) {
  return ::CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST_F(Win32FileSystemTest, AFrontEndHeldOpenIsTriedForASecondThenRefusedWithAHint) {
  HANDLE game = OpenLikeTheGame(frontEnd());
  ASSERT_NE(game, INVALID_HANDLE_VALUE);
  auto start = std::chrono::steady_clock::now();
  try {
    ReplaceFileContents(fs_, "FrontEnd2\\FrontEnd.ds", new_);
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
    EXPECT_EQ(e.Path(), "FrontEnd2\\FrontEnd.ds");
    EXPECT_EQ(e.Hint(), kHeldOpenHint);
  }
  auto took = std::chrono::steady_clock::now() - start;
  ::CloseHandle(game);
  EXPECT_GE(took, std::chrono::milliseconds(800));
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(Slurp(frontEnd()), old_);
  EXPECT_EQ(FrontEndFolder(), std::vector<std::string>{"FrontEnd.ds"});  // the temporary is gone
}

// A virus scanner holds a file for a moment: a file let go while the replace retries is replaced.
TEST_F(Win32FileSystemTest, AFrontEndLetGoWithinTheRetriesIsReplaced) {
  HANDLE scanner = OpenLikeTheGame(frontEnd());
  ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
  std::thread release([scanner] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::CloseHandle(scanner);
  });
  EXPECT_NO_THROW(ReplaceFileContents(fs_, "FrontEnd2\\FrontEnd.ds", new_));
  release.join();
  EXPECT_EQ(Slurp(frontEnd()), new_);
  EXPECT_EQ(FrontEndFolder(), std::vector<std::string>{"FrontEnd.ds"});
}

// A program that opens the front end sharing nothing (an editor, a game of another build)
// keeps every other program from reading it while it holds it.
HANDLE OpenSharingNothing(const stdfs::path& p) {
  return ::CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(Win32FileSystemTest, AFileHeldWithoutSharingIsTriedForASecondThenRefusedWithAHint) {
  HANDLE holder = OpenSharingNothing(frontEnd());
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  auto start = std::chrono::steady_clock::now();
  try {
    fs_.ReadWholeFile("FrontEnd2\\FrontEnd.ds");
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
    EXPECT_EQ(e.Path(), "FrontEnd2\\FrontEnd.ds");
    EXPECT_EQ(e.Hint(), kHeldOpenHint);
  }
  auto took = std::chrono::steady_clock::now() - start;
  ::CloseHandle(holder);
  EXPECT_GE(took, std::chrono::milliseconds(800));
  EXPECT_LT(took, std::chrono::seconds(5));
  // A missing file is no held one: refused at once, without the hint.
  start = std::chrono::steady_clock::now();
  try {
    fs_.ReadWholeFile("FrontEnd2\\Missing.ds");
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(e.Hint(), "");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(Win32FileSystemTest, AFileLetGoWithinTheRetriesIsRead) {
  HANDLE holder = OpenSharingNothing(frontEnd());
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::CloseHandle(holder);
  });
  Bytes read;
  EXPECT_NO_THROW(read = fs_.ReadWholeFile("FrontEnd2\\FrontEnd.ds"));
  release.join();
  EXPECT_EQ(read, old_);
}

// Our own reading never holds up the game, nor another program that writes or renames.
TEST_F(Win32FileSystemTest, OurReadingSharesTheFile) {
  ReadingFile file = fs_.OpenForReading("FrontEnd2\\FrontEnd.ds");
  ReadingFileCloser closer(fs_, file);
  HANDLE game = OpenLikeTheGame(frontEnd());
  EXPECT_NE(game, INVALID_HANDLE_VALUE);
  ::CloseHandle(game);
  HANDLE writer = ::CreateFileW(frontEnd().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  ::CloseHandle(writer);
  std::uint8_t buf[8];
  EXPECT_EQ(fs_.ReadSome(file, buf, sizeof buf), old_.size());
}

// Names the ANSI code page holds are its bytes, both ways.
TEST_F(Win32FileSystemTest, AnsiNamesAreTheCodePagesBytes) {
  std::optional<std::wstring> accented = CharacterThatCodePage(true, {L"\u00EB", L"\u00E9", L"\u0451", L"\u00FC"});
  ASSERT_TRUE(accented) << "code page " << ::GetACP();
  const std::wstring folder = L"Citro" + *accented + L"n";
  const std::string ansi = win32::ToAnsi(folder).value();
  ASSERT_NE(ansi, "Citroen");
  Spit(root_ / "Autos" / folder / "EditCar.car", {7});

  EXPECT_EQ(Names(fs_.ListDirectory("Autos")), std::vector<std::string>{ansi});
  EXPECT_EQ(fs_.ReadWholeFile("Autos\\" + ansi + "\\EditCar.car"), Bytes{7});
  ReplaceFileContents(fs_, "Autos\\" + ansi + "\\EditCar.car", Bytes{8});
  EXPECT_EQ(Slurp(root_ / "Autos" / folder / "EditCar.car"), Bytes{8});
  EXPECT_EQ(fs_.NativePath("Autos\\" + ansi), win32::ToAnsi((root_ / "Autos" / folder).wstring()).value());
}

// A folder name the code page cannot hold is listed by its short name, which is plain ASCII
// and opens the same folder, so the car can be ticked, registered and remembered; never a
// name with a stand-in '?' that opens nothing, or worse, another folder.
TEST_F(Win32FileSystemTest, ANameTheCodePageCannotHoldIsListedByItsShortName) {
  std::optional<std::wstring> foreign = CharacterThatCodePage(false, {L"\u4E2D", L"\u03A9", L"\u0416", L"\u05D0"});
  ASSERT_TRUE(foreign) << "code page " << ::GetACP();
  const std::wstring folder = L"Car " + *foreign + L" long name";
  Spit(root_ / "Autos" / folder / "EditCar.car", {9});
  Spit(root_ / "Autos" / "Plain" / "EditCar.car", {1});

  std::vector<DirEntry> entries = fs_.ListDirectory("Autos");
  std::vector<std::string> names = Names(entries);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "Plain");
  const std::string shortName = names[0];
  EXPECT_EQ(shortName.find('?'), std::string::npos) << shortName;
  EXPECT_TRUE(std::all_of(shortName.begin(), shortName.end(), [](char c) { return c > 0x20 && c < 0x7f; }))
      << shortName;
  EXPECT_TRUE(fs_.DirectoryExists("Autos\\" + shortName));
  EXPECT_EQ(fs_.ReadWholeFile("Autos\\" + shortName + "\\EditCar.car"), Bytes{9});
  // The same name at every listing, so a tick kept under it finds its car again.
  EXPECT_EQ(Names(fs_.ListDirectory("autos")), names);
}

// A game folder whose own name the code page cannot hold: the current folder is given by
// its short path, which leads back to it.
TEST_F(Win32FileSystemTest, AFolderTheCodePageCannotHoldIsEnteredAndNamed) {
  std::optional<std::wstring> foreign = CharacterThatCodePage(false, {L"\u4E2D", L"\u03A9", L"\u0416", L"\u05D0"});
  ASSERT_TRUE(foreign);
  stdfs::path game = root_ / (L"Game " + *foreign + L" folder");
  Spit(game / "FrontEnd2" / "FrontEnd.ds", {4, 2});
  fs_.SetCurrentDir(fs_.NativePath("."));
  Win32FileSystem other;
  std::vector<std::string> names = Names(fs_.ListDirectory("."));
  auto it = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n != "FrontEnd2"; });
  ASSERT_NE(it, names.end());
  fs_.SetCurrentDir(*it);
  std::string here = fs_.GetCurrentDir();
  EXPECT_EQ(here.find('?'), std::string::npos) << here;
  other.SetCurrentDir(here);
  EXPECT_EQ(other.ReadWholeFile("FrontEnd2\\FrontEnd.ds"), (Bytes{4, 2}));
}

TEST_F(Win32FileSystemTest, PathsAtADriveRoot) {
  Win32FileSystem fs;
  fs.SetCurrentDir("C:\\");
  EXPECT_EQ(fs.GetCurrentDir(), "C:\\");
  EXPECT_EQ(fs.NativePath("windows"), "C:\\windows");
  EXPECT_TRUE(fs.DirectoryExists("WINDOWS"));
  EXPECT_TRUE(fs.DirectoryExists("C:"));
  EXPECT_EQ(fs.NativePath(".."), "C:\\");  // nothing above a root
  std::vector<std::string> names = Names(fs.ListDirectory("C:\\"));
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) { return _stricmp(n.c_str(), "windows") == 0; }));

  std::string joined;
  ASSERT_TRUE(JoinChild(fs.GetCurrentDir(), "FrontEnd.ds", &joined));
  EXPECT_EQ(joined, "C:\\FrontEnd.ds");

  // A root-relative path is on the current folder's drive.
  fs_.SetCurrentDir("C:\\windows");
  EXPECT_EQ(fs_.NativePath("\\Brennvale\\FrontEnd2"), "C:\\Brennvale\\FrontEnd2");

  // A file at the root is replaced as anywhere else.
  const std::string file = "C:\\tarvik-root-" + std::to_string(::GetCurrentProcessId()) + ".ds";
  ReplaceFileContents(fs, file, new_);
  ReplaceFileContents(fs, file, old_);
  EXPECT_EQ(fs.ReadWholeFile(file), old_);
  fs.Remove(file);
  EXPECT_FALSE(fs.FileExists(file));
}

TEST_F(Win32FileSystemTest, LeftoverTemporariesAreRemovedAndNothingElse) {
  TempFile temp = fs_.CreateTempBeside("FrontEnd2\\FrontEnd.ds");
  fs_.Close(temp);
  Spit(root_ / "FrontEnd2" / ".FRONTEND.DS.new-Ab12Cd", {1});  // ours, in another letter case
  Spit(root_ / "FrontEnd2" / ".FrontEnd.ds.new-toolong", {1});
  Spit(root_ / "FrontEnd2" / ".FrontEnd.ds.new-ab_12c", {1});
  Spit(root_ / "FrontEnd2" / ".Other.ds.new-abc123", {1});
  stdfs::create_directory(root_ / "FrontEnd2" / ".FrontEnd.ds.new-folder");
  fs_.RemoveLeftoverTemps("FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(FrontEndFolder(), (std::vector<std::string>{".FrontEnd.ds.new-ab_12c", ".FrontEnd.ds.new-folder",
                                                        ".FrontEnd.ds.new-toolong", ".Other.ds.new-abc123",
                                                        "FrontEnd.ds"}));
}

}  // namespace
}  // namespace tarvik

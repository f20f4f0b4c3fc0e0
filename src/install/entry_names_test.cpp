#include "install/entry_names.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/disk_file_system.h"

namespace tarvik {
namespace {

TEST(EntryNames, KeepsTheFoldersOfAPlainName) {
  EXPECT_EQ(SplitEntryName("Pack/Kestrel/EditCar.car").parts, (std::vector<std::string>{"Pack", "Kestrel", "EditCar.car"}));
  // Windows archivers write "\"; tar writes "./" in front; folders end in "/".
  EXPECT_EQ(SplitEntryName("Pack\\Kestrel\\a.dds").parts, (std::vector<std::string>{"Pack", "Kestrel", "a.dds"}));
  EXPECT_EQ(SplitEntryName("./Kestrel//skin/").parts, (std::vector<std::string>{"Kestrel", "skin"}));
  const EntryName top = SplitEntryName("./");
  EXPECT_TRUE(top.parts.empty());
  EXPECT_TRUE(top.refusal.empty());
}

TEST(EntryNames, RefusesNamesThatLeaveTheirFolderOrThatWindowsCannotHold) {
  struct Case {
    const char* name;
    const char* refusal;
  };
  const Case cases[] = {
      {"../EditCar.car", "climbs out of its folder"},
      {"Kestrel/../../x", "climbs out of its folder"},
      {"Kestrel\\..\\..\\x", "climbs out of its folder"},
      {"/etc/passwd", "is an absolute path"},
      {"\\Windows\\x", "is an absolute path"},
      {"C:/Games/x", "names a drive (\"C:\")"},
      {"c:x", "names a drive"},
      {"Kestrel/CON", "is the name of a device on Windows (\"CON\")"},
      {"Kestrel/aux.txt", "is the name of a device on Windows"},
      {"Kestrel/com7.dds", "is the name of a device on Windows"},
      {"Kestrel/LPT1", "is the name of a device on Windows"},
      {"Kestrel/COM0", "is the name of a device on Windows"},
      {"Kestrel/lpt0.txt", "is the name of a device on Windows"},
      {"Kestrel/CONIN$", "is the name of a device on Windows (\"CONIN$\")"},
      {"Kestrel/conout$", "is the name of a device on Windows"},
      {"Kestrel/COM\u00B9", "is the name of a device on Windows"},
      {"Kestrel/skin.", "ends in a dot or a space"},
      {"Kestrel /a.dds", "ends in a dot or a space"},
      {"Kestrel/a:b", "holds the character ':'"},
      {"Kestrel/a*b", "holds the character '*'"},
      {"Kestrel/a\tb", "holds a control character"},
      {"", "has an empty name"},
  };
  for (const Case& c : cases) {
    const EntryName split = SplitEntryName(c.name);
    EXPECT_NE(split.refusal.find(c.refusal), std::string::npos) << c.name << ": " << split.refusal;
    EXPECT_TRUE(split.parts.empty()) << c.name;
  }
  // Names that only look like those.
  for (const char* fine : {"Kestrel/console.dds", "Kestrel/com10", "Kestrel/conin", "Kestrel/.hidden", "Kestrel/a..b",
                           "Nul_car"}) {
    EXPECT_EQ(SplitEntryName(fine).refusal, "") << fine;
  }
  EXPECT_NE(WindowsNameProblem(std::string(256, 'a')), "");
  EXPECT_EQ(WindowsNameProblem(std::string(255, 'a')), "");
  // Characters, not bytes: 150 "é" are 300 bytes of UTF-8, and a name Windows holds.
  std::string e150, e256;
  for (int i = 0; i < 150; ++i) e150 += "\u00E9";
  for (int i = 0; i < 256; ++i) e256 += "\u00E9";
  EXPECT_EQ(WindowsNameProblem(e150), "");
  EXPECT_EQ(WindowsNameProblem(e256), "is longer than the 255 characters Windows allows in a name");
}

// As NTFS compares names: accented and other scripts' letters fold too; what NTFS keeps
// apart stays apart.
// A name given in UTF-8 in the program's own form (the ANSI code page on Windows), or nothing
// where this system cannot hold it.
std::optional<std::string> ProgramName(const char* utf8) {
  DiskFileSystem disk;
  try {
    return disk.NameFromUtf8(utf8);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TEST(EntryNames, FoldsLetterCaseBeyondAscii) {
  const std::pair<const char*, const char*> same[] = {
      {"\u00C9clair", "\u00E9clair"},                  // Éclair, éclair
      {"GR\u00D6\u00DFE", "gr\u00F6\u00DFe"},          // GRÖßE, größe
      {"\u0160koda \u0178", "\u0161koda \u00FF"},      // Škoda Ÿ, škoda ÿ
      {"\u0394\u0395\u039B\u03A4\u0391", "\u03B4\u03B5\u03BB\u03C4\u03B1"},  // ΔΕΛΤΑ, δελτα
      {"\u041B\u0410\u0414\u0410", "\u043B\u0430\u0434\u0430"},  // ЛАДА, лада
      {"KESTREL", "kestrel"},
  };
  for (const auto& [a, b] : same) {
    const auto x = ProgramName(a), y = ProgramName(b);
    if (x && y) {
      EXPECT_EQ(FoldCase(*x), FoldCase(*y)) << a;
    }
  }
  EXPECT_EQ(FoldCase(ProgramName("\u00C9clair").value()), "\u00E9clair");  // UTF-8 out, on every system
  EXPECT_NE(FoldCase(ProgramName("stra\u00DFe").value()), FoldCase("STRASSE"));
  EXPECT_NE(FoldCase(ProgramName("\u00E9clair").value()), FoldCase("eclair"));
  EXPECT_EQ(FoldCase("EditCar.CAR"), "editcar.car");
}

}  // namespace
}  // namespace tarvik

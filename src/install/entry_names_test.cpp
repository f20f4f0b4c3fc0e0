#include "install/entry_names.h"

#include <gtest/gtest.h>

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
  for (const char* fine : {"Kestrel/console.dds", "Kestrel/com0", "Kestrel/.hidden", "Kestrel/a..b", "Nul_car"}) {
    EXPECT_EQ(SplitEntryName(fine).refusal, "") << fine;
  }
  EXPECT_NE(WindowsNameProblem(std::string(256, 'a')), "");
  EXPECT_EQ(WindowsNameProblem(std::string(255, 'a')), "");
}

}  // namespace
}  // namespace tarvik

// build/tarvik-ds itself, run as a process: its version, its overview, each command's help, and the
// libraries it loads at start and on first use.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/help.h"
#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "install/test_archives.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tarvik::cli {
namespace {

struct Ran {
  int code;
  std::string out;  // standard output and standard error
};

Ran TarvikDs(const std::string& args) {
  std::string command = std::string(TARVIK_BINARY_DIR) + "/tarvik-ds " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  Ran run{-1, {}};
  if (pipe == nullptr) return run;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(TarvikDsHelp, VersionIsTheProjectsVersion) {
  Ran r = TarvikDs("--version");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, std::string("tarvik-ds ") + TARVIK_VERSION + "\n");
}

// Reading archives and the trash load their libraries when first used: a start (and so every
// apply) loads neither these nor the dozen libraries they bring.
TEST(TarvikDsHelp, StartsWithoutLibarchiveOrGlib) {
  for (const char* program : {"tarvik-ds", "tarvikman"}) {
    const std::string path = std::string(TARVIK_BINARY_DIR) + "/" + program;
    if (std::string(program) == "tarvikman" && ::access(path.c_str(), X_OK) != 0) continue;  // no windows built
    SCOPED_TRACE(path);
    FILE* pipe = ::popen(("ldd " + path + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) libraries.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0) << libraries;
    ASSERT_NE(libraries.find("libc.so.6"), std::string::npos) << libraries;
    for (const char* lib : {"libarchive", "libgio-2.0", "libgobject-2.0", "libglib-2.0", "libxml2", "libicu"}) {
      EXPECT_EQ(libraries.find(lib), std::string::npos) << lib << " in\n" << libraries;
    }
  }
}

// The same program, in a process of its own, loads libarchive for an install and GIO for a
// remove when it first needs them. (The test program itself links libarchive to write archives.)
TEST(TarvikDsHelp, InstallAndRemoveLoadTheirLibrariesWhenFirstNeeded) {
  tarvik::testing::TempFolder temp("tarvik-ds-process");
  const std::string game = temp / "game";
  ASSERT_EQ(TarvikDs("demo " + game + " --cars 2").code, 0);
  const std::vector<std::uint8_t> car = SerializeDS(demo::MakeCarDescription(5));
  tarvik::testing::WriteArchive(temp / "Zephyr.zip", "zip",
                                {tarvik::testing::File("Zephyr/EditCar.car", std::string(car.begin(), car.end()))});

  Ran install = TarvikDs("install " + game + " " + (temp / "Zephyr.zip"));
  EXPECT_EQ(install.code, 0) << install.out;
  EXPECT_NE(install.out.find("installed Autos/Zephyr from"), std::string::npos) << install.out;
  EXPECT_EQ(tarvik::testing::ReadFileText(game + "/Autos/Zephyr/EditCar.car"), std::string(car.begin(), car.end()));

  Ran remove = TarvikDs("remove " + game + " Zephyr");
  EXPECT_EQ(remove.code, 0) << remove.out;
  EXPECT_EQ(remove.out, "removed Autos/Zephyr; its folder is in the trash\n");
  EXPECT_FALSE(std::filesystem::exists(game + "/Autos/Zephyr"));
  const char* trash = std::getenv("XDG_DATA_HOME");  // this test program's own (install_test.cpp)
  ASSERT_NE(trash, nullptr);
  EXPECT_TRUE(std::filesystem::exists(std::string(trash) + "/Trash/files/Zephyr/EditCar.car"));
}

TEST(TarvikDsHelp, EveryCommandHasItsHelpBothWays) {
  Ran overview = TarvikDs("help");
  EXPECT_EQ(overview.code, 0);
  for (const CommandHelp& c : Commands()) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_NE(overview.out.find(c.usage), std::string::npos);
    Ran help = TarvikDs("help " + std::string(c.name));
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: " + std::string(c.usage) + "\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find(c.details), std::string::npos);
    if (c.name != "help") {
      EXPECT_EQ(TarvikDs(std::string(c.name) + " --help").out, help.out);
    }
  }
  // After --cars every word is a car folder, so this apply looks for a game in "nowhere".
  Ran apply = TarvikDs("apply /nowhere --cars --help");
  EXPECT_EQ(apply.code, 1);
  EXPECT_NE(apply.out.find("cannot enter the game folder \"/nowhere\""), std::string::npos) << apply.out;
}

TEST(TarvikDsHelp, WrongCommandsExitWithTwo) {
  for (const char* args : {"", "frobnicate", "help frobnicate", "restore", "check a b", "list --yaml x"}) {
    SCOPED_TRACE(args);
    Ran r = TarvikDs(args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("usage: "), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace tarvik::cli

// build/tarvik-ds itself: its version, its overview and each command's help.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/help.h"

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

#pragma once
// The fixture of the tests that work on a whole game folder: "game" in a fresh temporary
// folder, removed afterwards, which a test fills with the demo game through the real file
// layer.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/disk_file_system.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tarvik::testing {

class DemoGameTest : public ::testing::Test {
 protected:
  explicit DemoGameTest(std::string_view prefix = "tarvik-game")
      : temp_(prefix), root_(temp_.path()), game_(root_ / "game") {}

  // The demo game with that many cars, in game_.
  void MakeGame(std::int32_t cars);
  stdfs::path FrontEndPath() const { return game_ / "FrontEnd2" / "FrontEnd.ds"; }
  FileBytes FrontEnd() const { return ReadFileBytes(FrontEndPath()); }
  // Every file under the temporary folder with its bytes, by path, sorted: to show what a
  // step left alone.
  std::vector<std::pair<std::string, FileBytes>> Snapshot() const;

  TempFolder temp_;
  const stdfs::path root_, game_;
  DiskFileSystem disk_;
};

}  // namespace tarvik::testing

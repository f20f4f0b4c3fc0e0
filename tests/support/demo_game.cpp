/*
 * Fills the fixture's game folder with a demo game and records the whole temporary tree for
 * comparison.
 */
#include "support/demo_game.h"

#include <algorithm>

#include "demo/demo_game.h"

namespace tarvik::testing {

void DemoGameTest::MakeGame(std::int32_t cars) { demo::WriteDemoGame(disk_, game_.string(), cars); }

std::vector<std::pair<std::string, FileBytes>> DemoGameTest::Snapshot() const {
  std::vector<std::pair<std::string, FileBytes>> files;
  for (const auto& e : stdfs::recursive_directory_iterator(root_)) {
    if (e.is_regular_file()) files.emplace_back(e.path().string(), ReadFileBytes(e.path()));
  }
  // Directory iteration has no specified order, so snapshots compare equal only once sorted.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tarvik::testing

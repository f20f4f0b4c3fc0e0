#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/large_blocks.h"

namespace tarvik {
namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

// The 2 MB blocks a large model fills one after another come from a thread that writes them
// once ahead of time. What it hands out must be the program's alone: written, left a while
// for that thread to prepare more, every block still holds what the program wrote.
TEST(LargeBlocksTest, BlocksHandedOutKeepWhatIsWrittenInThem) {
  struct Given {
    char* bytes;
    std::size_t size;
  };
  std::vector<Given> given;
  for (std::size_t size : {2 * kMB, 2 * kMB, 64 * std::size_t{1024}, 2 * kMB, 5 * kMB, 2 * kMB, 2 * kMB, 2 * kMB, 2 * kMB}) {
    given.push_back({AllocateLargeBlock(size), size});
    std::fill(given.back().bytes, given.back().bytes + size, static_cast<char>(given.size()));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (std::size_t i = 0; i < given.size(); ++i) {
    const Given& g = given[i];
    if (g.size >= 2 * kMB) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(g.bytes) % (2 * kMB), 0u) << "block " << i;
    }
    EXPECT_EQ(std::count(g.bytes, g.bytes + g.size, static_cast<char>(i + 1)), static_cast<std::ptrdiff_t>(g.size))
        << "block " << i << " was written by someone else";
    for (std::size_t j = 0; j < i; ++j) {
      const Given& h = given[j];
      EXPECT_TRUE(g.bytes + g.size <= h.bytes || h.bytes + h.size <= g.bytes) << "blocks " << j << " and " << i << " overlap";
    }
  }
  for (const Given& g : given) FreeLargeBlock(g.bytes, g.size);
}

}  // namespace
}  // namespace tarvik

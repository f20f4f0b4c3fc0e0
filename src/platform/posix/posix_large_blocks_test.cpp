#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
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

// The smaps entry of the mapping that holds address, or "" if none does.
std::string MappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line, entry;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream head(line);
    if (line.find(':') == std::string::npos || line.find(':') > line.find(' ')) {
      if (head >> std::hex >> start >> dash >> end && dash == '-') {
        if (inside) return entry;
        inside = start <= at && at < end;
        entry.clear();
      }
    }
    if (inside) entry += line + "\n";
  }
  return inside ? entry : "";
}

// A large front end's row arrays are heap allocations of up to a few megabytes. Once the
// heap is prepared they come from it, not from mappings of their own, and it may be backed
// by large pages.
TEST(LargeBlocksTest, RowArraysComeFromAHeapAdvisedForLargePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator serves the heap here, not the C library's";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator serves the heap here, not the C library's";
#endif
#endif
  std::ifstream policy("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(policy, modes);
  if (modes.empty() || modes.find("[never]") != std::string::npos) GTEST_SKIP() << "no large pages here";

  UseLargePagesForTheHeap();
  std::vector<std::unique_ptr<char[]>> arrays;
  // the first of them after the part of the heap in use before, which stays as it was
  for (std::size_t size : {3 * kMB, 20 * kMB, kMB + kMB / 2}) {
    arrays.push_back(std::make_unique<char[]>(size));
    const char* array = arrays.back().get();
    EXPECT_LE(static_cast<const void*>(array + size), ::sbrk(0)) << size << " bytes not from the heap";
    const std::string mapping = MappingOf(array + size / 2);
    EXPECT_NE(mapping.find("[heap]"), std::string::npos) << size << " bytes:\n" << mapping;
    const std::size_t eligible = mapping.find("THPeligible:");
    ASSERT_NE(eligible, std::string::npos) << mapping;
    EXPECT_EQ(std::stoi(mapping.substr(eligible + 12)), 1) << size << " bytes:\n" << mapping;
  }
}

}  // namespace
}  // namespace tarvik

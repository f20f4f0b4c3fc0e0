#include <windows.h>

#include <cstdlib>
#include <new>

#include "platform/large_blocks.h"

namespace tarvik {

namespace {
constexpr std::size_t kLargeBlock = std::size_t{2} << 20;
}

// Large pages need a privilege players' accounts do not have: a large block is reserved and
// committed in one go, and the system touches its pages only when they are first written.
char* AllocateLargeBlock(std::size_t size) {
  if (size < kLargeBlock) {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
  }
  void* p = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!p) throw std::bad_alloc();
  return static_cast<char*>(p);
}

void FreeLargeBlock(char* block, std::size_t size) noexcept {
  if (size < kLargeBlock) {
    std::free(block);
  } else {
    ::VirtualFree(block, 0, MEM_RELEASE);
  }
}

// The Windows heap takes its memory from the system as it sees fit.
void UseLargePagesForTheHeap() {}

}  // namespace tarvik

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/large_blocks.h"

namespace tarvik {

namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;
}

char* AllocateLargeBlock(std::size_t size) {
  if (size < kLargePage) {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
  }
  const std::size_t rounded = (size + kLargePage - 1) & ~(kLargePage - 1);
  void* p = std::aligned_alloc(kLargePage, rounded);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without large pages it works the same
#endif
  return static_cast<char*>(p);
}

void FreeLargeBlock(char* block, std::size_t) noexcept { std::free(block); }

}  // namespace tarvik

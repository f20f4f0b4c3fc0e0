#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/large_blocks.h"

namespace tarvik {

namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = 4096;

std::size_t RoundedUp(std::size_t size) { return (size + kLargePage - 1) & ~(kLargePage - 1); }

// A block of size bytes (a multiple of kLargePage) on 2 MB bounds, backed by large pages
// where the system allows, not yet touched. A mapping of its own, not heap memory: the heap
// keeps its bookkeeping beside what it hands out, and on large pages a few bytes written
// in the gap an aligned piece leaves would cost a whole page.
char* NewAlignedBlock(std::size_t size) {
  void* p = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* const mapped = static_cast<char*>(p);
  const auto at = reinterpret_cast<std::uintptr_t>(mapped);
  char* const block = mapped + (((at + kLargePage - 1) & ~(kLargePage - 1)) - at);
  // the parts before and after the 2 MB bounds go back
  if (block > mapped) ::munmap(mapped, static_cast<std::size_t>(block - mapped));
  const std::size_t after = kLargePage - static_cast<std::size_t>(block - mapped);
  if (after > 0) ::munmap(block + size, after);
#ifdef MADV_HUGEPAGE
  ::madvise(block, size, MADV_HUGEPAGE);  // only advice: without large pages it works the same
#endif
  return block;
}

void FreeAlignedBlock(char* block, std::size_t size) noexcept { ::munmap(block, size); }

// The first write to a page makes the system find and clear memory for it, most of the
// cost of filling a fresh block. A model of tens of megabytes fills one 2 MB block after
// another, so a thread of its own keeps the next few blocks written once already, on the
// other processor, while the reader fills the present one. It starts with the first 2 MB
// block: a small data set never starts it. A block is the thread's alone until handed out
// under the lock, so the two never write the same memory at the same time.
class TouchedBlocks {
 public:
  ~TouchedBlocks() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (char* b : ready_) FreeAlignedBlock(b, kLargePage);
  }

  char* Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!worker_.joinable()) {
      try {
        worker_ = std::thread([this] { Work(); });
      } catch (const std::system_error&) {
        // No thread to be had: every block is made on the spot, as without this.
      }
    }
    char* block = nullptr;
    if (!ready_.empty()) {
      block = ready_.back();
      ready_.pop_back();
    }
    lock.unlock();
    wake_.notify_all();
    return block ? block : NewAlignedBlock(kLargePage);
  }

 private:
  static constexpr std::size_t kAhead = 2;

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
      if (stop_) return;
      lock.unlock();
      char* block = nullptr;
      try {
        block = NewAlignedBlock(kLargePage);
        for (std::size_t at = 0; at < kLargePage; at += kSmallPage) block[at] = 0;
      } catch (const std::bad_alloc&) {
        // Out of memory here is the reader's to meet, when it asks for the block itself.
      }
      lock.lock();
      if (!block) return;
      ready_.push_back(block);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<char*> ready_;
  bool stop_ = false;
  std::thread worker_;
};

TouchedBlocks& Touched() {
  static TouchedBlocks blocks;
  return blocks;
}
}  // namespace

char* AllocateLargeBlock(std::size_t size) {
  if (size < kLargePage) {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
  }
  if (size == kLargePage) return Touched().Take();
  return NewAlignedBlock(RoundedUp(size));
}

void FreeLargeBlock(char* block, std::size_t size) noexcept {
  if (size < kLargePage) {
    std::free(block);
  } else {
    FreeAlignedBlock(block, RoundedUp(size));
  }
}

void UseLargePagesForTheHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  // The heap grows in steps of kStep and keeps what is freed, so that every array below
  // kLargest comes from the heap, never from a mapping of its own. The first step is taken
  // here, with nothing in it yet, and advised for large pages: a page of it costs memory
  // only once something is written there.
  constexpr std::size_t kStep = std::size_t{64} << 20;
  constexpr std::size_t kLargest = std::size_t{32} << 20;
  if (::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargest)) == 0 || ::mallopt(M_TOP_PAD, static_cast<int>(kStep)) == 0 ||
      ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kStep)) == 0) {
    return;
  }
  auto* const before = static_cast<char*>(::sbrk(0));
  static void* volatile step;  // volatile: a malloc freed at once is otherwise left out
  step = std::malloc(kLargest / 2);
  std::free(step);
  auto* const after = static_cast<char*>(::sbrk(0));
  if (before == reinterpret_cast<char*>(-1) || after <= before) return;  // the heap does not grow by the break
  // From the large page the old break lies in, where the heap reaches that far down; advice
  // only: without large pages all works the same.
  const auto end = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
  const auto below = reinterpret_cast<std::uintptr_t>(before) & ~(kLargePage - 1);
  if (end > below && ::madvise(reinterpret_cast<void*>(below), end - below, MADV_HUGEPAGE) == 0) return;
  const auto above = below + kLargePage;
  if (end > above) ::madvise(reinterpret_cast<void*>(above), end - above, MADV_HUGEPAGE);
#endif
}

}  // namespace tarvik

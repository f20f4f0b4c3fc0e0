#pragma once
// The memory of a data set's texts and value lists, and where it comes from.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarvik {

// Where arenas take their blocks from. The programs hand in one backed by large pages, so
// that filling a 2 MB block costs one page fault instead of 512; without one, blocks come
// from the heap.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // size bytes, not cleared. Throws std::bad_alloc.
  virtual char* Allocate(std::size_t size) = 0;
  // A block from Allocate, with the size it was asked for.
  virtual void Free(char* block, std::size_t size) noexcept = 0;
};

// The source of every arena made from now on. source must outlive those arenas; it is set
// once, at the start, before any data set is made.
void SetModelBlockSource(BlockSource& source);
// The source set last, or the heap.
BlockSource& ModelBlockSource();

// Where the texts and value lists of one data set live: append-only bytes, taken from the
// block source in blocks that double up to 2 MB. A text once kept never moves and is
// never changed, so any number of values may point at it. Giving a value a new text keeps
// the new bytes; the old ones stay until the arena goes.
class ModelArena {
 public:
  ModelArena() = default;
  ModelArena(const ModelArena&) = delete;
  ModelArena& operator=(const ModelArena&) = delete;

  // A copy of the n bytes at p, kept for the arena's life.
  const char* Keep(const char* p, std::size_t n) {
    char* dst = Allocate(n, 1);
    if (n > 0) std::memcpy(dst, p, n);
    return dst;
  }

  ~ModelArena() {
    for (const Block& b : blocks_) source_.Free(b.bytes, b.size);
  }

  // n bytes of room aligned to align (a power of two up to 16), for the arena's life.
  char* Allocate(std::size_t n, std::size_t align) {
    if (n > next_ / 4) return NewBlock(n);  // a large piece has a block of its own
    std::size_t pad = Padding(align);
    if (n + pad > left_) {
      // Blocks double up to 2 MB: a small data set stays small, a large one soon fills
      // blocks the system can back with large pages.
      cur_ = NewBlock(next_);
      left_ = next_;
      next_ = std::min(next_ * 2, kLargestBlock);
      pad = 0;
    }
    char* p = cur_ + pad;
    cur_ = p + n;
    left_ -= n + pad;
    return p;
  }

  // Bytes taken from the system so far.
  std::size_t Reserved() const { return reserved_; }

 private:
  static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
  static constexpr std::size_t kLargestBlock = std::size_t{2} << 20;

  struct Block {
    char* bytes;
    std::size_t size;
  };

  std::size_t Padding(std::size_t align) const {
    return (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
  }

  // Not cleared: a block is only ever read where it was written.
  char* NewBlock(std::size_t size) {
    blocks_.push_back({nullptr, 0});  // room first, so that a failed allocation loses nothing
    try {
      blocks_.back() = {source_.Allocate(size), size};
    } catch (...) {
      blocks_.pop_back();
      throw;
    }
    reserved_ += size;
    return blocks_.back().bytes;
  }

  BlockSource& source_ = ModelBlockSource();
  std::vector<Block> blocks_;
  char* cur_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_ = kFirstBlock;
  std::size_t reserved_ = 0;
};

}  // namespace tarvik

/*
 * Keeps one process-wide pointer to the block source, the heap until another is set; an arena
 * binds to it when made and frees through it.
 */
#include "dataset/arena.h"

#include <new>

namespace tarvik {

namespace {

class HeapBlocks final : public BlockSource {
 public:
  char* Allocate(std::size_t size) override { return new char[size]; }
  void Free(char* block, std::size_t) noexcept override { delete[] block; }
};

HeapBlocks heap;
BlockSource* current = &heap;

}  // namespace

void SetModelBlockSource(BlockSource& source) { current = &source; }

BlockSource& ModelBlockSource() { return *current; }

}  // namespace tarvik

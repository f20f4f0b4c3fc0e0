#pragma once
// Memory for the model's large blocks. Where the system allows, a block of 2 MB or more is
// backed by large pages, so that filling it costs one page fault per 2 MB instead of one
// per 4 KB: a large front end then loads in much less time.

#include <cstddef>

namespace tarvik {

// size bytes, not cleared. Throws std::bad_alloc.
char* AllocateLargeBlock(std::size_t size);
// A block from AllocateLargeBlock, with the size it was asked for.
void FreeLargeBlock(char* block, std::size_t size) noexcept;

}  // namespace tarvik

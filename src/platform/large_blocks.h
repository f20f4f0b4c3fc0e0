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

// Lets the heap serve the model's row arrays from large pages too: they are plain heap
// allocations, up to a few megabytes each and hundreds of them for a large front end, and
// served from fresh small pages each 4 KB of them costs a page fault. Called once, first
// thing in a program's main, before the program has threads; where the system offers no
// such thing it does nothing.
void UseLargePagesForTheHeap();

}  // namespace tarvik

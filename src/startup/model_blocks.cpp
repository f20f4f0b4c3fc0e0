#include "startup/model_blocks.h"

#include "dataset/arena.h"
#include "platform/large_blocks.h"

namespace tarvik {

namespace {

class LargeBlocks final : public BlockSource {
 public:
  char* Allocate(std::size_t size) override { return AllocateLargeBlock(size); }
  void Free(char* block, std::size_t size) noexcept override { FreeLargeBlock(block, size); }
};

}  // namespace

void UseLargeBlocksForModels() {
  // never destroyed: data sets that outlive main still give their blocks back to it
  static LargeBlocks* const blocks = new LargeBlocks;
  SetModelBlockSource(*blocks);
  UseLargePagesForTheHeap();
}

}  // namespace tarvik

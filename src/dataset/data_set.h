#pragma once
// One whole data set in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "dataset/arena.h"
#include "dataset/format.h"
#include "dataset/rows.h"
#include "dataset/value_list.h"
#include "util/checked_array.h"

namespace tarvik {

constexpr std::size_t kDSHeaderSize = format::kHeaderSize;
// The scratch buffer the game's own tools read texts and car files into; no text or car
// file the program accepts may be larger.
constexpr std::size_t kDSBufferSize = 1024000;

// One data set. The program owns one for the front-end file; tests make their own.
// A copy shares the texts kept so far (they never change) and has values of its own.
struct DataSet {
  std::array<std::uint8_t, kDSHeaderSize> DSHeader{};
  std::int32_t DSTableCount = 0;
  CheckedArray<TDSTable> DSTables;
  CheckedArray<CheckedArray<TDSRow>> DSRows;
  CheckedArray<CheckedArray<ValueList>> DSValues;
  // Where this data set's texts and value lists are kept.
  std::shared_ptr<ModelArena> Arena = std::make_shared<ModelArena>();

  bool operator==(const DataSet& o) const {
    return DSHeader == o.DSHeader && DSTableCount == o.DSTableCount && DSTables == o.DSTables &&
           DSRows == o.DSRows && DSValues == o.DSValues;
  }
};

}  // namespace tarvik

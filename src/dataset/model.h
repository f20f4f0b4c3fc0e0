#pragma once
// The in-memory form of one data set: three parallel arrays addressed by the same
// numbers (table t, row r of t, value v of r), each allocated with count + 1 elements.
// Element 0 exists at every level and is never used.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataset/format.h"
#include "util/checked_array.h"

namespace tarvik {

// Value kinds in memory. A text is kind 3 here but tag byte 16 in the file.
enum : std::uint8_t { vkNone = 0, vkInteger = 1, vkFloat = 2, vkString = 3, vkOpaque = 4 };

constexpr std::size_t kDSHeaderSize = format::kHeaderSize;
// The scratch buffer the game's own tools read texts and car files into; no text or car
// file the program accepts may be larger.
constexpr std::size_t kDSBufferSize = 1024000;

struct TDSValue {
  std::uint8_t Kind = vkNone;
  std::int32_t IntValue = 0;
  float FloatValue = 0.0f;  // kept as its bit pattern; compared bit for bit
  std::string StrValue;

  bool operator==(const TDSValue& o) const {
    return Kind == o.Kind && IntValue == o.IntValue &&
           std::bit_cast<std::uint32_t>(FloatValue) == std::bit_cast<std::uint32_t>(o.FloatValue) &&
           StrValue == o.StrValue;
  }
};

struct TDSTable {
  std::int32_t RowCount = 0;
  std::int32_t Id = 0;
  std::uint8_t VAiCByte = 0;
  std::string Label;
  std::uint8_t CondCount = 0;
  CheckedArray<std::string> Conds;

  bool operator==(const TDSTable&) const = default;
};

struct TDSRow {
  std::int32_t ValueCount = 0;
  std::int32_t Id = 0;
  std::string Label;
  std::uint8_t VAiUByte = 0;
  std::string VASMText;
  std::string VASTText;
  std::string VAICText;
  std::string VASCText;

  bool operator==(const TDSRow&) const = default;
};

// One data set. The program owns one for the front-end file; tests make their own.
struct DataSet {
  std::array<std::uint8_t, kDSHeaderSize> DSHeader{};
  std::int32_t DSTableCount = 0;
  CheckedArray<TDSTable> DSTables;
  CheckedArray<CheckedArray<TDSRow>> DSRows;
  CheckedArray<CheckedArray<CheckedArray<TDSValue>>> DSValues;

  bool operator==(const DataSet&) const = default;
};

}  // namespace tarvik

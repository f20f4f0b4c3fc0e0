#pragma once
// A data set's table blocks and row blocks, without their values.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dataset/arena.h"
#include "util/checked_array.h"

namespace tarvik {

struct TDSTable {
  std::int32_t RowCount = 0;
  std::int32_t Id = 0;
  std::uint8_t VAiCByte = 0;
  std::string Label;
  std::uint8_t CondCount = 0;
  CheckedArray<std::string> Conds;

  bool operator==(const TDSTable&) const = default;
};

// The five texts of a row block, in file order.
enum RowText : int { kRowLabel = 0, kRowVASM, kRowVAST, kRowVAIC, kRowVASC, kRowTexts };

// One row block, 24 bytes. Its five texts sit together in the data set's arena, and a row
// whose texts are all empty has none there.
class TDSRow {
 public:
  std::int32_t ValueCount = 0;
  std::int32_t Id = 0;
  std::uint8_t VAiUByte = 0;

  std::string_view Label() const { return Text(kRowLabel); }
  std::string_view VASMText() const { return Text(kRowVASM); }
  std::string_view VASTText() const { return Text(kRowVAST); }
  std::string_view VAICText() const { return Text(kRowVAIC); }
  std::string_view VASCText() const { return Text(kRowVASC); }

  std::string_view Text(RowText which) const { return Texts()[which]; }

  // All five texts, in file order.
  std::array<std::string_view, kRowTexts> Texts() const {
    std::array<std::string_view, kRowTexts> texts;
    if (!texts_) return texts;
    std::uint32_t lengths[kRowTexts];
    std::memcpy(lengths, texts_, sizeof lengths);
    const char* at = texts_ + sizeof lengths;
    for (int i = 0; i < kRowTexts; ++i) {
      texts[i] = {at, lengths[i]};
      at += lengths[i];
    }
    return texts;
  }

  // All five texts at once, kept in arena; all empty keeps nothing.
  void SetTexts(const std::array<std::string_view, kRowTexts>& texts, ModelArena& arena) {
    std::uint32_t lengths[kRowTexts];
    std::size_t total = sizeof lengths;
    for (int i = 0; i < kRowTexts; ++i) {
      lengths[i] = static_cast<std::uint32_t>(texts[i].size());
      total += texts[i].size();
    }
    if (total == sizeof lengths) {
      texts_ = nullptr;
      return;
    }
    char* p = arena.Allocate(total, alignof(std::uint32_t));
    std::memcpy(p, lengths, sizeof lengths);
    char* at = p + sizeof lengths;
    for (const std::string_view& t : texts) {
      if (!t.empty()) std::memcpy(at, t.data(), t.size());
      at += t.size();
    }
    texts_ = p;
  }
  // One text; the other four stay.
  void SetText(RowText which, std::string_view text, ModelArena& arena) {
    std::array<std::string_view, kRowTexts> texts = Texts();
    texts[which] = text;
    SetTexts(texts, arena);
  }

  bool operator==(const TDSRow& o) const {
    if (ValueCount != o.ValueCount || Id != o.Id || VAiUByte != o.VAiUByte) return false;
    return Texts() == o.Texts();
  }

 private:
  const char* texts_ = nullptr;  // five 32-bit lengths, then the texts' bytes
};
static_assert(sizeof(TDSRow) <= 24);

}  // namespace tarvik

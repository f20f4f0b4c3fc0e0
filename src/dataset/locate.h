#pragma once
// Where a table, a row or a value of a data set begins in the file's bytes, for messages
// that point a modder at the place.

#include <cstdint>
#include <optional>
#include <span>

#include "dataset/grammar.h"

namespace tarvik {

// The offset of the piece place names in bytes, walked as the front-end reader walks
// them: with place.row 0 the table block, with place.value 0 the row block (after any
// "Cond" block in front of it), else the value's tag byte. None when the bytes hold no
// such piece, or do not read as far as it.
std::optional<std::int64_t> OffsetOf(std::span<const std::uint8_t> bytes, const GrammarPlace& place);

}  // namespace tarvik

/*
 * Walks the data set from its header, passing whole tables and rows until the wanted piece comes
 * next, then gives the walk's position. Pieces vary in length, so an offset is known only by
 * reading what lies before it. A format fault on the way is thrown as a private type and ends in
 * the same empty result as a place that does not exist.
 */
#include "dataset/locate.h"

namespace tarvik {

namespace {

// The walk only looks for a place: anything the format does not allow ends it.
class StopAtFault final : public GrammarFaults {
 public:
  struct Fault {};
  [[noreturn]] void CutShort(const GrammarPlace&, std::size_t, Piece, std::size_t, std::size_t) override {
    throw Fault{};
  }
  [[noreturn]] void TooManyConds(const GrammarPlace&, std::size_t, std::uint16_t, std::size_t) override {
    throw Fault{};
  }
  [[noreturn]] void BadTextLength(const GrammarPlace&, std::size_t, std::int32_t) override { throw Fault{}; }
};

// The front-end reader's values, their texts left where they are.
constexpr ValueRules kPassedValues{.opaque = true, .textToFirstZero = true, .textLimit = kDSBufferSize,
                                   .kindWhenCut = false, .textsInPlace = true};

}  // namespace

std::optional<std::int64_t> OffsetOf(std::span<const std::uint8_t> bytes, const GrammarPlace& place) {
  StopAtFault faults;
  GrammarWalk in(bytes, faults);
  ModelArena unused;
  TDSValue passed;
  try {
    const HeaderPiece header = in.Header();
    if (place.table < 1 || place.table > header.tableCount) return std::nullopt;
    for (std::int32_t t = 1; t <= place.table; ++t) {
      const auto tableAt = static_cast<std::int64_t>(in.Pos());
      std::int32_t rows = 0;
      in.Table(&rows, nullptr, nullptr, nullptr);
      const bool thisTable = t == place.table;
      if (thisTable && place.row == 0) return tableAt;
      if (thisTable && place.row > rows) return std::nullopt;
      for (std::int32_t r = 1; r <= rows; ++r) {
        in.CondBlock(nullptr, nullptr);
        // Taken after CondBlock, so that the offset is the row block's own.
        const auto rowAt = static_cast<std::int64_t>(in.Pos());
        std::int32_t values = 0;
        in.Row(&values, nullptr, nullptr, nullptr);
        const bool thisRow = thisTable && r == place.row;
        if (thisRow && place.value == 0) return rowAt;
        if (thisRow && place.value > values) return std::nullopt;
        // Only the values in front of the wanted one are passed: for value 3 that is 2, and for
        // value 1 none.
        const std::int32_t passing = thisRow ? place.value - 1 : values;
        std::span<const std::uint8_t> taken;
        // On false nothing has been taken, so the loop starts again from the row's first value.
        if (!in.ValuesAsWritten<kPassedValues>(static_cast<std::uint32_t>(passing), &taken)) {
          for (std::int32_t v = 1; v <= passing; ++v) {
            if (!in.Value<kPassedValues>(passed, unused)) return std::nullopt;
          }
        }
        // The wanted value itself is not read, so its offset is given even when its tag is
        // unknown.
        if (thisRow) return static_cast<std::int64_t>(in.Pos());
      }
    }
  } catch (const StopAtFault::Fault&) {
  }
  return std::nullopt;
}

}  // namespace tarvik

#include "dataset/value_list.h"

#include "dataset/grammar.h"

namespace tarvik {

namespace {

// Kept bytes were walked whole when they were kept: nothing in them can be at fault.
class NoFaults final : public GrammarFaults {
 public:
  [[noreturn]] void CutShort(const GrammarPlace&, std::size_t, Piece, std::size_t, std::size_t) override {
    throw RangeError();
  }
  [[noreturn]] void TooManyConds(const GrammarPlace&, std::size_t, std::uint16_t, std::size_t) override {
    throw RangeError();
  }
  [[noreturn]] void BadTextLength(const GrammarPlace&, std::size_t, std::int32_t) override { throw RangeError(); }
};

// The bytes are what the writer writes, so the plainest rules read them: no text has a zero
// byte inside, and every text stays where it is.
constexpr ValueRules kKeptValues{.opaque = true, .textToFirstZero = false, .textLimit = UINT32_MAX >> 1,
                                 .kindWhenCut = false, .textsInPlace = true};

}  // namespace

void ValueList::DecodeKept() const {
  auto* values = new TDSValue[length_];
  try {
    NoFaults faults;
    GrammarWalk in(KeptBytes(), faults);
    ModelArena unused;  // texts stay in the kept bytes
    for (std::uint32_t v = 1; v < length_; ++v) {
      if (!in.Value<kKeptValues>(values[v], unused)) throw RangeError();
    }
  } catch (...) {
    delete[] values;
    throw;
  }
  data_ = values;
  capacity_ = length_;
  kept_ = 0;
  owned_ = 1;
}

}  // namespace tarvik

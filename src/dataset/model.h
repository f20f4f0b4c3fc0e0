#pragma once
// The in-memory form of one data set: three parallel arrays addressed by the same
// numbers (table t, row r of t, value v of r), each allocated with count + 1 elements.
// Element 0 exists at every level and is never used.
//
// The layout is compact, so that a large front end costs little more memory than its
// file: a value is 16 bytes (its kind and its number, or its text's length and bytes),
// a row is 24 bytes, and the rows' value lists and every text longer than 8 bytes live in
// the data set's arena, filled in large blocks. A copied value or row shares its text until the copy is
// given a new one.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/format.h"
#include "platform/large_blocks.h"
#include "util/checked_array.h"
#include "util/errors.h"

namespace tarvik {

// Value kinds in memory. A text is kind 3 here but tag byte 16 in the file.
enum : std::uint8_t { vkNone = 0, vkInteger = 1, vkFloat = 2, vkString = 3, vkOpaque = 4 };

constexpr std::size_t kDSHeaderSize = format::kHeaderSize;
// The scratch buffer the game's own tools read texts and car files into; no text or car
// file the program accepts may be larger.
constexpr std::size_t kDSBufferSize = 1024000;

// Where the texts and value lists of one data set live: append-only blocks of bytes, taken
// from the system in blocks that double up to 2 MB. A text once kept never moves and is
// never changed, so any number of values may point at it. Giving a value a new text keeps
// the new bytes; the old ones stay until the arena goes.
class ModelArena {
 public:
  ModelArena() = default;
  ModelArena(const ModelArena&) = delete;
  ModelArena& operator=(const ModelArena&) = delete;

  // A copy of the n bytes at p, kept for the arena's life.
  const char* Keep(const char* p, std::size_t n) {
    char* dst = Allocate(n, 1);
    if (n > 0) std::memcpy(dst, p, n);
    return dst;
  }

  ~ModelArena() {
    for (const Block& b : blocks_) FreeLargeBlock(b.bytes, b.size);
  }

  // n bytes of room aligned to align (a power of two up to 16), for the arena's life.
  char* Allocate(std::size_t n, std::size_t align) {
    if (n > next_ / 4) return NewBlock(n);  // a large piece has a block of its own
    std::size_t pad = Padding(align);
    if (n + pad > left_) {
      // Blocks double up to 2 MB: a small data set stays small, a large one soon fills
      // blocks the system can back with large pages.
      cur_ = NewBlock(next_);
      left_ = next_;
      next_ = std::min(next_ * 2, kLargestBlock);
      pad = 0;
    }
    char* p = cur_ + pad;
    cur_ = p + n;
    left_ -= n + pad;
    return p;
  }

  // Bytes taken from the system so far.
  std::size_t Reserved() const { return reserved_; }

 private:
  static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
  static constexpr std::size_t kLargestBlock = std::size_t{2} << 20;

  struct Block {
    char* bytes;
    std::size_t size;
  };

  std::size_t Padding(std::size_t align) const {
    return (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
  }

  // Not cleared: a block is only ever read where it was written.
  char* NewBlock(std::size_t size) {
    blocks_.push_back({nullptr, 0});  // room first, so that a failed allocation loses nothing
    try {
      blocks_.back() = {AllocateLargeBlock(size), size};
    } catch (...) {
      blocks_.pop_back();
      throw;
    }
    reserved_ += size;
    return blocks_.back().bytes;
  }

  std::vector<Block> blocks_;
  char* cur_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_ = kFirstBlock;
  std::size_t reserved_ = 0;
};

// One typed value, 16 bytes. Of the four fields the design names, only the one that
// belongs to the kind is kept: the integer of a kind-1 value, the float of a kind-2 value
// (bit for bit), the text of a kind-3 value. The others read as 0, 0.0 and the empty text,
// as the reader leaves them, and a write to one of them is not kept: nothing writes or
// shows a field that does not belong to the value's kind.
class TDSValue {
 public:
  TDSValue() = default;

  static TDSValue Integer(std::int32_t x) {
    TDSValue v;
    v.kind_ = vkInteger;
    v.word_ = static_cast<std::uint32_t>(x);
    return v;
  }
  static TDSValue Float(float x) {
    TDSValue v;
    v.kind_ = vkFloat;
    v.word_ = std::bit_cast<std::uint32_t>(x);
    return v;
  }
  static TDSValue Text(std::string_view s, ModelArena& arena) {
    TDSValue v;
    v.kind_ = vkString;
    v.PutText(s, arena);
    return v;
  }
  // A text already kept where it stays for as long as the value (in an arena).
  static TDSValue KeptText(const char* p, std::uint32_t n) {
    TDSValue v;
    v.kind_ = vkString;
    v.word_ = n;
    if (n <= kInlineText) {
      if (n > 0) std::memcpy(v.inline_, p, n);
    } else {
      v.text_ = p;
    }
    return v;
  }
  static TDSValue Opaque() {
    TDSValue v;
    v.kind_ = vkOpaque;
    return v;
  }
  // Any kind code, with no field set: what a model may hold besides the five kinds.
  static TDSValue OfKind(std::uint8_t kind) {
    TDSValue v;
    v.kind_ = kind;
    return v;
  }

  std::uint8_t Kind() const { return kind_; }
  std::int32_t IntValue() const { return kind_ == vkInteger ? static_cast<std::int32_t>(word_) : 0; }
  float FloatValue() const { return kind_ == vkFloat ? std::bit_cast<float>(word_) : 0.0f; }
  std::string_view StrValue() const {
    if (kind_ != vkString) return {};
    return word_ <= kInlineText ? std::string_view(inline_, word_) : std::string_view(text_, word_);
  }

  // The field writes of registration: each changes its field and keeps the kind.
  void SetIntValue(std::int32_t x) {
    if (kind_ == vkInteger) word_ = static_cast<std::uint32_t>(x);
  }
  void SetFloatValue(float x) {
    if (kind_ == vkFloat) word_ = std::bit_cast<std::uint32_t>(x);
  }
  // The new text is kept in arena (texts of up to 8 bytes sit in the value itself).
  void SetStrValue(std::string_view s, ModelArena& arena) {
    if (kind_ == vkString) PutText(s, arena);
  }

  bool operator==(const TDSValue& o) const {
    return kind_ == o.kind_ && (kind_ == vkString ? StrValue() == o.StrValue() : word_ == o.word_);
  }

 private:
  static constexpr std::uint32_t kInlineText = 8;

  void PutText(std::string_view s, ModelArena& arena) {
    word_ = static_cast<std::uint32_t>(s.size());
    if (s.size() <= kInlineText) {
      // s may be this value's own text
      if (!s.empty()) std::memmove(inline_, s.data(), s.size());
    } else {
      text_ = arena.Keep(s.data(), s.size());
    }
  }

  std::uint8_t kind_ = vkNone;
  std::uint32_t word_ = 0;  // the integer, the float's bits or the text's length
  union {
    const char* text_ = nullptr;  // a longer text, in an arena
    char inline_[kInlineText];    // a short one
  };
};
static_assert(sizeof(TDSValue) == 16);

// The values of one row, addressed by number and checked like every array of the model.
// The reader places a row's values in the data set's arena, beside the other rows'; a
// list that grows past that room, and every copy, moves to memory of its own.
class ValueList {
 public:
  ValueList() = default;
  ValueList(const ValueList& o) { CopyFrom(o); }
  ValueList& operator=(const ValueList& o) {
    if (this != &o) {
      ValueList copy(o);
      Swap(copy);
    }
    return *this;
  }
  // Only memory of its own changes hands; a list in an arena is copied.
  ValueList(ValueList&& o) {
    if (o.owned_) {
      Swap(o);
    } else {
      CopyFrom(o);
    }
  }
  ValueList& operator=(ValueList&& o) {
    if (this != &o) {
      ValueList moved(std::move(o));
      Swap(moved);
    }
    return *this;
  }
  ~ValueList() {
    if (owned_) delete[] data_;
  }

  std::int64_t Length() const { return length_; }

  // Resizes to n values; values below n keep their contents, new ones start empty.
  void SetLength(std::int64_t n) {
    if (n < 0 || n > std::int64_t{UINT32_MAX >> 1}) throw RangeError();
    const auto count = static_cast<std::uint32_t>(n);
    if (count > capacity_) {
      auto* grown = new TDSValue[count];
      std::copy(data_, data_ + length_, grown);
      if (owned_) delete[] data_;
      data_ = grown;
      capacity_ = count;
      owned_ = 1;
    } else if (count > length_) {
      std::fill(data_ + length_, data_ + count, TDSValue{});
    }
    length_ = count;
  }

  // n empty values in arena, for a list that has none yet.
  void PlaceIn(ModelArena& arena, std::uint32_t n) {
    if (length_ != 0 || capacity_ != 0 || n > (UINT32_MAX >> 1)) throw RangeError();
    char* room = arena.Allocate(std::size_t{n} * sizeof(TDSValue), alignof(TDSValue));
    // an empty value is all zero bytes
    static_assert(std::is_trivially_copyable_v<TDSValue> && std::is_trivially_destructible_v<TDSValue>);
    std::memset(room, 0, std::size_t{n} * sizeof(TDSValue));
    data_ = std::launder(reinterpret_cast<TDSValue*>(room));
    length_ = capacity_ = n;
  }

  TDSValue& operator[](std::int64_t i) {
    if (i < 0 || i >= length_) throw RangeError();
    return data_[i];
  }
  const TDSValue& operator[](std::int64_t i) const {
    if (i < 0 || i >= length_) throw RangeError();
    return data_[i];
  }

  bool operator==(const ValueList& o) const { return std::equal(data_, data_ + length_, o.data_, o.data_ + o.length_); }

 private:
  void CopyFrom(const ValueList& o) {
    if (o.length_ == 0) return;
    data_ = new TDSValue[o.length_];
    std::copy(o.data_, o.data_ + o.length_, data_);
    length_ = capacity_ = o.length_;
    owned_ = 1;
  }
  void Swap(ValueList& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(length_, o.length_);
    const std::uint32_t capacity = capacity_, owned = owned_;
    capacity_ = o.capacity_;
    owned_ = o.owned_;
    o.capacity_ = capacity;
    o.owned_ = owned;
  }

  TDSValue* data_ = nullptr;
  std::uint32_t length_ = 0;
  std::uint32_t capacity_ : 31 = 0;
  std::uint32_t owned_ : 1 = 0;  // data_ is a new[] of this list's; otherwise in an arena
};
static_assert(sizeof(ValueList) == sizeof(TDSValue*) + 8);  // 16 bytes, 12 on 32-bit systems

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

  std::string_view Text(RowText which) const {
    if (!texts_) return {};
    std::uint32_t lengths[kRowTexts];
    std::memcpy(lengths, texts_, sizeof lengths);
    std::size_t start = sizeof lengths;
    for (int i = 0; i < which; ++i) start += lengths[i];
    return {texts_ + start, lengths[which]};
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
    std::array<std::string_view, kRowTexts> texts;
    for (int i = 0; i < kRowTexts; ++i) texts[i] = Text(static_cast<RowText>(i));
    texts[which] = text;
    SetTexts(texts, arena);
  }

  bool operator==(const TDSRow& o) const {
    if (ValueCount != o.ValueCount || Id != o.Id || VAiUByte != o.VAiUByte) return false;
    for (int i = 0; i < kRowTexts; ++i) {
      if (Text(static_cast<RowText>(i)) != o.Text(static_cast<RowText>(i))) return false;
    }
    return true;
  }

 private:
  const char* texts_ = nullptr;  // five 32-bit lengths, then the texts' bytes
};
static_assert(sizeof(TDSRow) <= 24);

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

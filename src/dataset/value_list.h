#pragma once
// The values of one row.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "dataset/arena.h"
#include "dataset/value.h"
#include "util/errors.h"

namespace tarvik {

// The values of one row, addressed by number and checked like every array of the model.
//
// A list is in one of three states:
// - kept as read: the front-end reader keeps a row's values as the bytes it read when those
//   bytes are exactly what the writer would write for them. Nothing is decoded until a value
//   is asked for; the writer copies the bytes as they are. A text value then points into
//   them, so they must last as long as the list (they sit in the data set's arena). A copy
//   of such a list is kept as the same bytes, which never change;
// - placed in an arena, beside the other rows' values (what the readers do otherwise);
// - in memory of its own: a list that grows past its room, every list once a value of its
//   kept bytes is asked for, and every copy of a list placed in an arena.
// Asking for a value, even through a const list, decodes the kept bytes once; a list is
// not meant to be shared between threads.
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
    if (o.owned_ || o.kept_) {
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
    Decode();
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
    if (length_ != 0 || capacity_ != 0 || kept_ || n > (UINT32_MAX >> 1)) throw RangeError();
    char* room = arena.Allocate(std::size_t{n} * sizeof(TDSValue), alignof(TDSValue));
    // an empty value is all zero bytes
    static_assert(std::is_trivially_copyable_v<TDSValue> && std::is_trivially_destructible_v<TDSValue>);
    std::memset(room, 0, std::size_t{n} * sizeof(TDSValue));
    data_ = std::launder(reinterpret_cast<TDSValue*>(room));
    length_ = capacity_ = n;
  }

  // n values (the first of them, number 0, empty as in every list) for a list that has none
  // yet, kept as the bytes of values 1 to n - 1: size bytes at bytes, exactly as the writer
  // writes those values, lasting as long as the list.
  void KeepAsRead(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t n) {
    if (length_ != 0 || capacity_ != 0 || kept_ || n == 0 || n > (UINT32_MAX >> 1) || size > (UINT32_MAX >> 1)) {
      throw RangeError();
    }
    bytes_ = bytes;
    length_ = n;
    capacity_ = size;
    kept_ = 1;
  }
  // Whether the list is still the bytes it was read from, and those bytes.
  bool KeptAsRead() const { return kept_; }
  std::span<const std::uint8_t> KeptBytes() const {
    return kept_ ? std::span<const std::uint8_t>(bytes_, capacity_) : std::span<const std::uint8_t>();
  }

  TDSValue& operator[](std::int64_t i) {
    if (i < 0 || i >= length_) throw RangeError();
    Decode();
    return data_[i];
  }
  const TDSValue& operator[](std::int64_t i) const {
    if (i < 0 || i >= length_) throw RangeError();
    Decode();
    return data_[i];
  }

  bool operator==(const ValueList& o) const {
    if (kept_ && o.kept_) return length_ == o.length_ && std::ranges::equal(KeptBytes(), o.KeptBytes());
    Decode();
    o.Decode();
    return std::equal(data_, data_ + length_, o.data_, o.data_ + o.length_);
  }

 private:
  // Kept bytes become values of the list's own memory; a text stays in the bytes.
  void Decode() const {
    if (kept_) [[unlikely]] DecodeKept();
  }
  void DecodeKept() const;

  void CopyFrom(const ValueList& o) {
    if (o.kept_) {
      bytes_ = o.bytes_;  // the bytes never change
      length_ = o.length_;
      capacity_ = o.capacity_;
      kept_ = 1;
      return;
    }
    if (o.length_ == 0) return;
    data_ = new TDSValue[o.length_];
    std::copy(o.data_, o.data_ + o.length_, data_);
    length_ = capacity_ = o.length_;
    owned_ = 1;
  }
  void Swap(ValueList& o) noexcept {
    std::swap(data_, o.data_);
    const std::uint32_t length = length_, kept = kept_, capacity = capacity_, owned = owned_;
    length_ = o.length_;
    kept_ = o.kept_;
    capacity_ = o.capacity_;
    owned_ = o.owned_;
    o.length_ = length;
    o.kept_ = kept;
    o.capacity_ = capacity;
    o.owned_ = owned;
  }

  // Mutable: a const list decodes its kept bytes when a value is asked for.
  union {
    mutable TDSValue* data_ = nullptr;  // the values, unless kept as read
    const std::uint8_t* bytes_;         // the values' bytes, while kept as read
  };
  mutable std::uint32_t length_ : 31 = 0;
  mutable std::uint32_t kept_ : 1 = 0;       // bytes_, capacity_ bytes of them
  mutable std::uint32_t capacity_ : 31 = 0;  // values, or bytes while kept as read
  mutable std::uint32_t owned_ : 1 = 0;      // data_ is a new[] of this list's; otherwise in an arena
};
static_assert(sizeof(ValueList) == sizeof(TDSValue*) + 8);  // 16 bytes, 12 on 32-bit systems

}  // namespace tarvik

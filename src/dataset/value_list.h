#pragma once
// The values of one row.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "dataset/arena.h"
#include "dataset/value.h"
#include "util/errors.h"

namespace tarvik {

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

}  // namespace tarvik

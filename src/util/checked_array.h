#pragma once
// A growable array addressed by number, every access checked against its length.
// The model allocates count + 1 elements; element 0 exists and is never used.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/errors.h"

namespace tarvik {

template <typename T>
class CheckedArray {
 public:
  CheckedArray() = default;

  std::int64_t Length() const { return static_cast<std::int64_t>(items_.size()); }

  // Resizes to n elements; elements below n keep their contents, new ones start zeroed.
  void SetLength(std::int64_t n) {
    if (n < 0) throw RangeError();
    items_.resize(static_cast<std::size_t>(n));
  }

  T& operator[](std::int64_t i) {
    if (i < 0 || i >= Length()) throw RangeError();
    return items_[static_cast<std::size_t>(i)];
  }
  const T& operator[](std::int64_t i) const {
    if (i < 0 || i >= Length()) throw RangeError();
    return items_[static_cast<std::size_t>(i)];
  }

  bool operator==(const CheckedArray&) const = default;

 private:
  std::vector<T> items_;
};

}  // namespace tarvik

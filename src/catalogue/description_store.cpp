#include "catalogue/description_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "util/errors.h"

namespace tarvik {

namespace {

constexpr std::size_t kRowSlots = std::size_t{kStoreCars} * kStoreTables * kStoreRows;

void CheckCar(std::int32_t car) {
  if (car < 1 || car > kStoreCars) throw RangeError();
}
void CheckTable(std::int32_t t) {
  if (t < 1 || t > kStoreTables) throw RangeError();
}
void CheckRow(std::int32_t r) {
  if (r < 1 || r > kStoreRows) throw RangeError();
}

std::size_t TableIndex(std::int32_t car, std::int32_t t) {
  CheckCar(car);
  CheckTable(t);
  return static_cast<std::size_t>(car - 1) * kStoreTables + static_cast<std::size_t>(t - 1);
}

std::size_t RowIndex(std::int32_t car, std::int32_t t, std::int32_t r) {
  std::size_t table = TableIndex(car, t);
  CheckRow(r);
  return table * kStoreRows + static_cast<std::size_t>(r - 1);
}

}  // namespace

// Zeroed memory taken straight from the system: a page of it that is never written is
// never given to the process, so the store's full capacity costs only what the cars use.
template <typename T>
class ZeroedArray {
  static_assert(std::is_trivial_v<T>);

 public:
  explicit ZeroedArray(std::size_t n) : items_(static_cast<T*>(std::calloc(n, sizeof(T)))) {
    if (!items_) throw std::bad_alloc();
  }
  ~ZeroedArray() { std::free(items_); }
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;

  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }

 private:
  T* items_;
};

// Every count lives in one flat array allocated up front. A row slot is its value count
// and one pointer, null until the row is read, so the 393,216 slots are 4.5 MB of address
// space and a car pays only for the rows its file has. The value lists and the texts
// longer than a value holds are kept in the store's arena, in large blocks: a car costs
// no allocation per row or per value.
struct DescriptionStore::Impl {
  ZeroedArray<std::int32_t> tableCounts{kStoreCars};
  ZeroedArray<std::int32_t> rowCounts{std::size_t{kStoreCars} * kStoreTables};
  ZeroedArray<std::int32_t> valueCounts{kRowSlots};
  ZeroedArray<TDSValue*> values{kRowSlots};  // count + 1 values each, in the arena
  ModelArena arena;
  std::unique_ptr<std::uint8_t[]> readBuffer;  // made at the first car file
};

DescriptionStore::DescriptionStore() : impl_(std::make_unique<Impl>()) {}
DescriptionStore::~DescriptionStore() = default;

std::int32_t& DescriptionStore::AutoTableCount(std::int32_t car) {
  CheckCar(car);
  return impl_->tableCounts[static_cast<std::size_t>(car - 1)];
}

std::int32_t DescriptionStore::AutoTableCount(std::int32_t car) const {
  CheckCar(car);
  return impl_->tableCounts[static_cast<std::size_t>(car - 1)];
}

std::int32_t& DescriptionStore::AutoRowCount(std::int32_t car, std::int32_t t) {
  return impl_->rowCounts[TableIndex(car, t)];
}

std::int32_t DescriptionStore::AutoRowCount(std::int32_t car, std::int32_t t) const {
  return impl_->rowCounts[TableIndex(car, t)];
}

std::int32_t DescriptionStore::AutoValueCount(std::int32_t car, std::int32_t t, std::int32_t r) const {
  return impl_->valueCounts[RowIndex(car, t, r)];
}

bool DescriptionStore::HasValueList(std::int32_t car, std::int32_t t, std::int32_t r) const {
  return impl_->values[RowIndex(car, t, r)] != nullptr;
}

void DescriptionStore::AllocateRow(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t valueCount) {
  std::size_t slot = RowIndex(car, t, r);
  if (valueCount < 0) throw RangeError();
  const auto length = static_cast<std::size_t>(CheckedAdd(valueCount, 1));
  // a list given again leaves the old one unused in the arena
  char* room = impl_->arena.Allocate(length * sizeof(TDSValue), alignof(TDSValue));
  static_assert(std::is_trivially_destructible_v<TDSValue>);
  impl_->values[slot] = std::uninitialized_value_construct_n(reinterpret_cast<TDSValue*>(room), length) - length;
  impl_->valueCounts[slot] = valueCount;
}

ModelArena& DescriptionStore::Arena() { return impl_->arena; }

std::span<std::uint8_t> DescriptionStore::ReadBuffer() {
  constexpr std::size_t kSize = kDSBufferSize + 1;
  // Not zeroed: only the pages the car files reach are ever touched.
  if (!impl_->readBuffer) impl_->readBuffer.reset(new std::uint8_t[kSize]);
  return {impl_->readBuffer.get(), kSize};
}

TDSValue& DescriptionStore::AutoValue(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) {
  std::size_t slot = RowIndex(car, t, r);
  // A slot that was never read has an empty list: not even entry 0 exists.
  if (!impl_->values[slot] || v < 0 || v > impl_->valueCounts[slot]) throw RangeError();
  return impl_->values[slot][static_cast<std::size_t>(v)];
}

const TDSValue& DescriptionStore::AutoValue(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) const {
  std::size_t slot = RowIndex(car, t, r);
  if (!impl_->values[slot] || v < 0 || v > impl_->valueCounts[slot]) throw RangeError();
  return impl_->values[slot][static_cast<std::size_t>(v)];
}

}  // namespace tarvik

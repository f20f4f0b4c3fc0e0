#include "catalogue/description_store.h"

#include <cstddef>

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

// Every count lives in one flat array allocated up front. A row slot is its value count
// and one pointer, null until the row is read, so the 393,216 slots cost 4.5 MB once and
// a car pays only for the rows its file has.
struct DescriptionStore::Impl {
  std::unique_ptr<std::int32_t[]> tableCounts = std::make_unique<std::int32_t[]>(kStoreCars);
  std::unique_ptr<std::int32_t[]> rowCounts = std::make_unique<std::int32_t[]>(std::size_t{kStoreCars} * kStoreTables);
  std::unique_ptr<std::int32_t[]> valueCounts = std::make_unique<std::int32_t[]>(kRowSlots);
  std::unique_ptr<std::unique_ptr<TDSValue[]>[]> values = std::make_unique<std::unique_ptr<TDSValue[]>[]>(kRowSlots);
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
  std::int32_t length = CheckedAdd(valueCount, 1);
  impl_->values[slot] = std::make_unique<TDSValue[]>(static_cast<std::size_t>(length));
  impl_->valueCounts[slot] = valueCount;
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

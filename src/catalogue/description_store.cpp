#include "catalogue/description_store.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "util/errors.h"

namespace tarvik {

namespace {

void CheckCar(std::int32_t car) {
  if (car < 1 || car > kStoreCars) throw RangeError();
}
void CheckTable(std::int32_t t) {
  if (t < 1 || t > kStoreTables) throw RangeError();
}
void CheckRow(std::int32_t r) {
  if (r < 1 || r > kStoreRows) throw RangeError();
}

}  // namespace

// One car's table: its row count and its row slots. The slots are made when the first
// row of the table is read, as many as the table counts rows (a row past that count, still
// within the 512, moves them to a larger list), and sit in the arena beside the rows'
// values, so a car touches a few pages of memory instead of a page per table of each
// array.
struct DescriptionStore::Table {
  std::int32_t rowCount = 0;
  std::int32_t slotCount = 0;
  Slot* slots = nullptr;
};

// A row slot: its value count and its value list (count + 1 values in the arena), null
// until the row is read.
struct DescriptionStore::Slot {
  TDSValue* values;
  std::int32_t valueCount;
};

// One car's tables, made when the car is first written into the store.
struct DescriptionStore::Car {
  std::int32_t tableCount = 0;
  Table tables[kStoreTables];
};

struct DescriptionStore::Impl {
  // Cars 1..cars.size(), grown as cars are written: a store for a few cars stays small.
  std::vector<Car> cars;
  ModelArena arena;
  std::unique_ptr<std::uint8_t[]> readBuffer;  // made at the first car file

  // A car never written has no tables: it reads as this one.
  static const Car& Empty() {
    static const Car empty;
    return empty;
  }
  const Car& Read(std::int32_t car) const {
    CheckCar(car);
    return static_cast<std::size_t>(car) <= cars.size() ? cars[static_cast<std::size_t>(car - 1)] : Empty();
  }
  Car& Write(std::int32_t car) {
    CheckCar(car);
    const auto wanted = static_cast<std::size_t>(car);
    if (wanted > cars.size()) {
      // Room for 64 cars at first, then twice as much each time, so that cars read one
      // after another don't move the list at each.
      if (wanted > cars.capacity()) cars.reserve(std::max({wanted, std::size_t{64}, cars.capacity() * 2}));
      cars.resize(wanted);
    }
    return cars[static_cast<std::size_t>(car - 1)];
  }
  const Table& ReadTable(std::int32_t car, std::int32_t t) const {
    const Car& c = Read(car);
    CheckTable(t);
    return c.tables[t - 1];
  }
  Table& WriteTable(std::int32_t car, std::int32_t t) {
    CheckCar(car);
    CheckTable(t);
    return Write(car).tables[t - 1];
  }

  // The slot of row r, or null when the table has no slot for it yet (nothing read there).
  const Slot* Find(std::int32_t car, std::int32_t t, std::int32_t r) const {
    const Table& table = ReadTable(car, t);
    CheckRow(r);
    return r <= table.slotCount ? &table.slots[r - 1] : nullptr;
  }

  Slot& Make(std::int32_t car, std::int32_t t, std::int32_t r) {
    CheckRow(r);
    Table& table = WriteTable(car, t);
    if (r > table.slotCount) {
      // Room for every row the table counts, and never less than twice the old room, so
      // that a table read past its count does not move its slots at every row.
      const std::int32_t wanted =
          std::min(kStoreRows, std::max({r, table.rowCount, table.slotCount * 2}));
      static_assert(std::is_trivial_v<Slot>);
      auto* slots = reinterpret_cast<Slot*>(arena.Allocate(std::size_t(wanted) * sizeof(Slot), alignof(Slot)));
      if (table.slotCount > 0) std::memcpy(slots, table.slots, std::size_t(table.slotCount) * sizeof(Slot));
      std::memset(slots + table.slotCount, 0, std::size_t(wanted - table.slotCount) * sizeof(Slot));
      table.slots = slots;
      table.slotCount = wanted;
    }
    return table.slots[r - 1];
  }
};

DescriptionStore::DescriptionStore() : impl_(std::make_unique<Impl>()) {}
DescriptionStore::~DescriptionStore() = default;

std::int32_t& DescriptionStore::AutoTableCount(std::int32_t car) { return impl_->Write(car).tableCount; }

std::int32_t DescriptionStore::AutoTableCount(std::int32_t car) const { return impl_->Read(car).tableCount; }

std::int32_t& DescriptionStore::AutoRowCount(std::int32_t car, std::int32_t t) {
  return impl_->WriteTable(car, t).rowCount;
}

std::int32_t DescriptionStore::AutoRowCount(std::int32_t car, std::int32_t t) const {
  return impl_->ReadTable(car, t).rowCount;
}

std::int32_t DescriptionStore::AutoValueCount(std::int32_t car, std::int32_t t, std::int32_t r) const {
  const Slot* slot = impl_->Find(car, t, r);
  return slot ? slot->valueCount : 0;
}

bool DescriptionStore::HasValueList(std::int32_t car, std::int32_t t, std::int32_t r) const {
  const Slot* slot = impl_->Find(car, t, r);
  return slot && slot->values != nullptr;
}

std::span<TDSValue> DescriptionStore::AllocateRow(std::int32_t car, std::int32_t t, std::int32_t r,
                                                  std::int32_t valueCount) {
  Slot& slot = impl_->Make(car, t, r);
  if (valueCount < 0) throw RangeError();
  const auto length = static_cast<std::size_t>(CheckedAdd(valueCount, 1));
  // a list given again leaves the old one unused in the arena
  char* room = impl_->arena.Allocate(length * sizeof(TDSValue), alignof(TDSValue));
  static_assert(std::is_trivially_destructible_v<TDSValue>);
  slot.values = std::uninitialized_value_construct_n(reinterpret_cast<TDSValue*>(room), length) - length;
  slot.valueCount = valueCount;
  return {slot.values, length};
}

ModelArena& DescriptionStore::Arena() { return impl_->arena; }

std::span<std::uint8_t> DescriptionStore::ReadBuffer() {
  constexpr std::size_t kSize = kDSBufferSize + 1;
  // Not zeroed: only the pages the car files reach are ever touched.
  if (!impl_->readBuffer) impl_->readBuffer.reset(new std::uint8_t[kSize]);
  return {impl_->readBuffer.get(), kSize};
}

TDSValue& DescriptionStore::AutoValue(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) {
  const Slot* slot = impl_->Find(car, t, r);
  // A slot that was never read has an empty list: not even entry 0 exists.
  if (!slot || !slot->values || v < 0 || v > slot->valueCount) throw RangeError();
  return slot->values[static_cast<std::size_t>(v)];
}

const TDSValue& DescriptionStore::AutoValue(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) const {
  const Slot* slot = impl_->Find(car, t, r);
  if (!slot || !slot->values || v < 0 || v > slot->valueCount) throw RangeError();
  return slot->values[static_cast<std::size_t>(v)];
}

}  // namespace tarvik

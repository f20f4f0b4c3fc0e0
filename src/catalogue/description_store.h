#pragma once
// The description store: for every car (1..1024, as many as the car list holds), table
// (1..3) and row (1..512) of its EditCar.car, the row's typed values. The store grows with
// the cars written into it, and a car pays only for the rows its file has: a table's row
// slots are made when its rows are read, as many as it counts. Every access is checked: a
// car number above 1024, a fourth table or a 513th row raises the range error; a car or a
// row within the limits that was never read has no tables or values.

#include <cstdint>
#include <memory>
#include <span>

#include "catalogue/car_list.h"
#include "dataset/model.h"

namespace tarvik {

constexpr std::int32_t kStoreCars = kAddonCarCapacity;
constexpr std::int32_t kStoreTables = 3;
constexpr std::int32_t kStoreRows = 512;

class DescriptionStore {
 public:
  DescriptionStore();
  ~DescriptionStore();
  DescriptionStore(const DescriptionStore&) = delete;
  DescriptionStore& operator=(const DescriptionStore&) = delete;

  std::int32_t& AutoTableCount(std::int32_t car);
  std::int32_t AutoTableCount(std::int32_t car) const;
  std::int32_t& AutoRowCount(std::int32_t car, std::int32_t t);
  std::int32_t AutoRowCount(std::int32_t car, std::int32_t t) const;
  std::int32_t AutoValueCount(std::int32_t car, std::int32_t t, std::int32_t r) const;
  // Whether the row slot has been given a value list (a slot the car's file does not
  // have has none, not even entry 0).
  bool HasValueList(std::int32_t car, std::int32_t t, std::int32_t r) const;

  // Gives the row slot a fresh list of valueCount + 1 empty values (entry 0 unused) and
  // sets its value count. Returns the list, so that a reader fills it without looking the
  // row up again for each value.
  std::span<TDSValue> AllocateRow(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t valueCount);

  // Where the cars' value lists and texts are kept.
  ModelArena& Arena();

  // The buffer car files are read into, one after another: the 1,024,000-byte scratch
  // buffer and one byte more, so that a file too large for it shows by filling it. It is
  // not cleared between files; a reader takes only the bytes it read.
  std::span<std::uint8_t> ReadBuffer();

  // Value v (0..AutoValueCount) of a row slot; anything else is the range error.
  TDSValue& AutoValue(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v);
  const TDSValue& AutoValue(std::int32_t car, std::int32_t t, std::int32_t r, std::int32_t v) const;

 private:
  struct Slot;
  struct Table;
  struct Car;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarvik

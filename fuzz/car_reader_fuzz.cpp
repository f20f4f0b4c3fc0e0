// The car description reader on any bytes: it fills the store or raises its own errors
// (a damaged file, the range error). Two readers of one format are held against each
// other: a car file the car reader takes whole, the front-end reader must read whole too,
// with the same counts and values; and a file the front-end reader reads whole that fits
// the store and holds no kind-4 value, the car reader must take.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "catalogue/car_reader.h"
#include "catalogue/description_store.h"
#include "dataset/reader.h"
#include "util/errors.h"

using namespace tarvik;

namespace {

constexpr std::int32_t kCar = 1;

// The store is 4.5 MB; one serves every input. The rows an input reads are given fresh
// lists, and only those are compared.
DescriptionStore& Store() {
  static auto* store = new DescriptionStore();
  return *store;
}

// The front-end reader's model fits the store and holds only kinds the car reader takes.
bool FitsTheCarReader(const DataSet& ds) {
  if (ds.DSTableCount > kStoreTables) return false;
  for (int t = 1; t <= ds.DSTableCount; ++t) {
    if (ds.DSTables[t].RowCount > kStoreRows) return false;
    for (int r = 1; r <= ds.DSTables[t].RowCount; ++r) {
      for (int v = 1; v <= ds.DSRows[t][r].ValueCount; ++v) {
        if (ds.DSValues[t][r][v].Kind == vkOpaque) return false;
      }
    }
  }
  return true;
}

// What the car reader stored equals what the front-end reader read. The one difference
// by design: a car text keeps every byte its length covers, a front-end text ends before
// its first zero byte.
bool SameAsFrontEndReader(const DescriptionStore& store, const DataSet& ds) {
  if (store.AutoTableCount(kCar) != ds.DSTableCount) return false;
  for (int t = 1; t <= ds.DSTableCount; ++t) {
    if (store.AutoRowCount(kCar, t) != ds.DSTables[t].RowCount) return false;
    for (int r = 1; r <= ds.DSTables[t].RowCount; ++r) {
      if (store.AutoValueCount(kCar, t, r) != ds.DSRows[t][r].ValueCount) return false;
      if (!(store.AutoValue(kCar, t, r, 0) == TDSValue{})) return false;
      for (int v = 1; v <= ds.DSRows[t][r].ValueCount; ++v) {
        TDSValue car = store.AutoValue(kCar, t, r, v);
        car.StrValue = car.StrValue.substr(0, car.StrValue.find('\0'));
        if (!(car == ds.DSValues[t][r][v])) return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  bool carTaken = true;
  try {
    ParseCarDescription(bytes, kCar, Store(), "EditCar.car");
  } catch (const DamagedFileError&) {
    carTaken = false;
  } catch (const RangeError&) {
    carTaken = false;
  }

  DataSet ds;
  bool frontEndReadWhole = false;
  try {
    frontEndReadWhole = !ParseDS(bytes, ds, "EditCar.car").stopped;
  } catch (const InOutError&) {
  } catch (const RangeError&) {
  } catch (const DamagedFileError&) {
  }

  if (carTaken) {
    if (!frontEndReadWhole || !SameAsFrontEndReader(Store(), ds)) std::abort();
  } else if (frontEndReadWhole && FitsTheCarReader(ds) && size <= kDSBufferSize) {
    std::abort();
  }
  return 0;
}

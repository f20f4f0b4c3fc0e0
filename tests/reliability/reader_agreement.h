#pragma once
// The two readers of the container format held against each other on the same bytes.
// The car description reader and the front-end reader were written apart and read the
// same layout, so on any bytes:
//   - a file the car reader takes whole, the front-end reader reads whole too, with the
//     same table, row and value counts and the same values;
//   - a file the front-end reader reads whole that fits the store (3 tables, 512 rows),
//     holds no kind-4 value and fits the scratch buffer, the car reader takes.
// The one difference by design: a car text keeps every byte its length covers, a
// front-end text ends before its first zero byte.

#include <cstdint>
#include <span>
#include <string>

#include "catalogue/car_reader.h"
#include "catalogue/description_store.h"
#include "dataset/reader.h"
#include "util/errors.h"

namespace tarvik::testing {

struct ReaderAgreement {
  bool carTaken = false;
  bool frontEndReadWhole = false;
  std::string disagreement;  // empty when the readers agree
};

namespace detail {

inline bool FitsTheCarReader(const DataSet& ds, std::size_t size) {
  if (size > kDSBufferSize || ds.DSTableCount > kStoreTables) return false;
  for (int t = 1; t <= ds.DSTableCount; ++t) {
    if (ds.DSTables[t].RowCount > kStoreRows) return false;
    for (int r = 1; r <= ds.DSTables[t].RowCount; ++r) {
      for (int v = 1; v <= ds.DSRows[t][r].ValueCount; ++v) {
        if (ds.DSValues[t][r][v].Kind() == vkOpaque) return false;
      }
    }
  }
  return true;
}

inline std::string CompareStore(const DescriptionStore& store, std::int32_t car, const DataSet& ds) {
  if (store.AutoTableCount(car) != ds.DSTableCount) return "table count";
  ModelArena cut;  // the car's texts cut at their first zero byte
  for (int t = 1; t <= ds.DSTableCount; ++t) {
    const std::string at = "table " + std::to_string(t);
    if (store.AutoRowCount(car, t) != ds.DSTables[t].RowCount) return at + " row count";
    for (int r = 1; r <= ds.DSTables[t].RowCount; ++r) {
      const std::string rowAt = at + ", row " + std::to_string(r);
      if (store.AutoValueCount(car, t, r) != ds.DSRows[t][r].ValueCount) return rowAt + " value count";
      if (!(store.AutoValue(car, t, r, 0) == TDSValue{})) return rowAt + ", value 0 is set";
      for (int v = 1; v <= ds.DSRows[t][r].ValueCount; ++v) {
        TDSValue value = store.AutoValue(car, t, r, v);
        value.SetStrValue(value.StrValue().substr(0, value.StrValue().find('\0')), cut);
        if (!(value == ds.DSValues[t][r][v])) return rowAt + ", value " + std::to_string(v);
      }
    }
  }
  return {};
}

}  // namespace detail

// Runs both readers on bytes (the car reader into store under car). Errors other than the
// readers' own escape.
inline ReaderAgreement CompareReaders(std::span<const std::uint8_t> bytes, DescriptionStore& store,
                                      std::int32_t car) {
  ReaderAgreement a;
  a.carTaken = true;
  try {
    ParseCarDescription(bytes, car, store, "EditCar.car");
  } catch (const DamagedFileError&) {
    a.carTaken = false;
  } catch (const RangeError&) {
    a.carTaken = false;
  }

  DataSet ds;
  try {
    a.frontEndReadWhole = !ParseDS(bytes, ds, "EditCar.car").stopped;
  } catch (const InOutError& e) {
    if (e.Code() != kReadBeyondEnd) throw;
  } catch (const RangeError&) {
  } catch (const DamagedFileError&) {
  }

  if (a.carTaken) {
    if (!a.frontEndReadWhole) {
      a.disagreement = "the car reader takes a file the front-end reader does not read whole";
    } else if (std::string diff = detail::CompareStore(store, car, ds); !diff.empty()) {
      a.disagreement = "the readers differ at " + diff;
    }
  } else if (a.frontEndReadWhole && detail::FitsTheCarReader(ds, bytes.size())) {
    a.disagreement = "the car reader refuses a file the front-end reader reads whole";
  }
  return a;
}

}  // namespace tarvik::testing

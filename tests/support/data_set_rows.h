#pragma once
// Data sets changed by hand, for the tests that need a front end the demo game doesn't make.

#include <cstdint>

#include "dataset/data_set.h"

namespace tarvik::testing {

// A row appended to table t of ds, holding the integers 1 to count.
inline void AppendRow(DataSet& ds, std::int32_t t, std::int32_t count) {
  const std::int32_t r = ++ds.DSTables[t].RowCount;
  ds.DSRows[t].SetLength(r + 1);
  ds.DSValues[t].SetLength(r + 1);
  ds.DSRows[t][r].ValueCount = count;
  ds.DSValues[t][r].SetLength(count + 1);
  for (std::int32_t v = 1; v <= count; ++v) ds.DSValues[t][r][v] = TDSValue::Integer(v);
}

}  // namespace tarvik::testing

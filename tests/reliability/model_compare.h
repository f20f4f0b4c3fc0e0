#pragma once
// Two data-set models hold the same data set: the same header, and everything the counts
// address (tables 1..DSTableCount, rows 1..RowCount, values 1..ValueCount, condition texts
// 1..CondCount) the same. Element 0 and room beyond the counts are not part of the data:
// a "Cond" block of no texts, for one, leaves a one-element Conds array that the writer
// does not write and a second read does not make.

#include <string>

#include "dataset/model.h"

namespace tarvik::testing {

// Empty when a and b hold the same data set; otherwise where they first differ.
inline std::string ModelDifference(const DataSet& a, const DataSet& b) {
  if (a.DSHeader != b.DSHeader) return "header";
  if (a.DSTableCount != b.DSTableCount) return "table count";
  for (int t = 1; t <= a.DSTableCount; ++t) {
    const std::string at = "table " + std::to_string(t);
    const TDSTable& ta = a.DSTables[t];
    const TDSTable& tb = b.DSTables[t];
    if (ta.RowCount != tb.RowCount || ta.Id != tb.Id || ta.VAiCByte != tb.VAiCByte || ta.Label != tb.Label ||
        ta.CondCount != tb.CondCount) {
      return at;
    }
    for (int c = 1; c <= ta.CondCount; ++c) {
      if (ta.Conds[c] != tb.Conds[c]) return at + ", condition " + std::to_string(c);
    }
    for (int r = 1; r <= ta.RowCount; ++r) {
      const std::string rowAt = at + ", row " + std::to_string(r);
      if (!(a.DSRows[t][r] == b.DSRows[t][r])) return rowAt;
      for (int v = 1; v <= a.DSRows[t][r].ValueCount; ++v) {
        if (!(a.DSValues[t][r][v] == b.DSValues[t][r][v])) return rowAt + ", value " + std::to_string(v);
      }
    }
  }
  return {};
}

}  // namespace tarvik::testing

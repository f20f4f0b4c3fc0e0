// The front-end reader on any bytes: it reads them, stops early at a foreign value tag, or
// raises one of its three errors. Anything else (another exception, a crash, a read
// outside the bytes, a hang) is a finding. A model it gives back keeps the invariants the
// writer relies on: every count fits its array.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "dataset/reader.h"
#include "util/errors.h"

using namespace tarvik;

namespace {

void CheckInvariants(const DataSet& ds) {
  if (ds.DSTableCount != ds.DSHeader[8]) std::abort();
  if (ds.DSTables.Length() < ds.DSTableCount + 1 || ds.DSRows.Length() < ds.DSTableCount + 1 ||
      ds.DSValues.Length() < ds.DSTableCount + 1) {
    std::abort();
  }
  for (int t = 1; t <= ds.DSTableCount; ++t) {
    const TDSTable& table = ds.DSTables[t];
    if (table.RowCount < 0 || table.RowCount > 65535) std::abort();
    if (table.CondCount > 0 && (table.RowCount == 0 || table.Conds.Length() < table.CondCount + 1)) std::abort();
    if (table.Label.size() > 255) std::abort();
    if (table.RowCount == 0) continue;
    if (ds.DSRows[t].Length() < table.RowCount + 1 || ds.DSValues[t].Length() < table.RowCount + 1) std::abort();
    for (int r = 1; r <= table.RowCount; ++r) {
      const TDSRow& row = ds.DSRows[t][r];
      if (row.ValueCount < 0 || row.ValueCount > 65535) std::abort();
      const ValueList& values = ds.DSValues[t][r];
      if (row.ValueCount > 0 && values.Length() < row.ValueCount + 1) std::abort();
      // values kept as their bytes decode to as many values, each of a kind the reader knows
      for (std::int64_t v = 1; v < values.Length(); ++v) {
        if (values[v].Kind() > vkOpaque) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DataSet ds;
  try {
    ParseDS(std::span<const std::uint8_t>(data, size), ds, "FrontEnd.ds");
  } catch (const InOutError& e) {
    if (e.Code() != kReadBeyondEnd) std::abort();  // bytes in memory can only run short
    return 0;
  } catch (const RangeError&) {
    return 0;
  } catch (const DamagedFileError&) {
    return 0;
  }
  // Read whole or stopped early: either way the model can be written.
  CheckInvariants(ds);
  return 0;
}

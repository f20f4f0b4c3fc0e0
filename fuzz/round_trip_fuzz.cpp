// Whatever the front-end reader reads whole is written, read again and written again:
// the two models must hold the same data set and the two writes be byte-identical, and the
// rows the reader kept as their bytes must write as they do once their values are decoded.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "dataset/reader.h"
#include "dataset/writer.h"
#include "tests/reliability/model_compare.h"
#include "util/errors.h"

using namespace tarvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DataSet first;
  try {
    if (ParseDS(std::span<const std::uint8_t>(data, size), first, "FrontEnd.ds").stopped) return 0;
  } catch (const InOutError&) {
    return 0;
  } catch (const RangeError&) {
    return 0;
  } catch (const DamagedFileError&) {
    return 0;
  }

  std::vector<std::uint8_t> written = SerializeDS(first);
  // Rows kept as the bytes read must write as their values do once decoded.
  DataSet decoded = first;
  for (std::int32_t t = 1; t <= decoded.DSTableCount; ++t) {
    for (std::int32_t r = 1; r < decoded.DSValues[t].Length(); ++r) {
      if (decoded.DSValues[t][r].Length() > 0) decoded.DSValues[t][r][0];
    }
  }
  if (SerializeDS(decoded) != written) std::abort();
  DataSet second;
  // The writer's own output must read whole, without any error.
  if (ParseDS(written, second, "FrontEnd.ds").stopped) std::abort();
  if (!tarvik::testing::ModelDifference(first, second).empty()) std::abort();
  if (SerializeDS(second) != written) std::abort();
  // Nothing the reader keeps can grow on the way: the written file is never longer than
  // the bytes it came from.
  if (written.size() > size) std::abort();
  return 0;
}

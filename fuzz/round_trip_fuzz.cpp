// Whatever the front-end reader reads whole is written, read again and written again:
// the two models must hold the same data set and the two writes be byte-identical.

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

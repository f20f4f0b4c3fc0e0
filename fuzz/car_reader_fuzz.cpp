// The car description reader on any bytes: it fills the store or raises its own errors
// (a damaged file, the range error); anything else is a finding. And the two readers of
// the format must agree on the bytes (tests/reliability/reader_agreement.h).

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>

#include "catalogue/description_store.h"
#include "tests/reliability/reader_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One store serves many inputs. The rows an input reads get fresh lists,
  // and only those are compared. Its arena keeps every list and text it was given, so a
  // store that has taken 256 MB is replaced by a fresh one.
  static auto* store = new tarvik::DescriptionStore();
  if (store->Arena().Reserved() > (std::size_t{256} << 20)) {
    delete store;
    store = new tarvik::DescriptionStore();
  }
  tarvik::testing::ReaderAgreement a =
      tarvik::testing::CompareReaders(std::span<const std::uint8_t>(data, size), *store, 1);
  if (!a.disagreement.empty()) {
    std::fprintf(stderr, "%s\n", a.disagreement.c_str());
    std::abort();
  }
  return 0;
}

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
  // The store is 4.5 MB; one serves every input. The rows an input reads get fresh lists,
  // and only those are compared.
  static auto* store = new tarvik::DescriptionStore();
  tarvik::testing::ReaderAgreement a =
      tarvik::testing::CompareReaders(std::span<const std::uint8_t>(data, size), *store, 1);
  if (!a.disagreement.empty()) {
    std::fprintf(stderr, "%s\n", a.disagreement.c_str());
    std::abort();
  }
  return 0;
}

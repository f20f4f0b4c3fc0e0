#pragma once
// Runs the front-end reader on bytes and sorts what happens into the outcomes the reader
// may give. Any other exception escapes, so the test that sees it fails.

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/reader.h"
#include "util/errors.h"

namespace tarvik::testing {

enum class Outcome { kRead, kEarlyStop, kReadBeyondEnd, kRangeError, kDamaged };

inline const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::kRead: return "read";
    case Outcome::kEarlyStop: return "early stop";
    case Outcome::kReadBeyondEnd: return "read beyond end";
    case Outcome::kRangeError: return "range error";
    case Outcome::kDamaged: return "damaged file";
  }
  return "?";
}

struct ParseResult {
  Outcome outcome = Outcome::kRead;
  DataSet ds;
  EarlyStop stop;
  std::string message;  // what() of the error
  std::string path;     // the file the error names
  std::int64_t offset = -1;
  int ioCode = 0;
};

// The bytes are copied into a buffer of exactly their size, so that a read past the end
// is a read outside the allocation, which the sanitizer build reports.
inline ParseResult ParseBytes(const std::vector<std::uint8_t>& bytes, const std::string& name = "FrontEnd.ds") {
  std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
  exact.shrink_to_fit();
  ParseResult r;
  try {
    r.stop = ParseDS(exact, r.ds, name);
    r.outcome = r.stop.stopped ? Outcome::kEarlyStop : Outcome::kRead;
  } catch (const InOutError& e) {
    if (e.Code() != kReadBeyondEnd) throw;  // bytes in memory can run short, nothing else
    r.outcome = Outcome::kReadBeyondEnd;
    r.message = e.what();
    r.path = e.Path();
    r.ioCode = e.Code();
  } catch (const RangeError& e) {
    r.outcome = Outcome::kRangeError;
    r.message = e.what();
  } catch (const DamagedFileError& e) {
    r.outcome = Outcome::kDamaged;
    r.message = e.what();
    r.path = e.Path();
    r.offset = e.Offset();
  }
  return r;
}

// Table t of a and b, with its rows and values, are the same.
inline bool SameTable(const DataSet& a, const DataSet& b, int t) {
  return a.DSTables[t] == b.DSTables[t] && a.DSRows[t] == b.DSRows[t] && a.DSValues[t] == b.DSValues[t];
}

}  // namespace tarvik::testing

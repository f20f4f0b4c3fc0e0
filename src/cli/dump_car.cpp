// tarvik-ds dump --car: what the car reader keeps of an EditCar.car, that is what
// registration can copy from it: per table its rows, per row its values.

#include <bit>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "catalogue/car_reader.h"
#include "catalogue/description_store.h"
#include "cli/commands.h"
#include "cli/text_format.h"
#include "platform/platform.h"
#include "startup/error_text.h"
#include "util/errors.h"

namespace tarvik::cli {

namespace {

// The car is read into slot 1 of a store of its own.
constexpr std::int32_t kDumpCar = 1;

void PrintValue(const TDSValue& value, std::ostream& out) {
  switch (value.Kind()) {
    case vkInteger: out << "int    " << value.IntValue(); break;
    case vkFloat: out << "float  " << FloatText(value.FloatValue()) << " (" << FloatBits(value.FloatValue()) << ")"; break;
    case vkString: out << "text   " << Quoted(value.StrValue()) << " (" << value.StrValue().size() << " bytes)"; break;
    default: out << "none"; break;
  }
}

void PrintStore(const DescriptionStore& store, const std::string& file, std::ostream& out) {
  std::int32_t tables = store.AutoTableCount(kDumpCar);
  out << file << ": " << tables << (tables == 1 ? " table\n" : " tables\n");
  for (std::int32_t t = 1; t <= tables; ++t) {
    std::int32_t rows = store.AutoRowCount(kDumpCar, t);
    out << "table " << t << "  rows " << rows << "\n";
    for (std::int32_t r = 1; r <= rows; ++r) {
      std::int32_t values = store.AutoValueCount(kDumpCar, t, r);
      out << "  row " << r << "  values " << values << "\n";
      for (std::int32_t v = 1; v <= values; ++v) {
        out << "    " << v << "  ";
        PrintValue(store.AutoValue(kDumpCar, t, r, v), out);
        out << "\n";
      }
    }
  }
}

}  // namespace

int RunDumpCar(const std::string& file, std::ostream& out, std::ostream& err) {
  // Nothing is printed of a file the reader refuses: Tarvik Manager would not start with
  // it, so no part of it would ever be registered.
  DescriptionStore store;
  try {
    std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
    FileSystem& fs = *files;
    std::vector<std::uint8_t> bytes = ReadWholeFileInPieces(fs, file, Readable::kFileOrStream);
    try {
      ParseCarDescription(bytes, kDumpCar, store, file);
    } catch (const RangeError& e) {
      ThrowCarFileError(file, kDumpCar, e);
    } catch (const IntOverflowError& e) {
      ThrowCarFileError(file, kDumpCar, e);
    }
  } catch (const std::exception& e) {
    err << "tarvik-ds dump: " << ErrorText(e, file) << "\n";
    return 1;
  }
  PrintStore(store, file, out);
  return 0;
}

}  // namespace tarvik::cli

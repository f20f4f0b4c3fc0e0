// Bad input for the car description reader and the settings-file reader. The car reader is
// held against the front-end reader on every changed file (reader_agreement.h), the
// settings-file reader against its rules written out plainly (selection_rules.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/car_reader.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "dataset/model.h"
#include "tests/reliability/reader_agreement.h"
#include "tests/reliability/rich_fixture.h"
#include "tests/reliability/selection_rules.h"
#include "util/errors.h"

namespace tarvik {
namespace {

using testing::CompareReaders;
using testing::ReaderAgreement;
using testing::RichFixture;

constexpr std::int32_t kCar = 7;

DescriptionStore& Store() {
  static DescriptionStore store;
  return store;
}

// The rich front-end fixture with its kind-4 values made integers: every piece of the
// format a car file may hold.
struct CarFixture {
  RichFixture rich = testing::MakeRichFixture();
  std::vector<std::uint8_t> bytes;
  CarFixture() {
    bytes = rich.bytes;
    for (const testing::ValueAt& at : rich.values) {
      if (bytes[at.offset] == 4) bytes[at.offset] = 1;
    }
  }
};

const CarFixture& Car() {
  static const CarFixture f;
  return f;
}

struct CarOutcome {
  bool taken = false;
  bool range = false;
  std::string message;
  std::string path;
  std::int64_t offset = -1;
};

CarOutcome ReadCar(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());  // a read past the end leaves the allocation
  exact.shrink_to_fit();
  CarOutcome o;
  try {
    ParseCarDescription(exact, kCar, Store(), "Autos\\Zeta\\EditCar.car");
    o.taken = true;
  } catch (const DamagedFileError& e) {
    o.message = e.what();
    o.path = e.Path();
    o.offset = e.Offset();
  } catch (const RangeError& e) {
    o.range = true;
    o.message = e.what();
  }
  return o;
}

TEST(CarReaderSweepTest, TheFixtureIsTakenAsTheFrontEndReaderReadsIt) {
  ReaderAgreement a = CompareReaders(Car().bytes, Store(), kCar);
  EXPECT_TRUE(a.carTaken);
  EXPECT_TRUE(a.frontEndReadWhole);
  EXPECT_EQ(a.disagreement, "");
  EXPECT_EQ(Store().AutoValue(kCar, 3, 1, 4).StrValue(), "xyz");
}

// Cut anywhere, the file is a damaged file named with the place of the cut, and no value
// is ever taken from past the end.
TEST(CarReaderSweepTest, CutAtEveryOffsetIsADamagedFileNamedByItsPath) {
  const std::vector<std::uint8_t>& full = Car().bytes;
  for (std::size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE("cut to " + std::to_string(len) + " bytes");
    std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
    CarOutcome o = ReadCar(cut);
    ASSERT_FALSE(o.taken);
    ASSERT_FALSE(o.range) << o.message;
    EXPECT_EQ(o.path, "Autos\\Zeta\\EditCar.car");
    EXPECT_NE(o.message.find("Zeta"), std::string::npos) << o.message;
    EXPECT_NE(o.message.find("EditCar.car\""), std::string::npos) << o.message;
    EXPECT_NE(o.message.find("cut short"), std::string::npos) << o.message;
    EXPECT_GE(o.offset, 0);
    EXPECT_LE(o.offset, static_cast<std::int64_t>(len));
    EXPECT_EQ(CompareReaders(cut, Store(), kCar).disagreement, "");
  }
}

// A tag byte other than 1, 2 and 16 (4 included) makes the file damaged at that tag; the
// values before it are kept.
TEST(CarReaderSweepTest, EveryForeignTagAtEveryValueIsADamagedFileAtThatTag) {
  int tried = 0;
  for (const testing::ValueAt& at : Car().rich.values) {
    for (int tag = 0; tag < 256; ++tag) {
      if (tag == 1 || tag == 2 || tag == 16) continue;
      SCOPED_TRACE("tag " + std::to_string(tag) + " at offset " + std::to_string(at.offset));
      std::vector<std::uint8_t> bytes = Car().bytes;
      bytes[at.offset] = static_cast<std::uint8_t>(tag);
      CarOutcome o = ReadCar(bytes);
      ++tried;
      ASSERT_FALSE(o.taken);
      ASSERT_EQ(o.offset, static_cast<std::int64_t>(at.offset)) << o.message;
      EXPECT_NE(o.message.find("unknown value tag " + std::to_string(tag)), std::string::npos) << o.message;
      ASSERT_EQ(Store().AutoValueCount(kCar, at.table, at.row), at.table == 1 ? 6 : 4);  // the row's own count
      for (int v = 1; v < at.value; ++v) {
        EXPECT_NE(Store().AutoValue(kCar, at.table, at.row, v).Kind(), vkNone) << "value " << v;
      }
      EXPECT_EQ(Store().AutoValue(kCar, at.table, at.row, at.value), TDSValue{});
      EXPECT_EQ(CompareReaders(bytes, Store(), kCar).disagreement, "");
    }
  }
  RecordProperty("tags_tried", tried);
}

TEST(CarReaderSweepTest, CountsAndLengthsAtTheirLimits) {
  const RichFixture& f = Car().rich;
  struct Case {
    const char* field;
    std::size_t offset;
    std::uint32_t value;
    const char* outcome;  // "taken", "range" or a piece of the damaged-file message
    std::size_t damagedAt;
  } cases[] = {
      {"last text length", f.lastTextLength, 0xFFFFFFFFu, "negative text length -1", f.lastTextLength},
      {"last text length", f.lastTextLength, 0x80000000u, "negative text length -2147483648", f.lastTextLength},
      {"last text length", f.lastTextLength, 1024000, "cut short in the value text", f.lastTextLength + 4},
      {"last text length", f.lastTextLength, 0x7FFFFFFFu, "cut short in the value text", f.lastTextLength + 4},
      {"last text length", f.lastTextLength, 0, "taken", 0},
      {"first text length", f.firstTextLength, 0xFFFFFFFFu, "negative text length -1", f.firstTextLength},
      {"cond count", f.condCount, 256, "range", 0},
      {"cond count", f.condCount, 65535, "range", 0},
      {"cond count", f.condCount, 255, "cut short in the condition text", 0},
      {"value count", f.table3RowValueCount, 65535, "cut short in the value", 0},
      {"row count", f.table3RowCount, 513, "cut short in the row block", 0},
      {"row count", f.table3RowCount, 0x00010001, "taken", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
    std::vector<std::uint8_t> bytes = Car().bytes;
    for (int i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
    CarOutcome o = ReadCar(bytes);
    const std::string want = c.outcome;
    if (want == "taken") {
      EXPECT_TRUE(o.taken) << o.message;
    } else if (want == "range") {
      EXPECT_TRUE(o.range) << o.message;
      EXPECT_EQ(o.message, "Range check error");
    } else {
      EXPECT_NE(o.message.find(want), std::string::npos) << o.message;
      if (c.damagedAt != 0) {
        EXPECT_EQ(o.offset, static_cast<std::int64_t>(c.damagedAt)) << o.message;
      }
    }
    EXPECT_EQ(CompareReaders(bytes, Store(), kCar).disagreement, "");
  }
}

// Every byte set to the values that most often break parsers: the two readers agree.
TEST(CarReaderSweepTest, EveryByteAtItsExtremesTheReadersAgree) {
  const std::uint8_t extremes[] = {0x00, 0x01, 0x02, 0x04, 0x10, 0x7F, 0x80, 0xFF};
  int tried = 0, taken = 0;
  for (std::size_t at = 0; at < Car().bytes.size(); ++at) {
    for (std::uint8_t b : extremes) {
      std::vector<std::uint8_t> bytes = Car().bytes;
      if (bytes[at] == b) continue;
      bytes[at] = b;
      SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(b));
      ReaderAgreement a = CompareReaders(bytes, Store(), kCar);
      ASSERT_EQ(a.disagreement, "");
      taken += a.carTaken;
      ++tried;
    }
  }
  EXPECT_GT(taken, 0);
  RecordProperty("bytes_changed", tried);
}

// The settings file cut anywhere, or with any byte made a line end, a zero, a space or a
// letter, ticks exactly the cars its rules name.
TEST(SelectionFileSweepTest, EveryCutAndEveryChangedByteTicksByTheRules) {
  const std::string file =
      "Tarvik Manager INI file\r\n\r\nCars:\r\nAlpha\r\nBora\r\n\r\nnoise\r\nCars:\r\nCar025\r\nBo\r\n";
  const std::vector<std::string> folders = {"Alpha", "Bora", "Car025", "Bo", "Al", "Cars:", "alpha", "Alpha\r",
                                            "noise", "Car02", "Tarvik Manager INI file"};
  auto check = [&](const std::string& text) {
    CarList cars;
    for (const std::string& name : folders) cars.AddonCars[++cars.AddonCarCount].FolderName = name;
    ParseINI(std::vector<std::uint8_t>(text.begin(), text.end()), cars);
    const std::vector<std::string> named = testing::NamesToTick(text);
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
      const std::string& name = cars.AddonCars[car].FolderName;
      const bool want = std::find(named.begin(), named.end(), name) != named.end();
      EXPECT_EQ(cars.AddonCars[car].Selected, want) << "car \"" << name << "\"";
    }
  };
  {
    SCOPED_TRACE("whole file");
    check(file);
  }
  for (std::size_t len = 0; len < file.size(); ++len) {
    SCOPED_TRACE("cut to " + std::to_string(len) + " bytes");
    check(file.substr(0, len));
  }
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (char c : {'\r', '\n', '\0', ' ', 'C'}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(int(c)));
      std::string text = file;
      text[at] = c;
      check(text);
    }
  }
}

}  // namespace
}  // namespace tarvik

#include "util/errors.h"

#include <climits>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(ErrorsTest, CheckedArithmeticRaisesIntegerOverflow) {
  EXPECT_EQ(CheckedAdd(INT32_MAX - 1, 1), INT32_MAX);
  EXPECT_THROW(CheckedAdd(INT32_MAX, 1), IntOverflowError);
  EXPECT_THROW(CheckedMul(65536, 65536), IntOverflowError);
  EXPECT_STREQ(IntOverflowError().what(), "Integer overflow");
  EXPECT_STREQ(RangeError().what(), "Range check error");
}

// Every error that concerns a file gives it, and where in it, through the one base; the
// others give none.
TEST(ErrorsTest, TheFileErrorsNameTheirFileThroughOneBase) {
  const InOutError io(kReadBeyondEnd, "FrontEnd2/FrontEnd.ds", FilePlace{5000, "table 6"});
  const DamagedFileError damaged("damaged data set", "Autos/Kestrel/EditCar.car", 12);
  const RangeError range("FrontEnd2/FrontEnd.ds", FilePlace{41, "a count"});
  const struct {
    const std::exception& error;
    const char* path;
    std::int64_t offset;
  } cases[] = {{io, "FrontEnd2/FrontEnd.ds", 5000}, {damaged, "Autos/Kestrel/EditCar.car", -1}, {range, "FrontEnd2/FrontEnd.ds", 41}};
  for (const auto& c : cases) {
    const FileError* file = FileErrorOf(c.error);
    ASSERT_NE(file, nullptr) << c.path;
    EXPECT_EQ(file->Path(), c.path);
    EXPECT_EQ(file->Place().offset, c.offset) << c.path;
  }
  EXPECT_EQ(damaged.Offset(), 12);
  EXPECT_STREQ(io.what(), "Read beyond end of file");
  // Caught by the base, the standard exception is still the one thrown.
  try {
    throw InOutError(kFileAccessDenied, "TarvikMan.ini", "the game may still be running");
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), "TarvikMan.ini");
    EXPECT_STREQ(dynamic_cast<const std::exception&>(e).what(), "File access denied");
  }
  EXPECT_EQ(FileErrorOf(IntOverflowError()), nullptr);
  EXPECT_EQ(FileErrorOf(SaveBusyError("FrontEnd2/.lock")), nullptr);
  EXPECT_EQ(FileErrorOf(std::runtime_error("x")), nullptr);
}

}  // namespace
}  // namespace tarvik

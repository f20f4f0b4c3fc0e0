#include "dataset/codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvik {
namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

TEST(CodecsTest, IntegersLowByteFirst) {
  struct Case {
    std::int32_t value;
    const char* hex;
  } cases[] = {
      {0, "00 00 00 00 "},   {-1, "FF FF FF FF "},          {258, "02 01 00 00 "},
      {42, "2A 00 00 00 "},  {INT32_MIN, "00 00 00 80 "},   {INT32_MAX, "FF FF FF 7F "},
  };
  for (const Case& c : cases) {
    std::string b = IntToBytes4(c.value);
    EXPECT_EQ(Hex(b), c.hex) << c.value;
    EXPECT_EQ(Bytes4ToInt(reinterpret_cast<const std::uint8_t*>(b.data())), c.value);
  }
  const std::uint8_t twoBytes[] = {0xFF, 0xFF};
  EXPECT_EQ(Bytes2ToInt(twoBytes), 65535);
  EXPECT_EQ(Bytes2ToInt(0x34, 0x12), 0x1234);
}

TEST(CodecsTest, FloatsAreSinglePrecision) {
  EXPECT_EQ(Hex(FloatToBytes4(1.0)), "00 00 80 3F ");
  EXPECT_EQ(Hex(FloatToBytes4(-2.5f)), "00 00 20 C0 ");
  // 1 + 2^-24 lies exactly between two singles: ties go to the even one, 1.0
  EXPECT_EQ(Hex(FloatToBytes4(1.0 + std::ldexp(1.0, -24))), "00 00 80 3F ");
  EXPECT_EQ(Hex(FloatToBytes4(1.0 + 3 * std::ldexp(1.0, -24))), "02 00 80 3F ");

  const std::uint8_t third[] = {0xAB, 0xAA, 0xAA, 0x3E};
  EXPECT_EQ(Bytes4ToFloat(third), static_cast<double>(1.0f / 3.0f));
  // every single comes back bit for bit, a signalling NaN included
  for (std::uint32_t bits : {0x00000001u, 0x80000000u, 0x7F800000u, 0x7FA00001u, 0xFFC12345u}) {
    std::string b = FloatToBytes4(std::bit_cast<float>(bits));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Bytes4ToSingle(reinterpret_cast<const std::uint8_t*>(b.data()))), bits);
  }
}

}  // namespace
}  // namespace tarvik

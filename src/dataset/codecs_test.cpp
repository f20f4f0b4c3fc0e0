/*
 * Checks the codecs against bytes written out by hand as well as by round trip, so that a byte
 * order wrong in both directions alike still fails.
 */
#include "dataset/codecs.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

namespace tarvik {
namespace {

TEST(CodecsTest, FourBytesLowByteFirst) {
  // One pattern read both ways: 02 01 00 00 is 2 + 1 * 256 = 258, and four FF bytes are 4294967295
  // unsigned but -1 signed.
  struct Case {
    std::array<std::uint8_t, 4> bytes;
    std::uint32_t fixed;
    std::int32_t integer;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0, 0},
      {{0x02, 0x01, 0x00, 0x00}, 258, 258},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, -1},
      {{0x00, 0x00, 0x00, 0x80}, 0x80000000u, INT32_MIN},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFFu, INT32_MAX},
      {{0x78, 0x56, 0x34, 0x12}, 0x12345678u, 0x12345678},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed);
    EXPECT_EQ(DecodeFixed32(c.bytes.data()), c.fixed);
    EXPECT_EQ(DecodeInt32(c.bytes.data()), c.integer);
    std::array<std::uint8_t, 4> written{};
    EncodeFixed32(written.data(), c.fixed);
    EXPECT_EQ(written, c.bytes);
  }
}

TEST(CodecsTest, TwoBytesAreTheLowHalf) {
  const std::uint8_t bytes[] = {0xFF, 0xFF, 0x34, 0x12};
  // Two FF bytes must widen to 65535, not to -1.
  EXPECT_EQ(DecodeFixed16(bytes), 65535);
  EXPECT_EQ(DecodeFixed16(bytes + 2), 0x1234);
}

TEST(CodecsTest, FloatsAreSinglePrecisionBitForBit) {
  const std::uint8_t one[] = {0x00, 0x00, 0x80, 0x3F};
  // 0xC0200000 has the sign bit set, exponent 128 - 127 = 1 and fraction 1.25, so -2.5.
  const std::uint8_t minus[] = {0x00, 0x00, 0x20, 0xC0};
  const std::uint8_t third[] = {0xAB, 0xAA, 0xAA, 0x3E};
  EXPECT_EQ(DecodeFloat32(one), 1.0f);
  EXPECT_EQ(DecodeFloat32(minus), -2.5f);
  EXPECT_EQ(DecodeFloat32(third), 1.0f / 3.0f);
  // every single comes back bit for bit through the writer's encoding, a signalling NaN included
  for (std::uint32_t bits : {0x00000001u, 0x80000000u, 0x7F800000u, 0x7FA00001u, 0xFFC12345u}) {
    std::uint8_t b[4];
    EncodeFixed32(b, std::bit_cast<std::uint32_t>(std::bit_cast<float>(bits)));
    // Compared as bits, because a NaN is unequal even to itself and -0.0f equals 0.0f.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(DecodeFloat32(b)), bits) << std::hex << bits;
  }
}

}  // namespace
}  // namespace tarvik

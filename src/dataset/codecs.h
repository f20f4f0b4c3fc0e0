#pragma once
// Little-endian byte codecs of the data-set format. Floats are IEEE 754 single precision.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace tarvik {

inline std::uint16_t Bytes2ToInt(std::uint8_t b0, std::uint8_t b1) {
  return static_cast<std::uint16_t>(b0 | (b1 << 8));
}
inline std::uint16_t Bytes2ToInt(const std::uint8_t* p) { return Bytes2ToInt(p[0], p[1]); }

inline std::int32_t Bytes4ToInt(const std::uint8_t* p) {
  std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

// The single-precision number exactly as stored, bit for bit (a NaN keeps its payload).
inline float Bytes4ToSingle(const std::uint8_t* p) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(Bytes4ToInt(p)));
}
// The same number widened to double precision.
inline double Bytes4ToFloat(const std::uint8_t* p) { return Bytes4ToSingle(p); }

inline std::string IntToBytes4(std::int32_t x) {
  std::uint32_t u = static_cast<std::uint32_t>(x);
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                     static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
}

// A single-precision number, bit for bit.
inline std::string FloatToBytes4(float x) { return IntToBytes4(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(x))); }
// Any number, rounded to single precision (ties to even).
inline std::string FloatToBytes4(double x) { return FloatToBytes4(static_cast<float>(x)); }

}  // namespace tarvik

#pragma once
// Fixed-width little-endian codecs of the data-set format, shared by the reader, the writer
// and the car reader. Floats are IEEE 754 single precision, kept bit for bit.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace tarvik {

// The raw encoders and decoders. dst and p point at enough bytes.
inline void EncodeFixed32(std::uint8_t* dst, std::uint32_t value) {
  dst[0] = static_cast<std::uint8_t>(value);
  dst[1] = static_cast<std::uint8_t>(value >> 8);
  dst[2] = static_cast<std::uint8_t>(value >> 16);
  dst[3] = static_cast<std::uint8_t>(value >> 24);
}
inline std::uint16_t DecodeFixed16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t DecodeFixed32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The format's named codecs.
inline std::uint16_t Bytes2ToInt(std::uint8_t b0, std::uint8_t b1) {
  return static_cast<std::uint16_t>(b0 | (b1 << 8));
}
inline std::uint16_t Bytes2ToInt(const std::uint8_t* p) { return DecodeFixed16(p); }

inline std::int32_t Bytes4ToInt(const std::uint8_t* p) { return static_cast<std::int32_t>(DecodeFixed32(p)); }

// The single-precision number exactly as stored, bit for bit (a NaN keeps its payload).
inline float Bytes4ToSingle(const std::uint8_t* p) { return std::bit_cast<float>(DecodeFixed32(p)); }
// The same number widened to double precision.
inline double Bytes4ToFloat(const std::uint8_t* p) { return Bytes4ToSingle(p); }

inline std::string IntToBytes4(std::int32_t x) {
  std::uint8_t b[4];
  EncodeFixed32(b, static_cast<std::uint32_t>(x));
  return std::string(reinterpret_cast<const char*>(b), 4);
}

// A single-precision number, bit for bit.
inline std::string FloatToBytes4(float x) { return IntToBytes4(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(x))); }
// Any number, rounded to single precision (ties to even).
inline std::string FloatToBytes4(double x) { return FloatToBytes4(static_cast<float>(x)); }

}  // namespace tarvik

#pragma once
// Fixed-width little-endian codecs of the data-set format, shared by the reader and the
// writer. Floats are IEEE 754 single precision, kept bit for bit. dst and p point at
// enough bytes.

#include <bit>
#include <cstdint>

namespace tarvik {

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

// The same four bytes as a two's-complement integer.
inline std::int32_t DecodeInt32(const std::uint8_t* p) { return static_cast<std::int32_t>(DecodeFixed32(p)); }

// The single-precision number exactly as stored (a NaN keeps its payload).
inline float DecodeFloat32(const std::uint8_t* p) { return std::bit_cast<float>(DecodeFixed32(p)); }

}  // namespace tarvik

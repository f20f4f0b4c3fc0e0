#pragma once
// The byte builder: small data-set files written byte by byte, for tests and fuzz seeds.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvik::testing {

class Bytes {
 public:
  Bytes& Raw(std::initializer_list<int> bytes) {
    for (int b : bytes) data_.push_back(static_cast<std::uint8_t>(b));
    return *this;
  }
  Bytes& Str(const std::string& s) {
    data_.insert(data_.end(), s.begin(), s.end());
    return *this;
  }
  // Text with zero bytes inside: Str("a\0b", 3).
  Bytes& Str(const char* s, std::size_t n) { return Str(std::string(s, n)); }
  Bytes& U32(std::uint32_t x) { return Raw({int(x & 0xFF), int((x >> 8) & 0xFF), int((x >> 16) & 0xFF), int(x >> 24)}); }
  Bytes& Zeros(std::size_t n) {
    data_.insert(data_.end(), n, 0);
    return *this;
  }
  // A 33-byte header holding the table count at offset 8.
  Bytes& Header(int tables) { return Zeros(8).Raw({tables}).Zeros(24); }
  // A table block without a label.
  Bytes& Table(std::uint32_t rows, std::uint32_t id) {
    return Str("NDTBVAEn").U32(rows).Str("VAId").U32(id).Str("VAiC").Raw({0}).Str("VALb").U32(0);
  }
  // A 65-byte row block without a label or texts.
  Bytes& Row(std::uint32_t values, std::uint32_t id) {
    return Str("NDCOVAEn").U32(values).Str("VAId").U32(id).Str("VALb").U32(0).Str("VAiU").Raw({0})
        .Str("VASM").U32(0).Str("VAST").U32(0).Str("VAIC").U32(0).Str("VASC").U32(0);
  }
  Bytes& Int(std::int32_t v) { return Raw({1}).U32(static_cast<std::uint32_t>(v)); }
  Bytes& Float(std::uint32_t bits) { return Raw({2}).U32(bits); }
  Bytes& Text(const std::string& s) {
    Raw({16}).U32(static_cast<std::uint32_t>(s.size()));
    if (!s.empty()) Str(s).Raw({0});
    return *this;
  }

  const std::vector<std::uint8_t>& data() const { return data_; }
  operator const std::vector<std::uint8_t>&() const { return data_; }
  std::size_t size() const { return data_.size(); }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace tarvik::testing

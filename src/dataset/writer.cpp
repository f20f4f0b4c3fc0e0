#include "dataset/writer.h"

#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>

namespace tarvik {

namespace {

// Assembles the file's bytes in a buffer of its own and hands them on a chunk at a time,
// so that a large data set is never held twice in memory.
class Output {
 public:
  static constexpr std::size_t kChunk = 1u << 20;

  explicit Output(const ByteWriter& sink) : sink_(sink), buf_(new std::uint8_t[kChunk]) {
    cur_ = buf_.get();
    end_ = cur_ + kChunk;
  }

  void Bytes(const void* p, std::size_t n) {
    if (n > Room()) {
      Drain();
      if (n > kChunk) {
        sink_(static_cast<const std::uint8_t*>(p), n);
        return;
      }
    }
    std::memcpy(cur_, p, n);
    cur_ += n;
  }
  void Tag(const char (&tag)[5]) { Bytes(tag, 4); }
  void Tags(const char (&tags)[9]) { Bytes(tags, 8); }
  void Byte(std::uint8_t b) {
    if (Room() < 1) Drain();
    *cur_++ = b;
  }
  void N4(std::uint32_t x) {
    if (Room() < 4) Drain();
    cur_[0] = static_cast<std::uint8_t>(x);
    cur_[1] = static_cast<std::uint8_t>(x >> 8);
    cur_[2] = static_cast<std::uint8_t>(x >> 16);
    cur_[3] = static_cast<std::uint8_t>(x >> 24);
    cur_ += 4;
  }
  void N4(std::int32_t x) { N4(static_cast<std::uint32_t>(x)); }
  // Sizes. Where std::size_t is std::uint32_t itself (32-bit systems) the first one serves.
  template <typename Size, typename = std::enable_if_t<std::is_same_v<Size, std::size_t> &&
                                                       !std::is_same_v<Size, std::uint32_t>>>
  void N4(Size x) {
    N4(static_cast<std::uint32_t>(x));
  }

  // Length, then the bytes and a zero only when there are any.
  void Text(const std::string& s) {
    N4(s.size());
    if (!s.empty()) {
      Bytes(s.data(), s.size());
      Byte(0);
    }
  }

  // Hands on what is still in the buffer.
  void Drain() {
    if (cur_ != buf_.get()) sink_(buf_.get(), static_cast<std::size_t>(cur_ - buf_.get()));
    cur_ = buf_.get();
  }

 private:
  std::size_t Room() const { return static_cast<std::size_t>(end_ - cur_); }

  const ByteWriter& sink_;
  std::unique_ptr<std::uint8_t[]> buf_;
  std::uint8_t* cur_;
  std::uint8_t* end_;
};

void WriteValue(Output& out, const TDSValue& v) {
  switch (v.Kind) {
    case vkInteger:
      out.Byte(1);
      out.N4(v.IntValue);
      break;
    case vkFloat:
      out.Byte(2);
      out.N4(std::bit_cast<std::uint32_t>(v.FloatValue));
      break;
    case vkString:
      out.Byte(16);
      out.Text(v.StrValue);
      break;
    default:  // never read, or opaque: the payload was dropped on reading
      out.Byte(4);
      out.N4(std::uint32_t{0});
      break;
  }
}

}  // namespace

void SerializeDS(const DataSet& ds, const ByteWriter& sink) {
  Output out(sink);
  out.Bytes(ds.DSHeader.data(), ds.DSHeader.size());

  for (std::int32_t t = 1; t <= ds.DSTableCount; ++t) {
    const TDSTable& table = ds.DSTables[t];
    out.Tags("NDTBVAEn");
    out.N4(table.RowCount);
    out.Tag("VAId");
    out.N4(table.Id);
    out.Tag("VAiC");
    out.Byte(table.VAiCByte);
    out.Tag("VALb");
    out.Text(table.Label);
    if (table.CondCount > 0) {
      out.Tag("Cond");
      out.N4(std::int32_t{table.CondCount});
      for (int c = 1; c <= table.CondCount; ++c) {
        const std::string& cond = table.Conds[c];
        // a condition text carries its zero byte even when it is empty
        out.N4(cond.size());
        out.Bytes(cond.data(), cond.size());
        out.Byte(0);
      }
    }

    for (std::int32_t r = 1; r <= table.RowCount; ++r) {
      const TDSRow& row = ds.DSRows[t][r];
      out.Tags("NDCOVAEn");
      out.N4(row.ValueCount);
      out.Tag("VAId");
      out.N4(row.Id);
      out.Tag("VALb");
      out.Text(row.Label);
      out.Tag("VAiU");
      out.Byte(row.VAiUByte);
      out.Tag("VASM");
      out.Text(row.VASMText);
      out.Tag("VAST");
      out.Text(row.VASTText);
      out.Tag("VAIC");
      out.Text(row.VAICText);
      out.Tag("VASC");
      out.Text(row.VASCText);

      const CheckedArray<TDSValue>& values = ds.DSValues[t][r];
      for (std::int32_t v = 1; v <= row.ValueCount; ++v) WriteValue(out, values[v]);
    }
  }
  out.Drain();
}

std::vector<std::uint8_t> SerializeDS(const DataSet& ds) {
  std::vector<std::uint8_t> bytes;
  SerializeDS(ds, [&](const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); });
  return bytes;
}

void WriteDS(FileSystem& fs, const DataSet& ds, const std::string& fileName) {
  ReplaceFileWith(fs, fileName, [&](const ByteWriter& write) { SerializeDS(ds, write); });
}

}  // namespace tarvik

#include "dataset/writer.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "dataset/codecs.h"
#include "dataset/format.h"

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
  void Tag(const char (&tag)[format::kTagSize + 1]) { Bytes(tag, format::kTagSize); }
  void Byte(std::uint8_t b) {
    if (Room() < 1) Drain();
    *cur_++ = b;
  }
  void N4(std::uint32_t x) {
    if (Room() < format::kNumberSize) Drain();
    EncodeFixed32(cur_, x);
    cur_ += format::kNumberSize;
  }
  void N4(std::int32_t x) { N4(static_cast<std::uint32_t>(x)); }
  // Sizes. Where std::size_t is std::uint32_t itself (32-bit systems) the first one serves.
  template <typename Size, typename = std::enable_if_t<std::is_same_v<Size, std::size_t> &&
                                                       !std::is_same_v<Size, std::uint32_t>>>
  void N4(Size x) {
    N4(static_cast<std::uint32_t>(x));
  }

  // Length, then the bytes and a zero only when there are any.
  void Text(std::string_view s) {
    N4(s.size());
    if (!s.empty()) {
      Bytes(s.data(), s.size());
      Byte(0);  // the text's zero byte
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

using namespace format;

void WriteValue(Output& out, const TDSValue& v) {
  switch (v.Kind()) {
    case vkInteger:
      out.Byte(kTagInteger);
      out.N4(v.IntValue());
      break;
    case vkFloat:
      out.Byte(kTagFloat);
      out.N4(std::bit_cast<std::uint32_t>(v.FloatValue()));
      break;
    case vkString:
      out.Byte(kTagText);
      out.Text(v.StrValue());
      break;
    default:  // never read, or opaque: the payload was dropped on reading
      out.Byte(kTagOpaque);
      out.N4(std::uint32_t{0});
      break;
  }
}

void WriteTableBlock(Output& out, const TDSTable& table) {
  out.Tag(kTableTag);
  out.Tag(kCountTag);
  out.N4(table.RowCount);
  out.Tag(kIdTag);
  out.N4(table.Id);
  out.Tag(kVAiCTag);
  out.Byte(table.VAiCByte);
  out.Tag(kLabelTag);
  out.Text(table.Label);
  if (table.CondCount == 0) return;
  out.Tag(kCondTag);
  out.N4(std::int32_t{table.CondCount});
  for (int c = 1; c <= table.CondCount; ++c) {
    const std::string& cond = table.Conds[c];
    // a condition text carries its zero byte even when it is empty
    out.N4(cond.size());
    out.Bytes(cond.data(), cond.size());
    out.Byte(0);
  }
}

void WriteRowBlock(Output& out, const TDSRow& row) {
  out.Tag(kRowTag);
  out.Tag(kCountTag);
  out.N4(row.ValueCount);
  out.Tag(kIdTag);
  out.N4(row.Id);
  out.Tag(kLabelTag);
  out.Text(row.Label());
  out.Tag(kVAiUTag);
  out.Byte(row.VAiUByte);
  out.Tag(kVASMTag);
  out.Text(row.VASMText());
  out.Tag(kVASTTag);
  out.Text(row.VASTText());
  out.Tag(kVAICTag);
  out.Text(row.VAICText());
  out.Tag(kVASCTag);
  out.Text(row.VASCText());
}

}  // namespace

void SerializeDS(const DataSet& ds, const ByteWriter& sink) {
  Output out(sink);
  out.Bytes(ds.DSHeader.data(), ds.DSHeader.size());

  for (std::int32_t t = 1; t <= ds.DSTableCount; ++t) {
    const TDSTable& table = ds.DSTables[t];
    WriteTableBlock(out, table);
    for (std::int32_t r = 1; r <= table.RowCount; ++r) {
      const TDSRow& row = ds.DSRows[t][r];
      WriteRowBlock(out, row);
      const ValueList& values = ds.DSValues[t][r];
      // values kept as read are already what would be written
      if (values.KeptAsRead() && values.Length() == std::int64_t{row.ValueCount} + 1) {
        const std::span<const std::uint8_t> kept = values.KeptBytes();
        if (!kept.empty()) out.Bytes(kept.data(), kept.size());
        continue;
      }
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

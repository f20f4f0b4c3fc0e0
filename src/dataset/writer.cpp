#include "dataset/writer.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "dataset/codecs.h"
#include "dataset/format.h"
#include "platform/safe_replace.h"
#include "util/side_thread.h"

namespace tarvik {

namespace {

// Assembles the file's bytes in a buffer of its own and hands them on a chunk at a time,
// so that a large data set is never held twice in memory. A full chunk is handed on from
// a second thread while the next one is made.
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
        Finish();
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

  // Room for n bytes (at most kChunk) at the returned pointer; Advance(n) then takes them.
  std::uint8_t* Reserve(std::size_t n) {
    if (n > Room()) Drain();
    return cur_;
  }
  void Advance(std::size_t n) { cur_ += n; }

  // Hands the buffer on from the second thread and goes on in the other one.
  void Drain() {
    side_.Wait();  // the other buffer is free again, or its error is raised here
    const std::size_t n = Used();
    if (n == 0) return;
    if (!spare_) spare_.reset(new std::uint8_t[kChunk]);
    const std::uint8_t* full = buf_.get();
    side_.Start([this, full, n] { sink_(full, n); });
    std::swap(buf_, spare_);
    cur_ = buf_.get();
    end_ = cur_ + kChunk;
  }

  // Hands on what is still in the buffer, and returns once all of it has been handed on.
  void Finish() {
    side_.Wait();
    const std::size_t n = Used();
    if (n > 0) sink_(buf_.get(), n);
    cur_ = buf_.get();
  }

 private:
  std::size_t Room() const { return static_cast<std::size_t>(end_ - cur_); }
  std::size_t Used() const { return static_cast<std::size_t>(cur_ - buf_.get()); }

  const ByteWriter& sink_;
  std::unique_ptr<std::uint8_t[]> buf_;
  std::unique_ptr<std::uint8_t[]> spare_;  // made when a second chunk is needed
  std::uint8_t* cur_;
  std::uint8_t* end_;
  SideThread side_;  // last, so that it has ended before the buffers go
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

// A row block is written in one piece: it is never larger than a few hundred bytes.
std::uint8_t* PutTag(std::uint8_t* p, const char (&tag)[kTagSize + 1]) {
  std::memcpy(p, tag, kTagSize);
  return p + kTagSize;
}
std::uint8_t* PutN4(std::uint8_t* p, std::uint32_t x) {
  EncodeFixed32(p, x);
  return p + kNumberSize;
}
std::uint8_t* PutText(std::uint8_t* p, std::string_view s) {
  p = PutN4(p, static_cast<std::uint32_t>(s.size()));
  if (s.empty()) return p;
  std::memcpy(p, s.data(), s.size());
  p += s.size();
  *p++ = 0;  // the text's zero byte
  return p;
}
std::size_t TextSize(std::string_view s) { return s.empty() ? 0 : s.size() + kTextEndSize; }

void WriteRowBlock(Output& out, const TDSRow& row) {
  const std::array<std::string_view, kRowTexts> texts = row.Texts();
  std::size_t size = kBareRowSize;
  for (const std::string_view& t : texts) size += TextSize(t);
  std::uint8_t* const start = out.Reserve(size);
  std::uint8_t* p = start;
  p = PutTag(p, kRowTag);
  p = PutTag(p, kCountTag);
  p = PutN4(p, static_cast<std::uint32_t>(row.ValueCount));
  p = PutTag(p, kIdTag);
  p = PutN4(p, static_cast<std::uint32_t>(row.Id));
  p = PutTag(p, kLabelTag);
  p = PutText(p, texts[kRowLabel]);
  p = PutTag(p, kVAiUTag);
  *p++ = row.VAiUByte;
  p = PutTag(p, kVASMTag);
  p = PutText(p, texts[kRowVASM]);
  p = PutTag(p, kVASTTag);
  p = PutText(p, texts[kRowVAST]);
  p = PutTag(p, kVAICTag);
  p = PutText(p, texts[kRowVAIC]);
  p = PutTag(p, kVASCTag);
  p = PutText(p, texts[kRowVASC]);
  out.Advance(static_cast<std::size_t>(p - start));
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
  out.Finish();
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

#pragma once
// The one walk over the container's grammar. The front-end reader and the car reader both
// read through it: it takes every piece in file order, decodes its fields and checks the
// format's own limits, and leaves the wording of what goes wrong to its reader.
//
// A reader takes the header, then for each table its table block, and for each row the
// "Cond" block that may stand in front of it, the row block and the values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dataset/arena.h"
#include "dataset/codecs.h"
#include "dataset/data_set.h"
#include "dataset/format.h"
#include "dataset/rows.h"
#include "dataset/value.h"
#include "platform/file_system.h"
#include "util/checked_array.h"
#include "util/side_thread.h"

namespace tarvik {

// The pieces a file is made of, for saying which one it ends in front of.
enum class Piece {
  kHeader,
  kTableBlock,
  kTableLabel,
  kCondBlock,
  kCondText,
  kRowBlock,
  kRowLabel,
  kRowTexts,
  kValue,
  kValueText,
};

// How far the walk has come: the numbers of the table, the row and the value being read,
// each 0 before the first.
struct GrammarPlace {
  std::int32_t table = 0;
  std::int32_t row = 0;
  std::int32_t value = 0;
};

// What the walk meets that the format does not allow, each raised as its reader words it,
// with the place the walk has come to. Every one of them throws.
class GrammarFaults {
 public:
  // n bytes of piece are needed at offset, and only left are there.
  [[noreturn]] virtual void CutShort(const GrammarPlace& place, std::size_t offset, Piece piece, std::size_t n,
                                     std::size_t left) = 0;
  // A "Cond" block counts more texts than a table may have (limit); offset is that of the
  // count.
  [[noreturn]] virtual void TooManyConds(const GrammarPlace& place, std::size_t offset, std::uint16_t count,
                                         std::size_t limit) = 0;
  // A value text's length is negative or at the reader's limit or above; offset is that of
  // the length.
  [[noreturn]] virtual void BadTextLength(const GrammarPlace& place, std::size_t offset, std::int32_t length) = 0;

 protected:
  ~GrammarFaults() = default;
};

// What a reader takes as values.
struct ValueRules {
  bool opaque;             // tag 4 is a value (otherwise a tag the reader does not know)
  bool textToFirstZero;    // a text ends at its first zero byte (otherwise it keeps them all)
  std::size_t textLimit;   // a text length at this or above is a fault
  bool kindWhenCut;        // a value cut short by the end keeps its kind (otherwise it stays as it was)
  bool textsInPlace = false;  // a text points at the bytes walked, which last as long as the value
};

struct HeaderPiece {
  const std::uint8_t* bytes;      // all of the header, good until the next piece is taken
  std::int32_t tableCount;
  std::size_t tableCountOffset;
};

class GrammarWalk {
 public:
  // Over bytes already in memory.
  GrammarWalk(std::span<const std::uint8_t> bytes, GrammarFaults& faults);
  // Over a file, read a large piece at a time. textLimit of the values read must be at most
  // kMaxPiece.
  GrammarWalk(FileSystem& fs, ReadingFile& file, GrammarFaults& faults);
  ~GrammarWalk();
  GrammarWalk(const GrammarWalk&) = delete;
  GrammarWalk& operator=(const GrammarWalk&) = delete;

  // The largest value text a walk over a file can take: what the scratch buffer holds.
  static constexpr std::size_t kMaxPiece = kDSBufferSize;
  // What one read of a walk over a file takes: the largest piece with a large read to spare.
  static constexpr std::size_t kBufferSize = 2 * kMaxPiece;

  GrammarPlace place;

  HeaderPiece Header();

  // The pieces below write each field they read to where its pointer says as soon as it
  // is read, so that a file cut short leaves what came before it; a null pointer passes the
  // field over.

  // A table block and its label. Returns the offset of its row count.
  std::size_t Table(std::int32_t* rowCount, std::int32_t* id, std::uint8_t* vaic, std::string* label);

  // In front of a row: four bytes other than a row's tag open a "Cond" block, whatever
  // they say, and the row's own tag after that block is not checked. Its count goes to
  // *count, its texts to (*texts)[1..count].
  void CondBlock(std::uint8_t* count, CheckedArray<std::string>* texts);

  // A row block; its label and four texts go to *texts in file order, good until the next
  // piece is taken.
  void Row(std::int32_t* valueCount, std::int32_t* id, std::uint8_t* vaiu,
           std::array<std::string_view, kRowTexts>* texts);

  // One value; a text longer than a value holds goes to arena. False at a tag byte the
  // rules do not take, with the value left as it was and the tag not taken. The rules are
  // a constant, so that each reader's loop is compiled for its own.
  template <ValueRules rules>
  bool Value(TDSValue& value, ModelArena& arena);

  // The next count values taken whole as their bytes, when those bytes are exactly what the
  // writer writes for the values the rules read from them: every tag one the rules take, no
  // payload on an opaque value, a text without a zero byte inside when the rules end it at
  // one, and a zero byte after it; and all of them within one buffer of a file. False
  // otherwise, with nothing taken: the values are then read one at a time, which raises
  // what is wrong with them where it is.
  template <ValueRules rules>
  bool ValuesAsWritten(std::uint32_t count, std::span<const std::uint8_t>* bytes);

  // The tag byte of the next value.
  std::uint8_t PeekValueTag();

  // The offset in the file of the next byte.
  std::size_t Pos() const { return base_ + pos_; }

  // How many bytes are left after the last one taken; reads them to count.
  std::int64_t CountRest();

 private:
  const std::uint8_t* Peek(std::size_t n, Piece piece) {
    if (end_ - pos_ < n) [[unlikely]] RefillOrThrow(n, piece);
    return data_ + pos_;
  }
  const std::uint8_t* Take(std::size_t n, Piece piece) {
    const std::uint8_t* p = Peek(n, piece);
    pos_ += n;
    return p;
  }
  // Whether n bytes from the next one are in the buffer, reading on without taking any.
  bool Reach(std::size_t n) {
    if (end_ - pos_ >= n) [[likely]] return true;
    return n <= kBufferSize && Refill(n);
  }
  // A label or row text of length len: its bytes and a zero byte, only when len is above 0.
  void TakeText(std::size_t len, std::string* out, Piece piece);
  // A row block as it lies in the buffer, taken only when all of it is there.
  bool RowInBuffer(std::int32_t* valueCount, std::int32_t* id, std::uint8_t* vaiu,
                   std::array<std::string_view, kRowTexts>* texts);

  [[gnu::noinline]] [[gnu::cold]] void RefillOrThrow(std::size_t n, Piece piece);
  bool Refill(std::size_t n);
  void TakeReadAhead();

  GrammarFaults& faults_;
  FileSystem* fs_ = nullptr;
  ReadingFile* file_ = nullptr;
  // A walk over a file reads into one buffer while it walks the other: each has room for
  // what is left of the other in front of a read's worth. Not zeroed: pages a small file
  // never reaches stay untouched.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::unique_ptr<std::uint8_t[]> ahead_;  // made when the file is larger than one read
  std::size_t aheadGot_ = 0;               // what the read ahead took
  bool lastReadFull_ = false;              // the last read took all it asked for: more may follow
  const std::uint8_t* data_ = nullptr;
  std::size_t end_ = 0;   // bytes in data_
  std::size_t pos_ = 0;   // the next byte to take, in data_
  std::size_t base_ = 0;  // the file offset of data_[0]
  bool atEnd_ = false;
  SideThread reader_;     // reads ahead; last, so that it has ended before the buffers go
  // a row's texts when its block reaches past the buffer
  std::array<std::string, kRowTexts> rowTexts_;
};

// The pieces every file has many of, here so that the readers' loops keep them inline.

inline void GrammarWalk::TakeText(std::size_t len, std::string* out, Piece piece) {
  if (out) out->clear();
  if (len == 0) return;
  const std::uint8_t* p = Take(len + format::kTextEndSize, piece);
  if (out) out->assign(reinterpret_cast<const char*>(p), len);
}

namespace grammar_detail {
template <typename Field, typename Number>
void Put(Field* field, Number number) {
  if (field) *field = static_cast<Field>(number);
}
}  // namespace grammar_detail

inline std::size_t GrammarWalk::Table(std::int32_t* rowCount, std::int32_t* id, std::uint8_t* vaic,
                                      std::string* label) {
  using namespace format;
  const std::size_t at = Pos();
  const std::uint8_t* block = Take(kTableBlockSize, Piece::kTableBlock);
  grammar_detail::Put(rowCount, DecodeFixed16(block + kTableRowCount));
  grammar_detail::Put(id, DecodeFixed16(block + kTableId));
  grammar_detail::Put(vaic, block[kTableVAiC]);
  TakeText(block[kTableLabelLength], label, Piece::kTableLabel);
  return at + kTableRowCount;
}

inline void GrammarWalk::CondBlock(std::uint8_t* count, CheckedArray<std::string>* texts) {
  using namespace format;
  if (std::memcmp(Peek(kTagSize, Piece::kRowBlock), kRowTag, kTagSize) == 0) return;
  Take(kTagSize, Piece::kCondBlock);  // there already
  const std::size_t countAt = Pos();
  const std::uint16_t n = DecodeFixed16(Take(kCondHeaderSize - kTagSize, Piece::kCondBlock));
  if (n > kMaxConds) faults_.TooManyConds(place, countAt, n, kMaxConds);
  grammar_detail::Put(count, static_cast<std::uint8_t>(n));
  if (texts) texts->SetLength(n + 1);
  for (int c = 1; c <= n; ++c) {
    const std::uint16_t len = DecodeFixed16(Take(kCondTextLengthSize, Piece::kCondText));
    // a condition text keeps its zero byte even when it is empty
    const std::uint8_t* p = Take(std::size_t{len} + kTextEndSize, Piece::kCondText);
    if (texts) (*texts)[c].assign(reinterpret_cast<const char*>(p), len);
  }
}

// A row block's texts are at most 255 bytes each, so a whole block is never larger than this.
inline constexpr std::size_t kLargestRowBlock = format::kBareRowSize + kRowTexts * (0xFF + format::kTextEndSize);

inline bool GrammarWalk::RowInBuffer(std::int32_t* valueCount, std::int32_t* id, std::uint8_t* vaiu,
                                     std::array<std::string_view, kRowTexts>* texts) {
  using namespace format;
  if (!Reach(kLargestRowBlock)) return false;
  const std::uint8_t* const start = data_ + pos_;
  const std::uint8_t* p = start;
  auto text = [&](RowText which, std::size_t len) {
    if (texts) (*texts)[which] = {reinterpret_cast<const char*>(p), len};
    if (len > 0) p += len + kTextEndSize;
  };
  grammar_detail::Put(valueCount, DecodeFixed16(p + kRowValueCount));
  grammar_detail::Put(id, DecodeFixed16(p + kRowId));
  const std::size_t labelLength = p[kRowLabelLength];
  p += kRowBlockSize;
  text(kRowLabel, labelLength);
  grammar_detail::Put(vaiu, p[kRowVAiU]);
  const std::size_t vasmLength = p[kRowVASMLength];
  p += kRowVAiUBlockSize;
  text(kRowVASM, vasmLength);
  for (RowText which : {kRowVAST, kRowVAIC, kRowVASC}) {
    const std::size_t length = p[kRowTextLength];
    p += kRowTextBlockSize;
    text(which, length);
  }
  pos_ += static_cast<std::size_t>(p - start);
  return true;
}

inline void GrammarWalk::Row(std::int32_t* valueCount, std::int32_t* id, std::uint8_t* vaiu,
                             std::array<std::string_view, kRowTexts>* texts) {
  using namespace format;
  if (RowInBuffer(valueCount, id, vaiu, texts)) [[likely]] return;
  // Near the end of the buffer or of the file: piece by piece, so that a cut block says
  // where it ends. Each text is copied, as taking the next piece may move the buffer.
  auto text = [this, texts](RowText which) { return texts ? &rowTexts_[which] : nullptr; };
  const std::uint8_t* head = Take(kRowBlockSize, Piece::kRowBlock);
  grammar_detail::Put(valueCount, DecodeFixed16(head + kRowValueCount));
  grammar_detail::Put(id, DecodeFixed16(head + kRowId));
  TakeText(head[kRowLabelLength], text(kRowLabel), Piece::kRowLabel);
  const std::uint8_t* vaiuBlock = Take(kRowVAiUBlockSize, Piece::kRowTexts);
  grammar_detail::Put(vaiu, vaiuBlock[kRowVAiU]);
  TakeText(vaiuBlock[kRowVASMLength], text(kRowVASM), Piece::kRowTexts);
  for (RowText which : {kRowVAST, kRowVAIC, kRowVASC}) {
    TakeText(Take(kRowTextBlockSize, Piece::kRowTexts)[kRowTextLength], text(which), Piece::kRowTexts);
  }
  if (texts) {
    for (int i = 0; i < kRowTexts; ++i) (*texts)[i] = rowTexts_[i];
  }
}

template <ValueRules rules>
inline bool GrammarWalk::ValuesAsWritten(std::uint32_t count, std::span<const std::uint8_t>* bytes) {
  using namespace format;
  std::size_t size = 0;  // from the next byte
  for (std::uint32_t v = 0; v < count; ++v) {
    if (!Reach(size + kValueSize)) return false;
    const std::uint8_t* value = data_ + pos_ + size;  // the buffer may have moved
    const std::uint32_t payload = DecodeFixed32(value + kValueTagSize);
    size += kValueSize;
    switch (value[0]) {
      case kTagInteger:
      case kTagFloat:
        break;
      case kTagOpaque:
        if (!rules.opaque || payload != 0) return false;
        break;
      case kTagText: {
        if (payload == 0) break;
        // a negative length reads as 2^31 or above, past every limit
        if (payload >= rules.textLimit) return false;
        if (!Reach(size + payload + kTextEndSize)) return false;
        const std::uint8_t* text = data_ + pos_ + size;
        if (text[payload] != 0) return false;
        if (rules.textToFirstZero && std::memchr(text, 0, payload) != nullptr) return false;
        size += payload + kTextEndSize;
        break;
      }
      default:
        return false;
    }
  }
  *bytes = {data_ + pos_, size};
  pos_ += size;
  return true;
}

inline std::uint8_t GrammarWalk::PeekValueTag() { return *Peek(format::kValueTagSize, Piece::kValue); }

template <ValueRules rules>
[[gnu::always_inline]] inline bool GrammarWalk::Value(TDSValue& value, ModelArena& arena) {
  using namespace format;
  switch (PeekValueTag()) {
    case kTagInteger:
      if constexpr (rules.kindWhenCut) value = TDSValue::OfKind(vkInteger);
      value = TDSValue::Integer(DecodeInt32(Take(kValueSize, Piece::kValue) + kValueTagSize));
      return true;
    case kTagFloat:
      if constexpr (rules.kindWhenCut) value = TDSValue::OfKind(vkFloat);
      value = TDSValue::Float(DecodeFloat32(Take(kValueSize, Piece::kValue) + kValueTagSize));
      return true;
    case kTagOpaque:
      if constexpr (!rules.opaque) return false;
      value = TDSValue::Opaque();
      Take(kValueSize, Piece::kValue);
      return true;
    case kTagText: {
      if constexpr (rules.kindWhenCut) value = TDSValue::OfKind(vkString);
      const std::size_t lengthAt = Pos() + kValueTagSize;
      const std::int32_t len = DecodeInt32(Take(kValueSize, Piece::kValue) + kValueTagSize);
      if (len < 0 || static_cast<std::size_t>(len) >= rules.textLimit) faults_.BadTextLength(place, lengthAt, len);
      value = TDSValue::OfKind(vkString);
      if (len == 0) return true;
      const std::uint8_t* p = Take(static_cast<std::size_t>(len) + kTextEndSize, Piece::kValueText);
      std::size_t n = static_cast<std::size_t>(len);
      // all of the text's bytes are taken all the same
      if constexpr (rules.textToFirstZero) {
        const void* zero = std::memchr(p, 0, n);
        if (zero) n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p);
      }
      const std::string_view text(reinterpret_cast<const char*>(p), n);
      value = rules.textsInPlace ? TDSValue::TextIn(text) : TDSValue::Text(text, arena);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tarvik

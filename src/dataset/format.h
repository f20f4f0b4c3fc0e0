#pragma once
// The data-set container's layout: every tag, offset and width of the file, by name.
// The reader, the writer and the car reader all take their numbers from here.
//
// A file is a header, then for each table its table block, an optional "Cond" block in
// front of its first row, and its rows; each row is a row block followed by its values.
// Every count, id and length is a 4-byte field; the readers take only the low 16 or 8
// bits named below, and the writer fills all four bytes.

#include <cstddef>
#include <cstdint>

namespace tarvik::format {

constexpr std::size_t kTagSize = 4;
constexpr std::size_t kNumberSize = 4;  // every count, id, length and value payload

// Tags as the writer writes them. Only the row tag is ever compared on reading.
inline constexpr char kTableTag[] = "NDTB";
inline constexpr char kCountTag[] = "VAEn";
inline constexpr char kIdTag[] = "VAId";
inline constexpr char kVAiCTag[] = "VAiC";
inline constexpr char kLabelTag[] = "VALb";
inline constexpr char kCondTag[] = "Cond";
inline constexpr char kRowTag[] = "NDCO";
inline constexpr char kVAiUTag[] = "VAiU";
inline constexpr char kVASMTag[] = "VASM";
inline constexpr char kVASTTag[] = "VAST";
inline constexpr char kVAICTag[] = "VAIC";
inline constexpr char kVASCTag[] = "VASC";

// File header: kept whole; only the table count is read from it. It has the shape of a
// table block without a label, the table count where a table block holds its row count.
constexpr std::size_t kHeaderSize = 33;
constexpr std::size_t kHeaderTableCount = 8;  // one byte, 0..255

// Table block, offsets from its "NDTB" tag; the label follows it.
constexpr std::size_t kTableBlockSize = 33;
constexpr std::size_t kTableRowCount = 8;      // low 16 bits
constexpr std::size_t kTableId = 16;           // low 16 bits
constexpr std::size_t kTableVAiC = 24;         // one byte
constexpr std::size_t kTableLabelLength = 29;  // low 8 bits

// "Cond" block: tag and count, then per text its length, its bytes and a zero byte that
// is there even when the text is empty.
constexpr std::size_t kCondHeaderSize = 8;
constexpr std::size_t kCondCount = 4;  // low 16 bits, at most kMaxConds
constexpr std::size_t kMaxConds = 255;
constexpr std::size_t kCondTextLengthSize = 4;  // low 16 bits

// Row block, offsets from its "NDCO" tag; the label follows it.
constexpr std::size_t kRowBlockSize = 28;
constexpr std::size_t kRowValueCount = 8;    // low 16 bits
constexpr std::size_t kRowId = 16;           // low 16 bits
constexpr std::size_t kRowLabelLength = 24;  // low 8 bits
// Then "VAiU" with its byte and "VASM" with its length; the VASM text follows.
constexpr std::size_t kRowVAiUBlockSize = 13;
constexpr std::size_t kRowVAiU = 4;          // one byte
constexpr std::size_t kRowVASMLength = 9;    // low 8 bits
// Then "VAST", "VAIC" and "VASC", each a tag and a length, each followed by its text.
constexpr std::size_t kRowTextBlockSize = 8;
constexpr std::size_t kRowTextLength = 4;    // low 8 bits
constexpr int kRowTextBlocks = 3;
// A row block without label and texts.
constexpr std::size_t kBareRowSize = kRowBlockSize + kRowVAiUBlockSize + kRowTextBlocks * kRowTextBlockSize;

// A value: one tag byte and a 4-byte payload; a text's payload is its signed length,
// followed, when it is not 0, by the bytes and a zero byte.
enum ValueTag : std::uint8_t { kTagInteger = 1, kTagFloat = 2, kTagOpaque = 4, kTagText = 16 };
constexpr std::size_t kValueTagSize = 1;
constexpr std::size_t kValueSize = kValueTagSize + kNumberSize;

// Labels, row texts and value texts are followed by a zero byte when they are not empty.
constexpr std::size_t kTextEndSize = 1;

}  // namespace tarvik::format

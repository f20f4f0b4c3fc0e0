#include "dataset/grammar.h"

#include <cstring>

namespace tarvik {

GrammarWalk::GrammarWalk(std::span<const std::uint8_t> bytes, GrammarFaults& faults)
    : faults_(faults), data_(bytes.data()), end_(bytes.size()) {}

GrammarWalk::GrammarWalk(FileSystem& fs, ReadingFile& file, GrammarFaults& faults)
    : faults_(faults), fs_(&fs), file_(&file), buffer_(new std::uint8_t[kBufferSize]), data_(buffer_.get()) {}

GrammarWalk::~GrammarWalk() = default;

HeaderPiece GrammarWalk::Header() {
  const std::uint8_t* header = Take(format::kHeaderSize, Piece::kHeader);
  return {header, header[format::kHeaderTableCount], format::kHeaderTableCount};
}

std::int64_t GrammarWalk::CountRest() {
  std::int64_t rest = static_cast<std::int64_t>(end_ - pos_);
  pos_ = end_;
  while (file_ && !atEnd_) {
    const std::size_t got = fs_->ReadSome(*file_, buffer_.get(), kBufferSize);
    if (got == 0) atEnd_ = true;
    rest += static_cast<std::int64_t>(got);
  }
  return rest;
}

void GrammarWalk::RefillOrThrow(std::size_t n, Piece piece) {
  if (Refill(n)) return;
  faults_.CutShort(place, Pos(), piece, n, end_ - pos_);
}

// Moves the bytes not yet taken to the front and reads on until n are there or the file
// ends. Returns whether n bytes are there. No piece is larger than the buffer: a value
// text's length is checked against its limit before it is taken.
bool GrammarWalk::Refill(std::size_t n) {
  if (!file_) return false;
  const std::size_t left = end_ - pos_;
  std::memmove(buffer_.get(), data_ + pos_, left);
  base_ += pos_;
  pos_ = 0;
  end_ = left;
  while (end_ < n && !atEnd_) {
    const std::size_t got = fs_->ReadSome(*file_, buffer_.get() + end_, kBufferSize - end_);
    if (got == 0) atEnd_ = true;
    end_ += got;
  }
  return end_ >= n;
}

}  // namespace tarvik

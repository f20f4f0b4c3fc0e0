#include "dataset/grammar.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

GrammarWalk::GrammarWalk(std::span<const std::uint8_t> bytes, GrammarFaults& faults)
    : faults_(faults), data_(bytes.data()), end_(bytes.size()) {}

GrammarWalk::GrammarWalk(FileSystem& fs, ReadingFile& file, GrammarFaults& faults)
    : faults_(faults), fs_(&fs), file_(&file), buffer_(new std::uint8_t[2 * kBufferSize]), data_(buffer_.get()) {}

GrammarWalk::~GrammarWalk() = default;

HeaderPiece GrammarWalk::Header() {
  const std::uint8_t* header = Take(format::kHeaderSize, Piece::kHeader);
  return {header, header[format::kHeaderTableCount], format::kHeaderTableCount};
}

std::int64_t GrammarWalk::CountRest() {
  std::int64_t rest = static_cast<std::int64_t>(end_ - pos_);
  pos_ = end_;
  if (reader_.Busy()) {
    reader_.Wait();
    if (aheadGot_ == 0) atEnd_ = true;
    rest += static_cast<std::int64_t>(aheadGot_);
  }
  while (file_ && !atEnd_) {
    const std::size_t got = fs_->ReadSome(*file_, buffer_.get(), 2 * kBufferSize);
    if (got == 0) atEnd_ = true;
    rest += static_cast<std::int64_t>(got);
  }
  return rest;
}

void GrammarWalk::RefillOrThrow(std::size_t n, Piece piece) {
  if (Refill(n)) return;
  faults_.CutShort(place, Pos(), piece, n, end_ - pos_);
}

// Takes what was read ahead, behind the bytes not yet taken, and reads on until n are
// there or the file ends. Returns whether n bytes are there. No piece is larger than one
// read: a value text's length is checked against its limit before it is taken. A failed
// read ahead is raised here, where its bytes are first needed.
bool GrammarWalk::Refill(std::size_t n) {
  if (!file_) return false;
  TakeReadAhead();
  if (end_ - pos_ < n) {
    const std::size_t left = end_ - pos_;
    std::memmove(buffer_.get(), data_ + pos_, left);
    base_ += pos_;
    data_ = buffer_.get();
    pos_ = 0;
    end_ = left;
    while (end_ < n && !atEnd_) {
      const std::size_t want = std::min(kBufferSize, 2 * kBufferSize - end_);
      const std::size_t got = fs_->ReadSome(*file_, buffer_.get() + end_, want);
      if (got == 0) atEnd_ = true;
      lastReadFull_ = got == want;
      end_ += got;
    }
  }
  // While this buffer is walked, the next read's worth comes into the other one; only a
  // file larger than a read starts the thread.
  if (!atEnd_ && lastReadFull_) {
    if (!ahead_) ahead_.reset(new std::uint8_t[2 * kBufferSize]);
    std::uint8_t* into = ahead_.get() + kBufferSize;
    reader_.Start([this, into] { aheadGot_ = fs_->ReadSome(*file_, into, kBufferSize); });
  }
  return end_ - pos_ >= n;
}

// The bytes not yet taken go in front of those read ahead, in the other buffer, which the
// walk then goes on in. Fewer than one read's worth are ever left when more are needed.
void GrammarWalk::TakeReadAhead() {
  if (!reader_.Busy()) return;
  reader_.Wait();
  const std::size_t left = end_ - pos_;
  std::uint8_t* read = ahead_.get() + kBufferSize;
  std::memcpy(read - left, data_ + pos_, left);
  base_ += pos_;
  data_ = read - left;
  pos_ = 0;
  end_ = left + aheadGot_;
  if (aheadGot_ == 0) atEnd_ = true;
  lastReadFull_ = aheadGot_ == kBufferSize;
  std::swap(buffer_, ahead_);
}

}  // namespace tarvik

#include <algorithm>
#include <string_view>

#include "platform/path_text.h"
#include "platform/safe_replace.h"
#include "util/errors.h"
#include "util/utf8.h"

namespace tarvik {

namespace {
// Large enough that a 64 MB file is a few dozen calls, small enough that a failure
// part-way through a big file is a real possibility tests can reach.
constexpr std::size_t kWriteChunk = 4u << 20;

// After a failed step: the new file goes, and the first error is the one reported.
void DiscardTemp(FileSystem& fs, TempFile& temp) {
  if (temp.open) {
    try {
      fs.Close(temp);
    } catch (...) {
    }
  }
  fs.Remove(temp.path);
}
}  // namespace

PendingReplace::PendingReplace(FileSystem& fs, std::string path, const ByteProducer& produce, Flush flush)
    : fs_(fs), path_(std::move(path)) {
  // Root may write anywhere; the game's own platform refuses a read-only file, and so do we,
  // naming the cause: the file's read-only attribute, which the player can clear.
  if (fs_.IsWriteProtected(path_)) throw InOutError(kFileAccessDenied, path_, kReadOnlyHint);

  temp_ = fs_.CreateTempBeside(path_);
  try {
    produce([&](const std::uint8_t* data, std::size_t size) { fs_.Write(temp_, data, size); });
    if (flush == kStartFlush) {
      fs_.StartFlush(temp_);
    } else {
      fs_.Flush(temp_);
      fs_.Close(temp_);
    }
  } catch (...) {
    DiscardTemp(fs_, temp_);
    throw;
  }
  pending_ = true;
}

PendingReplace::~PendingReplace() {
  if (!pending_) return;
  if (temp_.open) {
    try {
      fs_.Close(temp_);
    } catch (...) {
    }
  }
  fs_.Remove(temp_.path);
}

void PendingReplace::Finish() {
  if (!pending_ || !temp_.open) return;
  try {
    fs_.Flush(temp_);
    fs_.Close(temp_);
  } catch (...) {
    pending_ = false;
    DiscardTemp(fs_, temp_);
    throw;
  }
}

void PendingReplace::Commit() {
  if (!pending_) return;  // committed already
  Finish();
  pending_ = false;
  try {
    fs_.Rename(temp_.path, path_);
  } catch (...) {
    fs_.Remove(temp_.path);
    throw;
  }
}

void ReplaceFileWith(FileSystem& fs, const std::string& path, const ByteProducer& produce) {
  PendingReplace(fs, path, produce).Commit();
}

void ReplaceFileContents(FileSystem& fs, const std::string& path, std::span<const std::uint8_t> bytes) {
  ReplaceFileWith(fs, path, [&](const ByteWriter& write) {
    for (std::size_t done = 0; done < bytes.size();) {
      std::size_t n = std::min(kWriteChunk, bytes.size() - done);
      write(bytes.data() + done, n);
      done += n;
    }
  });
}

bool CopyThroughNewFile(FileSystem& fs, const std::string& from, const std::string& to) {
  if (fs.FileExists(to) || fs.DirectoryExists(to)) return false;
  try {
    return WriteNewFile(fs, fs.ReadWholeFile(from), to);
  } catch (const InOutError&) {
    return false;
  }
}

bool WriteNewFile(FileSystem& fs, std::span<const std::uint8_t> bytes, const std::string& to) {
  if (fs.FileExists(to) || fs.DirectoryExists(to)) return false;
  try {
    TempFile temp = fs.CreateTempBeside(to);
    try {
      fs.Write(temp, bytes.data(), bytes.size());
      fs.Flush(temp);
      fs.Close(temp);
      // A second name refuses an existing target, so a copy made meanwhile is never
      // replaced; the new file's own name then goes.
      if (fs.LinkNoReplace(temp.path, to)) {
        fs.Remove(temp.path);
        return true;
      }
      // No hard links on this file system: the new file itself takes the name.
      fs.RenameNoReplace(temp.path, to);
      return true;
    } catch (...) {
      DiscardTemp(fs, temp);
      throw;
    }
  } catch (const InOutError&) {
    return false;
  }
}

InOutError FolderRefusedError(int code, const std::string& path, const std::string& folder, FolderRefusal why) {
  const std::string named = folder.empty() ? std::string("the current folder") : "the folder \"" + ShownPath(folder) + "\"";
  switch (why) {
    case FolderRefusal::kNoRight:
      return InOutError(code, path, named + " does not let this user create files in it", folder);
    case FolderRefusal::kReadOnlyDisk:
      return InOutError(code, path, named + " is on a read-only disk", folder);
    case FolderRefusal::kMissing:
      break;
  }
  return InOutError(kFileNotFound, path, named + " is not there", folder);
}

bool IsWorkFolderName(const std::string& name) {
  const std::string_view prefix = kWorkFolderPrefix;
  if (name.size() != prefix.size() + 6 || !std::string_view(name).starts_with(prefix)) return false;
  for (char c : std::string_view(name).substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

bool EntryExists(FileSystem& fs, const std::string& path) {
  return fs.FileExists(path) || fs.DirectoryExists(path);
}

std::vector<std::uint8_t> ReadWholeFileInPieces(FileSystem& fs, const std::string& path, Readable readable) {
  ReadingFile file = fs.OpenForReading(path, readable);
  ReadingFileCloser closer(fs, file);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(file.size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == data.size()) data.resize(data.size() * 2 + 4096);  // the file grew meanwhile
    std::size_t n = fs.ReadSome(file, data.data() + got, data.size() - got);
    if (n == 0) break;
    got += n;
  }
  data.resize(got);
  return data;
}

}  // namespace tarvik

// A folder of cars on disk, walked through the file layer as if it were an archive.

#include <vector>

#include "install/entry_source.h"

namespace tarvik {

namespace {

class FolderSource : public EntrySource {
 public:
  FolderSource(FileSystem& fs, const std::string& path) : fs_(fs), root_(path) { pending_.push_back(""); }
  ~FolderSource() override { fs_.CloseReading(file_); }

  bool Next(SourceEntry* entry) override {
    fs_.CloseReading(file_);
    while (queued_.empty()) {
      if (pending_.empty()) return false;
      const std::string relative = pending_.back();
      pending_.pop_back();
      const std::string folder = Full(relative);
      for (const DirEntry& e : fs_.ListDirectory(folder)) {
        if (e.name == "." || e.name == "..") continue;
        const std::string child = relative.empty() ? e.name : relative + "/" + e.name;
        // A link is never followed: it could lead anywhere on the system, as an archive's
        // link could, and is refused as an archive's is.
        queued_.push_back({child, e.isDirectory && !e.isLink, e.isLink});
        if (e.isDirectory && !e.isLink) pending_.push_back(child);
      }
    }
    const Queued next = queued_.front();
    queued_.erase(queued_.begin());
    entry->name = next.name;
    entry->refusal.clear();
    entry->kind = next.folder ? SourceEntry::Kind::kFolder : SourceEntry::Kind::kFile;
    if (next.link) {
      entry->kind = SourceEntry::Kind::kRefused;
      entry->refusal = "is a symbolic link";
      return true;
    }
    if (!next.folder) file_ = fs_.OpenForReading(Full(next.name));
    return true;
  }

  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    const std::size_t n = fs_.ReadSome(file_, data, size);
    bytesRead_ += n;
    return n;
  }

  std::uint64_t BytesRead() const override { return bytesRead_; }
  std::uint64_t Size() const override { return 0; }
  bool NamesAreUtf8() const override { return false; }

 private:
  std::string Full(const std::string& relative) const {
    if (relative.empty()) return root_;
    std::string full = root_;
    if (full.back() != '\\' && full.back() != '/') full += '\\';
    for (char c : relative) full += c == '/' ? '\\' : c;
    return full;
  }

  struct Queued {
    std::string name;
    bool folder;
    bool link;
  };
  FileSystem& fs_;
  std::string root_;
  std::vector<std::string> pending_;  // folders still to list
  std::vector<Queued> queued_;        // entries listed, not yet handed out
  ReadingFile file_;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace

std::unique_ptr<EntrySource> OpenFolder(FileSystem& fs, const std::string& path) {
  return std::make_unique<FolderSource>(fs, path);
}

}  // namespace tarvik

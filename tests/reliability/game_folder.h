#pragma once
// A game folder in a fresh temporary directory, and snapshots of every file in it, so a
// test can say "the folder holds exactly these files with exactly these bytes" (nothing
// lost, nothing changed, no temporary file left) and put it back between trials.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "registration/save_lock.h"

namespace tarvik::testing {

namespace stdfs = std::filesystem;
using FileBytes = std::vector<std::uint8_t>;
// Every file under a folder by its path relative to it ("FrontEnd2/FrontEnd.ds"), the save
// lock's empty file aside: only the lock on it counts, and it stays once made.
using FolderSnapshot = std::map<std::string, FileBytes>;

inline FileBytes ReadFileBytes(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const stdfs::path& p, const FileBytes& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline FileBytes TextBytes(const std::string& s) { return FileBytes(s.begin(), s.end()); }

inline FolderSnapshot Snapshot(const stdfs::path& root) {
  FolderSnapshot files;
  for (const auto& e : stdfs::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().filename() != kSaveLockFile) {
      files[stdfs::relative(e.path(), root).generic_string()] = ReadFileBytes(e.path());
    }
  }
  return files;
}

// Makes the folder hold exactly the snapshot's files again (folders are left as they are).
inline void Restore(const stdfs::path& root, const FolderSnapshot& files) {
  std::vector<stdfs::path> extra;
  for (const auto& e : stdfs::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().filename() != kSaveLockFile &&
        !files.count(stdfs::relative(e.path(), root).generic_string())) {
      extra.push_back(e.path());
    }
  }
  for (const stdfs::path& p : extra) stdfs::remove(p);
  for (const auto& [rel, bytes] : files) {
    if (ReadFileBytes(root / rel) != bytes) WriteFileBytes(root / rel, bytes);
  }
}

// The names that differ between two snapshots, for a readable failure.
inline std::string SnapshotDifference(const FolderSnapshot& got, const FolderSnapshot& want) {
  std::string diff;
  for (const auto& [name, bytes] : got) {
    auto it = want.find(name);
    if (it == want.end()) {
      diff += " extra file " + name + ";";
    } else if (it->second != bytes) {
      diff += " " + name + " differs;";
    }
  }
  for (const auto& [name, bytes] : want) {
    if (!got.count(name)) diff += " missing file " + name + ";";
  }
  return diff;
}

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix) {
    std::string pattern = (stdfs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    stdfs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const stdfs::path& path() const { return path_; }

 private:
  stdfs::path path_;
};

}  // namespace tarvik::testing

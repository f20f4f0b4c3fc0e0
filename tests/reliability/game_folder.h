#pragma once
// Snapshots of every file in a game folder, so a test can say "the folder holds exactly
// these files with exactly these bytes" (nothing lost, nothing changed, no temporary file
// left) and put it back between trials.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "registration/save_lock.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tarvik::testing {

// Every file under a folder by its path relative to it ("FrontEnd2/FrontEnd.ds"), the save
// lock's empty file aside: only the lock on it counts, and it stays once made.
using FolderSnapshot = std::map<std::string, FileBytes>;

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
    if (!stdfs::exists(root / rel) || ReadFileBytes(root / rel) != bytes) WriteFileBytes(root / rel, bytes);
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

}  // namespace tarvik::testing

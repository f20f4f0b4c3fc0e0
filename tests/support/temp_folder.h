#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything
// in it when the object goes, write-protected files and folders included. The same on Linux
// and Windows.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"

namespace tarvik::testing {

class TempFolder {
 public:
  // The folder's name starts with prefix; throws std::runtime_error when none can be made.
  explicit TempFolder(std::string_view prefix = "tarvik-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const stdfs::path& path() const { return path_; }
  // The folder, and a path under it ("Autos/Alpha"), as the file layer takes them.
  std::string Path() const { return path_.string(); }
  std::string operator/(const std::string& relative) const { return Path() + "/" + relative; }

  void MakeDir(const std::string& relative) const;
  // The file under the folder, its folders made as needed.
  void WriteFile(const std::string& relative, const FileBytes& bytes) const;
  void WriteFile(const std::string& relative, std::string_view text) const;
  std::string ReadFile(const std::string& relative) const;
  // The names in a folder under it, in the order the system lists them.
  std::vector<std::string> List(const std::string& relative = ".") const;

 private:
  stdfs::path path_;
};

}  // namespace tarvik::testing

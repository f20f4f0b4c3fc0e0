/*
 * Makes a randomly named folder, resolves the helpers' relative paths against it and deletes the
 * tree on destruction; the text overload of WriteFile goes through the bytes one, which makes the
 * parent folders first.
 */
#include "support/temp_folder.h"

#include <chrono>
#include <random>
#include <stdexcept>

namespace tarvik::testing {

TempFolder::TempFolder(std::string_view prefix) {
  const stdfs::path base = stdfs::temp_directory_path();
  std::random_device device;
  std::mt19937_64 random(device() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  static const char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    name += '-';
    // Eight characters out of 36 give names such as "tarvik-test-0k3z9a1b"; the modulus leaves out
    // the array's closing null.
    for (int i = 0; i < 8; ++i) name += kLetters[random() % 36];
    std::error_code ec;
    // create_directory returns false without an error when the folder already exists, so a taken
    // name leads to another attempt, while a real error throws below.
    if (stdfs::create_directory(base / name, ec)) {
      path_ = base / name;
      return;
    }
    if (ec) throw std::runtime_error("cannot make a folder in " + base.string() + ": " + ec.message());
  }
  throw std::runtime_error("no free folder name in " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Write-protected files and folders a test made must not stop the clean-up.
  for (auto it = stdfs::recursive_directory_iterator(path_, ec); !ec && it != stdfs::recursive_directory_iterator();
       it.increment(ec)) {
    // The rights are added before the iterator advances, because it opens a subfolder only when
    // stepping into it.
    stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ec);
  }
  stdfs::remove_all(path_, ec);
}

void TempFolder::MakeDir(const std::string& relative) const { stdfs::create_directories(path_ / relative); }

void TempFolder::WriteFile(const std::string& relative, const FileBytes& bytes) const {
  const stdfs::path p = path_ / relative;
  stdfs::create_directories(p.parent_path());
  WriteFileBytes(p, bytes);
}

void TempFolder::WriteFile(const std::string& relative, std::string_view text) const {
  WriteFile(relative, TextBytes(text));
}

std::string TempFolder::ReadFile(const std::string& relative) const { return ReadFileText(path_ / relative); }

std::vector<std::string> TempFolder::List(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(path_ / relative)) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace tarvik::testing

#pragma once
// For tests: archives made with libarchive's own writer, game folders, and a snapshot of a
// folder tree to hold against another.

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_locale.h"

namespace tarvik::testing {

struct ArchiveEntry {
  enum class Type { kFile, kFolder, kSymlink, kHardlink, kDevice };
  std::string name;
  std::string data;          // a file's bytes
  std::uint64_t zeros = 0;   // or this many zero bytes instead, written a piece at a time
  Type type = Type::kFile;
  std::string target;        // what a link points to
};

inline ArchiveEntry File(std::string name, std::string data) {
  ArchiveEntry e;
  e.name = std::move(name);
  e.data = std::move(data);
  return e;
}
inline ArchiveEntry Zeros(std::string name, std::uint64_t count) {
  ArchiveEntry e;
  e.name = std::move(name);
  e.zeros = count;
  return e;
}
inline ArchiveEntry Other(ArchiveEntry::Type type, std::string name, std::string target = {}) {
  ArchiveEntry e;
  e.name = std::move(name);
  e.type = type;
  e.target = std::move(target);
  return e;
}

// format: "zip", "7z", "tar", "tar.gz", "tar.xz", "tar.bz2". options go to the writer as
// they are ("zip:encryption=zipcrypt"); a passphrase is then set. Names are UTF-8, and each
// format stores them as its writer does (7z in UTF-16, a tar's in a pax header).
inline void WriteArchive(const std::string& path, const std::string& format, const std::vector<ArchiveEntry>& entries,
                         const char* options = nullptr) {
  const Utf8TextScope inUtf8;
  archive* a = archive_write_new();
  if (format == "zip") {
    archive_write_set_format_zip(a);
  } else if (format == "7z") {
    archive_write_set_format_7zip(a);
  } else {
    archive_write_set_format_pax_restricted(a);
    if (format == "tar.gz") archive_write_add_filter_gzip(a);
    if (format == "tar.xz") archive_write_add_filter_xz(a);
    if (format == "tar.bz2") archive_write_add_filter_bzip2(a);
  }
  if (options != nullptr) {
    archive_write_set_options(a, options);
    archive_write_set_passphrase(a, "secret");
  }
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
    throw std::runtime_error("cannot write " + path + ": " + archive_error_string(a));
  }
  for (const ArchiveEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, e.name.c_str());
    archive_entry_set_mtime(entry, 1700000000, 0);
    switch (e.type) {
      case ArchiveEntry::Type::kFile:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.zeros > 0 ? e.zeros : e.data.size()));
        break;
      case ArchiveEntry::Type::kFolder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case ArchiveEntry::Type::kSymlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_set_symlink(entry, e.target.c_str());
        break;
      case ArchiveEntry::Type::kHardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_hardlink(entry, e.target.c_str());
        break;
      case ArchiveEntry::Type::kDevice:
        archive_entry_set_filetype(entry, AE_IFCHR);
        archive_entry_set_perm(entry, 0666);
        archive_entry_set_rdev(entry, 0x0103);
        break;
    }
    if (archive_write_header(a, entry) != ARCHIVE_OK) {
      throw std::runtime_error("cannot write the entry " + e.name + ": " + archive_error_string(a));
    }
    if (e.type == ArchiveEntry::Type::kFile) {
      if (e.zeros > 0) {
        const std::vector<char> block(1 << 20, 0);
        for (std::uint64_t left = e.zeros; left > 0;) {
          const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
          archive_write_data(a, block.data(), n);
          left -= n;
        }
      } else if (!e.data.empty()) {
        archive_write_data(a, e.data.data(), e.data.size());
      }
    }
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// The CRC-32 that zip and RAR headers carry.
inline std::uint32_t ArchiveCrc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// v as n little-endian bytes.
inline std::string LittleEndian(std::uint64_t v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// A zip of stored files, byte by byte, as 7-Zip and Windows write them: names are the
// bytes given, flagged as UTF-8 (bit 11) or not, when they are then in the DOS code page
// (CP437) as older zip tools wrote them. A name ending in "/" is a folder.
// declared gives a file a size in the headers other than its bytes' (a lying archive).
inline std::string ZipArchive(const std::vector<std::pair<std::string, std::string>>& files, bool utf8Flag,
                              const std::map<std::string, std::uint32_t>& declared = {}) {
  auto crc32 = ArchiveCrc32;
  auto le = LittleEndian;
  const std::uint64_t flags = utf8Flag ? 0x0800 : 0;
  std::string zip;
  std::string central;
  for (const auto& [name, data] : files) {
    const bool folder = !name.empty() && name.back() == '/';
    const auto size = declared.count(name) != 0 ? declared.at(name) : data.size();
    const std::string common = le(flags, 2) + le(0, 2) + le(0x6000, 2) + le(0x5790, 2) + le(crc32(data), 4) +
                               le(size, 4) + le(size, 4) + le(name.size(), 2) + le(0, 2);
    central += le(0x02014b50, 4) + le(0x3F, 2) + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) +
               le(folder ? 0x10 : 0x20, 4) + le(zip.size(), 4) + name;
    zip += le(0x04034b50, 4) + le(20, 2) + common + name + data;
  }
  const std::size_t centralAt = zip.size();
  zip += central;
  zip += le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(files.size(), 2) + le(files.size(), 2) + le(central.size(), 4) +
         le(centralAt, 4) + le(0, 2);
  return zip;
}

// A 7z whose list of files is encrypted, as 7-Zip writes one with "Encrypt file names": the
// header points to an encoded header that only AES with the password unpacks.
inline std::string EncryptedHeader7z() {
  auto le = [](std::uint64_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  auto crc32 = [](const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  const std::string sealed(32, '\x11');
  const std::string next = std::string("\x17"                          // an encoded header
                                       "\x06\x00\x01\x09\x20\x00"      // its packed stream: 32 bytes
                                       "\x07\x0B\x01\x00\x01"          // one folder of one coder
                                       "\x24\x06\xF1\x07\x01\x02\x00\x00"  // AES-256 + SHA-256
                                       "\x0C\x30\x00\x00",
                                       24);
  const std::string start = le(sealed.size(), 8) + le(next.size(), 8) + le(crc32(next), 4);
  return std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + le(crc32(start), 4) + start + sealed + next;
}

// A RAR (version 4) archive of stored files, byte by byte: no library writes RAR. Names use
// "\\" between folders, as WinRAR writes them.
inline std::string RarArchive(const std::vector<std::pair<std::string, std::string>>& files) {
  auto crc32 = ArchiveCrc32;
  auto le = LittleEndian;
  // Each block: its CRC (low 16 bits of the CRC-32 of the rest of the header), then the rest.
  auto block = [&](const std::string& rest) { return le(crc32(rest) & 0xFFFF, 2) + rest; };
  std::string rar = std::string("Rar!\x1A\x07\x00", 7);
  rar += block(std::string("\x73", 1) + le(0, 2) + le(13, 2) + le(0, 2) + le(0, 4));
  for (const auto& [name, data] : files) {
    std::string head = std::string("\x74", 1) + le(0x8000, 2) + le(32 + name.size(), 2) + le(data.size(), 4) +
                       le(data.size(), 4) + le(2, 1) + le(crc32(data), 4) + le(0x5A000000, 4) + le(20, 1) +
                       le(0x30, 1) + le(name.size(), 2) + le(0x20, 4) + name;
    rar += block(head) + data;
  }
  rar += block(std::string("\x7B", 1) + le(0x4000, 2) + le(7, 2));
  return rar;
}

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A path from UTF-8 text, whatever the code page of narrow paths on this system.
inline std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline void WriteFileText(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file and folder under root, by path relative to it ("/" between names), with a
// file's bytes; a folder is "<folder>".
inline std::map<std::string, std::string> TreeOf(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(e.path(), root).generic_string();
    tree[relative] = e.is_directory() ? "<folder>" : ReadFileText(e.path().string());
  }
  return tree;
}

}  // namespace tarvik::testing

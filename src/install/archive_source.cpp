// The archives cars come in, read through libarchive as a stream from the file layer: the
// archive is never held whole, and a fault of the file layer is raised as it came.

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "install/entry_source.h"
#include "platform/text_locale.h"
#include "util/errors.h"
#ifdef TARVIK_LIBARCHIVE_SONAME
#include "platform/shared_library.h"
#endif

namespace tarvik {

namespace {

// Every libarchive function we call. The Linux programs load the system's libarchive when
// the first archive is opened, since it brings a dozen libraries (libxml2, ICU, the codecs)
// that an apply or a start-up never needs; the Windows programs link it statically.
#define TARVIK_ARCHIVE_FUNCTIONS(X)                                                          \
  X(archive_read_new) X(archive_read_free) X(archive_read_support_format_zip)              \
  X(archive_read_support_format_7zip) X(archive_read_support_format_rar)                   \
  X(archive_read_support_format_rar5) X(archive_read_support_format_tar)                   \
  X(archive_read_support_filter_gzip) X(archive_read_support_filter_xz)                    \
  X(archive_read_support_filter_lzma) X(archive_read_support_filter_bzip2)                 \
  X(archive_read_set_format_option) X(archive_read_set_callback_data) X(archive_read_set_read_callback)                      \
  X(archive_read_set_seek_callback) X(archive_read_set_skip_callback) X(archive_read_open1) \
  X(archive_read_next_header) X(archive_read_data) X(archive_error_string) X(archive_set_error) \
  X(archive_entry_pathname_w) X(archive_entry_pathname_utf8) X(archive_entry_pathname) X(archive_entry_filetype)       \
  X(archive_entry_hardlink) X(archive_entry_is_encrypted) X(archive_entry_size_is_set) X(archive_entry_size)

struct Libarchive {
#define TARVIK_ARCHIVE_POINTER(name) decltype(&::name) name;
  TARVIK_ARCHIVE_FUNCTIONS(TARVIK_ARCHIVE_POINTER)
#undef TARVIK_ARCHIVE_POINTER
};

#ifdef TARVIK_LIBARCHIVE_SONAME
Libarchive Bind(const SharedLibrary& library) {
  Libarchive api;
#define TARVIK_ARCHIVE_BIND(name) api.name = library.Function<decltype(&::name)>(#name);
  TARVIK_ARCHIVE_FUNCTIONS(TARVIK_ARCHIVE_BIND)
#undef TARVIK_ARCHIVE_BIND
  return api;
}

// Bound once; a load that failed is tried again by the next archive. Throws LibraryLoadError.
const Libarchive& Api() {
  const SharedLibrary& library = SharedLibrary::Load(TARVIK_LIBARCHIVE_SONAME, "to read archives");
  static const Libarchive api = Bind(library);
  return api;
}
#else
const Libarchive& Api() {
#define TARVIK_ARCHIVE_BIND(name) &::name,
  static const Libarchive api{TARVIK_ARCHIVE_FUNCTIONS(TARVIK_ARCHIVE_BIND)};
#undef TARVIK_ARCHIVE_BIND
  return api;
}
#endif

// Wide text (UTF-16 on Windows, UTF-32 elsewhere) as UTF-8; false for an unpaired surrogate.
bool Utf8FromWide(const wchar_t* wide, std::string* out) {
  out->clear();
  for (const wchar_t* w = wide; *w != 0; ++w) {
    auto c = static_cast<std::uint32_t>(*w);
    if (c >= 0xD800 && c <= 0xDBFF && sizeof(wchar_t) == 2) {
      const auto low = static_cast<std::uint32_t>(w[1]);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++w;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      return false;
    }
    if (c < 0x80) {
      *out += static_cast<char>(c);
    } else if (c < 0x800) {
      *out += static_cast<char>(0xC0 | (c >> 6));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out += static_cast<char>(0xE0 | (c >> 12));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (c >> 18));
      *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

// Large reads: libarchive takes what it is given and asks again.
constexpr std::size_t kReadBlock = 1u << 20;

class ArchiveSource : public EntrySource {
 public:
  ArchiveSource(FileSystem& fs, const std::string& path)
      // A regular file only: a pipe or a device would have the reading wait on it.
      : api_(Api()), fs_(fs), file_(fs.OpenForReading(path, Readable::kRegularFile)) {}
  ~ArchiveSource() override {
    if (archive_ != nullptr) api_.archive_read_free(archive_);
    fs_.CloseReading(file_);
  }

  // Apart from the constructor, so that a failure here is cleaned up by the destructor.
  void Open() {
    const Utf8TextScope inUtf8;
    archive_ = api_.archive_read_new();
    if (archive_ == nullptr) throw std::bad_alloc();
    api_.archive_read_support_format_zip(archive_);
    // A zip entry without the flag that marks its name UTF-8 has it in the DOS code page, as
    // Windows and 7-Zip read it.
    api_.archive_read_set_format_option(archive_, "zip", "hdrcharset", "CP437");
    api_.archive_read_support_format_7zip(archive_);
    api_.archive_read_support_format_rar(archive_);
    api_.archive_read_support_format_rar5(archive_);
    api_.archive_read_support_format_tar(archive_);
    api_.archive_read_support_filter_gzip(archive_);
    api_.archive_read_support_filter_xz(archive_);
    api_.archive_read_support_filter_lzma(archive_);
    api_.archive_read_support_filter_bzip2(archive_);
    api_.archive_read_set_callback_data(archive_, this);
    api_.archive_read_set_read_callback(archive_, &ArchiveSource::ReadBlock);
    api_.archive_read_set_seek_callback(archive_, &ArchiveSource::SeekTo);
    api_.archive_read_set_skip_callback(archive_, &ArchiveSource::SkipAhead);
    if (api_.archive_read_open1(archive_) != ARCHIVE_OK) Fail("it is no archive of a kind we read");
  }

  // Each call into libarchive converts names in UTF-8 (Utf8TextScope), the form they are
  // handed on in, whatever the locale the program runs in.
  bool Next(SourceEntry* entry) override {
    const Utf8TextScope inUtf8;
    archive_entry* e = nullptr;
    const int rc = api_.archive_read_next_header(archive_, &e);
    if (rc == ARCHIVE_EOF) return false;
    if (rc < ARCHIVE_WARN) {
      const char* why = api_.archive_error_string(archive_);
      if (why != nullptr && std::string_view(why).find("header is encrypted") != std::string_view::npos) {
        throw SourceDamage("it is encrypted, the names of its files too: unpack it with its password, then "
                           "install the folder it unpacks to");
      }
      Fail("it is damaged or cut short");
    }
    // The name as Unicode: libarchive holds it in wide characters where the archive says what
    // it is (on Windows always); else in UTF-8, or as the archive's bytes.
    const wchar_t* wide = api_.archive_entry_pathname_w(e);
    const char* utf8 = nullptr;
    const char* raw = nullptr;
    if (wide == nullptr || !Utf8FromWide(wide, &entry->name)) {
      utf8 = api_.archive_entry_pathname_utf8(e);
      raw = api_.archive_entry_pathname(e);
      entry->name = utf8 != nullptr ? utf8 : raw != nullptr ? raw : "";
      if (utf8 == nullptr && raw == nullptr) wide = nullptr;
    }
    entry->refusal.clear();
    entry->kind = SourceEntry::Kind::kRefused;
    entry->sizeDeclared = api_.archive_entry_size_is_set(e) != 0 && api_.archive_entry_size(e) >= 0;
    entry->declaredSize = entry->sizeDeclared ? static_cast<std::uint64_t>(api_.archive_entry_size(e)) : 0;
    const auto type = api_.archive_entry_filetype(e);
    if (wide == nullptr && utf8 == nullptr && raw == nullptr) {
      entry->refusal = "has a name that cannot be read as text in any character set the archive gives";
    } else if (api_.archive_entry_hardlink(e) != nullptr) {
      entry->refusal = "is a hard link";
    } else if (type == AE_IFLNK) {
      entry->refusal = "is a symbolic link";
    } else if (type == AE_IFCHR || type == AE_IFBLK) {
      entry->refusal = "is a device";
    } else if (type == AE_IFIFO || type == AE_IFSOCK) {
      entry->refusal = "is a pipe or a socket";
    } else if (api_.archive_entry_is_encrypted(e)) {
      entry->refusal = "is encrypted";
    } else if (type == AE_IFDIR) {
      entry->kind = SourceEntry::Kind::kFolder;
    } else if (type == AE_IFREG || type == 0) {
      entry->kind = SourceEntry::Kind::kFile;
    } else {
      entry->refusal = "is neither a file nor a folder";
    }
    return true;
  }

  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    const Utf8TextScope inUtf8;
    const la_ssize_t n = api_.archive_read_data(archive_, data, size);
    if (n < 0) Fail("it is damaged or cut short");
    return static_cast<std::size_t>(n);
  }

  std::uint64_t BytesRead() const override { return bytesRead_; }
  std::uint64_t Size() const override { return file_.size; }
  bool NamesAreUtf8() const override { return true; }

 private:
  // A fault of the file layer is raised again as it was; anything else is libarchive's word.
  [[noreturn]] void Fail(const std::string& what) {
    if (fault_) std::rethrow_exception(fault_);
    const char* why = api_.archive_error_string(archive_);
    throw SourceDamage(what + (why != nullptr && *why ? " (" + std::string(why) + ")" : ""));
  }

  static la_ssize_t ReadBlock(archive* a, void* self, const void** block) {
    auto* s = static_cast<ArchiveSource*>(self);
    try {
      const std::size_t n = s->fs_.ReadSome(s->file_, s->buffer_.data(), s->buffer_.size());
      s->position_ += n;
      s->bytesRead_ = std::max(s->bytesRead_, s->position_);
      *block = s->buffer_.data();
      return static_cast<la_ssize_t>(n);
    } catch (...) {
      s->fault_ = std::current_exception();
      s->api_.archive_set_error(a, EIO, "reading the archive failed");
      return ARCHIVE_FATAL;
    }
  }

  static la_int64_t SeekTo(archive* a, void* self, la_int64_t offset, int whence) {
    auto* s = static_cast<ArchiveSource*>(self);
    try {
      s->position_ = s->fs_.SeekReading(s->file_, offset, whence);
      return static_cast<la_int64_t>(s->position_);
    } catch (...) {
      s->fault_ = std::current_exception();
      s->api_.archive_set_error(a, EIO, "seeking in the archive failed");
      return ARCHIVE_FATAL;
    }
  }

  static la_int64_t SkipAhead(archive* a, void* self, la_int64_t request) {
    auto* s = static_cast<ArchiveSource*>(self);
    try {
      const std::uint64_t before = s->fs_.SeekReading(s->file_, 0, SEEK_CUR);
      const std::uint64_t after = s->fs_.SeekReading(s->file_, request, SEEK_CUR);
      s->position_ = after;
      return static_cast<la_int64_t>(after - before);
    } catch (...) {
      s->fault_ = std::current_exception();
      s->api_.archive_set_error(a, EIO, "skipping in the archive failed");
      return ARCHIVE_FATAL;
    }
  }

  const Libarchive& api_;  // first: a library that does not load opens no file
  FileSystem& fs_;
  ReadingFile file_;
  archive* archive_ = nullptr;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kReadBlock);
  std::uint64_t position_ = 0;   // in the archive file
  std::uint64_t bytesRead_ = 0;  // the furthest position read to
  std::exception_ptr fault_;
};

}  // namespace

std::unique_ptr<EntrySource> OpenArchive(FileSystem& fs, const std::string& path) {
  auto source = std::make_unique<ArchiveSource>(fs, path);
  source->Open();
  return source;
}

}  // namespace tarvik

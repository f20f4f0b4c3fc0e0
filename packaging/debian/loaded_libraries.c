/* Names the libraries the programs load by their soname when first needed (libarchive to
   read archives, GIO to move folders to the trash), through the functions they look up in
   them, so that dpkg-shlibdeps can work out the packages and versions the Debian package
   recommends. Built, never run or installed. The lists follow src/install/archive_source.cpp
   and src/platform/posix/posix_trash.cpp. */

typedef void Function(void);

extern Function archive_read_new, archive_read_free, archive_read_support_format_zip,
    archive_read_support_format_7zip, archive_read_support_format_rar,
    archive_read_support_format_rar5, archive_read_support_format_tar,
    archive_read_support_filter_gzip, archive_read_support_filter_xz,
    archive_read_support_filter_lzma, archive_read_support_filter_bzip2,
    archive_read_set_callback_data, archive_read_set_read_callback,
    archive_read_set_seek_callback, archive_read_set_skip_callback, archive_read_open1,
    archive_read_next_header, archive_read_data, archive_error_string, archive_set_error,
    archive_entry_pathname_utf8, archive_entry_pathname, archive_entry_filetype,
    archive_entry_hardlink, archive_entry_is_encrypted;
extern Function g_file_new_for_path, g_file_trash, g_object_unref, g_error_matches,
    g_error_free, g_io_error_quark;

static Function* const loaded[] = {
    archive_read_new, archive_read_free, archive_read_support_format_zip,
    archive_read_support_format_7zip, archive_read_support_format_rar,
    archive_read_support_format_rar5, archive_read_support_format_tar,
    archive_read_support_filter_gzip, archive_read_support_filter_xz,
    archive_read_support_filter_lzma, archive_read_support_filter_bzip2,
    archive_read_set_callback_data, archive_read_set_read_callback,
    archive_read_set_seek_callback, archive_read_set_skip_callback, archive_read_open1,
    archive_read_next_header, archive_read_data, archive_error_string, archive_set_error,
    archive_entry_pathname_utf8, archive_entry_pathname, archive_entry_filetype,
    archive_entry_hardlink, archive_entry_is_encrypted,
    g_file_new_for_path, g_file_trash, g_object_unref, g_error_matches,
    g_error_free, g_io_error_quark,
};

int main(void) {
  int count = 0;
  for (unsigned i = 0; i < sizeof loaded / sizeof loaded[0]; ++i) count += loaded[i] != 0;
  return count == 0;
}

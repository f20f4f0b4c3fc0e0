// hold_file.exe FILE SHARE SECONDS: another program holding FILE open, for the end-to-end
// tests, as the running game or an editor does. SHARE is "none" (no other program may open
// the file meanwhile) or "read" (others may read it, as the game's own opening lets them;
// none may replace it). It makes FILE.held once it holds the file, and lets go after
// SECONDS, or as soon as FILE.release exists. Exit 0, or 1 when it could not open FILE.

#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const std::wstring file = argv[1];
  const DWORD share = std::wcscmp(argv[2], L"read") == 0 ? FILE_SHARE_READ : 0;
  const long seconds = std::wcstol(argv[3], nullptr, 10);
  HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE marker = ::CreateFileW((file + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) ::CloseHandle(marker);
  const std::wstring release = file + L".release";
  for (long waited = 0; waited < seconds * 10; ++waited) {
    if (::GetFileAttributesW(release.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    ::Sleep(100);
  }
  ::CloseHandle(held);
  return 0;
}

// The floor of the start-up timing under Wine (bench/wine_startup.cpp): the least a Win32
// program must do to start as tarvikman.exe does, with the system alone and nothing of ours.
// In the current folder, it
//   1. shows a borderless window of the splash's size with the splash picture (the JPEG
//      resource, decoded by the system's OleLoadPicture), painted;
//   2. reads every Autos\*\EditCar.car with one open, one read and one close each;
//   3. makes a window of the main window's client size holding a LISTBOX of the car folders'
//      names with owner-drawn tick boxes;
//   4. closes the splash and shows the main window.
// It writes the number of car files it read to standard output, and ends on its own a moment after, so a run leaves nothing behind.

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

IPicture* splashPicture = nullptr;

IPicture* LoadSplash(HINSTANCE instance) {
  HRSRC found = ::FindResourceW(instance, L"SPLASH", MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!found) return nullptr;
  const DWORD size = ::SizeofResource(instance, found);
  const void* bytes = ::LockResource(::LoadResource(instance, found));
  HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(::GlobalLock(copy), bytes, size);
  ::GlobalUnlock(copy);
  IStream* stream = nullptr;
  if (FAILED(::CreateStreamOnHGlobal(copy, TRUE, &stream))) return nullptr;
  IPicture* picture = nullptr;
  ::OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
  stream->Release();
  return picture;
}

LRESULT CALLBACK SplashProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window, &ps);
    if (splashPicture) {
      OLE_XSIZE_HIMETRIC hw;
      OLE_YSIZE_HIMETRIC hh;
      splashPicture->get_Width(&hw);
      splashPicture->get_Height(&hh);
      splashPicture->Render(dc, 0, 0, 512, 288, 0, hh, hw, -hh, nullptr);
    }
    ::EndPaint(window, &ps);
    return 0;
  }
  return ::DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 16;
      return TRUE;
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      if (d->itemID == static_cast<UINT>(-1)) return TRUE;
      const bool selected = (d->itemState & ODS_SELECTED) != 0;
      ::FillRect(d->hDC, &d->rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      RECT box{d->rcItem.left + 2, d->rcItem.top + 2, d->rcItem.left + 14, d->rcItem.top + 14};
      const bool ticked = ::SendMessageW(d->hwndItem, LB_GETITEMDATA, d->itemID, 0) != 0;
      ::DrawFrameControl(d->hDC, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (ticked ? DFCS_CHECKED : 0));
      wchar_t text[MAX_PATH];
      const LRESULT n = ::SendMessageW(d->hwndItem, LB_GETTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
      RECT where = d->rcItem;
      where.left += 18;
      ::SetBkMode(d->hDC, TRANSPARENT);
      ::SetTextColor(d->hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      ::DrawTextW(d->hDC, text, static_cast<int>(n), &where, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      return TRUE;
    }
    case WM_TIMER:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(window, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  ::OleInitialize(nullptr);
  WNDCLASSW c{};
  c.hInstance = instance;
  c.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.lpfnWndProc = SplashProc;
  c.lpszClassName = L"FloorSplash";
  ::RegisterClassW(&c);
  c.lpfnWndProc = MainProc;
  c.lpszClassName = L"FloorWin32Window";
  ::RegisterClassW(&c);

  splashPicture = LoadSplash(instance);
  const int sx = (::GetSystemMetrics(SM_CXSCREEN) - 512) / 2, sy = (::GetSystemMetrics(SM_CYSCREEN) - 288) / 2;
  HWND splash = ::CreateWindowExW(WS_EX_TOPMOST, L"FloorSplash", L"Floor Win32 splash", WS_POPUP, sx, sy, 512, 288,
                                  nullptr, nullptr, instance, nullptr);
  ::ShowWindow(splash, SW_SHOW);
  ::UpdateWindow(splash);

  // The car files, in the order the system lists the folders.
  std::vector<std::wstring> names;
  std::vector<char> buffer(1 << 20);
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(L"Autos\\*", FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == L'.') continue;
      const std::wstring path = std::wstring(L"Autos\\") + found.cFileName + L"\\EditCar.car";
      HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      DWORD read = 0;
      if (::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0) {
        names.emplace_back(found.cFileName);
      }
      ::CloseHandle(file);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }

  // How many were read, on standard output where there is one, to check the floor by.
  const std::string count = std::to_string(names.size()) + " car files read\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), count.data(), static_cast<DWORD>(count.size()), &written, nullptr);

  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, 544, 443};
  ::AdjustWindowRect(&r, style, FALSE);
  HWND window = ::CreateWindowW(L"FloorWin32Window", L"Floor Win32 window", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  HWND list = ::CreateWindowW(L"LISTBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                  LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                              8, 24, 528, 370, window, nullptr, instance, nullptr);
  ::SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  ::SendMessageW(list, LB_INITSTORAGE, names.size(), names.size() * 32 * sizeof(wchar_t));
  for (const std::wstring& name : names) ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));

  ::DestroyWindow(splash);
  ::ShowWindow(window, show);
  ::UpdateWindow(window);
  ::SetTimer(window, 1, 2000, nullptr);
  MSG m;
  while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
  if (splashPicture) splashPicture->Release();
  ::OleUninitialize();
  return 0;
}

// The Win32 widget layer under Wine: the windows' styles per border, stay-on-top, the check
// list's list box, the caption height, the pictures, the splash JPEG decoded by WIC, and labels as
// wide as their text is drawn.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/form.h"
#include "ui/jpeg.h"
#include "ui/resources.h"
#include "ui/widgets.h"
#include "ui/win32/win32_desktop.h"
#include "ui/win32/win32_peer.h"

// The splash JPEG's bytes, generated from assets/splash.jpg at build time.
extern const unsigned char kSplashJpeg[];
extern const std::size_t kSplashJpegSize;

namespace tarvik::ui {
namespace {

class Win32UiTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::Initialize(); }
};

HWND Window(const Form& f) { return reinterpret_cast<HWND>(f.NativeWindowId()); }
LONG Style(const Form& f) { return GetWindowLongW(Window(f), GWL_STYLE); }
LONG ExStyle(const Form& f) { return GetWindowLongW(Window(f), GWL_EXSTYLE); }

TEST_F(Win32UiTest, EachBorderStyleGivesItsWindowStyles) {
  const struct {
    BorderStyle border;
    bool caption, sysMenu, minimize, popup, dialogFrame;
  } cases[] = {
      {BorderStyle::bsSingle, true, true, true, false, false},
      {BorderStyle::bsDialog, true, true, false, true, true},
      {BorderStyle::bsNone, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    Form form("F");
    form.SetBorderStyle(c.border);
    form.SetClientSize(200, 100);
    form.Show();
    LONG style = Style(form), ex = ExStyle(form);
    SCOPED_TRACE(static_cast<int>(c.border));
    EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, c.caption);
    EXPECT_EQ((style & WS_SYSMENU) != 0, c.sysMenu);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, c.minimize);
    EXPECT_EQ((style & WS_POPUP) != 0, c.popup);
    EXPECT_EQ((ex & WS_EX_DLGMODALFRAME) != 0, c.dialogFrame);
    // Fixed size, whatever the border: no sizing frame, no maximise button.
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    // The client area is the size asked for, the frame comes on top of it.
    RECT client;
    GetClientRect(Window(form), &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
  }
}

TEST_F(Win32UiTest, StayOnTopSwitchesTheTopmostOrderWhileOnScreen) {
  Form form("F");
  form.SetClientSize(100, 100);
  form.SetFormStyle(FormStyle::fsStayOnTop);
  form.Show();
  EXPECT_TRUE(form.IsOnScreen());
  EXPECT_TRUE(ExStyle(form) & WS_EX_TOPMOST);
  EXPECT_TRUE(form.IsStayOnTopOnScreen());
  form.SetFormStyle(FormStyle::fsNormal);
  EXPECT_FALSE(ExStyle(form) & WS_EX_TOPMOST);
  form.SetFormStyle(FormStyle::fsStayOnTop);
  EXPECT_TRUE(ExStyle(form) & WS_EX_TOPMOST);
  form.Close();
  EXPECT_FALSE(form.IsOnScreen());
}

TEST_F(Win32UiTest, TheCaptionIsTheFormsCaptionInTheWideApi) {
  Form form("F");
  form.SetCaption("Apply && Run \xC4rger");  // "Ä" in the Western code page
  wchar_t text[64] = {};
  GetWindowTextW(Window(form), text, 64);
  if (GetACP() == 1252) {
    EXPECT_STREQ(text, L"Apply && Run \u00C4rger");
  }
  EXPECT_EQ(std::wstring(text).substr(0, 12), L"Apply && Run");
}

TEST_F(Win32UiTest, TheCheckListIsAnOwnerDrawnListBoxOf13PixelItemsThatScrolls) {
  Form form("F");
  form.SetClientSize(320, 200);
  auto* list = new CheckListBox(form, "CLBCars");
  list->SetBounds(7, 18, 300, 100);
  for (int i = 0; i < 40; ++i) list->AddItem("Car " + std::to_string(i));
  form.Show();
  HWND box = FindWindowExW(Window(form), nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(box, nullptr);
  LONG style = GetWindowLongW(box, GWL_STYLE);
  EXPECT_TRUE(style & LBS_OWNERDRAWFIXED);
  EXPECT_EQ(SendMessageW(box, LB_GETITEMHEIGHT, 0, 0), 13);
  EXPECT_EQ(SendMessageW(box, LB_GETCOUNT, 0, 0), 40);
  // 100 pixels less the sunken edge: 96 of client area, 7 full rows of 13.
  EXPECT_EQ(list->TopIndex(), 0);
  list->SetItemIndex(20);
  EXPECT_EQ(list->TopIndex(), 20 - 7 + 1);
  list->PressKey(CheckListBox::kKeyEnd);
  EXPECT_EQ(list->ItemIndex(), 39);
  EXPECT_EQ(list->TopIndex(), 40 - 7);
  list->PressKey(CheckListBox::kKeyHome);
  EXPECT_EQ(list->TopIndex(), 0);
  EXPECT_EQ(SendMessageW(box, LB_GETTOPINDEX, 0, 0), 0);
}

// Many items added to a list on screen at once (as the car list is filled) leave it shown,
// with a scroll range over all of them, after the items it had.
TEST_F(Win32UiTest, ManyItemsAddedAtOnceLeaveTheListShownAndScrollingOverAll) {
  Form form("F");
  form.SetClientSize(320, 200);
  auto* list = new CheckListBox(form, "CLBCars");
  list->SetBounds(7, 18, 300, 100);
  list->AddItem("First");
  form.Show();
  std::vector<std::string> more;
  for (int i = 0; i < 40; ++i) more.push_back("Car " + std::to_string(i));
  list->AddItems(more);
  HWND box = FindWindowExW(Window(form), nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(SendMessageW(box, LB_GETCOUNT, 0, 0), 41);
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof scroll;
  scroll.fMask = SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(box, SB_VERT, &scroll));
  EXPECT_EQ(scroll.nMax, 40);
  EXPECT_EQ(list->Item(0), "First");
  EXPECT_EQ(list->Item(40), "Car 39");
  list->SetItemIndex(40);
  EXPECT_EQ(SendMessageW(box, LB_GETTOPINDEX, 0, 0), 41 - 7);
}

// A click and a key reach the list's rules through the list box's own messages.
TEST_F(Win32UiTest, AClickOnTheTickBoxAndTheSpaceKeyTickThroughTheListBoxMessages) {
  Form form("F");
  form.SetClientSize(320, 200);
  auto* list = new CheckListBox(form, "CLBCars");
  list->SetBounds(7, 18, 300, 150);
  for (int i = 0; i < 5; ++i) list->AddItem("Car " + std::to_string(i));
  int clicks = 0;
  list->OnClick = [&](Control*) { ++clicks; };
  form.Show();
  HWND box = FindWindowExW(Window(form), nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(box, nullptr);
  // Item 2's tick box: 2 rows of 13 down, at the left of the client area.
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2 * 13 + 6));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(list->Checked(2));
  EXPECT_EQ(clicks, 1);
  // On the text the item becomes current, its tick stays.
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 3 * 13 + 6));
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_FALSE(list->Checked(3));
  SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(list->Checked(3));
  SendMessageW(box, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 4);
}

TEST_F(Win32UiTest, ButtonsAreOwnerDrawnAndClickThroughTheirWindow) {
  Form form("F");
  form.SetClientSize(200, 100);
  auto* panel = new Panel(form, "Panel1");
  panel->SetBounds(2, 16, 190, 80);
  auto* button = new Button(*panel, "SAll");
  button->SetBounds(10, 10, 108, 25);
  button->SetCaption("Select all");
  int clicks = 0;
  button->OnClick = [&](Control*) { ++clicks; };
  form.Show();
  HWND panelWindow = FindWindowExW(Window(form), nullptr, L"TarvikPanel", nullptr);
  ASSERT_NE(panelWindow, nullptr);
  HWND b = FindWindowExW(panelWindow, nullptr, L"BUTTON", nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  RECT r;
  GetWindowRect(b, &r);
  MapWindowPoints(nullptr, panelWindow, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right - r.left, 108);
  EXPECT_EQ(r.bottom - r.top, 25);
  SendMessageW(b, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Win32UiTest, TheCaptionHeightIsTheSystemsAndWineAnswers19) {
  int h = Desktop::Default().Metrics().CaptionHeight();
  EXPECT_EQ(h, GetSystemMetrics(SM_CYCAPTION));
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
    EXPECT_EQ(h, 19);
  }
}

// The splash picture through WIC against libjpeg's decode of the same file on Linux. The
// decoders smooth the colour planes differently where the picture changes colour sharply
// (Wine's WIC differs by up to 9 levels there), so single pixels may differ by 10 levels;
// the picture's mean colour, which a swapped channel or a wrong row length would change by
// far more, within half a level.
TEST_F(Win32UiTest, WicDecodesTheProgressiveSplashAsLibjpegDoes) {
  DecodedJpeg d = DecodeJpeg(std::span<const std::uint8_t>(kSplashJpeg, kSplashJpegSize));
  EXPECT_EQ(d.width, 512);
  EXPECT_EQ(d.height, 288);
  EXPECT_TRUE(d.progressive);
  ASSERT_EQ(d.rgb.size(), 512u * 288u * 3u);
  const struct {
    int x, y, r, g, b;
  } pixels[] = {
      {0, 0, 17, 20, 65},      {511, 0, 17, 20, 65},      {0, 287, 14, 14, 16},
      {511, 287, 14, 14, 16},  {256, 144, 78, 49, 80},    {100, 50, 255, 239, 199},
      {400, 200, 59, 58, 66},  {256, 40, 74, 33, 73},     {30, 275, 17, 17, 19},
  };
  for (const auto& p : pixels) {
    const std::uint8_t* q = &d.rgb[(static_cast<std::size_t>(p.y) * 512 + p.x) * 3];
    EXPECT_NEAR(q[0], p.r, 10) << p.x << "," << p.y;
    EXPECT_NEAR(q[1], p.g, 10) << p.x << "," << p.y;
    EXPECT_NEAR(q[2], p.b, 10) << p.x << "," << p.y;
  }
  double sum[3] = {0, 0, 0};
  for (std::size_t i = 0; i < d.rgb.size(); ++i) sum[i % 3] += d.rgb[i];
  const double n = 512.0 * 288.0;
  EXPECT_NEAR(sum[0] / n, 81.53, 0.5);
  EXPECT_NEAR(sum[1] / n, 53.91, 0.5);
  EXPECT_NEAR(sum[2] / n, 66.82, 0.5);
}

TEST_F(Win32UiTest, WicRefusesWhatIsNoJpeg) {
  const std::uint8_t notJpeg[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  EXPECT_THROW(DecodeJpeg(notJpeg), std::runtime_error);
  EXPECT_THROW(DecodeJpeg({}), std::runtime_error);
  // Cut short after its header.
  EXPECT_THROW(DecodeJpeg(std::span<const std::uint8_t>(kSplashJpeg, 600)), std::runtime_error);
}

TEST_F(Win32UiTest, TheResourcesHoldTheSplashAndTheButtonPictures) {
  std::span<const std::uint8_t> splash = ResourceBytes("SPLASH_JPG");
  ASSERT_EQ(splash.size(), kSplashJpegSize);
  EXPECT_TRUE(std::equal(splash.begin(), splash.end(), kSplashJpeg));
  for (const char* name : {"SAVE_CHANGES_XPM", "APPLY_RUN_XPM", "ABOUT_INFO_XPM", "TARVIKMAN_ICON_XPM"}) {
    std::span<const std::uint8_t> xpm = ResourceBytes(name);
    std::string text(xpm.begin(), xpm.end());
    EXPECT_EQ(text.rfind("/* XPM */", 0), 0u) << name;
  }
  try {
    ResourceBytes("NO_SUCH_PICTURE");
    ADD_FAILURE() << "no error for a missing resource";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"NO_SUCH_PICTURE\""), std::string::npos);
  }
  // The icon: 32 and 16 pixels.
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// The version information as Explorer reads it from the file: the product and its version.
TEST_F(Win32UiTest, TheVersionInformationNamesTheProductAndItsVersion) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));
  auto value = [&](const wchar_t* name) {
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || !text) return std::wstring();
    return std::wstring(text);
  };
  EXPECT_EQ(value(L"ProductName"), L"TarvikMan");
  std::string version = TARVIK_VERSION;
  EXPECT_EQ(value(L"ProductVersion"), std::wstring(version.begin(), version.end()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // 0.1 is 0.1.0.0: major and minor in the high word, the missing parts 0.
  unsigned parts[4] = {0, 0, 0, 0};
  std::sscanf(TARVIK_VERSION, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  EXPECT_EQ(fixed->dwFileVersionMS, (parts[0] << 16) | parts[1]);
  EXPECT_EQ(fixed->dwFileVersionLS, (parts[2] << 16) | parts[3]);
}

// An XPM picture: its colours, and "None" drawn transparently over what lies below.
TEST_F(Win32UiTest, AnXpmPictureIsDrawnWithItsTransparentPixelsLeftOut) {
  static const char* const xpm[] = {"3 2 3 1", ". c None", "r c #FF0000", "b c #0000FF", "r.b", "b.r"};
  Picture p = Picture::FromXpm(xpm);
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.Height(), 2);
  Form form("F");
  form.SetBorderStyle(BorderStyle::bsNone);
  form.SetClientSize(20, 20);
  form.SetColor(Color{0, 255, 0});
  auto* image = new Image(form, "Image1");
  image->SetBounds(4, 4, 3, 2);
  image->SetPicture(p);
  form.Show();
  Application::ProcessMessages();
  HDC dc = GetDC(Window(form));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 4), RGB(0, 255, 0));  // None: the form's colour
  EXPECT_EQ(GetPixel(dc, 6, 4), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 4, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
  ReleaseDC(Window(form), dc);
  static const char* const bad[] = {"2 1 1 1", "x c chartreuse-ish", "xx"};
  EXPECT_THROW(Picture::FromXpm(bad), std::runtime_error);
}

// A transparent label shows the picture below it between its letters.
TEST_F(Win32UiTest, ATransparentLabelShowsWhatLiesBelow) {
  Form form("F");
  form.SetBorderStyle(BorderStyle::bsNone);
  form.SetClientSize(100, 40);
  form.SetColor(Color{0, 0, 200});
  auto* label = new Label(form, "Label1");
  label->SetTransparent(true);
  label->SetFontColor(clWhite);
  label->SetBounds(10, 10, 0, 0);
  label->SetCaption("Image by Morvane");
  form.Show();
  Application::ProcessMessages();
  EXPECT_GT(label->Width(), 40);
  EXPECT_EQ(label->Height(), 13);
  HDC dc = GetDC(Window(form));
  int white = 0, blue = 0;
  for (int y = 10; y < 23; ++y) {
    for (int x = 10; x < 10 + label->Width(); ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c == RGB(255, 255, 255)) ++white;
      if (c == RGB(0, 0, 200)) ++blue;
    }
  }
  ReleaseDC(Window(form), dc);
  EXPECT_GT(white, 30);
  EXPECT_GT(blue, 200);
}

// A label changed over a picture is painted again by itself: the picture around and between
// its new letters is the picture's own pixels at their own places, as a whole repaint gives.
TEST_F(Win32UiTest, ALabelRepaintedOverAPictureLeavesThePictureInPlace) {
  constexpr int kW = 80, kH = 30;
  auto shade = [](int x, int y) { return RGB(x * 3, y * 8, 100); };
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      COLORREF c = shade(x, y);
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  Form form("F");
  form.SetBorderStyle(BorderStyle::bsNone);
  form.SetClientSize(kW, kH);
  auto* image = new Image(form, "Image1");
  image->SetBounds(0, 0, kW, kH);
  image->SetPicture(Picture::FromRgb(kW, kH, std::move(rgb)));
  auto* label = new Label(form, "Label1");
  label->SetTransparent(true);
  label->SetFontColor(clWhite);
  label->SetBounds(30, 9, 0, 0);
  label->SetCaption("ab");
  form.Show();
  Application::ProcessMessages();
  label->SetCaption("xyz");
  label->Repaint();
  auto pixels = [&] {
    std::vector<COLORREF> out;
    HDC dc = GetDC(Window(form));
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) out.push_back(GetPixel(dc, x, y));
    }
    ReleaseDC(Window(form), dc);
    return out;
  };
  const std::vector<COLORREF> shown = pixels();
  int white = 0, pictureInLabel = 0, wrong = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      COLORREF c = shown[static_cast<std::size_t>(y) * kW + x];
      const bool inLabel = x >= 30 && x < 30 + label->Width() && y >= 9 && y < 9 + label->Height();
      if (inLabel && c == RGB(255, 255, 255)) {
        ++white;
      } else if (c == shade(x, y)) {
        if (inLabel) ++pictureInLabel;
      } else {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(white, 15);
  EXPECT_GT(pictureInLabel, 50);
  // The new caption's letters, as painting the whole window again shows them.
  RedrawWindow(Window(form), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(pixels() == shown);
}

TEST_F(Win32UiTest, EscReleasedInAFormReachesItsKeyHandler) {
  Form form("F");
  form.SetClientSize(100, 40);
  int released = 0;
  form.OnKeyUp = [&](Form*, int key, unsigned) {
    if (key == kKeyEscape) ++released;
  };
  form.Show();
  MSG msg{};
  msg.hwnd = Window(form);
  msg.message = WM_KEYUP;
  msg.wParam = VK_ESCAPE;
  PostMessageW(msg.hwnd, WM_KEYUP, VK_ESCAPE, 0);
  Application::WaitUntil([&] { return released > 0; }, 2.0);
  EXPECT_EQ(released, 1);
}

// A key pressed and released on window, through the program's message loop as the keyboard
// would deliver it (the loop makes the character of the key itself).
void PressKeyOn(HWND window, UINT vk) {
  auto scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(window, WM_KEYDOWN, vk, scan | 1);
  PostMessageW(window, WM_KEYUP, vk, scan | 1 | (LPARAM{3} << 30));
  Application::WaitUntil([] { return false; }, 0.2);
}

// Space and Enter press the button that has the keyboard, and no other: not one whose
// caption holds "& " (the shown ampersand of "&&"), which the dialog manager would take for
// the key of Space.
TEST_F(Win32UiTest, SpaceAndEnterPressTheFocusedButtonOnly) {
  Form form("F");
  form.SetClientSize(544, 443);
  auto* panel = new Panel(form, "Panel1");
  panel->SetBounds(2, 16, 540, 425);
  const char* captions[] = {"Apply changes", "Apply && Run Tarvik", "About manager ...", "Select all", "Select none"};
  std::vector<Button*> buttons;
  std::vector<int> clicks(std::size(captions));
  for (std::size_t i = 0; i < std::size(captions); ++i) {
    auto* b = new Button(*panel, "B" + std::to_string(i));
    b->SetBounds(315, 10 + 45 * static_cast<int>(i), 217, 41);
    b->SetCaption(captions[i]);
    b->SetTabOrder(static_cast<int>(i));
    b->OnClick = [&clicks, i](Control*) { ++clicks[i]; };
    buttons.push_back(b);
  }
  form.Show();
  for (UINT vk : {VK_SPACE, VK_RETURN}) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      std::fill(clicks.begin(), clicks.end(), 0);
      HWND b = buttons[i]->GetPeer().hwnd;
      SetFocus(b);
      PressKeyOn(b, vk);
      std::vector<int> want(buttons.size());
      want[i] = 1;
      EXPECT_EQ(clicks, want) << (vk == VK_SPACE ? "Space" : "Enter") << " on \"" << captions[i] << "\"";
    }
  }
  // The window's text is the caption as Windows reads a button's: "&&" is one ampersand.
  wchar_t text[32] = {};
  GetWindowTextW(buttons[1]->GetPeer().hwnd, text, 32);
  EXPECT_STREQ(text, L"Apply && Run Tarvik");
}

// A text in the code page the controls read captions in.
std::string Ansi(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// A letter typed in the list box, by the keyboard through the message loop or as the
// character itself, finds the next item beginning with it in either case, wrapping round and
// scrolling it into view; Space still ticks, and its character finds nothing.
TEST_F(Win32UiTest, ALetterTypedInTheListFindsTheNextItemBeginningWithItAndTicksNothing) {
  Form form("F");
  form.SetClientSize(320, 200);
  auto* list = new CheckListBox(form, "CLBCars");
  list->SetBounds(7, 18, 300, 100);
  for (int i = 0; i < 40; ++i) {
    list->AddItem(i == 12 ? "zebra" : i == 35 ? "Zeta" : i == 20 ? Ansi(L"\u00C9lan") : i == 30 ? Ansi(L"\u00E9lite")
                                                                                          : "Car " + std::to_string(i));
  }
  int clicks = 0;
  list->OnClick = [&](Control*) { ++clicks; };
  form.Show();
  HWND box = FindWindowExW(Window(form), nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(box, nullptr);
  SetFocus(box);
  PressKeyOn(box, 'Z');  // the loop makes its character, "z"
  EXPECT_EQ(list->ItemIndex(), 12);
  PressKeyOn(box, 'Z');
  EXPECT_EQ(list->ItemIndex(), 35);
  EXPECT_EQ(list->TopIndex(), 35 - 7 + 1);  // 7 whole rows fit: the item shows at the bottom
  PressKeyOn(box, 'Z');
  EXPECT_EQ(list->ItemIndex(), 12);
  PressKeyOn(box, 'Q');  // no item begins with it
  EXPECT_EQ(list->ItemIndex(), 12);
  EXPECT_EQ(clicks, 3);
  SendMessageW(box, WM_CHAR, L'\u00C9', 1);
  EXPECT_EQ(list->ItemIndex(), 20);
  SendMessageW(box, WM_CHAR, L'\u00C9', 1);
  EXPECT_EQ(list->ItemIndex(), 30);
  EXPECT_EQ(clicks, 5);
  for (int i = 0; i < list->Count(); ++i) ASSERT_FALSE(list->Checked(i)) << i;
  PressKeyOn(box, VK_SPACE);
  EXPECT_TRUE(list->Checked(30));
  EXPECT_EQ(list->ItemIndex(), 30);
  EXPECT_EQ(clicks, 6);
}

TEST_F(Win32UiTest, AnErrorLeavingAHandlerGoesToTheApplicationsHandler) {
  std::string seen;
  Application::SetExceptionHandler([&](const std::exception& e) { seen = e.what(); });
  Form form("F");
  form.SetClientSize(200, 100);
  auto* button = new Button(form, "B");
  button->SetBounds(10, 10, 80, 25);
  button->OnClick = [](Control*) { throw std::runtime_error("File access denied"); };
  form.Show();
  HWND b = FindWindowExW(Window(form), nullptr, L"BUTTON", nullptr);
  SendMessageW(b, BM_CLICK, 0, 0);
  Application::SetExceptionHandler(nullptr);
  EXPECT_EQ(seen, "File access denied");
}

// The tool's messages are the system's message box, owned by the form, with one OK button.
TEST_F(Win32UiTest, MessagesAreTheSystemsMessageBoxOwnedByTheForm) {
  Form owner("Owner");
  owner.SetCaption("Tarvik Manager");
  owner.SetClientSize(300, 200);
  owner.Show();
  bool found = false;
  HWND boxOwner = nullptr;
  std::wstring text;
  int buttons = 0;
  Application::After(0.3, [&] {
    HWND box = FindWindowW(L"#32770", L"Warning");
    if (!box) return;
    found = true;
    boxOwner = GetWindow(box, GW_OWNER);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      wchar_t cls[32] = {}, t[256] = {};
      GetClassNameW(c, cls, 32);
      GetWindowTextW(c, t, 256);
      if (std::wstring(cls) == L"Button") ++buttons;
      if (std::wstring(cls) == L"Static" && t[0]) text = t;
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  Desktop::Default().Messages().Show(&owner, "\"Autos\\R&D\" not found.", "Warning");
  EXPECT_TRUE(found);
  EXPECT_EQ(boxOwner, Window(owner));
  EXPECT_EQ(text, L"\"Autos\\R&D\" not found.");
  EXPECT_EQ(buttons, 1);
}

// A message naming a path of 280 characters (a library several folders deep): the path is
// broken at its separators, and the box is no wider than the screen's work area.
TEST_F(Win32UiTest, AMessageWithALongPathIsWrappedAtItsSeparatorsWithinTheWorkArea) {
  std::string path = "C:\\Games";
  for (int i = 0; path.size() < 270; ++i) path += "\\Library_folder_" + std::to_string(i);
  path += "\\Kalvora.exe";
  ASSERT_GE(path.size(), 280u);
  const std::string message = "Can't start the game \"" + path + "\": there is no such file.";
  const std::wstring wrapped = WrappedForMessageBox(Wide(message), 300);
  // Only line ends were added, each after a separator or a space-free run's limit.
  std::wstring joined;
  for (wchar_t c : wrapped) {
    if (c != L'\n') joined += c;
  }
  EXPECT_EQ(joined, Wide(message));
  EXPECT_GE(std::count(wrapped.begin(), wrapped.end(), L'\n'), 2);
  for (std::size_t at = wrapped.find(L'\n'); at != std::wstring::npos; at = wrapped.find(L'\n', at + 1)) {
    EXPECT_EQ(wrapped[at - 1], L'\\') << "not broken at a separator: " << at;
  }
  // A short text is left as it is.
  EXPECT_EQ(WrappedForMessageBox(L"\"Autos\\\" not found", 300), L"\"Autos\\\" not found");

  RECT box{};
  bool found = false;
  Application::After(0.3, [&] {
    HWND shown = FindWindowW(L"#32770", L"Error");
    if (!shown) return;
    found = true;
    GetWindowRect(shown, &box);
    PostMessageW(shown, WM_COMMAND, IDOK, 0);
  });
  Desktop::Default().Messages().Show(nullptr, message, "Error");
  ASSERT_TRUE(found);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(box.right - box.left, work.right - work.left);
  EXPECT_GE(box.left, work.left);
  EXPECT_LE(box.right, work.right);
}

// The application's own error box (an error leaving a handler when nobody else takes it) is
// the system's message box too: the title, the error icon, the message with its full stop;
// Enter dismisses it.
TEST_F(Win32UiTest, TheApplicationsErrorBoxShowsTheMessageAndClosesOnEnter) {
  Application::SetTitle("Tarvik Manager");
  bool found = false, onScreen = false, icon = false, dialogFrame = false;
  std::wstring text;
  Application::After(0.3, [&] {
    HWND box = FindWindowW(L"#32770", L"Tarvik Manager");
    if (!box) return;
    found = true;
    onScreen = IsWindowVisible(box) != FALSE;
    dialogFrame = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0;
    HWND ok = nullptr;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      wchar_t cls[32] = {}, t[256] = {};
      GetClassNameW(c, cls, 32);
      GetWindowTextW(c, t, 256);
      if (std::wstring(cls) == L"Button") ok = c;
      if (std::wstring(cls) != L"Static") continue;
      if ((GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = true;
      else if (t[0]) text = t;
    }
    // Enter on the OK button, which has the keyboard (posted to it: with other programs'
    // windows about, this one need not be the active one).
    PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0);
  });
  Application::ShowException(std::runtime_error("Disk full"));
  EXPECT_TRUE(found);
  EXPECT_TRUE(onScreen);
  EXPECT_TRUE(icon);
  EXPECT_TRUE(dialogFrame);
  EXPECT_EQ(text, L"Disk full.");
  EXPECT_EQ(FindWindowW(L"#32770", L"Tarvik Manager"), nullptr);
}

// Labels have no window: the form hands them the clicks that land on them.
TEST_F(Win32UiTest, AClickOnALinkLabelRunsItsHandlerAndOnlyThere) {
  Form form("F");
  form.SetClientSize(256, 192);
  auto* link = new Label(form, "About_Link");
  link->SetBounds(64, 170, 0, 0);
  link->SetCaption("http://www.example.org");
  link->SetLinkStyle();
  int clicks = 0;
  link->OnClick = [&](Control*) { ++clicks; };
  form.Show();
  auto click = [&](int x, int y) {
    SendMessageW(Window(form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(Window(form), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  click(70, 175);
  EXPECT_EQ(clicks, 1);
  click(60, 175);                       // left of it
  click(64 + link->Width() + 1, 175);   // right of it
  click(70, 184);                       // below it
  EXPECT_EQ(clicks, 1);
  // Pressed on the label, released elsewhere: no click.
  SendMessageW(Window(form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 175));
  SendMessageW(Window(form), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Win32UiTest, TheMousePointerIsAHandOverALinkAndAnArrowElsewhere) {
  Form form("F");
  form.SetBounds(100, 100, 256, 192);
  auto* link = new Label(form, "Label1");
  link->SetBounds(64, 154, 0, 0);
  link->SetCaption("vexel@example.org");
  link->SetLinkStyle();
  auto* plain = new Label(form, "Label2");
  plain->SetBounds(8, 154, 0, 0);
  plain->SetCaption("Contacts - ");
  form.Show();
  HWND hwnd = Window(form);
  auto pointerAt = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  EXPECT_EQ(pointerAt(70, 160), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(pointerAt(12, 160), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(pointerAt(70, 100), LoadCursorW(nullptr, IDC_ARROW));
}

// The keyboard's Tab walk follows the tab order, into and through the panel.
TEST_F(Win32UiTest, TabWalksTheControlsInTabOrder) {
  Form form("F");
  form.SetClientSize(300, 200);
  auto* panel = new Panel(form, "Panel1");
  panel->SetBounds(2, 16, 290, 180);
  auto* a = new Button(*panel, "A");
  auto* b = new Button(*panel, "B");
  auto* list = new CheckListBox(*panel, "CLBCars");
  a->SetBounds(150, 10, 80, 25);
  b->SetBounds(150, 40, 80, 25);
  list->SetBounds(5, 5, 120, 100);
  a->SetCaption("A");
  b->SetCaption("B");
  list->SetTabOrder(0);
  a->SetTabOrder(1);
  b->SetTabOrder(2);
  form.Show();
  HWND panelWindow = FindWindowExW(Window(form), nullptr, L"TarvikPanel", nullptr);
  HWND listWindow = FindWindowExW(panelWindow, nullptr, L"LISTBOX", nullptr);
  HWND first = GetNextDlgTabItem(Window(form), nullptr, FALSE);
  EXPECT_EQ(first, listWindow);
  HWND second = GetNextDlgTabItem(Window(form), first, FALSE);
  HWND third = GetNextDlgTabItem(Window(form), second, FALSE);
  wchar_t text[16] = {};
  GetWindowTextW(second, text, 16);
  EXPECT_STREQ(text, L"A");
  GetWindowTextW(third, text, 16);
  EXPECT_STREQ(text, L"B");
  EXPECT_EQ(GetNextDlgTabItem(Window(form), third, FALSE), listWindow);
  // And the list has the keyboard when the window first shows.
  EXPECT_EQ(GetFocus(), listWindow);
}

TEST_F(Win32UiTest, TimersRunFromTheMessageLoop) {
  bool ran = false;
  Application::After(0.05, [&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(Application::WaitUntil([&] { return ran; }, 2.0));
}

// The ink of a w by h area of dc: true where a pixel is not the background colour.
std::vector<bool> Ink(HDC dc, int w, int h, COLORREF background) {
  HDC copy = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<bool> ink(static_cast<std::size_t>(w) * h);
  const auto* px = static_cast<const DWORD*>(bits);
  DWORD bg = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
  for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = (px[i] & 0xFFFFFF) != bg;
  SelectObject(copy, old);
  DeleteObject(bitmap);
  DeleteDC(copy);
  return ink;
}

// An auto-sized label is as wide as its text is drawn, in each of the layout's fonts: the
// system's own drawing of the letters, unclipped, lies wholly inside the label, and the label
// shows every pixel of it, its last letter too; a link adds its underline, the label's width
// long. Wine draws "w" 2 pixels wider than it measures it, which once cut the "g" off
// "http://www.example.org" in the About box.
TEST_F(Win32UiTest, AnAutoSizedLabelShowsItsWholeTextInsideItsBounds) {
  const struct {
    const char* caption;
    const wchar_t* shown;
    bool bold, link;
  } cases[] = {
      {"http://www.example.org", L"http://www.example.org", false, true},
      {"vexel@example.org", L"vexel@example.org", false, true},
      {"Version 0.1c (08 Aug 2010)", L"Version 0.1c (08 Aug 2010)", true, false},
      {"Cars:", L"Cars:", false, false},
      {"www.wow", L"www.wow", false, false},
      {"www.wow", L"www.wow", true, true},
      {"R&&D Mkw", L"R&D Mkw", false, false},
  };
  const int W = 240, H = 40, left = 10, top = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Form form("F");
    form.SetBorderStyle(BorderStyle::bsNone);
    form.SetClientSize(W, H);
    form.SetColor(clWhite);
    auto* label = new Label(form, "Label1");
    label->SetBounds(left, top, 0, 0);
    label->SetCaption(c.caption);
    label->SetBold(c.bold);
    label->SetColor(clWhite);
    if (c.link) label->SetLinkStyle();
    form.Show();
    Application::ProcessMessages();
    HDC dc = GetDC(Window(form));
    std::vector<bool> shown = Ink(dc, W, H, RGB(255, 255, 255));
    ReleaseDC(Window(form), dc);

    // The same letters as the system draws them, with nothing to stop them.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, W, H);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    RECT all{0, 0, W, H};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(mem, LayoutFont(c.bold));
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0, 0, 0));
    TextOutW(mem, left, top, c.shown, static_cast<int>(wcslen(c.shown)));
    std::vector<bool> drawn = Ink(mem, W, H, RGB(255, 255, 255));
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    int inkLeft = W, inkRight = -1, inkTop = H, inkBottom = -1, letters = 0, missing = 0;
    std::vector<int> extraInRow(H);  // shown where the letters are not: the underline alone
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        bool d = drawn[static_cast<std::size_t>(y) * W + x], s = shown[static_cast<std::size_t>(y) * W + x];
        if (d) {
          ++letters;
          inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
          inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
        }
        if (d && !s) ++missing;
        if (s && !d) ++extraInRow[y];
      }
    }
    ASSERT_GT(letters, 20);
    EXPECT_GE(inkLeft, label->Left());
    EXPECT_LT(inkRight, label->Left() + label->Width());
    EXPECT_GE(inkTop, label->Top());
    EXPECT_LT(inkBottom, label->Top() + label->Height());
    EXPECT_EQ(missing, 0) << "pixels of the letters the label does not show";
    int rows = 0, underline = -1;
    for (int y = 0; y < H; ++y) {
      if (extraInRow[y]) ++rows, underline = y;
    }
    if (!c.link) {
      EXPECT_EQ(rows, 0) << "pixels the label shows beyond its letters";
      continue;
    }
    ASSERT_EQ(rows, 1) << "a link adds one line, its underline";
    EXPECT_GT(underline, label->Top());
    EXPECT_LT(underline, label->Top() + label->Height());
    for (int x = 0; x < W; ++x) {
      bool inLabel = x >= label->Left() && x < label->Left() + label->Width();
      EXPECT_EQ(shown[static_cast<std::size_t>(underline) * W + x], inLabel) << "underline at x " << x;
    }
  }
}

}  // namespace
}  // namespace tarvik::ui


// The Win32 widget layer under Wine: the windows' styles per border, stay-on-top, the check
// list's list box, the caption height, the pictures and the splash JPEG decoded by WIC.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/form.h"
#include "ui/jpeg.h"
#include "ui/resources.h"
#include "ui/widgets.h"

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
  // The icon and the version information.
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr);  // RT_GROUP_ICON
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)), nullptr);  // RT_VERSION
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

// The application's own error box (an error leaving a handler when nobody else takes it):
// the title, the error icon, the message with its full stop; Enter dismisses it.
TEST_F(Win32UiTest, TheApplicationsErrorBoxShowsTheMessageAndClosesOnEnter) {
  Application::SetTitle("Tarvik Manager");
  bool found = false, onScreen = false, icon = false, dialogFrame = false;
  std::string text;
  Application::After(0.3, [&] {
    Form* box = Form::FindByCaption("Tarvik Manager");
    if (!box) return;
    found = true;
    onScreen = box->IsOnScreen();
    dialogFrame = (ExStyle(*box) & WS_EX_DLGMODALFRAME) != 0;
    for (Control* c : box->Children()) {
      if (dynamic_cast<Image*>(c)) icon = true;
      if (auto* l = dynamic_cast<Label*>(c)) text = l->Caption();
    }
    // Enter where the keyboard is: on the OK button.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
  });
  Application::ShowException(std::runtime_error("Disk full"));
  EXPECT_TRUE(found);
  EXPECT_TRUE(onScreen);
  EXPECT_TRUE(icon);
  EXPECT_TRUE(dialogFrame);
  EXPECT_EQ(text, "Disk full.");
  EXPECT_EQ(Form::FindByCaption("Tarvik Manager"), nullptr);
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

}  // namespace
}  // namespace tarvik::ui

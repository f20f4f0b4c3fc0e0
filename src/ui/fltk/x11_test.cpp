// The desktop's services on the test process's own X server: the caption height the window
// manager gives, and the message box.

#include <gtest/gtest.h>  // before the X headers, whose macros clash with its names

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ui/application.h"
#include "ui/fltk/x11.h"
#include "ui/form.h"
#include "ui/fltk/gui_testing.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace tarvik {
namespace {

using ui::x11::MeasureCaptionHeight;

// Just enough of a window manager to answer "which frame would a new window get": it
// announces itself on the root window and puts the frame extents on every window that asks.
class FakeWindowManager {
 public:
  // The announcement is on the server before the constructor returns, so a measurement started
  // afterwards finds a window manager.
  FakeWindowManager(long top, long border) {
    d_ = XOpenDisplay(nullptr);
    Window root = DefaultRootWindow(d_);
    check_ = XCreateSimpleWindow(d_, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(d_, root, XInternAtom(d_, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check_), 1);
    // The request is sent to the root window with a mask that includes SubstructureNotifyMask, so
    // selecting that is enough to receive it.
    XSelectInput(d_, root, SubstructureNotifyMask);
    XSync(d_, False);
    // From here until the join only this thread uses d_, so the connection needs no lock.
    thread_ = std::thread([this, top, border] {
      Atom request = XInternAtom(d_, "_NET_REQUEST_FRAME_EXTENTS", False);
      Atom extents = XInternAtom(d_, "_NET_FRAME_EXTENTS", False);
      while (!stop_) {
        // XPending keeps XNextEvent from blocking; a blocked thread would not see stop_ and the
        // destructor's join would hang.
        while (XPending(d_)) {
          XEvent e;
          XNextEvent(d_, &e);
          if (e.type == ClientMessage && e.xclient.message_type == request) {
            // The order is left, right, top, bottom. Xlib takes format 32 data as an array of
            // long, whatever the size of long.
            long v[4] = {border, border, top, border};
            XChangeProperty(d_, e.xclient.window, extents, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(v), 4);
            XFlush(d_);
            ++answered;
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~FakeWindowManager() {
    // The thread must have ended before d_ is used here. Removing the property then lets later
    // tests find no window manager again.
    stop_ = true;
    thread_.join();
    XDeleteProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_SUPPORTING_WM_CHECK", False));
    XDestroyWindow(d_, check_);
    XCloseDisplay(d_);
  }
  // Atomic because the thread counts while the test reads.
  std::atomic<int> answered{0};

 private:
  Display* d_;
  Window check_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

class PlatformGuiTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::guitest::RequireDisplay(); }
};

TEST_F(PlatformGuiTest, WithoutAWindowManagerTheCaptionIs18PixelsHigh) {
  // With no window manager announced, the default comes back at once, without using up the 0.2
  // seconds.
  EXPECT_EQ(MeasureCaptionHeight(nullptr, 0.2), 18);
}

TEST_F(PlatformGuiTest, TheCaptionHeightIsTheWindowManagersTitleBar) {
  // The caption is top less border: 27 - 4 = 23 and 20 - 4 = 16. For 4 and 4 the difference is 0,
  // which counts as no answer and gives the default 18.
  const struct {
    long top, border;
    int caption;
  } cases[] = {{27, 4, 23}, {20, 4, 16}, {18, 0, 18}, {4, 4, 18}};
  for (const auto& c : cases) {
    FakeWindowManager wm(c.top, c.border);
    EXPECT_EQ(MeasureCaptionHeight(nullptr, 2.0), c.caption) << "frame top " << c.top << ", border " << c.border;
    // A frame of 18 and 0 gives the same height as the default, so only this count shows that the
    // window manager was asked.
    EXPECT_GE(wm.answered, 1);
  }
}

TEST_F(PlatformGuiTest, TheMessageBoxShowsTitleAndTextWithOneOkButtonAndNoIcon) {
  ui::Form owner("Owner");
  owner.SetClientSize(300, 200);
  owner.SetCaption("Tarvik Manager");
  owner.Show();
  bool found = false, onScreen = false, icon = false;
  std::string text;
  std::vector<std::string> buttons;
  // Scheduled before Show, so that it runs while the box is open. It copies what it sees into
  // locals for the checks afterwards, and its Return key dismisses the box.
  ui::Application::After(0.3, [&] {
    ui::Form* box = ui::Form::FindByCaption("Error");
    if (!box) return;
    found = true;
    onScreen = box->IsOnScreen();
    for (ui::Control* c : box->Children()) {
      if (dynamic_cast<ui::Image*>(c)) icon = true;
      if (auto* l = dynamic_cast<ui::Label*>(c)) text = l->Caption();
      if (auto* b = dynamic_cast<ui::Button*>(c)) buttons.push_back(b->Caption());
    }
    ASSERT_TRUE(ui::guitest::KeyInForm(*box, "Return"));
  });
  SystemMessageBoxes boxes;
  boxes.Show(&owner, "\"FrontEnd2\\FrontEnd.ds\" not found.", "Error");
  EXPECT_TRUE(found);
  EXPECT_TRUE(onScreen);
  EXPECT_FALSE(icon);
  EXPECT_EQ(text, "\"FrontEnd2\\FrontEnd.ds\" not found.");
  // Comparing the whole list also fails on a second button.
  EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
}

// A message box centres over its owner where the owner is now, not where it first was.
TEST_F(PlatformGuiTest, TheMessageBoxCentresOverWhereItsOwnerIsNow) {
  ui::Form owner("Owner");
  owner.SetClientSize(300, 200);
  owner.SetCaption("Tarvik Manager");
  owner.SetBounds(400, 400, 300, 200);
  owner.Show();
  // The move comes from outside the program, so the form learns of it only by handling the
  // window's events, which the wait below allows for.
  ASSERT_TRUE(ui::guitest::Xdotool({"windowmove", "--sync", std::to_string(owner.NativeWindowId()), "60", "80"}));
  ui::Application::WaitUntil([&] { return owner.Left() == 60; }, 2);
  EXPECT_EQ(owner.Left(), 60);
  EXPECT_EQ(owner.Top(), 80);
  // If the box is never found, these values fail the checks below: -1 is not 60 + (300 - 0) / 2 =
  // 210.
  int boxLeft = -1, boxTop = -1, boxWidth = 0, boxHeight = 0;
  ui::Application::After(0.3, [&] {
    ui::Form* box = ui::Form::FindByCaption("Warning");
    if (!box) return;
    boxLeft = box->Left();
    boxTop = box->Top();
    boxWidth = box->Width();
    boxHeight = box->Height();
    ASSERT_TRUE(ui::guitest::KeyInForm(*box, "Return"));
  });
  SystemMessageBoxes boxes;
  boxes.Show(&owner, "Moved", "Warning");
  // A box 160 wide would lie at 60 + 70 = 130; centred over the owner's first place it would be at
  // 470.
  EXPECT_EQ(boxLeft, 60 + (300 - boxWidth) / 2);
  EXPECT_EQ(boxTop, 80 + (200 - boxHeight) / 2);
}

// A message is data: "&" shows as written, as in the system's own message box.
TEST_F(PlatformGuiTest, TheMessageBoxShowsEveryAmpersandAsWritten) {
  std::string shown;
  ui::Application::After(0.3, [&] {
    ui::Form* box = ui::Form::FindByCaption("Warning");
    if (!box) return;
    for (ui::Control* c : box->Children()) {
      // Reads the caption as shown, since the stored one would not reveal an ampersand lost in
      // display.
      if (auto* l = dynamic_cast<ui::Label*>(c)) shown = l->ShownCaption();
    }
    ASSERT_TRUE(ui::guitest::KeyInForm(*box, "Return"));
  });
  SystemMessageBoxes boxes;
  // Holds both a single and a doubled ampersand, because toolkits commonly take "&" as a shortcut
  // mark and "&&" as one literal "&".
  boxes.Show(nullptr, "\"Autos\\R&D\" && more", "Warning");
  EXPECT_EQ(shown, "\"Autos\\R&D\" && more");
}

}  // namespace
}  // namespace tarvik

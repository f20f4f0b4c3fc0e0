// The widget layer's windows at scale 2, in real windows on the test run's X server: every
// control lies at twice its layout's place and size, text is twice as high, pictures are
// enlarged, and the pointer and the keyboard reach what they reach at scale 1. The whole
// process runs at scale 2: the scale is chosen once, when the display is connected.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/fltk/fltk_peer.h"
#include "ui/fltk/gui_testing.h"
#include "ui/form.h"
#include "ui/scale.h"
#include "ui/widgets.h"

namespace tarvik::ui {
namespace {

using guitest::ClickInForm;
using guitest::Grab;

// A 32 x 32 picture of one colour, red.
const char* const kRedXpm[] = {
    "32 32 1 1",
    "r c #FF0000",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
};

class ScaleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Before the process's first connection, which chooses the scale.
    setenv("TARVIK_SCALE", "2", 1);
    guitest::RequireDisplay();
    ASSERT_EQ(Scale(), 2);
    Application::SetTitle("Tarvik Manager");
    Application::SetExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
  }
  void TearDown() override {
    Application::SetExceptionHandler(nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  std::vector<std::string> errors;
};

struct Bounds {
  int l, t, w, h;
  bool operator==(const Bounds&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << b.l << "," << b.t << " " << b.w << "x" << b.h;
}
// Where the toolkit has the control's widget, in the window's pixels.
Bounds Drawn(Control& c) {
  Fl_Widget* w = c.GetPeer().widget;
  return {w->x(), w->y(), w->w(), w->h()};
}
// Where the layout puts it, times two.
Bounds Twice(const Control& c) { return {2 * c.FormLeft(), 2 * c.FormTop(), 2 * c.Width(), 2 * c.Height()}; }

// The rows of a rectangle of the form that hold a pixel of the colour: the first and the last.
std::pair<int, int> RowsWith(Form& form, int x, int y, int w, int h, std::uint32_t colour) {
  guitest::Pixels p = Grab(form, x, y, w, h);
  int first = -1, last = -1;
  for (int row = 0; row < p.height; ++row) {
    for (int col = 0; col < p.width; ++col) {
      if (p.At(col, row) != colour) continue;
      if (first < 0) first = row;
      last = row;
      break;
    }
  }
  return {first, last};
}

TEST_F(ScaleWindowTest, EveryControlAndTheWindowLieAtTwiceTheirLayout) {
  Form form("F");
  form.SetClientSize(300, 200);
  auto* panel = new Panel(form, "Panel1");
  panel->SetBounds(10, 12, 200, 170);
  auto* button = new Button(*panel, "BitBtn1");
  button->SetBounds(8, 20, 150, 40);
  button->SetCaption("Apply changes");
  button->SetGlyph(Picture::FromXpm(kRedXpm));
  auto* label = new Label(*panel, "Label1");
  label->SetBounds(8, 4, 0, 0);
  label->SetCaption("Cars:");
  auto* list = new CheckListBox(*panel, "CLBCars");
  list->SetBounds(8, 70, 180, 90);
  auto* image = new Image(form, "Image1");
  image->SetBounds(220, 12, 0, 0);
  image->SetAutoSize(true);
  image->SetPicture(Picture::FromXpm(kRedXpm));
  auto* bevel = new Bevel(form, "Bevel1");
  bevel->SetBounds(220, 60, 70, 2);
  form.Show();

  // The layout is as at scale 1; only the widgets behind it are twice as large.
  EXPECT_EQ(label->Height(), kLineHeight);
  EXPECT_EQ(image->Width(), 32);
  Fl_Widget* window = form.GetPeer().widget;
  EXPECT_EQ(window->w(), 600);
  EXPECT_EQ(window->h(), 400);
  EXPECT_EQ(Grab(form, 0, 0, 600, 400).rgb.size(), 600u * 400u) << "the window on screen is 600 x 400";
  for (Control* c : std::vector<Control*>{panel, button, label, list, image, bevel}) {
    EXPECT_EQ(Drawn(*c), Twice(*c)) << c->Name();
  }

  // The picture is enlarged to 64 x 64; the button's picture too.
  EXPECT_EQ(Grab(form, 440, 24, 64, 64).Count(0xFF0000), 64 * 64);
  Bounds b = Drawn(*button);
  EXPECT_EQ(Grab(form, b.l, b.t, b.w, b.h).Count(0xFF0000), 64 * 64);
  // The bevel: a shadow line and a light one, each two pixels high.
  guitest::Pixels line = Grab(form, 440, 120, 140, 4);
  EXPECT_EQ(line.Count(0x808080), 2 * 140);
  EXPECT_EQ(line.Count(0xFFFFFF), 2 * 140);
}

TEST_F(ScaleWindowTest, TextIsTwiceAsHighAsALineOfTheLayout) {
  Form form("F");
  form.SetClientSize(200, 40);
  auto* label = new Label(form, "Label1");
  label->SetBounds(4, 4, 0, 0);
  label->SetCaption("Kg Apply");
  form.Show();
  // An 11-pixel font fits a 13-pixel line at scale 1; here capitals and descenders span more.
  auto [first, last] = RowsWith(form, 0, 0, 400, 80, 0x000000);
  ASSERT_GE(first, 0) << "no text drawn";
  EXPECT_GT(last - first + 1, kLineHeight);
  EXPECT_LE(last - first + 1, 2 * kLineHeight);
  EXPECT_EQ(Drawn(*label).h, 2 * kLineHeight);
  EXPECT_GT(Drawn(*label).w, 2 * 30) << "\"Kg Apply\" is more than 30 pixels wide at scale 1";
}

TEST_F(ScaleWindowTest, ThePointerTicksAndSelectsAndTheKeyboardWorks) {
  Form form("F");
  form.SetClientSize(320, 220);
  auto* list = new CheckListBox(form, "CLBCars");
  list->SetBounds(7, 18, 300, 190);
  for (const char* car : {"Kestrel", "Nova", "Ibis"}) list->AddItem(car);
  int clicks = 0;
  list->OnClick = [&](Control*) { ++clicks; };
  form.Show();
  // Row 1's tick box and text, in the window's pixels: the list's edge, the rows above, and
  // a point inside, all twice the layout's.
  const int rowY = 2 * (18 + CheckListBox::kEdge + list->ItemHeight() + 6);
  ASSERT_TRUE(ClickInForm(form, 2 * (7 + CheckListBox::kEdge + 6), rowY));
  Application::WaitUntil([&] { return list->Checked(1); }, 3);
  EXPECT_TRUE(list->Checked(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  ASSERT_TRUE(ClickInForm(form, 2 * 150, rowY + 2 * list->ItemHeight()));
  Application::WaitUntil([&] { return list->ItemIndex() == 2; }, 3);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_FALSE(list->Checked(2)) << "a click on the text only selects";
  EXPECT_EQ(clicks, 2);

  // The tick, three pixels thick at scale 1, is drawn in 2 x 2 blocks: 21 of them.
  const int boxLeft = 2 * (7 + CheckListBox::kEdge + 1);
  const int boxTop = 2 * (18 + CheckListBox::kEdge + list->ItemHeight()) + (2 * list->ItemHeight() - 2 * CheckListBox::kTickBox) / 2;
  EXPECT_EQ(Grab(form, boxLeft, boxTop, 2 * CheckListBox::kTickBox, 2 * CheckListBox::kTickBox).Count(0x000000), 21 * 4);

  ASSERT_TRUE(guitest::KeyInForm(form, "space"));
  Application::WaitUntil([&] { return list->Checked(2); }, 3);
  EXPECT_TRUE(list->Checked(2));
}

TEST_F(ScaleWindowTest, AButtonTakesThePointerAnywhereOnItsLargerFace) {
  Form form("F");
  form.SetClientSize(200, 60);
  auto* button = new Button(form, "SAll");
  button->SetBounds(10, 10, 100, 25);
  button->SetCaption("Select all");
  int clicks = 0;
  button->OnClick = [&](Control*) { ++clicks; };
  form.Show();
  // Near the far corner of the larger face: outside the widget, had it kept the layout's size.
  ASSERT_TRUE(ClickInForm(form, 2 * 110 - 4, 2 * 35 - 4));
  Application::WaitUntil([&] { return clicks == 1; }, 3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScaleWindowTest, AMessageBoxIsTwiceAsLargeAndItsOkButtonDismissesIt) {
  Bounds window{}, windowTwice{}, ok{}, okTwice{};
  bool clicked = false;
  Application::After(0.3, [&] {
    Form* box = Form::FindByCaption("Error");
    ASSERT_NE(box, nullptr);
    Fl_Widget* w = box->GetPeer().widget;
    window = {0, 0, w->w(), w->h()};
    windowTwice = {0, 0, 2 * box->ClientWidth(), 2 * box->ClientHeight()};
    Control* button = box->Children().back();
    ok = Drawn(*button);
    okTwice = Twice(*button);
    clicked = ClickInForm(*box, ok.l + ok.w - 6, ok.t + ok.h - 6);
  });
  Application::MessageDialog(nullptr, "Error", "File access denied.", DialogIcon::diError);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(ok, okTwice);
  EXPECT_EQ(ok.w, 2 * 75);
  EXPECT_EQ(ok.h, 2 * 23);
  EXPECT_EQ(window, windowTwice);
  EXPECT_GE(window.w, 2 * 160);
  EXPECT_EQ(Form::FindByCaption("Error"), nullptr) << "the box is gone once dismissed";
}

}  // namespace
}  // namespace tarvik::ui

// The layer's own rules over the recording driver: what a button, a panel and a check list
// item paint and in what order, the list's keys, and where a centred window goes. No
// display and no toolkit: CurrentDriver() is the recording one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/paint.h"
#include "ui/recording_driver.h"
#include "ui/widgets.h"

namespace tarvik::ui {
namespace {

using testing::FillCall;
using testing::FocusCall;
using testing::FrameCall;
using testing::PaintCall;
using testing::PictureCall;
using testing::RecordingCanvas;
using testing::RecordingDriver;
using testing::Recorder;
using testing::TextCall;
using TextPlace::kMiddle;
using TextPlace::kTop;

// The canvas's fills and frames laid on a grid of w x h pixels, one letter a colour:
// w white, f the face, s the shadow (and grey text), d the dark shadow, x black, h the
// highlight, . untouched.
std::vector<std::string> Raster(const std::vector<PaintCall>& calls, int w, int h) {
  // Cells start as dots, so a pixel that no fill or frame reached shows up in a comparison.
  std::vector<std::string> grid(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
  // The first match names the cell, so colours that compare equal share a letter. The tick box
  // test relies on it: its outer frame ends in clBtnHighlight, yet reads w like clWindow. A colour
  // not listed becomes a question mark and fails the comparison.
  auto letter = [](Color c) {
    if (c == clWindow) return 'w';
    if (c == clBtnFace) return 'f';
    if (c == clBtnShadow) return 's';
    if (c == cl3DDkShadow) return 'd';
    if (c == clWindowText) return 'x';
    if (c == clHighlight) return 'h';
    return '?';
  };
  auto fill = [&](int x, int y, int fw, int fh, Color c) {
    for (int row = y; row < y + fh; ++row) {
      for (int col = x; col < x + fw; ++col) {
        // Pixels outside the grid are dropped, so a raster doesn't show that something painted
        // past its box.
        if (row >= 0 && row < h && col >= 0 && col < w) grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = letter(c);
      }
    }
  };
  // Later calls overwrite earlier ones, as on a screen: the grid tells the final picture and not
  // the order. Text, focus and picture calls leave no trace in it.
  for (const PaintCall& c : calls) {
    if (c.op == "fill") fill(c.x, c.y, c.w, c.h, c.a);
    if (c.op == "frame") {  // as both backends draw it: the bottom and right lines last
      fill(c.x, c.y, c.w, 1, c.a);
      fill(c.x, c.y, 1, c.h, c.a);
      // The second colour takes the top right and bottom left corners because it is laid last.
      // With the order turned round, the tick box's first row would end in s instead of w.
      fill(c.x, c.y + c.h - 1, c.w, 1, c.b);
      fill(c.x + c.w - 1, c.y, 1, c.h, c.b);
    }
  }
  return grid;
}

// Each test gets a new form and controls, but the recorder is reached through Recorder() and
// outlives them, so what a test leaves in it has to be cleared.
class UiRulesTest : public ::testing::Test {
 protected:
  UiRulesTest() : form("Form") { form.SetClientSize(400, 300); }
  // The handlers capture a test's locals by reference. Dropping them here, which also happens
  // after a failed ASSERT, keeps a later modal wait from calling into a stack frame that is gone.
  ~UiRulesTest() override { Recorder().onModalWait = nullptr; }
  Form form;
};

// ---- The button ----

TEST_F(UiRulesTest, AButtonPaintsItsFramesCaptionAndFocusByItsState) {
  Button button(form, "B");
  button.SetCaption("OK");  // 12 pixels wide: its text starts at 10 + (75 - 12) / 2
  const Color text = clWindowText, face = clBtnFace, shadow = clBtnShadow;
  struct Case {
    const char* what;
    // The flags stand in the order pressed, focused, enabled, as the cases below use them.
    ButtonState state;
    std::vector<PaintCall> calls;
  };
  const Case cases[] = {
      {"up",
       {false, false, true},
       {FillCall(10, 20, 75, 23, face),
        FrameCall(10, 20, 75, 23, clBtnHighlight, cl3DDkShadow),
        FrameCall(11, 21, 73, 21, face, shadow),
        TextCall(41, 25, 44, 13, "OK", text, kTop)}},
      {"focused: a black outline, the frames inside it, the dotted rectangle 4 pixels in",
       {false, true, true},
       {FillCall(10, 20, 75, 23, face),
        FrameCall(10, 20, 75, 23, text, text),
        FrameCall(11, 21, 73, 21, clBtnHighlight, cl3DDkShadow),
        FrameCall(12, 22, 71, 19, face, shadow),
        TextCall(41, 25, 44, 13, "OK", text, kTop),
        FocusCall(14, 24, 67, 15, text, face)}},
      {"pressed with the keyboard: one shadow line, the caption a pixel down and right",
       {true, true, true},
       {FillCall(10, 20, 75, 23, face),
        FrameCall(10, 20, 75, 23, text, text),
        FrameCall(11, 21, 73, 21, shadow, shadow),
        TextCall(42, 26, 43, 13, "OK", text, kTop),
        FocusCall(14, 24, 67, 15, text, face)}},
      {"disabled: the caption in the shadow's grey",
       {false, false, false},
       {FillCall(10, 20, 75, 23, face),
        FrameCall(10, 20, 75, 23, clBtnHighlight, cl3DDkShadow),
        FrameCall(11, 21, 73, 21, face, shadow),
        TextCall(41, 25, 44, 13, "OK", shadow, kTop)}},
  };
  for (const Case& c : cases) {
    // A canvas only appends, so each case needs a new one; the matcher then demands exactly these
    // calls in this order, with none left over.
    RecordingCanvas canvas;
    PaintButton(canvas, button, 10, 20, 75, 23, c.state);
    EXPECT_THAT(canvas.calls, ::testing::ElementsAreArray(c.calls)) << c.what;
  }
}

TEST_F(UiRulesTest, AButtonsPictureAndCaptionAreCentredAsOneBlockPictureFirst) {
  // Only the size line and one colour, without pixel rows: enough to place a picture by its size,
  // but not to be given to code that reads the pixels.
  static const char* const kGlyph[] = {"32 32 1 1", ". c #000000"};
  Button button(form, "Apply");
  button.SetCaption("&Apply");  // the accelerator's mark is not drawn: 5 letters, 30 pixels
  button.SetGlyph(Picture::FromXpm(kGlyph));
  RecordingCanvas canvas;
  // The empty state has to mean an enabled button at rest, as the caption is expected in
  // clWindowText and not in the disabled grey.
  PaintButton(canvas, button, 0, 0, 217, 41, {});
  // The block is 32 + 4 + 30 = 66 wide: from (217 - 66) / 2 = 75; the picture in the middle
  // of the height, the text line too.
  ASSERT_EQ(canvas.calls.size(), 5u);
  // The first three calls are the face and the two frames. Halves are cut off: (41 - 32) / 2 = 4
  // for the picture, (41 - 13) / 2 = 14 for the text, which starts at 75 + 32 + 4 = 111 and has
  // 217 - 111 = 106 pixels left.
  EXPECT_EQ(canvas.calls[3], PictureCall(75, 4, 32, 32));
  EXPECT_EQ(canvas.calls[4], TextCall(111, 14, 106, 13, "Apply", clWindowText, kTop));
}

// ---- The panel ----

TEST_F(UiRulesTest, APanelPaintsItsFaceThenTheOuterBevelThenTheInnerOneInsideIt) {
  Panel panel(form, "P");
  struct Case {
    Bevel3D outer, inner;
    std::vector<PaintCall> calls;
  };
  // A raised bevel has its light line at the top left, a lowered one at the bottom right. An outer
  // bevel takes one pixel on each side, which leaves 48 x 38 at 1, 1 for the inner one.
  const Case cases[] = {
      {Bevel3D::bvRaised, Bevel3D::bvNone,
       {FillCall(0, 0, 50, 40, clBtnFace), FrameCall(0, 0, 50, 40, clBtnHighlight, clBtnShadow)}},
      {Bevel3D::bvLowered, Bevel3D::bvRaised,
       {FillCall(0, 0, 50, 40, clBtnFace),
        FrameCall(0, 0, 50, 40, clBtnShadow, clBtnHighlight),
        FrameCall(1, 1, 48, 38, clBtnHighlight, clBtnShadow)}},
      {Bevel3D::bvNone, Bevel3D::bvLowered,  // no outer bevel: the inner one is at the edge
       {FillCall(0, 0, 50, 40, clBtnFace), FrameCall(0, 0, 50, 40, clBtnShadow, clBtnHighlight)}},
      {Bevel3D::bvNone, Bevel3D::bvNone, {FillCall(0, 0, 50, 40, clBtnFace)}},
  };
  for (const Case& c : cases) {
    // Both bevels are set each time, so the shared panel carries nothing over from the case
    // before.
    panel.SetBevels(c.outer, c.inner);
    RecordingCanvas canvas;
    PaintPanel(canvas, panel, 0, 0, 50, 40);
    EXPECT_THAT(canvas.calls, ::testing::ElementsAreArray(c.calls));
  }
}

TEST_F(UiRulesTest, ABevelLineIsAShadowLineOverALightOneCutToItsHeight) {
  struct Case {
    int line, h;  // pixels of a layout line, the bevel's height
    std::vector<PaintCall> calls;
  };
  // The shadow line gets its height first and the light line what remains: with 2-pixel lines,
  // height 3 leaves the light one 1 pixel and height 1 leaves it none. An empty line must make no
  // call at all, not a fill of height 0.
  const Case cases[] = {
      {1, 2, {FillCall(5, 7, 40, 1, clBtnShadow), FillCall(5, 8, 40, 1, clBtnHighlight)}},
      {2, 4, {FillCall(5, 7, 40, 2, clBtnShadow), FillCall(5, 9, 40, 2, clBtnHighlight)}},
      {2, 3, {FillCall(5, 7, 40, 2, clBtnShadow), FillCall(5, 9, 40, 1, clBtnHighlight)}},
      {2, 1, {FillCall(5, 7, 40, 1, clBtnShadow)}},
      {1, 0, {}},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas(c.line);
    PaintBevel(canvas, 5, 7, 40, c.h);
    EXPECT_THAT(canvas.calls, ::testing::ElementsAreArray(c.calls)) << "line " << c.line << ", height " << c.h;
  }
}

TEST_F(UiRulesTest, ALabelPaintsItsBackgroundThenOneTextCallALineInItsFont) {
  Label label(form, "L");
  label.SetWordWrap(true);
  // At 6 pixels a letter "Grey: never" is 66 wide and breaks, while "registered" is exactly 60 and
  // still fits: the wrap is at more than the width, not at the width. Three lines of 13 take 39 of
  // the 40 pixels.
  label.SetBounds(4, 6, 60, 40);
  label.SetCaption("Grey: never registered");  // 22 letters, 132 pixels: wraps at 60
  label.SetColor(clWhite);
  label.SetBold(true);
  RecordingCanvas canvas;
  PaintLabel(canvas, label, 4, 6, 60, 40);
  const TextFont bold{true, false};
  EXPECT_THAT(canvas.calls, ::testing::ElementsAre(FillCall(4, 6, 60, 40, clWhite),
                                                   TextCall(4, 6, 60, 13, "Grey:", clWindowText, kTop, false, bold),
                                                   TextCall(4, 19, 60, 13, "never", clWindowText, kTop, false, bold),
                                                   TextCall(4, 32, 60, 13, "registered", clWindowText, kTop, false, bold)));

  // A transparent link: no background, underlined navy text.
  Label link(form, "Link");
  link.SetCaption("tarvik.example");
  link.SetLinkStyle();
  link.SetTransparent(true);
  RecordingCanvas linked;
  // The size is the label's own, and the expected call reads the same Width(), so this doesn't pin
  // down how wide a label makes itself.
  PaintLabel(linked, link, 0, 0, link.Width(), link.Height());
  EXPECT_THAT(linked.calls, ::testing::ElementsAre(TextCall(0, 0, link.Width(), 13, "tarvik.example", clNavy, kTop, false,
                                                            TextFont{false, true})));
}

// ---- The check list ----

TEST_F(UiRulesTest, TheTickBoxIsSunkenTwiceWithASevenPixelTick) {
  RecordingCanvas ticked, refused;
  PaintTickBox(ticked, 0, 0, true, true);
  PaintTickBox(refused, 0, 0, true, false);
  // Two one-pixel frames surround a 9 x 9 inside. The tick takes columns 3 to 9, three cells high
  // in each: it goes down to column 5 and climbs again to column 9.
  EXPECT_THAT(Raster(ticked.calls, 13, 13), ::testing::ElementsAre(  //
                                                "ssssssssssssw",  //
                                                "sddddddddddfw",  //
                                                "sdwwwwwwwwwfw",  //
                                                "sdwwwwwwwxwfw",  //
                                                "sdwwwwwwxxwfw",  //
                                                "sdwxwwwxxxwfw",  //
                                                "sdwxxwxxxwwfw",  //
                                                "sdwxxxxxwwwfw",  //
                                                "sdwwxxxwwwwfw",  //
                                                "sdwwwxwwwwwfw",  //
                                                "sdwwwwwwwwwfw",  //
                                                "sfffffffffffw",  //
                                                "wwwwwwwwwwwww"));
  // One that can't be ticked: the face inside, the tick in the shadow's grey.
  const std::vector<std::string> grey = Raster(refused.calls, 13, 13);
  // Two rows suffice: row 2 shows the inside without a tick, row 5 crosses both of its strokes.
  EXPECT_EQ(grey[2], "sdffffffffffw");
  EXPECT_EQ(grey[5], "sdfsfffsssffw");
}

class ListRulesTest : public UiRulesTest {
 protected:
  ListRulesTest() : list(form, "List") {
    // The last double space parts a name from its number. The item of 40 letters is 45 bytes, 270
    // pixels, and is the one too long for the 181 pixels of text below; the longest of the others
    // takes 90.
    list.SetBounds(0, 0, 206, 4 + 5 * 13);  // five full rows inside the sunken edge
    list.AddItems({"Nova  002", "Quasar  016", "Cirrus  damaged", std::string(40, 'A') + "  022", "Pavo  025",
                   "Zephyr  026", "Umbra  027"});
  }
  // Item index painted in a row 200 wide at 2, 2: the calls from the text area on (its
  // left is 2 + 14 + 1; the tick box's calls are the test above's).
  std::vector<PaintCall> TextArea(int index, bool focused) {
    RecordingCanvas canvas;
    PaintCheckListItem(canvas, list, index, 2, 2, 200, 13, focused);
    std::vector<PaintCall> calls;
    for (const PaintCall& c : canvas.calls) {
      // Sorting by the left edge works because the row's fill starts at 2 and the tick box covers
      // 3 to 15, both left of the text area.
      if (c.x >= 17) calls.push_back(c);
    }
    return calls;
  }
  // Being a member of the derived class, the list is destroyed before the form it was made on.
  CheckListBox list;
};

TEST_F(ListRulesTest, AnItemsTextHighlightAndFocusFollowItsState) {
  list.SetGreyed(1, true);
  list.SetItemEnabled(2, false);
  list.SetItemMarked(4, true);
  // The text is 4 pixels narrower than its area (185 from 17), 2 in from its left.
  const Color text = clWindowText, white = clHighlightText;
  struct Case {
    const char* what;
    int index;
    int current;
    bool focused;
    std::vector<PaintCall> calls;
  };
  // The highlight turns a greyed item's text white like any other's, but one that can't be ticked
  // keeps a colour of its own. In the long item the number is 3 x 6 = 18 wide and starts at 163
  // within the text, and the head ends 4 before it, at 159. Only the head is clipped.
  const Case cases[] = {
      {"plain", 0, -1, false, {TextCall(19, 2, 181, 13, "Nova  002", text, kMiddle)}},
      {"greyed", 1, -1, false, {TextCall(19, 2, 181, 13, "Quasar  016", clGrayText, kMiddle)}},
      {"can't be ticked", 2, -1, false, {TextCall(19, 2, 181, 13, "Cirrus  damaged", clBtnShadow, kMiddle)}},
      {"pending: the mark before the number", 4, -1, false, {TextCall(19, 2, 181, 13, "Pavo  *025", text, kMiddle)}},
      {"current, the list without the keyboard",
       0, 0, false,
       {FillCall(17, 2, 185, 13, clHighlight), TextCall(19, 2, 181, 13, "Nova  002", white, kMiddle)}},
      {"current with the keyboard: the focus rectangle round the highlight, last",
       1, 1, true,
       {FillCall(17, 2, 185, 13, clHighlight),
        TextCall(19, 2, 181, 13, "Quasar  016", white, kMiddle),
        FocusCall(17, 2, 185, 13, white, clHighlight)}},
      {"current and can't be ticked: the face's colour on the highlight",
       2, 2, false,
       {FillCall(17, 2, 185, 13, clHighlight), TextCall(19, 2, 181, 13, "Cirrus  damaged", clBtnFace, kMiddle)}},
      {"too long: the head cut 4 pixels before the number, which stays flush right",
       3, -1, false,
       {TextCall(19, 2, 181 - 18 - 4, 13, std::string(40, 'A'), text, kMiddle, true),
        TextCall(19 + 181 - 18, 2, 18, 13, "022", text, kMiddle)}},
  };
  for (const Case& c : cases) {
    // Set for every case, -1 included, since the list is shared and would keep the current item of
    // the case before.
    list.SetItemIndex(c.current);
    EXPECT_THAT(TextArea(c.index, c.focused), ::testing::ElementsAreArray(c.calls)) << c.what;
  }
}

TEST_F(ListRulesTest, ALongPendingItemKeepsItsMarkInViewWithTheNumber) {
  // The mark goes in after the double space and so belongs to the number's part: "*022" is 24
  // pixels, which leaves the head 181 - 24 - 4 = 153. Put before the spaces, it would be cut off
  // with the head.
  list.SetItemMarked(3, true);
  const std::vector<PaintCall> calls = TextArea(3, false);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], TextCall(19 + 181 - 24, 2, 24, 13, "*022", clWindowText, kMiddle));
  EXPECT_EQ(calls[0].w, 181 - 24 - 4);
  EXPECT_TRUE(calls[0].clip);
}

TEST_F(ListRulesTest, EveryRowIsPaintedWhiteFirstWithItsTickBoxCentredInTheRow) {
  list.SetItemHeight(17);
  list.SetChecked(0, true);
  RecordingCanvas canvas;
  PaintCheckListItem(canvas, list, 0, 2, 30, 200, 17, false);
  ASSERT_GE(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[0], FillCall(2, 30, 200, 17, clWindow));
  // The box is 13 high in a row of 17, so it starts (17 - 13) / 2 = 2 below the row's top, at 32,
  // and one pixel in from the left.
  EXPECT_EQ(canvas.calls[1], FrameCall(3, 32, 13, 13, clBtnShadow, clBtnHighlight));
}

TEST_F(ListRulesTest, KeysMoveTheCurrentItemAndSpaceTicksOnlyWhatCanBeTicked) {
  list.SetItemEnabled(2, false);
  int clicks = 0;
  std::vector<int> refused;
  // Counts what the user's keys report: moving to another item and ticking are one click each, a
  // key that changes nothing is none.
  list.OnClick = [&](Control*) { ++clicks; };
  list.OnTickRefused = [&](int index) { refused.push_back(index); };
  struct Step {
    int key;
    int current;  // after the key
    int clicks;   // so far
  };
  // Each step starts from where the one before left the list, so the order matters and one wrong
  // step can fail those after it. Page Down goes from 0 to 5 by the five full rows; from 5 another
  // page would pass the last item, 6.
  const Step steps[] = {
      {CheckListBox::kKeyDown, 0, 1},      // from none, the first
      {CheckListBox::kKeyUp, 0, 1},        // already at the top: nothing, no click
      {CheckListBox::kKeyPageDown, 5, 2},  // five rows fit
      {CheckListBox::kKeyEnd, 6, 3},
      {CheckListBox::kKeyPageDown, 6, 3},  // already at the end
      {CheckListBox::kKeyHome, 0, 4},
      {CheckListBox::kKeySpace, 0, 5},     // ticks the first
      {CheckListBox::kKeyDown, 1, 6},
      {CheckListBox::kKeyDown, 2, 7},
      {CheckListBox::kKeySpace, 2, 7},     // the damaged one: refused, no tick, no click
  };
  for (const Step& s : steps) {
    list.PressKey(s.key);
    EXPECT_EQ(list.ItemIndex(), s.current) << "key " << s.key;
    EXPECT_EQ(clicks, s.clicks) << "key " << s.key;
  }
  EXPECT_TRUE(list.Checked(0));
  EXPECT_FALSE(list.Checked(2));
  EXPECT_THAT(refused, ::testing::ElementsAre(2));
}

TEST_F(ListRulesTest, TheMenuKeyOpensTheMenuBelowTheCurrentItemsText) {
  PopupMenu menu;
  menu.AddItem("Remove", nullptr);
  list.ContextMenu = &menu;
  // The recorder may still hold menus from an earlier test, and the indexes below count from the
  // first of this one.
  Recorder().menus.clear();
  list.PressKey(CheckListBox::kKeyContextMenu);  // no current item: no menu
  list.SetItemIndex(1);
  list.PressKey(CheckListBox::kKeyContextMenu);
  list.SetItemIndex(4);  // the last full row: the menu stays inside the list
  list.PressKey(CheckListBox::kKeyContextMenu);
  // The menu is a local and dies before the fixture's list. This has to stand ahead of the ASSERT,
  // which leaves the test at once when it fails.
  list.ContextMenu = nullptr;
  ASSERT_EQ(Recorder().menus.size(), 2u);
  EXPECT_EQ(Recorder().menus[0].x, CheckListBox::kEdge + CheckListBox::kCheckWidth);
  // The menu opens at the lower edge of the current row: item 1 ends two rows below the inner top.
  EXPECT_EQ(Recorder().menus[0].y, CheckListBox::kEdge + 2 * 13);
  EXPECT_EQ(Recorder().menus[1].y, 4 + 5 * 13 - CheckListBox::kEdge);
  EXPECT_THAT(Recorder().menus[1].captions, ::testing::ElementsAre("Remove"));
}

// ---- Centring ----

TEST_F(UiRulesTest, AWindowAndAMessageBoxWithoutOwnerAreCentredFrameAndAll) {
  constexpr int kW = RecordingDriver::kScreenW, kH = RecordingDriver::kScreenH;
  Form centred("Centred");
  centred.SetClientSize(300, 200);
  centred.SetPosition(FormPosition::poScreenCenter);
  centred.Show();
  // With the frame the window is 308 x 234, so it goes to (1280 - 308) / 2 = 486 and (1024 - 234)
  // / 2 = 395.
  EXPECT_EQ(centred.Left(), (kW - (300 + RecordingDriver::kFrameW)) / 2);
  EXPECT_EQ(centred.Top(), (kH - (200 + RecordingDriver::kFrameH)) / 2);
  centred.Hide();

  int left = -1, top = -1, width = 0, height = 0;
  // The box can only be measured while it is up, so its place and size are copied during the wait.
  // Close() then ends the modal loop, which would otherwise go on waiting.
  Recorder().onModalWait = [&](Form& box) {
    left = box.Left(), top = box.Top(), width = box.ClientWidth(), height = box.ClientHeight();
    box.Close();
  };
  Application::MessageDialog(nullptr, "Tarvik Manager", "Saved.", DialogIcon::diNone);
  // The width starts at 0, so this also shows that the handler ran; without it the checks below
  // would compare starting values.
  ASSERT_GT(width, 0);
  EXPECT_EQ(left, (kW - (width + RecordingDriver::kFrameW)) / 2);
  EXPECT_EQ(top, (kH - (height + RecordingDriver::kFrameH)) / 2);
}

TEST_F(UiRulesTest, AMessageBoxOverAShownOwnerIsCentredOverIt) {
  form.SetBounds(100, 50, 400, 300);
  form.Show();
  int left = -1, top = -1, width = 0, height = 0;
  Recorder().onModalWait = [&](Form& box) {
    left = box.Left(), top = box.Top(), width = box.ClientWidth(), height = box.ClientHeight();
    box.Close();
  };
  Application::MessageDialog(&form, "Tarvik Manager", "Saved.", DialogIcon::diNone);
  form.Hide();
  ASSERT_GT(width, 0);
  // No frame in the sum, unlike the test above: owner and box have the same one, so it cancels
  // out, (400 + 8) - (width + 8) being 400 - width.
  EXPECT_EQ(left, 100 + (400 - width) / 2);
  EXPECT_EQ(top, 50 + (300 - height) / 2);
}

}  // namespace
}  // namespace tarvik::ui

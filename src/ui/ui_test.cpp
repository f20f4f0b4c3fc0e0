// The widget layer in real windows on the test run's X server.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/fltk/gui_testing.h"
#include "ui/fltk/x11.h"
#include "ui/widgets.h"

namespace tarvik::ui {
namespace {

using guitest::ClickInForm;
using guitest::Grab;
using guitest::Xdotool;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::RequireDisplay();
    Application::SetTitle("Tarvik Manager");
    Application::SetExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
  }
  void TearDown() override { Application::SetExceptionHandler(nullptr); }

  std::vector<std::string> errors;
};

struct Bounds {
  int l, t, w, h;
  bool operator==(const Bounds&) const = default;
};
Bounds Of(const Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << b.l << "," << b.t << " " << b.w << "x" << b.h;
}

TEST_F(UiTest, ChildrenFollowTheirAnchorsWhenTheFormChangesSize) {
  struct Case {
    Anchors anchors;
    Bounds grown;   // after the client area grew by 20 x 10
    Bounds shrunk;  // after it then shrank by 30 x 15 from there
  };
  const Case cases[] = {
      {akLeft | akTop, {10, 10, 30, 20}, {10, 10, 30, 20}},
      {akLeft | akTop | akRight, {10, 10, 50, 20}, {10, 10, 20, 20}},
      {akTop | akRight, {30, 10, 30, 20}, {0, 10, 30, 20}},
      {akLeft | akBottom, {10, 20, 30, 20}, {10, 5, 30, 20}},
      {akLeft | akTop | akBottom, {10, 10, 30, 30}, {10, 10, 30, 15}},
      {akLeft | akTop | akRight | akBottom, {10, 10, 50, 30}, {10, 10, 20, 15}},
      {0, {20, 15, 30, 20}, {5, 8, 30, 20}},
  };
  for (const Case& c : cases) {
    Form form("F");
    form.SetClientSize(100, 80);
    auto* child = new Panel(form, "P");
    child->SetBounds(10, 10, 30, 20);
    child->SetAnchors(c.anchors);
    form.SetClientSize(120, 90);
    EXPECT_EQ(Of(*child), c.grown) << "anchors " << c.anchors;
    form.SetClientSize(90, 75);
    EXPECT_EQ(Of(*child), c.shrunk) << "anchors " << c.anchors;
  }
}

TEST_F(UiTest, AnchorsReachControlsOnAPanelThatStretches) {
  Form form("F");
  form.SetClientSize(200, 100);
  auto* panel = new Panel(form, "Panel");
  panel->SetBounds(2, 16, 196, 80);
  panel->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto* onRight = new Button(*panel, "B");
  onRight->SetBounds(150, 40, 40, 20);
  onRight->SetAnchors(akRight | akBottom);
  form.SetClientSize(240, 110);
  EXPECT_EQ(Of(*panel), (Bounds{2, 16, 236, 90}));
  EXPECT_EQ(Of(*onRight), (Bounds{190, 50, 40, 20}));
  EXPECT_EQ(onRight->FormLeft(), 192);
  EXPECT_EQ(onRight->FormTop(), 66);
}

TEST_F(UiTest, LabelsSizeThemselvesToTheirText) {
  Form form("F");
  form.SetClientSize(300, 200);
  auto* a = new Label(form, "A");
  a->SetCaption("Cars:");
  EXPECT_GT(a->Width(), 10);
  EXPECT_EQ(a->Height(), kLineHeight);
  int narrow = a->Width();
  a->SetCaption("Cars: and more cars");
  EXPECT_GT(a->Width(), narrow);

  // "&&" shows one ampersand; a lone "&" marks an accelerator and takes no room.
  auto width = [&](const std::string& caption) {
    Label l(form, "M");
    l.SetCaption(caption);
    return l.Width();
  };
  int amp = width("A&&B") - width("AB");
  EXPECT_GT(amp, 2);
  EXPECT_EQ(width("A&&&&B") - width("A&&B"), amp);
  EXPECT_EQ(width("Apply &Run"), width("Apply Run"));
  // A label that shows data shows every "&" as written.
  Label data(form, "D");
  data.SetShowAccelChar(false);
  data.SetCaption("R&D && Co");
  EXPECT_EQ(data.ShownCaption(), "R&D && Co");
  EXPECT_EQ(data.Width(), width("R&&D &&&& Co"));
  Label caption(form, "C");
  caption.SetCaption("R&D && Co");
  EXPECT_EQ(caption.ShownCaption(), "RD & Co");

  // Word-wrapped: the width stays, the height takes as many lines as the text needs.
  auto* wrapped = new Label(form, "W");
  wrapped->SetWordWrap(true);
  wrapped->SetBounds(8, 48, 240, kLineHeight);
  wrapped->SetCaption("Manages Tarvik addon cars");
  EXPECT_EQ(wrapped->Width(), 240);
  EXPECT_EQ(wrapped->Height(), kLineHeight);
  wrapped->SetCaption(std::string(30, 'x') + " " + std::string(30, 'y') + " " + std::string(30, 'z'));
  EXPECT_EQ(wrapped->Width(), 240);
  EXPECT_EQ(wrapped->Height(), 3 * kLineHeight);
}

TEST_F(UiTest, ATransparentLabelIsRepaintedAtOnceWithoutTheMessageLoop) {
  Form form("F");
  form.SetClientSize(200, 60);
  form.SetColor(clNavy);
  auto* label = new Label(form, "L");
  label->SetTransparent(true);
  label->SetFontColor(clWhite);
  label->SetBounds(10, 20, 0, 0);
  label->SetCaption("Scanning:");
  form.Show();
  // Pixels of the text: anything but the navy below it.
  auto inked = [&] { return 200 * 60 - Grab(form, 0, 0, 200, 60).Count(0x000080); };
  int narrow = inked();
  EXPECT_GT(narrow, 20);

  label->SetCaption("Scanning: Cars ...");
  label->Repaint();
  EXPECT_GT(inked(), narrow + 20);

  // No text: what the old text covered is painted over with what lies below.
  label->SetCaption("");
  label->Repaint();
  EXPECT_EQ(inked(), 0);
}

class ListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = std::make_unique<Form>("F");
    form->SetClientSize(320, 420);
    list = new CheckListBox(*form, "CLBCars");
    list->SetBounds(7, 18, 300, 399);
    list->OnClick = [this](Control* sender) {
      ++clicks;
      EXPECT_EQ(sender, list);
    };
  }
  void Add(int n) {
    for (int i = 0; i < n; ++i) list->AddItem("Car" + std::to_string(i));
  }
  int RowY(int index) const { return 2 + (index - list->TopIndex()) * list->ItemHeight() + 6; }

  std::unique_ptr<Form> form;
  CheckListBox* list = nullptr;
  int clicks = 0;
};

TEST_F(ListTest, AClickOnTheTickBoxTogglesItAndOnTheTextOnlySelects) {
  Add(3);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Item(2), "Car2");
  list->SetChecked(1, true);  // from the program: no click event
  EXPECT_EQ(clicks, 0);

  list->ClickAt(6, RowY(2));  // the tick box
  EXPECT_TRUE(list->Checked(2));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);

  list->ClickAt(100, RowY(2));  // the text
  EXPECT_TRUE(list->Checked(2));
  EXPECT_EQ(clicks, 2);

  list->ClickAt(6, RowY(1));
  EXPECT_FALSE(list->Checked(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicks, 3);

  list->ClickAt(6, RowY(10));  // below the last item: nothing
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListTest, KeysMoveTheCurrentItemAndSpaceTicksItEachWithAClick) {
  Add(3);
  list->PressKey(CheckListBox::kKeyDown);
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  list->PressKey(CheckListBox::kKeySpace);
  EXPECT_TRUE(list->Checked(0));
  EXPECT_EQ(clicks, 2);
  list->PressKey(CheckListBox::kKeyEnd);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 3);
  list->PressKey(CheckListBox::kKeyDown);  // already on the last: nothing changes, no click
  EXPECT_EQ(clicks, 3);
}

// A letter typed finds the next item beginning with it, in either letter case and in any
// script, wrapping round; the ticks stay as they were.
TEST_F(ListTest, ALetterTypedMakesTheNextItemBeginningWithItCurrentAndTicksNothing) {
  // "\xC9tape" is a Latin-1 name, not UTF-8: its first byte reads as "É", as it is drawn.
  for (const char* text : {"Alpha", "bora", "Corsa", "Bison", "Жук", "Élan", "жаба", "élite", "", "\xC9tape"}) {
    list->AddItem(text);
  }
  list->SetChecked(3, true);
  struct Step {
    char32_t typed;
    int current;
    int clicks;
  };
  const Step steps[] = {
      {U'b', 1, 1},  // none current yet: from the first
      {U'B', 3, 2},  // the next one after the current, typed in upper case
      {U'b', 1, 3},  // round past the last
      {U'x', 1, 3},  // no item begins with it: nothing moves, no click
      {U'c', 2, 4},
      {U'C', 2, 4},  // only the current one begins with it
      {U'ж', 4, 5}, {U'Ж', 6, 6}, {U'ж', 4, 7},
      {U'É', 5, 8}, {U'é', 7, 9}, {U'é', 9, 10}, {U'É', 5, 11},
      {U' ', 5, 11},  // Space and control characters are keys, not characters to find
      {U'\t', 5, 11}, {0x7F, 5, 11},
  };
  for (const Step& step : steps) {
    list->TypeCharacter(step.typed);
    EXPECT_EQ(list->ItemIndex(), step.current) << "typed U+" << std::hex << static_cast<unsigned>(step.typed);
    EXPECT_EQ(clicks, step.clicks) << "typed U+" << std::hex << static_cast<unsigned>(step.typed);
  }
  for (int i = 0; i < list->Count(); ++i) EXPECT_EQ(list->Checked(i), i == 3) << i;
}

TEST_F(ListTest, TypingInAnEmptyListDoesNothing) {
  list->TypeCharacter(U'a');
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(clicks, 0);
}

// On the real keyboard: letters find the items and scroll them into view, Space still ticks.
TEST_F(ListTest, LettersOnTheRealKeyboardFindItemsAndOnlySpaceTicks) {
  for (int i = 0; i < 40; ++i) list->AddItem(i == 12 ? "zebra" : i == 35 ? "Zeta" : "Car" + std::to_string(i));
  form->Show();
  ASSERT_TRUE(ClickInForm(*form, 7 + 150, 18 + RowY(2)));  // the text of item 2: the list has the keyboard
  ASSERT_EQ(list->ItemIndex(), 2);
  ASSERT_TRUE(guitest::KeyInForm(*form, "z"));
  EXPECT_EQ(list->ItemIndex(), 12);
  ASSERT_TRUE(guitest::KeyInForm(*form, "shift+z"));
  EXPECT_EQ(list->ItemIndex(), 35);
  EXPECT_EQ(list->TopIndex(), 35 - 30 + 1);  // 30 whole rows fit: the item shows at the bottom
  ASSERT_TRUE(guitest::KeyInForm(*form, "z"));
  EXPECT_EQ(list->ItemIndex(), 12);
  EXPECT_EQ(clicks, 4);
  for (int i = 0; i < list->Count(); ++i) ASSERT_FALSE(list->Checked(i)) << i;
  ASSERT_TRUE(guitest::KeyInForm(*form, "space"));
  EXPECT_TRUE(list->Checked(12));
  EXPECT_EQ(list->ItemIndex(), 12);
  EXPECT_EQ(clicks, 5);
}

TEST_F(ListTest, AnIndexOutsideTheListIsAnError) {
  Add(3);
  try {
    list->Checked(3);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(list->SetChecked(-1, true), std::out_of_range);
}

TEST_F(ListTest, TheListScrollsToKeepTheCurrentItemInView) {
  Add(100);
  EXPECT_EQ(list->TopIndex(), 0);
  list->PressKey(CheckListBox::kKeyEnd);
  // 395 pixels inside the edge hold 30 whole items of 13 pixels.
  EXPECT_EQ(list->TopIndex(), 70);
  list->PressKey(CheckListBox::kKeyHome);
  EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListTest, TheRealPointerTicksAnItem) {
  Add(5);
  form->Show();
  ASSERT_TRUE(ClickInForm(*form, 7 + 6, 18 + RowY(3)));
  EXPECT_TRUE(list->Checked(3));
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(ClickInForm(*form, 7 + 150, 18 + RowY(3)));
  EXPECT_TRUE(list->Checked(3));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ListTest, AnItemTooLongForTheListKeepsItsNumberInViewAtTheRight) {
  list->AddItem("Alpha" + std::string(93, ' ') + "007");
  list->AddItem("Beta");
  form->Show();
  // The right end of each row, left of where a scroll bar would be.
  auto rightEnd = [&](int row) { return Grab(*form, 7 + 300 - 40, 18 + 2 + row * 13, 36, 13); };
  auto inked = [](const guitest::Pixels& p) { return p.width * p.height - p.Count(0xFFFFFF) - p.Count(0x0A246A); };
  EXPECT_GT(inked(rightEnd(0)), 5);
  EXPECT_EQ(inked(rightEnd(1)), 0);
  // And the name still shows at the left.
  auto left = Grab(*form, 7 + 18, 18 + 2, 30, 13);
  EXPECT_GT(left.width * left.height - left.Count(0xFFFFFF), 5);
}

// The window manager's close button on a window while a message box over it waits for its
// OK: the box closes first, and then the window, where the toolkit would drop the close.
TEST_F(UiTest, ClosingAWindowWhileItsMessageBoxIsUpClosesTheBoxFirstThenTheWindow) {
  Form form("F");
  form.SetClientSize(200, 100);
  form.Show();
  ASSERT_TRUE(Application::WaitUntil([&] { return form.IsOnScreen(); }, 3));
  bool sent = false;
  Application::After(0.3, [&] {
    x11::RequestClose(form.NativeWindowId());
    sent = true;
  });
  // Should the box not close, Enter answers it, so that the test ends rather than waits.
  bool answered = false;
  bool returned = false;
  Application::After(4.0, [&] {
    if (returned) return;
    answered = true;
    guitest::Xdotool({"search", "--name", "^Error$", "windowfocus", "--sync", "%1", "key", "Return"});
  });
  Application::ShowMessage(&form, "Error", "File access denied.", DialogIcon::diError);
  returned = true;
  EXPECT_TRUE(sent);
  EXPECT_FALSE(answered) << "the box waited for its OK";
  EXPECT_TRUE(Application::WaitUntil([&] { return form.Closed(); }, 3)) << "the window stayed open";
  EXPECT_TRUE(errors.empty());
}

TEST_F(UiTest, AClickRunsTheHandlerAndAnErrorLeavingItGoesToTheErrorBox) {
  Form form("F");
  form.SetClientSize(200, 100);
  auto* button = new Button(form, "B");
  button->SetBounds(10, 10, 100, 25);
  button->SetCaption("Apply changes");
  int runs = 0;
  button->OnClick = [&](Control*) {
    ++runs;
    throw std::runtime_error("File access denied");
  };
  form.Show();
  ASSERT_TRUE(ClickInForm(form, 50, 20));
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "File access denied");

  // From the program the error reaches the caller, which can stop there.
  EXPECT_THROW(button->Click(), std::runtime_error);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(UiTest, LinkLabelsAreNavyUnderlinedAndClickable) {
  Form form("F");
  form.SetClientSize(200, 40);
  auto* link = new Label(form, "L");
  link->SetLinkStyle();
  link->SetBounds(10, 10, 0, 0);
  link->SetCaption("author@example.org");
  int clicks = 0;
  link->OnClick = [&](Control*) { ++clicks; };
  form.Show();
  auto pixels = Grab(form, link->Left(), link->Top(), link->Width(), link->Height());
  EXPECT_GT(pixels.Count(0x000080), link->Width() / 2);  // the text and its underline
  ASSERT_TRUE(ClickInForm(form, link->Left() + 5, link->Top() + 5));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, StayOnTopIsSwitchedOnAndOffWhileTheWindowIsShown) {
  Form form("F");
  form.SetClientSize(100, 50);
  form.SetBorderStyle(BorderStyle::bsNone);
  form.SetFormStyle(FormStyle::fsStayOnTop);
  form.Show();
  EXPECT_TRUE(form.IsOnScreen());
  EXPECT_TRUE(form.IsStayOnTopOnScreen());
  form.SetFormStyle(FormStyle::fsNormal);
  EXPECT_FALSE(form.IsStayOnTopOnScreen());
  form.SetFormStyle(FormStyle::fsStayOnTop);
  EXPECT_TRUE(form.IsStayOnTopOnScreen());
}

TEST_F(UiTest, AScreenCentredFormIsPlacedInTheMiddleWhenFirstShown) {
  Form form("F");
  form.SetClientSize(544, 443);
  form.SetPosition(FormPosition::poScreenCenter);
  form.Show();
  auto geometry = std::string();
  ASSERT_EQ(guitest::RunProgram({"xdotool", "getwindowgeometry", std::to_string(form.NativeWindowId())}, 5, &geometry), 0);
  EXPECT_NE(geometry.find("Geometry: 544x443"), std::string::npos) << geometry;
  EXPECT_EQ(form.Left(), (1280 - 544) / 2) << "the test X server is 1280 x 1024";
  EXPECT_EQ(form.Top(), (1024 - 443) / 2);
}

TEST_F(UiTest, AKeyReleaseReachesTheFormsHandler) {
  Form form("F");
  form.SetClientSize(100, 50);
  std::vector<int> keys;
  form.OnKeyUp = [&](Form* sender, int key, unsigned) {
    EXPECT_EQ(sender, &form);
    keys.push_back(key);
  };
  form.Show();
  EXPECT_TRUE(form.SendKeyUp(kKeyEscape));
  ASSERT_TRUE(guitest::KeyInForm(form, "Escape"));
  ASSERT_TRUE(guitest::KeyInForm(form, "a"));
  EXPECT_EQ(keys, (std::vector<int>{kKeyEscape, kKeyEscape, 'A'}));
  // The key press of Esc does not close a window that doesn't say so.
  EXPECT_TRUE(form.Showing());
}

TEST_F(UiTest, TheMessageLoopEndsWhenTheMainFormIsClosed) {
  Form closedFirst("F");
  closedFirst.SetClientSize(100, 50);
  closedFirst.Close();
  Application::Run(closedFirst);
  EXPECT_FALSE(closedFirst.Showing()) << "a form closed before the loop is never shown";

  Form main("M");
  main.SetClientSize(100, 50);
  bool sawItShown = false;
  Application::After(0.2, [&] {
    sawItShown = main.Showing();
    main.Close();
  });
  Application::Run(main);
  EXPECT_TRUE(sawItShown);
  EXPECT_TRUE(main.Closed());
  EXPECT_FALSE(main.Showing());
}

TEST_F(UiTest, TheErrorBoxAddsAFullStopAfterLettersAndDigits) {
  const std::pair<std::string, std::string> cases[] = {
      {"Range check error", "Range check error."},
      {"I/O error 1005", "I/O error 1005."},
      {"Already ends.", "Already ends."},
      {"Ends in a bracket)", "Ends in a bracket)"},
      {"Ends in a quote\"", "Ends in a quote\""},
      {"Ends in a slash/", "Ends in a slash/."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(Application::ErrorBoxText(message), shown) << message;
}

struct SeenDialog {
  bool found = false;
  bool onScreen = false;
  bool hasIcon = false;
  std::string text;
  std::string button;
};

SeenDialog Inspect(const std::string& caption) {
  SeenDialog seen;
  Form* box = Form::FindByCaption(caption);
  if (!box) return seen;
  seen.found = true;
  seen.onScreen = box->IsOnScreen();
  for (Control* c : box->Children()) {
    if (dynamic_cast<Image*>(c)) seen.hasIcon = true;
    if (auto* l = dynamic_cast<Label*>(c)) seen.text = l->Caption();
    if (auto* b = dynamic_cast<Button*>(c)) seen.button = b->Caption();
  }
  return seen;
}

TEST_F(UiTest, TheStandardErrorBoxShowsTheTitleAnIconTheMessageAndOk) {
  SeenDialog seen;
  Application::After(0.3, [&] {
    seen = Inspect("Tarvik Manager");
    Form::FindByCaption("Tarvik Manager")->Close();
  });
  ::testing::internal::CaptureStderr();
  Application::ShowException(std::runtime_error("File access denied"));
  std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(seen.found);
  EXPECT_TRUE(seen.onScreen);
  EXPECT_TRUE(seen.hasIcon);
  EXPECT_EQ(seen.text, "File access denied.");
  EXPECT_EQ(seen.button, "OK");
  EXPECT_NE(logged.find("[Tarvik Manager] File access denied."), std::string::npos) << logged;
  EXPECT_EQ(Form::FindByCaption("Tarvik Manager"), nullptr) << "the box is gone once dismissed";
}

TEST_F(UiTest, AMessageDialogHasNoIconAndEscDismissesIt) {
  SeenDialog seen;
  bool keySent = false;
  Application::After(0.3, [&] {
    seen = Inspect("Warning");
    Form* box = Form::FindByCaption("Warning");
    keySent = guitest::KeyInForm(*box, "Escape");
  });
  Application::MessageDialog(nullptr, "Warning", "\"Autos\\\" not found", DialogIcon::diNone);
  EXPECT_TRUE(keySent);
  EXPECT_TRUE(seen.found);
  EXPECT_FALSE(seen.hasIcon);
  EXPECT_EQ(seen.text, "\"Autos\\\" not found");
}

// The question box answers with the key pressed on the real keyboard: Enter on Yes, which
// has the keyboard first, Tab then Space for No, Esc for Cancel.
TEST_F(UiTest, AQuestionDialogAnswersYesNoOrCancelFromTheKeyboard) {
  struct Case {
    std::vector<std::string> keys;
    DialogAnswer answer;
  };
  for (const Case& c : {Case{{"Return"}, DialogAnswer::daYes}, Case{{"Tab", "space"}, DialogAnswer::daNo},
                        Case{{"Escape"}, DialogAnswer::daCancel}}) {
    SCOPED_TRACE(c.keys.front());
    SeenDialog seen;
    bool keysSent = true;
    std::vector<std::string> buttons;
    Application::After(0.3, [&] {
      seen = Inspect("Tarvik Manager");
      Form* box = Form::FindByCaption("Tarvik Manager");
      for (Control* child : box->Children()) {
        if (auto* b = dynamic_cast<Button*>(child)) buttons.push_back(b->Caption());
      }
      for (const std::string& key : c.keys) keysSent = guitest::KeyInForm(*box, key) && keysSent;
    });
    EXPECT_EQ(Application::YesNoCancelDialog(nullptr, "Tarvik Manager", "Apply the changes before closing?"), c.answer);
    EXPECT_TRUE(keysSent);
    EXPECT_TRUE(seen.found);
    EXPECT_FALSE(seen.hasIcon);
    EXPECT_EQ(seen.text, "Apply the changes before closing?");
    EXPECT_EQ(buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(Form::FindByCaption("Tarvik Manager"), nullptr);
  }
}

TEST_F(UiTest, TheOkButtonDismissesAMessageDialogWithTheRealPointer) {
  bool clicked = false;
  Application::After(0.3, [&] {
    Form* box = Form::FindByCaption("Error");
    Control* ok = box->Children().back();
    clicked = ClickInForm(*box, ok->Left() + 10, ok->Top() + 10);
  });
  Application::MessageDialog(nullptr, "Error", "Something to say", DialogIcon::diNone);
  EXPECT_TRUE(clicked);
}

// The question: Yes and No, No with the keyboard, so Enter and Esc both answer No; Yes
// answers yes only when pressed.
TEST_F(UiTest, AQuestionDialogAnswersNoToEnterAndEscAndYesToItsButton) {
  struct Case {
    const char* what;
    std::function<bool(Form&)> answer;
    bool yes;
  };
  const Case cases[] = {
      {"Enter", [](Form& box) { return guitest::KeyInForm(box, "Return"); }, false},
      {"Esc", [](Form& box) { return guitest::KeyInForm(box, "Escape"); }, false},
      {"a click on Yes",
       [](Form& box) {
         Control* yes = box.Children().at(box.Children().size() - 2);
         EXPECT_EQ(yes->Name(), "Yes");
         return ClickInForm(box, yes->Left() + 10, yes->Top() + 10);
       },
       true},
      {"a click on No",
       [](Form& box) {
         Control* no = box.Children().back();
         return ClickInForm(box, no->Left() + 10, no->Top() + 10);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool answered = false;
    Application::After(0.3, [&] {
      Form* box = Form::FindByCaption("Question");
      ASSERT_NE(box, nullptr);
      answered = c.answer(*box);
    });
    EXPECT_EQ(Application::QuestionDialog(nullptr, "Question", "Replace them?"), c.yes);
    EXPECT_TRUE(answered);
  }
}

}  // namespace
}  // namespace tarvik::ui

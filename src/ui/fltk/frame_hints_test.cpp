// What the window manager is told about each kind of window, read back from the display
// server under openbox: the frame may offer only what the border style allows.

#include <gtest/gtest.h>  // before the X headers, whose macros clash with its names

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/fltk/gui_testing.h"

namespace tarvik::ui {
namespace {

std::vector<unsigned long> Property(unsigned long window, const char* name) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  XSync(fl_display, False);
  if (XGetWindowProperty(fl_display, window, XInternAtom(fl_display, name, False), 0, 64, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success && data && format == 32) {
    auto* values = reinterpret_cast<unsigned long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

bool Has(const std::vector<unsigned long>& atoms, const char* name) {
  return std::find(atoms.begin(), atoms.end(), XInternAtom(fl_display, name, False)) != atoms.end();
}

// Motif hints: functions and decorations bits.
constexpr unsigned long kFuncResize = 2, kFuncMinimize = 8, kFuncMaximize = 16;
constexpr unsigned long kDecorMinimize = 32, kDecorMaximize = 64;

TEST(FrameHintsTest, EachBorderStyleTellsTheWindowManagerWhatItsFrameMayOffer) {
  guitest::WindowManager wm;
  ASSERT_TRUE(wm.Running());

  Form main("Main");
  main.SetCaption("Main");
  main.SetBorderStyle(BorderStyle::bsSingle);
  main.SetClientSize(300, 200);
  main.Show();
  Form dialog("Dialog");
  dialog.SetCaption("Dialog");
  dialog.SetBorderStyle(BorderStyle::bsDialog);
  dialog.SetOwner(&main);
  dialog.SetClientSize(200, 100);
  dialog.Show();
  Application::WaitUntil([] { return false; }, 0.5);  // the window manager takes them

  struct Seen {
    std::vector<unsigned long> motif, type, transient, allowed;
  };
  auto look = [](const Form& f) {
    return Seen{Property(f.NativeWindowId(), "_MOTIF_WM_HINTS"), Property(f.NativeWindowId(), "_NET_WM_WINDOW_TYPE"),
                Property(f.NativeWindowId(), "WM_TRANSIENT_FOR"), Property(f.NativeWindowId(), "_NET_WM_ALLOWED_ACTIONS")};
  };

  // The main window: a minimise button, no maximise, no resizing.
  const Seen m = look(main);
  ASSERT_EQ(m.motif.size(), 5u);
  EXPECT_EQ(m.motif[1] & (kFuncResize | kFuncMaximize | kFuncMinimize), kFuncMinimize);
  EXPECT_EQ(m.motif[2] & (kDecorMaximize | kDecorMinimize), kDecorMinimize);
  EXPECT_TRUE(Has(m.type, "_NET_WM_WINDOW_TYPE_NORMAL"));
  EXPECT_TRUE(m.transient.empty());
  EXPECT_FALSE(Has(m.allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_FALSE(Has(m.allowed, "_NET_WM_ACTION_RESIZE"));
  EXPECT_TRUE(Has(m.allowed, "_NET_WM_ACTION_MINIMIZE"));

  // A dialog: neither minimise nor maximise, a dialog's type, and its owner named.
  const Seen d = look(dialog);
  ASSERT_EQ(d.motif.size(), 5u);
  EXPECT_EQ(d.motif[1] & (kFuncResize | kFuncMaximize | kFuncMinimize), 0u);
  EXPECT_EQ(d.motif[2] & (kDecorMaximize | kDecorMinimize), 0u);
  EXPECT_TRUE(Has(d.type, "_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_EQ(d.transient, std::vector<unsigned long>{main.NativeWindowId()});
  EXPECT_FALSE(Has(d.allowed, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_FALSE(Has(d.allowed, "_NET_WM_ACTION_RESIZE"));

  // A message box, owned by the main window, is such a dialog too.
  Seen box;
  Application::After(0.5, [&] {
    Form* f = Form::FindByCaption("Note");
    if (!f) return;
    box = look(*f);
    f->Close();
  });
  Application::MessageDialog(&main, "Note", "Text", DialogIcon::diNone);
  ASSERT_EQ(box.motif.size(), 5u);
  EXPECT_EQ(box.motif[1] & (kFuncResize | kFuncMaximize | kFuncMinimize), 0u);
  EXPECT_EQ(box.motif[2] & (kDecorMaximize | kDecorMinimize), 0u);
  EXPECT_TRUE(Has(box.type, "_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_EQ(box.transient, std::vector<unsigned long>{main.NativeWindowId()});
}

}  // namespace
}  // namespace tarvik::ui

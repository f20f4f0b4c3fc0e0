// The baseline of the start-up timing: a bare FLTK window of the main window's size, shown
// at once and nothing else. With the argument "text" it first measures one line of text,
// as a window that sizes its labels to their text must: that starts the font system before
// the window is shown.

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

#include <cstring>

int main(int argc, char** argv) {
  bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
  Fl_Double_Window window(544, 443, "Bare FLTK window");
  if (text) {
    fl_open_display();
    fl_font(FL_HELVETICA, 11);
    int w = static_cast<int>(fl_width("Cars:"));
    new Fl_Box(10, 10, w, 13, "Cars:");
  }
  window.end();
  window.show();
  return Fl::run();
}

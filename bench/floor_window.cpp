// The floor of the start-up timing (bench/startup_bench.cpp): the least a program must do to
// start as tarvikman does, with the toolkit alone and nothing of ours. In the current folder,
// it
//   1. shows a borderless window of the splash's size with the splash picture, painted;
//   2. reads every Autos/*/EditCar.car with one open, one read and one close each;
//   3. makes a window of the main window's size with the car folders' names in a check list;
//   4. closes the splash and shows the main window.
// With TARVIK_FLOOR_PHASES set it writes to standard error the milliseconds since its start
// at which each step ended, for the split of the start-up by phase.

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_JPEG_Image.H>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The splash JPEG's bytes, built in from assets/splash.jpg.
extern const unsigned char kSplashJpeg[];
extern const std::size_t kSplashJpegSize;

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point started = Clock::now();

void Phase(const char* name) {
  static const bool on = std::getenv("TARVIK_FLOOR_PHASES") != nullptr;
  if (!on) return;
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  std::fprintf(stderr, "phase %s %.2f\n", name, ms);
}

// A window that notes its first paint.
class PaintedWindow : public Fl_Double_Window {
 public:
  using Fl_Double_Window::Fl_Double_Window;
  bool painted = false;
  void draw() override {
    Fl_Double_Window::draw();
    painted = true;
  }
};

}  // namespace

int main() {
  Fl_JPEG_Image picture("splash", kSplashJpeg);
  PaintedWindow splash(0, 0, 512, 288, "Floor FLTK splash");
  splash.border(0);
  Fl_Box image(0, 0, 512, 288);
  image.image(picture);
  splash.end();
  splash.position((Fl::w() - 512) / 2, (Fl::h() - 288) / 2);
  splash.show();
  const auto shown = Clock::now();
  while (!splash.painted && Clock::now() - shown < std::chrono::seconds(2)) Fl::wait(0.1);
  Phase("splash");

  // The car files, in the order the file system lists the folders.
  std::vector<std::string> names;
  std::vector<char> buffer(1 << 20);
  if (DIR* autos = ::opendir("Autos")) {
    while (const dirent* e = ::readdir(autos)) {
      if (e->d_type != DT_DIR || e->d_name[0] == '.') continue;
      const std::string path = std::string("Autos/") + e->d_name + "/EditCar.car";
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      if (::read(fd, buffer.data(), buffer.size()) > 0) names.emplace_back(e->d_name);
      ::close(fd);
    }
    ::closedir(autos);
  }
  Phase("cars");

  Fl_Double_Window main(544, 443, "Floor FLTK window");
  Fl_Check_Browser list(8, 24, 528, 370);
  for (const std::string& name : names) list.add(name.c_str(), 0);
  main.end();
  Phase("list");

  splash.hide();
  main.show();
  Fl::flush();
  Phase("shown");
  return Fl::run();
}

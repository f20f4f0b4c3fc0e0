// The scale the windows are drawn at, chosen from the command line, the environment and the
// X resources.

#include "ui/scale.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tarvik::ui {
namespace {

TEST(ScaleTest, TheFirstSettingThereWins) {
  struct Case {
    ScaleSettings settings;
    int scale;
  } cases[] = {
      {{}, 1},
      {{"2", "3", "3", 288}, 2},            // --scale before everything
      {{"", "3", "2", 96}, 3},              // then TARVIK_SCALE
      {{"", "", "2", 96}, 2},               // then GDK_SCALE, over Xft.dpi
      {{"", "", "1", 192}, 1},
      {{"", "", "", 96}, 1},                // then Xft.dpi
      {{"", "", "", 143}, 1},
      {{"", "", "", 144}, 2},
      {{"", "", "", 192}, 2},
      {{"", "", "", 239}, 2},
      {{"", "", "", 240}, 3},
      {{"", "", "", 480}, 3},               // no more than 3
      {{"", "", "", 48}, 1},                // no less than 1
      {{"", "", "4", 0}, 3},
      {{"", "", "0", 192}, 2},              // a GDK_SCALE that makes no sense is not there
      {{"", "", "two", 192}, 2},
      {{"", "", " 2 ", 0}, 2},
  };
  for (const Case& c : cases) {
    const ScaleSettings& s = c.settings;
    EXPECT_EQ(ChooseScale(s), c.scale)
        << "--scale \"" << s.option << "\" TARVIK_SCALE \"" << s.tarvikScale << "\" GDK_SCALE \"" << s.gdkScale
        << "\" Xft.dpi " << s.xftDpi;
  }
}

TEST(ScaleTest, OurOwnSettingsMustBeOneTwoOrThree) {
  struct Case {
    ScaleSettings settings;
    std::string message;
  } cases[] = {
      {{"4", "", "", 0}, "--scale: \"4\" is not a scale the windows can be drawn at (1, 2 or 3)"},
      {{"0", "", "", 0}, "--scale: \"0\" is not a scale the windows can be drawn at (1, 2 or 3)"},
      {{"1.5", "", "", 0}, "--scale: \"1.5\" is not a scale the windows can be drawn at (1, 2 or 3)"},
      {{"", "x2", "2", 0}, "TARVIK_SCALE: \"x2\" is not a scale the windows can be drawn at (1, 2 or 3)"},
      {{"", "-1", "", 0}, "TARVIK_SCALE: \"-1\" is not a scale the windows can be drawn at (1, 2 or 3)"},
  };
  for (const Case& c : cases) {
    try {
      ChooseScale(c.settings);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(ScaleTest, XftDpiIsReadFromTheResourceDatabase) {
  EXPECT_EQ(XftDpiOf(""), 0);
  EXPECT_EQ(XftDpiOf("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192);
  EXPECT_EQ(XftDpiOf("Xft.dpi: 144.4"), 144);
  EXPECT_EQ(XftDpiOf("Xft.dpi:\t96\nXft.dpi:\t288\n"), 288);  // the last one counts
  EXPECT_EQ(XftDpiOf("*Xft.dpi:\t192\nXft.dpiX:\t192\n"), 0);  // other names
  EXPECT_EQ(XftDpiOf("Xft.dpi:\tlarge\n"), 0);
  EXPECT_EQ(XftDpiOf("Xft.dpi:\n"), 0);
}

}  // namespace
}  // namespace tarvik::ui

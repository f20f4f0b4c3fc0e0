#include "app/install_progress.h"

#include <gtest/gtest.h>

namespace tarvik::app {
namespace {

// Small archives in kB, not "0.0 of 0.0 MB"; the amount read in the unit of the archive's
// size, so that the two compare at a glance.
TEST(InstallProgressTest, BelowAMegabyteTheAmountsAreInKilobytes) {
  struct Case {
    InstallProgress progress;
    const char* text;
  };
  const Case cases[] = {
      {{"C:\\Downloads\\Falcon.zip", 3 * 1024, 1024, 10 * 1024, 1, 0},
       "Adding cars from Falcon.zip: 1 car, 1.0 of 3.0 kB read (10.0 kB unpacked)"},
      {{"/home/p/Small.7z", 700, 0, 0, 0, 0}, "Adding cars from Small.7z: 0 cars, 0.0 of 0.7 kB read (0.0 kB unpacked)"},
      {{"Pack.zip", 200u << 20, 12u << 20, 600 * 1024, 3, 2},
       "Adding cars from Pack.zip: 3 cars, 12.0 of 200.0 MB read (600.0 kB unpacked); 2 in place"},
      {{"Pack.zip", 1u << 20, 512 * 1024, 3u << 20, 2, 0},
       "Adding cars from Pack.zip: 2 cars, 0.5 of 1.0 MB read (3.0 MB unpacked)"},
      {{"D:\\Cars\\Unpacked", 0, 0, 1536, 1, 1}, "Adding cars from Unpacked: 1 car, 1.5 kB copied; 1 in place"},
      {{"D:\\Cars\\Unpacked", 0, 0, 5u << 20, 4, 0}, "Adding cars from Unpacked: 4 cars, 5.0 MB copied"},
  };
  for (const Case& c : cases) EXPECT_EQ(InstallProgressText(c.progress), c.text);
  EXPECT_EQ(ByteAmount(1000 * 1024), "1000.0 kB");
  EXPECT_EQ(ByteAmount(1024 * 1024), "1.0 MB");
}

}  // namespace
}  // namespace tarvik::app

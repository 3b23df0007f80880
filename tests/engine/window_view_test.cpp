// The window's size against the display it opens on.
#include "engine/platform/window_view.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

TEST(WindowViewTest, AWindowLargerThanTheDisplayShrinksKeepingItsAspect) {
  struct Case {
    int width, height, maxWidth, maxHeight, wantWidth, wantHeight;
  };
  const Case cases[] = {
      {2160, 1080, 1264, 752, 1264, 632},  // too wide: the width rules
      {2048, 1536, 1264, 752, 1002, 752},  // too tall: the height rules
      {1136, 640, 1264, 752, 1136, 640},   // fits: unchanged
      {1264, 752, 1264, 752, 1264, 752},   // exactly the bounds
      {2160, 1080, 0, 0, 2160, 1080},      // unknown display: unchanged
  };
  for (const Case& c : cases) {
    int w = c.width, h = c.height;
    fitSizeInBounds(w, h, c.maxWidth, c.maxHeight);
    EXPECT_EQ(w, c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(h, c.wantHeight) << c.width << "x" << c.height;
  }
}

TEST(WindowViewTest, TheWindowScaleFollowsTheDesktopsChoiceBeforeTheDisplaysSize) {
  unsetenv("GDK_SCALE");
  struct Case {
    float desktopDpi, physicalDpi, want;
  };
  const Case cases[] = {
      {96, 0, 1},  {192, 0, 2},  {144, 0, 1.5f}, {120, 0, 1.25f},
      {100, 0, 1}, {96, 220, 1},  // the desktop chose 100 % on a dense display: 100 %
      {0, 110, 1},                // an ordinary monitor by its size
      {0, 185, 2}, {0, 0, 1},    {999, 0, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(displayScaleFor(c.desktopDpi, c.physicalDpi), c.want)
        << c.desktopDpi << " " << c.physicalDpi;
  setenv("GDK_SCALE", "2", 1);
  EXPECT_EQ(displayScaleFor(96, 0), 2);
  unsetenv("GDK_SCALE");
}

}  // namespace
}  // namespace engine

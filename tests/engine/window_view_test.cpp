// The window's size against the display it opens on.
#include "engine/platform/window_view.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine

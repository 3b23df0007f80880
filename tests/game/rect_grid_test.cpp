// RectGrid answers as testing every rectangle would: on edges, across cells, outside the area.
#include "game/world/RectGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace game {
namespace {

using engine::Rect;
using engine::Vec2;

bool anyByHand(const std::vector<Rect>& rects, Vec2 p) {
  for (const Rect& r : rects)
    if (r.containsPoint(p)) return true;
  return false;
}

TEST(RectGrid, AnswersAsTestingEveryRectangleWould) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-200, 1200), size(0, 300);
  std::vector<Rect> rects;
  for (int i = 0; i < 40; ++i) rects.emplace_back(at(rng), at(rng), size(rng), size(rng));
  rects.emplace_back(-500, 400, 2000, 10);            // wider than the area
  rects.emplace_back(500, 500, 0, 0);                 // a point
  for (float cell : {0.f, 1.f, 7.f, 100.f, 333.f}) {  // 1: more cells than a side may have
    RectGrid grid;
    grid.build(rects, Rect(0, 0, 1000, 1000), cell);
    std::vector<Vec2> points;
    for (int i = 0; i < 3000; ++i) points.emplace_back(at(rng), at(rng));
    for (const Rect& r : rects) {  // every corner and edge middle, and just outside them
      for (float dx : {-0.01f, 0.f, 0.01f}) {
        points.emplace_back(r.getMinX() + dx, r.getMinY() + dx);
        points.emplace_back(r.getMaxX() + dx, r.getMaxY() + dx);
        points.emplace_back(r.getMinX() + dx, r.getMidY());
        points.emplace_back(r.getMidX(), r.getMaxY() + dx);
      }
    }
    for (Vec2 p : points)
      ASSERT_EQ(grid.anyHolds(p), anyByHand(rects, p))
          << "cell " << cell << " at " << p.x << ", " << p.y;
    // Boxes, down to points, on and around the rectangles' edges: any rectangle intersecting
    // one, and of those only a wide one.
    for (std::size_t i = 0; i + 1 < points.size(); i += 7) {
      const Vec2 a = points[i], b = i % 3 == 0 ? a : points[i + 1];
      const Rect box(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                     std::fabs(b.y - a.y));
      for (float wide : {0.f, 200.f}) {
        auto test = [&](const Rect& r) { return r.intersectsRect(box) && r.size.width >= wide; };
        bool byHand = false;
        for (const Rect& r : rects) byHand = byHand || test(r);
        ASSERT_EQ(grid.anyNear(box, test), byHand)
            << "cell " << cell << " box at " << box.origin.x << ", " << box.origin.y;
      }
    }
  }
}

TEST(RectGrid, AnEmptyGridAndAPointThatIsNotANumberHoldNothing) {
  RectGrid grid;
  EXPECT_FALSE(grid.anyHolds({0, 0}));
  grid.build({Rect(0, 0, 100, 100)}, Rect(0, 0, 100, 100), 10);
  EXPECT_TRUE(grid.anyHolds({0, 0}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(grid.anyHolds({nan, 50}));
  EXPECT_FALSE(grid.anyHolds({50, nan}));
  grid.clear();
  EXPECT_FALSE(grid.anyHolds({50, 50}));
}

}  // namespace
}  // namespace game

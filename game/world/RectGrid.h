// RectGrid: whether any of a fixed set of rectangles holds a point, without testing them all.
//
// The rectangles are sorted once into the square cells of a grid over an area; a point tests
// only the rectangles of its cell. A point outside the area takes the nearest cell, which holds
// every rectangle that could reach it, so the answer is the same anywhere. Edges are inside, as
// Rect::containsPoint has it. The battle world keeps one for the map's grass, which every role
// tests every frame.
//
//   RectGrid grass;
//   grass.build(rects, Rect(0, 0, 6000, 6000), 250);  // rectangles in map units
//   grass.anyHolds(p);                                 // == any of rects containsPoint(p)
//   walls.anyNear(span, [&](const Rect& r) { return crosses(r); });
//
// A default or cleared grid holds nothing. It copies the rectangles; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/geometry.h"

namespace game {

class RectGrid {
 public:
  // Replaces what the grid held. A cell size that is not positive makes one cell of the area.
  void build(const std::vector<engine::Rect>& rects, const engine::Rect& area, float cellSize);
  void clear();
  bool anyHolds(engine::Vec2 p) const;
  // Whether `test` holds for one of the rectangles that intersect `box` (Rect::intersectsRect).
  // It sees those, and some others near the box, some of them more than once: a test that
  // changes nothing and rejects what does not intersect the box gives the answer of trying
  // every rectangle.
  template <typename Test>
  bool anyNear(const engine::Rect& box, Test test) const {
    if (rects_.empty()) return false;
    const int c0 = cellOf(box.getMinX(), origin_.x, columns_);
    const int c1 = cellOf(box.getMaxX(), origin_.x, columns_);
    const int r0 = cellOf(box.getMinY(), origin_.y, rows_);
    const int r1 = cellOf(box.getMaxY(), origin_.y, rows_);
    for (int row = r0; row <= r1; ++row) {
      for (int col = c0; col <= c1; ++col) {
        const std::size_t c = std::size_t(row) * columns_ + col;
        for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
          if (test(rects_[cellItems_[k]])) return true;
      }
    }
    return false;
  }

 private:
  // The column (or row) of a coordinate, the nearest one for a coordinate outside the area.
  int cellOf(float v, float origin, int count) const;

  std::vector<engine::Rect> rects_;
  // The rectangles of cell c are cellItems_[cellStart_[c] .. cellStart_[c + 1]).
  std::vector<uint32_t> cellStart_;
  std::vector<uint32_t> cellItems_;
  engine::Vec2 origin_;
  float cellSize_ = 1;
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace game

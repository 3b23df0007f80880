#include "game/world/RectGrid.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Cells per side at most: a tiny cell size over a large area must not exhaust memory (the last
// cell then reaches to the far side).
constexpr int kMaxCellsPerSide = 256;

int cellsAlong(float length, float cellSize) {
  if (!(length > 0)) return 1;
  const float n = std::ceil(length / cellSize);
  return n >= float(kMaxCellsPerSide) ? kMaxCellsPerSide : std::max(1, int(n));
}

}  // namespace

void RectGrid::clear() {
  rects_.clear();
  cellStart_.clear();
  cellItems_.clear();
  columns_ = rows_ = 0;
}

int RectGrid::cellOf(float v, float origin, int count) const {
  // Monotonic in v, so a rectangle's cells from its low edge to its high edge include the cell
  // of every point it holds. A coordinate that is not a number takes cell 0 (no rectangle holds
  // such a point).
  const float f = std::floor((v - origin) / cellSize_);
  if (!(f >= 0)) return 0;
  return f >= float(count - 1) ? count - 1 : int(f);
}

void RectGrid::build(const std::vector<engine::Rect>& rects, const engine::Rect& area,
                     float cellSize) {
  clear();
  rects_ = rects;
  origin_ = area.origin;
  const float longest = std::max(area.size.width, area.size.height);
  cellSize_ = cellSize > 0 ? cellSize : std::max(longest, 1.f);
  columns_ = cellsAlong(area.size.width, cellSize_);
  rows_ = cellsAlong(area.size.height, cellSize_);

  std::vector<uint32_t> counts(std::size_t(columns_) * rows_ + 1, 0);
  auto eachCell = [&](const engine::Rect& r, auto visit) {
    const int c0 = cellOf(r.getMinX(), origin_.x, columns_);
    const int c1 = cellOf(r.getMaxX(), origin_.x, columns_);
    const int r0 = cellOf(r.getMinY(), origin_.y, rows_);
    const int r1 = cellOf(r.getMaxY(), origin_.y, rows_);
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col) visit(std::size_t(row) * columns_ + col);
  };
  for (const engine::Rect& r : rects_) eachCell(r, [&](std::size_t c) { ++counts[c + 1]; });
  for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
  cellStart_ = counts;
  cellItems_.resize(cellStart_.back());
  for (uint32_t i = 0; i < rects_.size(); ++i)
    eachCell(rects_[i], [&](std::size_t c) { cellItems_[counts[c]++] = i; });
}

bool RectGrid::anyHolds(engine::Vec2 p) const {
  if (rects_.empty()) return false;
  const std::size_t c = std::size_t(cellOf(p.y, origin_.y, rows_)) * columns_ +
                        std::size_t(cellOf(p.x, origin_.x, columns_));
  for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
    if (rects_[cellItems_[k]].containsPoint(p)) return true;
  return false;
}

}  // namespace game

/*
 * Keeps the bounds of the usable part of a map and finds points in it. startOn() must set the
 * bounds first, since the other methods measure against them. Random places come from drawing and
 * rejecting, while a wanted place is corrected: pulled in from the border, then pushed out of an
 * obstacle.
 */
#include "game/world/SpawnArea.h"

#include <cmath>

#include "engine/base/log.h"
#include "game/kit/Random.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

// Far more tries than a playable map ever needs; only a map without free space reaches it.
constexpr int kRandomPosTries = 100000;
constexpr float kNearestClearance = 50;
constexpr float kBorderSlack = 25;

}  // namespace

void SpawnArea::startOn(engine::Size mapSize, float margin) {
  minX_ = minY_ = margin;
  maxX_ = mapSize.width - margin;
  maxY_ = mapSize.height - margin;
}

bool SpawnArea::contains(engine::Vec2 p) const {
  return !(p.x < minX_ || p.y > maxY_ || p.x > maxX_ || p.y < minY_);
}

engine::Vec2 SpawnArea::randomPoint(const engine::RefVector<ZhangaiRect>& obstacles,
                                    const engine::RefVector<ZhangaiRect>& grass, bool obstaclesOnly,
                                    const std::string& mapFile) {
  // Rejected tries use up draws too, so how far the seeded generator moves on depends on the
  // obstacles met.
  for (int i = 0; i < kRandomPosTries; ++i) {
    float x = minX_ + float(randomUnit()) * (maxX_ - minX_);
    float y = minY_ + float(randomUnit()) * (maxY_ - minY_);
    engine::Vec2 p(x, y);
    if (insideAny(obstacles, p)) continue;
    if (!obstaclesOnly && insideAny(grass, p)) continue;
    return p;
  }
  if (!loggedNoRoom_) {
    loggedNoRoom_ = true;
    engine::logMessage(engine::Msg::FormatError,
                       "map '%s': no free place in the spawn area after %d tries; using its centre",
                       mapFile.c_str(), kRandomPosTries);
  }
  return {(minX_ + maxX_) / 2, (minY_ + maxY_) / 2};
}

// With a left bound of 950, within 25 and to 50, x = 970 becomes 1000 while 980 stays. A `within`
// of 0 moves only points outside the area.
engine::Vec2 SpawnArea::pullInside(engine::Vec2 p, float within, float to) const {
  if (p.x < minX_ + within) p.x = minX_ + to;
  if (p.y < minY_ + within) p.y = minY_ + to;
  if (p.x > maxX_ - within) p.x = maxX_ - to;
  if (p.y > maxY_ - within) p.y = maxY_ - to;
  return p;
}

engine::Vec2 SpawnArea::nearestFreePoint(engine::Vec2 p,
                                         const engine::RefVector<ZhangaiRect>& obstacles) const {
  p = pullInside(p, kBorderSlack, kNearestClearance);
  for (ZhangaiRect* o : obstacles) {
    engine::Rect r = o->getRect();
    if (!r.containsPoint(p)) continue;
    // For an obstacle spanning x 100 to 300 and y 100 to 400, the point (120, 250) is 20 from the
    // left edge and 150 from the bottom and top, so x becomes 50. A tie between the axes moves the
    // point along x.
    float dL = std::fabs(p.x - r.getMinX()), dR = std::fabs(p.x - r.getMaxX());
    float dB = std::fabs(p.y - r.getMinY()), dT = std::fabs(p.y - r.getMaxY());
    float horizontal = dL < dR ? dL : dR;
    float vertical = dB < dT ? dB : dT;
    if (vertical < horizontal)
      p.y = dB < dT ? r.getMinY() - kNearestClearance : r.getMaxY() + kNearestClearance;
    else
      p.x = dL < dR ? r.getMinX() - kNearestClearance : r.getMaxX() + kNearestClearance;
    return p;
  }
  return p;
}

}  // namespace game

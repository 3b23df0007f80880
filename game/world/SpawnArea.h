// SpawnArea: the part of a map where roles, pickups and boxes are placed and teleports land: the
// map less a margin on each side (950 for the prepare map, GameMap::kBattleSpawnMargin otherwise).
//
//   SpawnArea area;
//   area.startOn(map->getMapSize(), margin);
//   Vec2 p = area.randomPoint(obstacles, grass, false, map->getMapFile());   // two draws a try
//   Vec2 landing = area.nearestFreePoint(area.pullInside(wanted, 0, 30), obstacles);
//
// Map units. Obstacle and grass rectangles are tested grown (ZhangaiRect::getRect). The random
// draws go through the game's seeded generator. The registry (SpriteManager) owns the match's area.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"

namespace game {

class ZhangaiRect;

class SpawnArea {
 public:
  void startOn(engine::Size mapSize, float margin);

  float getMinX() const { return minX_; }
  float getMinY() const { return minY_; }
  float getMaxX() const { return maxX_; }
  float getMaxY() const { return maxY_; }
  // Whether p lies inside the area (its edges included).
  bool contains(engine::Vec2 p) const;

  // A random point of the area outside every obstacle (and every grass area unless
  // obstaclesOnly). A broken map that leaves no room gives the area's middle, logged once naming
  // `mapFile`.
  engine::Vec2 randomPoint(const engine::RefVector<ZhangaiRect>& obstacles,
                           const engine::RefVector<ZhangaiRect>& grass, bool obstaclesOnly,
                           const std::string& mapFile);
  // p moved `to` inside the area on each side where it lies less than `within` inside it.
  engine::Vec2 pullInside(engine::Vec2 p, float within, float to) const;
  // p pulled 50 inside where it lies less than 25 inside, then moved 50 out of the first obstacle
  // that holds it, across its nearest edge.
  engine::Vec2 nearestFreePoint(engine::Vec2 p,
                                const engine::RefVector<ZhangaiRect>& obstacles) const;

 private:
  float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  bool loggedNoRoom_ = false;  // randomPoint found no free point once already
};

}  // namespace game
